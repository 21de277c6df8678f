// Secondary windows of a document and closing the main window.
#include <gtest/gtest.h>

#include <QMdiSubWindow>

#include "core/ProgramState.h"
#include "tests/shell/ShellFixture.h"
#include "shell/frmMDIForm.h"
#include "search/frmSearch.h"

namespace {

// Starts the real program on a test folder, opens bare windows that carry just a class name and a
// Tag, and checks what the main window does to them. A document's own windows are found by Tag, so
// the tests vary tags and window kinds, then close, hide or restore through the main window. The
// later tests send everything but the info window to the back and try the ways out of the program,
// with one window that can refuse. Events are processed before most checks on closed windows,
// because closing may finish only in the event loop.
class Win : public VForm {
public:
    Win(const char *cls, const char *tag, Kind kind = MdiChild) : VForm(QString::fromLatin1(cls), kind) { Tag = QString::fromLatin1(tag); }
    // Set to true, it makes onQueryUnload answer false, which vetoes the unload and with it an
    // exit of the program.
    bool refuse = false;

protected:
    bool onQueryUnload() override { return !refuse; }
};

// Opens a window and shows it where it lives.
Win *open(const char *cls, const char *tag, VForm::Kind kind = VForm::MdiChild)
{
    auto *w = new Win(cls, tag, kind);
    w->load();
    w->showForm();
    return w;
}

// A closed window may still exist for a while, marked with the vformGone property, before it is
// deleted and the QPointer turns null. Either state counts as gone, so a check does not depend on
// when the deletion happens.
bool alive(const QPointer<Win> &w)
{
    return w && !w->property("vformGone").toBool();
}

// ShellHome is built first, so the folder, the immediate timers and the message interceptor are in
// place before Main runs. Its destructor shuts the program down, which lets one test start it
// twice in separate scopes.
struct Started : ShellHome {
    frmMDIForm *m = nullptr;
    Started()
    {
        EXPECT_EQ(modMain::Main(nullptr), modMain::StartResult::Started);
        m = modMain::mainWindow();
    }
};

} // namespace

TEST(ChildWindows, ClosingADocumentClosesOnlyItsOwnWindows)
{
    Started s;
    ASSERT_NE(s.m, nullptr);
    QPointer<Win> doc = open("frmDocument", "V12");
    QPointer<Win> versions = open("frmDocVersions", "V12");
    QPointer<Win> refs = open("frmPrepratki", "V12", VForm::Floating);
    // Near misses for the tag V12: V123 only begins with it, and D12 differs in its letter. Both
    // must survive, so the whole Tag has to match, not a part of it.
    QPointer<Win> other = open("frmDocVersions", "V123");
    QPointer<Win> docOf12 = open("frmDocVersions", "D12");
    QPointer<Win> secondDoc = open("frmDocument", "V12");
    QPointer<Win> padded = open("frmPrepratki", "V12 ");
    s.m->killChildrenOf(doc);
    QCoreApplication::processEvents();
    EXPECT_FALSE(alive(versions));
    EXPECT_FALSE(alive(refs));
    EXPECT_TRUE(alive(other));
    EXPECT_TRUE(alive(docOf12));
    EXPECT_TRUE(alive(secondDoc));   // the same class never belongs
    EXPECT_TRUE(alive(padded));      // blanks count
    EXPECT_TRUE(alive(doc));
}

TEST(ChildWindows, EmptyTagHasNoChildren)
{
    Started s;
    QPointer<Win> info = open("frmMain", "");
    // The tag of two blanks equals that of w2 exactly, yet w2 must stay: a tag of blanks alone
    // counts as empty and owns nothing. Without this rule, closing the info window would take
    // every untagged window with it.
    QPointer<Win> blank = open("frmDocument", "  ");
    QPointer<Win> w1 = open("frmDocVersions", "");
    QPointer<Win> w2 = open("frmDocVersions", "  ");
    s.m->killChildrenOf(info);
    s.m->killChildrenOf(blank);
    s.m->hideChildrenOf(info);
    QCoreApplication::processEvents();
    EXPECT_TRUE(alive(w1));
    EXPECT_TRUE(alive(w2));
    EXPECT_FALSE(w1->subWindow()->isMinimized());
}

