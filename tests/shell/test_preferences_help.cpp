// The deadline reminder's query, the product's web page, the user font command and the
// PDF reader installer item.

#include <gtest/gtest.h>

#include <QFontDialog>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include "tests/core/FakeDesktop.h"
#include "shell/DeadlineReminder.h"
#include "shell/PreferencesAndHelp.h"
#include "tests/shell/ShellFixture.h"
#include "platform/VForm.h"
#include "tests/common/WhenShown.h"
#include "core/cDB.h"
#include "platform/clsFontDialog.h"
#include "shell/frmMDIForm.h"
#include "core/mdCrypting.h"
#include "core/modWinAPi.h"

namespace {

// Encodes through the same function that the program uses for its date keys, so a row written by
// these tests holds the deadline in the form that the query compares.
QString key(const QDate &d)
{
    return mdCrypting::EncodeDate(d);
}

} // namespace

// The window is closed at both ends: today counts and so does the seventh day. With today at
// 2026-12-31 the offsets also cross the year, so 7 gives 2027-01-07, which is due, 8 gives
// 2027-01-08, which is not, and -1 gives 2026-12-30, which has passed.
TEST(DeadlineReminder, SevenDaysAheadCountsAndEightDoNot)
{
    const QDate today(2026, 12, 31);
    struct Case {
        int days;
        bool due;
    };
    const QList<Case> cases = {{0, true}, {7, true}, {8, false}, {-1, false}};
    for (const Case &c : cases) {
        // Each case gets a database of its own, so the row of an earlier case can't make a later
        // one due.
        FixtureDb main(QStringLiteral("INSERT INTO tc VALUES ('срок', '%1', '1');").arg(key(today.addDays(c.days))));
        ASSERT_TRUE(main.ok);
        EXPECT_EQ(DeadlineReminder::checkEvents(main.db, today), c.due) << c.days;
    }
    // A query that fails because its table is gone must answer "nothing due", so a damaged table
    // can't light the reminder.
    FixtureDb broken(QStringLiteral("DROP TABLE tc;"));
    EXPECT_FALSE(DeadlineReminder::checkEvents(broken.db, today));
}

// Follows the same limit through a whole start: the row goes into the main database, the installed
// check reads it and the main window shows the result. The two days on either side of the limit
// are enough to show that the window takes today from Clock and not from the system.
TEST(DeadlineReminder, TheMainWindowLightsItsButtonByTheOneClock)
{
    for (const int days : {7, 8}) {
        ShellHome h;
        Clock::setToday(QDate(2026, 12, 31));
        {
            // The row has to be there before Main runs, because the expectations below look at
            // what the start itself found. The inner scope ends the life of this cDB before the
            // program opens the same file.
            cDB db;
            db.OpenDB(h.home.mainDb());
            ASSERT_TRUE(db.ExecNonQuery(QStringLiteral("DELETE FROM tc; INSERT INTO tc VALUES ('срок', '%1', '1');")
                                            .arg(key(QDate(2026, 12, 31).addDays(days))),
                                        false));
        }
        // Must come before Main: the check is consulted while the main window starts.
        DeadlineReminder::install();
        ASSERT_EQ(modMain::Main(nullptr), modMain::StartResult::Started);
        // The check is held statically and would outlive this window, so it is taken out before a
        // later test can inherit it.
        frmMDIForm::setDeadlineCheck(nullptr);
        frmMDIForm *m = modMain::mainWindow();
        // isHidden reads the button's own state, whereas isVisible would also be false whenever
        // the window around it is not on screen.
        EXPECT_EQ(!m->cmdEvents->isHidden(), days == 7) << days;
        EXPECT_EQ(m->tmrEvents->isActive(), days == 7) << days;
    }
}

// An address passes only as a whole: an http or https scheme in either case, then a host, with no
// blank, quote or line break anywhere. It later becomes one argument of a browser's command line,
// where such characters could split it or add an option.
TEST(SupportSite, OnlyWholeHttpAddressesAreAccepted)
{
    struct Case {
        const char *url;
        bool ok;
    };
    const Case cases[] = {
        {"https://www.varnikor.bg/", true},
        {"http://example.org/page?x=1&y=2#top", true},
        {"HTTPS://EXAMPLE.ORG", true},
        {"", false},
        {"www.varnikor.bg", false},
        {"ftp://example.org/", false},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"https://", false},
        {"https://example.org/a b", false},
        {"https://example.org/\" --new-window file:///etc", false},
        {"https://example.org/'x'", false},
        {"https://example.org/\n--evil", false},
        {"-https://example.org/", false},
    };
    for (const Case &c : cases)
        EXPECT_EQ(PreferencesAndHelp::isAcceptableAddress(QString::fromUtf8(c.url)), c.ok) << c.url;
}

