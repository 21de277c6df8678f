#include "shell/modMain.h"

#include <QApplication>
#include <QPointer>
#include <QTextStream>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "core/Clock.h"
#include "core/DataFolder.h"
#include "core/Decl.h"
#include "core/ProgramState.h"
#include "platform/ProgramLook.h"
#include "shell/DatabaseCheck.h"
#include "shell/SingleInstance.h"
#include "platform/clsFontDialog.h"
#include "core/clsOptions.h"
#include "shell/frmMDIForm.h"
#include "shell/frmSplash.h"
#include "platform/modMsgBox.h"
#include "updates/UpdatesFolder.h"

namespace modMain {

namespace {
QPointer<frmMDIForm> g_mainWindow;

void processEvents(int times = 1)
{
    for (int i = 0; i < times; ++i)
        QCoreApplication::processEvents();
}

void bringForward()
{
    frmMDIForm *m = g_mainWindow;
    if (!m)
        return;
    if (m->isMinimized())
        m->setWindowState((m->windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
    m->show();
    m->raise();
    m->activateWindow();
}
} // namespace

int GetHtmlEngineVersion()
{
    // The browser layer is built with the program on Qt's text browser.
    return QT_VERSION_MAJOR;
}

void installTranslations()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    ProgramLook::InstallBulgarian();
}

StartResult Main(SingleInstance *instance)
{
    ProgramState &ps = ProgramState::instance();
    ps.bClosing = false;

    // One running copy: decided before either database is touched.
    if (instance && !instance->tryBecomeFirst()) {
        instance->ActivatePrevInstance();
        return StartResult::OtherInstance;
    }

    ProgramLook::InstallAppIcon();
    ProgramLook::InstallSettingWriteNotice();

    // The user's data folder, made from the shipped copies at the first start.
    const DataFolder::Prepared data = DataFolder::prepare();
    if (!data.ok) {
        QTextStream(stderr) << "Критична грешка: " << data.error << Qt::endl;
        modMsgBox::MessageBox(data.error, modMsgBox::vbCritical | modMsgBox::vbOKOnly, QStringLiteral("Критична грешка"));
        return StartResult::Failed;
    }
    if (!data.notice.isEmpty())
        modMsgBox::MessageBox(data.notice, modMsgBox::vbInformation | modMsgBox::vbOKOnly, QStringLiteral("Варникор"));
    // Downloads and unpacked members that a kill during an update left behind.
    UpdatesFolder::RemoveLeftovers();

    // Both databases are checked before anything reads them: a damaged one is restored,
    // replaced or named with what to do.
    if (!DatabaseCheck::AtStart(DatabaseCheck::Current(), Clock::today()))
        return StartResult::Failed;

    // The user font, from a user database that can be read; one that cannot is the main
    // window's critical error, and nothing is written to it before.
    if (ModStaticOptions::GetOptions().UserDBReadable())
        modFunctions::LoadFontOptions();
    modMsgBox::setFontHook([](QWidget *form) { oFontDlg().SetToForm(form, QStringLiteral("SAFon")); });
    processEvents();

    const int v = GetHtmlEngineVersion();
    if (v <= 3) {
        const QString text = QStringLiteral("Трябва да имате `Internet Explorer 4` или по-нова версия, за да стартирате програмата.\r\nВашата версия е ")
                             + QString::number(v) + QLatin1Char('.');
        QTextStream(stderr) << text << Qt::endl;
        modMsgBox::MessageBox(text, 0, QStringLiteral("Внимание"));
        return StartResult::Failed;
    }
    processEvents();
    ps.sDBPath = DataFolder::path(QStringLiteral("DB/KorDb.db"));
    ModStaticOptions::GetOptions().sDBPath = ps.sDBPath;

    auto *splash = new frmSplash();
    if (splash->load()) {
        splash->show();
        splash->raise();
    }
    processEvents(3);

    auto *main = new frmMDIForm();
    main->setAttribute(Qt::WA_DeleteOnClose, false);
    g_mainWindow = main;
    if (instance)
        QObject::connect(instance, &SingleInstance::activateRequested, main, &bringForward);
    main->Initialize();
    if (!main->Load()) {
        g_mainWindow = nullptr;
        main->deleteLater();
        processEvents();
        return StartResult::Failed;
    }
    processEvents();
    main->sizeInfoWindow();
    processEvents(3);
    return StartResult::Started;
}

frmMDIForm *mainWindow()
{
    return g_mainWindow.data();
}

void Shutdown()
{
    if (frmMDIForm *m = g_mainWindow) {
        m->ExitProgram();
        delete m;
    }
    g_mainWindow = nullptr;
    for (VForm *f : FormRegistry::snapshot())
        delete f;
    ModStaticOptions::Release();
}

void EndWithin(int ms, int exitCode)
{
    std::thread([ms, exitCode] {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        std::fflush(nullptr);
        std::_Exit(exitCode);
    }).detach();
}

} // namespace modMain
