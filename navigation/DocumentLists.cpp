/*
 * Builds the groups of two dated lists: recent documents from the main database, and the user's
 * own history from table od of the user database. Both reads walk rows sorted newest first, start
 * a group when the date (or issue) changes, skip keys already listed and finally remove groups
 * left without entries. Dates stay in their encoded form for comparing and are decoded only for
 * headings. A failed query gives an empty list with ok false, which is how it differs from having
 * no documents. Pruning the history is a separate call, to be made before the read.
 */
#include "navigation/DocumentLists.h"

#include <QSet>

#include <algorithm>

#include "library/DocumentKey.h"
#include "library/DocLookups.h"
#include "core/cDB.h"
#include "core/mdCrypting.h"

namespace NewDocuments {

QString EmptyText()
{
    return QStringLiteral("Нямате нови документи от изминалият месец");
}

QString statement(const QDate &today)
{
    // Both bounds are included: on 15 March the range runs from 15 February to 16 March. A day the
    // earlier month lacks moves to its last day. The encoded dates are compared by the database,
    // so the encoding has to sort in date order.
    const QString k1 = mdCrypting::EncodeDate(today.addMonths(-1));
    const QString k2 = mdCrypting::EncodeDate(today.addDays(1));
    // "0 AS dv": a number like the issues of the first half, so that both sort as numbers.
    return QStringLiteral("SELECT DISTINCT dv.id AS dvi, tt, vtd as dt, tp, dv, dv.st AS st ")
           + QStringLiteral(" FROM dt LEFT JOIN dv ON dt.id=dti ")
           + QStringLiteral(" WHERE dt.tp=1 AND vtd>=") + SqlLiteral(k1) + QStringLiteral(" AND vtd<=") + SqlLiteral(k2)
           + QStringLiteral(" AND lvi<>0 AND vtd IS NOT NULL AND vtd<>'' ") + QStringLiteral(" UNION ")
           + QStringLiteral("SELECT DISTINCT dt.id AS dvi, tt, dt, tp, 0 AS dv, dt.st AS st ")
           + QStringLiteral(" FROM dt ") + QStringLiteral(" WHERE tp <> 1  AND dt>=") + SqlLiteral(k1)
           + QStringLiteral(" AND dt<=") + SqlLiteral(k2) + QStringLiteral(" AND dt IS NOT NULL AND dt<>'' ")
           + QStringLiteral(" ORDER BY dt DESC, dv DESC, tt ASC");
}

QList<ListGroup> read(cDB &mainDb, const QDate &today, bool *ok)
{
    QList<ListGroup> groups;
    auto rs = mainDb.ExecQuery(statement(today), true);
    if (ok)
        *ok = rs != nullptr;
    if (!rs)
        return groups;
    struct Row {
        QString dvi, tt, dt, tp, st;
        qlonglong dv;
    };
    QList<Row> rows;
    for (const cDBRow &r : rs->Rows())
        rows.append({r["dvi"], r["tt"], r["dt"], r["tp"], r["st"], r["dv"].toLongLong()});
    // Issues compare as numbers whatever the stored column holds (issue 10 before issue 9).
    std::stable_sort(rows.begin(), rows.end(), [](const Row &a, const Row &b) {
        // Newest date first, then the highest issue. The sort is stable, so rows of the same date
        // and issue keep the title order of the query.
        if (a.dt != b.dt)
            return a.dt > b.dt;
        return a.dv > b.dv;
    });
    QString curDate;
    qlonglong curIssue = 0;
    QSet<QString> keys;
    for (const Row &r : rows) {
        if (r.dvi.isEmpty() || r.dt.isEmpty())
            continue;
        // Sorted rows make it enough to compare with the last group; the test for an empty list
        // covers the first row.
        if (groups.isEmpty() || r.dt != curDate || r.dv != curIssue) {
            const QString date = mdCrypting::DecodeDate(r.dt, true);
            ListGroup g;
            g.key = QStringLiteral("K") + r.dt + QString::number(r.dv);
            // Issue 0 marks the rows of the second half of the query, and their heading is the
            // date alone. Issue 15 gives "ДВ. 15 от " and the date.
            g.text = r.dv == 0 ? date : QStringLiteral("ДВ. ") + QString::number(r.dv) + QStringLiteral(" от ") + date;
            groups.append(g);
            curDate = r.dt;
            curIssue = r.dv;
        }
        ListEntry e;
        // dvi is a version id for type 1 and a document id for the others, so the kind of key must
        // follow the type.
        if (r.tp == QLatin1String("1")) {
            e = {DocumentKey::Version(r.dvi), r.tt, r.tp};
        } else if (r.tp == QLatin1String("7")) {
            // Keyed by st and not by the document's own id, so several rows with the same st
            // become one entry, under the title of the first.
            e = {QStringLiteral("T") + r.st, r.tt, QStringLiteral("7")};
        } else {
            e = {DocumentKey::Document(r.dvi), r.tt, r.tp};
        }
        // The first occurrence wins, which leaves a document under its newest date. The heading
        // may already have been added by then, hence the removal of empty groups below.
        if (keys.contains(e.key))
            continue;
        keys.insert(e.key);
        groups.last().entries.append(e);
    }
    // A group whose every entry was already listed shows nothing.
    groups.erase(std::remove_if(groups.begin(), groups.end(), [](const ListGroup &g) { return g.entries.isEmpty(); }),
                 groups.end());
    return groups;
}

} // namespace NewDocuments

