#pragma once

#include <QString>

namespace modFunctions {

// True when the path names at least one normal file (not hidden, not a folder);
// "*" and "?" in the last part match any file.
bool FileExists(const QString &path);

} // namespace modFunctions
