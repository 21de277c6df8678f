// The info window on the demo library: load, tabs, tree, pages, paging, splitter, failures.
#include <gtest/gtest.h>

#include "platform/HtmlView.h"
#include "core/ProgramState.h"
#include "tests/common/FakeMainWindow.h"
#include "tests/common/SplitterDrag.h"
#include "tests/common/TestHome.h"
#include "core/clsOptions.h"
#include "navigation/frmMain.h"
#include "search/frmSearch.h"
#include "platform/modMsgBox.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMouseEvent>
#include <QTest>

namespace {

class InfoWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The order matters: the old options are dropped first, so that the GetOptions() two lines
        // below starts afresh, and oDB is set after the reset, which would otherwise clear it.
        ModStaticOptions::Release();
        ProgramState::instance().reset();
        ProgramState::instance().oDB = ModStaticOptions::GetOptions().DB();
        modMsgBox::setInterceptor([this](const QString &text, int flags, const QString &title) {
            messages << title + QStringLiteral(": ") + text;
            (void)flags;
            return int(modMsgBox::vbOK);
        });
        MainWindow::set(&mainWindow);
    }
    void TearDown() override
    {
        // The window goes first, while the main window, the message interceptor and the options
        // are still in place. The pointer is null if the window has already deleted itself.
        if (w)
            delete w.data();
        MainWindow::set(nullptr);
        modMsgBox::setInterceptor(nullptr);
        ProgramState::instance().reset();
        ModStaticOptions::Release();
    }
    // Can be called again within a test once the earlier window has been unloaded; w then points
    // to the new one. The size is fixed before load(), so the layout does not depend on the
    // screen.
    frmMain *open()
    {
        w = new frmMain();
        w->resize(900, 600);
        EXPECT_TRUE(w->load());
        return w;
    }
    QString body() const { return w->wbInfo->Document()->bodyInnerHTML(); }
    // Does what a mouse click does: first the current item changes, then itemClicked is sent. An
    // unknown key ends only this helper, not the calling test.
    void click(const QString &key)
    {
        QTreeWidgetItem *n = w->tvCats->node(key);
        ASSERT_NE(n, nullptr) << key.toStdString();
        w->tvCats->setCurrentItem(n);
        emit w->tvCats->itemClicked(n, 0);
    }
    void drag(int fromX, int toX) { dragBar(w->Frame1, fromX, toX); }

    TestHome home{TestHome::Demo};
    QPointer<frmMain> w;
    QStringList messages;
    FakeMainWindow mainWindow;
};

} // namespace

