#pragma once

// The desktop's default applications (the XDG lists that xdg-mime and gio read):
// mimeapps.list of the user and the system, the older defaults.list, then the cache of
// the applications that claim a type. The command comes from the entry's Exec line.

#include <QString>
#include <QStringList>

namespace modRegDesktop {

// The desktop entry file of the default application of the first MIME type that has
// one; "" when none is installed.
QString DefaultDesktopEntry(const QStringList &mimeTypes);
// The command of a desktop entry as words, "%1" standing for the file or address
// (added at the end when the Exec line names no file); empty for an entry that is not
// a usable application.
QStringList EntryCommand(const QString &desktopFile);
// The command line text of the default application of the types, or "".
QString OpenCommand(const QStringList &mimeTypes);

} // namespace modRegDesktop
