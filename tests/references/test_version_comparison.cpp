/*
 * Checks the HTML that comes out when two versions of a legal act are set side by side, along with
 * the version list and the writing of stored pictures to disk. Act gathers SQL text, FixtureDb
 * turns it into a database, and compare() runs a fresh VersionComparison whose rows land in a
 * ListSink. Expected rows are built from the same small string helpers and matched to the letter,
 * blanks included. The remaining tests call the static functions directly, with tables of inputs
 * or hand-written rows.
 */
#include <gtest/gtest.h>

#include "tests/common/TestHome.h"
#include "references/VersionComparison.h"

#include <QFile>
#include <QFileInfo>

namespace {

// Red marks words found only in the left (older) cell, green those found only in the right one.
const QString kRed = QStringLiteral("<font color=\"#CC0000\">");
const QString kGreen = QStringLiteral("<font color=\"#00CC00\">");

// Records what the comparison sends out. Counting begin and end, rather than keeping flags, lets a
// test tell "not called" from "called twice".
struct ListSink : ComparisonSink {
    QStringList rows;
    int begins = 0;
    int ends = 0;
    int stopAfter = -1;   // rows after which goOn says no

    void begin() override { ++begins; }
    void appendRow(const QString &html) override { rows.append(html); }
    // A negative stopAfter never stops the walk. With stopAfter 1 the answer is yes at 0 rows and
    // no from the first row on.
    bool goOn() override { return stopAfter < 0 || rows.size() < stopAfter; }
    void end() override { ++ends; }
};

// The exact text of one row from its two cells.
QString row(const QString &left, const QString &right)
{
    return QStringLiteral("<TABLE width=100% cellpadding=5 cellspacing=5 border=0><TR><TD valign=\"top\" width=\"50%\">")
           + left + QStringLiteral("</TD><TD valign=\"top\" width=\"50%\">") + right
           + QStringLiteral("</TD></TR></TABLE>");
}

// The heading is passed ready-made: a designation is followed by a blank even when the title is
// empty ("Чл. 1. "), while an element without a designation has its title alone.
QString shown(const QString &heading, const QString &content)
{
    return QStringLiteral("<B>") + heading + QStringLiteral("</B><BR>") + content;
}

// Fills the cell of the side that has no element at this step.
const QString kHeld = QStringLiteral("&nbsp");

// A small act 1 in the element tables 1, with versions 100 (older) and 200 (newer).
struct Act {
    QString sql = QStringLiteral("INSERT INTO dt VALUES(1,'Закон за опитите','','','',200,1,'1');"
                                 "INSERT INTO dv VALUES(100,1,5,'c0ugs','');"
                                 "INSERT INTO dv VALUES(200,1,9,'c0uot','');");
    // Runs on across versions, so no two ds1 rows share a number and the numbers rise in document
    // order.
    int nextNode = 1;

    Act &element(int id, const QString &tid, const QString &tt, const QString &ct, const QString &tp)
    {
        // The id is filled in first and the four texts in one multi-argument arg() call. That call
        // replaces its markers in a single pass, so a text that itself contains something like %3
        // is not filled in again.
        sql += QStringLiteral("INSERT INTO de1 VALUES(%1,1,%2,%3,%4,%5);")
                   .arg(id)
                   .arg(SqlLiteral(tid), SqlLiteral(tt), SqlLiteral(ct), SqlLiteral(tp));
        return *this;
    }
    // The element ids of a version, in document order.
    Act &version(int dvi, std::initializer_list<int> elements)
    {
        for (int e : elements)
            sql += QStringLiteral("INSERT INTO ds1 VALUES(%1,%2,%3,0);").arg(nextNode++).arg(dvi).arg(e);
        return *this;
    }
    // Appends the SQL as it stands: the caller does the quoting and ends each statement with a
    // semicolon.
    Act &raw(const QString &more)
    {
        sql += more;
        return *this;
    }
};

// Keeps the sink next to the return value, so a test can check both the verdict and what was
// written.
struct Outcome {
    bool result = false;
    ListSink sink;
};

Outcome compare(FixtureDb &f, qint64 left = 100, qint64 right = 200, const QString &dti = QStringLiteral("1"))
{
    Outcome r;
    // A new object for each call, so nothing remembered in one run can reach the next.
    VersionComparison vc(f.db);
    // Stands in for the real picture writer and touches no disk: id 7 would give /pics/7.
    vc.setPicturePath([](qint64 id) { return QStringLiteral("/pics/") + QString::number(id); });
    r.result = vc.CompareVersions(left, right, dti, r.sink);
    return r;
}

} // namespace

