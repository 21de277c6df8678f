/*
 * Runs three menu commands whose lasting state lives elsewhere, in the font dialog object and the
 * database properties. A font choice passes from the dialog to the open forms, then to the main
 * window, and ends with the start page loaded again. A web page request goes through address
 * lookup, address test and choice of a command before a process is started, and its failures share
 * one message.
 */
#include "shell/PreferencesAndHelp.h"

#include <QApplication>
#include <QFileInfo>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include "core/SettingKeys.h"
#include "platform/VForm.h"
#include "platform/clsFontDialog.h"
#include "core/clsOptions.h"
#include "navigation/frmMain.h"
#include "shell/frmMDIForm.h"
#include "platform/modMsgBox.h"
#include "core/modReg.h"
#include "core/modWinAPi.h"

namespace PreferencesAndHelp {

namespace {

QString key(const char *name)
{
    return QString::fromLatin1(name);
}

void reloadStartPage()
{
    if (frmMain *info = frmMain::instance())
        info->webGO(QStringLiteral("info.htm"), QStringLiteral("info"));
}

} // namespace

void FontSettings(QWidget *owner)
{
    QPointer<QWidget> guard(owner);
    if (oFontDlg().ChooseAndStore(owner))
        ApplyUserFont();
    reloadStartPage();
}

void ApplyUserFont()
{
    for (VForm *form : FormRegistry::snapshot())
        oFontDlg().SetToForm(form, QString(), false);
    // The main window is no form of the registry: it takes the font with its own face.
    if (frmMDIForm *main = frmMDIForm::instance())
        main->applyUserFont();
}

QString DefaultAddress()
{
    // The literal below serves only when the table of defaults has no InternetPage entry.
    for (const auto &d : clsOptions::DefaultSettings())
        if (d.first == key(SettingKey::InternetPage))
            return d.second;
    return QStringLiteral("https://www.varnikor.bg/");
}

bool isAcceptableAddress(const QString &url)
{
    if (url.isEmpty() || url.size() > 2000)
        return false;
    for (const QChar c : url)
        if (c.isSpace() || c.category() == QChar::Other_Control || c == QLatin1Char('"') || c == QLatin1Char('\'')
            || c == QLatin1Char('`') || c == QLatin1Char('\\'))
            return false;
    // Strict mode refuses a malformed address instead of repairing it. A bare host name without
    // http or https has an empty scheme and fails the test below.
    const QUrl u(url, QUrl::StrictMode);
    const QString scheme = u.scheme().toLower();
    return u.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) && !u.host().isEmpty();
}

QStringList browserCommand(const QString &url)
{
    QString command;
    modReg::QueryRegValue(modReg::HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\Classes\\HTTP\\shell\\open\\command"),
                          QString(), command, modReg::KEY_READ);
    QStringList argv;
    if (!command.trimmed().isEmpty())
        argv = modWinAPi::ExpandCommand(command, url, true);
    // The fallback also covers a registry command whose program cannot be found on this system.
    if (argv.isEmpty() || QStandardPaths::findExecutable(argv.first()).isEmpty()) {
        const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
        if (opener.isEmpty())
            return {};
        // The address is an argument of its own, so no shell splits or expands it.
        argv = QStringList{opener, url};
    }
    return argv;
}

bool GoToSupportSite()
{
    clsOptions &o = ModStaticOptions::GetOptions();
    QString url = o.DBProperty(key(SettingKey::InternetPage)).trimmed();
    if (url.isEmpty()) {
        url = DefaultAddress();
        o.setDBProperty(key(SettingKey::InternetPage), url);
    }
    // Stays empty both for a refused address and for a missing browser, so one test below handles
    // both.
    QStringList argv;
    if (isAcceptableAddress(url))
        argv = browserCommand(url);
    auto cannotOpen = [] {
        modMsgBox::MessageBox(Texts::Get(key(SettingKey::TXT_MDI_ERR_LOADING_PAGE)), modMsgBox::vbCritical);
    };
    if (argv.isEmpty()) {
        cannotOpen();
        return false;
    }
    // xdg-open, the fallback, says only by its exit status that it found no browser: it
    // runs as a child whose end is heard, so that a page that did not open is told.
    if (QFileInfo(argv.first()).fileName() == QLatin1String("xdg-open")) {
        auto *opener = new QProcess(qApp);
        opener->setProcessChannelMode(QProcess::ForwardedChannels);
        // Captures by copy, because this runs after GoToSupportSite has returned.
        QObject::connect(opener, &QProcess::finished, opener, [opener, cannotOpen](int code, QProcess::ExitStatus status) {
            opener->deleteLater();
            if (status != QProcess::NormalExit || code != 0)
                cannotOpen();
        });
        opener->start(argv.first(), argv.mid(1));
        // A process that fails to start never emits finished, so the handler above would neither
        // delete it nor show the message; both are done here. The wait blocks the caller for up to
        // five seconds.
        if (!opener->waitForStarted(5000)) {
            delete opener;
            cannotOpen();
            return false;
        }
        // True says only that xdg-open started; a bad exit status brings the message later.
        return true;
    }
    if (modWinAPi::StartProcess(argv) == 0) {
        cannotOpen();
        return false;
    }
    return true;
}

void InstallPdfReader()
{
    QString text = Texts::Get(key(SettingKey::TXT_MDI_AR_NOINSTALLER));
    if (text.isEmpty())
        text = QStringLiteral("Инсталацията на Acrobat Reader е програма за Windows и не се доставя за тази система. "
                              "Инсталирайте програма за четене на PDF файлове от пакетите на системата.");
    modMsgBox::MessageBox(text, modMsgBox::vbInformation);
}

} // namespace PreferencesAndHelp
