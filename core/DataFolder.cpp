/*
 * Finds the folder that holds the user's databases and brings it up to date from the files shipped
 * with the program. prepare() works in a fixed order: it makes the DB folder, copies databases
 * that are not there yet, swaps in a newer library, then fills in missing settings. Failures in
 * the first two steps set ok to false and stop; a library that could not be replaced only leaves a
 * notice.
 */
#include "core/DataFolder.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include "core/Decl.h"
#include "core/cDB.h"
#include "core/cRecordSet.h"

namespace {

const char *const kMainDb = "DB/KorDb.db";
const char *const kUserDb = "DB/UserDb.db";


// Copies a file whole: a temporary copy beside the target is renamed into place.
bool copyWhole(const QString &from, const QString &to, QString *error)
{
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("Файлът „%1“ не може да бъде прочетен.").arg(QDir::toNativeSeparators(from));
        return false;
    }
    const QByteArray bytes = in.readAll();
    // readAll() returns whatever it got before a failure, so the error is checked separately;
    // otherwise a cut-off file would be written as a complete copy.
    if (in.error() != QFileDevice::NoError) {
        *error = QStringLiteral("Файлът „%1“ не може да бъде прочетен.").arg(QDir::toNativeSeparators(from));
        return false;
    }
    QString why;
    if (!Decl::SaveWholeFile(to, bytes, &why)) {
        *error = QStringLiteral("Файлът „%1“ не може да бъде записан: %2").arg(QDir::toNativeSeparators(to), why);
        return false;
    }
    return true;
}

// The newest update of a library (us.id); -1 when it cannot be read.
qlonglong newestUpdate(const QString &file)
{
    cDB db;
    db.OpenDB(file);
    if (db.DB_Handle == 0)
        return -1;
    bool ok = false;
    const qlonglong id = db.GetSingleValue(QStringLiteral("SELECT max(id) FROM us"), -1, false).toLongLong(&ok);
    // A value that does not convert to a number gives -1 too, the same as a file that does not
    // open.
    return ok ? id : -1;
}

// Adds the Settings rows of the shipped user database that the user's copy lacks.
void addMissingSettings(const QString &shippedFile, const QString &userFile)
{
    cDB from;
    from.OpenDB(shippedFile);
    cDB to;
    to.OpenDB(userFile);
    if (from.DB_Handle == 0 || to.DB_Handle == 0)
        return;
    const auto theirs = from.ExecQuery(QStringLiteral("SELECT Key, Value FROM Settings"), false);
    const auto ours = to.ExecQuery(QStringLiteral("SELECT Key FROM Settings"), false);
    if (!theirs || !ours)
        return;
    QSet<QString> have;
    // Row values are counted from 1 here: at(1) is Key in both queries and at(2) is Value in the
    // shipped one. Keys the user already has keep their own values.
    for (const cDBRow &r : ours->Rows())
        have.insert(r.at(1));
    QStringList inserts;
    for (const cDBRow &r : theirs->Rows())
        if (!have.contains(r.at(1)))
            inserts << QStringLiteral("INSERT INTO Settings(Key, Value) VALUES(%1, %2)").arg(SqlLiteral(r.at(1)), SqlLiteral(r.at(2)));
    if (inserts.isEmpty())
        return;
    // The rows go in together or not at all: a failed insert returns before Commit().
    cTransaction t(to);
    if (!t.Begin())
        return;
    for (const QString &sql : inserts)
        if (!to.ExecNonQuery(sql, false))
            return;   // the guard rolls back
    t.Commit();
}

} // namespace

