/*
 * Finds the desktop's default application for a MIME type and turns its desktop entry into a
 * command line. OpenCommand asks DefaultDesktopEntry for the entry file; that walks the
 * association lists in order of precedence and accepts an entry only if EntryCommand can build a
 * command from it. The folders come from the XDG environment variables, with fallbacks. Nothing is
 * cached, so changed associations count at the next call.
 */
#include "core/modRegDesktop.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTextStream>

#include "core/modWinAPi.h"

namespace modRegDesktop {

namespace {

QStringList envDirs(const char *name, const QString &fallback)
{
    QString v = qEnvironmentVariable(name);
    // A variable that is set but empty counts as unset.
    if (v.isEmpty())
        v = fallback;
    return v.split(QLatin1Char(':'), Qt::SkipEmptyParts);
}

QString envDir(const char *name, const QString &fallback)
{
    const QString v = qEnvironmentVariable(name);
    return v.isEmpty() ? fallback : v;
}

QString configHome()
{
    return envDir("XDG_CONFIG_HOME", QDir::homePath() + QStringLiteral("/.config"));
}

QString dataHome()
{
    return envDir("XDG_DATA_HOME", QDir::homePath() + QStringLiteral("/.local/share"));
}

QStringList dataDirs()
{
    // The user's own folder comes first, so its entries win over the system's.
    return QStringList{dataHome()} + envDirs("XDG_DATA_DIRS", QStringLiteral("/usr/local/share:/usr/share"));
}

QStringList desktopNames()
{
    QStringList out;
    for (const QString &d : qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(QLatin1Char(':'), Qt::SkipEmptyParts))
        out << d.toLower();
    return out;
}

// One group of an ini-like file: key -> value, the value with the desktop string escapes undone.
QMap<QString, QString> readGroup(const QString &path, const QString &group)
{
    QMap<QString, QString> out;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return out;
    QTextStream in(&f);
    in.setEncoding(QStringConverter::Utf8);
    bool inside = false;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            // Any other header ends the group, so keys of "[Desktop Action new]" do not mix with
            // those of "[Desktop Entry]".
            inside = line == QLatin1Char('[') + group + QLatin1Char(']');
            continue;
        }
        if (!inside)
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Drops lines without "=" and lines with nothing before it.
        if (eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed();
        // The first occurrence of a key wins. A translated key such as "Name[bg]" is a key of its
        // own and does not replace "Name".
        if (out.contains(key))
            continue;
        const QString raw = line.mid(eq + 1).trimmed();
        QString value;
        for (qsizetype i = 0; i < raw.size(); ++i) {
            if (raw[i] == QLatin1Char('\\') && i + 1 < raw.size()) {
                const QChar n = raw[++i];
                if (n == QLatin1Char('s'))
                    value += QLatin1Char(' ');
                else if (n == QLatin1Char('n'))
                    value += QLatin1Char('\n');
                else if (n == QLatin1Char('t'))
                    value += QLatin1Char('\t');
                else if (n == QLatin1Char('r'))
                    value += QLatin1Char('\r');
                else if (n == QLatin1Char('\\'))
                    value += QLatin1Char('\\');
                else {
                    // An unknown escape keeps its backslash, so quoting such as \" in an Exec line
                    // reaches SplitCommandLine unchanged.
                    value += QLatin1Char('\\');
                    value += n;
                }
            } else {
                value += raw[i];
            }
        }
        out.insert(key, value);
    }
    return out;
}

// The file of a desktop id ("kde4-okular.desktop" may live in "kde4/okular.desktop").
QString findEntry(const QString &id)
{
    // An id is a bare name; a slash or ".." in it could lead out of the applications folders.
    if (id.isEmpty() || id.contains(QStringLiteral("..")) || id.contains(QLatin1Char('/')))
        return QString();
    QStringList candidates{id};
    QString c = id;
    // Dashes turn into slashes from the left and stay turned: "a-b-c.desktop" also gives
    // "a/b-c.desktop" and "a/b/c.desktop".
    for (qsizetype at = c.indexOf(QLatin1Char('-')); at >= 0; at = c.indexOf(QLatin1Char('-'), at + 1)) {
        c[at] = QLatin1Char('/');
        candidates << c;
    }
    // Folders form the outer loop, so any spelling found in the user's folder wins over the exact
    // id in a system folder.
    for (const QString &dir : dataDirs()) {
        for (const QString &cand : std::as_const(candidates)) {
            const QString path = dir + QStringLiteral("/applications/") + cand;
            if (QFileInfo(path).isFile())
                return path;
        }
    }
    return QString();
}

// The first entry of a ";" list that is installed and usable.
QString firstUsable(const QString &list)
{
    for (const QString &id : list.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const QString path = findEntry(id.trimmed());
        // An entry whose program is gone yields no command, and the next id in the list gets its
        // chance.
        if (!path.isEmpty() && !EntryCommand(path).isEmpty())
            return path;
    }
    return QString();
}

QStringList mimeappsLists()
{
    QStringList out;
    const QStringList desktops = desktopNames();
    auto add = [&](const QString &dir) {
        // Within a folder the desktop's own list goes before the general one: for "KDE" that is
        // "kde-mimeapps.list", then "mimeapps.list".
        for (const QString &d : desktops)
            out << dir + QLatin1Char('/') + d + QStringLiteral("-mimeapps.list");
        out << dir + QStringLiteral("/mimeapps.list");
    };
    // The order sets the precedence: user configuration, system configuration, then the data
    // folders.
    add(configHome());
    for (const QString &dir : envDirs("XDG_CONFIG_DIRS", QStringLiteral("/etc/xdg")))
        add(dir);
    for (const QString &dir : dataDirs())
        add(dir + QStringLiteral("/applications"));
    return out;
}

bool programAvailable(const QString &program)
{
    // A name with a slash is tested as a path; a bare name is looked up in PATH.
    if (program.contains(QLatin1Char('/'))) {
        const QFileInfo fi(program);
        return fi.isFile() && fi.isExecutable();
    }
    return !QStandardPaths::findExecutable(program).isEmpty();
}

} // namespace