TEST(ChildWindows, MinimiseAndRestoreWithTheDocument)
{
    Started s;
    QPointer<Win> doc = open("frmDocument", "D7");
    QPointer<Win> note = open("frmRemarks", "D7");
    QPointer<Win> stranger = open("frmRemarks", "D8");
    s.m->hideChildrenOf(doc);
    EXPECT_TRUE(note->subWindow()->isMinimized());
    EXPECT_FALSE(stranger->subWindow()->isMinimized());
    s.m->restoreChildrenOf(doc);
    EXPECT_FALSE(note->subWindow()->isMinimized());
    // A maximised document leaves its minimised windows alone.
    s.m->hideChildrenOf(doc);
    // The same restore call that brought the note back above now does nothing, because the state
    // of the document itself is looked at first.
    doc->subWindow()->showMaximized();
    s.m->restoreChildrenOf(doc);
    EXPECT_TRUE(note->subWindow()->isMinimized());
}

// A window of its own that goes with a document is hidden with it and shown again with it;
// one that was hidden already stays hidden.
TEST(ChildWindows, WindowsOfTheirOwnHideAndComeBackWithTheDocument)
{
    Started s;
    QPointer<Win> doc = open("frmDocument", "V7");
    QPointer<Win> history = open("frmDocVersions", "V7", VForm::Floating);
    QPointer<Win> refs = open("frmPrepratki", "V7", VForm::Floating);
    // Hidden before its document is, so hideChildrenOf must remember only the windows it put away
    // itself. Restoring every hidden window with the tag V7 would wrongly bring this one up.
    refs->hide();
    s.m->hideChildrenOf(doc);
    EXPECT_FALSE(history->isVisible());
    EXPECT_FALSE(history->isMinimized());
    s.m->restoreChildrenOf(doc);
    EXPECT_TRUE(history->isVisible());
    EXPECT_FALSE(refs->isVisible());
    // Shown in between by its own command, it is no longer waiting for the document.
    s.m->hideChildrenOf(doc);
    // Showing the window ends its wait, and the hide after it is a new decision that
    // restoreChildrenOf must respect.
    history->show();
    history->hide();
    s.m->restoreChildrenOf(doc);
    EXPECT_FALSE(history->isVisible());
}

// Windows of their own are hidden, never minimised: a window manager would minimise the
// main window with them.
TEST(ChildWindows, MainToBottomPutsAwayAllButTheInfoWindow)
{
    Started s;
    QPointer<Win> info = open("frmMain", "");
    // setMainToBottom spares the window this pointer names; the test sets it by hand because it
    // opens the info window itself.
    s.m->frmMain = info.data();
    QPointer<Win> doc = open("frmDocument", "V1");
    QPointer<Win> tool = open("frmAbrev", "", VForm::Floating);
    frmSearch *search = frmSearch::instance();
    search->showForm();
    // With false nothing may move; only the call with true puts windows away.
    s.m->setMainToBottom(false);
    EXPECT_FALSE(doc->subWindow()->isMinimized());
    s.m->setMainToBottom(true);
    EXPECT_TRUE(doc->subWindow()->isMinimized());
    // A floating window belongs to the main window: on an icon of its own the desktop would
    // take the main window along, so it is put away.
    EXPECT_FALSE(tool->isVisible());
    EXPECT_FALSE(tool->isMinimized());
    EXPECT_FALSE(search->isVisible());
    EXPECT_FALSE(search->isMinimized());
    EXPECT_FALSE(info->subWindow()->isMinimized());
}

