/*
 * Packs calendar dates into short base-36 keys and unpacks them again, beside two small text
 * helpers. Both EncodeDate forms end in the QDate one, which turns the date into a number for
 * ToBase36; the way back runs through FromBaseN and DateOfKey, and DecodeDate only formats the
 * result. Encoding and decoding accept the same years, 1000 to 6046, so the two limits must be
 * changed together. Nothing is kept between calls.
 */
#include "core/mdCrypting.h"

#include <QLocale>
#include <QRandomGenerator>
#include <QStringList>

#include "core/Cp1251.h"

#include <cstdio>

namespace mdCrypting {

namespace {

const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";

// The digit value of c in base 36, or -1.
int digitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'z')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'Z')
        return u - u'A' + 10;
    return -1;
}

// A decimal text of ASCII digits only, within 32 bits.
std::optional<int64_t> parseDigits(const QString &s)
{
    // The length limit keeps v from overflowing in the loop, and empty text is refused rather than
    // read as 0.
    if (s.isEmpty() || s.size() > 10)
        return std::nullopt;
    int64_t v = 0;
    for (QChar c : s) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        v = v * 10 + (c.unicode() - u'0');
    }
    return v;
}

} // namespace

QString ToBase36(int32_t n)
{
    if (n < 0)
        return QString();
    QString out;
    uint32_t v = static_cast<uint32_t>(n);
    // The test comes last so that 0 still yields one digit. 20240115 gives f, d, t, 1, c from the
    // right, which is "c1tdf".
    do {
        out.prepend(QLatin1Char(kDigits[v % 36]));
        v /= 36;
    } while (v > 0);
    return out;
}

std::optional<int32_t> FromBaseN(const QString &text, int base)
{
    if (base < 2 || base > 36)
        return std::nullopt;
    const QString t = text.trimmed();
    uint32_t value = 0;
    for (QChar c : t) {
        const int d = digitValue(c);
        if (d < 0 || d >= base)
            return std::nullopt;
        // Unsigned arithmetic wraps in a defined way where int32_t would not: "zzzzzz" is
        // 2176782335 and comes back as -2118184961.
        value = value * static_cast<uint32_t>(base) + static_cast<uint32_t>(d);
    }
    return static_cast<int32_t>(value);
}

QString EncodeDate(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return QString();
    int y = 0, m = 0, d = 0;
    QStringList parts;
    qsizetype from = 0;
    // The loop runs one step past the end to close the last part; the size test stands first so
    // that t[i] is not read there.
    for (qsizetype i = 0; i <= t.size(); ++i)
        if (i == t.size() || t[i] == QLatin1Char('-') || t[i] == QLatin1Char('.')) {
            parts.append(t.mid(from, i - from));
            from = i + 1;
        }
    if (parts.size() == 3) {
        const auto py = parseDigits(parts[0]), pm = parseDigits(parts[1]), pd = parseDigits(parts[2]);
        if (!py || !pm || !pd || parts[1].size() > 2 || parts[2].size() > 2)
            return QString();
        y = int(*py);
        m = int(*pm);
        d = int(*pd);
    } else {
        QString digits = t;
        digits.remove(QLatin1Char('-'));
        digits.remove(QLatin1Char('.'));
        const auto v = parseDigits(digits);
        if (!v || digits.size() != 8)
            return QString();
        // Splits YYYYMMDD by division: 20240115 gives 2024, then 202401 % 100 = 1, then 15.
        y = int(*v / 10000);
        m = int(*v / 100 % 100);
        d = int(*v % 100);
    }
    return EncodeDate(QDate(y, m, d));
}

QString EncodeDate(const QDate &date)
{
    // Year 6046 is the last whole year whose numbers stay below 36^5 = 60466176, which keeps every
    // key at five characters.
    if (!date.isValid() || date.year() < 1000 || date.year() > 6046)
        return QString();
    return ToBase36(date.year() * 10000 + date.month() * 100 + date.day());
}

QDate DateOfKey(const QString &key)
{
    QString k = key.trimmed();
    k.remove(QLatin1Char('-'));
    if (k.isEmpty())
        return QDate();
    const auto v = FromBaseN(k, 36);
    // The range check covers only the ends; a number such as 20240231 passes it and becomes an
    // invalid QDate below.
    if (!v || *v < 10000101 || *v > 60461231)
        return QDate();
    return QDate(*v / 10000, *v / 100 % 100, *v % 100);
}

QString DecodeDate(const QString &key, bool bLong)
{
    const QDate d = DateOfKey(key);
    if (!d.isValid())
        return QString();
    if (bLong)
        return LongDate(d);
    // Ten characters and the closing zero; DateOfKey lets through four-digit years only.
    char buf[11];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year(), d.month(), d.day());
    return QString::fromLatin1(buf, 10);
}

QString LongDate(const QDate &date)
{
    if (!date.isValid())
        return QString();
    return QLocale(QLocale::Bulgarian, QLocale::Bulgaria).toString(date, QStringLiteral("dd MMMM yyyy"));
}

QString RandomCode(int n)
{
    QString out;
    if (n <= 0)
        return out;
    static const char kCode[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
    out.reserve(n);
    for (int i = 0; i < n; ++i)
        out.append(QLatin1Char(kCode[QRandomGenerator::global()->bounded(36)]));
    return out;
}

void MemCpy(QByteArray &bytes, int index, const QString &value, int count)
{
    if (index < 0 || index >= bytes.size() || count <= 0)
        return;
    // The array never grows. With 4 bytes, index 2 and "abc", only bytes 2 and 3 are written.
    for (int i = 0; i < count && i < value.size() && index + i < bytes.size(); ++i) {
        unsigned char b = '?';
        if (!Cp1251::FromUnicode(value.at(i).unicode(), &b))
            b = '?';
        bytes[index + i] = static_cast<char>(b);
    }
}

} // namespace mdCrypting
