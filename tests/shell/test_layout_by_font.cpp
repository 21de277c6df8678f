// Every window laid out by its font: at each interface size the font command offers (8 to
// 12), the open windows show every text whole, no control runs into another and none sticks
// out of its window, at once, the main window's menus and status bar included; the result
// lists keep their buttons whole at the sizes the Windows menu's arrangements give them.
#include <gtest/gtest.h>

#include <QFontDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QStatusBar>

#include <functional>

#include "core/cDB.h"
#include "dates/frmCalendar.h"
#include "dates/frmDateChooser.h"
#include "dates/frmVremeviProzorec.h"
#include "navigation/frmDocSelect.h"
#include "navigation/frmLichnaPapka.h"
#include "navigation/frmMain.h"
#include "navigation/frmNewStuff.h"
#include "navigation/frmOtvarqniDokumenti.h"
#include "platform/HtmlView.h"
#include "platform/clsFontDialog.h"
#include "platform/frmARWarning.h"
#include "references/frmChenDetails.h"
#include "references/frmDocVersions.h"
#include "references/frmDocVersionsComp.h"
#include "references/frmPrepratki.h"
#include "references/frmToPrepratki.h"
#include "search/frmAbrev.h"
#include "search/frmDVView.h"
#include "search/frmDictionary.h"
#include "search/frmResult.h"
#include "search/frmSearch.h"
#include "shell/PreferencesAndHelp.h"
#include "shell/ProgramWiring.h"
#include "shell/frmAbout.h"
#include "shell/frmMDIForm.h"
#include "shell/frmSplash.h"
#include "tests/common/OpenForms.h"
#include "tests/common/LayoutFaults.h"
#include "tests/common/QStringPrint.h"
#include "tests/common/WhenShown.h"
#include "tests/shell/ShellFixture.h"
#include "updates/frmUpdatesFromFile.h"
#include "updates/frmUpdatesFromInet.h"
#include "viewer/frmDocument.h"
#include "viewer/frmRemarks.h"
#include "viewer/frmSaveAs.h"
#include "viewer/frmWBFind.h"

namespace {

using Menu = MainWindowApi::Menu;

// The separator repeats the line break and two spaces that the failure messages put before the
// first fault, so the faults line up.
QString joined(const QStringList &l)
{
    return l.join(QStringLiteral("\n  "));
}

// The sizes of controls that took the user font (message boxes and tab strips keep theirs).
QSet<int> controlSizes(const QWidget *w)
{
    // Covers descendants at any depth but not w itself. A font sized in pixels reports -1, which
    // matches none of the sizes asked for.
    QSet<int> out;
    for (const QWidget *c : w->findChildren<QWidget *>())
        out.insert(c->font().pointSize());
    return out;
}

// Starts the whole program anew for each test. A failed ASSERT in SetUp() keeps the test body from
// running, so the tests may use m without checking it.
class LayoutByFont : public ::testing::Test {
public:
    void SetUp() override
    {
        // The date, the answer to message boxes and the wiring are in place before Main(), so the
        // start already runs with them. A fixed day keeps texts that depend on the date the same
        // on each run.
        Clock::setToday(QDate(2026, 12, 31));
        h.answer = modMsgBox::vbYes;
        ProgramWiring::install();
        ASSERT_EQ(modMain::Main(nullptr), modMain::StartResult::Started);
        m = modMain::mainWindow();
        ASSERT_NE(m, nullptr);
        // A fixed size, so that the room the child windows get does not hang on a default.
        m->resize(1100, 760);
        m->show();
        settle();
    }

    // The interface size as the font command leaves it, without its dialog (a dialog would
    // take the activation from the windows that close when they lose it).
    void setSize(int points)
    {
        // ApplyUserFont() takes no size, so the new one has to be stored in oFontDlg() beforehand.
        oFontDlg().setFontSize(points);
        PreferencesAndHelp::ApplyUserFont();
        settle();
    }

    // The font command itself, its dialog answered with the size.
    void chooseSize(int points)
    {
        // Registered before the command runs, because the command stays inside the dialog's own
        // loop until it is answered. Starting from currentFont() changes the size alone and leaves
        // family and style as they were.
        whenModalShown<QFontDialog>([points](QFontDialog *d) {
            QFont f = d->currentFont();
            f.setPointSize(points);
            d->setCurrentFont(f);
            d->accept();
        });
        m->runCommand(Menu::Preferences, 1);
        settle();
    }

