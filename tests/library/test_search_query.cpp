// The query language of the global search: normalisation, validation, splitting,
// the term condition and the exact statements.

#include <gtest/gtest.h>

#include <QString>

#include <cstdio>
#include <string>

#include "tests/common/QStringPrint.h"
#include "library/SearchQuery.h"

using namespace SearchQuery;

namespace {

// Plain UTF-8 pointers keep the tables below short; the tests turn them into QString. A text ends
// at its first null byte, so a null character can't be tested through this type.
struct NormCase {
    const char *in;
    const char *out;
};

// Test names show the input, control characters escaped.
std::string shown(const char *text)
{
    std::string out = "\"";
    for (const char *p = text; *p; ++p) {
        // Where char is signed, the bytes of Cyrillic letters are negative and would count as
        // below 0x20. The cast moves them to 0x80 and above, so they pass through unchanged, and
        // just real control characters are escaped.
        const auto c = static_cast<unsigned char>(*p);
        if (c < 0x20 || c == 0x7f) {
            // An escape such as \x01 takes four characters and the closing null, so eight bytes
            // are enough for any byte value.
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", c);
            out += buf;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out + "\"";
}

// GoogleTest finds this overload through the namespace of the parameter type, so it has to stay
// beside the struct. Without it the parameter would be printed as raw bytes, which hold pointer
// values and tell the reader nothing.
void PrintTo(const NormCase &c, std::ostream *os)
{
    *os << shown(c.in);
}

class NormalizeTest : public ::testing::TestWithParam<NormCase> {};

TEST_P(NormalizeTest, Normalizes)
{
    const NormCase &c = GetParam();
    EXPECT_EQ(NormalizeQuery(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

// An operator is recognised in any case and with or without blanks around it, and comes out in
// capitals with one blank on either side. "[НЕ]" is no operator and passes as ordinary text. A
// dash turns into a blank before runs of blanks are closed up, so "данък  -  такса" ends with a
// single blank between the words.
INSTANTIATE_TEST_SUITE_P(
    Cases, NormalizeTest,
    ::testing::Values(NormCase{"  данък  ", "данък"},
                      NormCase{"данък[и]такса", "данък [И] такса"},
                      NormCase{"данък [или] такса", "данък [ИЛИ] такса"},
                      NormCase{"данък [Без]такса", "данък [БЕЗ] такса"},
                      NormCase{"данък  -  такса", "данък такса"},
                      NormCase{"данъчно-осигурителен", "данъчно осигурителен"},
                      // A leading or trailing "-" leaves its blank: the text is not trimmed again.
                      NormCase{"-данък", " данък"},
                      NormCase{"данък-", "данък "},
                      NormCase{"данък [НЕ] такса", "данък [НЕ] такса"},
                      NormCase{"a[и][И]b", "a [И] [И] b"},
                      NormCase{"25% отстъпка_x", "25% отстъпка_x"},
                      // Pasted control characters: blank-like ones separate, the rest go.
                      NormCase{"данък\tдобавена\r\nстойност", "данък добавена стойност"},
                      NormCase{"да\x01нък\x7f", "данък"},
                      NormCase{"", ""}));

// BuildTermCondition() normalises its text itself, so a query that is already normalised may pass
// through twice and must not change. The dashes here stand between words; one at the end of a text
// leaves a blank, which a second pass would meet as outer space.
TEST(NormalizeQuery, IsStableOnItsOwnResult)
{
    for (const char *q : {"данък[и]такса", "а  [или]  б [без] в", "ДДС - кредит [И]лизинг", "x'y [и] z"}) {
        const QString once = NormalizeQuery(QString::fromUtf8(q));
        EXPECT_EQ(NormalizeQuery(once), once) << q;
    }
}

// Each term is paired with the operator that comes after it, not before it. For "a [И] b" the And
// sits with a, and b has None.
struct SplitCase {
    const char *in;
    std::vector<std::pair<const char *, Operator>> terms;
};

void PrintTo(const SplitCase &c, std::ostream *os)
{
    *os << shown(c.in);
}

class SplitTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitTest, Splits)
{
    const SplitCase &c = GetParam();
    const QList<Term> got = SplitTerms(NormalizeQuery(QString::fromUtf8(c.in)));
    // The sizes must agree before the loop, which indexes both lists with the same i; with a
    // shorter result, got[i] would reach past the end. Hence the ASSERT, which leaves the test,
    // rather than an EXPECT.
    ASSERT_EQ(got.size(), static_cast<qsizetype>(c.terms.size())) << c.in;
    for (size_t i = 0; i < c.terms.size(); ++i) {
        EXPECT_EQ(got[i].text, QString::fromUtf8(c.terms[i].first)) << c.in << " term " << i;
        EXPECT_EQ(got[i].following, c.terms[i].second) << c.in << " term " << i;
    }
}

// The last term normally carries None. "данък [И]" is the exception: its single term keeps And
// though nothing follows, so code that walks the terms can't take an operator as proof of a next
// term. A text that consists of one operator alone comes back as an ordinary term, and a blank
// text gives no terms.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitTest,
    ::testing::Values(
        SplitCase{"данък", {{"данък", Operator::None}}},
        SplitCase{"данъчен кредит [БЕЗ] лизинг", {{"данъчен кредит", Operator::Without}, {"лизинг", Operator::None}}},
        SplitCase{"аааа [и] бббб [или] вввв",
                  {{"аааа", Operator::And}, {"бббб", Operator::Or}, {"вввв", Operator::None}}},
        SplitCase{"аааа [или] бббб [и] вввв",
                  {{"аааа", Operator::Or}, {"бббб", Operator::And}, {"вввв", Operator::None}}},
        SplitCase{"аааа [без] бббб [и] вввв",
                  {{"аааа", Operator::Without}, {"бббб", Operator::And}, {"вввв", Operator::None}}},
        // Two operators in a row: the second belongs to the following term...
        SplitCase{"аааа [И] [ИЛИ] бббб", {{"аааа", Operator::And}, {"[ИЛИ] бббб", Operator::None}}},
        // ...unless a "[БЕЗ]" further on still splits it.
        SplitCase{"аааа [И] [И] бббб [БЕЗ] вввв",
                  {{"аааа", Operator::And}, {"[И] бббб", Operator::Without}, {"вввв", Operator::None}}},
        // The same word on both sides is two terms.
        SplitCase{"данък [БЕЗ] данък", {{"данък", Operator::Without}, {"данък", Operator::None}}},
        // A text that ends in an operator (validation bypassed) ends the loop.
        SplitCase{"данък [И]", {{"данък", Operator::And}}},
        SplitCase{"[И]", {{"[И]", Operator::None}}},
        SplitCase{"[БЕЗ]", {{"[БЕЗ]", Operator::None}}},
        SplitCase{"   ", {}}));

// What counts here is that the loop comes to an end at all; the exact terms are left open. The
// bound of 8 is generous, as the richest text has four bracketed operators. The texts go in
// without NormalizeQuery(), unlike in the table above.
TEST(SplitTerms, AlwaysEndsOnOddTexts)
{
    // Texts as they might arrive without normalisation: operators glued to words,
    // operators only, brackets.
    for (const char *q : {"а[И]б", "[И][ИЛИ][БЕЗ]", "x [БЕЗ]", "[БЕЗ]y[И]", "]]][[[", "[И] [И] [И] [И]", "a [ИЛИ]"}) {
        const QList<Term> terms = SplitTerms(QString::fromUtf8(q));
        EXPECT_LE(terms.size(), 8) << q;
    }
}

// An accepted query has an empty messageKey, and the keyword is compared in that case alone, so
// rejected rows just leave it empty.
struct ValidCase {
    const char *in;
    int titlesOnly;
    const char *messageKey;   // "" when accepted
    const char *keyword;
};

void PrintTo(const ValidCase &c, std::ostream *os)
{
    *os << shown(c.in) << " titles " << c.titlesOnly;
}

class ValidateTest : public ::testing::TestWithParam<ValidCase> {};

TEST_P(ValidateTest, Validates)
{
    const ValidCase &c = GetParam();
    // The query is normalised first, as "данък[и] " shows: its operator ends up at the end of the
    // text and is reported as an invalid query.
    const Validation v = ValidateQuery(NormalizeQuery(QString::fromUtf8(c.in)), kMinTermLength, c.titlesOnly);
    // Acceptance and an empty message must go together; a refusal without a message would leave
    // the user with no explanation. The two checks below also tie each message to the title it is
    // shown under.
    EXPECT_EQ(v.ok, QString::fromUtf8(c.messageKey).isEmpty()) << c.in;
    EXPECT_EQ(v.messageKey, QString::fromUtf8(c.messageKey)) << c.in;
    if (v.messageKey == QLatin1String(kMsgShortQuery)) {
        EXPECT_EQ(v.titleKey, QLatin1String(kTitleSearchErr));
    }
    if (v.messageKey == QLatin1String(kMsgInvalidQuery)) {
        EXPECT_EQ(v.titleKey, QLatin1String(kAppTitle));
    }
    if (v.ok) {
        EXPECT_EQ(v.keyword, QString::fromUtf8(c.keyword)) << c.in;
    }
}

// The minimum length holds for every term, so "данък [И] abc" fails on its second term alone.
// Blanks at the ends do not count: "- абв -" normalises to five characters, two of them blanks,
// and is still too short with three letters. A keyword is expected for a single term with
// titlesOnly 0; a query with an operator, or one limited to titles, is accepted with an empty
// keyword.
INSTANTIATE_TEST_SUITE_P(
    Cases, ValidateTest,
    ::testing::Values(ValidCase{"", 0, kMsgShortQuery, ""},
                      ValidCase{"    ", 0, kMsgShortQuery, ""},
                      ValidCase{"abc", 0, kMsgShortQuery, ""},
                      ValidCase{"abcd", 0, "", "abcd"},
                      ValidCase{"данък [И] abc", 0, kMsgShortQuery, ""},
                      ValidCase{"abc [ИЛИ] данък", 0, kMsgShortQuery, ""},
                      ValidCase{"[И] данък", 0, kMsgInvalidQuery, ""},
                      ValidCase{"данък [И]", 0, kMsgInvalidQuery, ""},
                      ValidCase{"данък[и] ", 0, kMsgInvalidQuery, ""},
                      ValidCase{"[данък]", 0, kMsgInvalidQuery, ""},
                      // "-" only as padding: the term is still three letters.
                      ValidCase{"- абв -", 0, kMsgShortQuery, ""},
                      ValidCase{"данък", 0, "", "данък"},
                      ValidCase{"данък", 1, "", ""},
                      ValidCase{"данъчен кредит", 0, "", "данъчен кредит"},
                      ValidCase{"данък [или] такса", 0, "", ""},
                      ValidCase{"данък-такса", 0, "", "данък такса"},
                      ValidCase{"ДДС'а", 0, "", "ДДС'а"}));

// Letters are counted, not bytes: "абвг" takes eight bytes in UTF-8 but has four letters, so a
// minimum of 5 refuses it.
TEST(ValidateQuery, MinimumLengthIsAParameter)
{
    EXPECT_TRUE(ValidateQuery(QStringLiteral("абв"), 3, 0).ok);
    EXPECT_FALSE(ValidateQuery(QStringLiteral("абвг"), 5, 0).ok);
}

// Both spellings of the placeholder are filled in, and a text without one is returned as it is, so
// a translation may leave the number out.
TEST(ShortQueryText, ReplacesEveryPlaceholderInAnyCase)
{
    EXPECT_EQ(ShortQueryText(QStringLiteral("Поне %s знака (%S)."), 4), QStringLiteral("Поне 4 знака (4)."));
    EXPECT_EQ(ShortQueryText(QStringLiteral("Кратко"), 4), QStringLiteral("Кратко"));
}

// One term gives one bracketed group, with the columns joined by OR inside it, so that a hit in
// any column will do. A blank inside a term becomes "_", which matches any single character. The
// groups themselves are joined without further brackets, and SQL binds AND tighter than OR: the
// third text reads as аааа, or else бббб together with в_г.
TEST(BuildTermCondition, ExactTexts)
{
    EXPECT_EQ(BuildTermCondition(QStringLiteral("данък"), QStringLiteral("dt.tt, dt.ar, dt.st")),
              QStringLiteral("( dt.tt LIKE '%данък%'  OR dt.ar LIKE '%данък%'  OR dt.st LIKE '%данък%')"));
    EXPECT_EQ(BuildTermCondition(QStringLiteral("данъчен кредит [БЕЗ] лизинг"), QStringLiteral("de1.ct")),
              QStringLiteral("( de1.ct LIKE '%данъчен_кредит%') AND NOT ( de1.ct LIKE '%лизинг%')"));
    // It normalises the text itself.
    EXPECT_EQ(BuildTermCondition(QStringLiteral("аааа[или]бббб [и] в-г"), QStringLiteral("x")),
              QStringLiteral("( x LIKE '%аааа%') OR ( x LIKE '%бббб%') AND ( x LIKE '%в_г%')"));
    // "%" and "_" typed by the user stay wild cards.
    EXPECT_EQ(BuildTermCondition(QStringLiteral("25%_x"), QStringLiteral("x")),
              QStringLiteral("( x LIKE '%25%_x%')"));
}

TEST(BuildTermCondition, ApostrophesStayInsideTheLiteral)
{
    EXPECT_EQ(BuildTermCondition(QStringLiteral("Д'Артанян"), QStringLiteral("x")),
              QStringLiteral("( x LIKE '%Д''Артанян%')"));
    // The apostrophe is doubled, so the literal runs on to the closing quote and the rest of the
    // text stays part of the pattern. The dashes turn into blanks during normalisation and are
    // trimmed off the end, which is why the pattern stops right after 1=1.
    EXPECT_EQ(BuildTermCondition(QStringLiteral("a' OR 1=1 --"), QStringLiteral("x")),
              QStringLiteral("( x LIKE '%a''_OR_1=1%')"));
}

// The last argument is an index, not a count, so 1 joins two entries. With -1 the whole list is
// taken, and an index past the end, such as 7 for three entries, stops at the last one.
TEST(JoinList, JoinsUpToTheLastIndex)
{
    const QStringList v{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")};
    EXPECT_EQ(JoinList(QStringLiteral(","), v, 1), QStringLiteral("1,2"));
    EXPECT_EQ(JoinList(QStringLiteral(","), v, -1), QStringLiteral("1,2,3"));
    EXPECT_EQ(JoinList(QStringLiteral(", "), v, 0), QStringLiteral("1"));
    EXPECT_EQ(JoinList(QStringLiteral(","), v, 7), QStringLiteral("1,2,3"));
    EXPECT_EQ(JoinList(QStringLiteral(","), {}, -1), QString());
}

// The first half reads acts (tp 1) with their version from dv, the second the other documents,
// which have no dv join. Both halves return the same six columns in the same order, as UNION
// requires. The double blanks are part of the expected text, and the string pieces are glued
// together by the compiler, so a blank at the end of a piece counts as well.
const char *kDefaultDanak =
    "SELECT DISTINCT dt.id AS titid, dv.id AS docid, dv, dt.tt AS tt, dv.vtd AS dt, dt.tp AS tp  FROM dt LEFT JOIN dv "
    "ON dt.lvi=dv.id  WHERE ( ( dt.tt LIKE '%данък%'  OR dt.ar LIKE '%данък%'  OR dt.st LIKE '%данък%') )  AND "
    "dv.st<>'5'  AND dt.tp=1 AND dv.id IS NOT NULL  UNION SELECT DISTINCT dt.id AS titid, lvi AS docid, dt.st AS dv, "
    "dt.tt AS tt, dt.dt AS dt, dt.tp AS tp   FROM dt  WHERE  ( ( dt.tt LIKE '%данък%'  OR dt.ar LIKE '%данък%'  OR "
    "dt.st LIKE '%данък%') )     AND dt.tp<>1  GROUP BY titid  ORDER BY dt.tt ASC, dt DESC";

// This is the second half of the statement above, character for character, since dropping the acts
// must not alter the document part.
const char *kDocumentsOnlyDanak =
    "SELECT DISTINCT dt.id AS titid, lvi AS docid, dt.st AS dv, dt.tt AS tt, dt.dt AS dt, dt.tp AS tp   FROM dt  "
    "WHERE  ( ( dt.tt LIKE '%данък%'  OR dt.ar LIKE '%данък%'  OR dt.st LIKE '%данък%') )     AND dt.tp<>1  GROUP "
    "BY titid  ORDER BY dt.tt ASC, dt DESC";

// The argument order differs from that of BuildSearchSql(): here the four switches come first and
// the dates last, so that most calls can leave the dates out. The switches are plain ints, and
// swapped ones would compile without a word. The remaining parameters are fixed, as no test here
// varies them.
SearchSql build(const char *query, int lastVersionOnly, int titlesOnly, int cancelledOnly, int activeOnly,
                const char *from = "", const char *to = "", const AsOfDate &asOf = {})
{
    return BuildSearchSql(QString::fromUtf8(query), lastVersionOnly, {}, 0, QString::fromUtf8(from),
                          QString::fromUtf8(to), titlesOnly, cancelledOnly, activeOnly, asOf, nullptr);
}

TEST(BuildSearchSql, DefaultStatementIsExact)
{
    const SearchSql s = build("данък", 1, 1, 0, 1);
    ASSERT_TRUE(s.ok);
    EXPECT_EQ(s.sql, QString::fromUtf8(kDefaultDanak));
    // Typed in another case and with extra blanks, the statement is the same pattern
    // (LIKE folds case in the engine, not here).
    EXPECT_EQ(build("  данък ", 1, 1, 0, 1).sql, QString::fromUtf8(kDefaultDanak));
}

// With both act boxes off there is no act half and hence no UNION. lastVersionOnly affects how
// acts are joined to their versions, so changing it must leave this statement as it is.
TEST(BuildSearchSql, WithoutActBoxesOnlyTheDocumentPart)
{
    const SearchSql s = build("данък", 1, 1, 0, 0);
    ASSERT_TRUE(s.ok);
    EXPECT_EQ(s.sql, QString::fromUtf8(kDocumentsOnlyDanak));
    // lastVersionOnly does not matter without acts.
    EXPECT_EQ(build("данък", 0, 1, 0, 0).sql, s.sql);
}

// Both boxes together ask for acts of either status, so the condition on dv.st disappears
// altogether. One box alone gives ='5' for cancelled or <>'5' for active.
TEST(BuildSearchSql, StatusPieceFollowsTheActBoxes)
{
    const QString both = build("данък", 1, 1, 1, 1).sql;
    const QString cancelled = build("данък", 1, 1, 1, 0).sql;
    const QString active = build("данък", 1, 1, 0, 1).sql;
    EXPECT_FALSE(both.contains(QStringLiteral("dv.st")));
    EXPECT_TRUE(cancelled.contains(QStringLiteral(" AND dv.st='5'  AND dt.tp=1 AND dv.id IS NOT NULL ")));
    EXPECT_FALSE(cancelled.contains(QStringLiteral("dv.st<>'5'")));
    EXPECT_TRUE(active.contains(QStringLiteral(" AND dv.st<>'5'  AND dt.tp=1")));
    // With lastVersionOnly 0 the join goes through dv.dti and reaches every version of an act,
    // instead of the one that dt.lvi names.
    EXPECT_TRUE(build("данък", 0, 1, 1, 1).sql.contains(QStringLiteral(" FROM dt LEFT JOIN dv ON dt.id=dv.dti ")));
}

TEST(BuildSearchSql, FullTextShapeHasTenMembersInOrder)
{
    for (int last : {0, 1}) {
        const SearchSql s = build("данъчен кредит [БЕЗ] лизинг", last, 0, 1, 1);
        ASSERT_TRUE(s.ok);
        // The query contains no " UNION " of its own, so the pieces are exactly the members of the
        // statement. The ASSERT on their number protects the indexing below.
        const QStringList members = s.sql.split(QStringLiteral(" UNION "));
        ASSERT_EQ(members.size(), 10);
        // The members come as five for acts, then five for documents, each with its own pair of
        // numbered tables. For n = 1 the act is at index 0 and the document at 5; for n = 5 they
        // are at 4 and 9.
        for (int n = 1; n <= 5; ++n) {
            const QString N = QString::number(n);
            const QString &act = members[n - 1];
            EXPECT_TRUE(act.startsWith(QStringLiteral("SELECT DISTINCT dt.id AS titid, dv.id AS docid")));
            // The act is tied to its text through the last version or through whichever version
            // the row holds. The number goes into each %1, while the percent signs of the LIKE
            // patterns stand before letters or quotes and are not taken for placeholders.
            const QString join = last == 1 ? QStringLiteral(" LEFT JOIN ds%1 ON dvi=dt.lvi LEFT JOIN de%1 ON eid=de%1.id WHERE (")
                                           : QStringLiteral(" LEFT JOIN ds%1 ON dvi=dv.id LEFT JOIN de%1 ON eid=de%1.id WHERE (");
            EXPECT_TRUE(act.contains(join.arg(N))) << act.toStdString();
            EXPECT_TRUE(act.contains(QStringLiteral(" OR (( de%1.ct LIKE '%данъчен_кредит%'  OR de%1.tt LIKE "
                                                    "'%данъчен_кредит%') AND NOT ( de%1.ct LIKE '%лизинг%'  OR "
                                                    "de%1.tt LIKE '%лизинг%'))) ")
                                         .arg(N)))
                << act.toStdString();
            const QString &doc = members[n + 4];
            // Documents reach their text directly through dt.lvi, without a ds table, and the text
            // condition looks at ct alone, where an act is also searched in tt.
            EXPECT_TRUE(doc.startsWith(QStringLiteral("SELECT DISTINCT dt.id AS titid, lvi AS docid")));
            EXPECT_TRUE(doc.contains(QStringLiteral(" LEFT JOIN de%1 ON dt.lvi = de%1.id WHERE ").arg(N)));
            EXPECT_TRUE(doc.contains(QStringLiteral(") OR (( de%1.ct LIKE '%данъчен_кредит%') AND NOT ( de%1.ct "
                                                    "LIKE '%лизинг%')))     AND dt.tp<>1 ")
                                         .arg(N)))
                << doc.toStdString();
        }
        // An ORDER BY after the last member sorts the whole union, so it may appear there and
        // nowhere earlier. The full-text form has no GROUP BY before it, unlike the titles-only
        // form.
        EXPECT_TRUE(members[9].endsWith(QStringLiteral("  AND dt.tp<>1  ORDER BY dt.tt ASC, dt DESC")));
    }
    // Without acts: the five document members alone.
    EXPECT_EQ(build("данък", 1, 0, 0, 0).sql.split(QStringLiteral(" UNION ")).size(), 5);
}

TEST(BuildSearchSql, DateLimitsAndAsOfFragments)
{
    AsOfDate asOf;
    asOf.bIsSetDate = true;
    asOf.sLawDateWhere = QStringLiteral(" AND vtd<='c0yhx'");
    asOf.sDocDateWhere = QStringLiteral(" AND dt.dt<='c0yhx'");
    // The limits may be written with dashes or with dots, year first. A date is stored as its
    // yyyymmdd number in base 36, so 20200101 becomes c0yhx. Such numbers all have five digits for
    // present-day dates, and comparing them as text gives the order of the dates.
    const QString sql = build("данък", 1, 1, 0, 1, "2006-08-04", "2020.01.01", asOf).sql;
    const QString from = QString::number(20060804, 36);
    const QString to = QString::number(20200101, 36);
    // The act half compares vtd and the document half dt.dt, each with its own as-of fragment
    // after the two limits. The IS NULL part keeps rows without a date in the result, which a bare
    // comparison would drop.
    EXPECT_TRUE(sql.contains(QStringLiteral(" ) ") + QStringLiteral(" AND (vtd >='") + from
                             + QStringLiteral("' OR vtd IS NULL)  AND (vtd <='") + to
                             + QStringLiteral("' OR vtd IS NULL)  AND vtd<='c0yhx' AND dv.st<>'5' ")))
        << sql.toStdString();
    EXPECT_TRUE(sql.contains(QStringLiteral(" ) ") + QStringLiteral("   AND (dt.dt >='") + from
                             + QStringLiteral("' OR dt.dt IS NULL)  AND (dt.dt <='") + to
                             + QStringLiteral("' OR dt.dt IS NULL)  AND dt.dt<='c0yhx'  AND dt.tp<>1 ")))
        << sql.toStdString();
    // The fragments count only while the as-of date is set.
    asOf.bIsSetDate = false;
    EXPECT_FALSE(build("данък", 1, 1, 0, 1, "", "", asOf).sql.contains(QStringLiteral("c0yhx")));
}

// Empty and blank queries have no term to search for, so no statement is built.
TEST(BuildSearchSql, RefusesWhatItCannotBuild)
{
    EXPECT_FALSE(build("", 1, 1, 0, 1).ok);
    EXPECT_FALSE(build("   ", 1, 1, 0, 1).ok);
    // A limit must be a real calendar day written year first: month 13, 30 February and the
    // day-first form all fail, as do texts with anything after or around a date. Either limit
    // alone is enough to refuse the search, so a mistyped date does not silently widen the result.
    for (const char *bad : {"2020-13-01", "01.02.2020", "2020-02-30", "x' OR '1'='1", "20200101 OR 1"}) {
        const SearchSql s = build("данък", 1, 1, 0, 1, bad);
        EXPECT_FALSE(s.ok) << bad;
        EXPECT_EQ(s.error, QStringLiteral("Грешка при опита за търсене"));
        EXPECT_FALSE(build("данък", 1, 1, 0, 1, "", bad).ok) << bad;
    }
}

} // namespace
