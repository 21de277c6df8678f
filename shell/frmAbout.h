#pragma once

// frmAbout: the About window.
// The About window: the product, the newest State Gazette issue and the number of
// documents. OK, Esc and a click into another window close it.

#include <QLabel>
#include <QPushButton>

#include "platform/VForm.h"

class frmAbout : public VForm {
    Q_OBJECT
public:
    frmAbout();

    QLabel *Label1 = nullptr;
    QLabel *lblDescription = nullptr;
    QLabel *lblAct = nullptr;
    QLabel *lblDocCount = nullptr;
    QPushButton *cmdOK = nullptr;

    // Shows a new About window modally and returns when it has closed.
    static void ShowAbout();
    // The build's revision number.
    static QString Revision();

protected:
    bool onLoad() override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    bool m_wasActive = false;
};
