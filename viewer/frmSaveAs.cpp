/*
 * Asks for a file name, builds a plain copy of the page and writes it in the format that the name
 * calls for. Run drives the whole save and unloads the window on each way out, while AskFileName
 * repeats the dialog until it has a usable path or a cancel. Dialogs and event processing can
 * destroy this window or the document window, so both are held weakly and checked again after such
 * steps. A folder that was offered but does not exist is made only just before the write.
 */
#include "viewer/frmSaveAs.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QVBoxLayout>

#include "core/Decl.h"
#include "platform/HtmlView.h"
#include "viewer/SaveAsFile.h"
#include "core/SettingKeys.h"
#include "platform/Twips.h"
#include "platform/clsFontDialog.h"
#include "core/clsOptions.h"
#include "viewer/DocumentPage.h"
#include "platform/modMsgBox.h"
#include "core/modWinAPi.h"

namespace {

// Empty until setChooser is called, and an empty function means the real file dialog. Setting an
// empty one brings the dialog back.
frmSaveAs::Chooser &chooser()
{
    static frmSaveAs::Chooser c;
    return c;
}

QString text(const char *key)
{
    return Texts::Get(QString::fromLatin1(key));
}

// Ties the wait cursor to a scope, so that early returns restore it too. Qt keeps override cursors
// on a stack, so each set needs its restore.
class WaitCursor {
public:
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

// The two arrays run in parallel: the position of a filter is also that of its suffix, so "HTML
// Document(*.htm)" at 1 goes with "htm". Change them together.
const char *const kFilters[] = {"Windows Document(*.doc)", "HTML Document(*.htm)", "Text Document(*.txt)"};
const char *const kSuffixes[] = {"doc", "htm", "txt"};

} // namespace

frmSaveAs::frmSaveAs() : VForm(QStringLiteral("frmSaveAs"), VForm::Dialog)
{
    setWindowTitle(QStringLiteral("Запиши като"));
    // The title bar loses its close, minimize and maximize buttons, so the user does not end the
    // save from there; Run unloads the window itself.
    setWindowFlags(windowFlags() | Qt::CustomizeWindowHint);
    setWindowFlag(Qt::WindowCloseButtonHint, false);
    setWindowFlag(Qt::WindowMinMaxButtonsHint, false);
    lblCaption = new QLabel(QStringLiteral("Един момент моля..."), this);
    lblCaption->setAlignment(Qt::AlignCenter);
    auto *v = new QVBoxLayout(this);
    v->addWidget(lblCaption);
    resize(Twips::toPixels(4410), Twips::toPixels(720));
}

void frmSaveAs::setChooser(Chooser c)
{
    chooser() = std::move(c);
}

bool frmSaveAs::onLoad()
{
    oFontDlg().SetToForm(this, QString(), false);
    return true;
}

QString frmSaveAs::AskWithDialog(QWidget *owner, const QString &folder, const QString &proposed)
{
    // A folder not made yet: the dialog starts above it, with the name inside it proposed.
    const SaveAsFile::DialogStart start = SaveAsFile::StartOf(folder);
    QFileDialog dialog(owner, QStringLiteral("Запиши като"), start.existing.isEmpty() ? folder : start.existing);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The program asks itself before an old file is replaced.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    QStringList filters;
    for (const char *f : kFilters)
        filters << QString::fromLatin1(f);
    dialog.setNameFilters(filters);
    dialog.selectNameFilter(filters.first());
    // Set by hand for the first filter, because the connection below reacts only to later choices.
    // A name typed as "a" becomes "a.doc", or "a.txt" once the text filter is picked.
    dialog.setDefaultSuffix(QString::fromLatin1(kSuffixes[0]));
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, filters](const QString &filter) {
        const qsizetype i = filters.indexOf(filter);
        if (i >= 0)
            dialog.setDefaultSuffix(QString::fromLatin1(kSuffixes[i]));
    });
    // The two parts are joined without a separator, so a non-empty start.missing has to end with
    // its own.
    dialog.selectFile(start.missing + proposed);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return QString();
    return dialog.selectedFiles().first();
}

