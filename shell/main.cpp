// Varnikor: the program's entry point.
#include <QApplication>
#include <QTextStream>

#include "platform/ProgramLook.h"
#include "shell/ProgramWiring.h"
#include "shell/SingleInstance.h"
#include "core/clsOptions.h"
#include "shell/modMain.h"
#include "platform/modMsgBox.h"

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

    ProgramWiring::install();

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
    // Everything of ours is closed and written: the rest of the end takes a second at most.
    modMain::EndWithin(1000, rc);
    return rc;
}
