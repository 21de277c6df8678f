// The windows the shell opens: About, the as-of date dialog, the search window's lookup.
#include <gtest/gtest.h>

#include <QTest>
#include <QTimer>

#include "tests/shell/ShellFixture.h"
#include "core/cDB.h"
#include "core/clsOptions.h"
#include "library/DocLookups.h"
#include "shell/frmAbout.h"
#include "shell/frmMDIForm.h"
#include "search/frmSearch.h"
#include "dates/frmVremeviProzorec.h"
#include "core/mdCrypting.h"
#include "tests/common/FlushDeletes.h"

#include <functional>

// The window is modal, so it is inspected from inside its own event loop and the texts are
// compared after it has gone.
TEST(ShellWindows, AboutShowsTheBaseAndClosesWithOk)
{
    ShellHome h;
    ASSERT_EQ(modMain::Main(nullptr), modMain::StartResult::Started);
    cDB *db = ModStaticOptions::GetOptions().DB();
    // The newest issue comes first in this order, and it is the one the window is expected to
    // name.
    const QString dv = db->GetSingleValue(QStringLiteral("SELECT dv FROM dv ORDER BY vtd DESC"), QString(), false).toString();
    QString act, title, label;
    // Queued before the window opens, the timer fires once the window's event loop runs. The texts
    // are copied out here because the form is no longer registered when showAbout returns, and the
    // click on OK is what lets it return.
    QTimer::singleShot(0, [&] {
        auto list = FormRegistry::byClass(QStringLiteral("frmAbout"));
        ASSERT_EQ(list.size(), 1);
        auto *f = static_cast<frmAbout *>(list.first());
        act = f->lblAct->text();
        title = f->windowTitle();
        label = f->Label1->text();
        f->cmdOK->click();
    });
    modMain::mainWindow()->showAbout();   // returns when the window has closed
    EXPECT_TRUE(FormRegistry::byClass(QStringLiteral("frmAbout")).isEmpty());
    EXPECT_EQ(title, QStringLiteral("За програмата"));
    EXPECT_TRUE(act.contains(QStringLiteral("бр. ") + dv + QStringLiteral(" от "))) << act.toStdString();
    EXPECT_TRUE(label.startsWith(QStringLiteral("Варникор – версия 5.0 (")));
}

// Takes a date through the dialog and back. The dialog reads and writes dates with dots, while the
// program keeps todDate with dashes.
TEST(ShellWindows, AsOfDialogSetsAndClearsTheDate)
{
    ShellHome h;
    Clock::setToday(QDate(2005, 8, 23));
    ASSERT_EQ(modMain::Main(nullptr), modMain::StartResult::Started);
    frmMDIForm *m = modMain::mainWindow();
    m->showAsOfDialog();
    auto list = FormRegistry::byClass(QStringLiteral("frmVremeviProzorec"));
    ASSERT_EQ(list.size(), 1);
    auto *f = static_cast<frmVremeviProzorec *>(list.first());
    // With no date set yet, the dialog proposes today as Clock gives it.
    EXPECT_EQ(f->CalendarDateText(), QStringLiteral("2005.08.23"));
    f->SetCalendarDate(QStringLiteral("2005.01.01"));
    f->cmdOK->click();
    // OK only hides the form. The same object is used again below, so the pointer stays good.
    EXPECT_FALSE(f->isVisible());
    EXPECT_TRUE(m->bIsSetDate);
    EXPECT_EQ(m->todDate, QStringLiteral("2005-01-01"));
    // The key for 2005-01-01 is written out here and not computed, so a change in the encoding
    // shows up too.
    EXPECT_EQ(m->sLawDateWhere, QStringLiteral(" AND vtd<='bxqr9'"));
    EXPECT_EQ(m->sDocDateWhere, QStringLiteral(" AND dt.dt<='bxqr9'"));
    // Shown again, it offers the date in force, and Clear can be pressed.
    m->showAsOfDialog();
    EXPECT_EQ(f->CalendarDateText(), QStringLiteral("2005.01.01"));
    EXPECT_TRUE(f->cmdClear->isEnabled());
    f->cmdClear->click();
    EXPECT_FALSE(m->bIsSetDate);
    EXPECT_EQ(m->todDate, QStringLiteral("2005-08-23"));
    EXPECT_EQ(m->sLawDateWhere, QString());
}