TEST(ChildWindows, MainToBottomGoesOnWhenAWindowTakesAnotherWithIt)
{
    // Sending a document to its icon lets events run, in which another window may go.
    Started s;
    QPointer<Win> info = open("frmMain", "");
    s.m->frmMain = info.data();
    QPointer<Win> doc = open("frmDocument", "V1");
    QPointer<Win> gone = open("frmDocVersions", "V2");
    QPointer<Win> last = open("frmDocument", "V3");
    // As V1 becomes an icon, the handler deletes V2 at once, in the middle of the main window's
    // pass over its windows. That pass must notice the dead window and still reach V3. The
    // captured QPointer is null afterwards, so another change of state does not delete twice.
    QObject::connect(doc->subWindow(), &QMdiSubWindow::windowStateChanged, [gone](Qt::WindowStates, Qt::WindowStates now) {
        if ((now & Qt::WindowMinimized) && gone)
            delete gone.data();
    });
    s.m->setMainToBottom(true);
    EXPECT_TRUE(gone.isNull());
    ASSERT_TRUE(last);
    EXPECT_TRUE(last->subWindow()->isMinimized());
}

TEST(ChildWindows, CloseBoxAsksAndExitDoesNot)
{
    {
        Started s;
        s.answer = modMsgBox::vbNo;
        QPointer<Win> doc = open("frmDocument", "V1");
        s.m->requestUserClose();
        ASSERT_EQ(s.messages.size(), 1);
        EXPECT_EQ(s.messages[0].title, QStringLiteral("Изход"));
        EXPECT_EQ(s.messages[0].flags, 4);
        EXPECT_EQ(s.messages[0].text, ModStaticOptions::GetOptions().DBProperty(QStringLiteral("TXT_MDI_RUSUREQUIT")));
        EXPECT_TRUE(s.m->isVisible());
        EXPECT_TRUE(alive(doc));
        // After a No the closing flag must be off, or the program would go on running as if it
        // were on its way out.
        EXPECT_FALSE(ProgramState::instance().bClosing);

        s.answer = modMsgBox::vbYes;
        s.m->requestUserClose();
        QCoreApplication::processEvents();
        EXPECT_FALSE(alive(doc));
        EXPECT_TRUE(ProgramState::instance().bClosing);
    }
    {
        Started s;
        QPointer<Win> doc = open("frmDocument", "V1");
        frmSearch *search = frmSearch::instance();
        QPointer<frmSearch> sp(search);
        s.m->ExitProgram();
        QCoreApplication::processEvents();
        EXPECT_TRUE(s.messages.isEmpty());
        EXPECT_FALSE(alive(doc));
        // The search window normally answers an unload by hiding, so this shows that an exit
        // really closes it. Either a null pointer or the mark will do, as in alive.
        EXPECT_TRUE(!sp || sp->property("vformGone").toBool());
    }
}

TEST(ChildWindows, AWindowThatRefusesStopsTheExit)
{
    Started s;
    QPointer<Win> doc = open("frmDocument", "V1");
    QPointer<Win> note = open("frmRemarks", "V1", VForm::Floating);
    // One refusing window is enough to keep the main window open and bClosing false. The program
    // must stay usable, since the second ExitProgram below has to succeed once the refusal is
    // lifted.
    note->refuse = true;
    s.m->ExitProgram();
    QCoreApplication::processEvents();
    EXPECT_TRUE(alive(note));
    EXPECT_TRUE(s.m->isVisible());
    EXPECT_FALSE(ProgramState::instance().bClosing);
    note->refuse = false;
    s.m->ExitProgram();
    QCoreApplication::processEvents();
    EXPECT_FALSE(alive(note));
}

TEST(ChildWindows, SearchWindowOnlyHidesUntilAllowed)
{
    Started s;
    frmSearch *f = frmSearch::instance();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(frmSearch::instance(), f);
    QPointer<frmSearch> p(f);
    f->txtSearch->setText(QStringLiteral("данък"));
    f->showForm();
    // A false result means the window was hidden, not closed. The same instance comes back from
    // instance() with its search text kept, until bGoClose lets the unload go through.
    EXPECT_FALSE(f->unload());
    EXPECT_FALSE(f->isVisible());
    EXPECT_EQ(frmSearch::instance()->txtSearch->text(), QStringLiteral("данък"));
    f->bGoClose = true;
    EXPECT_TRUE(f->unload());
}
