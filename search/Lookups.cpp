/*
 * Builds the SQL of three lookups and turns the answers into rows, value lists and a page of
 * links; a throttle between them limits how often typed text is queried. Date fragments from the
 * caller go into the SQL as they come, behind other conditions, so they must be empty or begin
 * with AND. A failed list statement gives an empty result with ok false; one that finds nothing
 * leaves ok true.
 */
#include "search/Lookups.h"

#include <QDate>
#include <QLocale>

#include "library/DocLookups.h"
#include "viewer/HtmlRules.h"
#include "core/cDB.h"
#include "core/mdCrypting.h"

namespace AbrevLookup {

namespace {

// Shared by the list and the count so that both speak of the same acts. The join gives a row per
// version, hence DISTINCT in both: an act with three matching versions counts once.
QString conditions(const QString &pattern, const QString &sLawDateWhere)
{
    return QStringLiteral("FROM dv, dt WHERE dv.dti = dt.id AND dt.ar <> '' AND dt.ar LIKE '") + SqlEscape(pattern)
        + QStringLiteral("' ") + sLawDateWhere + QStringLiteral(" AND tid<>0 AND lvi<>0");
}

} // namespace

QString ListSql(const QString &pattern, const QString &sLawDateWhere, const QString &limitClause)
{
    return QStringLiteral("SELECT DISTINCT dt.id as id, dt.ar as ar, dt.tt as tt ") + conditions(pattern, sLawDateWhere)
        + QStringLiteral(" ORDER BY dt.ar ASC ") + limitClause;
}

QString CountSql(const QString &pattern, const QString &sLawDateWhere)
{
    return QStringLiteral("SELECT count(DISTINCT dt.id) ") + conditions(pattern, sLawDateWhere);
}

QList<Row> Fetch(cDB &db, const QString &pattern, const QString &sLawDateWhere, const QString &limitClause, bool *ok)
{
    QList<Row> rows;
    const auto rs = db.ExecQuery(ListSql(pattern, sLawDateWhere, limitClause), true);
    if (ok)
        *ok = rs != nullptr;
    if (!rs)
        return rows;
    for (const cDBRow &r : rs->Rows()) {
        bool idOk = false;
        const int32_t id = r["id"].toInt(&idOk);
        if (!idOk)
            continue;
        rows.append(Row{id, r["ar"], r["tt"]});
    }
    // A list cut at 20 cannot tell 20 matches from 21, so a second statement counts without the
    // limit: 20 adds no row, 21 does. An unreadable count leaves the row out and ok unchanged.
    if (!limitClause.isEmpty()) {
        bool countOk = false;
        const qlonglong n = db.GetSingleValue(CountSql(pattern, sLawDateWhere), 0, true).toLongLong(&countOk);
        if (countOk && n > 20)
            rows.append(Row{-1, QString::fromUtf8(kMoreRow), QString()});
    }
    return rows;
}

} // namespace AbrevLookup

void TypingThrottle::textChanged(const QString &text)
{
    if (m_busy)
        return;
    // Set before the callbacks: when query puts the upper-case text in the box, the change can
    // come straight back to textChanged, which must then return instead of querying again.
    m_busy = true;
    if (m_cb.startTimer)
        m_cb.startTimer();
    m_lastText = text.toUpper();
    if (m_lastText.isEmpty() && m_cb.resetLimit)
        m_cb.resetLimit();
    if (m_cb.query)
        m_cb.query(text, m_lastText);
}

void TypingThrottle::intervalEnded(const QString &currentText)
{
    // Cleared first, or the textChanged call below would return at once; the timer stops before
    // that call because it starts the next interval.
    m_busy = false;
    if (m_cb.stopTimer)
        m_cb.stopTimer();
    // Compared with the upper-case text: after "зан" was queried, a box showing "ЗАН" runs
    // nothing, while "ЗАНА" starts a new query and interval.
    if (currentText != m_lastText)
        textChanged(currentText);
}

