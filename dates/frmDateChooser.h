#pragma once

// frmDateChooser: the date chooser, a small borderless popup that picks one date
// limit of the search window. It shows the month of the limit in the month control
// with a month list and a year list above it; a press on a day writes the date to
// the window that opened it and hides the chooser. It is loaded at its first
// opening, afterwards only hidden and shown again, and hides as soon as it loses
// the activation. The user moves it by dragging its own surface.

#include <QComboBox>
#include <QPoint>
#include <QPointer>
#include <QString>

#include <cstdint>

#include "platform/VForm.h"
#include "dates/stCalendar.h"

// What the chooser writes a chosen day into: the search window's date limits.
class DateLimitTarget {
public:
    virtual ~DateLimitTarget() = default;
    // iStatus 1 the lower, 2 the upper limit: the date as "YYYY-MM-DD", the caption
    // of the limit's box as "d. m. YYYY"; the box is to be ticked.
    virtual void setDateLimit(int iStatus, const QString &sDate, const QString &sCaption) = 0;
};

namespace DateChooser {

// "YYYY-MM-DD" with a two-digit month and day.
QString limitText(int year, int month, int day);
// Day, ". ", month, ". ", year, without leading zeros: 5. 3. 2007.
QString captionText(int year, int month, int day);
// The window's new top-left (twips) for a drag: the pointer at `pointer` relative to
// the window whose top-left is `window`, the press at `start`. An edge already less
// than 10 twips from the screen's edge `screen` moves on only away from it.
QPoint dragStep(QPoint window, QPoint screen, QPoint pointer, QPoint start);

} // namespace DateChooser

class frmDateChooser : public VForm {
    Q_OBJECT
public:
    frmDateChooser();

    // The date shown, set by the opener and written back on a choice.
    int16_t iDay = 0;
    int16_t iMonth = 0;
    int16_t iYear = 0;
    // 1 the lower limit, 2 the upper limit; any other value writes nothing.
    int16_t iStatus = 0;

    QComboBox *cboMonth = nullptr;
    QComboBox *cboYear = nullptr;
    stCalendar *stCalendar1 = nullptr;

    // The one chooser, created and loaded at the first call.
    static frmDateChooser *instance();
    // The window the choice goes to; it must outlive the chooser or be a QObject that
    // the chooser watches (owner).
    void setTarget(QObject *owner, DateLimitTarget *target);
    // Shows the chooser at a place (pixels, screen) without waiting, filled from
    // iDay, iMonth and iYear.
    void ShowAt(const QPoint &topLeft);

    // Fills the lists and the calendar from iDay, iMonth and iYear (every activation).
    void FillChooser();
    void cboMonth_Click();
    void cboYear_Click();
    void stCalendar1_DayClicked(int Button, int Shift, int iDayPressed, bool *Cancel);

    bool dragging() const { return bDragging; }

protected:
    bool onLoad() override;
    bool event(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    bool bDragging = false;
    int32_t lDragX = 0;
    int32_t lDragY = 0;
    QPointer<QObject> m_owner;
    DateLimitTarget *m_target = nullptr;
};
