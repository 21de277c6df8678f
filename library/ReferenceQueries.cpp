/*
 * Finds references between texts in both directions and shapes them as trees of RefNode, with
 * article histories beside them. Texts live in numbered tables, de1 to de5 for elements and ds1 to
 * ds5 for their use in versions, so a query on an act needs its tid first. Going out,
 * ReferencesFrom reads a version's whole tree at once. Coming in, ReferringActs and
 * ReferringDocuments give one page, then ExpandAct and ExpandVersion fill in a branch. The node
 * keys link the parts: their first letter, and for articles the parent's key, tell OpenArgsFor
 * what to open.
 */
#include "library/ReferenceQueries.h"

#include <QTextDocumentFragment>

#include "library/DocumentKey.h"
#include "library/DocLookups.h"
#include "core/SettingKeys.h"
#include "core/cDB.h"
#include "core/clsOptions.h"

namespace ReferenceQueries {

namespace {

QString num(qint64 n)
{
    return QString::number(n);
}

// The as-of condition on the versions of the act dt.id: an exact form of the original's
// "LEFT JOIN dv ... vtd<=" under DISTINCT, without multiplying the rows by the versions.
QString actDatedBy(const DateFilter &filter)
{
    // Without a date the condition is dropped altogether, so acts with no row in dv still match.
    if (!filter.bIsSetDate)
        return QString();
    return QStringLiteral(" AND EXISTS (SELECT 1 FROM dv WHERE dv.dti=dt.id") + filter.sLawDateWhere
           + QStringLiteral(")");
}

QString articleFilter(const std::optional<QString> &article)
{
    // No value means every article; a value that is an empty string is still a condition and
    // matches rows with an empty dtr.
    return article ? QStringLiteral(" AND dtr=") + SqlLiteral(*article) : QString();
}

// Blanks only: line breaks and tabs inside stay.
QString trimBlanks(const QString &s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && s.at(b) == u' ')
        ++b;
    while (e > b && s.at(e - 1) == u' ')
        --e;
    return s.mid(b, e - b);
}

// Stored contents are markup: shown as their text, line by line.
QString plainText(const QString &content)
{
    if (!content.contains(u'<') && !content.contains(u'&'))
        return content;
    QString html = content;
    // HTML folds a line break into a blank, so breaks become break tags before parsing.
    // Non-breaking blanks become plain ones afterwards, which lets trimBlanks remove them at the
    // ends.
    html.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    return QTextDocumentFragment::fromHtml(html).toPlainText().replace(QChar::Nbsp, u' ');
}

// The referenced id T and a table number in a statement template; "" when out of range.
QString tableName(const char *prefix, int n)
{
    // Joins prefix and number, "de" and 3 to "de3". The range is not checked here: callers pass a
    // number from 1 to 5.
    return QLatin1String(prefix) + num(n);
}

} // namespace

std::optional<int32_t> parseId(const QString &text)
{
    // Eleven characters is the longest 32-bit number, "-2147483648". Blanks and a plus sign are
    // refused by the digit test, though toLongLong would accept them. "99999999999" passes the
    // length and digit tests and is stopped by the range test.
    if (text.isEmpty() || text.size() > 11)
        return std::nullopt;
    qsizetype i = 0;
    if (text.at(0) == u'-')
        i = 1;
    if (i == text.size())
        return std::nullopt;
    for (qsizetype k = i; k < text.size(); ++k)
        if (text.at(k) < u'0' || text.at(k) > u'9')
            return std::nullopt;
    bool ok = false;
    const qlonglong v = text.toLongLong(&ok);
    if (!ok || v < INT32_MIN || v > INT32_MAX)
        return std::nullopt;
    return static_cast<int32_t>(v);
}

std::optional<int32_t> keyNumber(const QString &key, int skip)
{
    // With skip 1, "V12" gives 12 and "E40|12" gives nothing, because the bar is not a digit.
    return parseId(key.mid(skip));
}

