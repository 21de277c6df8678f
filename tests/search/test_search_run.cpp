// The search statements run on a database: every shape is valid SQL, and the
// searches find what a reader would expect.

#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QString>
#include <QTemporaryDir>

#include <set>

#include "tests/common/QStringPrint.h"
#include "library/SearchQuery.h"
#include "search/SearchRun.h"
#include "tests/common/TestHome.h"
#include "core/cDB.h"
#include "core/ProgramState.h"
#include "core/mdCrypting.h"

using namespace SearchQuery;

namespace {

QString fixtureSql()
{
    return testing_home::readText(QStringLiteral(VARNIKOR_TEST_DIR "/search_fixture.sql"));
}

// The defaults are the plain search: titles only, current versions, acts in force, no dates. from
// and to are bare pointers, so a buffer behind them has to outlive each search() call that uses
// these options.
struct Options {
    const char *query = "данък";
    int lastVersionOnly = 1;
    int titlesOnly = 1;
    int cancelledOnly = 0;
    int activeOnly = 1;
    const char *from = "";
    const char *to = "";
    QList<int32_t> categories;
    AsOfDate asOf;
};

// titid names the act or document and docid the text that was found: act 1 gives 11 or 10 for its
// two versions, and document 3, which has no versions, gives 300.
struct Hit {
    int titid;
    int docid;
    bool operator<(const Hit &o) const { return titid != o.titid ? titid < o.titid : docid < o.docid; }
    bool operator==(const Hit &o) const { return titid == o.titid && docid == o.docid; }
};

std::ostream &operator<<(std::ostream &os, const Hit &h)
{
    return os << "(" << h.titid << "," << h.docid << ")";
}

// Runs the search; fails the test on a build or SQL failure.
std::vector<Hit> search(cDB &db, const Options &o)
{
    const SearchSql s = BuildSearchSql(QString::fromUtf8(o.query), o.lastVersionOnly, o.categories,
                                       static_cast<int>(o.categories.size()), QString::fromUtf8(o.from),
                                       QString::fromUtf8(o.to), o.titlesOnly, o.cancelledOnly, o.activeOnly, o.asOf,
                                       &db);
    // EXPECT with an early return, because ASSERT cannot be used in a function that returns a
    // value. The empty list given back cannot pass for a real empty result, as the test has failed
    // already.
    EXPECT_TRUE(s.ok) << o.query;
    if (!s.ok)
        return {};
    const auto rs = db.ExecQuery(s.sql, false);
    EXPECT_TRUE(rs) << db.LastDBError().toStdString();
    if (!rs)
        return {};
    // The hits keep the order of the rows, so tests that compare whole vectors check the sorting
    // as well.
    std::vector<Hit> hits;
    for (const cDBRow &row : rs->Rows())
        hits.push_back({row["titid"].toInt(), row["docid"].toInt()});
    return hits;
}

std::set<int> titles(const std::vector<Hit> &hits)
{
    std::set<int> out;
    for (const Hit &h : hits)
        out.insert(h.titid);
    return out;
}

// Every combination of the options, with and without dates, categories and an as-of date;
// withRows counts the combinations that found something (their columns are checked).
void runEveryShape(cDB &db, const QList<int32_t> &someCategories, int *withRows = nullptr)
{
    // Dates are stored as the yyyymmdd number in base 36, so 20150101 becomes bzvx1. Acts are
    // limited by the vtd of a version and other documents by dt.dt, so two conditions are needed.
    AsOfDate asOf;
    asOf.bIsSetDate = true;
    asOf.sLawDateWhere = QStringLiteral(" AND vtd<='") + QString::number(20150101, 36) + QStringLiteral("'");
    asOf.sDocDateWhere = QStringLiteral(" AND dt.dt<='") + QString::number(20150101, 36) + QStringLiteral("'");
    // 4 queries, 16 settings of the four flags and 4 extras make 256 statements. In extras, bit 0
    // adds the categories and bit 1 the dates together with the as-of date, so 3 means both. The
    // last query holds apostrophes, which would break the SQL if they did not stay inside the
    // literal.
    for (const char *query : {"данък", "закон [И] данък [ИЛИ] наредба", "кредит [БЕЗ] лизинг", "Д'Артанян ' OR 1"})
        for (int last : {0, 1})
            for (int titles : {0, 1})
                for (int cancelled : {0, 1})
                    for (int active : {0, 1})
                        for (int extras = 0; extras < 4; ++extras) {
                            const SearchSql s = BuildSearchSql(
                                QString::fromUtf8(query), last, extras & 1 ? someCategories : QList<int32_t>{},
                                extras & 1 ? static_cast<int>(someCategories.size()) : 0,
                                extras & 2 ? QStringLiteral("2001-01-01") : QString(),
                                extras & 2 ? QStringLiteral("2024-12-31") : QString(), titles, cancelled, active,
                                extras & 2 ? asOf : AsOfDate{}, &db);
                            ASSERT_TRUE(s.ok);
                            const auto rs = db.ExecQuery(s.sql, false);
                            ASSERT_TRUE(rs) << db.LastDBError().toStdString();
                            if (rs->Rows().Count() > 0) {
                                if (withRows)
                                    ++*withRows;
                                // Item() counts from 1, so this is the first row. The columns are
                                // read by name elsewhere, so a shape that named one differently
                                // would lose its values.
                                for (const char *col : {"titid", "docid", "dv", "tt", "dt", "tp"})
                                    EXPECT_TRUE(rs->Rows().Item(1).Items().Contains(QString::fromLatin1(col))) << col;
                            }
                        }
}

class FixtureSearch : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(f.ok) << f.db.LastDBError().toStdString(); }
    FixtureDb f{fixtureSql()};
};

