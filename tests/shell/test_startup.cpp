// Start-up: the order of its checks, its failures and the main window it brings up.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalServer>
#include <QMdiSubWindow>
#include <QProcess>

#include <ctime>
#include <thread>

#include "core/ProgramState.h"
#include "tests/shell/ShellFixture.h"
#include "shell/SingleInstance.h"
#include "platform/Twips.h"
#include "core/cDB.h"
#include "shell/frmMDIForm.h"
#include "shell/frmSplash.h"

namespace {

// A stand-in for the info window.
class InfoStub : public VForm {
public:
    // Carries the info window's form name and kind, so the main window can take it in as a child
    // of its MDI area.
    InfoStub() : VForm(QStringLiteral("frmMain"), VForm::MdiChild) {}
    // Shared by all stubs and kept from test to test, so a test that counts must set it to zero
    // first.
    static int made;

protected:
    // Counts loads and not constructions: a stub that is created but never loaded does not raise
    // the number.
    bool onLoad() override
    {
        ++made;
        return true;
    }
};
int InfoStub::made = 0;

// Replaces the whole content with 8192 equal bytes, so not even the database header is left and
// the file can't be recognised as a database. The ASSERT leaves only this helper; the calling test
// goes on with the failure noted.
void breakFile(const QString &path)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(QByteArray(8192, '\x5a'));
}

} // namespace

TEST(Startup, TheSplashStaysTheWholeTwoSeconds)
{
    ShellHome h;
    // At scale 1 the program's pauses last their real time, which this test measures.
    Clock::setIntervalScale(1);
    frmMDIForm m;
    // A coarse timer moves its wake-up by up to 5 % toward a whole second of the monotonic
    // clock: started 50 ms after one, a coarse pause of 2 s ends 50 ms early.
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const long ms = now.tv_nsec / 1000000;
    // Sleeps until the monotonic clock stands 50 ms past a whole second, the worst moment for a
    // coarse timer. At 300 ms the sum gives 750, at 20 ms it gives 30 and at 50 ms it gives 0;
    // adding 1050 keeps it positive for the largest remainder, 999.
    std::this_thread::sleep_for(std::chrono::milliseconds((1050 - ms) % 1000));
    QElapsedTimer t;
    t.start();
    // Blocks for as long as the splash is shown, so the elapsed time covers the pause.
    m.Initialize();
    EXPECT_GE(t.elapsed(), 2000);
}

// A start without the user's database has to stop with one message and leave the folder as it was.
// Opening a missing SQLite file normally creates an empty one, hence the check that none has
// appeared.
TEST(Startup, MissingUserDatabaseIsCriticalError7)
{
    ShellHome h;
    QFile::remove(h.home.userDb());
    // Taken before the start, to show that the failure changed nothing in the main database
    // either.
    const QByteArray mainBefore = testing_home::readText(h.home.mainDb()).toUtf8();
    EXPECT_EQ(modMain::Main(nullptr), modMain::StartResult::Failed);
    ASSERT_EQ(h.messages.size(), 1);
    EXPECT_EQ(h.messages[0].title, QStringLiteral("Критична грешка 7"));
    EXPECT_EQ(h.messages[0].text, QStringLiteral("Проблем при стартирането на Варникрор 5\r\nЛипсва файлът на потребителската база данни: ")
                                      + h.home.userDb());
    EXPECT_EQ(h.messages[0].flags, 16);
    EXPECT_EQ(modMain::mainWindow(), nullptr);
    EXPECT_FALSE(QFileInfo::exists(h.home.userDb()));
    EXPECT_EQ(testing_home::readText(h.home.mainDb()).toUtf8(), mainBefore);
    // The splash must not stay on screen after a start that failed.
    EXPECT_EQ(frmSplash::current(), nullptr);
}

