// The program comes up with the info window and documents without Qt complaining about
// its signal connections.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMdiArea>
#include <QStringList>

#include "core/Clock.h"
#include "core/ProgramState.h"
#include "tests/common/TestHome.h"
#include "core/clsOptions.h"
#include "shell/frmMDIForm.h"
#include "navigation/frmMain.h"
#include "shell/modMain.h"
#include "platform/modMsgBox.h"

namespace {

QStringList g_warnings;
// Handler that was active before the test; collect passes each message on to it, and the test puts
// it back.
QtMessageHandler g_previous = nullptr;

void collect(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    // Debug and info messages are not kept, so only warnings and criticals can fail the test.
    if (type == QtWarningMsg || type == QtCriticalMsg)
        g_warnings << text;
    if (g_previous)
        g_previous(type, context, text);
}

} // namespace

TEST(StartupMessages, NoConnectionWarningAtStartUp)
{
    TestHome home;
    ModStaticOptions::Release();
    ProgramState::instance().reset();
    Clock::setIntervalScale(0);
    modMsgBox::setInterceptor([](const QString &, int, const QString &) { return int(modMsgBox::vbOK); });
    frmMDIForm::setInfoWindowFactory([]() -> VForm * { return new frmMain(); });
    g_warnings.clear();
    // The list is emptied first and the handler goes in before Main, so connections made during
    // start-up are covered.
    g_previous = qInstallMessageHandler(collect);
    ASSERT_EQ(modMain::Main(nullptr), modMain::StartResult::Started);
    ASSERT_NE(frmMain::instance(), nullptr);
    // A few rounds of the event loop let work queued by the start run while messages are still
    // collected.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    // Collecting ends here. Other warnings are tolerated: only a text containing QObject::connect
    // fails the test.
    qInstallMessageHandler(g_previous);
    for (const QString &w : g_warnings)
        EXPECT_FALSE(w.contains(QStringLiteral("QObject::connect"))) << w.toStdString();

    frmMDIForm::setInfoWindowFactory(nullptr);
    modMain::Shutdown();
    QCoreApplication::processEvents();
    modMsgBox::setInterceptor(nullptr);
    ModStaticOptions::Release();
    ProgramState::instance().reset();
    Clock::setIntervalScale(1);
}
