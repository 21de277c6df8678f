// The main of every test program: a QApplication on the offscreen platform, then the tests.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkProxyFactory>
#include <QThread>

#include <gtest/gtest.h>

#include "core/EngineLibrary.h"
#include "core/clsOptions.h"
#include "tests/common/OutsideHostGuard.h"

namespace {

// The threads of this process that Qt's thread pools started (Qt's painting borrows them).
int poolThreads()
{
    int n = 0;
    const QString tasks = QStringLiteral("/proc/self/task");
    for (const QString &t : QDir(tasks).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(tasks + QLatin1Char('/') + t + QStringLiteral("/comm"));
        if (comm.open(QIODevice::ReadOnly) && comm.readAll().startsWith("Thread (pooled)"))
            ++n;
    }
    return n;
}

} // namespace

int main(int argc, char **argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The test programs live outside the program folder, and under AddressSanitizer dlopen
    // does not search the test program's run path: load the built engine by its full path,
    // so that a test program run by hand needs no LD_LIBRARY_PATH.
    const QString engine = QStringLiteral(VARNIKOR_APP_DIR "/libqorvel.so");
    if (QFileInfo::exists(engine))
        EngineLibrary::Reset(engine);
    int result = 0;
    {
        QApplication app(argc, argv);
        QNetworkProxyFactory::setApplicationProxyFactory(new OutsideHostGuard);
        ::testing::InitGoogleTest(&argc, argv);
        result = RUN_ALL_TESTS();
        // As the program does before it ends: the options object closes its databases while
        // the engine is still there.
        ModStaticOptions::Release();
    }
    // The application joins its pool threads as it goes, but a joined thread is still
    // ending for a moment, its thread data held only by the thread itself: the leak check
    // at exit must not run before they are gone.
    for (int i = 0; i < 5000 && poolThreads() > 0; ++i)
        QThread::usleep(1000);
    return result;
}
