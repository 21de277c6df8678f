// Typing in the info window goes on in the search window's query box, letter after letter;
// the navigation keys stay with the tree and the tabs.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTabBar>
#include <QTreeWidget>

#include "core/ProgramState.h"
#include "tests/common/TestHome.h"
#include "platform/VForm.h"
#include "core/clsOptions.h"
#include "navigation/frmMain.h"
#include "search/frmSearch.h"

// Sends three letters one at a time, the first to the tree of the main window and the others to
// whatever has the focus in the search window. They must end up together as "дан", so the first
// letter may be neither lost nor overwritten when the search window opens.
TEST(TypingToSearch, LettersAfterTheFirstReachTheQueryBox)
{
    TestHome home;
    ModStaticOptions::Release();
    ProgramState::instance().reset();
    ProgramState::instance().oDB = ModStaticOptions::GetOptions().DB();
    QPointer<frmMain> w = new frmMain();
    w->resize(900, 600);
    ASSERT_TRUE(w->load());
    w->tvCats->setFocus();
    // The letter travels in the event's text; the key code is Key_A for all three letters and does
    // not matter for the result.
    QKeyEvent first(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("д"));
    QCoreApplication::sendEvent(w->tvCats, &first);
    frmSearch *s = frmSearch::instance();
    ASSERT_NE(s, nullptr);
    ASSERT_TRUE(s->isVisible());
    // The next keys go to where the search window put the focus.
    EXPECT_EQ(s->focusWidget(), s->txtSearch);
    // sendEvent needs a receiver, so the window itself stands in if no widget has the focus.
    QWidget *target = s->focusWidget() ? s->focusWidget() : s;
    for (const QString &letter : {QStringLiteral("а"), QStringLiteral("н")}) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, letter);
        QCoreApplication::sendEvent(target, &key);
    }
    EXPECT_TRUE(s->txtSearch->text().endsWith(QStringLiteral("дан")));
    s->bGoClose = true;
    s->unload();
    delete w.data();
    QCoreApplication::processEvents();
    ProgramState::instance().reset();
    ModStaticOptions::Release();
}

TEST(TypingToSearch, NavigationKeysMoveInTheTreeAndTabs)
{
    TestHome home;
    ModStaticOptions::Release();
    ProgramState::instance().reset();
    ProgramState::instance().oDB = ModStaticOptions::GetOptions().DB();
    QPointer<frmMain> w = new frmMain();
    w->resize(900, 600);
    ASSERT_TRUE(w->load());
    w->show();
    // sendEvent delivers at once, without the event queue, so each expectation can follow its key
    // press directly.
    auto press = [](QWidget *target, Qt::Key key) {
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &down);
        QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &up);
    };
    QTreeWidget *tree = w->tvCats;
    ASSERT_GE(tree->topLevelItemCount(), 1);
    QTreeWidgetItem *first = tree->topLevelItem(0);
    tree->setFocus();
    tree->setCurrentItem(first);
    // Starting collapsed gives the Right key something to do: it opens the branch and leaves the
    // current item where it is.
    first->setExpanded(false);
    press(tree, Qt::Key_Right);
    EXPECT_TRUE(first->isExpanded());
    EXPECT_EQ(tree->currentItem(), first);
    // Taken after the expansion, so this is the first child; a collapsed branch would give the
    // next top-level item.
    QTreeWidgetItem *second = tree->itemBelow(first);
    ASSERT_NE(second, nullptr);
    press(tree, Qt::Key_Down);
    EXPECT_EQ(tree->currentItem(), second);
    press(tree, Qt::Key_Up);
    EXPECT_EQ(tree->currentItem(), first);
    press(tree, Qt::Key_End);
    EXPECT_NE(tree->currentItem(), first);
    press(tree, Qt::Key_Home);
    EXPECT_EQ(tree->currentItem(), first);
    // What these keys do in the tree is not checked; they only must not open the search window, as
    // a letter would.
    for (Qt::Key key : {Qt::Key_PageDown, Qt::Key_PageUp, Qt::Key_Right, Qt::Key_Left, Qt::Key_Tab})
        press(tree, key);
    // The arrows change the tab as well.
    if (w->TabStrip1->count() > 1) {
        w->TabStrip1->setCurrentIndex(0);
        press(w->TabStrip1, Qt::Key_Right);
        EXPECT_EQ(w->TabStrip1->currentIndex(), 1);
    }
    // Pending events run first, so a search window opened with a delay would be found as well.
    QCoreApplication::processEvents();
    EXPECT_TRUE(FormRegistry::byClass(QStringLiteral("frmSearch")).isEmpty());
    delete w.data();
    QCoreApplication::processEvents();
    ProgramState::instance().reset();
    ModStaticOptions::Release();
}
