#pragma once

// Small routines almost every part of the program calls: the debug log, the program
// folder, a program search on a path, writing a file whole, and three text conversions.

#include <QByteArray>
#include <QString>

namespace Decl {

// The program-wide debug switch: false for the whole run unless a developer sets it.
extern bool bDebug;

// The debug log: "varnikor_debug.txt" in the system temp folder.
QString DebugLogPath();
// Appends "<date time>: <message>" to the debug log when force or bDebug is set;
// true when a line was written. Never fails loudly.
bool WriteDebugLog(const QString &message, bool force = false);

// The program folder followed by a relative path ("\" and "/" both separate).
// The program folder is the executable's folder, or the folder VARNIKOR_HOME names.
QString getAppPath(const QString &relative = QString());
// The folder of the running executable, whatever VARNIKOR_HOME says.
QString ExecutableFolder();

// The full path of fileName found in the folders of searchPath (separated by ":" or ";"),
// or, when searchPath is empty, in the program folder, the current folder and PATH.
// "" when it is found nowhere.
QString SearchFileOnPath(const QString &fileName, const QString &searchPath = QString());

// Writes bytes to path whole or not at all: a temporary file in the same folder is
// renamed over the old one, so a failed save leaves the old file as it was. Makes no
// folders. On failure returns false and, when error is given, a Bulgarian reason.
bool SaveWholeFile(const QString &path, const QByteArray &bytes, QString *error = nullptr);
// A Bulgarian reason for a system error code (errno) of a file write.
QString FileErrorReason(int code);
// Writes content and CR LF as UTF-8 (an existing file is replaced) through SaveWholeFile.
bool saveToFile(const QString &path, const QString &content);

// Bulgarian Cyrillic letters to Latin text for file names ("Щука" gives "Shtuka");
// every other character passes unchanged.
QString TranslitToLatin(const QString &text);

// The clean-up of a title or search text: "№", ".", ",", ";" and "/" become spaces, a
// double quote an apostrophe, each pair of spaces one space (one pass), then trimmed.
QString NormalizeSearchText(const QString &text);

} // namespace Decl
