#pragma once

// frmVremeviProzorec: the as-of date dialog ("Назад във времето"), the only place that
// sets and clears the program-wide as-of date. A month, a year and a day strictly
// before today; OK puts the day in force, Clear returns to today, Cancel changes
// nothing. The dialog is loaded once, afterwards only hidden and shown again.

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include "platform/VForm.h"
#include "dates/stCalendar.h"

class frmVremeviProzorec : public VForm {
    Q_OBJECT
public:
    frmVremeviProzorec();

    QComboBox *cboMonth = nullptr;
    QComboBox *cboYear = nullptr;
    stCalendar *stCalendar1 = nullptr;
    QLabel *Label2 = nullptr;
    QPushButton *cmdOK = nullptr;
    QPushButton *cmdClear = nullptr;
    QPushButton *cmdCancel = nullptr;

    // The remembered date "YYYY.MM.DD" (the calendar's when the dialog was last activated
    // or OK was pressed); "" after Clear.
    QString oCurDate;

    // The one dialog, loaded at its first opening; shown and activated.
    static frmVremeviProzorec *ShowMe();

    void cmdOK_Click();
    void cmdClear_Click();
    void cmdCancel_Click();
    void cboMonth_Click();
    void cboYear_Click();
    // The activation: the calendar's date becomes the remembered one.
    void Form_Activate();

    QString CalendarDateText() const;
    void SetCalendarDate(const QString &date);
    void UpdateButtons();

protected:
    bool onLoad() override;
    void changeEvent(QEvent *event) override;

private:
    void buildControls();
    void SetTexts();
    void placeButtons();
    void FillLists();
    QDate today() const;

    int iLastMonth = 0;
};
