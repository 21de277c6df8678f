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
#include "tests/common/FlushDeletes.h"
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

void settle()
{
    flushDeletes(4);
}

template <class W>
W *only(const char *className)
{
    const QList<VForm *> l = FormRegistry::byClass(QString::fromLatin1(className));
    return l.size() == 1 ? qobject_cast<W *>(l.first()) : nullptr;
}

QString joined(const QStringList &l)
{
    return l.join(QStringLiteral("\n  "));
}

class LayoutByFont : public ::testing::Test {
public:
    void SetUp() override
    {
        Clock::setToday(QDate(2026, 12, 31));
        h.answer = modMsgBox::vbYes;
        ProgramWiring::install();
        ASSERT_EQ(modMain::Main(nullptr), modMain::StartResult::Started);
        m = modMain::mainWindow();
        ASSERT_NE(m, nullptr);
        m->resize(1100, 760);
        m->show();
        settle();
    }

    // The interface size as the font command leaves it, without its dialog (a dialog would
    // take the activation from the windows that close when they lose it).
    void setSize(int points)
    {
        oFontDlg().setFontSize(points);
        PreferencesAndHelp::ApplyUserFont();
        settle();
    }

    // The font command itself, its dialog answered with the size.
    void chooseSize(int points)
    {
        whenModalShown<QFontDialog>([points](QFontDialog *d) {
            QFont f = d->currentFont();
            f.setPointSize(points);
            d->setCurrentFont(f);
            d->accept();
        });
        m->runCommand(Menu::Preferences, 1);
        settle();
    }

    frmDocument *act()
    {
        m->docNavigate(1003, QStringLiteral("V1003"), QStringLiteral("1"), QStringLiteral("top"), QString());
        settle();
        return qobject_cast<frmDocument *>(FormRegistry::findByTag(QStringLiteral("frmDocument"), QStringLiteral("V1003")));
    }

    // The active act's window with a command of the Links menu run for it.
    template <class W>
    W *linked(int item, const char *className)
    {
        if (frmDocument *a = act())
            a->focusForm();
        m->runCommand(Menu::Links, item);
        settle();
        return only<W>(className);
    }

    template <class W>
    static W *shown(W *w)
    {
        if (w->load())
            w->showForm();
        settle();
        return w;
    }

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

TEST_F(LayoutByFont, TheMainWindowsMenusAndStatusBarFollowTheFontCommandAtOnce)
{
    for (int size : {12, 8, 10}) {
        chooseSize(size);
        EXPECT_EQ(m->menuBar()->font().pointSize(), size);
        for (int which = 0; which < 7; ++which)
            EXPECT_EQ(m->menuOf(Menu(which))->font().pointSize(), size) << which;
        EXPECT_EQ(m->panel2->font().pointSize(), size);
        // The status bar as high as its texts: nothing of them cut at its foot.
        const QStringList faults = layoutFaults(m->statusBar());
        EXPECT_TRUE(faults.isEmpty()) << size << ":\n  " << joined(faults).toStdString();
        EXPECT_GE(m->panel2->height(), m->panel2->sizeHint().height()) << size;
    }
}

TEST(LayoutByFontAtStart, TheStatusBarOfAStartInTheLargestSizeShowsItsTextsWhole)
{
    ShellHome h;
    {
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
    EXPECT_EQ(m->mnuFile->font().pointSize(), 12);
    const QStringList faults = layoutFaults(m);
    EXPECT_TRUE(faults.isEmpty()) << joined(faults).toStdString();
}

TEST_F(LayoutByFont, ResultListsKeepTheirButtonsWholeInEveryArrangement)
{
    QList<QPointer<frmResult>> lists;
    for (int i = 0; i < 6; ++i)
        lists.append(resultList());
    settle();
    bool wrapped = false;
    for (int size : {8, 12}) {
        setSize(size);
        // Cascade, tiled horizontally, tiled vertically.
        for (int arrangement = 0; arrangement < 3; ++arrangement) {
            m->runCommand(Menu::Windows, arrangement);
            settle();
            for (const QPointer<frmResult> &r : lists) {
                ASSERT_TRUE(r);
                QMdiSubWindow *sub = r->subWindow();
                ASSERT_NE(sub, nullptr);
                SCOPED_TRACE(QStringLiteral("size %1, arrangement %2, %3x%4").arg(size).arg(arrangement).arg(sub->width()).arg(sub->height()).toStdString());
                // The list inside its frame as a whole, its buttons apart and inside it.
                EXPECT_TRUE(sub->rect().contains(r->geometry())) << r->x() << "," << r->y() << " " << r->width() << "x" << r->height() << " min " << r->minimumWidth() << "x" << r->minimumHeight() << " sub min " << sub->minimumWidth() << "x" << sub->minimumHeight();
                const QStringList faults = layoutFaults(r);
                EXPECT_TRUE(faults.isEmpty()) << joined(faults).toStdString();
                for (QPushButton *b : {r->Command1, r->cmdAddCase, r->cmdOpen, r->cmdExit})
                    EXPECT_TRUE(r->rect().contains(b->geometry())) << b->objectName().toStdString();
                if (r->Command1->y() != r->cmdExit->y())
                    wrapped = true;
            }
        }
    }
    // The six vertical tiles are too narrow for one line of buttons: they went on more lines.
    EXPECT_TRUE(wrapped);
}
