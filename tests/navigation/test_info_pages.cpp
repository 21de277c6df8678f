// The pages of the info window: title lists of 40, the start page, paging, the category tree.
#include <gtest/gtest.h>

#include "navigation/CategoryTree.h"
#include "navigation/InfoPages.h"
#include "tests/common/TestHome.h"
#include "core/cDB.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// Loads a small SQL fixture, in places with generated titles added, and checks the HTML, captions
// and tree nodes built from it. The title list tests read category pages by a zero-based offset
// and pass the total from one call to the next. The start page tests hand in the current day
// themselves, so caption and reminder depend only on the fixture, the filter and that day. Paging
// is checked as plain arithmetic without a database, and the tree tests fill real widgets and
// follow the comma-framed list of expanded nodes.
QString fixtureText()
{
    QFile f(QStringLiteral(VARNIKOR_TEST_DIR "/info_fixture.sql"));
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}

// n single documents filed under category 6, titled so that they sort by number.
QString manyTitles(int n)
{
    QString sql;
    // Each document needs two rows: one in dt for the document and one in dc that files it under
    // category 6. The number in the title is padded to three digits because titles sort as text:
    // "010" comes after "009", while a bare "10" would come before "9". This holds up to n = 999.
    for (int i = 1; i <= n; ++i)
        sql += QStringLiteral("INSERT INTO dt VALUES (%1, 'Документ %2', '', '', 'c1tiz', %1, 1, '2');"
                              "INSERT INTO dc VALUES (6, %1);")
                   .arg(1000 + i)
                   .arg(i, 3, 10, QLatin1Char('0'));
    return sql;
}

// %1 is the first title shown, %2 the last and %3 the total, as in "1-40 от 85".
const QString kNav = QStringLiteral("%1-%2 от %3");

// Counts the opening cell of a title row. The navigation row starts with a colspan cell and is
// therefore not counted.
int rowsOf(const QString &html) { return int(html.count(QStringLiteral("<TR><TD VALIGN=TOP"))); }

} // namespace

TEST(TitleList, RowTextIsExact)
{
    // The whole row is compared, so the mixed case of the tags and the space after the image count
    // too. The characters <, > and & of the title must come out as entities, or the title would be
    // read as markup.
    EXPECT_EQ(InfoPages::TitleRow(QStringLiteral("loadver"), QStringLiteral("1002"), QStringLiteral("1"), QString(),
                                  QStringLiteral("5"), QStringLiteral("Закон за <примерите> & други")),
              QStringLiteral("<TR><TD VALIGN=TOP WIDTH=16><IMG SRC=docs-can.gif WidTH=16 HEIGHT=14 BORDER=0> </TD><TD><A "
                             "href=\"?loadver=1002tp=1#top\" class=\"lst\">Закон за &lt;примерите&gt; &amp; "
                             "други</A></TD></TR>"));
    // A stored form links to its stored file.
    EXPECT_EQ(InfoPages::TitleRow(QStringLiteral("loadtit"), QStringLiteral("12"), QStringLiteral("7"), QStringLiteral("7"),
                                  QString(), QStringLiteral("Образец")),
              QStringLiteral("<TR><TD VALIGN=TOP WIDTH=16><IMG SRC=docs-frm.gif WidTH=11 HEIGHT=12 BORDER=0> </TD><TD><A "
                             "href=\"?loadtit=7tp=7#top\" class=\"lst\">Образец</A></TD></TR>"));
}

TEST(TitleList, TitlesStandBesideTheirIcons)
{
    // A long navigation line above the rows must not widen the icon column.
    FixtureDb f(fixtureText() + manyTitles(3));
    ASSERT_TRUE(f.ok);
    int32_t count = -1;
    const QString page = InfoPages::getTitles(f.db, 6, 0, count, InfoPages::DateFilter(),
                                              QStringLiteral("Документи от %1 до %2 (общо %3) в тази категория, подредени по заглавие"));
    ASSERT_EQ(rowsOf(page), 3);
    QTextDocument doc;
    doc.setHtml(page);
    // Column widths are only settled once the layout has a width, so it is set before positions
    // are asked for.
    doc.setTextWidth(900);
    const QTextCursor title = doc.find(QStringLiteral("Документ 001"));
    ASSERT_FALSE(title.isNull());
    const QRectF r = doc.documentLayout()->blockBoundingRect(title.block());
    // The icon cell is 16 px wide, so 60 leaves room for spacing. If the navigation line stretched
    // the first column, the title would start far beyond that.
    EXPECT_LT(r.left(), 60) << "the title starts " << r.left() << " px from the left";
}