// The tree holds the categories of the chosen tab alone: N15 is there, N101 is not, although the
// library has it.
TEST_F(InfoWindowTest, LoadShowsTheStartPageTabsAndTree)
{
    open();
    EXPECT_EQ(w->windowTitle(), ModStaticOptions::GetOptions().DBProperty(QStringLiteral("TXT_MAIN_TITLE")));
    EXPECT_EQ(w->pageSelector(), QStringLiteral("info"));
    ASSERT_EQ(w->TabStrip1->count(), 3);
    EXPECT_EQ(w->TabStrip1->tabText(w->TabStrip1->currentIndex()), QStringLiteral("По тематика"));
    ASSERT_EQ(w->tvCats->topLevelItemCount(), 1);
    EXPECT_EQ(w->tvCats->topLevelItem(0)->text(0), QStringLiteral("По тематика"));
    EXPECT_NE(w->tvCats->node(QStringLiteral("N15")), nullptr);
    EXPECT_EQ(w->tvCats->node(QStringLiteral("N101")), nullptr) << "another tab's category";
    // The start page: markers replaced, the reminder cut (the demo's last update is recent).
    const QString b = body();
    EXPECT_FALSE(b.contains(QStringLiteral("[new]"), Qt::CaseInsensitive));
    EXPECT_FALSE(b.contains(QStringLiteral("[myfont]"), Qt::CaseInsensitive));
    EXPECT_FALSE(b.contains(QStringLiteral("[startexp]"), Qt::CaseInsensitive));
    // The [new] marker has become the link that opens the list of new documents.
    EXPECT_TRUE(b.contains(QStringLiteral("href=\"newwin\"")));
    EXPECT_TRUE(b.contains(QStringLiteral("Демонстрационна библиотека")));
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

// A page holds 40 titles, so 45 make two pages: the first starts at 0 and shows 40, the second
// starts at 40 and shows the other 5. The count stays at 45 on both, as it is the total and not
// the size of the page.
TEST_F(InfoWindowTest, LeafListsItsTitlesAndPages)
{
    open();
    click(QStringLiteral("N15"));   // the court decisions: 45 titles
    EXPECT_EQ(w->pageSelector(), QStringLiteral("15"));
    EXPECT_EQ(w->iNavPos, 0);
    EXPECT_EQ(w->iCount, 45);
    QString b = body();
    EXPECT_TRUE(b.contains(QStringLiteral("<TH>Съдебна практика по данъчни дела</TH>")));
    EXPECT_EQ(b.count(QStringLiteral("class=\"lst\"")), 40);
    EXPECT_TRUE(b.contains(QStringLiteral("?loadver=3")));
    w->cmdNav_Click(2);
    EXPECT_EQ(w->iNavPos, 40);
    EXPECT_EQ(body().count(QStringLiteral("class=\"lst\"")), 5);
    EXPECT_EQ(w->iCount, 45);
    // A root re-expands and loads nothing.
    w->tvCats->topLevelItem(0)->setExpanded(false);
    // N1 is the root. A click on it only unfolds the tree again, and the page keeps showing
    // category 15.
    click(QStringLiteral("N1"));
    EXPECT_TRUE(w->tvCats->topLevelItem(0)->isExpanded());
    EXPECT_EQ(w->pageSelector(), QStringLiteral("15"));
}

// Moving with the keys sends no itemClicked, so the list has to follow the change of the current
// item as well.
TEST_F(InfoWindowTest, MovingToALeafWithTheKeysListsItsTitles)
{
    open();
    QTreeWidgetItem *leaf = w->tvCats->node(QStringLiteral("N15"));
    ASSERT_NE(leaf, nullptr);
    // Lines inside a closed branch are not reached with the arrow keys, so every parent of the
    // leaf is opened first.
    for (QTreeWidgetItem *p = leaf->parent(); p; p = p->parent())
        p->setExpanded(true);
    QTreeWidgetItem *above = w->tvCats->itemAbove(leaf);
    ASSERT_NE(above, nullptr);
    w->tvCats->setCurrentItem(above);
    QTest::keyClick(w->tvCats, Qt::Key_Down);
    EXPECT_EQ(w->tvCats->currentItem(), leaf);
    EXPECT_EQ(w->pageSelector(), QStringLiteral("15"));
    EXPECT_TRUE(body().contains(QStringLiteral("<TH>Съдебна практика по данъчни дела</TH>")));
}

// Both 40000 and 40005 are above 32767, the largest signed 16-bit value, and must come through as
// tab and category numbers uncut.
TEST_F(InfoWindowTest, CategoryPastSixteenBitsAndTabChoice)
{
    // Set before open(), because the tab is chosen while the window loads.
    ModStaticOptions::GetOptions().setDBProperty(QStringLiteral("OPT_MAIN_DEFAULT_TAB"), QStringLiteral("40000"));
    open();
    EXPECT_EQ(w->TabStrip1->tabText(w->TabStrip1->currentIndex()), QStringLiteral("Счетоводство"));
    click(QStringLiteral("N40005"));
    EXPECT_EQ(w->pageSelector(), QStringLiteral("40005"));
    EXPECT_TRUE(body().contains(QStringLiteral("docs-can.gif")));   // the repealed act
    EXPECT_EQ(w->iCount, 1);
}

// pageComplete() is checked straight after webGO() with no event loop in between, so a page has to
// be fully there when the call returns. That goes for the page about a missing file too, which
// names the file.
TEST_F(InfoWindowTest, PagesLoadWithoutWaitingAndMissingFilesSaySo)
{
    open();
    w->webGO(QString(), QStringLiteral("help"));
    EXPECT_EQ(w->pageSelector(), QStringLiteral("info")) << "an empty file name changes nothing";
    // The part after the hash is an anchor in the page and must not be taken as part of the file
    // name.
    w->webGO(QStringLiteral("help.htm#manual"), QStringLiteral("help"));
    EXPECT_TRUE(w->pageComplete());
    EXPECT_TRUE(body().contains(QStringLiteral("name=\"manual\"")));
    EXPECT_FALSE(body().contains(QStringLiteral("[myfont]"), Qt::CaseInsensitive));
    w->webGO(QStringLiteral("missing.htm"), QStringLiteral("info"));
    EXPECT_TRUE(w->pageComplete());
    EXPECT_TRUE(w->wbInfo->Document()->bodyInnerText().contains(QStringLiteral("missing.htm")));
}

// The markers have to be replaced in the info window's own page even though another window is the
// active one in the area.
TEST_F(InfoWindowTest, StartPageIsFilledWhileADocumentWindowIsActive)
{
    QMainWindow main;
    auto *area = new QMdiArea(&main);
    main.setCentralWidget(area);
    main.resize(1000, 700);
    // The forms need the area before they are shown, since they become sub-windows of it.
    VForm::setMainArea(area, &main);
    main.show();
    open();
    w->showForm();
    // A plain form under the document window's class name; that is all the caption timer needs to
    // find it.
    auto *doc = new VForm(QStringLiteral("frmDocument"), VForm::MdiChild);
    doc->setWindowTitle(QStringLiteral("Документ"));
    ASSERT_TRUE(doc->load());
    doc->showForm();
    doc->focusForm();
    area->setActiveSubWindow(doc->subWindow());
    // Makes sure the document really is the active window; without that the test would prove
    // nothing.
    ASSERT_EQ(area->currentSubWindow(), doc->subWindow());

    w->webGO(QStringLiteral("info.htm"), QStringLiteral("info"));
    EXPECT_FALSE(body().contains(QStringLiteral("[new]"), Qt::CaseInsensitive));
    EXPECT_FALSE(body().contains(QStringLiteral("[myfont]"), Qt::CaseInsensitive));
    EXPECT_TRUE(main.windowTitle().contains(QStringLiteral("актуален към ДВ, бр. 101 от 18 декември 2026 г.")));

    // The caption of the loading document window cycles through one to three dots.
    const QStringList expected{QStringLiteral("Документ."), QStringLiteral("Документ.."), QStringLiteral("Документ..."),
                               QStringLiteral("Документ.")};
    for (const QString &e : expected) {
        // The signal is fired by hand, so no time has to pass. The fourth round is back at one
        // dot, which shows that the dots start over.
        QMetaObject::invokeMethod(w->Timer1, "timeout", Qt::DirectConnection);
        EXPECT_EQ(doc->windowTitle(), e);
    }
    // Both windows are deleted before the area is given up and the local main window goes out of
    // scope. The pointer to the info window is null afterwards, so TearDown does not delete it
    // again.
    delete doc;
    delete w.data();
    VForm::setMainArea(nullptr, nullptr);
}

// Each drag moves the edge by the distance between its two points. From 250, a drag from 2 to -50
// is 52 to the left and gives 198; the next is 95 and gives 103. As 103 is not below 100, 12 more
// are allowed, down to 91. From there the same drag is ignored, while 28 to the right gives 119.
TEST_F(InfoWindowTest, SplitterKeepsItsLimitsAndIsStored)
{
    ModStaticOptions::GetOptions().setDBProperty(QStringLiteral("OPT_WinSplit"), QStringLiteral("abc"));
    open();
    EXPECT_EQ(w->splitterLeft(), 250) << "a stored text that is no number leaves the designed place";
    // Moving left stops once the edge is below 100; moving right again is applied.
    drag(2, -50);
    EXPECT_EQ(w->splitterLeft(), 198);
    drag(2, -93);
    EXPECT_EQ(w->splitterLeft(), 103);
    drag(2, -10);
    EXPECT_EQ(w->splitterLeft(), 91);
    drag(2, -10);
    EXPECT_EQ(w->splitterLeft(), 91);
    drag(2, 30);
    EXPECT_EQ(w->splitterLeft(), 119);
    // The page begins where the bar ends, so it has to move along with the edge.
    EXPECT_EQ(w->wbInfo->x(), 119 + w->Frame1->width());
    // Unloading stores the chosen tab next to the edge, by its category number, "100" for the
    // second tab, and not by its position.
    w->TabStrip1->setCurrentIndex(1);
    ASSERT_TRUE(w->unload());
    EXPECT_EQ(ModStaticOptions::GetOptions().DBProperty(QStringLiteral("OPT_WinSplit")), QStringLiteral("119"));
    EXPECT_EQ(ModStaticOptions::GetOptions().DBProperty(QStringLiteral("OPT_MAIN_DEFAULT_TAB")), QStringLiteral("100"));
    QCoreApplication::processEvents();
    // The stored edge comes back.
    open();
    EXPECT_EQ(w->splitterLeft(), 119);
}

// The event carries the key code of A but the text "д", as a Cyrillic layout would send it. The
// search box must receive the text, not the key.
TEST_F(InfoWindowTest, TypingInTheTreeLeadsToTheSearch)
{
    open();
    w->tvCats->setFocus();
    QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("д"));
    QCoreApplication::sendEvent(w->tvCats, &key);
    frmSearch *s = frmSearch::instance();
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->isVisible());
    EXPECT_TRUE(s->txtSearch->text().endsWith(QStringLiteral("д")));
    // The cursor stands behind the letter, so further typing continues the word instead of
    // overwriting it.
    EXPECT_EQ(s->txtSearch->cursorPosition(), s->txtSearch->text().size());
    s->bGoClose = true;
    s->unload();
}