std::optional<int> tableNumber(const QString &text)
{
    const auto n = parseId(text.trimmed());
    // The result goes into table names, so a tid outside 1 to 5 has to end here. Blanks around it
    // are allowed, unlike in parseId.
    if (!n || *n < 1 || *n > 5)
        return std::nullopt;
    return *n;
}

QString displayDate(const QString &dateKey)
{
    if (dateKey.trimmed().isEmpty())
        return QString();
    return RightDateOfKey(dateKey);
}

QString versionText(const QString &dvbr, const QString &ot, const QString &issue, const QString &dateKey)
{
    return dvbr + issue + QLatin1Char(' ') + ot + QLatin1Char(' ') + displayDate(dateKey);
}

RefNode placeholder(int32_t parentId)
{
    // Gives a node a child before its real ones are read; the tag holds the id of the node it
    // stands under, as in "dummy|12".
    RefNode n;
    n.tag = QStringLiteral("dummy|") + num(parentId);
    return n;
}

// --- references from a version -----------------------------------------------------

QString ArticleNodeSql(int table, int32_t act, const QString &designation, const DateFilter &filter)
{
    // The path runs from element to its use in a version to that version: de to ds by eid, ds to
    // dv by dvi. An article has a row for each version that uses it, newest first, so a caller
    // that reads one row gets the newest version the date filter lets through.
    const QString M = num(table);
    // The structure of a version holds only elements of its own act, so the condition on
    // the element's document changes no row; it lets the statement read the act's elements
    // through their index instead of every element of the table.
    return QStringLiteral("SELECT ds") + M + QStringLiteral(".id AS dei, tt AS eTitle  FROM de") + M
           + QStringLiteral(" LEFT JOIN ds") + M + QStringLiteral(" ON de") + M
           + QStringLiteral(".id=eid LEFT JOIN dv ON dvi=dv.id  WHERE dv.dti=") + num(act) + QStringLiteral(" AND de")
           + M + QStringLiteral(".dti=") + num(act) + QStringLiteral(" AND tid=") + SqlLiteral(designation)
           + filter.lawWhere() + QStringLiteral(" ORDER BY vtd DESC");
}

