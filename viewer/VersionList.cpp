/*
 * Queries the versions of an act, newest first, and labels them for a list; the caller finds its
 * own version in the result by id.
 */
#include "viewer/VersionList.h"

#include "library/DocLookups.h"
#include "core/cDB.h"

namespace VersionList {

QList<VersionEntry> Entries(cDB &db, const QString &actId, const QString &vtdLimit, const DateFilter &filter)
{
    QList<VersionEntry> out;
    // An id that yields no SQL text ends the call before any query; the empty list is also the
    // answer when the query fails.
    const QString id = DocLookups::SqlId(actId);
    if (id.isEmpty())
        return out;
    QString sql = QStringLiteral("SELECT id, vtd, dv FROM dv WHERE dti=") + id;
    if (vtdLimit != QLatin1String("-1"))
        sql += QStringLiteral(" AND vtd<=") + SqlLiteral(vtdLimit);
    // The filter's condition is joined to the WHERE part, so it must come before the ordering.
    sql += filter.lawWhere() + QStringLiteral(" ORDER BY vtd DESC");
    auto rs = db.ExecQuery(sql, true);
    if (!rs)
        return out;
    for (const cDBRow &row : rs->Rows()) {
        VersionEntry e;
        e.id = row[QStringLiteral("id")].toInt();
        e.dv = row[QStringLiteral("dv")];
        e.vtd = row[QStringLiteral("vtd")];
        e.text = QStringLiteral("ДВ. ") + e.dv + QStringLiteral(" от ") + RightDateOfKey(e.vtd);
        out.append(e);
    }
    return out;
}

int IndexOf(const QList<VersionEntry> &entries, int32_t verid)
{
    for (int i = 0; i < entries.size(); ++i)
        if (entries.at(i).id == verid)
            return i;
    // -1 lets a combo box show no selection.
    return -1;
}

} // namespace VersionList