// Returns the chosen path, or "" on cancel or when this window has gone. A folder given as the
// file, or a No to replacing an old file, brings the dialog back with the same proposal.
QString frmSaveAs::AskFileName(const QString &title, QWidget *ownerIn)
{
    clsOptions &options = ModStaticOptions::GetOptions();
    const QString stored = options.DBProperty(QString::fromLatin1(SettingKey::SaveAsDir));
    const QString folder = SaveAsFile::DefaultFolder(stored, modWinAPi::GetMyDocumentsFolder());
    // Not made here: only a file saved in it makes it (makeFolderFor).
    sOfferedFolder = folder;
    const QString proposed = SaveAsFile::ProposedName(title);
    QPointer<frmSaveAs> self(this);
    QPointer<QWidget> owner(ownerIn);
    for (;;) {
        // Puts an arrow over any wait cursor while the user chooses; the restore after the dialog
        // takes off just this one.
        QApplication::setOverrideCursor(Qt::ArrowCursor);
        const QString path = chooser() ? chooser()(owner ? owner->window() : nullptr, folder, proposed)
                                       : AskWithDialog(owner ? owner->window() : nullptr, folder, proposed);
        QApplication::restoreOverrideCursor();
        if (!self || path.isEmpty())
            return QString();
        if (QFileInfo(path).isDir())
            continue;
        if (QFileInfo::exists(path)) {
            // Nothing is deleted here: the old file is replaced once the new one is whole.
            const int answer = modMsgBox::MessageBox(
                QStringLiteral("Файл с избраното име вече съществува. Да изтрия ли старият файл?"), modMsgBox::vbYesNo,
                QStringLiteral("Файла съществува"));
            if (!self)
                return QString();
            if (answer != modMsgBox::vbYes)
                continue;
        }
        // Kept from the first save on, the default folder too.
        const QString chosenFolder = SaveAsFile::FolderOf(QFileInfo(path).absoluteFilePath());
        // Written only when it differs from the stored value. On a first save stored is empty, so
        // even an accepted default folder is recorded.
        if (!chosenFolder.isEmpty() && chosenFolder != stored)
            options.setDBProperty(QString::fromLatin1(SettingKey::SaveAsDir), chosenFolder);
        return path;
    }
}

// Gives a path only when this call made the folder, and Run relies on that to know what it may
// remove after a failed write.
QString frmSaveAs::makeFolderFor(const QString &path) const
{
    const QString folder = SaveAsFile::FolderOf(QFileInfo(path).absoluteFilePath());
    // Both paths are cleaned before they are compared, so "C:/A/B/" and "C:/A/B" count as the same
    // folder. Any other missing folder is not made.
    if (folder.isEmpty() || QFileInfo(folder).isDir() || QDir::cleanPath(folder) != QDir::cleanPath(sOfferedFolder))
        return QString();
    // One level, as offered; a failure shows as the failed write.
    return QDir().mkdir(folder) ? folder : QString();
}

QString frmSaveAs::Run(DocumentPage *page, const QString &title)
{
    QPointer<frmSaveAs> self(this);
    // The document window; page is valid while doc is.
    QPointer<VForm> doc(page ? page->pageForm() : nullptr);
    // Each exit goes through here, so the window is unloaded whatever the result, unless it has
    // already gone.
    auto finish = [&](const QString &result) {
        if (self)
            unload();
        return result;
    };
    if (!doc)
        return finish(QString());
    sSaveTitle = SaveAsFile::SaveTitle(title);
    sSaveFile = AskFileName(title, doc);
    if (!self || !doc || sSaveFile.isEmpty())
        return finish(QString());

    QByteArray content;
    SaveAsFile::Format format = SaveAsFile::Word;
    {
        WaitCursor cursor;
        // Lets the waiting window paint before the build starts. The same call can also run a
        // close, hence the check that follows.
        QCoreApplication::processEvents();
        if (!self || !doc)
            return finish(QString());
        const bool built = page->QuickBuild();
        if (!self || !doc)
            return finish(QString());
        if (!built) {
            modMsgBox::MessageBox(text(SettingKey::TXT_SAVEAS_BUILD_ERROR), modMsgBox::vbCritical);
            return finish(QString());
        }
    }
    const QString programName = text(SettingKey::TXT_NAME);
    // No format has the value -1 here, so the first turn builds the content. After a failed write,
    // another ".doc" name reuses it, while a ".txt" name makes it anew.
    int made = -1; // the format of content
    for (;;) {
        format = SaveAsFile::FormatOf(sSaveFile);
        if (made != format) {
            content = SaveAsFile::Content(format, page->plainCopy()->document(),
                                          page->plainCopy()->Document()->bodyInnerHTML(), sSaveTitle, programName);
            made = format;
        }
        QString error;
        bool written = false;
        {
            WaitCursor cursor;
            // This made is the folder and hides the format number outside, but only within these
            // braces. The folder has to exist before the write.
            const QString made = makeFolderFor(sSaveFile);
            written = Decl::SaveWholeFile(sSaveFile, content, &error);
            // A folder made for a file that could not be written goes again (when still empty).
            if (!written && !made.isEmpty())
                QDir().rmdir(made);
        }
        if (written)
            break;
        modMsgBox::MessageBox(text(SettingKey::TXT_SAVEAS_ERROR) + QStringLiteral("\r\n") + error, modMsgBox::vbCritical,
                              QStringLiteral("Грешка"));
        if (!self || !doc)
            return finish(QString());
        // Another name, or cancel.
        sSaveFile = AskFileName(title, doc);
        if (!self || !doc || sSaveFile.isEmpty())
            return finish(QString());
    }
    // The plain copy is not kept.
    page->plainCopy()->Document()->setBodyInnerHTML(QString());
    return finish(sSaveFile);
}