TEST(CompareVersions, SharedElementsAreShownTwiceUnmarked)
{
    Act act;
    // The element of the act's start has the designation "top", which is never shown.
    act.element(9, "top", "", "Закон за опитите", "0")
        .element(1, "", "Глава първа", "", "1")
        .element(2, "Чл. 1.", "", "Текст\nвтори ред, с запетая", "5")
        .element(3, "Чл. 2.", "Заглавие", "Последен", "5")
        .version(100, {9, 1, 2, 3})
        .version(200, {9, 1, 2, 3});
    FixtureDb f(act.sql);
    // A failed fixture must end the test here, or the later row checks would fail for reasons
    // unrelated to the comparison.
    ASSERT_TRUE(f.ok) << f.db.LastDBError().toStdString();
    const Outcome r = compare(f);
    EXPECT_TRUE(r.result);
    EXPECT_EQ(r.sink.begins, 1);
    EXPECT_EQ(r.sink.ends, 1);
    // In an element shown whole, the line break in the content becomes <BR> and the comma stays,
    // unlike in the word comparison, where both are dropped.
    const QString top = shown("", "Закон за опитите"), e1 = shown("Глава първа", ""),
                  e2 = shown("Чл. 1. ", "Текст<BR>втори ред, с запетая"), e3 = shown("Чл. 2. Заглавие", "Последен");
    EXPECT_EQ(r.sink.rows, QStringList({row(top, top), row(e1, e1), row(e2, e2), row(e3, e3)}));
}

TEST(CompareVersions, ElementsOnOneSideAreShownAlone)
{
    // Newer version adds "Чл. 5а." between "Чл. 5." and "Чл. 6." and drops "Чл. 7.".
    Act act;
    // After 10 meets 10, "Чл. 6." faces "Чл. 5а.": the left number is larger, so the right element
    // goes out alone and 11 then meets 11. Next "Чл. 7." faces "Чл. 8.", the left is smaller and
    // goes out alone.
    act.element(10, "Чл. 5.", "", "пет", "5")
        .element(11, "Чл. 6.", "", "шест", "5")
        .element(12, "Чл. 5а.", "", "пет а", "5")
        .element(13, "Чл. 7.", "", "седем", "5")
        .element(14, "Чл. 8.", "", "осем", "5")
        .version(100, {10, 11, 13, 14})
        .version(200, {10, 12, 11, 14});
    FixtureDb f(act.sql);
    ASSERT_TRUE(f.ok) << f.db.LastDBError().toStdString();
    const Outcome r = compare(f);
    EXPECT_TRUE(r.result);
    const QString c5 = shown("Чл. 5. ", "пет"), c5a = shown("Чл. 5а. ", "пет а"), c6 = shown("Чл. 6. ", "шест"),
                  c7 = shown("Чл. 7. ", "седем"), c8 = shown("Чл. 8. ", "осем");
    EXPECT_EQ(r.sink.rows, QStringList({row(c5, c5), row(kHeld, c5a), row(c6, c6), row(c7, kHeld), row(c8, c8)}));
}

TEST(CompareVersions, ChangedElementsAreComparedWordByWord)
{
    Act act;
    // The ids differ but the designations agree, so these pairs share a row and their contents are
    // compared by words.
    act.element(20, "Чл. 1.", "", "a b c", "5")
        .element(21, "Чл. 1.", "", "a x c", "5")
        .element(22, "Чл. 2.", "", "x 5, y 2!\nz", "5")
        .element(23, "Чл. 2.", "", "x 5; y 3?", "5")
        // Two elements without designation meet at the same step.
        .element(24, "", "Общи положения", "Общи правила", "1")
        .element(25, "", "Общи разпоредби", "Общи норми", "1")
        .version(100, {20, 22, 24})
        .version(200, {21, 23, 25});
    FixtureDb f(act.sql);
    ASSERT_TRUE(f.ok) << f.db.LastDBError().toStdString();
    const Outcome r = compare(f);
    EXPECT_TRUE(r.result);
    // Must stop the test on a wrong count, since the indexed checks below would read past the end
    // of the list.
    ASSERT_EQ(r.sink.rows.size(), 3);
    // The blanks follow a pattern: an unmarked word has one on both sides, a red word only before
    // it, a green word on both sides. That is why " c " follows "b</font>" after one blank on the
    // left but "x</font>" after two on the right.
    EXPECT_EQ(r.sink.rows[0], row(shown("Чл. 1. ", " a  " + kRed + "b</font> c "),
                                  shown("Чл. 1. ", " a  " + kGreen + "x</font>  c ")));
    // Comma, semicolon, exclamation mark, question mark and line break separate words and vanish
    // from the output, so "5," and "5;" count as the same word 5.
    EXPECT_EQ(r.sink.rows[1],
              row(shown("Чл. 2. ", " x  5  y  " + kRed + "2</font> " + kRed + "z</font>"),
                  shown("Чл. 2. ", " x  5  y  " + kGreen + "3</font> ")));
    // Only contents are marked: the headings differ too, yet they appear plain.
    EXPECT_EQ(r.sink.rows[2], row(shown("Общи положения", " Общи  " + kRed + "правила</font>"),
                                  shown("Общи разпоредби", " Общи  " + kGreen + "норми</font> ")));
}

