#pragma once

// frmSplash: the splash window.
// The splash window: the product, the newest State Gazette issue of the base and
// the number of documents. Any key closes it; the main window closes it after a pause.

#include <QLabel>

#include "platform/VForm.h"

class frmSplash : public VForm {
    Q_OBJECT
public:
    frmSplash();

    QLabel *Label1 = nullptr;
    QLabel *lblDescription = nullptr;
    QLabel *lblAct = nullptr;
    QLabel *lblDocCount = nullptr;

    // The loaded splash window, or null.
    static frmSplash *current();

protected:
    bool onLoad() override;
    void keyPressEvent(QKeyEvent *event) override;
};

// The common content of the splash and About windows.
namespace InfoPanel {
// A logo picture for the top of the window.
QPixmap Logo(int width, int height);
// Fills a window with logo, title, description, issue, count and separator lines.
void Build(QWidget *form, QLabel *&title, QLabel *&description, QLabel *&act, QLabel *&count, int width, int logoHeight);
} // namespace InfoPanel
