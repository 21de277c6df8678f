#pragma once

// The deadline reminder's question: does a deadline of the calendar (tc.dt) fall due
// from today to seven days from today, both days included? The main window asks it once
// at its load (frmMDIForm::setDeadlineCheck) and shows, and blinks, its deadline button.

#include <QDate>

class cDB;

namespace DeadlineReminder {

// True when tc holds a date key from today to today plus 7 days; false on a failed query.
bool checkEvents(cDB &mainDb, const QDate &today);
// Plugs checkEvents on the program's main database and Clock::today() into the main window.
void install();

} // namespace DeadlineReminder