TEST(CompareVersions, UnnumberedElementsWithOtherDesignationsStandSideBySide)
{
    Act act;
    // Neither designation holds a digit and they are not equal. The two share a row, but the
    // contents are left as they are, without word marks or added blanks.
    act.element(30, "Раздел I", "Първи", "едно", "2")
        .element(31, "Раздел II", "Втори", "две", "2")
        .version(100, {30})
        .version(200, {31});
    FixtureDb f(act.sql);
    ASSERT_TRUE(f.ok) << f.db.LastDBError().toStdString();
    const Outcome r = compare(f);
    EXPECT_EQ(r.sink.rows, QStringList({row(shown("Раздел I Първи", "едно"), shown("Раздел II Втори", "две"))}));
}

TEST(CompareVersions, MarkupTagsAreComparedButNeverSplitOrMarked)
{
    Act act;
    // The two opening tags differ in #3 and #4, yet each side keeps its own tag unmarked. Neither
    // the blank nor the question mark inside the tag splits it, though both separate words in
    // plain text.
    act.element(40, "Чл. 1.", "", "виж <a href=\"?loadver=5tp=1#3\">чл. 3</a>", "5")
        .element(41, "Чл. 1.", "", "виж <a href=\"?loadver=5tp=1#4\">чл. 4</a>", "5")
        .version(100, {40})
        .version(200, {41});
    FixtureDb f(act.sql);
    ASSERT_TRUE(f.ok) << f.db.LastDBError().toStdString();
    const Outcome r = compare(f);
    ASSERT_EQ(r.sink.rows.size(), 1);
    EXPECT_EQ(r.sink.rows[0],
              row(shown("Чл. 1. ", " виж  <a href=\"?loadver=5tp=1#3\">  чл.  " + kRed + "3</font> </a> "),
                  shown("Чл. 1. ", " виж  <a href=\"?loadver=5tp=1#4\">  чл.  " + kGreen + "4</font>  </a> ")));
}

TEST(CompareVersions, TagWithAGreaterThanSignInAQuotedValueStaysWhole)
{
    // The title value holds blanks and a greater-than sign. Ending the tag at the first such sign
    // would cut it after "ал. 1" and spill the rest of the attributes into the words.
    const QString leftTag = "<a title=\"ал. 1 > ал. 2\" href=\"?chlendts=Чл. 5|1|1\">";
    const QString rightTag = "<a title=\"ал. 1 > ал. 2\" href=\"?chlendts=Чл. 6|2|1\">";
    Act act;
    act.element(40, "Чл. 1.", "", leftTag + "чл. 5</a>", "5")
        .element(41, "Чл. 1.", "", rightTag + "чл. 5</a>", "5")
        .version(100, {40})
        .version(200, {41});
    FixtureDb f(act.sql);
    ASSERT_TRUE(f.ok) << f.db.LastDBError().toStdString();
    const Outcome r = compare(f);
    ASSERT_EQ(r.sink.rows.size(), 1);
    EXPECT_EQ(r.sink.rows[0], row(shown("Чл. 1. ", " " + leftTag + "  чл.  5  </a> "),
                                  shown("Чл. 1. ", " " + rightTag + "  чл.  5  </a> ")));
}