namespace DataFolder {

bool isPortable()
{
    return !qEnvironmentVariable("VARNIKOR_HOME").isEmpty();
}

QString root()
{
    if (isPortable())
        return Decl::getAppPath();
    QString base = qEnvironmentVariable("XDG_DATA_HOME");
    // A relative XDG_DATA_HOME is ignored, as the XDG rules ask, so the folder does not depend on
    // the current directory.
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.local/share");
    return QDir::cleanPath(base + QStringLiteral("/varnikor"));
}

QString path(const QString &relative)
{
    QString rel = relative;
    rel.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // Leading slashes go, so "\DB\KorDb.db" becomes root() + "/DB/KorDb.db" and an empty path
    // gives the root itself.
    while (rel.startsWith(QLatin1Char('/')))
        rel.remove(0, 1);
    return rel.isEmpty() ? root() : root() + QLatin1Char('/') + rel;
}

Prepared prepare()
{
    if (isPortable())
        return Prepared();
    return prepare(Decl::getAppPath(), root());
}

Prepared prepare(const QString &programFolder, const QString &dataRoot)
{
    Prepared p;
    const auto shipped = [&](const char *relative) { return programFolder + QLatin1Char('/') + QString::fromLatin1(relative); };
    const auto path = [&](const QString &relative) { return dataRoot + QLatin1Char('/') + relative; };
    const QString db = path(QStringLiteral("DB"));
    // mkpath() also succeeds for a folder that already exists, so the right to write is tested on
    // its own.
    if (!QDir().mkpath(db) || !QFileInfo(db).isWritable()) {
        p.ok = false;
        p.error = QStringLiteral("Папката с данните на програмата „%1“ не може да бъде създадена или записвана.")
                      .arg(QDir::toNativeSeparators(db));
        return p;
    }
    for (const char *file : {kMainDb, kUserDb}) {
        const QString mine = path(QString::fromLatin1(file));
        const QString theirs = shipped(file);
        // A file the user already has is left alone here, and one that is not shipped is no error.
        if (QFileInfo::exists(mine) || !QFileInfo::exists(theirs))
            continue;
        if (!copyWhole(theirs, mine, &p.error)) {
            p.ok = false;
            return p;
        }
    }

    // A newer library shipped with the program: it replaces the user's copy, which stays beside it.
    const QString mine = path(QString::fromLatin1(kMainDb));
    const QString theirs = shipped(kMainDb);
    // Canonical paths resolve links, so a data folder that leads back to the program's own file is
    // not replaced by itself.
    if (QFileInfo::exists(theirs) && QFileInfo(theirs).canonicalFilePath() != QFileInfo(mine).canonicalFilePath()) {
        const qlonglong shippedNewest = newestUpdate(theirs);
        const qlonglong userNewest = newestUpdate(mine);
        // Shipped 120 against the user's 118 replaces the library; equal numbers change nothing. A
        // user copy that cannot be read counts as -1 and gives way to a readable shipped one.
        if (shippedNewest > userNewest && shippedNewest >= 0) {
            const QString kept = mine + QStringLiteral(".") + QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
            QString keptName = kept;
            // A second replacement on the same day must not meet the first kept copy: the name
            // gets "-1", then "-2", until it is free.
            for (int i = 1; QFileInfo::exists(keptName); ++i)
                keptName = kept + QStringLiteral("-") + QString::number(i);
            QString error;
            // The order matters: the old library is copied aside first, and if that fails the ||
            // stops before the new one is written over it.
            if (!QFile::copy(mine, keptName) || !copyWhole(theirs, mine, &error)) {
                QFile::remove(keptName + QStringLiteral(".tmp"));
                // An empty error means the copy aside failed, since copyWhole() fills it on each
                // of its failures.
                p.notice = QStringLiteral("С програмата е доставена по-нова библиотека, но тя не можа да замени досегашната: %1 "
                                          "Работи се с досегашната библиотека.")
                               .arg(error.isEmpty() ? QStringLiteral("копието не можа да бъде запазено.") : error);
            } else {
                p.notice = QStringLiteral("С програмата е доставена по-нова библиотека и тя беше поставена на мястото на "
                                          "досегашната. Досегашното копие е запазено като „%1“.")
                               .arg(QDir::toNativeSeparators(keptName));
            }
        }
    }
    // Runs on every start outside portable mode, so settings added by a newer program reach an
    // existing user database; one copied just above already has them all.
    const QString myUser = path(QString::fromLatin1(kUserDb));
    const QString theirUser = shipped(kUserDb);
    if (QFileInfo::exists(theirUser) && QFileInfo(theirUser).canonicalFilePath() != QFileInfo(myUser).canonicalFilePath())
        addMissingSettings(theirUser, myUser);
    return p;
}

} // namespace DataFolder