FromVersion ReferencesFrom(cDB &db, int32_t dvi, const DateFilter &filter, const QString &lawsText,
                           const QString &docsText, const QString &noLinksText)
{
    FromVersion out;
    // A version without an act comes back as "-1", which the test for a positive id turns into a
    // result with ok false.
    const auto dti = parseId(DocLookups::GetDocTitidByVerid(db, dvi));
    if (!dti || *dti <= 0)
        return out;
    out.dti = *dti;
    const auto act = db.GetSingleRow(QStringLiteral("SELECT tt, tid FROM dt WHERE id=") + num(*dti), std::nullopt, true);
    if (!act)
        return out;
    out.title = (*act)["tt"];
    const auto version = db.GetSingleRow(QStringLiteral("SELECT dv, vtd FROM dv WHERE id=") + num(dvi), std::nullopt, true);
    if (version) {
        out.issue = (*version)["dv"];
        out.dateKey = (*version)["vtd"];
    }
    out.ok = true;
    const auto n = tableNumber((*act)["tid"]);
    if (!n) {
        // An act without a text of its own refers to nothing.
        RefNode none{QStringLiteral("NONE"), noLinksText, QString(), false, {}};
        out.roots.push_back(none);
        return out;
    }
    const QString N = num(*n);
    // The elements used by this version are looked for as sources in el. sei is an id within one
    // table and sti says which, so the two conditions belong together. Both queries below append
    // this text, so both must join dt under that name.
    const QString source = QStringLiteral(" AND sti=") + N + QStringLiteral(" AND sei IN (SELECT eid FROM ds") + N
                           + QStringLiteral(" WHERE dvi=") + num(dvi) + QStringLiteral(") AND dt.lvi<>0 ");

    // Acts, each with the articles it names.
    if (auto rs = db.ExecQuery(QStringLiteral("SELECT DISTINCT dt.id AS dtitid, dt.tt AS destTitle, el.dtr AS dtr, "
                                              "dt.tid AS destTid FROM el LEFT JOIN dt ON dt.id=el.dti "
                                              " WHERE dt.tp=1")
                                   + source + actDatedBy(filter) + QStringLiteral(" ORDER BY dtitid, dtr"),
                               true);
        rs && rs->Rows().Count() > 0) {
        RefNode laws{QStringLiteral("LAWS"), lawsText, QString(), true, {}};
        qint64 last = 0;
        for (const cDBRow &row : rs->Rows()) {
            const auto target = parseId(row["dtitid"]);
            if (!target)
                continue;
            // Rows come sorted by act and then article, so a new id starts a new act node: rows
            // (5, "1"), (5, "2"), (8, "top") give T5 with up to two articles and T8 with none. The
            // empty test covers a first id of 0, which equals the starting value of last.
            if (*target != last || laws.children.empty()) {
                last = *target;
                laws.children.push_back({QStringLiteral("T") + num(*target), row["destTitle"], QString(), false, {}});
            }
            const QString dtr = row["dtr"];
            // A reference to "top" means the act as a whole, and the act's node already stands for
            // it.
            if (dtr == u"top")
                continue;
            const auto m = tableNumber(row["destTid"]);
            if (!m)
                continue;
            const auto article = db.GetSingleRow(ArticleNodeSql(*m, *target, dtr, filter), std::nullopt, true);
            // An article with no element under the date filter is left out, while its act stays in
            // the list.
            if (!article || (*article)["dei"].isEmpty())
                continue;
            // This key has no bar, which tells OpenArgsFor to take the act from the parent's T
            // key.
            laws.children.back().children.push_back(
                {QStringLiteral("E") + (*article)["dei"], dtr + QLatin1Char(' ') + (*article)["eTitle"], QString(), false, {}});
        }
        if (!laws.children.empty())
            out.roots.push_back(std::move(laws));
    }

    // Documents that are not acts: each opens as itself, by its own type.
    if (auto rs = db.ExecQuery(QStringLiteral("SELECT DISTINCT dt.id AS dtitid, dt.tt AS destTitle, dt.tp AS tp "
                                              "FROM el LEFT JOIN dt ON dt.id=el.dti  WHERE dt.tp<>1")
                                   + source + filter.docWhere() + QStringLiteral(" ORDER BY dtitid"),
                               true);
        rs && rs->Rows().Count() > 0) {
        RefNode other{QStringLiteral("OTHER"), docsText, QString(), true, {}};
        qint64 last = 0;
        for (const cDBRow &row : rs->Rows()) {
            const auto target = parseId(row["dtitid"]);
            if (!target || (*target == last && !other.children.empty()))
                continue;
            last = *target;
            // The type travels with the node because OpenArgsFor refuses a D key without one.
            other.children.push_back({DocumentKey::Document(*target), row["destTitle"], row["tp"], false, {}});
        }
        if (!other.children.empty())
            out.roots.push_back(std::move(other));
    }

    // When ok is true the result thus has at least one root, so the user sees a text and not a
    // blank tree.
    if (out.roots.empty())
        out.roots.push_back({QStringLiteral("NONE"), noLinksText, QString(), false, {}});
    return out;
}

// --- references to an act -----------------------------------------------------------