    // Opens act 1003 and looks its window up by class and tag, the tag being "V" and the number.
    // The result is null if what is found is not a frmDocument.
    frmDocument *act()
    {
        m->docNavigate({1003, QStringLiteral("1"), QStringLiteral("top"), QString()});
        settle();
        return qobject_cast<frmDocument *>(FormRegistry::findByTag(QStringLiteral("frmDocument"), QStringLiteral("V1003")));
    }

    // The active act's window with a command of the Links menu run for it.
    template <class W>
    W *linked(int item, const char *className)
    {
        // The Links commands work on the active document, so the act gets the focus before the
        // command is run.
        if (frmDocument *a = act())
            a->focusForm();
        m->runCommand(Menu::Links, item);
        settle();
        return only<W>(className);
    }

    template <class W>
    static W *shown(W *w)
    {
        // The pointer is returned even when load() refuses and the form is not shown, whereas
        // resultList() gives null in that case.
        if (w->load())
            w->showForm();
        settle();
        return w;
    }

    // The query has to be set before load(). There is no settle() here, so that several lists can
    // be opened in a row; the callers settle afterwards, directly or through setSize().
    frmResult *resultList()
    {
        auto *r = new frmResult();
        r->sQuery = QStringLiteral("облагане");
        if (!r->load())
            return nullptr;
        r->showForm();
        return r;
    }

    ShellHome h;
    frmMDIForm *m = nullptr;
};

} // namespace

