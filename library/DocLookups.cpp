/*
 * Looks up titles, types, dates and version ids in the tables dt and dv, one value per query. Each
 * id given as a variant first passes through SqlId, and a bad one returns the function's fallback
 * without touching the database. The as-of date comes in as a DateFilter, whose ready-made
 * conditions are appended to the WHERE clause.
 */
#include "library/DocLookups.h"

#include "core/cDB.h"

namespace DocLookups {

QString SqlId(const QVariant &id)
{
    bool ok = false;
    // Rebuilding the text from the number leaves only digits and perhaps a minus sign for the SQL:
    // " 042 " becomes "42", while "4x", an empty value and 2147483648 become "".
    const qlonglong v = id.toString().trimmed().toLongLong(&ok);
    if (!ok || v < INT32_MIN || v > INT32_MAX)
        return QString();
    return QString::number(v);
}

namespace {

QString single(cDB &db, const QString &sql, const QString &def)
{
    const QVariant v = db.GetSingleValue(sql, def, false);
    return v.isValid() ? v.toString() : QString();
}

} // namespace

QString GetDocTitleByid(cDB &db, const QVariant &id)
{
    const QString n = SqlId(id);
    if (n.isEmpty())
        return QString();
    return single(db, QStringLiteral("SELECT tt FROM dt WHERE id=") + n, QString());
}

QString GetDocAbrByid(cDB &db, const QVariant &id)
{
    const QString n = SqlId(id);
    if (n.isEmpty())
        return QString();
    return single(db, QStringLiteral("SELECT ar FROM dt WHERE id=") + n, QString());
}

QString GetDocTitidByVerid(cDB &db, const QVariant &verid)
{
    const QString n = SqlId(verid);
    if (n.isEmpty())
        return QStringLiteral("-1");
    // The LEFT JOIN keeps a dv row whose dt row is missing; dt.id is then NULL.
    const QString v = single(db, QStringLiteral("SELECT dt.id FROM dv LEFT JOIN dt ON dti=dt.id WHERE dv.id=") + n,
                             QStringLiteral("-1"));
    return v;
}

QString GetDocTitleByVerid(cDB &db, const QVariant &verid)
{
    const QString n = SqlId(verid);
    if (n.isEmpty())
        return QString();
    return single(db, QStringLiteral("SELECT dt.tt FROM dv LEFT JOIN dt ON dti=dt.id WHERE dv.id=") + n, QString());
}

QString GetDocType(cDB &db, const QVariant &id)
{
    const QString n = SqlId(id);
    if (n.isEmpty())
        return QString();
    return single(db, QStringLiteral("SELECT tp FROM dt WHERE id = ") + n + QStringLiteral(" ORDER BY id DESC"),
                  QString());
}

QString getDocDateByTitleid(cDB &db, const QVariant &id)
{
    const QString n = SqlId(id);
    if (n.isEmpty())
        return QStringLiteral("0000-00-00");
    return single(db, QStringLiteral("SELECT dt FROM dt WHERE id = ") + n, QStringLiteral("0000-00-00"));
}

int32_t GetDocLastVeridByTitid(cDB &db, const QVariant &titid, const DateFilter &filter)
{
    const QString n = SqlId(titid);
    if (n.isEmpty())
        return -1;
    const QString type = GetDocType(db, n);
    QString v;
    // Without an as-of date, any type other than "1" is its own version, so the id itself is
    // returned; type "1" reads the stored lvi. With a date in force the type no longer matters:
    // the dv row with the latest vtd that the filter lets through wins.
    if (!filter.bIsSetDate && type != QLatin1String("1"))
        v = n;
    else if (!filter.bIsSetDate)
        v = single(db, QStringLiteral("SELECT lvi FROM dt WHERE id=") + n, QStringLiteral("-1"));
    else
        v = single(db,
                   QStringLiteral("SELECT dv.id AS id FROM dt LEFT JOIN dv ON dti=dt.id WHERE dt.id=") + n
                       + filter.sLawDateWhere
                       + QStringLiteral(" AND vtd IS NOT NULL AND vtd<>'' ORDER BY vtd DESC"),
                   QStringLiteral("-1"));
    bool ok = false;
    const qlonglong r = v.trimmed().toLongLong(&ok);
    // Empty or non-numeric text ends as -1, the same answer as for a bad id.
    if (!ok || r < INT32_MIN || r > INT32_MAX)
        return -1;
    return static_cast<int32_t>(r);
}

bool IssuedBy(cDB &db, bool isAct, int32_t id, const DateFilter &filter)
{
    // With no as-of date nothing is queried, so even an id without a row gives true.
    if (!filter.bIsSetDate)
        return true;
    // Each table needs its own fragment: the law one tests vtd of dv, the other dt.dt.
    const QString sql = isAct ? QStringLiteral("SELECT id FROM dv WHERE id=") + QString::number(id) + filter.sLawDateWhere
                              : QStringLiteral("SELECT id FROM dt WHERE id=") + QString::number(id) + filter.sDocDateWhere;
    return db.GetSingleValue(sql, QStringLiteral("-1"), false).toString() != QLatin1String("-1");
}

} // namespace DocLookups