TEST_F(FixtureSearch, EveryShapeRuns)
{
    int withRows = 0;
    runEveryShape(f.db, {2, 3}, &withRows);
    EXPECT_GT(withRows, 0);
}

TEST_F(FixtureSearch, DefaultFindsTitlesInAnyLetterCase)
{
    // Acts in force by title, other documents by title; the repealed act and the
    // documents that hold the word only in their text are not found.
    std::vector<Hit> hits = search(f.db, {});
    EXPECT_EQ(titles(hits), (std::set<int>{1, 4, 5}));
    Options upper;
    upper.query = "ДАНЪК";
    EXPECT_EQ(titles(search(f.db, upper)), (std::set<int>{1, 4, 5}));
    // The current version of the act is the one found.
    for (const Hit &h : hits) {
        if (h.titid == 1) {
            EXPECT_EQ(h.docid, 11);
        }
    }
}

TEST_F(FixtureSearch, ResultIsOrderedByTitleThenNewestDate)
{
    // Both act boxes are on and old versions are allowed, so three rows are expected: 11 and 10 of
    // act 1, then 20 of act 2.
    const auto rs = f.db.ExecQuery(BuildSearchSql(QStringLiteral("закон"), 0, {}, 0, QString(), QString(), 1, 1, 1,
                                                  {}, &f.db)
                                       .sql,
                                   false);
    ASSERT_TRUE(rs);
    ASSERT_EQ(rs->Rows().Count(), 3);
    // "Закон за данък ..." sorts before "Закон за народната ..."; its 2020 version first.
    EXPECT_EQ(rs->Rows().Item(1)["docid"], QStringLiteral("11"));
    EXPECT_EQ(rs->Rows().Item(2)["docid"], QStringLiteral("10"));
    EXPECT_EQ(rs->Rows().Item(3)["docid"], QStringLiteral("20"));
    EXPECT_EQ(rs->Rows().Item(1)["dv"], QStringLiteral("95"));
    EXPECT_EQ(rs->Rows().Item(1)["tp"], QStringLiteral("1"));
}

TEST_F(FixtureSearch, ActBoxesChooseInForceOrRepealed)
{
    Options o;
    o.query = "закон";
    o.activeOnly = 1;
    EXPECT_EQ(titles(search(f.db, o)), (std::set<int>{1}));
    o.activeOnly = 0;
    o.cancelledOnly = 1;
    EXPECT_EQ(titles(search(f.db, o)), (std::set<int>{2}));
    // The two boxes add up: in force gives act 1, repealed gives act 2, both give the two
    // together, and neither gives no act at all.
    o.activeOnly = 1;
    EXPECT_EQ(titles(search(f.db, o)), (std::set<int>{1, 2}));
    o.activeOnly = 0;
    o.cancelledOnly = 0;
    EXPECT_EQ(titles(search(f.db, o)), (std::set<int>{}));
}

TEST_F(FixtureSearch, WordOnlyInTheTextNeedsFullTextAndTheRightVersion)
{
    // o is carried from step to step, so each search differs from the one before only by the
    // fields just set. The word лизингът stands in version 10, the older text of act 1, and it
    // takes both full text and old versions to find it.
    Options o;
    o.query = "лизингът";
    EXPECT_TRUE(search(f.db, o).empty());   // titles only
    o.titlesOnly = 0;
    EXPECT_TRUE(search(f.db, o).empty());   // the current version dropped that article
    o.lastVersionOnly = 0;
    EXPECT_EQ(search(f.db, o), (std::vector<Hit>{{1, 10}}));

    // The text of a document without versions, and its heading-less text element.
    o.query = "амортизацията";
    EXPECT_EQ(search(f.db, o), (std::vector<Hit>{{3, 300}}));
    // A word in an article shared by both versions finds both.
    o.query = "облагането";
    EXPECT_EQ(search(f.db, o), (std::vector<Hit>{{1, 11}, {1, 10}}));
    // The second title line is a title field.
    o.titlesOnly = 1;
    o.query = "бюджетните";
    EXPECT_EQ(titles(search(f.db, o)), (std::set<int>{3}));
    // So is the abbreviation.
    o.query = "ЗДДС";
    EXPECT_EQ(titles(search(f.db, o)), (std::set<int>{1}));
}