TEST(CompareVersions, HeadingsAreEscapedAndContentsStayMarkup)
{
    Act act;
    // One element serves both versions, so it takes the path of shared elements. Its designation
    // and title are plain text and get escaped, while its content is already HTML and passes
    // through.
    act.element(50, "Чл. <1>", "a > b", "<b>тук</b>", "5").version(100, {50}).version(200, {50});
    FixtureDb f(act.sql);
    ASSERT_TRUE(f.ok) << f.db.LastDBError().toStdString();
    const Outcome r = compare(f);
    const QString c = shown("Чл. &lt;1&gt; a &gt; b", "<b>тук</b>");
    EXPECT_EQ(r.sink.rows, QStringList({row(c, c)}));
}

TEST(CompareVersions, InsertsReplaceTheirPlaceholdersWhereTheyStandWhole)
{
    Act act;
    // Elements 70 to 74 are the inserts. They belong to no version list: the designation holds the
    // id of the element they go into and the title holds the placeholder name. The name matches
    // regardless of case, as "табл1" fills [[Табл1]].
    act.element(60, "Чл. 1.", "", "Виж [[Табл1]] по-долу", "5")
        .element(61, "Чл. 2.", "", "Виж [[Табл1]] и [[Прил 2]]", "5")
        .element(62, "Чл. 2.", "", "Виж още [[Табл1]] и [[Прил 2]]", "5")
        .element(70, "60", "табл1", "<table><tr><td>1</td></tr></table>", "10")
        .element(71, "61", "табл1", "Т-ляво", "10")
        .element(72, "61", "Прил 2", "П-ляво", "10")
        .element(73, "62", "Табл1", "Т-дясно", "10")
        .element(74, "62", "Прил 2", "П-дясно", "10")
        .version(100, {60, 61})
        .version(200, {60, 62});
    FixtureDb f(act.sql);
    ASSERT_TRUE(f.ok) << f.db.LastDBError().toStdString();
    const Outcome r = compare(f);
    ASSERT_EQ(r.sink.rows.size(), 2);
    const QString c1 = shown("Чл. 1. ", "Виж <table><tr><td>1</td></tr></table> по-долу");
    EXPECT_EQ(r.sink.rows[0], row(c1, c1));
    // "[[Прил 2]]" holds a blank: the comparison splits it, so it stays unreplaced.
    EXPECT_EQ(r.sink.rows[1], row(shown("Чл. 2. ", " Виж  Т-ляво  и  [[Прил  2]] "),
                                  shown("Чл. 2. ", " Виж  " + kGreen + "още</font>  Т-дясно  и  [[Прил  2]] ")));
}

TEST(CompareVersions, PicturesGetTheirSourceOncePerRun)
{
    Act act;
    // The number inside the placeholder is the id of the bf row, and the prefix may be in either
    // case: APP_7 leads to row 7.
    act.element(80, "Чл. 1.", "", "Схема: [[APP_7_plan.png]]", "5")
        .element(81, "Чл. 2.", "", "[[app_8_x.png]] [[app_9_y.png]]", "5")
        .version(100, {80, 81})
        .version(200, {80, 81})
        .raw("INSERT INTO bf VALUES(7,'plan.png',1,'i','');"
             "INSERT INTO bf VALUES(8,'x.png',1,'p','');"    // not a picture
             "INSERT INTO bf VALUES(9,'y.png',2,'i','');");  // another act's
    FixtureDb f(act.sql);
    ASSERT_TRUE(f.ok) << f.db.LastDBError().toStdString();
    VersionComparison vc(f.db);
    QList<qint64> asked;
    vc.setPicturePath([&](qint64 id) {
        asked.append(id);
        // The quotes in this path would end the src attribute early, so the expected tag has them
        // as &quot;.
        return QStringLiteral("/tmp/a \"b\"/fplan.png");
    });
    ListSink sink;
    ASSERT_TRUE(vc.CompareVersions(100, 200, "1", sink));
    ASSERT_EQ(sink.rows.size(), 2);
    const QString c1 = shown("Чл. 1. ", "Схема: <img src=\"/tmp/a &quot;b&quot;/fplan.png\" border=0>");
    EXPECT_EQ(sink.rows[0], row(c1, c1));
    // Rows 8 and 9 do not qualify, so their placeholders remain as text.
    const QString c2 = shown("Чл. 2. ", "[[app_8_x.png]] [[app_9_y.png]]");
    EXPECT_EQ(sink.rows[1], row(c2, c2));
    // Picture 7 stands in both cells, yet its path is asked for once. Ids 8 and 9 are refused
    // before the callback is reached.
    EXPECT_EQ(asked, QList<qint64>({7}));
}