TEST(TitleList, EightyFiveTitlesInThreePages)
{
    FixtureDb f(fixtureText() + manyTitles(85));
    ASSERT_TRUE(f.ok);
    const InfoPages::DateFilter none;
    // An impossible total, so the 85 expected below must have been written by the first page
    // itself.
    int32_t count = -1;
    const QString first = InfoPages::getTitles(f.db, 6, 0, count, none, kNav);
    EXPECT_EQ(count, 85);
    EXPECT_EQ(rowsOf(first), 40);
    EXPECT_TRUE(first.contains(QStringLiteral("<TD colspan=2 class=\"nav\">1-40 от 85</TD>")));
    EXPECT_TRUE(first.contains(QStringLiteral("Документ 001")));
    // Later pages keep the count of the first.
    count = 85;
    // Offset 80 skips two pages of 40, so the page starts at title 81 and holds the remaining 85 -
    // 80 = 5 rows.
    const QString third = InfoPages::getTitles(f.db, 6, 80, count, none, kNav);
    EXPECT_EQ(rowsOf(third), 5);
    EXPECT_TRUE(third.contains(QStringLiteral("81-85 от 85")));
    EXPECT_TRUE(third.contains(QStringLiteral("Документ 081")));
    // Title 080 is the last of the second page; finding it here would mean the offset is one too
    // low.
    EXPECT_FALSE(third.contains(QStringLiteral("Документ 080")));
    // A text without "%2" keeps its other replacements; each is replaced once.
    EXPECT_EQ(InfoPages::NavigationText(QStringLiteral("%1 от %3, %1"), 41, 80, 85), QStringLiteral("41 от 85, %1"));
}

TEST(TitleList, EqualTitlesKeepTheirPlaceAcrossPages)
{
    QString sql;
    // All 45 titles are equal, so sorting by title alone leaves their order open. Two separate
    // queries could then show one document twice and miss another.
    for (int i = 1; i <= 45; ++i)
        sql += QStringLiteral("INSERT INTO dt VALUES (%1, 'Еднакво заглавие', '', '', 'c1tiz', %1, 1, '2');"
                              "INSERT INTO dc VALUES (6, %1);").arg(2000 + i);
    FixtureDb f(fixtureText() + sql);
    ASSERT_TRUE(f.ok);
    int32_t count = 0;
    // This call fills count with 45, and the next one passes it on for the second page.
    const QString a = InfoPages::getTitles(f.db, 6, 0, count, {}, kNav);
    const QString b = InfoPages::getTitles(f.db, 6, 40, count, {}, kNav);
    QSet<QString> ids;
    const QRegularExpression link(QStringLiteral("loadver=(\\d+)tp"));
    for (const QString &page : {a, b})
        for (auto m = link.globalMatch(page); m.hasNext();)
            ids.insert(m.next().captured(1));
    EXPECT_EQ(count, 45);
    // The set drops repeated ids, so 45 distinct ones over pages of 40 and 5 rows mean that none
    // was repeated and none was missed.
    EXPECT_EQ(ids.size(), 45) << "every document once over the two pages";
}