TEST_F(FixtureSearch, FormWithoutTextIsFoundByTitleInFullTextToo)
{
    Options o;
    o.query = "декларация";
    EXPECT_EQ(titles(search(f.db, o)), (std::set<int>{4}));
    // Full text adds to the title search and does not replace it: document 4 has no text to look
    // in and would vanish if its title were left out.
    o.titlesOnly = 0;
    EXPECT_EQ(titles(search(f.db, o)), (std::set<int>{4}));
}

TEST_F(FixtureSearch, OperatorsCombineTerms)
{
    Options o;
    o.titlesOnly = 0;
    o.lastVersionOnly = 0;
    // The operator works within one version: 10 holds лизинг and drops out, while 11, which no
    // longer has the word, stays.
    o.query = "данъчен кредит [БЕЗ] лизинг";
    EXPECT_EQ(search(f.db, o), (std::vector<Hit>{{1, 11}}));
    o.query = "лизинг [ИЛИ] учебната";
    // Act 2 is repealed, so учебната finds it only with this box on; activeOnly keeps its default
    // and lets act 1 in.
    o.cancelledOnly = 1;
    EXPECT_EQ(search(f.db, o), (std::vector<Hit>{{1, 10}, {2, 20}}));
    // The same word on both sides of [БЕЗ] finds nothing.
    o.query = "лизинг [без] лизинг";
    EXPECT_TRUE(search(f.db, o).empty());
    // SQL precedence: (закон AND народната) OR наредба.
    o.titlesOnly = 1;
    // The other grouping, закон AND (народната OR наредба), would lose document 3, whose title
    // does not hold закон.
    o.query = "закон [и] народната [или] наредба";
    EXPECT_EQ(titles(search(f.db, o)), (std::set<int>{2, 3}));
}

TEST_F(FixtureSearch, BlanksHyphensAndWildCards)
{
    Options o;
    // A blank (or "-") matches any one character, here the hyphen of "данък-такса".
    o.query = "данък такса";
    EXPECT_EQ(titles(search(f.db, o)), (std::set<int>{5}));
    o.query = "данък-такса";
    EXPECT_EQ(titles(search(f.db, o)), (std::set<int>{5}));
    // "%" and "_" typed by the user are wild cards.
    o.query = "закон%стойност";
    EXPECT_EQ(titles(search(f.db, o)), (std::set<int>{1}));
    o.query = "25_ отстъпка";
    o.titlesOnly = 0;
    EXPECT_EQ(titles(search(f.db, o)), (std::set<int>{6}));
}

TEST_F(FixtureSearch, TypedTextCannotChangeTheStatement)
{
    Options o;
    o.query = "Д'Артанян";
    EXPECT_EQ(titles(search(f.db, o)), (std::set<int>{6}));
    // The xxxx finds nothing by itself, so a hit could come only from the words behind the
    // apostrophe being run as SQL.
    for (const char *attack : {"xxxx' OR '1'='1", "xxxx%' OR 1=1 --", "xxxx'); DROP TABLE dt; --",
                               "xxxx' UNION SELECT 1,2,3,4,5,6 --"}) {
        o.query = attack;
        EXPECT_TRUE(search(f.db, o).empty()) << attack;
    }
    EXPECT_EQ(f.db.GetSingleValue(QStringLiteral("SELECT count(*) FROM dt"), QVariant(), false).toInt(), 6);
}

TEST_F(FixtureSearch, DateLimitsExcludeVersionsAndDocuments)
{
    Options o;
    o.query = "облагането";
    o.titlesOnly = 0;
    o.lastVersionOnly = 0;
    o.from = "2010-01-01";
    EXPECT_EQ(search(f.db, o), (std::vector<Hit>{{1, 11}}));
    o.from = "";
    o.to = "2010-01-01";
    EXPECT_EQ(search(f.db, o), (std::vector<Hit>{{1, 10}}));
    // Limits are inclusive.
    o.to = "2006-08-04";
    EXPECT_EQ(search(f.db, o), (std::vector<Hit>{{1, 10}}));

    // Documents: NULL dates are always found, an empty date is not.
    o = Options{};
    o.from = "2000-01-01";
    EXPECT_EQ(titles(search(f.db, o)), (std::set<int>{1, 4}));
}

