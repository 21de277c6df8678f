#pragma once

// The query language of the global search and the statement it becomes.
// No window is needed: frmSearch normalises and validates the typed line here,
// shows the message that comes back, and runs the statement that BuildSearchSql makes.

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

#include "core/SettingKeys.h"

class cDB;

namespace SearchQuery {

// The shortest term the window accepts, and the longest line its box takes.
inline constexpr int kMinTermLength = 4;
inline constexpr int kMaxQueryLength = 60;

// Message keys (texts in Settings) and the title that stands for the application title.
inline constexpr const char *kMsgShortQuery = SettingKey::TXT_SEARCH_SHORTQUERY;
inline constexpr const char *kMsgInvalidQuery = SettingKey::TXT_SEARCH_INVALidQUERY;
inline constexpr const char *kTitleSearchErr = SettingKey::TXT_SEARCH_ERR;
inline constexpr const char *kAppTitle = "$$$###";

// Shown when the statement cannot be built or run.
QString SearchFailedText();

enum class Operator { None, And, Or, Without };

struct Term {
    QString text;                           // trimmed, as typed (blanks kept)
    Operator following = Operator::None;    // the operator after it, None after the last
};

// The operator texts as the window inserts them (" [И] " and so on).
QString OperatorText(Operator op);
// The SQL written between two term conditions: ") AND (", ") OR (", ") AND NOT (".
QString OperatorJoiner(Operator op);

// Operators in capitals with one blank on each side, "-" as a blank, runs of
// blanks as one. Control characters are dropped (tabs and line breaks become blanks).
QString NormalizeQuery(const QString &text);

// The terms of a (normalised) query in order. An operator at the very start of a
// remainder belongs to the term after it. Always ends, whatever the text.
QList<Term> SplitTerms(const QString &text);

// The value of frmSearch.keyword after an accepted query: its one term when the
// query holds no operator and titles only is not ticked; "" otherwise.
QString SearchKeyword(const QString &query, int titlesOnly);

struct Validation {
    bool ok = false;
    QString messageKey;   // kMsgShortQuery or kMsgInvalidQuery when rejected
    QString titleKey;     // kTitleSearchErr for a short term, kAppTitle otherwise
    QString keyword;      // the new frmSearch.keyword when accepted
};

// Whether the normalised query may be searched; titlesOnly is the value of chkTitlesOnly.
Validation ValidateQuery(const QString &text, int minLength, int titlesOnly);

// TXT_SEARCH_SHORTQUERY with every "%s" (any letter case) replaced by the minimum length.
QString ShortQueryText(const QString &templateText, int minLength);

// The condition of the whole query over the comma-separated columns, e.g.
// "( dt.tt LIKE '%данък%'  OR dt.ar LIKE '%данък%'  OR dt.st LIKE '%данък%')".
QString BuildTermCondition(const QString &text, const QString &fieldList);

// values[0..lastIndex] joined by separator; lastIndex -1 joins them all.
QString JoinList(const QString &separator, const QStringList &values, int lastIndex);

// The as-of state of the program (frmMDIForm.bIsSetDate and its two fragments).
struct AsOfDate {
    bool bIsSetDate = false;
    QString sLawDateWhere;
    QString sDocDateWhere;
};

struct SearchSql {
    bool ok = false;
    QString sql;     // the statement when ok
    QString error;   // the message when not ok (SearchFailedText())
};

// "" for no restriction, else " IN ( <document ids> ) ". Chosen categories
// that hold no document give a restriction that finds nothing; a failed lookup
// gives ok false.
struct CategoryRestriction {
    bool ok = false;
    QString text;
};
CategoryRestriction BuildCategoryRestriction(cDB *db, const QList<int32_t> &categoryIds, int categoryCount);

// The whole statement of a search. db is the main database; it is queried only
// when categoryCount is above 0. Dates are "YYYY-MM-DD" or "" for no limit.
SearchSql BuildSearchSql(const QString &query, int lastVersionOnly, const QList<int32_t> &categoryIds,
                         int categoryCount, const QString &fromDate, const QString &toDate, int titlesOnly,
                         int cancelledOnly, int activeOnly, const AsOfDate &asOf, cDB *db);

} // namespace SearchQuery
