#pragma once

// The one "today" of the program: the dates of the main window, the record of
// opened documents, the deadline reminder, the date of an applied update. Tests fix
// the day and shorten the timers (typing throttles, blinking, pauses).

#include <QDate>
#include <QDateTime>

namespace Clock {

// Today's date (the fixed day while a test has set one).
QDate today();
// The current date and time; its date is today().
QDateTime now();
// Fixes today to a day; an invalid date returns to the system clock.
void setToday(const QDate &day);

// A timer interval or pause in milliseconds, scaled for tests (never below 0).
int interval(int ms);
// The factor applied by interval(): 1 normally, 0 makes every timer fire at once.
void setIntervalScale(double scale);
double intervalScale();

} // namespace Clock