TEST(CompareVersions, StopEndsTheWalkBetweenRows)
{
    Act act;
    act.element(1, "Чл. 1.", "", "а", "5")
        .element(2, "Чл. 2.", "", "б", "5")
        .element(3, "Чл. 3.", "", "в", "5")
        .version(100, {1, 2, 3})
        .version(200, {1, 2, 3});
    FixtureDb f(act.sql);
    ASSERT_TRUE(f.ok) << f.db.LastDBError().toStdString();
    VersionComparison vc(f.db);
    ListSink sink;
    // Stopping early is not a failure: the result is still true and end() still runs, so the page
    // gets closed.
    sink.stopAfter = 1;
    EXPECT_TRUE(vc.CompareVersions(100, 200, "1", sink));
    EXPECT_EQ(sink.rows.size(), 1);
    EXPECT_EQ(sink.ends, 1);
}

TEST(CompareVersions, RefusesToStartAndLeavesThePageAlone)
{
    Act act;
    // Acts 2, 3 and 4 have 0, 7 and 'x' where act 1 names its element tables with 1.
    act.element(1, "Чл. 1.", "", "а", "5")
        .version(100, {1})
        .version(200, {1})
        .raw("INSERT INTO dv VALUES(300,1,11,'c0uou','');"   // a version without elements
             "INSERT INTO dt VALUES(2,'Без текст','','','',0,0,'1');"
             "INSERT INTO dt VALUES(3,'Лоша таблица','','','',0,7,'1');"
             "INSERT INTO dt VALUES(4,'Текст','','','',0,'x','1');");
    FixtureDb f(act.sql);
    ASSERT_TRUE(f.ok) << f.db.LastDBError().toStdString();
    struct Case {
        qint64 left, right;
        QString dti;
    } cases[] = {
        {100, 300, "1"}, {300, 200, "1"}, {0, 200, "1"},  {100, 0, "1"},      {100, 200, "2"},
        {100, 200, "3"}, {100, 200, "4"}, {100, 200, "9"}, {100, 200, "1 OR 1"}, {100, 200, ""},
    };
    for (const Case &c : cases) {
        const Outcome r = compare(f, c.left, c.right, c.dti);
        EXPECT_FALSE(r.result) << c.left << " " << c.right << " " << c.dti.toStdString();
        // Refusal has to be decided before begin(), so that whatever the page showed before stays.
        EXPECT_EQ(r.sink.begins, 0);
        EXPECT_EQ(r.sink.ends, 0);
        EXPECT_TRUE(r.sink.rows.isEmpty());
    }
}

TEST(CompareVersions, TooLargePairIsShownUnmarkedWithNothingLost)
{
    QString left, right;
    // The right text is the left one moved on by a word: w0 to w69999 against w1 to w70000. A full
    // table of word pairs would need 70000 x 70000 = 4.9 billion cells.
    for (int k = 0; k < 70000; ++k) {
        left += QStringLiteral("w%1 ").arg(k);
        right += QStringLiteral("w%1 ").arg(k + 1);
    }
    // Copies, because MarkWords works on its arguments in place. On false it must leave both
    // untouched.
    QString l = left, r = right;
    EXPECT_FALSE(VersionComparison::MarkWords(l, r));
    EXPECT_EQ(l, left);
    EXPECT_EQ(r, right);

    Act act;
    act.element(1, "Чл. 1.", "", left, "5").element(2, "Чл. 1.", "", right, "5").version(100, {1}).version(200, {2});
    FixtureDb f(act.sql);
    ASSERT_TRUE(f.ok) << f.db.LastDBError().toStdString();
    const Outcome run = compare(f);
    EXPECT_EQ(run.sink.rows, QStringList({row(shown("Чл. 1. ", left), shown("Чл. 1. ", right))}));
}

