#include "modWinAPi.h"

#include <QStorageInfo>

#include "Decl.h"

namespace modWinAPi {

bool IsNetworkPath(const QString &path)
{
    if (path.size() < 2)
        return false;
    auto sep = [](QChar c) { return c == QLatin1Char('\\') || c == QLatin1Char('/'); };
    // "//" alone is a Windows share; on Linux a path starting with one "/" is local.
    return sep(path[0]) && sep(path[1]);
}

bool IsOnCDROM(const QString &folder)
{
    if (IsNetworkPath(folder))
        return false;
    const QStorageInfo info(folder);
    if (!info.isValid())
        return false;
    const QByteArray type = info.fileSystemType().toLower();
    return info.isReadOnly() && (type == "iso9660" || type == "udf");
}

bool IsAppOnCDROM()
{
    return IsOnCDROM(Decl::getAppPath());
}

} // namespace modWinAPi
