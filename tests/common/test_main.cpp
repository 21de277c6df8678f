// The main of every test program: a QApplication on the offscreen platform, then the tests.
#include <QApplication>
#include <QFileInfo>
#include <QNetworkProxyFactory>

#include <gtest/gtest.h>

#include "core/EngineLibrary.h"
#include "core/clsOptions.h"
#include "tests/common/OutsideHostGuard.h"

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
    QApplication app(argc, argv);
    QNetworkProxyFactory::setApplicationProxyFactory(new OutsideHostGuard);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // As the program does before it ends: the options object closes its databases while
    // the engine is still there.
    ModStaticOptions::Release();
    return result;
}