TEST(CompareDesignations, NumbersDecideTheOrder)
{
    // Expected is 0 for the same place, -1 when the left number is smaller, and 1 when it is
    // larger or either side has no number. It is 3 when the numbers are equal but written
    // differently, as 05 and 5. A letter after the number does not count, so 5а and 5б give 0.
    // Article 9 comes before 10, which a text comparison would reverse, and the 20 and 21 digit
    // numbers do not fit in 64 bits.
    struct Case {
        QString left, right;
        int expected;
    } cases[] = {
        {"Чл. 5.", "Чл. 5.", 0},
        {"Чл. 6.", "Чл. 5а.", 1},
        {"Чл. 5.", "Чл. 6.", -1},
        {"Чл. 9.", "Чл. 10.", -1},
        {"Чл. 05.", "Чл. 5.", 3},
        {"Чл. 5а.", "Чл. 5б.", 0},
        {"§ 12", "§ 9", 1},
        {"7", "5", 1},
        {"Чл. 99999999999999999999.", "Чл. 100000000000000000000.", -1},
        {"Чл. x.", "Чл. 1.", 1},
        {"Чл. 1.", "Чл. x.", 1},
        {"", "Чл. 1.", 1},
    };
    for (const Case &c : cases)
        EXPECT_EQ(VersionComparison::CompareDesignations(c.left, c.right), c.expected)
            << c.left.toStdString() << " / " << c.right.toStdString();
}

TEST(VersionList, NewestFirstWithTheDateLimitAndTheAsOfFragment)
{
    // The date codes sort as text in the order of the rows. Row 4 belongs to act 5 and must not
    // show up in the lists for act 4.
    FixtureDb f("INSERT INTO dv VALUES(1,4,10,'c0ugs','');"
                "INSERT INTO dv VALUES(2,4,20,'c0uot','');"
                "INSERT INTO dv VALUES(3,4,30,'c0uou','');"
                "INSERT INTO dv VALUES(4,5,40,'c0uov','');");
    ASSERT_TRUE(f.ok) << f.db.LastDBError().toStdString();
    auto ids = [](const std::vector<ActVersion> &v) {
        QList<qint64> out;
        for (const ActVersion &a : v)
            out.append(a.id);
        return out;
    };
    // A limit of "-1" means no limit.
    EXPECT_EQ(ids(VersionComparison::VersionList(f.db, "4", "-1", "")), QList<qint64>({3, 2, 1}));
    // The limit itself is excluded: version 3 carries exactly this date and is left out, while the
    // <= in the fragment below keeps version 2.
    EXPECT_EQ(ids(VersionComparison::VersionList(f.db, "4", "c0uou", "")), QList<qint64>({2, 1}));
    EXPECT_EQ(ids(VersionComparison::VersionList(f.db, "4", "-1", " AND vtd<='c0uot'")), QList<qint64>({2, 1}));
    // The limit is a literal: an apostrophe in it cannot widen the condition.
    EXPECT_EQ(ids(VersionComparison::VersionList(f.db, "4", "c0uot' OR '1'='1", "")), QList<qint64>({2, 1}));
    EXPECT_EQ(VersionComparison::VersionList(f.db, "4", "-1", "")[0].dv, "30");
    EXPECT_EQ(VersionComparison::VersionDate(f.db, 2), "c0uot");
    // An unknown version gives an empty date, not an error.
    EXPECT_EQ(VersionComparison::VersionDate(f.db, 99), "");
}

TEST(StoredPicturePath, WritesTheDecodedFileIntoTheTempFolder)
{
    TestHome home(TestHome::Empty);
    // The content is stored as encoded text: "%0^" stands for a zero byte, "%%" for one percent
    // sign, and Я becomes the single byte DF.
    FixtureDb f("INSERT INTO bf VALUES(12,'plan.png',1,'i','A%0^B%%CЯ');"
                "INSERT INTO bf VALUES(13,'..\\..\\evil.png',1,'i','x');"
                "INSERT INTO bf VALUES(14,'empty.png',1,'i','   ');");
    ASSERT_TRUE(f.ok) << f.db.LastDBError().toStdString();
    const QString path = StoredPicturePath(f.db, 12);
    // Canonical paths make two spellings of the same file compare equal. The file name is the
    // stored name with an f in front.
    EXPECT_EQ(QFileInfo(path).canonicalFilePath(), QFileInfo(home.path("temp/fplan.png")).canonicalFilePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The length 6 is needed because the second byte is zero, where a plain C string would end.
    EXPECT_EQ(file.readAll(), QByteArray("A\0B%C\xDF", 6));

    // Only the last part of a stored name is used.
    const QString evil = StoredPicturePath(f.db, 13);
    EXPECT_EQ(QFileInfo(evil).canonicalFilePath(), QFileInfo(home.path("temp/fevil.png")).canonicalFilePath());

    // Content of blanks only and a missing row both give an empty path.
    EXPECT_EQ(StoredPicturePath(f.db, 14), "");
    EXPECT_EQ(StoredPicturePath(f.db, 99), "");
}