TEST(TitleList, ActsCarryTheirVersionAndFormsTheirFile)
{
    FixtureDb f(fixtureText());
    ASSERT_TRUE(f.ok);
    int32_t count = 0;
    const QString now = InfoPages::getTitles(f.db, 40001, 0, count, {}, kNav);
    EXPECT_EQ(count, 3) << "a document with lvi 0 is not listed";
    // The link carries version 1002. The same act is linked by its document id 10 in the listing
    // for a past date below.
    EXPECT_TRUE(now.contains(QStringLiteral("docs-can.gif WidTH=16 HEIGHT=14 BORDER=0> </TD><TD><A href=\"?loadver=1002tp=1#top\"")));
    EXPECT_TRUE(now.contains(QStringLiteral("?loadver=11tp=4#top")));
    EXPECT_TRUE(now.contains(QStringLiteral("?loadver=7tp=7#top")));
    EXPECT_TRUE(now.contains(QStringLiteral("Закон за &lt;примерите&gt;")));
    EXPECT_FALSE(now.contains(QStringLiteral("Скрит")));

    // On a past date: acts by document id, no repealed icon, later versions and documents left out.
    InfoPages::DateFilter past{true, QStringLiteral(" AND vtd<='c1tiz'"), QStringLiteral(" AND dt.dt<='c1tiz'")};
    // The filter carries SQL conditions, one for versions and one for documents. The dates are
    // yyyymmdd numbers in base 36: 20240315 is c1tiz. With equal length they compare correctly as
    // text, since digits sort before letters.
    count = 0;
    const QString then = InfoPages::getTitles(f.db, 40001, 0, count, past, kNav);
    EXPECT_TRUE(then.contains(QStringLiteral("docs-frm.gif WidTH=11 HEIGHT=12 BORDER=0> </TD><TD><A href=\"?loadtit=10tp=1#top\"")));
    EXPECT_TRUE(then.contains(QStringLiteral("?loadtit=7tp=7#top")));
    // c1tiy is 20240314, one day earlier. Nothing in the category existed by then, so the result
    // is an empty string and not a page with an empty table.
    InfoPages::DateFilter before{true, QStringLiteral(" AND vtd<='c1tiy'"), QStringLiteral(" AND dt.dt<='c1tiy'")};
    count = 0;
    EXPECT_EQ(InfoPages::getTitles(f.db, 40001, 0, count, before, kNav), QString());
    EXPECT_EQ(count, 0);
}

TEST(TitleList, CategoryPageNamesItsCategoryEscaped)
{
    FixtureDb f(fixtureText());
    ASSERT_TRUE(f.ok);
    int32_t count = 0;
    const QString own = QStringLiteral("<p class=\"hint\">own</p>");
    // Category 5 has <, > and & in its name and no documents, so one page shows the escaped
    // heading, the notice for an empty category and, at the very end, the caller's own text.
    const QString page = InfoPages::CategoryPage(f.db, 5, 0, count, {}, kNav, own);
    EXPECT_TRUE(page.startsWith(QStringLiteral("<TABLE width=\"100%\" border=\"0\" cellspacing=\"2\" cellpadding=\"2\"><TR><TH>"
                                               "Данък &lt;върху&gt; дохода &amp; оборота</TH></TR>")));
    EXPECT_TRUE(page.contains(QStringLiteral("В тази категория няма документи.")));
    EXPECT_TRUE(page.endsWith(own));
    // An id without a category still gives a page, with a notice that the category does not exist.
    EXPECT_TRUE(InfoPages::CategoryPage(f.db, 777, 0, count, {}, kNav, own).contains(QStringLiteral("не съществува")));
}

