/*
 * Reads and replaces notes in the table dn, using one shared condition so that both functions
 * address the same rows. Saving deletes and inserts inside a transaction, while reading takes the
 * row with the lowest id.
 */
#include "viewer/DocumentNotes.h"

#include "core/DBFailure.h"
#include "core/cDB.h"

namespace DocumentNotes {

namespace {

QString where(const QString &type, int32_t id)
{
    return QStringLiteral(" WHERE dvi=") + QString::number(id) + QStringLiteral(" AND tp=") + SqlLiteral(type);
}

} // namespace

// A closed database or a failed query leaves *ok false; a missing note sets it to true and returns
// an empty string. Callers need ok to tell these apart.
QString Read(cDB &userDb, const QString &type, int32_t id, bool *ok)
{
    if (ok)
        *ok = false;
    if (userDb.DB_Handle == 0)
        return QString();
    const auto rs = userDb.ExecQuery(QStringLiteral("SELECT nt FROM dn") + where(type, id) + QStringLiteral(" ORDER BY id LIMIT 1"),
                                     false);
    if (!rs)
        return QString();
    if (ok)
        *ok = true;
    if (rs->Rows().Count() == 0)
        return QString();
    QString note = rs->Rows().Item(1)[QStringLiteral("nt")];
    note.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return note;
}

bool Save(cDB &userDb, const QString &type, int32_t id, const QString &text, QString *error)
{
    // Returns false itself, so each failing path is a single return.
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    if (userDb.DB_Handle == 0)
        return fail(QStringLiteral("Базата данни на потребителя не е отворена."));
    cTransaction t(userDb);
    const QString what = QStringLiteral("note of ") + type + QLatin1Char('/') + QString::number(id);
    if (!t.Begin())
        return fail(DBFailure::Explain(userDb, what));
    QString stored = text;
    // Everything is brought to LF first; replacing LF directly would turn an existing CR LF into
    // CR CR LF. "a\r\nb\nc" ends as "a\r\nb\r\nc".
    stored.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    stored.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    bool ok = userDb.ExecNonQuery(QStringLiteral("DELETE FROM dn") + where(type, id), false);
    // Empty text stops after the delete, which removes the note.
    if (ok && !stored.isEmpty())
        ok = userDb.ExecNonQuery(QStringLiteral("INSERT INTO dn (id, dvi, nt, tp) VALUES (NULL, ") + QString::number(id)
                                     + QStringLiteral(", ") + SqlLiteral(stored) + QStringLiteral(", ")
                                     + SqlLiteral(type) + QStringLiteral(")"),
                                 false);
    // The explanation is built before t is destroyed, so it is taken ahead of the rollback.
    if (!ok)
        return fail(DBFailure::Explain(userDb, what));   // the guard rolls back
    if (!t.Commit())
        return fail(DBFailure::Explain(userDb, what));
    if (error)
        error->clear();
    return true;
}

} // namespace DocumentNotes