RefPage ReferringActs(cDB &db, int32_t T, int offset, const DateFilter &filter, const std::optional<QString> &article)
{
    // Each of the five tables is asked for acts with an element that refers to T, and UNION drops
    // an act found in several of them.
    RefPage page;
    QStringList parts;
    for (int n = 1; n <= 5; ++n) {
        const QString de = tableName("de", n);
        parts << QStringLiteral("SELECT DISTINCT dt.id AS srcTitid, dt.tt AS srcTitle  FROM ") + de
                     + QStringLiteral(" LEFT JOIN dt ON dt.id=") + de + QStringLiteral(".dti  WHERE dt.tp=1 AND ") + de
                     + QStringLiteral(".id IN (SELECT sei FROM el WHERE dti=") + num(T) + QStringLiteral(" AND sti=")
                     + num(n) + articleFilter(article) + QStringLiteral(") AND dt.tt IS NOT NULL ")
                     + actDatedBy(filter);
    }
    // The order and limit apply to the joined result, not to its last part. One row more than a
    // page is asked for; if it arrives there is a next page, and the row itself is not shown.
    auto rs = db.ExecQuery(parts.join(QStringLiteral(" UNION ")) + QStringLiteral(" ORDER BY srcTitle ASC LIMIT ")
                               + num(qMax(0, offset)) + QStringLiteral(", ") + num(kPageSize + 1),
                           true);
    if (!rs) {
        page.ok = false;
        return page;
    }
    qint64 last = 0;
    int rows = 0;
    for (const cDBRow &row : rs->Rows()) {
        // LIMIT counts rows, not nodes, so each row is counted here before any is skipped.
        if (++rows > kPageSize) {
            page.hasNext = true;
            break;
        }
        const auto id = parseId(row["srcTitid"]);
        if (!id || *id == last)
            continue;
        last = *id;
        RefNode act{QStringLiteral("T") + num(*id), row["srcTitle"], QString(), false, {}};
        // ExpandAct reads the act's versions later; until then the placeholder marks the node as
        // one with something below it.
        act.children.push_back(placeholder(*id));
        page.nodes.push_back(std::move(act));
    }
    return page;
}

RefPage ReferringDocuments(cDB &db, int32_t T, int offset, const DateFilter &filter,
                           const std::optional<QString> &article)
{
    // No version is involved here: lvi holds the document's element directly and tid the number of
    // its table, so sei is compared with lvi and no de table is read. Documents with the same
    // title come newest first.
    RefPage page;
    QStringList parts;
    for (int n = 1; n <= 5; ++n)
        parts << QStringLiteral("SELECT DISTINCT dt.id AS srcTitid, dt.tt AS srcTitle, dt.dt AS srcDate, dt.tp AS tp "
                                " FROM dt  WHERE dt.tp<>1 AND tid=")
                     + num(n) + QStringLiteral(" AND lvi IN (SELECT sei FROM el WHERE dti=") + num(T)
                     + QStringLiteral(" AND sti=") + num(n) + articleFilter(article)
                     + QStringLiteral(" ) AND dt.tt IS NOT NULL ") + filter.docWhere();
    auto rs = db.ExecQuery(parts.join(QStringLiteral(" UNION "))
                               + QStringLiteral(" ORDER BY srcTitle ASC, srcDate DESC LIMIT ") + num(qMax(0, offset))
                               + QStringLiteral(", ") + num(kPageSize + 1),
                           true);
    if (!rs) {
        page.ok = false;
        return page;
    }
    int rows = 0;
    for (const cDBRow &row : rs->Rows()) {
        if (++rows > kPageSize) {
            page.hasNext = true;
            break;
        }
        const auto id = parseId(row["srcTitid"]);
        if (!id)
            continue;
        page.nodes.push_back({DocumentKey::Document(*id),
                              row["srcTitle"] + QStringLiteral(" (") + displayDate(row["srcDate"]) + QLatin1Char(')'),
                              row["tp"], false, {}});
    }
    return page;
}

