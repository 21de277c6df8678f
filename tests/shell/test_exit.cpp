// File › Exit, answered "Да", ends the program whatever is running at that moment: each
// case runs the whole program in a child process, from its start as main() starts it to the
// end of the process as main() ends it, and passes when the child has ended by itself, with
// the program's exit code, well within a generous bound.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <functional>

#include <dlfcn.h>
#include <netdb.h>
#include <unistd.h>

#include "core/Clock.h"
#include "core/SettingKeys.h"
#include "core/clsOptions.h"
#include "platform/modMsgBox.h"
#include "search/frmSearch.h"
#include "shell/ProgramWiring.h"
#include "shell/frmMDIForm.h"
#include "shell/modMain.h"
#include "tests/common/TestHome.h"

namespace {

// A host whose name takes long to look up, as an update server's may when the resolver
// cannot be reached; it is never asked of a resolver. Other names go to the system's.
const char kSlowHost[] = "slow-lookup.invalid";
std::atomic<int> g_slowLookupSeconds{0};

} // namespace

extern "C" int getaddrinfo(const char *node, const char *service, const struct addrinfo *hints, struct addrinfo **res)
{
    using Fn = int (*)(const char *, const char *, const struct addrinfo *, struct addrinfo **);
    static const Fn next = reinterpret_cast<Fn>(dlsym(RTLD_NEXT, "getaddrinfo"));
    if (node && std::strcmp(node, kSlowHost) == 0) {
        for (int i = 0; i < g_slowLookupSeconds.load(); ++i)
            sleep(1);
        return EAI_AGAIN;
    }
    return next ? next(node, service, hints, res) : EAI_FAIL;
}

namespace {

using Menu = MainWindowApi::Menu;

// From the start of the child to its end: far more than a start and an exit take under the
// sanitizers, far less than what the cases would hold the exit for.
constexpr unsigned kBoundSeconds = 30;

// Stops the child with a word on what was not as the case needs it.
[[noreturn]] void notAsNeeded(const char *what)
{
    std::fprintf(stderr, "not as the case needs it: %s\n", what);
    std::_Exit(5);
}

QWidget *shownWindow(const char *objectName)
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String(objectName) && w->isVisible())
            return w;
    return nullptr;
}

void setUpdateServer(const QString &base)
{
    clsOptions &o = ModStaticOptions::GetOptions();
    o.setDBProperty(QString::fromLatin1(SettingKey::ListUpdatesPage), base + QStringLiteral("/start/listupdates.php?id=%s"));
    o.setDBProperty(QString::fromLatin1(SettingKey::GetUpdatePage), base + QStringLiteral("/start/getupdate.php?id=%s"));
}

// File › Exit after ms, answered "Да" (inside whatever loop runs then).
void exitAfter(frmMDIForm *m, int ms)
{
    QTimer::singleShot(ms, m, [m] { m->runCommand(Menu::File, 15); });
}

// The whole program in this (child) process: started as main() starts it, then `running`
// once the event loop runs; ends as main() ends. Never returns.
[[noreturn]] void runProgram(const std::function<void(frmMDIForm *)> &running)
{
    alarm(kBoundSeconds);
    TestHome home;
    Clock::setToday(QDate(2026, 12, 31));   // deadlines within the week: the button blinks
    modMsgBox::setInterceptor([](const QString &, int flags, const QString &) {
        return (flags & 7) == modMsgBox::vbYesNo ? modMsgBox::vbYes : modMsgBox::vbOK;
    });
    ProgramWiring::install();
    if (modMain::Main(nullptr) != modMain::StartResult::Started)
        notAsNeeded("the program did not start");
    frmMDIForm *m = modMain::mainWindow();
    m->show();
    QTimer::singleShot(0, m, [m, running] { running(m); });
    const int rc = QApplication::exec();
    modMain::Shutdown();
    modMain::EndWithin(1000, rc);
    std::exit(rc);
}

struct Case {
    const char *what;
    std::function<void(frmMDIForm *)> running;
};

} // namespace

TEST(Exit, EndsTheProgramWhateverRuns)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const Case cases[] = {
        {"nothing else", [](frmMDIForm *m) { exitAfter(m, 0); }},
        {"a search",
         [](frmMDIForm *m) {
             m->runCommand(Menu::Document, 0);
             frmSearch *s = frmSearch::instance();
             s->txtSearch->setText(QStringLiteral("закон"));
             auto *poll = new QTimer(m);
             QObject::connect(poll, &QTimer::timeout, m, [m, s, poll] {
                 if (s->isSearching()) {
                     poll->stop();
                     m->runCommand(Menu::File, 15);
                 }
             });
             poll->start(0);
             s->Command1_Click();
             if (poll->isActive())
                 notAsNeeded("the exit came after the search");
         }},
        {"timers: the deadline button blinks, the abbreviations wait for the next keys",
         [](frmMDIForm *m) {
             m->runCommand(Menu::Document, 2);
             QWidget *abrev = shownWindow("frmAbrev");
             auto *box = abrev ? abrev->findChild<QLineEdit *>(QStringLiteral("Combo1")) : nullptr;
             if (!box)
                 notAsNeeded("no abbreviation window");
             box->setText(QStringLiteral("З"));
             auto *blink = m->findChild<QTimer *>(QStringLiteral("tmrEvents"));
             auto *typing = abrev->findChild<QTimer *>(QStringLiteral("Timer1"));
             if (!blink || !blink->isActive() || !typing || !typing->isActive())
                 notAsNeeded("the timers do not run");
             exitAfter(m, 0);
         }},
        {"the About box, a modal window with a loop of its own",
         [](frmMDIForm *m) {
             exitAfter(m, 300);
             m->runCommand(Menu::Help, 2);
         }},
        {"the internet dialog, modal, after its list request failed",
         [](frmMDIForm *m) {
             setUpdateServer(QStringLiteral("http://127.0.0.1:9"));
             exitAfter(m, 500);
             m->runCommand(Menu::File, 1);
         }},
        {"the internet dialog waiting for a server that does not answer",
         [](frmMDIForm *m) {
             auto *silent = new QTcpServer(m);
             if (!silent->listen(QHostAddress::LocalHost))
                 notAsNeeded("no local port");
             QObject::connect(silent, &QTcpServer::newConnection, silent, [silent] {
                 while (QTcpSocket *c = silent->nextPendingConnection())
                     c->setParent(silent);   // kept open, never answered
             });
             setUpdateServer(QStringLiteral("http://127.0.0.1:") + QString::number(silent->serverPort()));
             QTimer::singleShot(500, m, [m] {
                 if (!shownWindow("frmUpdatesFromInet"))
                     notAsNeeded("no internet dialog");
                 m->runCommand(Menu::File, 15);
             });
             m->runCommand(Menu::File, 1);
         }},
        {"a name lookup of the update server, given up by the dialog",
         [](frmMDIForm *m) {
             g_slowLookupSeconds = 3 * kBoundSeconds;
             setUpdateServer(QStringLiteral("http://") + QLatin1String(kSlowHost));
             // Stop, then close, while the name is being looked up.
             for (int ms : {300, 600})
                 QTimer::singleShot(ms, m, [] {
                     if (QWidget *w = shownWindow("frmUpdatesFromInet"))
                         w->close();
                 });
             m->runCommand(Menu::File, 1);
             exitAfter(m, 0);
         }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EXIT(runProgram(c.running), ::testing::ExitedWithCode(0), "");
    }
}