// The press is announced before the selection moves, so the window knows that the change to N2
// came from the right button. It puts the old selection back, and the page stays on category 15.
TEST_F(InfoWindowTest, RightClickKeepsTheSelectedCategory)
{
    open();
    click(QStringLiteral("N15"));
    QTreeWidgetItem *before = w->tvCats->currentItem();
    emit w->tvCats->mouseButtonDown(Qt::RightButton);
    w->tvCats->setCurrentItem(w->tvCats->node(QStringLiteral("N2")));
    emit w->tvCats->itemDoubleClicked(w->tvCats->currentItem(), 0);
    EXPECT_EQ(w->tvCats->currentItem(), before);
    EXPECT_EQ(w->pageSelector(), QStringLiteral("15"));
    // A left click goes on as usual.
    emit w->tvCats->mouseButtonDown(Qt::LeftButton);
    click(QStringLiteral("N13"));
    EXPECT_EQ(w->pageSelector(), QStringLiteral("13"));
}

TEST_F(InfoWindowTest, CtrlFFindsInThePageAndReloadKeysDoNothing)
{
    open();
    w->show();
    const QString page = body();
    // With Ctrl held, Qt delivers the control character as the text, here 0x06 for F and 0x0e for
    // N further down.
    QKeyEvent ctrlF(QEvent::KeyPress, Qt::Key_F, Qt::ControlModifier, QStringLiteral("\x06"));
    QCoreApplication::sendEvent(w->wbInfo, &ctrlF);
    EXPECT_EQ(mainWindow.findOn, w->wbInfo);
    // Emptied again, so that a search started by one of the next two keys would be noticed.
    mainWindow.findOn = nullptr;
    QKeyEvent f5(QEvent::KeyPress, Qt::Key_F5, Qt::NoModifier);
    QCoreApplication::sendEvent(w->wbInfo, &f5);
    QKeyEvent ctrlN(QEvent::KeyPress, Qt::Key_N, Qt::ControlModifier, QStringLiteral("\x0e"));
    QCoreApplication::sendEvent(w->wbInfo, &ctrlN);
    EXPECT_EQ(body(), page);
    EXPECT_EQ(mainWindow.findOn, nullptr);
}

