/*
 * Checks the conversion between Windows-1251 bytes and UTF-16 in both directions, for all 256 byte
 * values and for a few chosen texts.
 */
#include <gtest/gtest.h>

#include "core/Cp1251.h"

TEST(Cp1251, EveryByteRoundTrips)
{
    for (int b = 0; b < 256; ++b) {
        const char16_t ch = Cp1251::ToUnicode(static_cast<unsigned char>(b));
        unsigned char back = 0;
        ASSERT_TRUE(Cp1251::FromUnicode(ch, &back)) << b;
        EXPECT_EQ(back, b);
    }
}

TEST(Cp1251, LettersAndSpecialBytes)
{
    // Byte 0x98 has no letter in Windows-1251; it is expected as U+0098.
    EXPECT_EQ(Cp1251::Decode(QByteArray("\xC0\xFF\xB9\x98", 4)), QString::fromUtf8("Aя№\xC2\x98").replace(0, 1, QChar(0x0410)));
    bool ok = true;
    EXPECT_EQ(Cp1251::Encode(QStringLiteral("Ъ€"), &ok), QByteArray("\xDA\x88"));
    EXPECT_TRUE(ok);
    EXPECT_EQ(Cp1251::Encode(QString(QChar(0x4E2D)), &ok), QByteArray("?"));
    EXPECT_FALSE(ok);
}