TEST(Startup, UnreadableDatabasesStopCleanly)
{
    const struct {
        const char *what;
        // Each row sets exactly one of these, and the loop below prepares that one fault. Faults
        // of the user database carry the number 7 in the title, those of the main database don't.
        bool removeMain, breakMain, breakUser, emptyIssues, emptyMain, emptyUser, lockMain, lockUser;
        const char *title, *textPart;
    } cases[] = {
        {"damaged user database", false, false, true, false, false, false, false, false, "Критична грешка 7", "повредена"},
        {"missing main database", true, false, false, false, false, false, false, false, "Критична грешка", "Липсва файлът на основната база данни"},
        {"damaged main database", false, true, false, false, false, false, false, false, "Критична грешка", "не може да бъде отворена"},
        {"main database of 0 bytes", false, false, false, false, true, false, false, false, "Критична грешка", "е празен"},
        {"no State Gazette issue", false, false, false, true, false, false, false, false, "Критична грешка", "Грешка # 9"},
        // One message only: no notice of a setting that could not be written comes first.
        {"user database of 0 bytes", false, false, false, false, false, true, false, false, "Критична грешка 7", "е празен"},
        {"main database locked by another program", false, false, false, false, false, false, true, false, "Критична грешка", "заключена от друга програма"},
        {"user database locked by another program", false, false, false, false, false, false, false, true, "Критична грешка 7", "заключена от друга програма"},
    };
    for (const auto &c : cases) {
        ShellHome h;
        if (c.emptyUser) {
            QFile f(h.home.userDb());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        }
        // Declared outside the branch so that the lock lasts through the start and the checks, up
        // to the ROLLBACK at the end of the round.
        cDB holder;
        if (c.lockMain || c.lockUser) {
            holder.OpenDB(c.lockMain ? h.home.mainDb() : h.home.userDb());
            // An open exclusive transaction on a separate connection plays the part of the other
            // program.
            ASSERT_TRUE(holder.ExecNonQuery(QStringLiteral("BEGIN EXCLUSIVE"), false)) << c.what;
        }
        if (c.removeMain)
            QFile::remove(h.home.mainDb());
        if (c.breakMain)
            breakFile(h.home.mainDb());
        if (c.breakUser)
            breakFile(h.home.userDb());
        if (c.emptyMain) {
            QFile f(h.home.mainDb());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        }
        // The tables stay and only the issues go, so the database opens normally and the start
        // fails later than in the other cases.
        if (c.emptyIssues) {
            cDB db;
            db.OpenDB(h.home.mainDb());
            ASSERT_TRUE(db.ExecNonQuery(QStringLiteral("DELETE FROM dv"), false));
        }
        // Read after the fault was prepared: the comparison further down shows that the start left
        // a damaged, empty or locked user database just as it found it, without repairing or
        // filling it.
        const QByteArray userBefore = testing_home::readText(h.home.userDb()).toUtf8();
        EXPECT_EQ(modMain::Main(nullptr), modMain::StartResult::Failed) << c.what;
        // One message per failure; a second one would mean that an earlier step had reported the
        // same trouble by itself.
        ASSERT_EQ(h.messages.size(), 1) << c.what;
        EXPECT_EQ(h.messages[0].title, QString::fromUtf8(c.title)) << c.what;
        const QString &text = h.messages[0].text;
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.textPart))) << c.what << ": " << text.toStdString();
        // A sentence with the file's path; no statement nor the engine's English.
        EXPECT_TRUE(text.contains(c.breakUser || c.emptyUser || c.lockUser ? h.home.userDb() : h.home.mainDb())) << c.what << ": " << text.toStdString();
        // The comparison ignores case, so the engine's wording is caught however it is
        // capitalised.
        for (const char *raw : {"SELECT", "no such table", "file is not a database", "DatabaseOpen"})
            EXPECT_FALSE(text.contains(QLatin1String(raw), Qt::CaseInsensitive)) << c.what << ": " << text.toStdString();
        EXPECT_EQ(modMain::mainWindow(), nullptr) << c.what;
        // Looking for a missing main database must not create an empty one in its place.
        if (c.removeMain) {
            EXPECT_FALSE(QFileInfo::exists(h.home.mainDb()));
        }
        if (c.breakUser || c.emptyUser || c.lockUser) {
            EXPECT_EQ(testing_home::readText(h.home.userDb()).toUtf8(), userBefore);
        }
        if (c.lockMain || c.lockUser)
            holder.ExecNonQuery(QStringLiteral("ROLLBACK"), false);
    }
}