std::optional<std::vector<RefNode>> ExpandAct(cDB &db, int32_t T, int32_t actId, const DateFilter &filter,
                                              const QString &dvbr, const QString &ot)
{
    // The act's own table is enough, so one de and ds pair is searched, not five. No value means
    // that the table is unknown or the read failed; an empty list means that no version under the
    // date filter refers to T.
    const auto n = tableNumber(
        db.GetSingleValue(QStringLiteral("SELECT tid FROM dt WHERE id=") + num(actId), QString(), true).toString());
    if (!n)
        return std::nullopt;
    const QString N = num(*n), de = tableName("de", *n), ds = tableName("ds", *n);
    // Referring elements are followed through ds to the versions that use them. A version with
    // three such elements is joined three times, and DISTINCT brings it back to one row.
    auto rs = db.ExecQuery(QStringLiteral("SELECT DISTINCT dv.id AS srcVerid, vtd, dv  FROM ") + de
                               + QStringLiteral("  LEFT JOIN ") + ds + QStringLiteral(" ON eid=") + de
                               + QStringLiteral(".id LEFT JOIN dv ON dvi=dv.id  WHERE dv.dti=") + num(actId)
                               + QStringLiteral(" AND ") + de + QStringLiteral(".id IN (SELECT sei FROM el WHERE dti=")
                               + num(T) + QStringLiteral(" AND sti=") + N
                               + QStringLiteral(") AND dv.id IS NOT NULL") + filter.lawWhere()
                               + QStringLiteral(" ORDER BY vtd DESC"),
                           true);
    if (!rs)
        return std::nullopt;
    std::vector<RefNode> out;
    qint64 last = 0;
    for (const cDBRow &row : rs->Rows()) {
        const auto id = parseId(row["srcVerid"]);
        if (!id || *id == last)
            continue;
        last = *id;
        RefNode v{DocumentKey::Version(*id), versionText(dvbr, ot, row["dv"], row["vtd"]), QString(), false, {}};
        v.children.push_back(placeholder(*id));
        out.push_back(std::move(v));
    }
    return out;
}

std::optional<std::vector<RefNode>> ExpandVersion(cDB &db, int32_t T, int32_t versionId, const DateFilter &filter,
                                                  const std::optional<QString> &article)
{
    const auto n = tableNumber(db.GetSingleValue(QStringLiteral("SELECT tid FROM dv LEFT JOIN dt ON dti=dt.id WHERE dv.id=")
                                                     + num(versionId),
                                                 QString(), true)
                                   .toString());
    if (!n)
        return std::nullopt;
    const QString N = num(*n), de = tableName("de", *n), ds = tableName("ds", *n);
    auto rs = db.ExecQuery(QStringLiteral("SELECT DISTINCT ") + de + QStringLiteral(".tt AS eSrcTitle, ") + de
                               + QStringLiteral(".tid as srcTreeid, ") + ds + QStringLiteral(".id AS sei  FROM ") + de
                               + QStringLiteral(" LEFT JOIN ") + ds + QStringLiteral(" ON eid=") + de
                               + QStringLiteral(".id LEFT JOIN dt ON dt.id=") + de + QStringLiteral(".dti  WHERE ") + ds
                               + QStringLiteral(".dvi=") + num(versionId) + QStringLiteral(" AND ") + de
                               + QStringLiteral(".id IN (SELECT sei FROM el WHERE dti=") + num(T)
                               + QStringLiteral(" AND sti=") + N + articleFilter(article)
                               + QStringLiteral(" )  AND dt.tt IS NOT NULL ")
                               + (article ? filter.docWhere() : QString()) + QStringLiteral(" ORDER BY srcTreeid ASC"),
                           true);
    if (!rs)
        return std::nullopt;
    std::vector<RefNode> out;
    for (const cDBRow &row : rs->Rows()) {
        // The "top" element stands for the whole text, not for an article, and without a ds id
        // there is no place to open.
        if (row["srcTreeid"] == u"top" || row["sei"].isEmpty())
            continue;
        // The bar sets this key apart from an article of a target act: "E40|12" is node 40 in
        // version 12, a fixed version and not the current one.
        out.push_back({QStringLiteral("E") + row["sei"] + QLatin1Char('|') + num(versionId),
                       row["srcTreeid"] + QLatin1Char(' ') + row["eSrcTitle"], QString(), false, {}});
    }
    return out;
}

// --- opening ------------------------------------------------------------------------