namespace {

// A web browser of the desktop that records its arguments.
struct FakeBrowser {
    // Registers the recorder as the default application for both web schemes, so an http and an
    // https page reach the same program.
    FakeBrowser()
    {
        const QString exe = desktop.recorder(QStringLiteral("browser"));
        // The path goes through JoinCommandLine so that it is written as one word of the command
        // line. The %u is appended outside it because it is the desktop entry's field code for a
        // single address and must stay bare to be replaced.
        desktop.defaultApp(QStringLiteral("fake-browser.desktop"), modWinAPi::JoinCommandLine({exe}) + QStringLiteral(" %u"),
                           {QStringLiteral("x-scheme-handler/http"), QStringLiteral("x-scheme-handler/https")});
    }
    // The browser is a process of its own, so its record appears some time after the call that
    // started it. The result of the wait is dropped on purpose: after ten seconds without a run
    // the caller's comparison fails and shows what was recorded.
    QStringList arguments()
    {
        (void)QTest::qWaitFor([this] { return desktop.ran(QStringLiteral("browser")); }, 10000);
        return desktop.recorded(QStringLiteral("browser"));
    }
    FakeDesktop desktop;
};

} // namespace

TEST(SupportSite, TheDefaultAddressGoesToTheBrowserAsOneArgument)
{
    ShellHome h;
    FakeBrowser browser;
    clsOptions &o = ModStaticOptions::GetOptions();
    // An empty setting makes the call fall back to the built-in address, and the property reads as
    // that address afterwards.
    o.setDBProperty(QStringLiteral("InternetPage"), QString());
    EXPECT_TRUE(PreferencesAndHelp::GoToSupportSite());
    EXPECT_EQ(o.DBProperty(QStringLiteral("InternetPage")), QStringLiteral("https://www.varnikor.bg/"));
    // Comparing the whole list proves that there was exactly one argument, neither split nor
    // accompanied by an option.
    EXPECT_EQ(browser.arguments(), QStringList{QStringLiteral("https://www.varnikor.bg/")});
    EXPECT_TRUE(h.messages.isEmpty());
}

// Covers two separate reasons for refusal, a bad address with a browser at hand and a good address
// with none. Both return false and show one message each.
TEST(SupportSite, AMalformedAddressOrNoBrowserStartsNothing)
{
    ShellHome h;
    {
        FakeBrowser browser;
        ModStaticOptions::GetOptions().setDBProperty(QStringLiteral("InternetPage"),
                                                     QStringLiteral("https://x.bg/\" --evil"));
        EXPECT_FALSE(PreferencesAndHelp::GoToSupportSite());
        ASSERT_EQ(h.messages.size(), 1);
        EXPECT_EQ(h.messages[0].text, QStringLiteral("Страницата не може да бъде отворена."));
        EXPECT_EQ(h.messages[0].flags, modMsgBox::vbCritical);
        EXPECT_EQ(h.messages[0].title, modMsgBox::AppTitle());
        // That nothing was started can't be waited for, so a process started by mistake gets 50 ms
        // to leave its record before the check.
        QTest::qWait(50);
        EXPECT_FALSE(browser.desktop.ran(QStringLiteral("browser")));
    }
    // A desktop without a web browser and without xdg-open.
    FakeDesktop empty;
    // PATH holds only the empty desktop's folder, otherwise the xdg-open of the machine running
    // the test could be found.
    ScopedEnv path("PATH", empty.bin().toUtf8());
    // A well-formed address, so that the refusal below can only come from the missing browser.
    ModStaticOptions::GetOptions().setDBProperty(QStringLiteral("InternetPage"), QStringLiteral("https://www.varnikor.bg/"));
    EXPECT_TRUE(PreferencesAndHelp::browserCommand(QStringLiteral("https://www.varnikor.bg/")).isEmpty());
    EXPECT_FALSE(PreferencesAndHelp::GoToSupportSite());
    // The list was not cleared, so the second message is counted on top of the one from the first
    // half.
    EXPECT_EQ(h.messages.size(), 2);
}

