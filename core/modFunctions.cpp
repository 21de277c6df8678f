#include "modFunctions.h"

#include <QDir>
#include <QFileInfo>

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

} // namespace

bool FileExists(const QString &path)
{
    const QString p = normalized(path);
    if (p.isEmpty())
        return false;
    const QFileInfo fi(p);
    const QString name = fi.fileName();
    if (!hasWildcard(name))
        return fi.isFile() && !name.startsWith(QLatin1Char('.'));
    QDir dir = fi.dir();
    const QStringList hits = dir.entryList({name}, QDir::Files | QDir::NoDotAndDotDot);
    return !hits.isEmpty();
}

} // namespace modFunctions