std::optional<OpenArgs> OpenArgsFor(const QString &key, const QString &parentKey, const QString &tag,
                                    const LastVersionFn &lastVersion)
{
    if (key.isEmpty())
        return std::nullopt;
    // The letter decides: V is a version, T an act, E an article, D another document. Group keys
    // such as LAWS, OTHER and NONE fall through to the end and open nothing.
    const QChar kind = key.at(0);
    OpenArgs a;
    // Defaults for an act: type "1", shown from its top. The D branch replaces the type, the E
    // branches the hash.
    a.sType = QStringLiteral("1");
    a.hash = QStringLiteral("top");
    if (kind == u'V') {
        const auto id = keyNumber(key);
        if (!id || *id <= 0)
            return std::nullopt;
        a.lid = *id;
        a.sTag = key;
        return a;
    }
    if (kind == u'T' || (kind == u'E' && !key.contains(u'|'))) {
        // An act opens at its current version; an article of a target act at its node there.
        const QString actKey = kind == u'T' ? key : parentKey;
        if (!actKey.startsWith(u'T'))
            return std::nullopt;
        const auto act = keyNumber(actKey);
        // lastVersion may be unset; then T keys and articles of a target act open nothing, while
        // the other keys work without it.
        if (!act || !lastVersion)
            return std::nullopt;
        if (kind == u'E') {
            const auto node = keyNumber(key);
            if (!node)
                return std::nullopt;
            a.hash = num(*node);
        }
        const int32_t v = lastVersion(*act);
        if (v <= 0)
            return std::nullopt;
        a.lid = v;
        a.sTag = DocumentKey::Version(v);
        return a;
    }
    if (kind == u'E') {
        // "E<node>|<version>": the version of the parent entry, at the element's node.
        if (!parentKey.startsWith(u'V'))
            return std::nullopt;
        const auto v = keyNumber(parentKey);
        // For "E40|12" the last bar is at position 3, so two characters from position 1 give "40".
        // The number after the bar is not read; the version comes from the parent's key.
        const auto node = parseId(key.mid(1, key.lastIndexOf(u'|') - 1));
        if (!v || *v <= 0 || !node)
            return std::nullopt;
        a.lid = *v;
        a.sTag = DocumentKey::Version(*v);
        a.hash = num(*node);
        return a;
    }
    if (kind == u'D') {
        const auto id = keyNumber(key);
        if (!id || *id <= 0 || tag.isEmpty())
            return std::nullopt;
        a.lid = *id;
        a.sTag = key;
        a.sType = tag;
        return a;
    }
    return std::nullopt;
}

std::optional<int32_t> DocumentLid(cDB &db, int32_t documentId, const QString &tp)
{
    // For type "7" the result can be empty, when st is blank or not a number; the caller then has
    // no id to open.
    if (tp != u"7")
        return documentId;
    // A stored PDF form opens through its stored file, whose id is the document's st.
    return parseId(
        db.GetSingleValue(QStringLiteral("SELECT st FROM dt WHERE id=") + num(documentId), QString(), true).toString().trimmed());
}

// --- article details ----------------------------------------------------------------

std::optional<ArticleParams> ParseArticleParams(const QString &sParams)
{
    const QStringList parts = sParams.split(QLatin1Char('|'));
    // The last two parts are the ids and the rest is the designation, which may hold bars itself:
    // "a|b|7|3" gives "a|b", element 7 and title 3.
    if (parts.size() < 3)
        return std::nullopt;
    const auto e = parseId(parts.at(parts.size() - 2));
    const auto t = parseId(parts.at(parts.size() - 1));
    if (!e || !t || *e <= 0 || *t <= 0)
        return std::nullopt;
    ArticleParams p;
    p.designation = parts.mid(0, parts.size() - 2).join(QLatin1Char('|'));
    p.elementId = *e;
    p.titleId = *t;
    return p;
}

