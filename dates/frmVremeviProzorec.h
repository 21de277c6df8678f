#pragma once

// The as-of date dialog ("Назад във времето"): the only place that sets and clears
// the program-wide as-of date. OK puts the chosen day in force, Clear returns to
// today; both hide the dialog.

#include <QCalendarWidget>
#include <QLabel>
#include <QPushButton>

#include "VForm.h"

class frmVremeviProzorec : public VForm {
    Q_OBJECT
public:
    frmVremeviProzorec();

    QLabel *lblDescr = nullptr;
    QCalendarWidget *calendar = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdClear = nullptr;

    // Puts the chosen day in force (OK).
    void cmdOK_Click();
    // Clears the as-of date (Clear).
    void cmdClear_Click();

protected:
    bool onLoad() override;
    void showEvent(QShowEvent *event) override;
};