// Goes through two days: a good start that makes a copy, a change after it, damage to the file,
// then one start where the copy is refused and one where it is accepted.
TEST(Startup, DamageInsideTheUserDatabaseIsFoundAndItsLastGoodCopyOffered)
{
    ShellHome h;
    frmMDIForm::setInfoWindowFactory([] { return new InfoStub(); });
    // Stands for a new run of the program within one process. The shutdown, the release of the
    // options and the reset of the state come first, so that Main reads everything from disk
    // again. The messages are cleared so that the counts below belong to this start.
    auto startAgain = [&] {
        modMain::Shutdown();
        ModStaticOptions::Release();
        ProgramState::instance().reset();
        h.messages.clear();
        return modMain::Main(nullptr);
    };
    // A clean start keeps the day's copy of the user database.
    Clock::setToday(QDate(2024, 3, 1));
    ASSERT_EQ(modMain::Main(nullptr), modMain::StartResult::Started);
    // A mark set after the day's copy was made; whether it is still there later tells which file
    // is in use.
    ModStaticOptions::GetOptions().setDBProperty(QStringLiteral("OPT_Abr_TOP"), QStringLiteral("999"));
    modMain::Shutdown();

    // The next day 4 KiB of random bytes sit in the middle of the file.
    {
        // ReadWrite keeps the existing content, where WriteOnly alone would empty the file. The
        // header at the beginning stays whole, so the file still looks like a database and the
        // damage has to be found by examining what is inside.
        QFile f(h.home.userDb());
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.seek(f.size() / 2));
        QByteArray junk(4096, '\0');
        // A fixed sequence, the same in every run: the first byte is 13, the second 151.
        for (int i = 0; i < junk.size(); ++i)
            junk[i] = char((i * 7919 + 13) % 251);
        f.write(junk);
    }
    // Another day than that of the copy, so the date in the offer can be told apart from today's.
    Clock::setToday(QDate(2024, 3, 2));
    // Refusing the copy leaves nothing to start with, so the offer is followed by the critical
    // error. The refusal must also keep the copy, because the next start offers it again.
    h.answer = modMsgBox::vbNo;
    EXPECT_EQ(startAgain(), modMain::StartResult::Failed);
    ASSERT_EQ(h.messages.size(), 2);
    EXPECT_TRUE(h.messages[0].text.contains(QStringLiteral("повредена"))) << h.messages[0].text.toStdString();
    EXPECT_TRUE(h.messages[0].text.contains(QStringLiteral("01.03.2024"))) << h.messages[0].text.toStdString();
    EXPECT_EQ(h.messages[1].title, QStringLiteral("Критична грешка 7"));
    EXPECT_EQ(modMain::mainWindow(), nullptr);

    h.answer = modMsgBox::vbYes;
    EXPECT_EQ(startAgain(), modMain::StartResult::Started);
    // The copy was made before the change of that day.
    EXPECT_NE(ModStaticOptions::GetOptions().DBProperty(QStringLiteral("OPT_Abr_TOP")), QStringLiteral("999"));

    // Accepting the copy does not destroy the damaged file: it is kept beside the new one under
    // the day of the repair.
    EXPECT_TRUE(QFileInfo::exists(h.home.userDb() + QStringLiteral(".20240302.damaged")));
    // The factory is static and would hand stubs to later tests.
    frmMDIForm::setInfoWindowFactory(nullptr);
}