QStringList EntryCommand(const QString &desktopFile)
{
    const QMap<QString, QString> entry = readGroup(desktopFile, QStringLiteral("Desktop Entry"));
    // A file that could not be read gives an empty map and ends here, because its Type is missing.
    if (entry.value(QStringLiteral("Type")) != QLatin1String("Application"))
        return {};
    if (entry.value(QStringLiteral("Hidden")).compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return {};
    const QString tryExec = entry.value(QStringLiteral("TryExec"));
    if (!tryExec.isEmpty() && !programAvailable(tryExec))
        return {};
    const QStringList words = modWinAPi::SplitCommandLine(entry.value(QStringLiteral("Exec")));
    if (words.isEmpty())
        return {};
    QStringList out;
    bool hasFile = false;
    // The line is split before the codes are expanded, so a Name or path with blanks stays one
    // argument. "okular %U" becomes "okular" and "%1".
    for (const QString &w : words) {
        QString expanded;
        bool onlyCode = true;
        for (qsizetype i = 0; i < w.size(); ++i) {
            // A lone "%" at the end of a word has no code after it and is kept as it is.
            if (w[i] != QLatin1Char('%') || i + 1 >= w.size()) {
                expanded += w[i];
                onlyCode = false;
                continue;
            }
            const QChar code = w[++i];
            if (QStringLiteral("fFuU").contains(code)) {
                expanded += QStringLiteral("%1");
                hasFile = true;
                onlyCode = false;
            } else if (code == QLatin1Char('%')) {
                expanded += QLatin1Char('%');
                onlyCode = false;
            } else if (code == QLatin1Char('c')) {
                expanded += entry.value(QStringLiteral("Name"));
                onlyCode = false;
            } else if (code == QLatin1Char('k')) {
                expanded += desktopFile;
                onlyCode = false;
            }
            // %i and the deprecated codes expand to nothing.
        }
        // A word such as "%i" that expands to nothing is dropped rather than passed as an empty
        // argument. "%c" clears onlyCode, so its word stays even when Name is empty.
        if (!(onlyCode && expanded.isEmpty()))
            out << expanded;
    }
    if (out.isEmpty())
        return {};
    // An entry without a file code would start the program without the document, so the
    // placeholder is added at the end.
    if (!hasFile)
        out << QStringLiteral("%1");
    return out;
}

QString DefaultDesktopEntry(const QStringList &mimeTypes)
{
    const QStringList lists = mimeappsLists();
    // The type is the outer loop: every source is searched for the first type before the second is
    // considered.
    for (const QString &mime : mimeTypes) {
        for (const QString &list : lists) {
            const QString path = firstUsable(readGroup(list, QStringLiteral("Default Applications")).value(mime));
            if (!path.isEmpty())
                return path;
        }
        // The older defaults.list files count only when no mimeapps.list names a usable default.
        for (const QString &dir : dataDirs()) {
            const QString path = firstUsable(
                readGroup(dir + QStringLiteral("/applications/defaults.list"), QStringLiteral("Default Applications"))
                    .value(mime));
            if (!path.isEmpty())
                return path;
        }
        // From here on no default was found, and any application associated with the type will do,
        // the added ones first.
        for (const QString &list : lists) {
            const QString path = firstUsable(readGroup(list, QStringLiteral("Added Associations")).value(mime));
            if (!path.isEmpty())
                return path;
        }
        // Last comes the cache of types that the installed entries declare.
        for (const QString &dir : dataDirs()) {
            const QString path = firstUsable(
                readGroup(dir + QStringLiteral("/applications/mimeinfo.cache"), QStringLiteral("MIME Cache")).value(mime));
            if (!path.isEmpty())
                return path;
        }
    }
    return QString();
}

QString OpenCommand(const QStringList &mimeTypes)
{
    const QString entry = DefaultDesktopEntry(mimeTypes);
    if (entry.isEmpty())
        return QString();
    // firstUsable has already found a command in this entry; the file is read again here to build
    // it.
    return modWinAPi::JoinCommandLine(EntryCommand(entry));
}

} // namespace modRegDesktop
