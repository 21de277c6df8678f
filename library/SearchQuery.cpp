/*
 * Turns a typed query into terms and operators, checks it, and builds the SQL that finds acts and
 * other documents by title and content. BuildSearchSql is where the parts meet: it refuses an
 * empty query or bad date, asks for the category restriction, then puts the term conditions into
 * an acts part and a documents part joined by UNION. The term conditions go through NormalizeQuery
 * and SplitTerms, and so does the check for an empty query, so both see the same terms. Nothing is
 * kept between calls, and the database is read only to resolve ticked categories.
 */
#include "library/SearchQuery.h"

#include <algorithm>

#include "core/cDB.h"
#include "core/mdCrypting.h"

namespace SearchQuery {

namespace {

// Stored without surrounding blanks, because SplitTerms steps over an operator by exactly this
// length.
const QString kOpAnd = QStringLiteral("[И]");
const QString kOpOr = QStringLiteral("[ИЛИ]");
const QString kOpWithout = QStringLiteral("[БЕЗ]");

// Both halves of the search select from dt, so one title condition serves acts and documents
// alike.
const QString kTitleFields = QStringLiteral("dt.tt, dt.ar, dt.st");

// Characters as the user sees them (code points), not UTF-16 units.
int charCount(const QString &s)
{
    int n = 0;
    for (qsizetype i = 0; i < s.size(); ++i) {
        // A surrogate pair counts once; a lone surrogate still counts as one character.
        if (s.at(i).isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate())
            ++i;
        ++n;
    }
    return n;
}

// Pasted text may carry tabs, line breaks or other control characters: the
// blank-like ones separate words, the rest are dropped.
QString dropControls(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c.category() == QChar::Other_Control) {
            if (c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f')
                out += QLatin1Char(' ');
            // A Windows line break becomes two blanks here; NormalizeQuery later collapses them to
            // one.
            continue;
        }
        out += c;
    }
    return out;
}

// The date key of a limit "YYYY-MM-DD": "" for a blank text (no limit); false for
// a text that is no date.
bool dateKey(const QString &date, QString *key)
{
    key->clear();
    if (date.trimmed().isEmpty())
        return true;
    *key = mdCrypting::EncodeDate(date);
    // An empty key for a text that is not blank is taken as a failed conversion.
    return !key->isEmpty();
}

SearchSql failed()
{
    SearchSql r;
    r.error = SearchFailedText();
    return r;
}

} // namespace

QString SearchFailedText()
{
    return QStringLiteral("Грешка при опита за търсене");
}

QString OperatorText(Operator op)
{
    switch (op) {
    case Operator::And: return QStringLiteral(" [И] ");
    case Operator::Or: return QStringLiteral(" [ИЛИ] ");
    case Operator::Without: return QStringLiteral(" [БЕЗ] ");
    case Operator::None: break;
    }
    return QString();
}

// Each joiner closes the group of the term before it and opens that of the next, so it only
// balances inside the outer brackets BuildTermCondition adds.
QString OperatorJoiner(Operator op)
{
    switch (op) {
    case Operator::And: return QStringLiteral(") AND (");
    case Operator::Or: return QStringLiteral(") OR (");
    case Operator::Without: return QStringLiteral(") AND NOT (");
    case Operator::None: break;
    }
    return QString();
}

// Gives a query one canonical spelling: operators in capitals with blanks around them, hyphens as
// blanks, no double blanks. For example "a[и]b-c" becomes "a [И] b c".
QString NormalizeQuery(const QString &text)
{
    QString s = dropControls(text).trimmed();
    s.replace(kOpAnd, OperatorText(Operator::And), Qt::CaseInsensitive);
    s.replace(kOpOr, OperatorText(Operator::Or), Qt::CaseInsensitive);
    s.replace(kOpWithout, OperatorText(Operator::Without), Qt::CaseInsensitive);
    // Padding an operator at either end of the text adds an outer blank, hence the second trim.
    s = s.trimmed();
    s.replace(QLatin1Char('-'), QLatin1Char(' '));
    const QString two = QStringLiteral("  ");
    while (s.contains(two))
        s.replace(two, QStringLiteral(" "));
    return s;
}

