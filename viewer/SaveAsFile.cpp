/*
 * Works out where and under which name a document is saved, and makes the bytes of the file in one
 * of three formats. The title is cleaned once for the name, and the chosen path's ending later
 * decides the format. Content then takes the page markup for HTML, and the text document for plain
 * text and Word. Nothing here writes a file or makes a folder.
 */
#include "viewer/SaveAsFile.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextDocument>

#include "core/Decl.h"
#include "platform/RtfWriter.h"

namespace SaveAsFile {

namespace {

// "&" goes first; replaced later, it would also change the "&" of the entities just put in, and
// "<" would end as "&amp;lt;".
QString escapeHtml(const QString &text)
{
    QString out = text;
    out.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    out.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    out.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    out.replace(QLatin1Char('"'), QStringLiteral("&quot;"));
    return out;
}

} // namespace

Format FormatOf(const QString &path)
{
    // Only the file name counts, so a folder called "old.txt" does not make the file plain text.
    const QString name = QFileInfo(path).fileName().toLower();
    if (name.endsWith(QLatin1String(".htm")) || name.endsWith(QLatin1String(".html")))
        return Html;
    if (name.endsWith(QLatin1String(".txt")))
        return Text;
    return Word;
}

QString SaveTitle(const QString &title)
{
    return Decl::NormalizeSearchText(Decl::NormalizeSearchText(title));
}

QString ProposedName(const QString &title)
{
    QString name = Decl::TranslitToLatin(SaveTitle(title));
    QString clean;
    clean.reserve(name.size());
    for (const QChar c : name) {
        // Separators and control characters turn into blanks instead of vanishing, so "12/2005"
        // becomes "12 2005" and not "122005"; simplified() then joins runs of blanks.
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.unicode() < 32 || c.unicode() == 127)
            clean += QLatin1Char(' ');
        else
            clean += c;
    }
    clean = clean.simplified();
    // A file name takes 255 bytes; the extension and room for a change by the user stay free.
    while (clean.toUtf8().size() > 200)
        clean.chop(1);
    // Cutting to length can leave a blank at the end. Leading dots go as well, and a title with
    // nothing left gets a fixed name.
    clean = clean.trimmed();
    while (clean.startsWith(QLatin1Char('.')))
        clean.remove(0, 1);
    if (clean.isEmpty())
        clean = QStringLiteral("document");
    return clean + QStringLiteral(".doc");
}

QString DefaultFolder(const QString &saveAsDir, const QString &documentsFolder)
{
    QString folder = saveAsDir;
    folder.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (folder.trimmed().isEmpty()) {
        folder = documentsFolder;
        if (!folder.endsWith(QLatin1Char('/')))
            folder += QLatin1Char('/');
        folder += QStringLiteral("Varnikor");
    }
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

QString FolderOf(const QString &path)
{
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const qsizetype slash = p.lastIndexOf(QLatin1Char('/'));
    // The slash is kept: "C:\docs\a.doc" gives "C:/docs/". A bare file name has no folder and
    // gives "".
    return slash < 0 ? QString() : p.left(slash + 1);
}

DialogStart StartOf(const QString &folder)
{
    // Climbs from the wanted folder until a directory is found, collecting the names passed on the
    // way. If only "/home/u" exists, "/home/u/A/B" ends as existing "/home/u/" and missing "A/B/".
    QString existing = QDir::cleanPath(folder);
    QStringList missing;
    while (!existing.isEmpty() && !QFileInfo(existing).isDir()) {
        const qsizetype slash = existing.lastIndexOf(QLatin1Char('/'));
        if (slash < 0) {
            missing.prepend(existing);
            existing.clear();
            break;
        }
        missing.prepend(existing.mid(slash + 1));
        // A slash at position 0 belongs to the root folder, which must stay "/"; left(0) would
        // make it empty.
        existing = slash == 0 ? QStringLiteral("/") : existing.left(slash);
    }
    DialogStart out;
    out.existing = existing;
    if (!out.existing.isEmpty() && !out.existing.endsWith(QLatin1Char('/')))
        out.existing += QLatin1Char('/');
    for (const QString &part : std::as_const(missing))
        out.missing += part + QLatin1Char('/');
    return out;
}

QString StripLinksAndPictures(const QString &body)
{
    // The lookahead demands a blank, "/" or ">" right after the name, so tags such as <abbr> or
    // <address> stay. The text between the link tags stays too.
    static const QRegularExpression tags(QStringLiteral("</a\\s*>|<(?:a|img)(?=[\\s>/])[^>]*>"),
                                         QRegularExpression::CaseInsensitiveOption);
    QString out = body;
    out.remove(tags);
    return out;
}

QString HtmlPage(const QString &body, const QString &title, const QString &programName)
{
    return QStringLiteral("<HTML><HEAD><META name=\"GENERATOR\" content=\"") + escapeHtml(programName)
           + QStringLiteral("\"><META http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\"><TITLE>")
           + escapeHtml(title) + QStringLiteral("</TITLE></HEAD><BODY>") + StripLinksAndPictures(body)
           + QStringLiteral("</BODY></HTML>");
}

QString PlainText(const QTextDocument *document)
{
    if (!document)
        return QString();
    QString text = document->toPlainText();
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        // These code points are marks of the text document and not characters of the text.
        case 0xFFFC: // a picture
        case 0xFDD0: // table frame marks
        case 0xFDD1:
            break;
        case 0x00A0:
            out += QLatin1Char(' ');
            break;
        case 0x2029:
        case 0x2028:
            out += QLatin1Char('\n');
            break;
        default:
            out += c;
        }
    }
    return out;
}

QByteArray Content(Format format, const QTextDocument *document, const QString &body, const QString &title,
                   const QString &programName)
{
    // Word leaves the switch and is handled below it, so the function has a return on each path.
    switch (format) {
    case Html:
        return HtmlPage(body, title, programName).toUtf8() + "\r\n";
    case Text: {
        QString text = PlainText(document);
        // The file ends with a line feed in any case; an empty document gives a file of one "\n".
        if (!text.endsWith(QLatin1Char('\n')))
            text += QLatin1Char('\n');
        return text.toUtf8();
    }
    case Word:
        break;
    }
    QString rtf = RtfWriter::write(document);
    // Character set 204 is the Cyrillic one in RTF; the fonts are declared with it in place of 0.
    rtf.replace(QStringLiteral("fcharset0"), QStringLiteral("fcharset204"), Qt::CaseInsensitive);
    // One byte is written for each character, so the RTF text must already hold anything beyond
    // Latin-1 in escaped form.
    return rtf.toLatin1();
}

} // namespace SaveAsFile