// Stands outside the fixture because it needs the empty library in place of the demo one, so it
// does the same setting up and clearing away by hand.
TEST(InfoWindowStart, EmptyIssueTableStopsTheProgram)
{
    TestHome home(TestHome::Empty);
    ModStaticOptions::Release();
    ProgramState::instance().reset();
    ProgramState::instance().oDB = ModStaticOptions::GetOptions().DB();
    QStringList messages;
    FakeMainWindow mainWindow;
    MainWindow::set(&mainWindow);
    modMsgBox::setInterceptor([&](const QString &text, int flags, const QString &title) {
        messages << title + QStringLiteral("|") + text;
        // The mask drops the low four bits, which choose the buttons, and leaves the ones for the
        // icon.
        EXPECT_EQ(flags & 0xF0, int(modMsgBox::vbCritical));
        return int(modMsgBox::vbOK);
    });
    {
        auto *w = new frmMain();
        // Whether or not the failed load has already deleted the window, deleting through the
        // guarded pointer is right: it is null in the first case, and deleting null does nothing.
        QPointer<frmMain> guard(w);
        EXPECT_FALSE(w->load());
        QCoreApplication::processEvents();
        delete guard.data();
    }
    // One message and one request to exit: the failure must not be reported a second time on its
    // way out of load().
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(QStringLiteral("Критична грешка|Проблем при стартирането на Варникрор 5\r\n")));
    EXPECT_TRUE(messages[0].contains(QStringLiteral("\r\nГрешка # 9\r\n")));
    EXPECT_EQ(mainWindow.exits, 1);
    MainWindow::set(nullptr);
    modMsgBox::setInterceptor(nullptr);
    ProgramState::instance().reset();
    ModStaticOptions::Release();
}
