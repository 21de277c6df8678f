// Windows that go when another window of the program takes the activation: a click into
// the main window's category tree, which brings the info window up and sends the other
// windows to the back while the activation is still being handed over.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEventLoop>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <functional>

#include "dates/frmDateChooser.h"
#include "navigation/frmMain.h"
#include "references/LinksCommands.h"
#include "references/frmChenDetails.h"
#include "references/frmPrepratki.h"
#include "references/frmToPrepratki.h"
#include "shell/frmMDIForm.h"
#include "tests/common/FlushDeletes.h"
#include "tests/shell/StartedProgram.h"
#include "viewer/frmDocument.h"

namespace {

using Menu = MainWindowApi::Menu;

// Lets the event loop run as the program's own loop does, waiting for events in between.
void runLoop(int ms = 50)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    flushDeletes(2);
}

VForm *openByCommand(MainWindowApi *m, Menu menu, int index, const char *cls)
{
    m->runCommand(menu, index);
    return FormRegistry::byClass(QString::fromLatin1(cls)).value(0);
}

struct Program : StartedProgram {
    QPointer<frmMain> info;
    QPointer<frmDocument> doc;

    Program()
    {
        if (!m)
            return;
        info = qobject_cast<frmMain *>(m->frmMain);
        runLoop();
        // The info window has been active once: its next activation sends the others back.
        if (info)
            m->mdiArea->setActiveSubWindow(info->subWindow());
        runLoop();
        m->docNavigate({1001, QStringLiteral("1"), QStringLiteral("top"), QString()});
        runLoop();
        doc = qobject_cast<frmDocument *>(FormRegistry::findByTag(QStringLiteral("frmDocument"), QStringLiteral("V1001")));
        runLoop();
    }

    // The click: the tree takes the main window's focus, then the main window the activation.
    void clickTheCategoryTree()
    {
        info->tvCats->setFocus(Qt::MouseFocusReason);
        m->activateWindow();
        runLoop();
    }
};

} // namespace

TEST(Deactivation, AToolWindowGoesSafelyWhenTheMainWindowIsClicked)
{
    struct Case {
        const char *what;
        std::function<VForm *(Program &)> open;
        bool unloads; // else it is only hidden, kept for the next time
    } cases[] = {
        {"abbreviations", [](Program &p) { return openByCommand(p.m, Menu::Document, 2, "frmAbrev"); }, true},
        {"dictionary", [](Program &p) { return openByCommand(p.m, Menu::Extras, 11, "frmDictionary"); }, true},
        {"personal folder", [](Program &p) { return openByCommand(p.m, Menu::Extras, 4, "frmLichnaPapka"); }, true},
        {"new documents", [](Program &p) { return openByCommand(p.m, Menu::Extras, 0, "frmNewStuff"); }, true},
        {"article details",
         [](Program &p) -> VForm * {
             auto *w = new frmChenDetails();
             w->sParams = QStringLiteral("Чл. 1|1|1001");
             w->Tag = p.doc->Tag;
             w->load();
             w->showForm(false);
             return w;
         },
         true},
        {"references from the act", [](Program &p) { return LinksCommands::openReferencesFromFor(p.doc->Tag); }, false},
        {"references to the act", [](Program &p) { return LinksCommands::openReferencesToFor(p.doc->Tag); }, false},
        {"date chooser",
         [](Program &p) -> VForm * {
             frmDateChooser *c = frmDateChooser::instance();
             c->iYear = 2026;
             c->iMonth = 12;
             c->iDay = 31;
             c->ShowAt(p.m->geometry().center());
             return c;
         },
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        Program p;
        ASSERT_NE(p.m, nullptr);
        ASSERT_TRUE(p.info);
        ASSERT_TRUE(p.doc);
        QPointer<VForm> w = c.open(p);
        ASSERT_TRUE(w);
        w->activateWindow();
        runLoop();
        ASSERT_EQ(QGuiApplication::focusWindow(), w->windowHandle());

        p.clickTheCategoryTree();
        EXPECT_EQ(QApplication::activeWindow(), p.m);
        if (c.unloads) {
            EXPECT_TRUE(w.isNull());
        } else {
            ASSERT_FALSE(w.isNull());
            EXPECT_FALSE(w->isVisible());
        }
        // The document went to its icon, the info window is in front.
        ASSERT_TRUE(p.doc);
        EXPECT_TRUE(p.doc->subWindow()->isMinimized());
        EXPECT_EQ(p.m->mdiArea->activeSubWindow(), p.info->subWindow());
    }
}
