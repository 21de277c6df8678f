#pragma once

// The state of a database file before the program opens it, and what keeps the user's data
// when a file is damaged: SQLite's quick integrity check, the last good copies of a file
// (made with SQLite's online backup, at most one a day, the newest few kept beside it), and
// setting a damaged file aside under a dated name.
//
// Names beside a file "X": "X.<yyyyMMdd>.good" for a good copy of that day, and
// "X.<yyyyMMdd>.damaged" (then "-2", "-3", ...) for a file set aside.

#include <QDate>
#include <QList>
#include <QString>

namespace DatabaseCare {

enum class State {
    Good,
    Missing,   // no file at the path
    Folder,    // a folder in the file's place
    Empty,     // a file of 0 bytes
    Damaged,   // not a database, or the quick check found damage
    Locked,    // another program holds it: nothing can be said now
};

struct Check {
    State state = State::Good;
    bool opens = false;   // Damaged: the file opened, the quick check found the damage
    QString detail;       // the engine's words, for the debug log
};

// Opens the file on a connection of its own (creating nothing) and runs PRAGMA quick_check.
Check QuickCheck(const QString &file);

struct GoodCopy {
    QString path;
    QDate day;
};
// The good copies of file, the newest first.
QList<GoodCopy> GoodCopies(const QString &file);
// Makes the good copy of today (unless there is one), then removes all but the newest keep.
// The copy is written whole or not at all.
bool KeepGoodCopy(const QString &file, const QDate &today, int keep, QString *error = nullptr);
// How many good copies are kept.
constexpr int GoodCopiesKept = 3;

// Renames file to "<file>.<yyyyMMdd>.damaged" (a free name); the new path, "" on failure.
QString SetAside(const QString &file, const QDate &today, QString *error = nullptr);
// Copies from into the place of file, whole or not at all.
bool CopyInto(const QString &from, const QString &file, QString *error = nullptr);

} // namespace DatabaseCare
