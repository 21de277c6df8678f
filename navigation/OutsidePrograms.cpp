/*
 * Finds a command line for the PDF reader or the word processor, puts the file into it and starts
 * the program. Both lookups try the registry first and end in a bare program name, so they never
 * return an empty command. The export works in a fixed order: a free name, the RTF text, the file
 * on disk, then the program. A failed start therefore still leaves the document saved, and the
 * message can tell the user where.
 */
#include "navigation/OutsidePrograms.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>

#include "core/Decl.h"
#include "platform/HtmlView.h"
#include "library/StoredFiles.h"
#include "viewer/frmDocument.h"
#include "core/mdCrypting.h"
#include "core/modFunctions.h"
#include "platform/modMsgBox.h"
#include "core/modReg.h"
#include "core/modWinAPi.h"

namespace OutsidePrograms {

namespace {

// Longest base of an export name: file systems take 255 bytes per name.
constexpr int kMaxBaseLength = 120;
// Each try costs a look at the disk. The limit makes a crowded folder end in an error message and
// not in an endless loop.
constexpr int kMaxNameTries = 200;

const QString kWordpadPaths[] = {
    QStringLiteral("C:\\Program Files\\Accessories\\Windows NT\\Wordpad.exe"),
    QStringLiteral("C:\\Program Files\\Accessories\\Wordpad.exe"),
};

// The placeholder is added after the join, so the join works on the program path alone and "%1"
// keeps its own quotes.
QString quotedFileCommand(const QString &program)
{
    return modWinAPi::JoinCommandLine({program}) + QStringLiteral(" \"%1\"");
}

// Qt stacks override cursors, so each one set needs one restore. The destructor gives it on every
// early return of the export.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

QString PdfReaderCommand()
{
    const QString keys[] = {
        QStringLiteral("SOFTWARE\\Classes\\AcroExch.Document\\Shell\\open\\command"),
        QStringLiteral("SOFTWARE\\Classes\\AcroExch.XDPDoc\\shell\\Open\\command"),
        QStringLiteral("SOFTWARE\\Classes\\acrobat\\shell\\open\\command"),
    };
    for (const QString &key : keys) {
        QString command;
        // A value of blanks counts as not found, and the next key gets its turn.
        if (modReg::QueryRegValue(modReg::HKEY_LOCAL_MACHINE, key, QString(), command) && !command.trimmed().isEmpty())
            return command;
    }
    return QStringLiteral("AcroRd32.exe \"%1\"");
}

QString RtfHandlerCommand()
{
    QString command;
    if (modReg::QueryRegValue(modReg::HKEY_LOCAL_MACHINE, QStringLiteral("SOFTWARE\\Classes\\rtffile\\shell\\open\\command"),
                              QString(), command)
        && !command.trimmed().isEmpty())
        return command;
    // The second path is chosen unchecked, and the test below then covers both.
    const QString program = modFunctions::FileExists(kWordpadPaths[0]) ? kWordpadPaths[0] : kWordpadPaths[1];
    if (modFunctions::FileExists(program))
        return quotedFileCommand(program);
    return QStringLiteral("Wordpad.exe \"%1\"");
}

int16_t openInAR(const QString &sFile)
{
    QCoreApplication::processEvents();
    const QFileInfo fi(sFile);
    if (sFile.isEmpty() || !fi.isFile() || fi.size() == 0)
        return 0;
    // The absolute path holds whatever working folder the reader starts in.
    const QStringList argv = modWinAPi::ExpandCommand(PdfReaderCommand(), fi.absoluteFilePath());
    return modWinAPi::SyncShell(argv, 1000, true, false) ? -1 : 0;
}

QString FreeExportName(const QString &folder, const QString &base)
{
    // The cut comes before the suffix, so the random part always survives: at most 120 + 1 + 2 + 4
    // = 127 characters.
    QString b = base.left(kMaxBaseLength);
    QString dir = folder;
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    QString name = b + QStringLiteral(".doc");
    // The first try is the plain name, later ones carry a suffix: "Act.doc", then for instance
    // "Act_K7.doc". The suffix goes on b and not on the last name, so suffixes don't pile up.
    for (int i = 0; i < kMaxNameTries; ++i) {
        if (!QFileInfo::exists(dir + name))
            return name;
        name = b + QLatin1Char('_') + mdCrypting::RandomCode(2) + QStringLiteral(".doc");
    }
    return QString();
}

QString CannotCreateText(const QString &path)
{
    return QStringLiteral("Не мога да създам временен файл: ") + path;
}

QString NoWordProcessorText(const QString &path)
{
    return QStringLiteral("Не е намерена програма за отваряне на RTF файлове.\r\nДокументът е записан във файла: ") + path;
}

QString openInWord(frmDocument *docIn)
{
    // Events run further down and the user may close the document window meanwhile; the pointer
    // then turns null.
    QPointer<frmDocument> doc(docIn);
    if (!doc || !doc->WebBrowser1)
        return QString();
    WaitCursor cursor;

    QString base = doc->sType == QLatin1String("1") ? doc->Abr : doc->Title;
    base = Decl::NormalizeSearchText(base);
    const QString folder = StoredFiles::TempFolder();
    if (!modFunctions::FolderExists(folder))
        modFunctions::MakeFolder(folder);
    base = Decl::TranslitToLatin(base);
    // A name never leaves the temp folder.
    base.replace(QLatin1Char('/'), QLatin1Char(' '));
    base.replace(QLatin1Char('\\'), QLatin1Char(' '));

    const QString name = FreeExportName(folder, base);
    const QString path = folder + QLatin1Char('/') + name;
    if (name.isEmpty()) {
        modMsgBox::MessageBox(CannotCreateText(path), modMsgBox::vbExclamation, QStringLiteral("Грешка"));
        return QString();
    }

    // The selection when there is one, else the whole plain copy; written straight to the
    // file, the clipboard stays as the user left it.
    QString text;
    if (!doc->WebBrowser1->textCursor().selectedText().trimmed().isEmpty()) {
        text = doc->WebBrowser1->rtf(false);
    } else {
        // The plain copy is built on demand. Its pending events run before it is read, which is
        // why both pointers are tested again.
        doc->QuickBuild();
        QCoreApplication::processEvents();
        if (!doc || !doc->WebBrowser2)
            return QString();
        text = doc->WebBrowser2->rtf(true);
    }
    // In RTF, font charset 0 is ANSI and 204 is Cyrillic; with 0 a word processor may show
    // Bulgarian text in the wrong letters.
    text.replace(QStringLiteral("fcharset0"), QStringLiteral("fcharset204"), Qt::CaseInsensitive);

    if (!Decl::saveToFile(path, text)) {
        modMsgBox::MessageBox(CannotCreateText(path), modMsgBox::vbExclamation, QStringLiteral("Грешка"));
        return QString();
    }
    if (doc && doc->WebBrowser1)
        doc->WebBrowser1->setFocus();

    const QStringList argv = modWinAPi::ExpandCommand(RtfHandlerCommand(), path);
    if (modWinAPi::StartProcess(argv) == 0)
        modMsgBox::MessageBox(NoWordProcessorText(path), modMsgBox::vbExclamation, QStringLiteral("Грешка"));
    return path;
}

} // namespace OutsidePrograms
