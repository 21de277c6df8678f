#pragma once

// Tests of what shows only under a window manager. Such a test starts its own virtual
// screen (Xvfb, on the first free display from 170 up, so that parallel runs never share
// one) with openbox on it, and runs itself once more there, alone, on the xcb platform;
// in that run the body goes on, and its verdict is the test's. Without Xvfb or openbox the
// test is skipped and says why.
//
//   TEST(UnderAWindowManager, Something)
//   {
//       ON_WINDOW_MANAGER_SCREEN();
//       ... the body, on the screen with the window manager ...
//   }

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>
#include <QThread>

#include <functional>

namespace wm_screen {

// Set in the run on the screen.
constexpr const char *kMarker = "VARNIKOR_WM_SCREEN";

inline bool onScreen()
{
    return qEnvironmentVariableIsSet(kMarker);
}

inline bool waitFor(const std::function<bool()> &done, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QThread::msleep(20);
    }
    return true;
}

// Xvfb with openbox, ended with the object.
class Screen {
public:
    ~Screen()
    {
        for (QProcess *p : {&m_wm, &m_xvfb}) {
            if (p->state() == QProcess::NotRunning)
                continue;
            p->terminate();
            if (!p->waitForFinished(5000)) {
                p->kill();
                p->waitForFinished(2000);
            }
        }
    }

    // False with the reason when a program is missing or the screen does not come up.
    bool start(QString *why)
    {
        const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
        if (xvfb.isEmpty() || openbox.isEmpty()) {
            *why = QStringLiteral("this test needs Xvfb and openbox (scripts/install-deps.sh installs them)");
            return false;
        }
        if (!m_dir.isValid()) {
            *why = QStringLiteral("no temporary folder");
            return false;
        }
        for (int n = 170; n < 300 && m_display.isEmpty(); ++n) {
            const QString socket = QStringLiteral("/tmp/.X11-unix/X%1").arg(n);
            if (QFile::exists(socket) || QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
                continue;
            m_xvfb.setStandardOutputFile(QProcess::nullDevice());
            m_xvfb.setStandardErrorFile(QProcess::nullDevice());
            m_xvfb.start(xvfb, {QStringLiteral(":%1").arg(n), QStringLiteral("-screen"), QStringLiteral("0"),
                                QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
            if (!m_xvfb.waitForStarted(5000))
                continue;
            // Another run may have taken the number in between: that server ends at once.
            if (waitFor([&] { return QFile::exists(socket) || m_xvfb.state() == QProcess::NotRunning; }, 10000)
                && m_xvfb.state() == QProcess::Running)
                m_display = QStringLiteral(":%1").arg(n);
            else
                m_xvfb.waitForFinished(2000);
        }
        if (m_display.isEmpty()) {
            *why = QStringLiteral("no virtual screen could be started");
            return false;
        }
        // openbox runs its start-up command once it manages the screen.
        const QString ready = m_dir.filePath(QStringLiteral("ready"));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), m_display);
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), m_dir.filePath(QStringLiteral("cache")));
        m_wm.setProcessEnvironment(env);
        m_wm.setStandardOutputFile(QProcess::nullDevice());
        m_wm.setStandardErrorFile(QProcess::nullDevice());
        m_wm.start(openbox, {QStringLiteral("--sm-disable"), QStringLiteral("--startup"),
                             QStringLiteral("touch ") + ready});
        if (!m_wm.waitForStarted(5000) || !waitFor([&] { return QFile::exists(ready); }, 20000)) {
            *why = QStringLiteral("openbox did not start on ") + m_display;
            return false;
        }
        return true;
    }

    QString display() const { return m_display; }

private:
    QTemporaryDir m_dir;
    QProcess m_xvfb;
    QProcess m_wm;
    QString m_display;
};

enum class Run { Here, Done, Skipped };

// On the screen: Here. Otherwise the current test runs again on a screen of its own:
// Done (its failures are this test's), or Skipped with the reason.
inline Run runOnScreen(QString *why)
{
    if (onScreen())
        return Run::Here;
    Screen screen;
    if (!screen.start(why))
        return Run::Skipped;
    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    const QString name = QString::fromLatin1(test->test_suite_name()) + QLatin1Char('.') + QString::fromLatin1(test->name());
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kMarker), QStringLiteral("1"));
    env.insert(QStringLiteral("DISPLAY"), screen.display());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    // The keyboard library of X reads past its own buffer in a way the address checker stops
    // at; the check of that one call is left out (as scripts/walk.sh does).
    const QString asan = env.value(QStringLiteral("ASAN_OPTIONS"));
    env.insert(QStringLiteral("ASAN_OPTIONS"), (asan.isEmpty() ? QString() : asan + QLatin1Char(':')) + QStringLiteral("intercept_strndup=0"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + name});
    const bool finished = child.waitForStarted(10000) && child.waitForFinished(240000);
    const QString out = QString::fromLocal8Bit(child.readAll());
    if (!finished) {
        child.kill();
        child.waitForFinished(2000);
        ADD_FAILURE() << "the run on " << screen.display().toStdString() << " did not end:\n" << out.toStdString();
        return Run::Done;
    }
    if (out.contains(QStringLiteral("[  SKIPPED ]"))) {
        *why = out;
        return Run::Skipped;
    }
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        ADD_FAILURE() << "on " << screen.display().toStdString() << " with openbox:\n" << out.toStdString();
    return Run::Done;
}

} // namespace wm_screen

#define ON_WINDOW_MANAGER_SCREEN()                                            \
    do {                                                                      \
        QString wmWhy_;                                                       \
        switch (wm_screen::runOnScreen(&wmWhy_)) {                            \
        case wm_screen::Run::Here:                                            \
            break;                                                            \
        case wm_screen::Run::Skipped:                                         \
            GTEST_SKIP() << wmWhy_.toStdString();                             \
        case wm_screen::Run::Done:                                            \
            return;                                                           \
        }                                                                     \
    } while (0)