QString HistoryStatusKey(const QString &status)
{
    // Just the first three characters count, with case as written: "New2" is taken as New, "new"
    // is not. An unknown status gives an empty key, and History then shows the item without a
    // status word.
    const QStringView head = QStringView(status).left(3);
    if (head == u"New")
        return QString::fromLatin1(SettingKey::TXT_CHLEN_HISTORY_OBNOVEN);
    if (head == u"Chg")
        return QString::fromLatin1(SettingKey::TXT_CHLEN_HISTORY_IZMENEN);
    if (head == u"Add")
        return QString::fromLatin1(SettingKey::TXT_CHLEN_HISTORY_DOPULNEN);
    if (head == u"Cor")
        return QString::fromLatin1(SettingKey::TXT_CHLEN_HISTORY_POPRAVEN);
    if (head == u"Can")
        return QString::fromLatin1(SettingKey::TXT_CHLEN_HISTORY_OTMENEN);
    return QString();
}

ArticleHistory History(cDB &db, const ArticleParams &p, const DateFilter &filter)
{
    ArticleHistory h;
    const auto act = db.GetSingleRow(QStringLiteral("SELECT tt, tid FROM dt WHERE id=") + num(p.titleId), std::nullopt, true);
    if (!act)
        return h;
    // The title is set before the table is known, so it is there even when ok stays false.
    h.title = (*act)["tt"];
    const auto n = tableNumber((*act)["tid"]);
    if (!n)
        return h;
    h.table = *n;
    h.ok = true;
    const QString T = num(p.titleId), de = tableName("de", *n), ds = tableName("ds", *n);
    // Every text of the article, paired with each version that uses it (the inner
    // condition on the act's versions is implied by the outer one, so it is left out).
    auto rs = db.ExecQuery(QStringLiteral("SELECT DISTINCT eid AS id, vtd, dv, st FROM ") + ds
                               + QStringLiteral(" LEFT JOIN dv ON dv.id=") + ds + QStringLiteral(".dvi WHERE dv.dti=") + T
                               + QStringLiteral(" AND eid IN (SELECT id FROM ") + de + QStringLiteral(" WHERE dti=") + T
                               + QStringLiteral(" AND tid=") + SqlLiteral(p.designation)
                               + QStringLiteral(") AND vtd IS NOT NULL AND DV<>0 ") + filter.lawWhere()
                               + QStringLiteral(" ORDER BY vtd DESC, eid DESC"),
                           true);
    if (!rs)
        return h;
    const QString from = QStringLiteral(" от ");
    QString previous;
    for (const cDBRow &row : rs->Rows()) {
        const QString id = row["id"];
        // Rows run from the newest version down, and neighbours with the same text make one item,
        // with the status, number and date of the newest: ids 9, 9, 4 give two items. Just
        // neighbours are compared, so 9, 4, 9 gives three.
        if (id == previous)
            continue;
        previous = id;
        const auto element = parseId(id);
        if (!element)
            continue;
        const QString key = HistoryStatusKey(row["st"]);
        HistoryItem item;
        item.elementId = *element;
        item.text = (key.isEmpty() ? QString() : Texts::Get(key)) + QLatin1Char(' ') + row["dv"] + from
                    + displayDate(row["vtd"]);
        // The star marks the text that the caller asked about among the article's other texts.
        item.current = *element == p.elementId;
        if (item.current)
            item.text.prepend(QStringLiteral("* "));
        h.items.push_back(item);
    }
    return h;
}

QString ArticleText(cDB &db, int table, int32_t elementId)
{
    // The number becomes part of the table name, so one without a matching table gives an empty
    // text instead of a failing statement.
    if (table < 1 || table > 5)
        return QString();
    const auto row = db.GetSingleRow(QStringLiteral("SELECT tt, ct FROM ") + tableName("de", table)
                                         + QStringLiteral(" WHERE id=") + num(elementId),
                                     std::nullopt, true);
    if (!row)
        return QString();
    // Markup is removed before trimming, because blanks may reach the ends of the text only then.
    const QString heading = trimBlanks(plainText((*row)["tt"]));
    const QString content = trimBlanks(plainText((*row)["ct"]));
    return heading.isEmpty() ? content : heading + QLatin1Char('\n') + content;
}

} // namespace ReferenceQueries