TEST(Startup, MainWindowOnTheDemoLibrary)
{
    ShellHome h;
    Clock::setToday(QDate(2005, 8, 23));
    // Other tests load stubs as well, and the count below must be that of this start alone.
    InfoStub::made = 0;
    frmMDIForm::setInfoWindowFactory([] { return new InfoStub(); });
    int hooked = 0;
    const int hook = frmMDIForm::addLoadHook([&hooked](frmMDIForm *) { ++hooked; });
    const auto started = modMain::Main(nullptr);
    // Removed before the result is asserted: the hook refers to a local variable, and a failed
    // ASSERT would leave the test with the hook still registered.
    frmMDIForm::removeLoadHook(hook);
    ASSERT_EQ(started, modMain::StartResult::Started);
    frmMDIForm::setInfoWindowFactory(nullptr);
    frmMDIForm *m = modMain::mainWindow();
    ASSERT_NE(m, nullptr);
    EXPECT_TRUE(h.messages.isEmpty());
    EXPECT_EQ(m->windowTitle(), QStringLiteral("Варникор"));
    EXPECT_EQ(m->panelText(1), QStringLiteral("2005.08.23"));
    EXPECT_EQ(m->panelText(2), ModStaticOptions::GetOptions().DBProperty(QStringLiteral("TXT_MDI_STATUSBAR_TITLE")));
    // The comparison above would also hold if both texts were empty, so this shows that there is
    // something to read.
    EXPECT_FALSE(m->panelText(2).isEmpty());
    EXPECT_EQ(m->todDate, QStringLiteral("2005-08-23"));
    EXPECT_EQ(m->aMonths[8], QStringLiteral("август"));
    EXPECT_EQ(hooked, 1);
    EXPECT_EQ(frmSplash::current(), nullptr);
    EXPECT_NE(ProgramState::instance().oDB, nullptr);
    EXPECT_NE(ProgramState::instance().oUserDB, nullptr);
    // The info window fills the MDI area.
    EXPECT_EQ(InfoStub::made, 1);
    ASSERT_TRUE(m->frmMain);
    ASSERT_NE(m->frmMain->subWindow(), nullptr);
    m->resize(900, 700);
    // The second round handles events that were posted while the first one ran, so the child
    // window has taken its final size before it is measured.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    // Compared with the viewport and not with the area itself, since the viewport is the room that
    // child windows really have.
    EXPECT_EQ(m->frmMain->subWindow()->geometry(), QRect(QPoint(0, 0), m->mdiArea->viewport()->size()));
    EXPECT_FALSE(m->cmdEvents->isVisible());
}

// An update cut short by a kill leaves its download or unpacked members behind: the next
// start removes them.
TEST(Startup, LeftoversOfAnUpdateAreRemoved)
{
    ShellHome h;
    const QString updates = h.home.path(QStringLiteral("Updates"));
    ASSERT_TRUE(QDir().mkpath(updates + QStringLiteral("/sub")));
    // One file lies in the folder and one in a subfolder, so a removal that looks only at the top
    // level is not enough.
    for (const QString &f : {QStringLiteral("/u1A2B.upd"), QStringLiteral("/sub/u107.upd")}) {
        QFile file(updates + f);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("left behind");
    }
    ASSERT_EQ(modMain::Main(nullptr), modMain::StartResult::Started);
    // Hidden and system entries are counted too, so a leftover of that kind can't pass unnoticed.
    // The subfolder has to be gone along with its file.
    EXPECT_TRUE(QDir(updates).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
}

TEST(Startup, TheButtonsBesideTheToolbarShowTheirWholeTextInTheUsersSize)
{
    ShellHome h;
    {
        cDB db;
        db.OpenDB(h.home.userDb());
        // Written before Main, which reads the size while it builds the window.
        db.ExecNonQuery(QStringLiteral("UPDATE Settings SET Value='12' WHERE Key='FontSize'"), false);
    }
    // A deadline is reported so that the events button is shown and laid out with the others.
    frmMDIForm::setDeadlineCheck([] { return true; });
    ASSERT_EQ(modMain::Main(nullptr), modMain::StartResult::Started);
    frmMDIForm::setDeadlineCheck(nullptr);
    frmMDIForm *m = modMain::mainWindow();
    ASSERT_NE(m, nullptr);
    for (QPushButton *b : {m->cmdNav[0], m->cmdNav[3], m->cmdEvents}) {
        EXPECT_EQ(b->font().pointSize(), 12) << b->text().toStdString();
        // The larger type needs more room than the text did before; a narrower button would cut it
        // off.
        EXPECT_GE(b->width(), b->fontMetrics().horizontalAdvance(b->text())) << b->text().toStdString();
    }
}

// The counterpart of the test above: a smaller type must not shrink the buttons below their
// designed width, which is given in twips, 1440 to the inch.
TEST(Startup, TheButtonsBesideTheToolbarKeepTheirWidthInASmallSize)
{
    ShellHome h;
    {
        cDB db;
        db.OpenDB(h.home.userDb());
        db.ExecNonQuery(QStringLiteral("UPDATE Settings SET Value='8' WHERE Key='FontSize'"), false);
    }
    ASSERT_EQ(modMain::Main(nullptr), modMain::StartResult::Started);
    frmMDIForm *m = modMain::mainWindow();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->cmdNav[0]->width(), Twips::toPixels(620));
    EXPECT_EQ(m->cmdEvents->width(), Twips::toPixels(915));
}

