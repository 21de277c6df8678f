// Varnikor: the program's entry point.
#include <QApplication>
#include <QTextStream>

#include "ProgramLook.h"
#include "SingleInstance.h"
#include "clsOptions.h"
#include "modMain.h"
#include "modMsgBox.h"

// The info window registers itself with the main window when the program has one.
#if __has_include("frmMain.h")
#include "DeadlineReminder.h"
#include "DocumentOpener.h"
#include "InfoLinkHandler.h"
#include "frmMDIForm.h"
#include "frmMain.h"
#include "HtmlView.h"
#include "frmWBFind.h"
#define VARNIKOR_INFO_WINDOW 1
#endif

int main(int argc, char **argv)
{
    ProgramLook::PrepareLocale();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("varnikor"));
    // No display name: the desktop would append it to every caption ("... — Варникор"),
    // and the captions already say what they must.
    QApplication::setOrganizationName(QStringLiteral("Varnikor"));
    QApplication::setApplicationVersion(QStringLiteral("5.0"));
    modMain::installTranslations();

    // Without a screen nobody can answer a message: it goes to standard error.
    const QString platform = QGuiApplication::platformName();
    if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal")) {
        modMsgBox::setInterceptor([](const QString &text, int flags, const QString &title) {
            QTextStream(stderr) << title << ": " << QString(text).replace(QStringLiteral("\r\n"), QStringLiteral(" ")) << Qt::endl;
            return (flags & 7) == modMsgBox::vbYesNo ? modMsgBox::vbYes : modMsgBox::vbOK;
        });
    }

#ifdef VARNIKOR_INFO_WINDOW
    frmMDIForm::setInfoWindowFactory([]() -> VForm * { return new frmMain(); });
    DocumentOpener::install();
    DeadlineReminder::install();
    // Find in page, for every window that asks the main window for it: the one find window.
    frmMDIForm::setFindWindow([](HtmlView *view) {
        if (view)
            frmWBFind::ShowFindInDocument(view->Document(), view->window());
    });
    // Ctrl+F in the info window opens the one find window, as in a document.
    frmMain::setFindHook([](HtmlView *view) {
        if (frmMDIForm *mdi = frmMDIForm::instance())
            mdi->showFindInDocument(view);
    });
    // The start page's update links are the File menu's commands.
    InfoLinkHandler::hooks().FileUpdates = [] {
        if (frmMDIForm *mdi = frmMDIForm::instance())
            mdi->mnuFile_Click(0);
    };
    InfoLinkHandler::hooks().InternetUpdates = [] {
        if (frmMDIForm *mdi = frmMDIForm::instance())
            mdi->mnuFile_Click(1);
    };
    // The automatic update at start-up: frmMDIForm::AutomaticInternetUpdates.
#endif

    SingleInstance instance;
    const modMain::StartResult r = modMain::Main(&instance);
    if (r == modMain::StartResult::OtherInstance)
        return 0;
    if (r == modMain::StartResult::Failed) {
        ModStaticOptions::Release();
        return 1;
    }
    const int rc = app.exec();
    modMain::Shutdown();
    return rc;
}
