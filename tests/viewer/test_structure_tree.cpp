/*
 * Checks the structure tree of a document, the list of its versions and the document window that
 * shows both. TreeTest works on the fixture database alone: it builds the nodes, fills a widget
 * with them and queries versions under a limit and an as-of date. WindowLayoutTest also hands its
 * two databases to the program state, opens real document windows and drives the splitter, the
 * tree and the version combo. Its windows must be gone before those databases are withdrawn.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>

#include "core/ProgramState.h"
#include "viewer/DocumentHtml.h"
#include "platform/HtmlView.h"
#include "tests/common/DocumentArea.h"
#include "tests/common/SplitterDrag.h"
#include "viewer/StructureTree.h"
#include "viewer/VersionList.h"
#include "tests/viewer/ViewerFixture.h"
#include "viewer/frmDocument.h"
#include "core/Clock.h"
#include "core/mdCrypting.h"

namespace {

class TreeTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp skips the test body, so no test runs on a database that was not
    // built.
    void SetUp() override { ASSERT_TRUE(f.ok) << f.db.LastDBError().toStdString(); }
    FixtureDb f{viewerFixtureSql()};
};

// Writes each node as key<parent key:text:tag, with "-" for a node without a parent. The parent is
// an index into the same list, not an id: N1240 under N1250 with the text "Чл. 1" becomes
// "N1240<N1250:Чл. 1:1240".
QStringList describe(const QList<StructureNode> &nodes)
{
    QStringList out;
    for (const StructureNode &n : nodes)
        out.append(n.key + QLatin1Char('<') + (n.parent < 0 ? QStringLiteral("-") : nodes.at(n.parent).key)
                   + QLatin1Char(':') + n.text + QLatin1Char(':') + n.tag);
    return out;
}

TEST_F(TreeTest, ParentsLaterInTheQueryOrderAreKept)
{
    // 1260's parent 1240 comes after it when the rows are ordered by parent; 1270's
    // parent names no row.
    const QStringList expected{
        QStringLiteral("N1200<-:ЗАКОН ЗА <ТЕСТА> :top"),   QStringLiteral("N1210<N1200::1210"),
        QStringLiteral("N1250<N1200:Глава <първа>:1250"), QStringLiteral("N1240<N1250:Чл. 1:1240"),
        QStringLiteral("N1260<N1240:Чл. \"2\":1260"),
    };
    // The nodes come depth first, each parent ahead of its children: 1200, 1210, 1250, 1240, 1260.
    // The root carries the tag "top", the others their id. 1270 is left out, while 1210 stays
    // although its text is empty.
    EXPECT_EQ(describe(StructureTree::Build(f.db, 12, 1)), expected);
}

TEST_F(TreeTest, VersionWithoutStructureHasNoTree)
{
    qint64 root = 0;
    EXPECT_FALSE(StructureTree::RootId(f.db, 13, 1, &root));
    EXPECT_TRUE(StructureTree::Build(f.db, 13, 1).isEmpty());
    // Version 10 has a root under 1, so the empty results for 0 and 6 come from the last argument
    // and not from the version.
    EXPECT_TRUE(StructureTree::Build(f.db, 10, 0).isEmpty());
    EXPECT_TRUE(StructureTree::Build(f.db, 10, 6).isEmpty());
    EXPECT_TRUE(StructureTree::RootId(f.db, 10, 1, &root));
    EXPECT_EQ(root, 1000);
}

TEST_F(TreeTest, FillsTheWidget)
{
    QTreeWidget tree;
    StructureTree::Fill(&tree, StructureTree::Build(f.db, 12, 1));
    ASSERT_EQ(tree.topLevelItemCount(), 1);
    QTreeWidgetItem *root = tree.topLevelItem(0);
    EXPECT_TRUE(root->isExpanded());
    EXPECT_EQ(root->childCount(), 2);
    // The node is three levels below the root, so the search has to go through the whole tree and
    // not just the top level.
    QTreeWidgetItem *deep = StructureTree::FindByKey(&tree, QStringLiteral("N1260"));
    ASSERT_NE(deep, nullptr);
    EXPECT_EQ(StructureTree::TagOf(deep), QStringLiteral("1260"));
    EXPECT_EQ(StructureTree::KeyOf(deep->parent()), QStringLiteral("N1240"));
    EXPECT_EQ(StructureTree::FindByKey(&tree, QStringLiteral("N1270")), nullptr);
}

TEST_F(TreeTest, VersionsNewestFirstUpToTheLimit)
{
    auto ids = [](const QList<VersionEntry> &entries) {
        QList<int> out;
        for (const VersionEntry &e : entries)
            out.append(e.id);
        return out;
    };
    // With -1 as the limit and an empty filter all four versions are listed. The first two share a
    // day, so they are compared as a set, whichever comes first.
    const QList<VersionEntry> all = VersionList::Entries(f.db, QStringLiteral("1"), QStringLiteral("-1"), DateFilter());
    ASSERT_EQ(all.size(), 4);
    // Two versions of one day are both listed.
    EXPECT_EQ(QSet<int>({all.at(0).id, all.at(1).id}), QSet<int>({12, 13}));
    EXPECT_EQ(all.at(2).id, 11);
    EXPECT_EQ(all.at(3).id, 10);
    EXPECT_EQ(all.at(3).text, QStringLiteral("ДВ. 5 от ") + mdCrypting::DecodeDate(QStringLiteral("c0yib"), true));

    // Up to today (2021-06-01), and under an as-of date (2020-06-01).
    EXPECT_EQ(ids(VersionList::Entries(f.db, QStringLiteral("1"), QStringLiteral("c16ll"), DateFilter())),
              QList<int>({11, 10}));
    // The limit and the as-of date apply together: the limit alone leaves 11 and 10, the earlier
    // as-of date then takes 11 away.
    EXPECT_EQ(ids(VersionList::Entries(f.db, QStringLiteral("1"), QStringLiteral("c16ll"),
                                       DateFilter::asOf(QStringLiteral("c0yvt")))),
              QList<int>({10}));
    EXPECT_EQ(VersionList::IndexOf(all, 11), 2);
    EXPECT_EQ(VersionList::IndexOf(all, 99), -1);
    // A limit with an apostrophe stays a literal; an act id that is no number lists nothing.
    EXPECT_TRUE(VersionList::Entries(f.db, QStringLiteral("1"), QStringLiteral("' OR 1=1 --"), DateFilter()).isEmpty());
    EXPECT_TRUE(VersionList::Entries(f.db, QStringLiteral("1 OR 1=1"), QStringLiteral("-1"), DateFilter()).isEmpty());
}

class WindowLayoutTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(f.ok);
        // The windows reach the databases through the program state, which only gets pointers. The
        // fixture owns both databases, and they live until after TearDown.
        ProgramState::setDatabases(&f.db, &user.db);
    }
    void TearDown() override
    {
        // The windows are unloaded and their deferred deletion carried out first, so none is left
        // when the pointers become null.
        for (VForm *w : FormRegistry::snapshot())
            w->unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ProgramState::setDatabases(nullptr, nullptr);
    }
    TestHome home{TestHome::Empty};
    FixtureDb f{viewerFixtureSql()};
    FixtureDb user{QString(), QStringLiteral("user")};
};

TEST_F(WindowLayoutTest, SplitterStopsOutsideItsRange)
{
    frmDocument *w = openDocumentWindow(10, QStringLiteral("1"), QStringLiteral("top"));
    ASSERT_NE(w, nullptr);
    w->resize(900, 600);
    const int start = w->Frame1->x();
    // One drag from inside the range to a little below it.
    const int dx = frmDocument::kSplitterMin - 4 - start;
    dragBar(w->Frame1, 0, dx);
    EXPECT_EQ(w->Frame1->x(), start + dx);
    EXPECT_EQ(w->TreeView1->width(), w->Frame1->x());
    EXPECT_EQ(w->WebBrowser1->x(), w->Frame1->x() + w->Frame1->width());
    // Below the lower limit: further left does nothing, back to the right works.
    const int below = w->Frame1->x();
    ASSERT_LT(below, frmDocument::kSplitterMin);
    // From kSplitterMin - 4 the drag of -20 leaves the bar where it is, while +30 brings it to
    // kSplitterMin + 26, back inside the range.
    dragBar(w->Frame1, 0, -20);
    EXPECT_EQ(w->Frame1->x(), below);
    dragBar(w->Frame1, 0, 30);
    EXPECT_EQ(w->Frame1->x(), below + 30);
}

TEST_F(WindowLayoutTest, DocumentWithoutVersionsFillsTheWindow)
{
    frmDocument *w = openDocumentWindow(3, QStringLiteral("4"), QStringLiteral("top"));
    ASSERT_NE(w, nullptr);
    // Two sizes, one wider and lower than the other, so that a page area that kept its first
    // geometry would show.
    for (QSize size : {QSize(700, 500), QSize(1000, 300)}) {
        w->resize(size);
        EXPECT_EQ(w->WebBrowser1->geometry(), QRect(QPoint(0, 0), size));
    }
    // Its splitter does nothing.
    const int before = w->Frame1->x();
    dragBar(w->Frame1, 0, 50);
    EXPECT_EQ(w->Frame1->x(), before);
}

TEST_F(WindowLayoutTest, TreeClicksAndSelection)
{
    // A long page, so that scrolling can be seen.
    QString sql = QStringLiteral("INSERT INTO dv VALUES (60, 1, 9, 'c0yib', '1');"
                                 "INSERT INTO ds1 VALUES (6000, 60, 100, 0);");
    // Adds 120 children, 6001 to 6120, under the root 6000; at a height of 400 the page then has
    // far more lines than fit.
    for (int i = 1; i <= 120; ++i)
        sql += QStringLiteral("INSERT INTO ds1 VALUES (%1, 60, 106, 6000);").arg(6000 + i);
    ASSERT_TRUE(f.db.ExecNonQuery(sql, false));
    frmDocument *w = openDocumentWindow(60, QStringLiteral("1"), QStringLiteral("top"));
    ASSERT_NE(w, nullptr);
    w->resize(800, 400);
    w->show();
    QCoreApplication::processEvents();
    QScrollBar *bar = w->WebBrowser1->verticalScrollBar();
    // Without a scroll range the bar would stay at 0, and the checks below would say nothing.
    ASSERT_GT(bar->maximum(), 0);

    w->SelectTreeid(QStringLiteral("6100"));
    ASSERT_NE(w->TreeView1->currentItem(), nullptr);
    EXPECT_EQ(StructureTree::KeyOf(w->TreeView1->currentItem()), QStringLiteral("N6100"));
    // Kept to the end of the test: reaching the same node with the keys must scroll the page to
    // this same value.
    const int at = bar->value();
    EXPECT_GT(at, 0);
    // An id that is not in the tree changes nothing.
    w->SelectTreeid(QStringLiteral("99999"));
    EXPECT_EQ(StructureTree::KeyOf(w->TreeView1->currentItem()), QStringLiteral("N6100"));
    EXPECT_EQ(bar->value(), at);
    // "top" scrolls to the start and keeps the selection.
    w->SelectTreeid(QStringLiteral("top"));
    EXPECT_EQ(bar->value(), 0);
    EXPECT_EQ(StructureTree::KeyOf(w->TreeView1->currentItem()), QStringLiteral("N6100"));

    // A right press does not move the selection.
    QTreeWidgetItem *other = StructureTree::FindByKey(w->TreeView1, QStringLiteral("N6002"));
    ASSERT_NE(other, nullptr);
    const QPoint p = w->TreeView1->visualItemRect(other).center();
    // The position is in viewport coordinates, as visualItemRect gives them, so the event goes to
    // the viewport and not to the tree widget. sendEvent delivers it before returning, which lets
    // it live on the stack.
    QMouseEvent right(QEvent::MouseButtonPress, p, w->TreeView1->viewport()->mapToGlobal(p), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w->TreeView1->viewport(), &right);
    EXPECT_EQ(StructureTree::KeyOf(w->TreeView1->currentItem()), QStringLiteral("N6100"));
    // A click on a node scrolls the page to its anchor.
    emit w->TreeView1->itemClicked(StructureTree::FindByKey(w->TreeView1, QStringLiteral("N6120")), 0);
    EXPECT_GT(bar->value(), 0);
    // Moving through the tree with the keys takes the page along, as clicks do.
    w->SelectTreeid(QStringLiteral("top"));
    ASSERT_EQ(bar->value(), 0);
    // The selection is put one row above the target, so a single Down lands on N6100.
    w->TreeView1->setCurrentItem(StructureTree::FindByKey(w->TreeView1, QStringLiteral("N6099")));
    QTest::keyClick(w->TreeView1, Qt::Key_Down);
    EXPECT_EQ(StructureTree::KeyOf(w->TreeView1->currentItem()), QStringLiteral("N6100"));
    EXPECT_EQ(bar->value(), at);
}

} // namespace

namespace {

TEST_F(WindowLayoutTest, VersionIssuedAfterTodayIsNotSelected)
{
    Clock::setToday(QDate(2021, 6, 1));
    frmDocument *later = openDocumentWindow(12, QStringLiteral("1"), QStringLiteral("top"));
    frmDocument *shown = openDocumentWindow(11, QStringLiteral("1"), QStringLiteral("top"));
    // Today is put back before the first assertion: a failing ASSERT leaves the test at once, and
    // the fixed date would stay for the tests after it.
    Clock::setToday(QDate());
    ASSERT_NE(later, nullptr);
    ASSERT_NE(shown, nullptr);
    // Versions 12 and 13 (2022) are not listed; the later window selects nothing and
    // its title has no issue part.
    EXPECT_EQ(later->cboVersion->count(), 2);
    EXPECT_EQ(later->cboVersion->currentIndex(), -1);
    EXPECT_EQ(later->Title, QStringLiteral("Закон за <теста>"));
    // A repealed version that is listed.
    EXPECT_EQ(shown->cboVersion->currentIndex(), 0);
    EXPECT_EQ(shown->Title, QStringLiteral("(отменен) Закон за <теста> ДВ. 20 от ")
                                + mdCrypting::DecodeDate(QStringLiteral("c16d9"), true));
}

} // namespace

namespace {

TEST_F(WindowLayoutTest, PlainCopyOfADocumentThatLostItsText)
{
    frmDocument *w = openDocumentWindow(3, QStringLiteral("4"), QStringLiteral("top"));
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->QuickBuild());
    EXPECT_TRUE(w->WebBrowser2->Document()->bodyInnerHTML().startsWith(QStringLiteral("<P class=dt>НАР & Co")));
    // Removes the text behind a window already open. The second QuickBuild must report the failure
    // and must not leave the copy made by the first one on the page.
    ASSERT_TRUE(f.db.ExecNonQuery(QStringLiteral("DELETE FROM de2 WHERE id=300"), false));
    EXPECT_FALSE(w->QuickBuild());
    // The template's body is left as it was (this folder has no template: the built-in one).
    EXPECT_FALSE(w->WebBrowser2->Document()->bodyInnerHTML().contains(QStringLiteral("НАР")));
}

} // namespace