TEST_F(LayoutByFont, EveryWindowShowsItsTextsWholeAtEverySize)
{
    // Each entry opens its window only when its turn comes, after the window before it has been
    // closed, and returns it, or null if it did not appear.
    const std::pair<const char *, std::function<QWidget *()>> windows[] = {
        {"main window", [&]() -> QWidget * { return m; }},
        {"info window", [&]() -> QWidget * { return frmMain::instance(); }},
        {"search", [&]() -> QWidget * { frmSearch::ShowSearch(); settle(); return frmSearch::instance(); }},
        {"date chooser", [&]() -> QWidget * {
             frmSearch::ShowSearch();
             frmSearch::instance()->cmdFrom_Click();
             settle();
             return only<frmDateChooser>("frmDateChooser");
         }},
        {"result list", [&]() -> QWidget * { return resultList(); }},
        {"State Gazette", [&]() -> QWidget * { m->runCommand(Menu::Extras, 2); settle(); return only<frmDVView>("frmDVView"); }},
        {"document", [&]() -> QWidget * { return act(); }},
        {"version history", [&]() -> QWidget * { return linked<frmDocVersions>(3, "frmDocVersions"); }},
        {"comparison", [&]() -> QWidget * { return linked<frmDocVersionsComp>(0, "frmDocVersionsComp"); }},
        {"references to", [&]() -> QWidget * { return linked<frmToPrepratki>(1, "frmToPrepratki"); }},
        {"references from", [&]() -> QWidget * { return linked<frmPrepratki>(2, "frmPrepratki"); }},
        {"article details", [&]() -> QWidget * {
             // The link is taken from the page itself. Inner HTML writes an ampersand as an
             // entity, so href="?chlendts=5&amp;x=1" must become ?chlendts=5&x=1 before it is
             // followed as a click would be.
             frmDocument *a = act();
             const QRegularExpression arrow(QStringLiteral("href=\"(\\?chlendts=[^\"]*)\""), QRegularExpression::CaseInsensitiveOption);
             a->followLink(arrow.match(a->WebBrowser1->Document()->bodyInnerHTML()).captured(1).replace(QStringLiteral("&amp;"),
                                                                                                          QStringLiteral("&")));
             settle();
             return only<frmChenDetails>("frmChenDetails");
         }},
        {"abbreviations", [&]() -> QWidget * { m->runCommand(Menu::Document, 2); settle(); return only<frmAbrev>("frmAbrev"); }},
        {"dictionary", [&]() -> QWidget * { m->runCommand(Menu::Extras, 11); settle(); return only<frmDictionary>("frmDictionary"); }},
        {"deadlines", [&]() -> QWidget * { m->runCommand(Menu::Extras, 9); settle(); return only<frmCalendar>("frmCalendar"); }},
        {"as-of date", [&]() -> QWidget * { m->runCommand(Menu::Extras, 7); settle(); return only<frmVremeviProzorec>("frmVremeviProzorec"); }},
        {"personal folder", [&]() -> QWidget * { m->runCommand(Menu::Extras, 4); settle(); return only<frmLichnaPapka>("frmLichnaPapka"); }},
        {"picker", [&]() -> QWidget * { act(); return shown(new frmDocSelect()); }},
        {"new documents", [&]() -> QWidget * { m->runCommand(Menu::Extras, 0); settle(); return only<frmNewStuff>("frmNewStuff"); }},
        {"opened documents", [&]() -> QWidget * { m->runCommand(Menu::File, 11); settle(); return only<frmOtvarqniDokumenti>("frmOtvarqniDokumenti"); }},
        {"find in page", [&]() -> QWidget * { act()->focusForm(); m->runCommand(Menu::Document, 1); settle(); return only<frmWBFind>("frmWBFind"); }},
        {"notes", [&]() -> QWidget * { act()->focusForm(); m->runCommand(Menu::Document, 9); settle(); return only<frmRemarks>("frmRemarks"); }},
        {"save as", [&]() -> QWidget * { return shown(new frmSaveAs()); }},
        {"update from a file", [&]() -> QWidget * { auto *w = new frmUpdatesFromFile(); w->showForm(); settle(); return w; }},
        {"update from the server", [&]() -> QWidget * { auto *w = new frmUpdatesFromInet(); w->showForm(); settle(); return w; }},
        {"about", [&]() -> QWidget * { return shown(new frmAbout()); }},
        {"splash", [&]() -> QWidget * { auto *w = new frmSplash(); w->show(); settle(); return w; }},
        {"PDF form warning", [&]() -> QWidget * { return shown(new frmCheckDialog()); }},
    };
    for (const auto &[name, open] : windows) {
        SCOPED_TRACE(name);
        // A QPointer turns null when its window is destroyed, so a window that closes during a
        // change of size is reported by name and not read after its end. That ASSERT ends the
        // whole test, and the remaining windows are then not tried.
        QPointer<QWidget> w = open();
        ASSERT_TRUE(w) << name;
        // Made anew for each window, so an exception granted to one does not excuse another.
        layout_faults::Allowed allowed;
        // The titles of acts are longer than the dictionary's lists are wide.
        if (auto *d = qobject_cast<frmDictionary *>(w.data()))
            allowed.longEntries = {d->cboName, d->cboLaw};
        // The notes marker lies on the page.
        if (auto *d = qobject_cast<frmDocument *>(w.data()))
            allowed.overlaps = {{d->Frame2, d->WebBrowser1}};
        // The size stays at 12 when a window is done, so the next one opens at 12 and is first
        // shrunk to 8, then grown point by point. Both directions are thus tried on each window
        // after the first.
        for (int size = 8; size <= 12; ++size) {
            setSize(size);
            ASSERT_TRUE(w) << name << " closed at size " << size;
            // Without this, a window that ignored the font would pass: unchanged texts still fit.
            // It asks for one control at the new size, since some keep a font of their own.
            EXPECT_TRUE(controlSizes(w).contains(size)) << name << " " << size;
            const QStringList faults = layoutFaults(w, allowed);
            EXPECT_TRUE(faults.isEmpty()) << name << " at size " << size << ":\n  " << joined(faults).toStdString();
        }
        // The main window and the info window stay open for the entries that follow. Forms go
        // through unload(), other widgets through close().
        if (w != m && w != frmMain::instance()) {
            if (auto *f = qobject_cast<VForm *>(w.data()))
                f->unload();
            else
                w->close();
        }
        settle();
    }
}

TEST_F(LayoutByFont, TheMainWindowsMenusAndStatusBarFollowTheFontCommandAtOnce)
{
    // Each size differs from the one before, upwards and downwards, so a font stuck at the former
    // size fails the comparisons.
    for (int size : {12, 8, 10}) {
        chooseSize(size);
        EXPECT_EQ(m->menuBar()->font().pointSize(), size);
        // A menu is a popup window and does not take its font from the menu bar by itself, so each
        // of the seven is checked. The cast relies on the Menu values running from 0 to 6.
        for (int which = 0; which < 7; ++which)
            EXPECT_EQ(m->menuOf(Menu(which))->font().pointSize(), size) << which;
        EXPECT_EQ(m->panel2->font().pointSize(), size);
        // The status bar as high as its texts: nothing of them cut at its foot.
        const QStringList faults = layoutFaults(m->statusBar());
        EXPECT_TRUE(faults.isEmpty()) << size << ":\n  " << joined(faults).toStdString();
        EXPECT_GE(m->panel2->height(), m->panel2->sizeHint().height()) << size;
    }
}

