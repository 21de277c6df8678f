// LIKE: letter case of the Windows-1251 letters folded by code point; everything
// else compares exactly.
#include <gtest/gtest.h>

#include <QRandomGenerator>

#include "tests/common/TestHome.h"
#include "engine/qorvel.h"

namespace {

// The matcher written the plain recursive way, over folded code points.
bool reference(const std::u32string &p, size_t pi, const std::u32string &s, size_t si)
{
    while (pi < p.size()) {
        const char32_t c = p[pi];
        if (c == U'%') {
            while (pi < p.size() && (p[pi] == U'%' || p[pi] == U'_')) {
                if (p[pi] == U'_') {
                    if (si >= s.size())
                        return false;
                    ++si;
                }
                ++pi;
            }
            if (pi == p.size())
                return true;
            for (size_t k = si; k < s.size(); ++k)
                if (qvl_fold(s[k]) == qvl_fold(p[pi]) && reference(p, pi, s, k))
                    return true;
            return false;
        }
        if (si >= s.size())
            return false;
        if (c != U'_' && qvl_fold(c) != qvl_fold(s[si]))
            return false;
        ++pi;
        ++si;
    }
    return si == s.size();
}

bool like(const QString &pattern, const QString &text)
{
    const QByteArray p = pattern.toUtf8();
    const QByteArray t = text.toUtf8();
    return qvl_like(p.constData(), p.size(), t.constData(), t.size()) != 0;
}

} // namespace

TEST(Like, FoldsEveryLetterPairOfTheTable)
{
    const QString capitals = QStringLiteral("ABCXYZАБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯЂЃЉЊЌЋЏЎЈҐЁЄЇІЅ");
    const QString smalls = QStringLiteral("abcxyzабвгдежзийклмнопрстуфхцчшщъыьэюяђѓљњќћџўјґёєїіѕ");
    ASSERT_EQ(capitals.size(), smalls.size());
    for (qsizetype i = 0; i < capitals.size(); ++i) {
        EXPECT_EQ(qvl_fold(capitals[i].unicode()), smalls[i].unicode()) << i;
        EXPECT_EQ(qvl_fold(smalls[i].unicode()), smalls[i].unicode()) << i;
    }
    EXPECT_EQ(qvl_fold(0x98), static_cast<uint32_t>('?'));
    EXPECT_EQ(qvl_fold(0xC0), 0xC0u);   // À is no letter of the table
}

TEST(Like, Cases)
{
    struct Case {
        const char *pattern;
        const char *text;
        bool match;
    } cases[] = {
        {"%ДАНЪК%", "Закон за данъка върху добавената стойност", true},
        {"%данък%", "ЗАКОН ЗА ДАНЪК", true},
        {"закон", "Закон", true},
        {"закон", "Закон ", false},
        {"_акон", "Закон", true},
        {"__", "Ъъ", true},   // one character is one code point, not one byte
        {"_", "Ъъ", false},
        {"12%3", "12 и 3", true},
        {"12%3", "12 и 4", false},
        {"%", "", true},
        {"", "", true},
        {"", "a", false},
        {"%a%b%c%", "xxaxxbxxcxx", true},
        {"%a%b%c%", "xxaxxcxxbxx", false},
        {"?", "\xC2\x98", true},
        {"%_", "", false},
        {"a%_", "ab", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(like(QString::fromUtf8(c.pattern), QString::fromUtf8(c.text)), c.match)
            << c.pattern << " / " << c.text;
}

TEST(Like, AgreesWithThePlainMatcherOnRandomInput)
{
    const char32_t alphabet[] = {U'а', U'А', U'б', U'Ъ', U'ъ', U'x', U'X', U'%', U'_', U'%'};
    QRandomGenerator rng(20261231);
    for (int round = 0; round < 20000; ++round) {
        std::u32string p, s;
        const int plen = static_cast<int>(rng.bounded(7));
        const int slen = static_cast<int>(rng.bounded(9));
        for (int i = 0; i < plen; ++i)
            p.push_back(alphabet[rng.bounded(10)]);
        for (int i = 0; i < slen; ++i)
            s.push_back(alphabet[rng.bounded(7)]);
        const QString qp = QString::fromUcs4(p.data(), static_cast<qsizetype>(p.size()));
        const QString qs = QString::fromUcs4(s.data(), static_cast<qsizetype>(s.size()));
        ASSERT_EQ(like(qp, qs), reference(p, 0, s, 0)) << qp.toStdString() << " / " << qs.toStdString();
    }
}

TEST(Like, ManyWildcardsStayFast)
{
    // Exponential for a recursive matcher; linear times the pattern here.
    const QString text = QString(20000, QLatin1Char('a'));
    const QString pattern = QStringLiteral("%a%a%a%a%a%a%a%a%a%a%a%a%a%a%a%a%b");
    EXPECT_FALSE(like(pattern, text));
}

TEST(Like, InSqlOnlyLikeIgnoresCase)
{
    FixtureDb f(QStringLiteral("INSERT INTO dt(id, tt) VALUES(1, 'Закон за ДАНЪЦИТЕ');"
                               "INSERT INTO dt(id, tt) VALUES(2, 'ясно');"
                               "INSERT INTO dt(id, tt) VALUES(3, 'Ясно');"
                               "INSERT INTO dt(id, tt) VALUES(4, NULL);"));
    ASSERT_TRUE(f.ok) << f.db.LastDBError().toStdString();
    auto value = [&](const QString &sql) { return f.db.GetSingleValue(sql, QStringLiteral("?"), false).toString(); };
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM dt WHERE tt LIKE '%данъци%'")), QStringLiteral("1"));
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM dt WHERE tt LIKE 'ЯСНО'")), QStringLiteral("2"));
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM dt WHERE tt = 'ясно'")), QStringLiteral("1"));
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM dt WHERE tt GLOB 'я*'")), QStringLiteral("1"));
    EXPECT_EQ(value(QStringLiteral("SELECT count(*) FROM dt WHERE tt LIKE NULL")), QStringLiteral("0"));
    EXPECT_EQ(value(QStringLiteral("SELECT upper('ясно')")), QStringLiteral("ясно"));
    EXPECT_EQ(value(QStringLiteral("SELECT lower('ЯСНО')")), QStringLiteral("ЯСНО"));
    // Code-point order: every capital before every small letter.
    auto rs = f.db.ExecQuery(QStringLiteral("SELECT tt FROM dt WHERE id IN (2, 3) ORDER BY tt"), false);
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->Rows().Item(1)["tt"], QStringLiteral("Ясно"));
    EXPECT_EQ(rs->Rows().Item(2)["tt"], QStringLiteral("ясно"));
}