// The button and its blinking are decided separately. Anything due shows the button in every case,
// while the blinking depends on the day last seen: none or 2005-08-22 blinks, and 2005-08-23,
// which is today, doesn't.
TEST(Startup, DeadlinesShowTheButtonAndBlinkUntilSeenToday)
{
    const struct {
        const char *stored;
        bool blinks;
    } cases[] = {{"", true}, {"20050822", true}, {"20050823", false}};
    for (const auto &c : cases) {
        ShellHome h;
        Clock::setToday(QDate(2005, 8, 23));
        {
            cDB db;
            db.OpenDB(h.home.userDb());
            // Deleting first leaves exactly one row for the key, whatever the library already
            // holds.
            db.ExecNonQuery(QStringLiteral("DELETE FROM Settings WHERE Key='OPT_TMR_CHECK'"), false);
            db.ExecNonQuery(QStringLiteral("INSERT INTO Settings(Key,Value) VALUES('OPT_TMR_CHECK', ") + SqlLiteral(QString::fromLatin1(c.stored))
                                + QLatin1Char(')'),
                            false);
        }
        frmMDIForm::setDeadlineCheck([] { return true; });
        ASSERT_EQ(modMain::Main(nullptr), modMain::StartResult::Started);
        frmMDIForm::setDeadlineCheck(nullptr);
        frmMDIForm *m = modMain::mainWindow();
        EXPECT_FALSE(m->cmdEvents->isHidden()) << c.stored;
        EXPECT_EQ(m->tmrEvents->isActive(), c.blinks) << c.stored;
        // Opening the calendar stops the blinking and remembers the day.
        m->showCalendar();
        EXPECT_FALSE(m->tmrEvents->isActive());
        // Today is stored without separators, in the form of the third case, so another start on
        // the same day would not blink.
        EXPECT_EQ(ModStaticOptions::GetOptions().DBProperty(QStringLiteral("OPT_TMR_CHECK")), QStringLiteral("20050823"));
        EXPECT_EQ(FormRegistry::byClass(QStringLiteral("frmCalendar")).size(), 1);
    }
}

