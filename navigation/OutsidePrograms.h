#pragma once

// Files handed to programs outside the system: an extracted PDF form to the PDF reader,
// the active document as an RTF file to the word processor. The programs are the
// desktop's defaults (the shell open commands of modReg); the file always goes in as
// one argument of its own.

#include <QString>

#include <cstdint>

class frmDocument;

namespace OutsidePrograms {

// The PDF reader's command line ("%1" stands for the file): the first shell open
// command that can be read, else "AcroRd32.exe" "%1".
QString PdfReaderCommand();
// The word processor's command line: the RTF shell open command, else WordPad's.
QString RtfHandlerCommand();

// Starts the PDF reader on sFile and waits up to 1000 ms; true (-1 as a 16-bit
// Boolean) when the reader was started. False for a missing or empty file and when no
// reader can be started.
int16_t openInAR(const QString &sFile);

// A free name "<base>.doc" in folder, else "<base>_XY.doc" with two random characters;
// "" when none was free after a bounded number of tries. base is cut to a length the
// file system takes.
QString FreeExportName(const QString &folder, const QString &base);

// The export of a document window to the word processor: the selection, or the whole
// plain copy, as RTF in the temp folder, named after the abbreviation (acts) or the
// title. Reports a file that cannot be written and a missing word processor. The path of
// the written file, or "" when none was written.
QString openInWord(frmDocument *doc);

// The messages of the export.
QString CannotCreateText(const QString &path);
QString NoWordProcessorText(const QString &path);

} // namespace OutsidePrograms
