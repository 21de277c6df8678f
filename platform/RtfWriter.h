#pragma once

// RTF of a shown document: paragraphs with their alignment and indents, headings, bold,
// italic, underline, strike-out, colours, fonts (every one declared with the Cyrillic
// character set 204), font sizes, tables, line breaks. Characters outside ASCII are written
// as \uN with the Windows-1251 byte as the fallback for readers without Unicode.
// The time taken is linear in the size of the document.

#include <QString>

class QTextDocument;

namespace RtfWriter {

// The whole document.
QString write(const QTextDocument *document);

} // namespace RtfWriter