TEST_F(FixtureSearch, AsOfDateHidesLaterVersionsAndDocuments)
{
    Options o;
    o.query = "облагането";
    o.titlesOnly = 0;
    o.lastVersionOnly = 0;
    o.asOf.bIsSetDate = true;
    o.asOf.sLawDateWhere = QStringLiteral(" AND vtd<='") + QString::number(20100101, 36) + QStringLiteral("'");
    o.asOf.sDocDateWhere = QStringLiteral(" AND dt.dt<='") + QString::number(20100101, 36) + QStringLiteral("'");
    // Version 11, issued in 2020, is later than the as-of date and stays hidden. The second
    // condition does the same for documents without versions, as the next search shows.
    EXPECT_EQ(search(f.db, o), (std::vector<Hit>{{1, 10}}));
    o.query = "наредба";
    EXPECT_TRUE(search(f.db, o).empty());   // dated 2010-05-05
}

TEST_F(FixtureSearch, CategoriesRestrictAndEmptyOnesFindNothing)
{
    Options o;
    // Category 2 holds documents 1 and 4, so 5 drops out of the default result. Category 3 holds
    // the repealed act 2, which is why cancelledOnly is turned on next.
    o.categories = {2};
    EXPECT_EQ(titles(search(f.db, o)), (std::set<int>{1, 4}));
    o.query = "закон";
    o.cancelledOnly = 1;
    o.categories = {3};
    EXPECT_EQ(titles(search(f.db, o)), (std::set<int>{2}));
    o.categories = {2, 3};
    EXPECT_EQ(titles(search(f.db, o)), (std::set<int>{1, 2}));
    // A category without documents finds nothing (not the whole base).
    o.categories = {4};
    EXPECT_TRUE(search(f.db, o).empty());
    o.titlesOnly = 0;
    EXPECT_TRUE(search(f.db, o).empty());
}

TEST(CategoryRestriction, FailedLookupStopsTheSearch)
{
    cDB closed;   // never opened: every query fails
    // Categories are looked up in the database while the statement is built, so a failed query
    // comes to light here. sql stays empty: a search run without its restriction would show
    // documents from outside the chosen categories.
    const SearchSql s = BuildSearchSql(QStringLiteral("данък"), 1, {2}, 1, QString(), QString(), 1, 0, 1, {}, &closed);
    EXPECT_FALSE(s.ok);
    EXPECT_EQ(s.error, QStringLiteral("Грешка при опита за търсене"));
    EXPECT_TRUE(s.sql.isEmpty());

    // This database opens and the drop itself succeeds, so ok holds; the lookup fails only when it
    // asks for the missing table dc.
    FixtureDb broken(QStringLiteral("DROP TABLE dc;"));
    ASSERT_TRUE(broken.ok);
    int errors = 0;
    QObject::connect(&broken.db, &cDB::DBError, [&errors](const QString &, const QString &) { ++errors; });
    EXPECT_FALSE(BuildSearchSql(QStringLiteral("данък"), 1, {2}, 1, QString(), QString(), 1, 0, 1, {}, &broken.db).ok);
    EXPECT_EQ(errors, 1);   // the lookup asks for the error event
}

TEST(CategoryRestriction, UsesOnlyTheCountedIds)
{
    FixtureDb f(fixtureSql());
    ASSERT_TRUE(f.ok);
    // The last argument says how many ids count: 1 takes category 2 alone, with documents 1 and 4.
    // With 0 there is no restriction and no lookup, so even a null database will do.
    EXPECT_EQ(BuildCategoryRestriction(&f.db, {2, 3}, 1).text, QStringLiteral(" IN ( '1','4' ) "));
    EXPECT_EQ(BuildCategoryRestriction(&f.db, {2, 3}, 0).text, QString());
    EXPECT_TRUE(BuildCategoryRestriction(nullptr, {2, 3}, 0).ok);
    // A count past the list uses the list.
    const CategoryRestriction all = BuildCategoryRestriction(&f.db, {2, 3}, 50);
    EXPECT_TRUE(all.ok);
    EXPECT_EQ(all.text, QStringLiteral(" IN ( '1','4','2' ) "));
    // Every id counts, past the 10,001 of a fixed table too: category 3 stands beyond them.
    QList<int32_t> many(12000, 1000);
    // The list has 12,000 ids, all of them 1000 but two. Document 2 comes only from category 3 at
    // index 10500, so it goes missing if the list is cut short before that place.
    many[0] = 2;
    many[10500] = 3;
    const CategoryRestriction every = BuildCategoryRestriction(&f.db, many, static_cast<int>(many.size()));
    EXPECT_TRUE(every.ok);
    for (const char *doc : {"'1'", "'2'", "'4'"})
        EXPECT_TRUE(every.text.contains(QLatin1String(doc))) << doc << " in " << every.text.toStdString();
}

