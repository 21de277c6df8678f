#pragma once

// RTF of a shown document: paragraphs with their alignment and indents, headings, bold,
// italic, underline, strike-out, colours, fonts (every one declared with the Cyrillic
// character set 204), font sizes, tables, line breaks, pictures. Characters outside ASCII are
// written as \uN with the Windows-1251 byte as the fallback for readers without Unicode.
// A picture goes in at the size the page shows it, as PNG (\pngblip) or, when its file is a
// JPEG, as that JPEG (\jpegblip); a picture the page could not load is left out.
// The time taken is linear in the size of the document and its pictures.

#include <QString>

class QTextDocument;

namespace RtfWriter {

// The whole document. Its pictures are looked up in resources (the document itself when
// null): a part copied out of a page takes them from the page.
QString write(const QTextDocument *document, const QTextDocument *resources = nullptr);

} // namespace RtfWriter
