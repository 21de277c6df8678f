/*
 * Holds the date checks of the as-of dialog and turns the deadlines of table tc into an HTML body,
 * a caption and a list of days to mark. Sql writes the statement, Fetch runs it, and Page and
 * DaysWithDeadlines both read the rows. Dates travel as base 36 keys and are decoded for headings
 * and days. The functions keep no state, but Page relies on the date order that Sql asks for.
 */
#include "dates/DateWindows.h"

#include <QLocale>
#include <QRegularExpression>

#include "core/cDB.h"
#include "core/mdCrypting.h"

namespace AsOfRules {

QString dateText(int year, int month, int day)
{
    return QStringLiteral("%1.%2.%3").arg(year).arg(month, 2, 10, QLatin1Char('0')).arg(day, 2, 10, QLatin1Char('0'));
}

bool monthAfterToday(int year, int month, const QDate &today)
{
    return (year == today.year() && month > today.month()) || year > today.year();
}

bool okEnabled(int year, int month, int day, const QDate &today)
{
    // Only in today's own month does the day count. With today 2024-06-15, June 14 passes, June 15
    // is refused here, and July 2024 or a month of 2025 is refused by monthAfterToday.
    if (year == today.year() && month == today.month() && day >= today.day())
        return false;
    return !monthAfterToday(year, month, today);
}

} // namespace AsOfRules

namespace Deadlines {

namespace {

// The key of YYYYMMDD as a number: also for day 31 of a shorter month, which lies
// after the month's last day and before the next month's first.
QString key(int year, int month, int day)
{
    // Four-digit years up to 6046 give keys of five digits: 20240131 becomes c1tdv. With equal
    // lengths, comparing the texts in SQL gives date order.
    return mdCrypting::ToBase36(year * 10000 + month * 100 + day);
}

QString monthName(int month)
{
    return QLocale(QLocale::Bulgarian).monthName(month, QLocale::LongFormat);
}

} // namespace

QString kindOf(const QString &tabKey)
{
    return tabKey.right(1);
}

QString Sql(int year, int month, const QString &tabKey, const QString &sDocDateWhere)
{
    QString sql = QStringLiteral("SELECT nt, dt FROM tc WHERE ");
    if (tabKey == QLatin1String("k2")) {
        sql += QStringLiteral(" (") + QStringLiteral(" dt >='") + key(year, 1, 1) + QStringLiteral("' AND dt <='")
            + key(year, 12, 31) + QStringLiteral("' ") + QStringLiteral(" AND tp = '2')");
    } else {
        // The kind is a digit of the tab key, never text from outside.
        const QString kind = kindOf(tabKey);
        sql += QStringLiteral(" dt >='") + key(year, month, 1) + QStringLiteral("' AND dt <= '") + key(year, month, 31)
            + QStringLiteral("' ") + QStringLiteral(" AND tp='") + SqlEscape(kind) + QStringLiteral("'");
    }
    QString asOf = sDocDateWhere;
    const QRegularExpression dtdt(QStringLiteral("dt\\.dt"), QRegularExpression::CaseInsensitiveOption);
    // Only the first dt.dt is rewritten. The fragment is joined on directly behind the conditions,
    // so it must be empty or bring its own AND.
    const QRegularExpressionMatch m = dtdt.match(asOf);
    if (m.hasMatch())
        asOf.replace(m.capturedStart(), m.capturedLength(), QStringLiteral("dt"));
    return sql + asOf + QStringLiteral(" ORDER BY dt ASC");
}

QString Page(const QList<Row> &rows, const QString &tabKey)
{
    QString h;
    QString r;
    const bool k1 = tabKey == QLatin1String("k1");
    const bool k2 = tabKey == QLatin1String("k2");
    const bool k3 = tabKey == QLatin1String("k3");
    // r is the date text of the row before and starts empty, so the first dated row asks for a
    // heading. It is updated after the heading test: k1 asks for one at each change of date, k2
    // and k3 when the first four characters change.
    for (const Row &row : rows) {
        const QString d = mdCrypting::DecodeDate(row.dt);
        const QDate date = mdCrypting::DateOfKey(row.dt);
        QString heading;
        if (!k2 && !k3 && r.left(8) != d.left(8))
            heading = mdCrypting::DecodeDate(row.dt, true);
        else if (k2 && r.left(4) != d.left(4))
            heading = d.left(4);
        else if (k3 && r.left(4) != d.left(4))
            heading = date.isValid() ? monthName(date.month()) + QLatin1Char(' ') + QString::number(date.year()) : QString();
        else if (k1 && r != d)
            heading = mdCrypting::DecodeDate(row.dt, true);
        if (!heading.isEmpty())
            h += QStringLiteral("<B><U>") + heading + QStringLiteral("</U></B><BR>");
        h += row.nt.trimmed() + QStringLiteral("<BR><BR>");
        if (r != d) {
            r = d;
            h += QStringLiteral("<BR><BR>");
        }
    }
    return h;
}

QList<Row> Fetch(cDB &db, const QString &sql, bool *ok)
{
    QList<Row> rows;
    const auto rs = db.ExecQuery(sql, false);
    if (ok)
        *ok = rs != nullptr;
    if (rs)
        for (const cDBRow &r : rs->Rows())
            rows.append(Row{r["nt"], r["dt"]});
    return rows;
}

QString Caption(const QString &title, int year, int month)
{
    return title + QLatin1Char(' ') + monthName(month) + QLatin1Char(' ') + QString::number(year);
}

QList<int> DaysWithDeadlines(const QList<Row> &rows, int year, int month)
{
    QList<int> days;
    for (const Row &r : rows) {
        const QDate d = mdCrypting::DateOfKey(r.dt);
        // The rows of k2 span the whole year, so other months are dropped here; two deadlines on
        // one day give one entry.
        if (d.isValid() && d.year() == year && d.month() == month && !days.contains(d.day()))
            days.append(d.day());
    }
    return days;
}

} // namespace Deadlines