namespace DictionaryLookup {

namespace {

bool isFilter(const QString &filter, const QString &placeholder)
{
    return !filter.isEmpty() && filter != placeholder;
}

} // namespace

// Both filters apply whichever column is listed, so terms can be narrowed by act and acts by term.
// A term filter "да" adds wd LIKE 'да%', a match on the beginning.
QString ListSql(const QString &column, const QString &termFilter, const QString &actFilter, const QString &placeholder)
{
    // The column comes from the window, never from outside: only the two it lists.
    const QString col = column == QLatin1String("dt") ? QStringLiteral("dt") : QStringLiteral("wd");
    QString where = QStringLiteral(" WHERE wd<>'' AND dt<>'' ");
    if (isFilter(termFilter, placeholder))
        where += QStringLiteral(" AND ") + QStringLiteral(" wd LIKE '") + SqlEscape(termFilter) + QStringLiteral("%' ");
    if (isFilter(actFilter, placeholder))
        where += QStringLiteral(" AND ") + QStringLiteral(" dt LIKE '") + SqlEscape(actFilter) + QStringLiteral("%' ");
    return QStringLiteral("SELECT DISTINCT ") + col + QStringLiteral(" FROM dy ") + where + QStringLiteral(" ORDER BY ") + col;
}

QString DefinitionSql(const QString &term, const QString &act)
{
    return QStringLiteral("SELECT dn FROM dy WHERE wd='") + SqlEscape(term) + QStringLiteral("' AND dt='") + SqlEscape(act)
        + QStringLiteral("'");
}

QStringList Values(cDB &db, const QString &column, const QString &termFilter, const QString &actFilter,
                   const QString &placeholder, bool *ok)
{
    QStringList values;
    const auto rs = db.ExecQuery(ListSql(column, termFilter, actFilter, placeholder), false);
    if (ok)
        *ok = rs != nullptr;
    // The selected column's name varies with the list, so it is read by position, counted from 1.
    if (rs)
        for (const cDBRow &r : rs->Rows())
            values.append(r.at(1));
    return values;
}

QString Definition(cDB &db, const QString &term, const QString &act)
{
    return db.GetSingleValue(DefinitionSql(term, act), QString(), false).toString();
}

} // namespace DictionaryLookup