// However the dialog went in between (Windows › Close all, or unloaded outright), the next
// showing offers the date in force with Clear enabled, and Clear brings the whole base back.
TEST(ShellWindows, AsOfDialogOffersTheDateInForceAfterItsWindowWent)
{
    // Each case removes the dialog in its own way and then goes through the same steps, in a home
    // of its own.
    const struct {
        const char *how;
        std::function<void(frmMDIForm *, frmVremeviProzorec *)> closeThings;
    } cases[] = {
        {"Windows › Close all", [](frmMDIForm *m, frmVremeviProzorec *) { m->runCommand(MainWindowApi::Menu::Windows, 3); }},
        {"the dialog unloaded", [](frmMDIForm *, frmVremeviProzorec *f) { f->unload(); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.how);
        ShellHome h;
        Clock::setToday(QDate(2005, 8, 23));
        ASSERT_EQ(modMain::Main(nullptr), modMain::StartResult::Started);
        frmMDIForm *m = modMain::mainWindow();
        m->showAsOfDialog();
        // An empty list yields a null pointer through value(0), which the next line reports
        // instead of the test crashing.
        auto *f = qobject_cast<frmVremeviProzorec *>(FormRegistry::byClass(QStringLiteral("frmVremeviProzorec")).value(0));
        ASSERT_NE(f, nullptr);
        f->SetCalendarDate(QStringLiteral("2005.01.01"));
        f->cmdOK->click();
        ASSERT_TRUE(m->bIsSetDate);
        c.closeThings(m, f);
        // Carries out deletions that are still pending, so the next showing can't lean on a form
        // that is about to vanish. From here the old pointer must not be used, and it is fetched
        // again below.
        flushDeletes();

        m->showAsOfDialog();
        const auto open = FormRegistry::byClass(QStringLiteral("frmVremeviProzorec"));
        // Exactly one, so the new showing has not left a second dialog beside it.
        ASSERT_EQ(open.size(), 1);
        f = qobject_cast<frmVremeviProzorec *>(open.first());
        ASSERT_NE(f, nullptr);
        EXPECT_TRUE(f->isVisible());
        EXPECT_EQ(f->CalendarDateText(), QStringLiteral("2005.01.01"));
        ASSERT_TRUE(f->cmdClear->isEnabled());
        f->cmdClear->click();
        EXPECT_FALSE(m->bIsSetDate);
        EXPECT_TRUE(m->sLawDateWhere.isEmpty());
        // Clearing must also bring the status bar back to the text for the whole base, even though
        // the dialog is a new showing.
        EXPECT_EQ(m->panelText(2), ModStaticOptions::GetOptions().DBProperty(QStringLiteral("TXT_KAKEBILO_SHOWALL")));
    }
}

TEST(ShellWindows, SearchTitleOfAVersion)
{
    ShellHome h;
    cDB *db = ModStaticOptions::GetOptions().DB();
    // Takes a version together with the title of the document it belongs to, so the expected value
    // comes from the data and not from a fixed text.
    auto row = db->GetSingleRow(QStringLiteral("SELECT dv.id AS vid, dt.tt AS tt FROM dv, dt WHERE dt.id = dv.dti"), std::nullopt, false);
    ASSERT_TRUE(row.has_value());
    const int vid = (*row)["vid"].toInt();
    EXPECT_EQ(DocLookups::GetDocTitleByVerid(*db, vid), (*row)["tt"]);
    // No version has a negative number here; the lookup answers with an empty title and not with
    // an error.
    EXPECT_EQ(DocLookups::GetDocTitleByVerid(*db, -5), QString());
}

TEST(ShellWindows, QtDialogsSpeakBulgarian)
{
    modMain::installTranslations();
    // Qt looks up the standard buttons of its dialogs in this context, so one of its words shows
    // whether the translation is loaded.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Отказ"));
}
