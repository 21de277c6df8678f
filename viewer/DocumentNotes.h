#pragma once

// The user's notes on documents: one free text per act version (type "1", the version id) or
// per other document (its type, the document id), in the table dn of the user database.
// Line breaks are stored as CR LF and read back as "\n".

#include <QString>

#include <cstdint>

class cDB;

namespace DocumentNotes {

// The note of (type, id); "" when there is none. *ok is false when the reading failed.
QString Read(cDB &userDb, const QString &type, int32_t id, bool *ok = nullptr);

// Replaces the note of (type, id) by text in one transaction: the old rows go and, unless text
// is empty, one new row comes. On any failure nothing changes (the old note stays), false is
// returned and *error says why, in Bulgarian (the statement and the engine's text go to the
// debug log).
bool Save(cDB &userDb, const QString &type, int32_t id, const QString &text, QString *error = nullptr);

} // namespace DocumentNotes
