/*
 * Stores one row through FixtureDb and checks that an unaliased count(id) comes back as text under
 * its own expression as column name.
 */
#include <gtest/gtest.h>

#include "TestHome.h"

TEST(EngineSmoke, SelectCountGivesExpressionName)
{
    FixtureDb f(QStringLiteral("INSERT INTO dt(id, tt) VALUES(1, 'Закон');"));
    ASSERT_TRUE(f.ok) << f.db.LastDBError().toStdString();
    auto rs = f.db.ExecQuery(QStringLiteral("SELECT count(id) FROM dt"), false);
    ASSERT_TRUE(rs);
    EXPECT_EQ(rs->Columns().Item(1).ColumnName, QStringLiteral("count(id)"));
    EXPECT_EQ(rs->Rows().Item(1)["count(id)"], QStringLiteral("1"));
}
