// The program under a window manager (openbox on a virtual screen of the test's own), where
// minimising a window the main window owns minimises the main window with it, the keys go
// to the window the manager activates, and what opens must come where the user sees it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiSubWindow>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include "references/LinksCommands.h"
#include "references/frmDocVersions.h"
#include "navigation/frmLichnaPapka.h"
#include "navigation/frmMain.h"
#include "platform/modMsgBox.h"
#include "search/frmSearch.h"
#include "shell/ProgramWiring.h"
#include "shell/frmMDIForm.h"
#include "tests/common/ActiveWindow.h"
#include "tests/common/FlushDeletes.h"
#include "tests/common/WindowManagerScreen.h"
#include "tests/shell/ShellFixture.h"
#include "viewer/frmDocument.h"

namespace {

// The program started as main() starts it, its main window active on the screen.
struct Program : ShellHome {
    frmMDIForm *m = nullptr;
    bool start()
    {
        ProgramWiring::install();
        if (modMain::Main(nullptr) != modMain::StartResult::Started)
            return false;
        m = modMain::mainWindow();
        if (!m)
            return false;
        m->show();
        m->activateWindow();
        return QTest::qWaitForWindowExposed(m) && QTest::qWaitForWindowActive(m);
    }
};

// A key as the user types it: through the X server, to whatever window has the focus.
bool typeKey(const char *key)
{
    const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    return !xdotool.isEmpty() && QProcess::execute(xdotool, {QStringLiteral("key"), QString::fromLatin1(key)}) == 0;
}

// Whether the window manager takes the main window off the screen within a while.
bool mainWindowGoes(frmMDIForm *m)
{
    return QTest::qWaitFor([m] { return m->isMinimized() || !m->isVisible(); }, 1500);
}

} // namespace

// Ctrl+G, Esc, an act with its version history open, a click on the info window: the main
// window stays on the screen; the act goes down in the area and its history hides, to come
// back with it.
TEST(UnderOpenbox, TheInfoWindowTakenToTheFrontLeavesTheMainWindowOnTheScreen)
{
    ON_WINDOW_MANAGER_SCREEN();
    Program p;
    ASSERT_TRUE(p.start());
    frmMDIForm *m = p.m;
    frmSearch::ShowSearch();
    frmSearch *search = frmSearch::instance();
    ASSERT_NE(search, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(search));
    QTest::keyClick(search->txtSearch, Qt::Key_Escape);
    EXPECT_FALSE(search->isVisible());
    ASSERT_EQ(m->docNavigate({1003, QStringLiteral("1"), QStringLiteral("top"), QString()}), 1);
    QPointer<frmDocument> act = qobject_cast<frmDocument *>(FormRegistry::findByTag(QStringLiteral("frmDocument"), QStringLiteral("V1003")));
    ASSERT_TRUE(act);
    QPointer<frmDocVersions> history = LinksCommands::openHistoryFor(QStringLiteral("V1003"));
    ASSERT_TRUE(history);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(history));

    // The click on the empty part of the info window.
    frmMain *info = frmMain::instance();
    ASSERT_NE(info, nullptr);
    m->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(m));
    m->mdiArea->setActiveSubWindow(info->subWindow());
    flushDeletes();
    EXPECT_FALSE(mainWindowGoes(m)) << "the window manager minimised the main window";
    ASSERT_TRUE(act && history);
    EXPECT_TRUE(act->subWindow()->isMinimized());
    EXPECT_FALSE(history->isVisible());
    EXPECT_FALSE(history->isMinimized());
    EXPECT_FALSE(search->isVisible());

    act->subWindow()->showNormal();
    flushDeletes();
    ASSERT_TRUE(history);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(history));
    EXPECT_FALSE(mainWindowGoes(m));
}

// After a message over the personal folder the folder has the keys again: Esc closes it.
TEST(UnderOpenbox, EscClosesThePersonalFolderAfterItsMessage)
{
    ON_WINDOW_MANAGER_SCREEN();
    if (QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        GTEST_SKIP() << "this test types through xdotool (scripts/install-deps.sh installs it)";
    Program p;
    ASSERT_TRUE(p.start());
    // Messages are shown for real here, and answered with the keyboard.
    modMsgBox::setInterceptor(nullptr);
    frmLichnaPapka::showPersonalFolder();
    QPointer<frmLichnaPapka> folder = frmLichnaPapka::instance();
    ASSERT_TRUE(folder);
    ASSERT_TRUE(hasTheKeys(folder));
    // Add with no document open: its message, closed with Enter.
    QTimer::singleShot(0, [] {
        if (QTest::qWaitFor([] { return QApplication::activeModalWidget() != nullptr; }, 5000))
            typeKey("Return");
    });
    folder->cmd[3]->click();
    ASSERT_TRUE(folder);
    ASSERT_TRUE(folder);
    ASSERT_TRUE(hasTheKeys(folder)) << "the folder did not get the keys back";
    ASSERT_TRUE(typeKey("Escape"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !folder || folder->property("vformGone").toBool(); }, 3000));
}