namespace GazetteLookup {

namespace {

// The YYYYMMDD number of a date key when it is a real date; 0 otherwise.
int32_t dateNumber(const QString &key)
{
    const QDate d = mdCrypting::DateOfKey(key);
    // 5 March 2024 gives 20240000 + 300 + 5 = 20240305.
    return d.isValid() ? d.year() * 10000 + d.month() * 100 + d.day() : 0;
}

QString monthName(int month)
{
    return QLocale(QLocale::Bulgarian).monthName(month, QLocale::LongFormat);
}

} // namespace

QString YearsSql(bool bIsSetDate, const QString &sLawDateWhere)
{
    return QStringLiteral("SELECT DISTINCT vtd AS year FROM dv ") + QStringLiteral(" WHERE 1=1 ")
        + (bIsSetDate ? sLawDateWhere : QString()) + QStringLiteral(" ORDER BY year DESC");
}

QString IssuesSql(const QString &year, bool bIsSetDate, const QString &sLawDateWhere)
{
    const QString from = mdCrypting::EncodeDate(year + QStringLiteral("-01-01"));
    const QString to = mdCrypting::EncodeDate(year + QStringLiteral("-12-31"));
    // A year not four characters long, or a bound that does not encode, gives no statement; Issues
    // then reports ok false without querying. The range relies on keys sorting in date order.
    if (year.size() != 4 || from.isEmpty() || to.isEmpty())
        return QString();
    return QStringLiteral("SELECT DISTINCT dv, vtd FROM dv WHERE vtd>='") + from + QStringLiteral("' AND vtd<='") + to
        + QStringLiteral("' ") + (bIsSetDate ? sLawDateWhere : QString()) + QStringLiteral(" ORDER BY dv DESC");
}

QString ActsSql(int32_t date)
{
    // The condition on vtd drops acts the LEFT JOIN left without a version. An act with two
    // versions of that date gives two rows if their st differs or not, as there is no DISTINCT.
    return QStringLiteral("SELECT dt.id AS titid, dt.tt AS tt, dv.st as st FROM dt LEFT JOIN dv ON dti=dt.id WHERE vtd='")
        + mdCrypting::ToBase36(date) + QStringLiteral("' ORDER BY tt ASC");
}

QStringList Years(cDB &db, bool bIsSetDate, const QString &sLawDateWhere, bool *ok)
{
    QStringList years;
    const auto rs = db.ExecQuery(YearsSql(bIsSetDate, sLawDateWhere), false);
    if (ok)
        *ok = rs != nullptr;
    if (!rs)
        return years;
    for (const cDBRow &r : rs->Rows()) {
        // Undated versions have no year: they would list every issue under a year "0".
        const int32_t n = dateNumber(r["year"]);
        if (n == 0)
            continue;
        const QString year = QString::number(n).left(4);
        // Comparing with the last year alone is enough because the rows come sorted: 20240305,
        // 20240112, 20231229 give "2024", "2023".
        if (years.isEmpty() || years.last() != year)
            years.append(year);
    }
    return years;
}

QList<Issue> Issues(cDB &db, const QString &year, bool bIsSetDate, const QString &sLawDateWhere, bool *ok)
{
    QList<Issue> issues;
    const QString sql = IssuesSql(year, bIsSetDate, sLawDateWhere);
    const auto rs = sql.isEmpty() ? nullptr : db.ExecQuery(sql, false);
    if (ok)
        *ok = rs != nullptr;
    if (!rs)
        return issues;
    for (const cDBRow &r : rs->Rows()) {
        const QDate d = mdCrypting::DateOfKey(r["vtd"]);
        if (!d.isValid())
            continue;
        Issue i;
        // Issue 17 of 5 March 2024 reads "ДВ. 17 от 05 март"; its date, 20240305, is the form
        // ActsSql takes.
        i.text = QStringLiteral("ДВ. ") + r["dv"] + QStringLiteral(" от ") + QStringLiteral("%1").arg(d.day(), 2, 10, QLatin1Char('0'))
            + QLatin1Char(' ') + monthName(d.month());
        i.date = d.year() * 10000 + d.month() * 100 + d.day();
        issues.append(i);
    }
    return issues;
}

QString ActsPage(cDB &db, int32_t date, const QString &pageTemplate, bool *ok)
{
    const auto rs = db.ExecQuery(ActsSql(date), false);
    if (ok)
        *ok = rs != nullptr;
    if (!rs)
        return QString();
    QString page = QStringLiteral("<TABLE width=100% cellpadding=2 cellspacing=2>");
    for (const cDBRow &r : rs->Rows()) {
        page += QStringLiteral("<TR><TD VALIGN=TOP>");
        page += r["st"] == QLatin1String("5") ? QStringLiteral("<IMG SRC=docs-can.gif WidTH=16 HEIGHT=14 BORDER=0>")
                                              : QStringLiteral("<IMG SRC=docs-frm.gif WidTH=11 HEIGHT=12 BORDER=0>");
        page += QStringLiteral(" </TD><TD><A href=\"?loadtit=") + DocLookups::SqlId(r["titid"])
            + QStringLiteral("tp=1#top\" class=\"dvofic\">") + HtmlRules::EscapeHtml(r["tt"])
            + QStringLiteral("</A></TD></TR>");
    }
    // A date without acts still gives an empty table and the template; a failed statement returned
    // "" above, without the template.
    page += QStringLiteral("</TABLE>") + pageTemplate;
    return page;
}

} // namespace GazetteLookup
