#pragma once

// The base of the floating reference windows (references from and to a version, article
// details): the focus given to the window goes on to its first control; the window goes
// when it loses the activation, hidden or unloaded as the window says; Esc unloads it,
// Enter presses its default button; without a place of its own it opens over the middle
// of the main window.

#include "platform/VForm.h"

class ReferenceWindow : public VForm {
    Q_OBJECT
public:
    enum class WhenDeactivated { Hide, Unload };

    ReferenceWindow(const QString &className, WhenDeactivated when, QWidget *parent = nullptr);

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    WhenDeactivated m_when;
    bool m_wasActive = false;
};
