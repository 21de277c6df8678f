// Date keys and the small helpers.
#include <gtest/gtest.h>

#include <QSet>

#include "core/mdCrypting.h"

using namespace mdCrypting;

// A key is the date read as the number yyyymmdd and written in base 36: 2005-01-01 is 20050101,
// which gives "bxqr9". Without padding, 2005-8-1 would run together as 200581. Input that is not a
// real date gives an empty key.
TEST(DateKey, EncodeTable)
{
    const struct {
        const char *in;
        const char *key;
    } cases[] = {
        {"2005-01-01", "bxqr9"},
        {"2005.01.01", "bxqr9"},
        {"20050101", "bxqr9"},
        {"  2005-01-01  ", "bxqr9"},
        {"2006-12-31", "bxzcf"},
        {"2005-8-1", "bxrap"},   // one-digit parts are padded, not run together
        {"", ""},
        {"   ", ""},
        {"abc", ""},
        {"2005-13-01", ""},
        {"2005-02-30", ""},
        {"2005-01", ""},
        {"99999999999999", ""},
        {"2005-0x-01", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(EncodeDate(QString::fromUtf8(c.in)), QString::fromLatin1(c.key)) << c.in;
    EXPECT_EQ(ToBase36(20050801), QStringLiteral("bxrap"));
}

// The reverse way: the key must be a base 36 number that spells a real date. "bxrol" is 20051301
// and "bxquu" is 20050230, so both are numbers but not dates.
TEST(DateKey, DecodeTable)
{
    const struct {
        const char *key;
        const char *shortForm;
    } cases[] = {
        {"bxqr9", "2005-01-01"},
        {"BXQR9", "2005-01-01"},
        {" bxzcf ", "2006-12-31"},
        {"", ""},
        {"   ", ""},
        {"bx qr9", ""},    // a blank inside
        {"bx!r9", ""},     // not a digit
        {"0", ""},         // no real date
        {"0000-00-00", ""},
        {"zzzzzzzzzzzz", ""}, // past 32 bits
        {"bxrol", ""},     // month 13
        {"bxquu", ""},     // 30 February
    };
    for (const auto &c : cases)
        EXPECT_EQ(DecodeDate(QString::fromUtf8(c.key)), QString::fromLatin1(c.shortForm)) << c.key;
}

TEST(DateKey, LongFormUsesBulgarianMonths)
{
    EXPECT_EQ(DecodeDate(EncodeDate(QStringLiteral("2005-08-23")), true), QStringLiteral("23 август 2005"));
    EXPECT_EQ(DecodeDate(QStringLiteral("bxqr9"), true), QStringLiteral("01 януари 2005"));
    EXPECT_EQ(DecodeDate(QStringLiteral("0000-00-00"), true), QString());
}

// Keys can be sorted as text only while they have the same length. Five base 36 digits reach
// 60466175, so 60461231, the last day of 6046, still fits, while 60470101 would need six.
TEST(DateKey, KeyOrderIsDateOrder)
{
    const QDate first(1000, 1, 1);
    QString prev = EncodeDate(first);
    ASSERT_EQ(prev.size(), 5);
    for (QDate d = first.addDays(1); d.year() <= 6046; d = d.addDays(97)) {
        const QString k = EncodeDate(d);
        ASSERT_EQ(k.size(), 5) << d.toString().toStdString();
        ASSERT_LT(prev, k);
        ASSERT_EQ(DateOfKey(k), d);
        prev = k;
    }
}

TEST(BaseN, DigitsAndErrors)
{
    EXPECT_EQ(ToBase36(0), QStringLiteral("0"));
    EXPECT_EQ(ToBase36(35), QStringLiteral("z"));
    EXPECT_EQ(ToBase36(36), QStringLiteral("10"));
    EXPECT_EQ(ToBase36(-1), QString());
    EXPECT_EQ(FromBaseN(QStringLiteral("BXQR9"), 36), FromBaseN(QStringLiteral("bxqr9"), 36));
    EXPECT_EQ(FromBaseN(QStringLiteral("bxqr9"), 36), 20050101);
    // Empty text counts as 0, not as an error; the errors below return no value at all.
    EXPECT_EQ(FromBaseN(QString(), 36), 0);
    EXPECT_EQ(FromBaseN(QStringLiteral("ff"), 16), 255);
    EXPECT_FALSE(FromBaseN(QStringLiteral("bx qr9"), 36));
    EXPECT_FALSE(FromBaseN(QStringLiteral("12"), 37));
    EXPECT_FALSE(FromBaseN(QStringLiteral("12"), 1));
    // A digit must be smaller than the base, so 2 is refused in base 2.
    EXPECT_FALSE(FromBaseN(QStringLiteral("2"), 2));
    // Wraps instead of overflowing (UBSan watches this).
    EXPECT_TRUE(FromBaseN(QStringLiteral("zzzzzzzzzzzzzzzz"), 36).has_value());
}

TEST(Helpers, MinOfAndErase)
{
    // Only v is compared; id shows which of two equal values was returned.
    struct V {
        int v, id;
        bool operator<(const V &o) const { return v < o.v; }
    };
    // On a tie the second argument wins.
    EXPECT_EQ(MinOf(V{3, 1}, V{3, 2}).id, 2);
    EXPECT_EQ(MinOf(V{2, 1}, V{3, 2}).id, 1);
    QList<int> l{1, 2, 3};
    EraseArray(l);
    EXPECT_TRUE(l.isEmpty());
}

TEST(Helpers, RandomCodeVariesWithinADay)
{
    // Four places of 36 characters allow 1679616 codes, so repeats among 50 are rare. The bound of
    // 40 still leaves room for a few.
    QSet<QString> seen;
    for (int i = 0; i < 50; ++i) {
        const QString c = RandomCode(4);
        ASSERT_EQ(c.size(), 4);
        for (QChar ch : c)
            ASSERT_TRUE((ch >= QLatin1Char('0') && ch <= QLatin1Char('9')) || (ch >= QLatin1Char('A') && ch <= QLatin1Char('Z')));
        seen.insert(c);
    }
    // A caller looping until it finds a free name must get new codes.
    EXPECT_GT(seen.size(), 40);
    EXPECT_EQ(RandomCode(0), QString());
}

TEST(Helpers, MemCpyStaysInBounds)
{
    QByteArray b(4, 'x');
    // Four bytes are asked for but two fit after offset 2. Ж becomes the single byte 0xC6, so "Ж"
    // and "a" are written and the rest is cut off.
    MemCpy(b, 2, QStringLiteral("Жabc"), 4);
    // The literal is split because "\xc6a" would be read as one longer hex escape.
    EXPECT_EQ(b, QByteArray("xx\xc6" "a", 4));
    QByteArray c(3, 'x');
    // A start at the end, a negative start and a zero count each leave the array as it was.
    MemCpy(c, 3, QStringLiteral("ab"), 2);
    MemCpy(c, -1, QStringLiteral("ab"), 2);
    MemCpy(c, 0, QStringLiteral("ab"), 0);
    EXPECT_EQ(c, QByteArray("xxx"));
    // The count is larger than the source, so two bytes are copied and the last "x" stays.
    MemCpy(c, 0, QStringLiteral("ab"), 5);
    EXPECT_EQ(c, QByteArray("abx"));
}
