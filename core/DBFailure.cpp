/*
 * Turns a connection's last failure into a log line for the maintainer and one sentence for the
 * user. Explain() ties the steps together: it logs the full text, cuts the engine's message out of
 * it, maps that message to a Cause by its wording and returns the sentence for that cause.
 */
#include "core/DBFailure.h"

#include <QDebug>

#include "core/Decl.h"
#include "core/cDB.h"

namespace DBFailure {

Cause CauseOf(const QString &engineMessage)
{
    // The phrases below are in lower case, so the message is lowered before matching; the first
    // match wins, and an unknown wording ends as Other.
    const QString m = engineMessage.toLower();
    auto has = [&](const char *text) { return m.contains(QLatin1String(text)); };
    if (has("database is locked") || has("database table is locked"))
        return Cause::Locked;
    if (has("readonly database") || has("read-only") || has("unable to open database file"))
        return Cause::ReadOnly;
    if (has("database or disk is full"))
        return Cause::Full;
    if (has("malformed") || has("not a database"))
        return Cause::Damaged;
    if (has("disk i/o error"))
        return Cause::DiskError;
    return Cause::Other;
}

QString EngineMessage(const cDB &db)
{
    // LastDBError is the statement, two line breaks and the message; the statement may hold
    // line breaks of its own, the message none.
    const QString all = db.LastDBError();
    const qsizetype cut = all.lastIndexOf(QStringLiteral("\r\n\r\n"));
    // The 4 skips the separator itself; without a separator the whole text counts as the message.
    return cut >= 0 ? all.mid(cut + 4) : all;
}

QString Reason(Cause cause)
{
    switch (cause) {
    case Cause::Locked:
        return QStringLiteral("Базата данни е заключена от друга програма. Опитайте отново, когато другата програма я освободи.");
    case Cause::ReadOnly:
        return QStringLiteral("Файлът на базата данни или папката му са защитени срещу запис.");
    case Cause::Full:
        return QStringLiteral("На диска няма достатъчно свободно място.");
    case Cause::Damaged:
        return QStringLiteral("Файлът на базата данни е повреден.");
    case Cause::DiskError:
        return QStringLiteral("Възникна грешка при четене или запис на диска.");
    case Cause::Other:
        break;
    }
    return QStringLiteral("Базата данни не прие промяната.");
}

QString Explain(const cDB &db, const QString &what)
{
    const QString line = what + QStringLiteral(" (") + db.FileName() + QStringLiteral("): ")
                         + QString(db.LastDBError()).replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    Decl::WriteDebugLog(line);
    qDebug().noquote() << line;
    // Only the engine's message is classified, so a word such as "malformed" inside the statement
    // cannot choose the cause.
    return Reason(CauseOf(EngineMessage(db)));
}

} // namespace DBFailure