TEST(Paging, ButtonsMoveByForty)
{
    // Buttons 0 to 3 go to the first, previous, next and last page. Going back from 30 stops at 0
    // instead of -10. The last page starts at the largest multiple of 40 below the count: 80 for
    // 85, but 40 for 80, because offset 80 would show an empty page.
    struct Case {
        int button;
        int32_t pos, count, expected;
    } cases[] = {
        {0, 80, 85, 0},  {1, 80, 85, 40}, {1, 30, 85, 0},  {2, 40, 85, 80}, {3, 0, 85, 80},
        {3, 0, 80, 40},  {3, 0, 41, 40},  {3, 0, 40, 0},   {3, 0, 0, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(InfoPaging::AfterClick(c.button, c.pos, c.count), c.expected)
            << "button " << c.button << " at " << c.pos << " of " << c.count;

    // Back is possible when the position is above 0, forward when position + 40 is below the
    // count. At 40 of 80 the sum equals the count, so that is already the last page; 0 of 41 still
    // has one more title to show.
    struct State {
        int32_t pos, count;
        bool back, forward;
    } states[] = {{0, 85, false, true}, {80, 85, true, false}, {40, 80, true, false},
                  {0, 40, false, false}, {0, 41, false, true}, {0, 0, false, false}};
    for (const auto &s : states) {
        const auto e = InfoPaging::EnabledButtons(s.pos, s.count);
        EXPECT_EQ(e.first, s.back) << s.pos << "/" << s.count;
        EXPECT_EQ(e.previous, s.back);
        EXPECT_EQ(e.next, s.forward) << s.pos << "/" << s.count;
        EXPECT_EQ(e.last, s.forward);
    }
}

// The framework creates a new object for each test, so every test has its own database and the us
// rows added by one are not seen by another.
class StartPageTest : public ::testing::Test {
protected:
    // Newest issue бр. 9 of 20.03.2024 (c1tj4); the us rows are added per test.
    FixtureDb f{fixtureText()};
    // The markers are written in mixed case because they must be found regardless of case.
    // [myfont] is not filled in at this stage and has to pass through unchanged.
    const QString body = QStringLiteral("A[myfont][StartExp]remind[endexp]B[new]C[NEW]");
    const QDate today{2024, 4, 20};
};

TEST_F(StartPageTest, ReminderShownWithoutRecentUpdate)
{
    ASSERT_TRUE(f.ok);
    const auto p = InfoPages::FillInfoPage(f.db, body, {}, today, QStringLiteral("Варникор"));
    EXPECT_EQ(p.caption, QStringLiteral("Варникор – актуален към ДВ, бр. 9 от 20 март 2024 г."));
    const QString table = InfoPages::NewUpdatesTable();
    // Without a recent update only the two markers around "remind" disappear, the text between
    // them stays, and both spellings of [new] become the table.
    EXPECT_EQ(p.body, QStringLiteral("A[myfont]remindB") + table + QLatin1Char('C') + table);
}

TEST_F(StartPageTest, ReminderHiddenFromExactlyOneMonth)
{
    ASSERT_TRUE(f.ok);
    // 20.03.2024 is one month before 20.04.2024: not older, so the block goes.
    ASSERT_TRUE(f.db.ExecNonQuery(QStringLiteral("INSERT INTO us VALUES (1, 7, '%1', '%1', 'upd')")
                                      .arg(QString::number(20240320, 36)),
                                  false));
    const auto p = InfoPages::FillInfoPage(f.db, body, {}, today, QStringLiteral("Варникор"));
    // Here the markers go together with the text between them.
    EXPECT_EQ(p.body, QStringLiteral("A[myfont]B") + InfoPages::NewUpdatesTable() + QLatin1Char('C') + InfoPages::NewUpdatesTable());
    // A day older and it shows again.
    const auto older = InfoPages::FillInfoPage(f.db, body, {}, QDate(2024, 4, 21), QStringLiteral("Варникор"));
    // One month before 21.04.2024 is 21.03.2024, and the update of 20.03.2024 lies before it.
    EXPECT_TRUE(older.body.contains(QStringLiteral("remind")));
}

TEST_F(StartPageTest, AsOfDateNamesTheIssueInForceThen)
{
    ASSERT_TRUE(f.ok);
    // c1tiz is 15.03.2024, so the issue of 20.03.2024 is not yet in force and the caption names
    // number 5 instead of number 9.
    const InfoPages::DateFilter past{true, QStringLiteral(" AND vtd<='c1tiz'"), QString()};
    EXPECT_EQ(InfoPages::FillInfoPage(f.db, body, past, today, QStringLiteral("В")).caption,
              QStringLiteral("В – актуален към ДВ, бр. 5 от 15 март 2024 г."));
    // Nothing in force: caption untouched, markers kept.
    const InfoPages::DateFilter none{true, QStringLiteral(" AND vtd<='0'"), QString()};
    const auto p = InfoPages::FillInfoPage(f.db, body, none, today, QStringLiteral("В"));
    EXPECT_TRUE(p.caption.isEmpty());
    // Without an issue the body comes back whole: even [new], which does not depend on an issue,
    // is not replaced.
    EXPECT_EQ(p.body, body);
}

TEST_F(StartPageTest, MissingMarkerLeavesTheRestAsItWas)
{
    ASSERT_TRUE(f.ok);
    // c1tj4 is 20.03.2024, recent enough for the reminder to be removed. That makes the lookup for
    // its closing marker matter.
    ASSERT_TRUE(f.db.ExecNonQuery(QStringLiteral("INSERT INTO us VALUES (1, 7, 'c1tj4', 'c1tj4', 'upd')"), false));
    // The opening marker has no [endexp]. The body must come back as it was, and [new] after the
    // broken block is left alone too.
    const QString broken = QStringLiteral("A[startexp]B[new]");
    EXPECT_EQ(InfoPages::FillInfoPage(f.db, broken, {}, today, QStringLiteral("В")).body, broken);
}

TEST(CategoryTreeFill, TabTreeMatchesTheCategories)
{
    FixtureDb f(fixtureText());
    ASSERT_TRUE(f.ok);
    CategoryTreeView tree;
    QString list;
    CategoryTree::fillTreeMegaFast(f.db, &tree, 1, list);
    // The list was empty before; filling the tree expands the root and enters it.
    EXPECT_EQ(list, QStringLiteral(",1,"));
    ASSERT_EQ(tree.topLevelItemCount(), 1);
    QTreeWidgetItem *root = tree.topLevelItem(0);
    EXPECT_EQ(root->text(0), QStringLiteral("По тематика"));
    EXPECT_TRUE(root->isExpanded());
    // The root carries no category number, whereas a category such as the one checked below
    // carries "5".
    EXPECT_TRUE(root->data(0, CategoryTreeView::TagRole).toString().isEmpty());
    // Children in the order of py; the orphan (parent 99) and other tabs are left out.
    ASSERT_EQ(root->childCount(), 2);
    EXPECT_EQ(root->child(0)->text(0), QStringLiteral("Труд"));
    EXPECT_EQ(root->child(1)->text(0), QStringLiteral("Данъци"));
    QTreeWidgetItem *taxes = root->child(1);
    ASSERT_EQ(taxes->childCount(), 2);
    EXPECT_EQ(taxes->child(0)->data(0, CategoryTreeView::KeyRole).toString(), QStringLiteral("N4"));
    EXPECT_EQ(taxes->child(0)->child(0)->text(0), QStringLiteral("Наем"));
    EXPECT_EQ(taxes->child(1)->data(0, CategoryTreeView::TagRole).toString(), QStringLiteral("5"));
    // Nodes are looked up by "N" and the id; an id that was not placed in the tree gives null.
    EXPECT_EQ(tree.node(QStringLiteral("N7")), nullptr);
    EXPECT_EQ(tree.node(QStringLiteral("N51")), nullptr);
    // Only nodes named in the list are expanded, and this one was not in it.
    EXPECT_FALSE(taxes->isExpanded());

    // Remembered expansions come back; a tab past 16 bits fills like any other.
    CategoryTreeView again;
    QString remembered = QStringLiteral(",1,2,");
    CategoryTree::fillTreeMegaFast(f.db, &again, 1, remembered);
    // Entry 2 of the list passed in refers to node N2.
    EXPECT_TRUE(again.node(QStringLiteral("N2"))->isExpanded());
    CategoryTreeView big;
    QString other;
    CategoryTree::fillTreeMegaFast(f.db, &big, 40000, other);
    // 40000 does not fit a signed 16-bit number, so a narrowed id would find no nodes. The check
    // stops the test before the null pointer is used.
    ASSERT_NE(big.node(QStringLiteral("N40001")), nullptr);
    EXPECT_EQ(big.node(QStringLiteral("N40001"))->data(0, CategoryTreeView::TagRole).toString(), QStringLiteral("40001"));
}

TEST(CategoryTreeFill, ExpandedListsMatchWholeEntries)
{
    QString list = QStringLiteral(",1,");
    CategoryTree::addExpanded(list, QStringLiteral("5"));
    CategoryTree::addExpanded(list, QStringLiteral("15"));
    // Adding does not look for an existing entry, so 5 is now in the list twice.
    CategoryTree::addExpanded(list, QStringLiteral("5"));
    EXPECT_EQ(list, QStringLiteral(",1,5,15,5,"));
    // Commas on both sides keep the entries apart: removing 15 must not touch 5, and 5 must not
    // match inside 15.
    CategoryTree::removeExpanded(list, QStringLiteral("15"));
    EXPECT_EQ(list, QStringLiteral(",1,5,5,"));
    // Both entries must go. They share a comma, so one pass replacing ",5," with "," would turn
    // ",1,5,5," into ",1,5," and leave one behind.
    CategoryTree::removeExpanded(list, QStringLiteral("5"));
    EXPECT_EQ(list, QStringLiteral(",1,"));
}
