#pragma once

// The rules every main database must keep: foreign ids that exist, table numbers
// that agree, date keys that decode, stored files that decode. Used by the data
// build (checkdb) and by the tests.

#include <QString>
#include <QStringList>

namespace DbInvariants {

struct Options {
    bool requireRows = false;   // every table of the library must hold rows
    int maxPerRule = 20;        // problems reported per rule, at most
};

// Problems found in the database file at path, one sentence each; empty when it is sound.
QStringList Check(const QString &path, const Options &options = Options());

// A date key: lower-case base 36 of YYYYMMDD naming a real day.
bool IsDateKey(const QString &key);

// The bytes of an escaped blob text; false when a character has no Windows-1251 byte
// or the text is not the one that encoding those bytes gives (an ambiguous "%0^").
bool DecodeBlob(const QString &text, QByteArray *bytes);

} // namespace DbInvariants