// Not a test of the fixture, whose SetUp() would have started the program before the stored size
// could be changed.
TEST(LayoutByFontAtStart, TheStatusBarOfAStartInTheLargestSizeShowsItsTextsWhole)
{
    ShellHome h;
    {
        // The inner block destroys this connection before the program starts and opens the same
        // file. UPDATE adds no row: if the setting were absent nothing would change, and the check
        // for 12 points below would show it.
        cDB db;
        db.OpenDB(h.home.userDb());
        db.ExecNonQuery(QStringLiteral("UPDATE Settings SET Value='12' WHERE Key='FontSize'"), false);
    }
    ProgramWiring::install();
    ASSERT_EQ(modMain::Main(nullptr), modMain::StartResult::Started);
    frmMDIForm *m = modMain::mainWindow();
    m->resize(1100, 760);
    m->show();
    settle();
    // Shows that the stored size was taken up at the start, with no font command run; otherwise
    // the layout check would prove nothing about size 12.
    EXPECT_EQ(m->mnuFile->font().pointSize(), 12);
    const QStringList faults = layoutFaults(m);
    EXPECT_TRUE(faults.isEmpty()) << joined(faults).toStdString();
}

TEST_F(LayoutByFont, ResultListsKeepTheirButtonsWholeInEveryArrangement)
{
    // A list that failed to load is held here as null, and one closed later becomes null, so the
    // ASSERT in the loop catches both.
    QList<QPointer<frmResult>> lists;
    for (int i = 0; i < 6; ++i)
        lists.append(resultList());
    settle();
    // Gathered over both sizes and the three arrangements. It keeps the test from passing on lists
    // that were wide enough throughout and never had to wrap their buttons.
    bool wrapped = false;
    // The two ends of the offered range. The size is set first and the windows arranged
    // afterwards, so the lists are measured in frames laid out under the new font.
    for (int size : {8, 12}) {
        setSize(size);
        // Cascade, tiled horizontally, tiled vertically.
        for (int arrangement = 0; arrangement < 3; ++arrangement) {
            m->runCommand(Menu::Windows, arrangement);
            settle();
            for (const QPointer<frmResult> &r : lists) {
                ASSERT_TRUE(r);
                // The list's geometry is in the coordinates of its parent, the subwindow, so it
                // can be held against sub->rect(). The same goes for the buttons and r->rect() as
                // long as they are direct children of the list.
                QMdiSubWindow *sub = r->subWindow();
                ASSERT_NE(sub, nullptr);
                SCOPED_TRACE(QStringLiteral("size %1, arrangement %2, %3x%4").arg(size).arg(arrangement).arg(sub->width()).arg(sub->height()).toStdString());
                // The list inside its frame as a whole, its buttons apart and inside it.
                EXPECT_TRUE(sub->rect().contains(r->geometry())) << r->x() << "," << r->y() << " " << r->width() << "x" << r->height() << " min " << r->minimumWidth() << "x" << r->minimumHeight() << " sub min " << sub->minimumWidth() << "x" << sub->minimumHeight();
                const QStringList faults = layoutFaults(r);
                EXPECT_TRUE(faults.isEmpty()) << joined(faults).toStdString();
                for (QPushButton *b : {r->Command1, r->cmdAddCase, r->cmdOpen, r->cmdExit})
                    EXPECT_TRUE(r->rect().contains(b->geometry())) << b->objectName().toStdString();
                // The first and the last button at different heights mean more than one line: with
                // Command1 at y 200 and cmdExit at y 230 the row has wrapped, with both at 200 it
                // has not.
                if (r->Command1->y() != r->cmdExit->y())
                    wrapped = true;
            }
        }
    }
    // The six vertical tiles are too narrow for one line of buttons: they went on more lines.
    EXPECT_TRUE(wrapped);
}