TEST(SearchOnShippedDatabases, EveryShapeRunsOnTheEmptySchema)
{
    TestHome home(TestHome::Empty);
    cDB db;
    db.OpenDB(home.mainDb());
    ASSERT_NE(db.DB_Handle, 0);
    runEveryShape(db, {1, 2});
    EXPECT_TRUE(search(db, {}).empty());
}

// The demo library, opened in a temporary program folder; skipped while none is built.
class DemoSearch : public ::testing::Test {
protected:
    void SetUp() override
    {
        db.OpenDB(home.mainDb());
        ASSERT_NE(db.DB_Handle, 0);
        // A library not yet built is a database that opens but has no rows in dt. GTEST_SKIP in
        // SetUp also keeps the test body from running.
        if (db.GetSingleValue(QStringLiteral("SELECT count(*) FROM dt"), 0, false).toInt() == 0)
            GTEST_SKIP() << "the demo library is empty";
    }

    // The id of the document with this exact title (0 when the demo has none).
    int idOf(const char *title)
    {
        // The title has to match exactly. Callers assert on the result first, since 0 would
        // otherwise be taken for the id of an act.
        return db.GetSingleValue(QStringLiteral("SELECT id FROM dt WHERE tt=") + SqlLiteral(QString::fromUtf8(title)),
                                 0, false)
            .toInt();
    }

    TestHome home{TestHome::Demo};
    cDB db;
};

TEST_F(DemoSearch, EveryShapeRuns)
{
    QList<int32_t> cats;
    // Takes up to three categories the demo library has; at(1) is the first column. If there were
    // none, the category shapes would run with a count of 0.
    if (auto rs = db.ExecQuery(QStringLiteral("SELECT id FROM cs ORDER BY id LIMIT 3"), false))
        for (const cDBRow &row : rs->Rows())
            cats.append(row.at(1).toInt());
    int withRows = 0;
    runEveryShape(db, cats, &withRows);
    EXPECT_GT(withRows, 0);
}

TEST_F(DemoSearch, WordInATitle)
{
    const int act = idOf("Закон за облагането на микропредприятията");
    const int rules = idOf("Правилник за прилагане на Закона за облагането на микропредприятията");
    ASSERT_TRUE(act && rules);
    Options o;
    o.query = "МИКРОПРЕДПРИЯТИЯТА";
    const std::set<int> found = titles(search(db, o));
    EXPECT_TRUE(found.count(act) && found.count(rules));
    // An abbreviation is found like a title.
    o.query = "ЗОМП";
    EXPECT_TRUE(titles(search(db, o)).count(act));
}

TEST_F(DemoSearch, WordOnlyInAnArticle)
{
    const int act = idOf("Закон за облагането на микропредприятията");
    ASSERT_TRUE(act);
    Options o;
    o.query = "средносписъчният";
    EXPECT_TRUE(search(db, o).empty());
    o.titlesOnly = 0;
    const std::vector<Hit> hits = search(db, o);
    ASSERT_EQ(titles(hits), (std::set<int>{act}));
    // The current version.
    EXPECT_EQ(QString::number(hits.front().docid),
              db.GetSingleValue(QStringLiteral("SELECT lvi FROM dt WHERE id=%1").arg(act), 0, false).toString());
}

TEST_F(DemoSearch, RepealedActWithRepealedOnly)
{
    const int act = idOf("Закон за извънредните мерки за подпомагане на стопанските субекти");
    ASSERT_TRUE(act);
    Options o;
    o.query = "извънредните мерки";
    EXPECT_FALSE(titles(search(db, o)).count(act));   // acts in force only
    o.activeOnly = 0;
    o.cancelledOnly = 1;
    EXPECT_EQ(titles(search(db, o)), (std::set<int>{act}));
}