// Cuts the text at the leftmost operator again and again; each term carries the operator that
// follows it. "a [И] b" finds the operator at position 3, stores "a" with And, and leaves "b" as
// the last term with None. A trailing operator adds no empty term: "a [И]" gives just "a", still
// marked And.
QList<Term> SplitTerms(const QString &text)
{
    QList<Term> terms;
    QString rest = text.trimmed();
    while (!rest.isEmpty()) {
        // Positions from 1, 0 when absent; 1 also stands for "no operator".
        const qsizetype pAnd = rest.indexOf(kOpAnd, 0, Qt::CaseInsensitive) + 1;
        const qsizetype pOr = rest.indexOf(kOpOr, 0, Qt::CaseInsensitive) + 1;
        const qsizetype pWithout = rest.indexOf(kOpWithout, 0, Qt::CaseInsensitive) + 1;
        qsizetype a = 1;
        if (pAnd && pOr)
            a = std::min(pAnd, pOr);
        else if (pAnd)
            a = pAnd;
        else if (pOr)
            a = pOr;
        // Without wins when no other operator was found or when it stands further left than the
        // one chosen.
        if (pWithout && (a == 1 || pWithout < a))
            a = pWithout;

        if (a == 1) {   // no operator: the whole remainder is the last term
            terms.append({rest, Operator::None});
            break;
        }
        Term t;
        t.text = rest.left(a - 1).trimmed();
        qsizetype opLength;
        if (a == pWithout) {
            t.following = Operator::Without;
            opLength = kOpWithout.size();
        } else if (a == pAnd) {
            t.following = Operator::And;
            opLength = kOpAnd.size();
        } else {
            t.following = Operator::Or;
            opLength = kOpOr.size();
        }
        terms.append(t);
        // The next remainder starts after the operator, so the loop always moves on.
        rest = rest.mid(a - 1 + opLength).trimmed();
    }
    return terms;
}

// Returns a keyword only for a query that is a single term: the last term is as long as the whole
// text only when nothing was split off. "данък" returns itself, "данък [И] такса" returns an empty
// string, and so does a search in titles only.
QString SearchKeyword(const QString &query, int titlesOnly)
{
    const QString trimmed = query.trimmed();
    const QList<Term> terms = SplitTerms(trimmed);
    if (terms.isEmpty() || titlesOnly == 1)
        return QString();
    const QString &last = terms.last().text;
    return charCount(last) == charCount(trimmed) ? last : QString();
}

Validation ValidateQuery(const QString &text, int minLength, int titlesOnly)
{
    Validation v;
    const QString trimmed = text.trimmed();
    auto shortTerm = [&v] {
        v.messageKey = QString::fromLatin1(kMsgShortQuery);
        v.titleKey = QString::fromLatin1(kTitleSearchErr);
        return v;
    };
    if (trimmed.isEmpty())
        return shortTerm();
    // Tested before the split, since SplitTerms would silently accept an operator with no term
    // beside it. Any bracket in these places is refused, not just those of the operators.
    if (trimmed.startsWith(QLatin1Char('[')) || trimmed.endsWith(QLatin1Char(']'))) {
        v.messageKey = QString::fromLatin1(kMsgInvalidQuery);
        v.titleKey = QString::fromLatin1(kAppTitle);
        return v;
    }
    const QList<Term> terms = SplitTerms(trimmed);
    // Every term must reach the minimum by itself: with a minimum of 3, "данък [И] за" is refused
    // because of "за".
    for (const Term &t : terms)
        if (charCount(t.text) < minLength)
            return shortTerm();
    v.ok = true;
    v.keyword = SearchKeyword(trimmed, titlesOnly);
    return v;
}

QString ShortQueryText(const QString &templateText, int minLength)
{
    QString s = templateText;
    s.replace(QStringLiteral("%s"), QString::number(minLength), Qt::CaseInsensitive);
    return s;
}

// Builds one bracketed group per term, in which any of the fields may match. With the single field
// f, "данък [БЕЗ] такса" gives "( f LIKE '%данък%') AND NOT ( f LIKE '%такса%')". The result has
// no brackets around it as a whole, so a caller must add them before combining it with other
// conditions.
QString BuildTermCondition(const QString &text, const QString &fieldList)
{
    QStringList fields = fieldList.split(QLatin1Char(','));
    for (QString &f : fields)
        f = f.trimmed();

    QString condition;
    Operator previous = Operator::None;
    bool first = true;
    for (const Term &t : SplitTerms(NormalizeQuery(text))) {
        if (!first)
            condition += OperatorJoiner(previous);
        first = false;
        previous = t.following;

        QString pattern = t.text;
        // The underscore matches any one character in LIKE, so words typed with a blank or a
        // hyphen between them also find the other spelling.
        pattern.replace(QLatin1Char(' '), QLatin1Char('_'));
        pattern = SqlEscape(pattern.trimmed());
        QString termText;
        for (const QString &f : fields)
            termText += QStringLiteral(" OR ") + f + QStringLiteral(" LIKE '%") + pattern + QStringLiteral("%' ");
        // Drops the " OR" before the first field and the blank after the last one, four characters
        // in total.
        condition += termText.mid(3, termText.size() - 4);
    }
    return QLatin1Char('(') + condition + QLatin1Char(')');
}

