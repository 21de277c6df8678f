// Outside programs: command lines, starting and waiting.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <QWidget>

#include "tests/core/FakeDesktop.h"
#include "core/modWinAPi.h"

using namespace modWinAPi;

TEST(CommandLine, SplitAndJoin)
{
    const struct {
        const char *line;
        QStringList words;
    } cases[] = {
        {"reader %1", {"reader", "%1"}},
        {"  reader   /o   \"%1\"  ", {"reader", "/o", "%1"}},
        {"\"C:\\Program Files\\Reader\\r.exe\" \"%1\"", {"C:\\Program Files\\Reader\\r.exe", "%1"}},
        {"a \"b \\\"c\\\" d\" e", {"a", "b \"c\" d", "e"}},
        {"a \"\" b", {"a", "", "b"}},
        {"x\"y z\"w", {"xy zw"}},
        {"", {}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(SplitCommandLine(QString::fromUtf8(c.line)), c.words) << c.line;
        // The round trip compares words and not text, since repeated spaces and needless quotes
        // are not kept.
        EXPECT_EQ(SplitCommandLine(JoinCommandLine(c.words)), c.words) << c.line;
    }
}

TEST(CommandLine, ValueStaysOneArgument)
{
    // The name holds spaces, a quote, shell characters and a %1 of its own. The value must not be
    // split, run or expanded again once it is put in.
    const QString file = QStringLiteral("/tmp/a b\";$(rm -rf ~)`x`%1.pdf");
    EXPECT_EQ(ExpandCommand(QStringLiteral("reader /o \"%1\""), file), (QStringList{"reader", "/o", file}));
    EXPECT_EQ(ExpandCommand(QStringLiteral("reader --file=%1"), file), (QStringList{"reader", "--file=" + file}));
    // Without a %1 the file is left out, unless the third argument asks for it to be added at the
    // end, as in the next call. An empty command stays empty even then.
    EXPECT_EQ(ExpandCommand(QStringLiteral("reader"), file), QStringList{"reader"});
    EXPECT_EQ(ExpandCommand(QStringLiteral("browser"), file, true), (QStringList{"browser", file}));
    EXPECT_EQ(ExpandCommand(QString(), file, true), QStringList{});
}

TEST(SyncShell, ProgramThatEnds)
{
    FakeDesktop desktop;
    const QString rec = desktop.recorder(QStringLiteral("tool"));
    // The argument must arrive exactly as written. If a shell took part in the start, it would
    // split it at the spaces and run the parts in $( ) and backticks.
    const QString arg = QStringLiteral("файл с интервал; $(echo no) `x` 'q'");
    EXPECT_TRUE(SyncShell({rec, arg, QStringLiteral("second")}, 5000, false, true));
    // The wait lasted until the program ended, so its record is complete.
    EXPECT_EQ(desktop.recorded(QStringLiteral("tool")), (QStringList{arg, QStringLiteral("second")}));
}

TEST(SyncShell, ProgramOutlivingTheTimeOutKeepsRunning)
{
    FakeDesktop desktop;
    const QString marker = desktop.root() + "/finished";
    // The marker file appears only after the one-second sleep, so it tells whether the script ran
    // to its end.
    const QString slow = desktop.script(QStringLiteral("slow"), QStringLiteral("sleep 1\ntouch '%1'").arg(marker));
    QElapsedTimer t;
    t.start();
    // True means that the program was started, not that it ended: the 200 ms run out long before
    // the script does.
    EXPECT_TRUE(SyncShell({slow}, 200, true, false));
    const qint64 waited = t.elapsed();
    // The lower bound leaves 50 ms of slack for the timer. The upper one stays under the script's
    // one second, so waiting for its end would fail here.
    EXPECT_GE(waited, 150);
    EXPECT_LT(waited, 900);
    EXPECT_FALSE(QFile::exists(marker));
    // It was not stopped: it finishes on its own.
    while (!QFile::exists(marker) && t.elapsed() < 5000)
        QThread::msleep(20);
    EXPECT_TRUE(QFile::exists(marker));
}

TEST(SyncShell, NoTimeLimitWaitsForTheEnd)
{
    FakeDesktop desktop;
    const QString marker = desktop.root() + "/finished";
    const QString slow = desktop.script(QStringLiteral("slow"), QStringLiteral("sleep 0.3\ntouch '%1'").arg(marker));
    // A limit of 0 means no limit. The marker is made after 0.3 seconds, so finding it right after
    // the return shows that the call waited for the end.
    EXPECT_TRUE(SyncShell({slow}, 0, false, false));
    EXPECT_TRUE(QFile::exists(marker));
}

TEST(SyncShell, MissingProgramFailsAtOnce)
{
    FakeDesktop desktop;
    // An existing file without execute permission, to tell "cannot be run" from "does not exist".
    const QString notExecutable = desktop.root() + "/plain.txt";
    QFile f(notExecutable);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("echo hi\n");
    f.close();

    // An absolute path and a bare name that do not exist, a file that cannot be run, an empty
    // program name, and no words at all.
    const QStringList commands[] = {
        {QStringLiteral("/nonexistent/reader"), QStringLiteral("x")},
        {QStringLiteral("no-such-program-anywhere-42")},
        {notExecutable},
        {QString()},
        {},
    };
    for (const QStringList &argv : commands) {
        QElapsedTimer t;
        t.start();
        EXPECT_FALSE(SyncShell(argv, 2000, true, false)) << argv.join(' ').toStdString();
        // Well under the 2000 ms limit passed in: a failed start must not use up the waiting time.
        EXPECT_LT(t.elapsed(), 500);
        EXPECT_EQ(StartProcess(argv), 0);
    }
}

TEST(Windows, CaptionIsEmptyVariantWithoutText)
{
    QWidget w;
    // An invalid variant stands for "no caption", both for a window without a title and for a null
    // window, so callers can test isValid() alone.
    EXPECT_FALSE(GetWindowCaption(&w).isValid());
    w.setWindowTitle(QStringLiteral("Закон"));
    EXPECT_EQ(GetWindowCaption(&w), QVariant(QStringLiteral("Закон")));
    EXPECT_FALSE(GetWindowCaption(nullptr).isValid());
}
