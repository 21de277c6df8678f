#pragma once

// Files and folders, the HTML line breaks of stored text, and the browser engine's version.

#include <QString>

namespace modFunctions {

// True when the path names at least one normal file (not hidden, not a folder);
// "*" and "?" in the last part match any file.
bool FileExists(const QString &path);
// True when the path names an existing folder (with or without a closing "/") or file;
// "*" and "?" in the last part match any entry.
bool FolderExists(const QString &path);
// Makes one folder whose parent exists; false when it exists already or cannot be made.
bool MakeFolder(const QString &path);
// Deletes every normal file that the path or pattern (wildcards in the last part only)
// names; folders are never deleted. False when nothing matches or a file stays.
bool DeleteFiles(const QString &path);

// Stored element text to HTML: each line feed becomes "<BR>" ("<BR><BR>" with bDouble),
// followed by six "&nbsp;" with bIndent. Nothing is escaped here.
QString TextToHtml(const QString &text, bool bIndent, bool bDouble);

// The major version of the HTML engine the program's browser layer runs on.
int GetIEVersion();

} // namespace modFunctions