QString JoinList(const QString &separator, const QStringList &values, int lastIndex)
{
    // A negative index means the whole list, and one past the end is cut back. An empty list gives
    // -1, so the loop does not run and nothing is chopped.
    const qsizetype last = lastIndex < 0 ? values.size() - 1 : std::min<qsizetype>(lastIndex, values.size() - 1);
    QString out;
    for (qsizetype i = 0; i <= last; ++i)
        out += values.at(i) + separator;
    if (last >= 0)
        out.chop(separator.size());
    return out;
}

// Yields the tail of a condition, to be put after a column name. With no category ticked the text
// stays empty and means no restriction, which needs no database; a failed statement returns before
// ok is set, so it can't pass for that case.
CategoryRestriction BuildCategoryRestriction(cDB *db, const QList<int32_t> &categoryIds, int categoryCount)
{
    CategoryRestriction r;
    // Every ticked category counts, however many there are.
    const int count = static_cast<int>(std::min<qsizetype>(categoryCount, categoryIds.size()));
    if (count <= 0) {
        r.ok = true;
        return r;
    }
    if (!db)
        return r;
    QStringList ids;
    ids.reserve(count);
    for (int i = 0; i < count; ++i)
        ids.append(QString::number(categoryIds.at(i)));
    const QString sql = QStringLiteral("SELECT DISTINCT did FROM dc WHERE ") + QStringLiteral(" cid IN (")
                        + JoinList(QStringLiteral(","), ids, count - 1) + QStringLiteral(" ) ");
    const auto rs = db->ExecQuery(sql, true);
    if (!rs)
        return r;
    r.ok = true;
    if (rs->Rows().Count() == 0) {
        // Categories without documents find nothing (an empty IN list is no SQL).
        r.text = QStringLiteral(" IN ( NULL ) ");
        return r;
    }
    QStringList docs;
    docs.reserve(rs->Rows().Count());
    for (const cDBRow &row : rs->Rows())
        docs.append(SqlLiteral(row.at(1)));
    r.text = QStringLiteral(" IN ( ") + JoinList(QStringLiteral(","), docs, -1) + QStringLiteral(" ) ");
    return r;
}