TEST_F(DemoSearch, DateLimitExcludesAVersion)
{
    const int act = idOf("Закон за облагането на микропредприятията");
    ASSERT_TRUE(act);
    // The act's versions, oldest first, with their issue dates.
    std::vector<std::pair<int, QDate>> versions;
    if (auto rs = db.ExecQuery(QStringLiteral("SELECT id, vtd FROM dv WHERE dti=%1 ORDER BY vtd").arg(act), false))
        for (const cDBRow &row : rs->Rows()) {
            // Base 36 gives back the yyyymmdd number, and division splits it: 20240229 / 10000 is
            // 2024, 20240229 / 100 % 100 is 2, and 20240229 % 100 is 29.
            const int key = row["vtd"].toInt(nullptr, 36);
            versions.emplace_back(row["id"].toInt(), QDate(key / 10000, key / 100 % 100, key % 100));
        }
    ASSERT_GE(versions.size(), 2u);
    Options o;
    o.query = "средносписъчният";
    o.titlesOnly = 0;
    o.lastVersionOnly = 0;
    EXPECT_EQ(search(db, o).size(), versions.size());   // the article is in every version

    // The bytes need a name of their own: o.from only points to them, and a temporary would be
    // gone before search() reads it.
    const QByteArray from = versions[1].second.toString(Qt::ISODate).toUtf8();
    o.from = from.constData();
    std::set<int> docids;
    for (const Hit &h : search(db, o))
        docids.insert(h.docid);
    // The limit is the issue date of the second version itself, so that one has to stay in and the
    // one before it has to go. Later versions may be found too, hence no exact comparison.
    EXPECT_FALSE(docids.count(versions[0].first));
    EXPECT_TRUE(docids.count(versions[1].first));

    const QByteArray to = versions[1].second.addDays(-1).toString(Qt::ISODate).toUtf8();
    o.from = "";
    o.to = to.constData();
    EXPECT_EQ(search(db, o), (std::vector<Hit>{{act, versions[0].first}}));
}

TEST_F(DemoSearch, StoredFormIsFoundWithTextsToo)
{
    Options o;
    o.query = "декларация за избор";
    o.titlesOnly = 0;
    bool form = false;
    // Runs the statement directly and not through search(), because Hit does not carry tp, and the
    // stored form is known by its tp of 7.
    const auto rs = db.ExecQuery(BuildSearchSql(QString::fromUtf8(o.query), 1, {}, 0, QString(), QString(), 0, 0, 1,
                                                {}, &db)
                                     .sql,
                                 false);
    ASSERT_TRUE(rs);
    for (const cDBRow &row : rs->Rows())
        form = form || row["tp"] == QLatin1String("7");
    EXPECT_TRUE(form);
}

} // namespace

TEST(SearchRunOnAFile, ReadsTheFileAsItIsNowEvenWhenAnotherTookItsPlace)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("KorDb.db"));
    // The database closes at the end of the lambda, so the file is finished and released before
    // another connection opens it or it is renamed.
    auto make = [](const QString &file, const char *value) {
        cDB db;
        db.OpenDB(file);
        ASSERT_TRUE(db.ExecNonQuery(QStringLiteral("CREATE TABLE t(s TEXT); INSERT INTO t VALUES('%1');")
                                        .arg(QString::fromUtf8(value)),
                                    false));
    };
    auto first = [](cDB &db) {
        const SearchRun::Outcome out = SearchRun::run(db, QStringLiteral("SELECT s FROM t"));
        EXPECT_EQ(out.status, SearchRun::Status::Done) << out.error.toStdString();
        return out.rows && out.rows->Rows().Count() == 1 ? out.rows->Rows().Item(1)["s"] : QString();
    };
    make(path, "първа");
    {
        cDB db;
        db.OpenDB(path);
        EXPECT_EQ(first(db), QStringLiteral("първа"));
        // Changed through another connection.
        ASSERT_TRUE(db.ExecNonQuery(QStringLiteral("UPDATE t SET s='втора'"), false));
        EXPECT_EQ(first(db), QStringLiteral("втора"));
    }
    // Another file put in its place, as a newer library replaces the old one.
    const QString other = dir.filePath(QStringLiteral("new.db"));
    make(other, "трета");
    // QFile::rename does not overwrite an existing file, so the old one has to be removed first.
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::rename(other, path));
    cDB db;
    db.OpenDB(path);
    EXPECT_EQ(first(db), QStringLiteral("трета"));
    EXPECT_EQ(first(db), QStringLiteral("трета"));
    // Nothing holds the file that was replaced: the connection to it was closed.
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString &fd : fds.entryList(QDir::NoDotAndDotDot | QDir::AllEntries)) {
        const QString target = QFile::symLinkTarget(fds.filePath(fd));
        EXPECT_FALSE(target.startsWith(dir.path()) && target.endsWith(QStringLiteral("(deleted)"))) << target.toStdString();
    }
}

