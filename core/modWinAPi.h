#pragma once

#include <QString>

namespace modWinAPi {

// True when the path begins with two of "\" and "/" (a network share).
bool IsNetworkPath(const QString &path);
// True when the program folder lies on a CD-ROM (a read-only ISO 9660 or UDF mount).
bool IsAppOnCDROM();
// The same test for any folder.
bool IsOnCDROM(const QString &folder);

} // namespace modWinAPi