SearchSql BuildSearchSql(const QString &query, int lastVersionOnly, const QList<int32_t> &categoryIds,
                         int categoryCount, const QString &fromDate, const QString &toDate, int titlesOnly,
                         int cancelledOnly, int activeOnly, const AsOfDate &asOf, cDB *db)
{
    // A query without a term would make "()" conditions: refuse it here as well.
    const QList<Term> terms = SplitTerms(NormalizeQuery(query));
    if (terms.isEmpty())
        return failed();

    QString fromKey, toKey;
    if (!dateKey(fromDate, &fromKey) || !dateKey(toDate, &toKey))
        return failed();

    const CategoryRestriction category = BuildCategoryRestriction(db, categoryIds, categoryCount);
    if (!category.ok)
        return failed();
    const QString &R = category.text;
    // May hold OR between its groups, so it is bracketed wherever it is used below.
    const QString T = BuildTermCondition(query, kTitleFields);

    QString acts;
    // Acts are searched only when at least one status is asked for; with both set, neither status
    // condition is added.
    if (cancelledOnly == 1 || activeOnly == 1) {
        // Joins either just the version named by lvi or all versions of the title.
        const QString source = lastVersionOnly == 1 ? QStringLiteral(" FROM dt LEFT JOIN dv ON dt.lvi=dv.id ")
                                                    : QStringLiteral(" FROM dt LEFT JOIN dv ON dt.id=dv.dti ");
        QString K;
        // Each piece starts with AND, so K can only follow a complete condition. The date limits
        // are inclusive and let undated versions through.
        if (!fromKey.isEmpty())
            K += QStringLiteral(" AND (vtd >='") + fromKey + QStringLiteral("' OR vtd IS NULL) ");
        if (!toKey.isEmpty())
            K += QStringLiteral(" AND (vtd <='") + toKey + QStringLiteral("' OR vtd IS NULL) ");
        if (asOf.bIsSetDate)
            K += asOf.sLawDateWhere;
        if (!R.isEmpty())
            K += QStringLiteral(" AND dt.id ") + R;
        if (cancelledOnly == 1 && activeOnly != 1)
            K += QStringLiteral(" AND dv.st='5' ");
        if (activeOnly == 1 && cancelledOnly != 1)
            K += QStringLiteral(" AND dv.st<>'5' ");
        // The LEFT JOIN also yields titles with no version, whose empty date passes the limits
        // above; this removes them.
        K += QStringLiteral(" AND dt.tp=1 AND dv.id IS NOT NULL ");

        const QString head = QStringLiteral("SELECT DISTINCT dt.id AS titid, dv.id AS docid, dv, dt.tt AS tt, "
                                            "dv.vtd AS dt, dt.tp AS tp")
                             + QLatin1Char(' ') + source;
        if (titlesOnly == 1) {
            acts = head + QStringLiteral(" WHERE ( ") + T + QStringLiteral(" ) ") + K;
        } else {
            QStringList members;
            for (int n = 1; n <= 5; ++n) {
                const QString N = QString::number(n);
                // The table number is filled in before the search text is appended. With arg() run
                // over the whole statement, a query such as "1" would have the "%1" of its LIKE
                // pattern replaced.
                const QString join = (lastVersionOnly == 1 ? QStringLiteral(" LEFT JOIN ds%1 ON dvi=dt.lvi")
                                                           : QStringLiteral(" LEFT JOIN ds%1 ON dvi=dv.id"))
                                         .arg(N)
                                     + QStringLiteral(" LEFT JOIN de%1 ON eid=de%1.id WHERE (").arg(N);
                // The title and the content of one element are tested separately, so for "a [И] b"
                // both terms must occur in the title fields or both in the same element.
                const QString content = BuildTermCondition(query, QStringLiteral("de%1.ct, de%1.tt").arg(N));
                members.append(head + join + T + QStringLiteral(" OR (") + content + QStringLiteral(")) ") + K);
            }
            acts = members.join(QStringLiteral(" UNION "));
        }
    }

    QString L = QStringLiteral("  ");
    if (!R.isEmpty())
        L += QStringLiteral(" AND dt.id ") + R;
    if (!fromKey.isEmpty())
        L += QStringLiteral(" AND (dt.dt >='") + fromKey + QStringLiteral("' OR dt.dt IS NULL) ");
    if (!toKey.isEmpty())
        L += QStringLiteral(" AND (dt.dt <='") + toKey + QStringLiteral("' OR dt.dt IS NULL) ");
    if (asOf.bIsSetDate)
        L += asOf.sDocDateWhere;
    // Acts are tp 1, so the two halves never return the same title.
    L += QStringLiteral("  AND dt.tp<>1 ");

    // UNION pairs columns by position, so these six must keep the order of those in the acts part.
    const QString docHead = QStringLiteral("SELECT DISTINCT dt.id AS titid, lvi AS docid, dt.st AS dv, "
                                           "dt.tt AS tt, dt.dt AS dt, dt.tp AS tp ");
    QString docs;
    if (titlesOnly == 1) {
        docs = docHead + QLatin1Char(' ') + QStringLiteral(" FROM dt ") + QStringLiteral(" WHERE ")
               + (T.isEmpty() ? QString() : QStringLiteral(" ( ") + T + QStringLiteral(" ) ")) + L
               + QStringLiteral(" GROUP BY titid ");
    } else {
        QStringList members;
        for (int n = 1; n <= 5; ++n) {
            const QString N = QString::number(n);
            // Documents without text (tid 0, such as stored forms) join no element
            // table; the first member still finds them by their title.
            const QString which = n == 1 ? QStringLiteral("(dt.tid = 1 OR dt.tid = 0)") : QStringLiteral("dt.tid = ") + N;
            // The text of a document is joined directly through lvi, and tid selects which of the
            // five tables holds it.
            const QString content = BuildTermCondition(query, QStringLiteral("de%1.ct").arg(N));
            members.append(docHead + QStringLiteral(" FROM dt ")
                           + QStringLiteral(" LEFT JOIN de%1 ON dt.lvi = de%1.id WHERE ").arg(N) + which
                           + QStringLiteral(" AND ((") + T + QStringLiteral(") OR (") + content
                           + QStringLiteral(")) ") + L);
        }
        docs = members.join(QStringLiteral(" UNION "));
    }

    SearchSql r;
    r.ok = true;
    // Without an acts part the documents stand alone, with no UNION. The ordering comes last and
    // applies to the combined result.
    r.sql = acts + (acts.trimmed().isEmpty() ? QString() : QStringLiteral(" UNION ")) + docs
            + QStringLiteral(" ORDER BY dt.tt ASC, dt DESC");
    return r;
}

} // namespace SearchQuery