namespace {

// 3,000 acts and documents whose titles hold the word, many sharing a title, with dates
// of every kind (none, empty, several days).
const char *kManyRows =
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<3000) "
    "INSERT INTO dt(id,tt,st,ar,dt,lvi,tid,tp) SELECT i, 'Закон за сроковете № '||(i%997), i%50, '', "
    "CASE i%4 WHEN 0 THEN 'bxqr9' WHEN 1 THEN 'c1td1' WHEN 2 THEN '' END, 10000+i, 1, "
    "CASE WHEN i%3=0 THEN '3' WHEN i%100=7 THEN '7' ELSE '1' END FROM n;"
    "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<3000) "
    "INSERT INTO dv(id,dti,dv,vtd,st) SELECT 10000+i, i, i%200, CASE i%5 WHEN 0 THEN NULL ELSE 'by6ch' END, 'New' "
    "FROM n WHERE i%3<>0;";

// The default search statement for the word, and its rows made hits one by one.
QString manyRowsSql(cDB &db)
{
    // Titles repeat after 997 rows, so rows 1, 998, 1995 and 2992 share one. The order of hits can
    // be compared row by row because both ways run this same statement.
    return BuildSearchSql(QStringLiteral("сроковете"), 1, {}, 0, QString(), QString(), 1, 0, 1, {}, &db).sql;
}

QVector<SearchHit> hitsOneByOne(cDB &db, const QString &sql)
{
    QVector<SearchHit> out;
    const auto rs = db.ExecQuery(sql, false);
    EXPECT_TRUE(rs) << db.LastDBError().toStdString();
    if (rs)
        for (const cDBRow &row : rs->Rows())
            out.append(SearchRun::hitFromRow(row["titid"], row["docid"], row["dv"], row["tt"], row["dt"], row["tp"]));
    return out;
}

// A database with the main schema and the many rows: in a file (the statement runs on
// a thread of its own) or in memory (it runs in place).
struct ManyRows {
    // The steps depend on one another: && stops at the first that fails, so no rows are put in
    // without the schema. dir stands before db, so db is closed before the folder goes.
    explicit ManyRows(bool inMemory)
    {
        const QString schema = testing_home::readText(QStringLiteral(VARNIKOR_SOURCE_DIR "/data/schema/main.sql"));
        db.OpenDB(inMemory ? QStringLiteral(":memory:") : dir.filePath(QStringLiteral("KorDb.db")));
        ok = db.DB_Handle != 0 && db.ExecNonQuery(schema, false) && db.ExecNonQuery(QString::fromUtf8(kManyRows), false);
    }
    QTemporaryDir dir;
    cDB db;
    bool ok = false;
};

class ManyRowsSearch : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override
    {
        // Index 0 is blank so that the number of a month is its index. The list lives in the
        // shared ProgramState, so TearDown resets it for the tests that follow.
        ProgramState::instance().aMonths =
            QStringList{QString(), QStringLiteral("януари"), QStringLiteral("февруари"), QStringLiteral("март")};
        ASSERT_TRUE(rows.ok) << rows.db.LastDBError().toStdString();
    }
    void TearDown() override { ProgramState::instance().reset(); }
    ManyRows rows{GetParam()};
};

} // namespace

TEST_P(ManyRowsSearch, HitsKeepTheStatementsRowsAndOrder)
{
    const QString sql = manyRowsSql(rows.db);
    const QVector<SearchHit> expected = hitsOneByOne(rows.db, sql);
    // The base has 2000 rows with a version and 1000 without, so more than 2000 hits means that
    // both kinds were found.
    ASSERT_GT(expected.size(), 2000);
    QStringList calls;
    // The empty third argument stands for a search that nobody stops. The two functions write to
    // one list, so the order of the calls is checked too: one start, then one count with the final
    // number.
    const SearchRun::Outcome out = SearchRun::runHits(
        rows.db, sql, {}, [&] { calls << QStringLiteral("started"); },
        [&](int n) { calls << QStringLiteral("counted ") + QString::number(n); });
    ASSERT_EQ(out.status, SearchRun::Status::Done) << out.error.toStdString();
    EXPECT_EQ(calls, (QStringList{QStringLiteral("started"), QStringLiteral("counted ") + QString::number(expected.size())}));
    EXPECT_EQ(out.count, expected.size());
    ASSERT_EQ(out.hits.size(), expected.size());
    // ASSERT ends the loop at the first difference, where EXPECT could print thousands of them.
    for (qsizetype i = 0; i < expected.size(); ++i) {
        ASSERT_EQ(out.hits[i].key, expected[i].key) << i;
        ASSERT_EQ(out.hits[i].text, expected[i].text) << i;
        ASSERT_EQ(out.hits[i].tag, expected[i].tag) << i;
    }
    // A statement that finds nothing is counted too; one that fails is not.
    calls.clear();
    const SearchRun::Outcome none = SearchRun::runHits(
        rows.db, BuildSearchSql(QStringLiteral("нищонеказва"), 1, {}, 0, QString(), QString(), 1, 0, 1, {}, &rows.db).sql, {},
        {}, [&](int n) { calls << QString::number(n); });
    EXPECT_EQ(none.status, SearchRun::Status::Done);
    EXPECT_EQ(calls, QStringList{QStringLiteral("0")});
    calls.clear();
    // The statement names a table that does not exist: it fails before there is a row, so there is
    // no number to report.
    const SearchRun::Outcome failed =
        SearchRun::runHits(rows.db, QStringLiteral("SELECT nothing FROM nowhere"), {}, {}, [&](int n) { calls << QString::number(n); });
    EXPECT_EQ(failed.status, SearchRun::Status::Failed);
    EXPECT_FALSE(failed.error.isEmpty());
    EXPECT_TRUE(calls.isEmpty());
}

