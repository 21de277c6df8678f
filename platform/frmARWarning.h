#pragma once

// frmARWarning (AR: Acrobat Reader): the warning before a PDF form goes to the PDF reader.
// The warning shown before a stored PDF form goes to the PDF reader: Cyrillic input
// in the forms needs a particular reader. "Не показвай този прозорец повече" stores
// OPT_ARWARNING = "0", after which the warning is no longer shown.

#include <cstdint>

#include "platform/VForm.h"

class QCheckBox;
class QEventLoop;
class QLabel;
class QPushButton;

class frmCheckDialog : public VForm {
    Q_OBJECT
public:
    explicit frmCheckDialog(QWidget *parent = nullptr);
    ~frmCheckDialog() override;

    // -1 while no button was pressed (also after the close box), 1 "OK", 2 "Отказ".
    int16_t iResult = -1;

    QLabel *lblContent = nullptr;
    QCheckBox *chkDontShow = nullptr;
    QPushButton *OKButton = nullptr;
    QPushButton *CancelButton = nullptr;

    // Loads the window, shows it modally and returns iResult when it is hidden or closed.
    int16_t ShowModal();

    // True when OPT_ARWARNING asks for the warning (any value but "0", "" included).
    static bool WarningWanted();
    // Creates the window, shows it modally, unloads it; 1 when the form is to be opened.
    // Without the warning wanted, 1 at once.
    static int16_t Ask();

    static QString ContentText();

protected:
    bool onLoad() override;
    void hideEvent(QHideEvent *event) override;

private:
    void OKButton_Click();
    void CancelButton_Click();
    void storeChoice();
    void fitToContent();

    QEventLoop *m_loop = nullptr;
};
