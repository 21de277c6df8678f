#pragma once

// Files kept inside the main database (table bf): fillable PDF forms and the
// pictures of document pages. getOutOfDB writes one into the program's temp folder
// and returns the written file's path.
//
// bf.bd holds the file one character per byte (Windows-1251), with every NUL byte
// written "%0^" and every "%" written "%%".

#include <QByteArray>
#include <QString>

#include <cstdint>

class cDB;

namespace StoredFiles {

// The bytes of an escaped blob text, read in one left-to-right pass: "%0^" is a NUL
// byte, "%%" one "%", every other character its Windows-1251 byte. ok is false when
// a character has no Windows-1251 byte (a damaged text).
QByteArray DecodeBlobText(const QString &text, bool *ok = nullptr);
// The escaped blob text of bytes (the publisher's encoding; tests and tools).
QString EncodeBlobText(const QByteArray &bytes);

// The bare file name of a stored name: the part after the last "/" or "\", trimmed;
// "" when nothing usable is left (empty, or only dots).
QString BareFileName(const QString &nm);

// The temp folder of the program ("<program folder>/temp").
QString TempFolder();

// Writes bytes as "<temp folder>/f<fileName>" (made when missing; an existing file is
// replaced whole). fileName holds the name on entry and the full path on success.
// False, writing nothing, for empty bytes or a name that is not a bare file name.
bool saveStrToFile(const QByteArray &bytes, QString &fileName, const QString &folder = TempFolder());

// The stored file bf.id = lid written into the temp folder: its full path, or ""
// when nothing was written (no row, empty or damaged content, bad name, write error).
// With bPause the routine lets events run and waits 300 ms before it returns, so that
// an outside program finds the file complete; the page builders need no pause.
QString getOutOfDB(cDB &db, int32_t lid, bool bPause = true);

} // namespace StoredFiles
