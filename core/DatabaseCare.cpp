/*
 * Sorts a database file into one of the states by asking the file system first and the engine
 * second, keeps dated copies beside it, moves a bad file out of the way and puts another in its
 * place. The functions share no state and work from the path alone. What ties them together is the
 * naming: the name that goodName builds is the one the pattern in GoodCopies reads back, so the
 * two must change together. Failures come back as the return value, with a text for the caller in
 * the optional error.
 */
#include "core/DatabaseCare.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>

#include "core/DBFailure.h"
#include "core/Decl.h"
#include "core/cDB.h"

namespace DatabaseCare {

namespace {

const char *const kGood = ".good";
const char *const kDay = "yyyyMMdd";

// For a file X and 23 August 2005 this gives "X.20050823.good".
QString goodName(const QString &file, const QDate &day)
{
    return file + QLatin1Char('.') + day.toString(QLatin1String(kDay)) + QLatin1String(kGood);
}

void setError(QString *error, const QString &text)
{
    if (error)
        *error = text;
}

} // namespace

// The file system is asked before the engine, so a missing file or a folder is reported as such
// and not as an engine error. A sound file falls through every test and leaves with the state
// Check starts with, Good.
Check QuickCheck(const QString &file)
{
    Check c;
    const QFileInfo fi(file);
    // Comes before exists(), which is true for a folder as well.
    if (fi.isDir()) {
        c.state = State::Folder;
        return c;
    }
    if (!fi.exists()) {
        c.state = State::Missing;
        return c;
    }
    // SQLite takes a file of 0 bytes for a valid database without tables, so the quick check below
    // would find nothing wrong with it.
    if (fi.size() == 0) {
        c.state = State::Empty;
        return c;
    }
    cDB db;
    db.OpenDB(file);
    if (db.DB_Handle == 0) {
        c.detail = DBFailure::EngineMessage(db);
        // The engine's message decides between the two: a file that another program holds must not
        // pass for a damaged one.
        c.state = DBFailure::CauseOf(c.detail) == DBFailure::Cause::Locked ? State::Locked : State::Damaged;
        return c;
    }
    const auto rs = db.ExecQuery(QStringLiteral("PRAGMA quick_check"), false);
    // No result at all means that the query itself failed. The connection was open by then, so
    // opens is set whichever state is chosen.
    if (!rs) {
        c.detail = DBFailure::EngineMessage(db);
        c.state = DBFailure::CauseOf(c.detail) == DBFailure::Cause::Locked ? State::Locked : State::Damaged;
        c.opens = true;
        return c;
    }
    QStringList found;
    for (const cDBRow &row : rs->Rows())
        found << row.at(1);
    // The whole list is compared, so an answer without rows also counts as damage, with an empty
    // detail.
    if (found != QStringList{QStringLiteral("ok")}) {
        c.state = State::Damaged;
        c.opens = true;
        c.detail = found.join(QStringLiteral("; "));
    }
    return c;
}

QList<GoodCopy> GoodCopies(const QString &file)
{
    const QFileInfo fi(file);
    // The file name is escaped because its points would otherwise match any character. The anchors
    // keep out longer names, such as the ".good.part" of a copy still being made.
    const QRegularExpression name(QLatin1Char('^') + QRegularExpression::escape(fi.fileName())
                                  + QStringLiteral("\\.(\\d{8})\\.good$"));
    QList<GoodCopy> out;
    for (const QFileInfo &f : QDir(fi.absolutePath()).entryInfoList(QDir::Files)) {
        const auto m = name.match(f.fileName());
        if (!m.hasMatch())
            continue;
        // Eight digits need not be a date: "20051340" fits the pattern, but month 13 makes the day
        // invalid and the file is passed over. KeepGoodCopy deletes from this list, so a file
        // passed over here is not removed there either.
        const QDate day = QDate::fromString(m.captured(1), QLatin1String(kDay));
        if (day.isValid() && f.size() > 0)
            out.append({f.absoluteFilePath(), day});
    }
    std::sort(out.begin(), out.end(), [](const GoodCopy &a, const GoodCopy &b) { return a.day > b.day; });
    return out;
}

// A second call on the same day copies nothing but still removes old copies. QuickCheck is not
// called here, so the caller has to know that the file is sound before its copy is named good.
bool KeepGoodCopy(const QString &file, const QDate &today, int keep, QString *error)
{
    const QString target = goodName(file, today);
    if (!QFileInfo::exists(target)) {
        // The copy goes to a temporary name first: a copy cut short is never taken for a good one.
        const QString part = target + QStringLiteral(".part");
        // A run that was cut short may have left its temporary file behind.
        QFile::remove(part);
        cDB db;
        db.OpenDB(file);
        const bool copied = db.DB_Handle != 0 && db.BackupTo(part);
        db.CloseDB();
        // QFile::rename does not overwrite, so an existing copy under the target name is never
        // replaced.
        if (!copied || !QFile::rename(part, target)) {
            setError(error, DBFailure::EngineMessage(db));
            QFile::remove(part);
            return false;
        }
    }
    const QList<GoodCopy> copies = GoodCopies(file);
    // The list is newest first, so everything from index keep on is older. With keep 3 and five
    // copies, indexes 3 and 4 go; a keep of 0 or less still leaves one copy. A copy that cannot be
    // removed does not change the result.
    for (qsizetype i = std::max(keep, 1); i < copies.size(); ++i)
        QFile::remove(copies[i].path);
    return true;
}

QString SetAside(const QString &file, const QDate &today, QString *error)
{
    const QString base = file + QLatin1Char('.') + today.toString(QLatin1String(kDay)) + QStringLiteral(".damaged");
    QString name = base;
    // The first file of a day gets the plain name, the next ones "-2", "-3" and so on, so no file
    // set aside earlier is overwritten.
    for (int i = 2; QFileInfo::exists(name); ++i)
        name = base + QLatin1Char('-') + QString::number(i);
    // A journal left beside the damaged file belongs to it, not to the file that comes next.
    const QString journal = file + QStringLiteral("-journal");
    // SQLite looks for a journal under the database's name plus "-journal", so the new name keeps
    // the pair together.
    if (QFileInfo::exists(journal))
        QFile::rename(journal, name + QStringLiteral("-journal"));
    if (!QFile::rename(file, name)) {
        setError(error, QStringLiteral("Файлът „%1“ не може да бъде преименуван.").arg(QDir::toNativeSeparators(file)));
        return QString();
    }
    return name;
}

bool CopyInto(const QString &from, const QString &file, QString *error)
{
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly)) {
        setError(error, QStringLiteral("Файлът „%1“ не може да бъде прочетен.").arg(QDir::toNativeSeparators(from)));
        return false;
    }
    // In pieces: a library is too large to hold in memory. A temporary file beside the
    // target takes its place only once it is whole.
    QSaveFile out(file);
    // Cleared before each call that may fail, so that a code left by an earlier call is not given
    // as the reason.
    errno = 0;
    if (!out.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        setError(error, QStringLiteral("Файлът „%1“ не може да бъде записан: %2")
                            .arg(QDir::toNativeSeparators(file), Decl::FileErrorReason(errno)));
        return false;
    }
    QByteArray chunk;
    while (!in.atEnd()) {
        // Pieces of 1 MiB: a file of 2.5 MiB takes three reads.
        chunk = in.read(1 << 20);
        // An empty piece is a failure only when the file reports an error.
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError) {
            out.cancelWriting();
            setError(error, QStringLiteral("Файлът „%1“ не може да бъде прочетен.").arg(QDir::toNativeSeparators(from)));
            return false;
        }
        errno = 0;
        if (out.write(chunk) != chunk.size()) {
            // Taken before cancelWriting(), whose own system calls may change errno.
            const int code = errno;
            out.cancelWriting();
            setError(error, QStringLiteral("Файлът „%1“ не може да бъде записан: %2")
                                .arg(QDir::toNativeSeparators(file), Decl::FileErrorReason(code)));
            return false;
        }
    }
    errno = 0;
    // Until this succeeds, the old file stays in place untouched.
    if (!out.commit()) {
        setError(error, QStringLiteral("Файлът „%1“ не може да бъде записан: %2")
                            .arg(QDir::toNativeSeparators(file), Decl::FileErrorReason(errno)));
        return false;
    }
    return true;
}

} // namespace DatabaseCare
