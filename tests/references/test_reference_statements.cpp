// The statements of the references windows on the demo library: what they find and
// that the engine reaches their rows through an index.
#include "tests/references/ReferencesFixture.h"

#include "tests/common/QStringPrint.h"

namespace {

// The as-of dates that change what the statements see: none, and every issue of the base.
std::vector<DateFilter> dateFilters(cDB &db)
{
    std::vector<DateFilter> filters{DateFilter()};
    auto rs = db.ExecQuery(QStringLiteral("SELECT DISTINCT vtd FROM dv ORDER BY vtd"), false);
    EXPECT_TRUE(rs);
    if (rs)
        for (const cDBRow &row : rs->Rows())
            filters.push_back(DateFilter::asOf(row["vtd"]));
    return filters;
}

// The engine's plan of a statement, one line a step.
QStringList plan(cDB &db, const QString &sql)
{
    QStringList steps;
    auto rs = db.ExecQuery(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, false);
    EXPECT_TRUE(rs) << db.LastDBError().toStdString();
    if (rs)
        for (const cDBRow &row : rs->Rows())
            steps << row["detail"];
    return steps;
}

} // namespace

TEST_F(ReferencesTest, AnArticleOfAReferenceIsTheNodeFoundAmongEveryElementOfItsTable)
{
    // Every designation that a reference of the demo names, on every as-of date: the node
    // found among the act's own elements is the one found among all elements of the table.
    auto named = db().ExecQuery(QStringLiteral("SELECT DISTINCT el.dti AS dti, el.dtr AS dtr, dt.tid AS tid FROM el "
                                               "JOIN dt ON dt.id=el.dti WHERE dt.tp=1 AND el.dtr<>'top'"),
                                false);
    ASSERT_TRUE(named);
    ASSERT_GT(named->Rows().Count(), 10);
    const std::vector<DateFilter> filters = dateFilters(db());
    int found = 0;
    for (const cDBRow &ref : named->Rows()) {
        const int table = ref["tid"].toInt();
        const int32_t act = ref["dti"].toInt();
        const std::string what = (ref["dti"] + QLatin1Char(' ') + ref["dtr"]).toStdString();
        for (const DateFilter &f : filters) {
            const std::string when = what + f.sLawDateWhere.toStdString();
            const QString M = QString::number(table);
            const QString everyElement = QStringLiteral("SELECT ds%1.id AS dei, tt AS eTitle FROM de%1 LEFT JOIN ds%1 ON de%1.id=eid "
                                                        "LEFT JOIN dv ON dvi=dv.id WHERE dv.dti=%2 AND tid=%3%4 ORDER BY vtd DESC")
                                             .arg(M, ref["dti"], SqlLiteral(ref["dtr"]), f.lawWhere());
            const auto expected = db().GetSingleRow(everyElement, std::nullopt, false);
            const auto got = db().GetSingleRow(ReferenceQueries::ArticleNodeSql(table, act, ref["dtr"], f), std::nullopt, false);
            ASSERT_EQ(got.has_value(), expected.has_value()) << when;
            if (!got)
                continue;
            ++found;
            EXPECT_EQ((*got)["dei"], (*expected)["dei"]) << when;
            EXPECT_EQ((*got)["eTitle"], (*expected)["eTitle"]) << when;
        }
    }
    EXPECT_GT(found, 10);
}

TEST_F(ReferencesTest, AnArticleOfAReferenceIsLookedUpWithoutReadingTheWholeElementTable)
{
    for (const DateFilter &f : {DateFilter(), DateFilter::asOf(QStringLiteral("c28t7"))}) {
        const QStringList steps = plan(db(), ReferenceQueries::ArticleNodeSql(1, 1, QStringLiteral("Чл. 2"), f));
        ASSERT_FALSE(steps.isEmpty());
        for (const QString &step : steps)
            EXPECT_FALSE(step.startsWith(QLatin1String("SCAN"))) << steps.join(u'\n').toStdString();
    }
}
