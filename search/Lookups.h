#pragma once

// The statements and pages of the three lookup windows: acts by abbreviation
// (frmAbrev), the dictionary of terms (frmDictionary) and the State Gazette browser
// (frmDVView). Plain logic over a cDB: no window, so tests call it directly.

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>

class cDB;

namespace AbrevLookup {

// The row that asks for every match; its item data is -1.
inline constexpr char kMoreRow[] = "още резултати...";
inline constexpr char kLimit20[] = " LIMIT 20";

struct Row {
    int32_t id = -1;   // dt.id; -1 for the "more" row
    QString ar;        // the abbreviation (the "more" row's text for it)
    QString tt;        // the full title
};

// The list statement for a LIKE pattern (the typed text and "%"), the as-of fragment
// and the limit clause (" LIMIT 20" or "").
QString ListSql(const QString &pattern, const QString &sLawDateWhere, const QString &limitClause);
// The number of distinct acts that meet the same conditions.
QString CountSql(const QString &pattern, const QString &sLawDateWhere);
// The rows of a pattern, with the "more" row last when the limit is on and more than
// 20 acts match. ok is false when the list statement failed (the rows are then empty).
QList<Row> Fetch(cDB &db, const QString &pattern, const QString &sLawDateWhere, const QString &limitClause,
                 bool *ok = nullptr);

} // namespace AbrevLookup

// The typing throttle of the abbreviation box: at most one query per interval while
// the user types, plus one when an interval ends with a text that changed since the
// last query. The window owns the timer: it calls textChanged() on every change and
// intervalEnded() when its timer fires; the throttle asks it to start and stop the
// timer and to run the query.
class TypingThrottle {
public:
    struct Callbacks {
        std::function<void()> startTimer;
        std::function<void()> stopTimer;
        // Runs the query for the text as typed; shows newText in the box (upper case).
        std::function<void(const QString &typed, const QString &newText)> query;
        // The text is empty: the limit goes back to " LIMIT 20".
        std::function<void()> resetLimit;
    };
    explicit TypingThrottle(Callbacks callbacks) : m_cb(std::move(callbacks)) {}

    void textChanged(const QString &text);
    void intervalEnded(const QString &currentText);

    bool busy() const { return m_busy; }
    QString lastText() const { return m_lastText; }

private:
    Callbacks m_cb;
    bool m_busy = false;
    QString m_lastText;
};

namespace DictionaryLookup {

// The list statement: column is "wd" (terms) or "dt" (acts); a filter equal to the
// placeholder or empty means none.
QString ListSql(const QString &column, const QString &termFilter, const QString &actFilter,
                const QString &placeholder);
// The definition statement of a term and an act (cDB::GetSingleValue adds " LIMIT 1").
QString DefinitionSql(const QString &term, const QString &act);
// The values of a list in order; ok false when the statement failed.
QStringList Values(cDB &db, const QString &column, const QString &termFilter, const QString &actFilter,
                   const QString &placeholder, bool *ok = nullptr);
// The definition of a pair; "" when there is none.
QString Definition(cDB &db, const QString &term, const QString &act);

} // namespace DictionaryLookup

namespace GazetteLookup {

struct Issue {
    QString text;          // "ДВ. <n> от DD MMMM"
    int32_t date = 0;      // YYYYMMDD
};

// The distinct issue dates, newest first; the as-of fragment only while it is in force.
QString YearsSql(bool bIsSetDate, const QString &sLawDateWhere);
// The issues of a year (four digits), highest number first; "" for a year that is no year.
QString IssuesSql(const QString &year, bool bIsSetDate, const QString &sLawDateWhere);
// The acts with a version dated on an issue's date (YYYYMMDD), in title order.
QString ActsSql(int32_t date);

// The years of the base, newest first; dates that do not decode are skipped.
QStringList Years(cDB &db, bool bIsSetDate, const QString &sLawDateWhere, bool *ok = nullptr);
// The issues of a year with their item texts, in the statement's order.
QList<Issue> Issues(cDB &db, const QString &year, bool bIsSetDate, const QString &sLawDateWhere, bool *ok = nullptr);
// The page of an issue's acts: the table of links, then the page template.
QString ActsPage(cDB &db, int32_t date, const QString &pageTemplate, bool *ok = nullptr);

} // namespace GazetteLookup
