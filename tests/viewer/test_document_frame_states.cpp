// Two document windows in the MDI area: moving the activation between them must not
// restore their secondary windows again and again (the main window's restore focuses the
// document, which moves the activation once more).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

#include "core/Clock.h"
#include "tests/common/DocumentArea.h"
#include "tests/common/FakeMainWindow.h"
#include "platform/HtmlView.h"
#include "core/ProgramState.h"
#include "tests/common/TestHome.h"
#include "core/clsOptions.h"
#include "viewer/frmDocument.h"

namespace {

// Each test gets its own googletest fixture object, with home as its first data member, so the
// demo folder exists before SetUp opens a window and goes only after main and the counters.
class DocumentFrameStates : public ::testing::Test {
protected:
    void SetUp() override
    {
        Clock::setToday(QDate(2026, 12, 31));
        ProgramState::instance().reset();
        ModStaticOptions::Release();
        ProgramState::setDatabases(nullptr, nullptr);
        area = new QMdiArea();
        area->resize(1100, 800);
        area->show();
        VForm::setMainArea(area, area);
        // As the main window does it: focus the document, then restore its secondary windows.
        main.mdi = area;
        main.onSecondary = [this](VForm *form, MainWindowApi::Secondary what) {
            if (what == MainWindowApi::Secondary::Hide) {
                ++hides;
                return;
            }
            if (what != MainWindowApi::Secondary::Restore)
                return;
            ++restores;
            if (restores > 50)
                return; // the loop this test looks for; stop it before the stack ends
            // focusForm moves the activation, and processEvents delivers what follows from it
            // inside this callback. A restore caused by the focus change therefore comes back here
            // nested and raises restores again.
            form->focusForm();
            QCoreApplication::processEvents();
        };
        MainWindow::set(&main);
    }

    void TearDown() override
    {
        // The main window is detached first, so that unloading the forms below cannot reach the
        // callback. The forms then go, with their pending deletions, while area still exists.
        MainWindow::set(nullptr);
        for (VForm *f : FormRegistry::snapshot())
            f->unload();
        flushDeletes();
        VForm::setMainArea(nullptr, nullptr);
        delete area;
        ProgramState::setDatabases(nullptr, nullptr);
        ModStaticOptions::Release();
        ProgramState::instance().reset();
        Clock::setToday(QDate());
    }

    frmDocument *open(int32_t verid)
    {
        auto *doc = new frmDocument();
        doc->showForm(false);
        // EXPECT and not ASSERT, because googletest's fatal checks need a function that returns
        // void.
        EXPECT_TRUE(doc->BuildDocument2(verid, QStringLiteral("1"), false));
        QCoreApplication::processEvents();
        return doc;
    }

    TestHome home{TestHome::Demo};
    QMdiArea *area = nullptr;
    FakeMainWindow main;
    int restores = 0;
    int hides = 0;
};

} // namespace

TEST_F(DocumentFrameStates, ActivationAloneRestoresNothing)
{
    QPointer<frmDocument> a = open(1003);
    QPointer<frmDocument> b = open(1002);
    ASSERT_TRUE(a && b && a->subWindow() && b->subWindow());
    // Opening the two windows may already have caused restores; from here only the two activation
    // changes count.
    restores = 0;
    area->setActiveSubWindow(a->subWindow());
    QCoreApplication::processEvents();
    area->setActiveSubWindow(b->subWindow());
    QCoreApplication::processEvents();
    EXPECT_EQ(restores, 0);
    EXPECT_EQ(area->activeSubWindow(), b->subWindow());
}

TEST_F(DocumentFrameStates, MinimiseAndRestoreStillReachTheSecondaryWindows)
{
    QPointer<frmDocument> a = open(1003);
    QPointer<frmDocument> b = open(1002);
    ASSERT_TRUE(a && b && a->subWindow());
    restores = 0;
    a->subWindow()->showMinimized();
    QCoreApplication::processEvents();
    EXPECT_EQ(hides, 1);
    a->subWindow()->showNormal();
    QCoreApplication::processEvents();
    // The callback's own focusing may bring a further restore, so a small range is accepted. A
    // loop without end would run on until the guard stops it at 51.
    EXPECT_GE(restores, 1);
    EXPECT_LE(restores, 3);
}

TEST_F(DocumentFrameStates, TheBuiltPageTakesTheKeys)
{
    QPointer<frmDocument> a = open(1003);
    ASSERT_TRUE(a);
    // focusWidget() names the child that last asked for the focus, even when the window itself has
    // no keyboard focus, so the test does not depend on the desktop.
    EXPECT_EQ(a->focusWidget(), static_cast<QWidget *>(a->WebBrowser1));
}
