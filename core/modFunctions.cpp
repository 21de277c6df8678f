/*
 * Tests, makes and deletes files and folders for paths written with either slash, and turns line
 * feeds into HTML breaks. FileExists and DeleteFiles both rely on matchingFiles, so a change to
 * its matching rules changes what gets deleted too.
 */
#include "core/modFunctions.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtGlobal>

#include "core/Decl.h"

namespace modFunctions {

namespace {

QString normalized(const QString &path)
{
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return p;
}

bool hasWildcard(const QString &name)
{
    return name.contains(QLatin1Char('*')) || name.contains(QLatin1Char('?'));
}

// The normal files a path or pattern names (absolute paths).
QStringList matchingFiles(const QString &path)
{
    const QString p = normalized(path);
    if (p.isEmpty())
        return {};
    const QFileInfo fi(p);
    const QString name = fi.fileName();
    if (name.isEmpty())
        return {};
    if (!hasWildcard(name)) {
        // A dot name is refused here to agree with the wildcard branch, where entryList leaves out
        // hidden files because QDir::Hidden is not asked for.
        if (fi.isFile() && !name.startsWith(QLatin1Char('.')))
            return {fi.absoluteFilePath()};
        return {};
    }
    const QDir dir = fi.dir();
    QStringList out;
    // entryList gives bare names, so the folder has to be put back before each one.
    for (const QString &hit : dir.entryList({name}, QDir::Files | QDir::NoDotAndDotDot))
        out << dir.absoluteFilePath(hit);
    return out;
}

} // namespace

bool FileExists(const QString &path)
{
    return !matchingFiles(path).isEmpty();
}

bool FolderExists(const QString &path)
{
    QString p = normalized(path);
    if (p.isEmpty())
        return false;
    // With a closing slash the last part would be empty, so the path is tested as a folder, which
    // must also be readable.
    if (p.endsWith(QLatin1Char('/'))) {
        const QDir dir(p);
        return dir.exists() && dir.isReadable();
    }
    const QFileInfo fi(p);
    const QString name = fi.fileName();
    if (!hasWildcard(name))
        return fi.exists();
    return !fi.dir().entryList({name}, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot).isEmpty();
}

bool MakeFolder(const QString &path)
{
    const QString p = normalized(path);
    if (p.trimmed().isEmpty())
        return false;
    return QDir().mkdir(p);
}

bool DeleteFiles(const QString &path)
{
    const QStringList files = matchingFiles(path);
    if (files.isEmpty())
        return false;
    bool ok = true;
    // remove stands before ok in the condition; the other way round, the first failure would stop
    // all later deletions.
    for (const QString &f : files)
        ok = QFile::remove(f) && ok;
    return ok;
}

QString TextToHtml(const QString &text, bool bIndent, bool bDouble)
{
    QString br = bDouble ? QStringLiteral("<BR><BR>") : QStringLiteral("<BR>");
    if (bIndent)
        br += QStringLiteral("&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;");
    QString out = text;
    out.replace(QLatin1Char('\n'), br);
    return out;
}

int GetIEVersion()
{
    // The browser layer is Qt's own text browser: its version is Qt's.
    return QT_VERSION_MAJOR;
}

} // namespace modFunctions
