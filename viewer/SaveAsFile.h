#pragma once

// Saving a document as a file: a Word document (RTF content, ".doc"), an HTML page (".htm",
// UTF-8 with its charset declared) or plain text (".txt", UTF-8). The content is made from the
// plain copy of the document (no links, no anchors) straight into the file; the clipboard is
// not used. A file is written whole or not at all: an old file is replaced only once the new
// one is complete.

#include <QByteArray>
#include <QString>

class QTextDocument;

namespace SaveAsFile {

enum Format { Word, Html, Text };

// By the chosen name's ending, in any letter case: ".htm"/".html" HTML, ".txt" text,
// anything else Word.
Format FormatOf(const QString &path);

// The title for the page and the proposed file name: the title's clean-up (Decl's
// NormalizeSearchText) applied twice.
QString SaveTitle(const QString &title);
// The proposed file name (without folder) of a title: transliterated to Latin letters, with
// no path separators or control characters, at most 200 bytes long, ".doc" appended.
QString ProposedName(const QString &title);

// The folder a save starts in: SaveAsDir when it holds more than spaces, else the documents
// folder followed by "Varnikor/". Always ends with "/".
QString DefaultFolder(const QString &saveAsDir, const QString &documentsFolder);
// The folder of a chosen path, with a closing "/".
QString FolderOf(const QString &path);
// Where the save dialog for folder starts when folder is not there yet: the nearest folder
// above it that exists, and the rest of folder below that one (each ending with "/"; the
// rest "" when folder exists). Nothing is made: folder is made when a file is saved in it.
struct DialogStart {
    QString existing;
    QString missing;
};
DialogStart StartOf(const QString &folder);

// The body markup without links (<A ...> and </A>) and pictures (<IMG ...>), in one pass.
QString StripLinksAndPictures(const QString &body);
// The HTML page of a body: the generator (the program's name), the charset and the title.
QString HtmlPage(const QString &body, const QString &title, const QString &programName);
// The shown text of a document: pictures and table marks left out, no-break spaces as spaces,
// lines ended by "\n".
QString PlainText(const QTextDocument *document);

// The bytes of a file of the format: the RTF of the document, the HTML page of body, or the
// plain text of the document.
QByteArray Content(Format format, const QTextDocument *document, const QString &body, const QString &title,
                   const QString &programName);

} // namespace SaveAsFile
