#pragma once

// Date keys and a few small helpers. A date key is the lower-case base-36 text of
// the number YYYYMMDD: five characters for every date the program handles, so that
// text order is date order. Bad input never raises: the routines give "" (or
// std::nullopt) instead.

#include <QByteArray>
#include <QDate>
#include <QString>

#include <cstdint>
#include <optional>

namespace mdCrypting {

// Base-36 digits of n, lower case; 0 gives "0", a negative n gives "".
QString ToBase36(int32_t n);
// The number written in base `base` (2 to 36; digits 0-9 then A-Z, any letter case;
// blanks around it trimmed; "" is 0). nullopt for a bad base or digit.
// Digits past the 32-bit range wrap around as the stored format always did.
std::optional<int32_t> FromBaseN(const QString &text, int base);

// The date key of "YYYY-MM-DD", "YYYY.MM.DD" or "YYYYMMDD" (month and day may have one
// digit when separators are used); "" for a blank text, no number, or no real date.
QString EncodeDate(const QString &text);
QString EncodeDate(const QDate &date);
// "YYYY-MM-DD" of a date key, or the long form "dd MMMM yyyy" with Bulgarian month
// names when bLong is set; "" for an empty, damaged or impossible key.
QString DecodeDate(const QString &key, bool bLong = false);
// The date of a key; an invalid QDate for a bad key.
QDate DateOfKey(const QString &key);
// A date in the long form "dd MMMM yyyy" (Bulgarian month names); "" when invalid.
QString LongDate(const QDate &date);

// The smaller of two values; equal values give b.
template <typename T>
const T &MinOf(const T &a, const T &b)
{
    return a < b ? a : b;
}

// Empties a container (any error is ignored).
template <typename C>
void EraseArray(C &arr)
{
    arr.clear();
}

// n random characters from 0-9 and A-Z, each equally likely; "" for n <= 0.
QString RandomCode(int n);

// Stores the Windows-1251 bytes of the first `count` characters of value into
// bytes from index on, as far as the array reaches; nothing when index lies outside
// the array or count <= 0. A character without a byte is stored as "?".
void MemCpy(QByteArray &bytes, int index, const QString &value, int count);

} // namespace mdCrypting
