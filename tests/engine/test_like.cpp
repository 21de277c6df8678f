// LIKE: letter case of the Windows-1251 letters folded by code point; everything
// else compares exactly.
#include <gtest/gtest.h>

#include <QRandomGenerator>

#include <iterator>
#include <string>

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

// The letter in the other case, for the letters that have one here.
char32_t otherCase(char32_t c)
{
    if ((c >= U'а' && c <= U'я') || (c >= U'a' && c <= U'z'))
        return c - 0x20;
    if ((c >= U'А' && c <= U'Я') || (c >= U'A' && c <= U'Z'))
        return c + 0x20;
    return c;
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
        // After "%" the text is searched for the next letter in either of its cases.
        {"%Облагане%", "данъчно облагане", true},
        {"%облагане", "ДАНЪЧНО ОБЛАГАНЕ", true},
        {"%облагане", "данъчно облагане и", false},
        {"%A%", "xa", true},
        {"%a", "xA", true},
        {"%ё", "Ё", true},
        {"%об", "оОоб", true},            // the first "о" found is not where the match starts
        {"%аб%в", "аа б аб в", true},
        {"%о", "\xC2\xBE", false},        // "¾" ends in the same byte as "о"
        {"%о", "\xC2\xBEо", true},
        {"%?", "а\xC2\x98", true},        // the byte without a character folds to "?"
        // "%" and "_" at the start, in runs and before a letter.
        {"_%ок", "срок", true},
        {"%_ок", "ок", false},
        {"%_ок", "рок", true},
        {"%%ок", "срок", true},
        {"%__", "ъ", false},
        {"%_%", "ъ", true},
        {"_", "", false},
        // No escape character: a backslash is a letter like any other.
        {"\\%", "\\x", true},
        {"%\\_", "a\\b", true},
        {"\\_", "ab", false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(like(QString::fromUtf8(c.pattern), QString::fromUtf8(c.text)), c.match)
            << c.pattern << " / " << c.text;
}

TEST(Like, MalformedTextAsItsBytes)
{
    // A stray byte is one character of its own; a letter written with more bytes than it
    // needs is no letter.
    struct Case {
        const char *pattern;
        const char *text;
        bool match;
    } cases[] = {
        {"%а", "\xD0\xD0\xB0", true},
        {"_а", "\xD0\xD0\xB0", true},
        {"%а%", "\xE0\x90\xB0", false},
        {"%a%", "\xC1\xA1", false},
        {"_", "\xE0\x90\xB0", true},
        {"%о", "\xBE\xD0\xBE", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(qvl_like(c.pattern, -1, c.text, -1) != 0, c.match) << c.pattern;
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

TEST(Like, AgreesWithThePlainMatcherOnLettersThatShareBytes)
{
    // Letters of both cases, letters whose last byte is the same ("о", "¾"), the byte
    // without a character and "?", beside wildcards: where a search by bytes could go wrong.
    const char32_t alphabet[] = {U'о', U'О', U'\u00BE', U'ю', U'?', U'\u0098', U'a', U'A', U'%', U'_', U'%'};
    QRandomGenerator rng(20270104);
    for (int round = 0; round < 20000; ++round) {
        std::u32string p, s;
        const int plen = static_cast<int>(rng.bounded(7));
        const int slen = static_cast<int>(rng.bounded(10));
        for (int i = 0; i < plen; ++i)
            p.push_back(alphabet[rng.bounded(11)]);
        for (int i = 0; i < slen; ++i)
            s.push_back(alphabet[rng.bounded(8)]);
        const QString qp = QString::fromUcs4(p.data(), static_cast<qsizetype>(p.size()));
        const QString qs = QString::fromUcs4(s.data(), static_cast<qsizetype>(s.size()));
        ASSERT_EQ(like(qp, qs), reference(p, 0, s, 0)) << qp.toStdString() << " / " << qs.toStdString();
    }
}

TEST(Like, AWordIsFoundWhereverItStandsInALongText)
{
    // A word before, across and after each 16 bytes of the text, and cut off by its end.
    const QString word = QStringLiteral("ЗаКоН");
    for (int before = 0; before <= 40; ++before)
        for (const QChar filler : {QChar(u'x'), QChar(u'з')}) {
            const QString head(before, filler);
            EXPECT_TRUE(like(QStringLiteral("%закон%"), head + word)) << before;
            EXPECT_TRUE(like(QStringLiteral("%закон%"), head + word + QStringLiteral(" за"))) << before;
            EXPECT_FALSE(like(QStringLiteral("%закон%"), head + word.left(4))) << before;
            EXPECT_FALSE(like(QStringLiteral("%закон%"), head + QStringLiteral("зако н"))) << before;
            EXPECT_TRUE(like(QStringLiteral("%a%"), head + QStringLiteral("A"))) << before;
            EXPECT_FALSE(like(QStringLiteral("%a%"), head)) << before;
            // A last letter of one byte lets the word end the text at one more place.
            EXPECT_TRUE(like(QStringLiteral("%чл. 5%"), head + QStringLiteral("ЧЛ. 5"))) << before;
            EXPECT_FALSE(like(QStringLiteral("%чл. 5%"), head + QStringLiteral("ЧЛ. "))) << before;
            EXPECT_FALSE(like(QStringLiteral("%чл. 5%"), head + QStringLiteral("шл. 5"))) << before;
        }
}

TEST(Like, WordsAgreeWithThePlainMatcherOnLongTexts)
{
    // Texts longer than one block of the byte search; words of letters of one, two and
    // three bytes, of both cases, with bytes shared ("о", "¾"; "№", "™"), and the byte
    // without a character.
    const char32_t alphabet[] = {U'з', U'З', U'а', U'к', U'о', U'О', U'н', U'\u00BE', U'\u0098', U'?',
                                 U'a', U'A', U' ', U'\u0400', U'\u0450', U'№', U'™', U'€'};
    const int letters = static_cast<int>(std::size(alphabet));
    QRandomGenerator rng(20270105);
    for (int round = 0; round < 20000; ++round) {
        std::u32string s;
        const int slen = static_cast<int>(rng.bounded(70));
        for (int i = 0; i < slen; ++i)
            s.push_back(alphabet[rng.bounded(letters)]);
        // Half the words are taken from the text, so that many are found.
        std::u32string w;
        const int wlen = 1 + static_cast<int>(rng.bounded(4));
        if (slen > wlen && rng.bounded(2)) {
            w = s.substr(rng.bounded(slen - wlen), static_cast<size_t>(wlen));
            for (char32_t &c : w)
                if (rng.bounded(3) == 0)
                    c = otherCase(c);
        } else {
            for (int i = 0; i < wlen; ++i)
                w.push_back(alphabet[rng.bounded(letters)]);
        }
        const std::u32string p = U"%" + w + U"%";
        const QString qp = QString::fromUcs4(p.data(), static_cast<qsizetype>(p.size()));
        const QString qs = QString::fromUcs4(s.data(), static_cast<qsizetype>(s.size()));
        ASSERT_EQ(like(qp, qs), reference(p, 0, s, 0)) << qp.toStdString() << " / " << qs.toStdString();
    }
}

TEST(Like, WordsInMalformedTextAgreeWithTheTextReadCharacterByCharacter)
{
    // Stray lead and continuation bytes, cut and overlong sequences among letters: the text
    // as its characters (a malformed byte one character U+FFFD) gives the answer.
    auto characters = [](const std::string &b) {
        std::u32string out;
        size_t i = 0;
        while (i < b.size()) {
            uint32_t c = static_cast<unsigned char>(b[i++]);
            int extra = 0;
            uint32_t least = 0;
            if (c < 0x80) {
                out.push_back(c);
                continue;
            }
            if ((c & 0xE0) == 0xC0) { c &= 0x1F; extra = 1; least = 0x80; }
            else if ((c & 0xF0) == 0xE0) { c &= 0x0F; extra = 2; least = 0x800; }
            else if ((c & 0xF8) == 0xF0) { c &= 0x07; extra = 3; least = 0x10000; }
            else { out.push_back(0xFFFD); continue; }
            bool bad = false;
            while (extra-- > 0) {
                if (i >= b.size() || (static_cast<unsigned char>(b[i]) & 0xC0) != 0x80) {
                    bad = true;
                    break;
                }
                c = (c << 6) | (static_cast<unsigned char>(b[i++]) & 0x3F);
            }
            out.push_back(bad || c < least ? 0xFFFD : c);
        }
        return out;
    };
    const char *pieces[] = {"з", "З", "а", "к", "о", "н", "a", "A", "?", "\xC2\x98", "\xC2\xBE", " ",
                            "\xD0", "\xB7", "\x97", "\xBE", "\xE0\x90", "\xE0\x90\xB7", "\xC0\xB7", "\xFF",
                            "№", "™", "\xE2\x84"};
    const char *words[] = {"%з%", "%за%", "%закон%", "%?%", "%a%", "%о%", "%ак%", "%н?%", "%№%", "%№з%"};
    QRandomGenerator rng(20270106);
    for (int round = 0; round < 20000; ++round) {
        std::string text;
        const int n = static_cast<int>(rng.bounded(40));
        for (int i = 0; i < n; ++i)
            text += pieces[rng.bounded(static_cast<int>(std::size(pieces)))];
        const char *word = words[rng.bounded(static_cast<int>(std::size(words)))];
        const QList<uint> codes = QString::fromUtf8(word).toUcs4();
        const std::u32string p(codes.begin(), codes.end());
        ASSERT_EQ(qvl_like(word, -1, text.data(), static_cast<int>(text.size())) != 0, reference(p, 0, characters(text), 0))
            << word << " / " << QByteArray::fromStdString(text).toHex().toStdString();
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
    // A pattern that changes from row to row is read anew for each.
    EXPECT_EQ(value(QStringLiteral("SELECT group_concat(id) FROM dt WHERE 'ЯСНО' LIKE "
                                   "CASE id WHEN 2 THEN 'я%' WHEN 3 THEN '%с%' WHEN 1 THEN 'ясн' END")),
              QStringLiteral("2,3"));
    EXPECT_EQ(value(QStringLiteral("SELECT group_concat(id) FROM dt WHERE tt LIKE "
                                   "CASE id WHEN 1 THEN '%данъц%' ELSE '%Я%' END")),
              QStringLiteral("1,2,3"));
    EXPECT_EQ(value(QStringLiteral("SELECT upper('ясно')")), QStringLiteral("ясно"));
    EXPECT_EQ(value(QStringLiteral("SELECT lower('ЯСНО')")), QStringLiteral("ЯСНО"));
    // Code-point order: every capital before every small letter.
    auto rs = f.db.ExecQuery(QStringLiteral("SELECT tt FROM dt WHERE id IN (2, 3) ORDER BY tt"), false);
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->Rows().Item(1)["tt"], QStringLiteral("Ясно"));
    EXPECT_EQ(rs->Rows().Item(2)["tt"], QStringLiteral("ясно"));
}
