#pragma once

// The start-up's check of both database files, before anything opens them. Each gets
// SQLite's quick integrity check (the user database at every start, the library at the
// first start of a day, as that takes seconds on a large one). A damaged or empty user
// database is set aside under a dated name and replaced by its last good copy when the
// user agrees, else (when installed) by the shipped empty one; a damaged library is
// replaced by the shipped copy when the user agrees. After a clean check the user
// database gets the day's good copy. What the user is told names the file and what
// was done or is to be done; the engine's words go only to the debug log.
//
// A missing file or one locked by another program is left to the main window's load,
// which stops with its message.

#include <QDate>
#include <QString>

namespace DatabaseCheck {

struct Files {
    QString userDb;          // the user database in the data folder
    QString mainDb;          // the library in the data folder
    QString shippedUserDb;   // the copies the program folder ships; "" when the program
    QString shippedMainDb;   // runs from its own folder (then there is no other copy)
};

// The files of this run.
Files Current();

// Checks, restores or replaces as above; false when the start must stop (the message
// was shown and written to stderr).
bool AtStart(const Files &files, const QDate &today);

} // namespace DatabaseCheck
