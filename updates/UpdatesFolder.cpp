/*
 * Makes the private folder for update packages and empties it again. RemoveLeftovers resolves the
 * path to spare once; removeBelow then compares canonical paths entry by entry and descends just
 * where the spared file lies deeper.
 */
#include "updates/UpdatesFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "core/DataFolder.h"

namespace UpdatesFolder {

namespace {

// Empties dir, sparing keep (a canonical path) and the folders on its way.
int removeBelow(const QString &dir, const QString &keep)
{
    int failed = 0;
    const QFileInfoList entries =
        QDir(dir).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo &e : entries) {
        const QString p = e.absoluteFilePath();
        // Tested before isDir, which follows links: a link to a folder would otherwise pass for
        // the folder itself.
        if (e.isSymLink()) {
            if (!QFile::remove(p))
                ++failed;
            continue;
        }
        const QString canonical = e.canonicalFilePath();
        if (!keep.isEmpty() && canonical == keep)
            continue;
        if (e.isDir()) {
            // The slash keeps /u/ab from counting as an ancestor of /u/abc/p.zip.
            if (!keep.isEmpty() && keep.startsWith(canonical + QLatin1Char('/')))
                failed += removeBelow(p, keep);
            else if (!QDir(p).removeRecursively())
                ++failed;
        } else if (!QFile::remove(p)) {
            ++failed;
        }
    }
    return failed;
}

} // namespace

QString path()
{
    return DataFolder::path(QStringLiteral("Updates"));
}

QString Prepare()
{
    const QString folder = path();
    if (!QFileInfo(folder).isDir() && !QDir().mkpath(folder))
        return QString();
    // Only this user may read or plant files there.
    QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    return QFileInfo(folder).isDir() ? folder : QString();
}

int RemoveLeftovers(const QString &keep)
{
    const QFileInfo folder(path());
    if (!folder.isDir() || folder.isSymLink())
        return 0;
    // A keep that does not exist resolves to an empty path, and then nothing is spared.
    const QString kept = keep.isEmpty() ? QString() : QFileInfo(keep).canonicalFilePath();
    return removeBelow(folder.absoluteFilePath(), kept);
}

} // namespace UpdatesFolder
