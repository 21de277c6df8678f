#include "navigation/InfoLinkHandler.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

#include "core/Decl.h"
#include "library/DocumentKey.h"
#include "navigation/DocumentOpener.h"
#include "navigation/frmMain.h"
#include "navigation/frmNewStuff.h"
#include "platform/MainWindow.h"
#include "viewer/InternalLink.h"
#include "core/ProgramState.h"
#include "library/DocLookups.h"

namespace InfoLinkHandler {

namespace {

// The local file a page address names: "file:" addresses and paths, without "?" and "#".
QString pageFileOf(const QString &URL)
{
    QString path = URL;
    if (path.startsWith(QLatin1String("file:"), Qt::CaseInsensitive)) {
        const QUrl url(path);
        if (!url.isLocalFile())
            return QString();
        path = url.toLocalFile();
    } else if (QRegularExpression(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+:")).match(path).hasMatch()) {
        return QString(); // another scheme: nothing local
    }
    const qsizetype cut = path.indexOf(QRegularExpression(QStringLiteral("[?#]")));
    if (cut >= 0)
        path.truncate(cut);
    // A bare page name is one of the HTML folder.
    if (!path.isEmpty() && QFileInfo(path).isRelative())
        path = Decl::getAppPath(QStringLiteral("HTML/") + path);
    return path;
}

// The id after the last keyword, up to the last "tp=" (or the end); false when it is not a number.
bool idAfter(const QString &URL, const QString &keyword, int32_t *id)
{
    const qsizetype at = URL.lastIndexOf(keyword, -1, Qt::CaseInsensitive);
    if (at < 0)
        return false;
    const qsizetype from = at + keyword.size();
    const qsizetype tp = URL.lastIndexOf(QStringLiteral("tp="), -1, Qt::CaseInsensitive);
    QString text;
    if (tp < 0)
        text = URL.mid(from);
    else if (tp >= from)
        text = URL.mid(from, tp - from);
    else
        return false;
    return ParseId(text, id);
}

// A page file (".htm", ".html") whose folder is the HTML folder or lies inside it. A missing
// file passes: the browser shows its own message page for it.
bool isPageOfHtmlFolder(const QString &path)
{
    const QFileInfo fi(path);
    const QString suffix = fi.suffix().toLower();
    if (suffix != QLatin1String("htm") && suffix != QLatin1String("html"))
        return false;
    auto canonicalOr = [](const QString &p) {
        const QString c = QFileInfo(p).canonicalFilePath();
        return c.isEmpty() ? QDir::cleanPath(QFileInfo(p).absoluteFilePath()) : c;
    };
    const QString folder = canonicalOr(Decl::getAppPath(QStringLiteral("HTML")));
    const QString dir = canonicalOr(fi.absolutePath());
    return dir == folder || dir.startsWith(folder + QLatin1Char('/'));
}

// The version to open for an act: its current one, or the one in force at the as-of date.
int32_t lastVersionOf(int32_t titid)
{
    cDB *db = ProgramState::mainDb();
    return db ? DocLookups::GetDocLastVeridByTitid(*db, titid, DateFilter::current()) : -1;
}

} // namespace

QString OpenFailedText()
{
    return QStringLiteral("Грешка при отварянето.");
}

Decision Decide(const QString &URL, const QString &selector)
{
    Decision d;
    if (URL.endsWith(QLatin1String(".htm")) || URL.contains(QLatin1String("help.htm"), Qt::CaseInsensitive)) {
        // Only page files inside the HTML folder load.
        const QString file = pageFileOf(URL);
        d.action = !file.isEmpty() && isPageOfHtmlFolder(file) ? Action::LoadPage : Action::Refuse;
        return d;
    }
    if (URL.endsWith(QLatin1String("newwin"))) {
        d.action = Action::ShowNewStuff;
        return d;
    }
    if (selector == QLatin1String("info")) {
        if (URL.contains(QLatin1String("HowToUpdate"))) {
            d.action = Action::HowToUpdate;
            return d;
        }
        if (URL.contains(QLatin1String("UpdateInet"))) {
            d.action = Action::InternetUpdates;
            return d;
        }
        if (URL.contains(QLatin1String("UpdateFile"))) {
            d.action = Action::FileUpdates;
            return d;
        }
    }

    const qsizetype tp = URL.lastIndexOf(QStringLiteral("tp="), -1, Qt::CaseInsensitive);
    const QString rest = tp >= 0 ? URL.mid(tp + 3) : URL.mid(2);
    const qsizetype hashAt = rest.indexOf(QLatin1Char('#'));
    d.type = hashAt >= 0 ? rest.left(hashAt) : rest;
    d.anchor = hashAt >= 0 ? rest.mid(hashAt + 1) : QString();

    if (URL.contains(QLatin1String("loadver="), Qt::CaseInsensitive)) {
        if (!idAfter(URL, QStringLiteral("loadver="), &d.id))
            return Decision();
        if (d.type == QLatin1String("7")) {
            d.action = Action::OpenStoredForm;
            d.anchor.clear();
            return d;
        }
        d.key = DocumentKey::Make(d.type, d.id);
        d.action = d.anchor.isEmpty() ? Action::Refuse : Action::OpenDocument;
        return d;
    }
    if (URL.contains(QLatin1String("loadtit="), Qt::CaseInsensitive)) {
        if (!idAfter(URL, QStringLiteral("loadtit="), &d.id))
            return Decision();
        if (d.anchor.isEmpty()) {
            d.action = Action::Refuse;
            return d;
        }
        if (d.type == QLatin1String("1")) {
            d.action = Action::OpenByTitle;
        } else {
            d.key = DocumentKey::Document(d.id);
            d.action = Action::OpenDocument;
        }
        return d;
    }
    return Decision();
}

void wbInfo_BeforeNavigate2(const QString &URL, bool &Cancel, const QString &selector)
{
    Decision d = Decide(URL, selector);
    Cancel = d.action != Action::LoadPage;
    MainWindowApi *main = MainWindow::get();
    switch (d.action) {
    case Action::LoadPage:
    case Action::Refuse:
        return;
    case Action::ShowNewStuff:
        frmNewStuff::showNewStuff();
        return;
    case Action::HowToUpdate:
        if (frmMain *info = frmMain::instance())
            info->webGO(QStringLiteral("help.htm#manual"), QStringLiteral("help"));
        return;
    case Action::InternetUpdates:
        if (main)
            main->runCommand(MainWindowApi::Menu::File, 1);
        return;
    case Action::FileUpdates:
        if (main)
            main->runCommand(MainWindowApi::Menu::File, 0);
        return;
    case Action::OpenStoredForm: {
        QString path;
        DocumentOpener::openStoredForm(d.id, path, OpenFailedText());
        return;
    }
    case Action::OpenByTitle:
        d.id = lastVersionOf(d.id);
        d.key = DocumentKey::Version(d.id);
        [[fallthrough]];
    case Action::OpenDocument:
        if (main)
            main->docNavigate({d.id, d.type, d.anchor, QString()});
        return;
    }
}

} // namespace InfoLinkHandler