namespace OpenedDocuments {

QString EmptyText()
{
    return QStringLiteral("Не сте отваряли документи досега");
}

QDate firstDayKept(const QString &todDate, const QDate &today)
{
    // Two spellings of the date are accepted, with today as the fallback. "2024-03-31" gives 29
    // February 2024, as addMonths stops at the end of a shorter month.
    QDate d = QDate::fromString(todDate.trimmed(), QStringLiteral("yyyy-MM-dd"));
    if (!d.isValid())
        d = QDate::fromString(todDate.trimmed(), QStringLiteral("yyyy.MM.dd"));
    if (!d.isValid())
        d = today;
    return d.addMonths(-1);
}

bool prune(cDB &userDb, const QString &todDate, const QDate &today)
{
    const QDate first = firstDayKept(todDate, today);
    // Reached only when today is invalid as well; nothing is deleted then. Otherwise the first day
    // itself is kept, since the statement deletes strictly older rows.
    if (!first.isValid())
        return false;
    return userDb.ExecNonQuery(QStringLiteral("DELETE FROM od WHERE dt<") + SqlLiteral(mdCrypting::EncodeDate(first)), true);
}

QList<ListGroup> read(cDB &userDb, cDB &mainDb, bool *ok)
{
    QList<ListGroup> groups;
    // Within a day the highest id comes first, so of several openings of one document the first
    // row read is the one that stays.
    auto rs = userDb.ExecQuery(QStringLiteral("SELECT dvi, tp, dt FROM od ORDER BY dt DESC, id DESC"), true);
    if (ok)
        *ok = rs != nullptr;
    if (!rs)
        return groups;
    QSet<QString> keys;
    for (const cDBRow &r : rs->Rows()) {
        const QString id = DocLookups::SqlId(r["dvi"]);
        const QString dt = r["dt"];
        if (id.isEmpty() || dt.isEmpty())
            continue;
        // There is no issue number here, so the heading's key is "K" and the date, and comparing
        // with the last group is enough.
        if (groups.isEmpty() || groups.last().key != QStringLiteral("K") + dt)
            groups.append({QStringLiteral("K") + dt, mdCrypting::DecodeDate(dt, true), {}});
        const bool version = r["tp"] == QLatin1String("1");
        // The history query reads no title, so it is looked up in the main database, by version or
        // by document id according to the type.
        ListEntry e{version ? DocumentKey::Version(id) : DocumentKey::Document(id),
                    version ? DocLookups::GetDocTitleByVerid(mainDb, id) : DocLookups::GetDocTitleByid(mainDb, id),
                    r["tp"]};
        if (keys.contains(e.key))
            continue;
        keys.insert(e.key);
        groups.last().entries.append(e);
    }
    groups.erase(std::remove_if(groups.begin(), groups.end(), [](const ListGroup &g) { return g.entries.isEmpty(); }),
                 groups.end());
    return groups;
}

} // namespace OpenedDocuments