TEST_P(ManyRowsSearch, AStopAskedOnceTheRowsAreCountedIsHeard)
{
    // Many rows, still being made hits when the stop comes, and a few, made hits at once.
    for (const QString &sql : {manyRowsSql(rows.db), manyRowsSql(rows.db) + QStringLiteral(" LIMIT 3")}) {
        // stop turns true only inside the counting function, so runHits has to look at it again
        // after the count. With three rows the work is over almost at once, and a check made only
        // now and then among the rows could miss it.
        bool stop = false;
        const SearchRun::Outcome out =
            SearchRun::runHits(rows.db, sql, [&] { return stop; }, {}, [&](int) { stop = true; });
        EXPECT_EQ(out.status, SearchRun::Status::Stopped) << sql.right(10).toStdString();
        // A stopped search gives back no hits, not the part made so far.
        EXPECT_TRUE(out.hits.isEmpty());
    }
    // Asked before the statement began, nothing is counted.
    int counted = 0;
    const SearchRun::Outcome early =
        SearchRun::runHits(rows.db, manyRowsSql(rows.db), [] { return true; }, {}, [&](int) { ++counted; });
    EXPECT_EQ(early.status, SearchRun::Status::Stopped);
    EXPECT_TRUE(early.hits.isEmpty());
    EXPECT_EQ(counted, 0);
}

// Each test runs twice, with false for a file and true for memory, since the statement is run
// differently in the two. The lambda gives the runs readable names, made of letters only, as gtest
// accepts no blanks or dashes there.
INSTANTIATE_TEST_SUITE_P(FileAndMemory, ManyRowsSearch, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &i) { return i.param ? "InMemory" : "InAFile"; });

TEST(SearchRows, ADatesTextIsTheOneTheLongWayGives)
{
    // Keys of dates at the ends of the range, a leap day, keys with blanks or a dash, keys
    // of no date or of no day, and month lists short of the month.
    using mdCrypting::EncodeDate;
    // Five base-36 digits reach 60466175, so 60461231, the last day of 6046, still fits and
    // 60470101 needs a sixth. 9991231 lies just before the year 1000, and 20230230 is a day that
    // no calendar has.
    const QStringList keys{EncodeDate(QDate(1000, 1, 1)), EncodeDate(QDate(2005, 1, 1)), EncodeDate(QDate(2024, 2, 29)),
                           EncodeDate(QDate(2024, 12, 31)), EncodeDate(QDate(6046, 12, 31)), QStringLiteral(" bxqr9 "),
                           QStringLiteral("bx-qr9"), QStringLiteral("BXQR9"), QString(), QStringLiteral("  "),
                           QStringLiteral("-"), QStringLiteral("zzzzzzz"), QStringLiteral("ъ"),
                           mdCrypting::ToBase36(20230230), mdCrypting::ToBase36(9991231), mdCrypting::ToBase36(60470101)};
    QStringList full(13);
    const char *names[] = {"януари", "февруари", "март", "април", "май", "юни", "юли", "август", "септември",
                           "октомври", "ноември", "декември"};
    for (int m = 0; m < 12; ++m)
        full[m + 1] = QString::fromUtf8(names[m]);
    for (const QStringList &months : {full, QStringList{QString(), QStringLiteral("януари")}, QStringList{}}) {
        // The long way reads the months from ProgramState, while displayDate gets them as an
        // argument, so both must be given the same list. The short lists try a month past their
        // end, such as December with only two entries.
        ProgramState::instance().aMonths = months;
        for (const QString &k : keys)
            EXPECT_EQ(SearchRun::displayDate(k, months), ProgramState::getRightDate(mdCrypting::DecodeDate(k, false)))
                << k.toStdString() << " with " << months.size() << " months";
    }
    EXPECT_EQ(SearchRun::displayDate(EncodeDate(QDate(2024, 2, 29)), full), QStringLiteral("29 февруари 2024"));
    ProgramState::instance().reset();
}
