/*
 * Runs the document lookups against a small fixture database and checks both the values found and
 * the default each one returns when nothing matches. The defaults differ by function, so callers
 * cannot test for one common "not found" value. The last test covers the choice of the version to
 * open, with and without an as-of date.
 */
#include <gtest/gtest.h>

#include "library/DocLookups.h"
#include "tests/viewer/ViewerFixture.h"

using namespace DocLookups;

// GoogleTest builds a new object for each test, so every test starts from a FixtureDb of its own.
class LookupsTest : public ::testing::Test {
protected:
    // The check stands here because a fatal assertion cannot be used in a constructor; when it
    // fails, the test body is skipped.
    void SetUp() override { ASSERT_TRUE(f.ok) << f.db.LastDBError().toStdString(); }
    FixtureDb f{viewerFixtureSql()};
};

TEST_F(LookupsTest, FoundAndDefaults)
{
    struct Case {
        // The lookups all run while the array is being filled, before the first comparison.
        QString got, expected;
    } cases[] = {
        {GetDocTitleByid(f.db, 3), QStringLiteral("Наредба <№1>")},
        {GetDocTitleByid(f.db, 999), QString()},
        {GetDocAbrByid(f.db, QStringLiteral("1")), QStringLiteral("ЗТ")},
        {GetDocAbrByid(f.db, 999), QString()},
        {GetDocTitidByVerid(f.db, 11), QStringLiteral("1")},
        {GetDocTitidByVerid(f.db, 999), QStringLiteral("-1")},
        {GetDocTitleByVerid(f.db, 21), QStringLiteral("Закон за другото")},
        {GetDocTitleByVerid(f.db, 999), QString()},
        {GetDocType(f.db, QStringLiteral("5")), QStringLiteral("10")},
        {GetDocType(f.db, QStringLiteral("999")), QString()},
        {getDocDateByTitleid(f.db, 3), QStringLiteral("c0yvt")},
        {getDocDateByTitleid(f.db, 999), QStringLiteral("0000-00-00")},
        // Ids that are not numbers never reach SQL.
        {GetDocTitleByid(f.db, QStringLiteral("1 OR 1=1")), QString()},
        {GetDocTitidByVerid(f.db, QStringLiteral("x")), QStringLiteral("-1")},
        {getDocDateByTitleid(f.db, QStringLiteral("3;")), QStringLiteral("0000-00-00")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.got, c.expected);
}

TEST_F(LookupsTest, LargeIdsPassThrough)
{
    // The two rows point at each other, 70000 to version 80000 and back, so both directions can be
    // followed with ids above 65535.
    ASSERT_TRUE(f.db.ExecNonQuery(QStringLiteral("INSERT INTO dt VALUES (70000, 'Голям', '', 'Г', 'c0yib', 80000, 1, '1');"
                                                 "INSERT INTO dv VALUES (80000, 70000, 1, 'c0yib', '1');"),
                                  false));
    EXPECT_EQ(GetDocTitidByVerid(f.db, 80000), QStringLiteral("70000"));
    EXPECT_EQ(GetDocTitleByid(f.db, 70000), QStringLiteral("Голям"));
    EXPECT_EQ(GetDocLastVeridByTitid(f.db, 70000, DateFilter()), 80000);
}

// Without a date, a document that has no versions gets its own id back; with one, the answer is
// -1. Document 3 shows both.
TEST_F(LookupsTest, VersionToOpen)
{
    const DateFilter none;
    EXPECT_EQ(GetDocLastVeridByTitid(f.db, 1, none), 11);    // the act's current version
    EXPECT_EQ(GetDocLastVeridByTitid(f.db, 3, none), 3);     // a document opens as itself
    EXPECT_EQ(GetDocLastVeridByTitid(f.db, 999, none), 999); // no row: no type, so itself
    // As of 2021-06-01: the newest version issued by then; 2018: none.
    EXPECT_EQ(GetDocLastVeridByTitid(f.db, 1, DateFilter::asOf(QStringLiteral("c16ll"))), 11);
    // An earlier date picks version 10, although 11 is the current one.
    EXPECT_EQ(GetDocLastVeridByTitid(f.db, 1, DateFilter::asOf(QStringLiteral("c0yvt"))), 10);
    EXPECT_EQ(GetDocLastVeridByTitid(f.db, 1, DateFilter::asOf(QStringLiteral("c0j2d"))), -1);
    // A document without versions has no version under an as-of date.
    EXPECT_EQ(GetDocLastVeridByTitid(f.db, 3, DateFilter::asOf(QStringLiteral("c16ll"))), -1);
}
