#pragma once

// Windows-1251, the byte form of the formats shared with the publisher (the update
// record stream, the one-character-per-byte text of stored files): one complete
// table from byte to character and back. The byte 0x98, which has no character,
// maps to U+0098 and back.

#include <QByteArray>
#include <QString>

namespace Cp1251 {

// The character of one byte.
char16_t ToUnicode(unsigned char byte);
// The byte of one character; false when the character has no byte.
bool FromUnicode(char16_t ch, unsigned char *byte);

QString Decode(const QByteArray &bytes);
QString Decode(const char *bytes, qsizetype len);
// Characters without a byte become "?"; ok (when given) tells whether all had one.
QByteArray Encode(const QString &text, bool *ok = nullptr);

} // namespace Cp1251