TEST(SupportSite, XdgOpenThatFindsNoBrowserIsTold)
{
    ShellHome h;
    // No default browser; xdg-open is there but has nothing to open the page with.
    FakeDesktop desktop;
    // The second argument decides the outcome: with 3 the run counts as failed and the user is
    // told, with 0 further down it counts as done.
    desktop.recorder(QStringLiteral("xdg-open"), 3);
    // The recorder's folder comes first, so its xdg-open is found before a real one, while the
    // system's ordinary commands stay reachable.
    ScopedEnv path("PATH", (desktop.bin() + QStringLiteral(":/usr/bin:/bin")).toUtf8());
    ModStaticOptions::GetOptions().setDBProperty(QStringLiteral("InternetPage"), QStringLiteral("https://www.varnikor.bg/"));
    // True means only that xdg-open was started. Its failure is known when it ends, which is why
    // the message is awaited and not expected at once.
    EXPECT_TRUE(PreferencesAndHelp::GoToSupportSite());
    ASSERT_TRUE(QTest::qWaitFor([&h] { return !h.messages.isEmpty(); }, 10000));
    EXPECT_EQ(desktop.recorded(QStringLiteral("xdg-open")), QStringList{QStringLiteral("https://www.varnikor.bg/")});
    EXPECT_EQ(h.messages[0].text, QStringLiteral("Страницата не може да бъде отворена."));
    EXPECT_EQ(h.messages[0].flags, modMsgBox::vbCritical);

    // One that opens it says nothing.
    h.messages.clear();
    desktop.recorder(QStringLiteral("xdg-open"), 0);
    // The record of the first run would satisfy the wait below at once, before the second run had
    // happened.
    QFile::remove(desktop.recordFile(QStringLiteral("xdg-open")));
    EXPECT_TRUE(PreferencesAndHelp::GoToSupportSite());
    ASSERT_TRUE(QTest::qWaitFor([&desktop] { return desktop.ran(QStringLiteral("xdg-open")); }, 10000));
    // Keeps the event loop running after the record appears, so a late error message would still
    // arrive and be caught.
    QTest::qWait(200);
    EXPECT_TRUE(h.messages.isEmpty());
}

// Runs the command twice, first cancelled and then accepted. A cancelled dialog must leave the
// stored size alone, and an accepted 14 points must be stored and shown as 12.
TEST(FontCommand, AChosenFontIsCappedStoredAndGivenToTheOpenWindows)
{
    ShellHome h;
    modFunctions::LoadFontOptions();
    VForm form(QStringLiteral("frmProbe"), VForm::Dialog);
    auto *label = new QLabel(QStringLiteral("проба"), &form);
    (new QVBoxLayout(&form))->addWidget(label);
    clsOptions &o = ModStaticOptions::GetOptions();
    const QString sizeBefore = o.DBProperty(QStringLiteral("FontSize"));

    // Has to be arranged before FontSettings, which does not return until its modal dialog has
    // closed.
    whenModalShown<QFontDialog>([](QFontDialog *d) {
        QFont f(QStringLiteral("DejaVu Serif"));
        f.setPointSize(20);
        d->setCurrentFont(f);
        d->reject();
    });
    PreferencesAndHelp::FontSettings(nullptr);
    EXPECT_EQ(o.DBProperty(QStringLiteral("FontSize")), sizeBefore);

    QString chosen;
    whenModalShown<QFontDialog>([&chosen](QFontDialog *d) {
        QFont f(QStringLiteral("DejaVu Serif"));
        f.setPointSize(14);
        d->setCurrentFont(f);
        // The family is read back from the dialog and not assumed, because a machine without this
        // font may settle on another one.
        chosen = d->currentFont().family();
        d->accept();
    });
    PreferencesAndHelp::FontSettings(nullptr);
    EXPECT_EQ(o.DBProperty(QStringLiteral("FontSize")), QStringLiteral("12"));
    EXPECT_EQ(o.DBProperty(QStringLiteral("FontCharset")), QStringLiteral("204"));
    EXPECT_EQ(o.DBProperty(QStringLiteral("FontName")), chosen);
    // The test never sets a font on the label, so the new one can only have come from the command
    // passing it on to open windows.
    EXPECT_EQ(label->font().family(), chosen);
    EXPECT_EQ(label->font().pointSize(), 12);
}

// Choosing the item must produce a single notice, marked as information and not as an error. Just
// the part of the sentence that matters is compared.
TEST(PdfReaderInstaller, SaysPlainlyThatNoneShipsHere)
{
    ShellHome h;
    PreferencesAndHelp::InstallPdfReader();
    ASSERT_EQ(h.messages.size(), 1);
    EXPECT_TRUE(h.messages[0].text.contains(QStringLiteral("не се доставя за тази система")))
        << h.messages[0].text.toStdString();
    EXPECT_EQ(h.messages[0].flags, modMsgBox::vbInformation);
}