TEST(Startup, AsOfDateShowsInTheStatusBar)
{
    ShellHome h;
    Clock::setToday(QDate(2005, 8, 23));
    ASSERT_EQ(modMain::Main(nullptr), modMain::StartResult::Started);
    frmMDIForm *m = modMain::mainWindow();
    // Panel 2 opens nothing while no as-of date is set.
    emit m->panel2->clicked();
    EXPECT_TRUE(FormRegistry::byClass(QStringLiteral("frmVremeviProzorec")).isEmpty());
    // Set on the shared state and not through the window, which shows that the status bar follows
    // a change made elsewhere.
    ProgramState::instance().setAsOfDate(QDate(2004, 1, 5));
    EXPECT_EQ(m->panelText(2), QStringLiteral("Показано е състоянието към 05 януари 2004"));
    EXPECT_TRUE(m->panel2->font().bold());
    EXPECT_TRUE(m->panel2->font().underline());
    emit m->panel2->clicked();
    ASSERT_EQ(FormRegistry::byClass(QStringLiteral("frmVremeviProzorec")).size(), 1);
    ProgramState::instance().clearAsOfDate();
    // Clearing takes back both the text and the emphasis, so the bar doesn't go on suggesting a
    // limited view.
    EXPECT_EQ(m->panelText(2), QStringLiteral("Показани са всички документи"));
    EXPECT_FALSE(m->panel2->font().bold());
}

TEST(Startup, SecondInstanceAsksTheFirstToComeForward)
{
    // The process number keeps this name apart from a copy of the program in use and from tests
    // running at the same time.
    const QString name = QStringLiteral("varnikor-test-%1").arg(QCoreApplication::applicationPid());
    SingleInstance first(name);
    ASSERT_TRUE(first.tryBecomeFirst());
    int asked = 0;
    QObject::connect(&first, &SingleInstance::activateRequested, [&asked] { ++asked; });

    // The second copy runs in another process, as it does in real life.
    QProcess second;
    second.setProgram(QStringLiteral(VARNIKOR_BIN));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child must look for the same name, otherwise it would take itself for the first copy and
    // go on starting.
    env.insert(QStringLiteral("VARNIKOR_INSTANCE_NAME"), name);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    // A folder that doesn't exist serves as a tripwire: a child that got past the instance check
    // would report a critical error about it.
    env.insert(QStringLiteral("VARNIKOR_HOME"), QStringLiteral("/nonexistent-varnikor-home"));
    second.setProcessEnvironment(env);
    second.start();
    ASSERT_TRUE(second.waitForStarted(10000));
    QElapsedTimer t;
    t.start();
    // The first copy lives in this process and can answer only while its events are handled, so
    // the loop keeps them going instead of blocking until the child ends. After twenty seconds it
    // gives up and the next line reports it.
    while (second.state() != QProcess::NotRunning && t.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    ASSERT_EQ(second.state(), QProcess::NotRunning);
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    // It stopped before touching any database: no message about the missing folder.
    EXPECT_FALSE(QString::fromUtf8(second.readAllStandardError()).contains(QStringLiteral("Критична")));
    // Exactly one request for one second copy.
    EXPECT_EQ(asked, 1);

    // A socket left by a copy that crashed does not block the next start.
    SingleInstance stale(name + QStringLiteral("-stale"));
    {
        QLocalServer dead;
        ASSERT_TRUE(dead.listen(stale.name()));
        dead.close();
    }
    EXPECT_TRUE(stale.tryBecomeFirst());
}

// Checks the real program from outside: a failed start must be visible in the exit code and on
// standard error, not only in a window.
TEST(Startup, ProgramExitsNonZeroWithTheMessageOnStandardError)
{
    TestHome home(TestHome::Demo);
    QFile::remove(home.userDb());
    QProcess p;
    p.setProgram(QStringLiteral(VARNIKOR_BIN));
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A name of its own, because a copy already running under the same name would make this one
    // leave early with code 0.
    env.insert(QStringLiteral("VARNIKOR_INSTANCE_NAME"), QStringLiteral("varnikor-test-exit-%1").arg(QCoreApplication::applicationPid()));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    env.insert(QStringLiteral("VARNIKOR_HOME"), home.root());
    p.setProcessEnvironment(env);
    p.start();
    // A blocking wait is enough here, since the child needs no answer from this process.
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_NE(p.exitCode(), 0);
    EXPECT_TRUE(QString::fromUtf8(p.readAllStandardError()).contains(QStringLiteral("Критична грешка 7")));
    EXPECT_FALSE(QFileInfo::exists(home.userDb()));
}
