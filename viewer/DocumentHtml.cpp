/*
 * Turns element rows from the database into one HTML page, either for a document with a single
 * element or for an act version made of many. Both builds take the same path: heading, element
 * text, references marked as links, fragments put into their placeholders and, last, pictures over
 * the whole page. step() runs between these stages, and a refusal from it makes the build return
 * an empty string. Each build has its own AnchorResolver, so cached anchors live no longer than
 * one page. A build leaves sDate and the stop flag on the object, where the next build overwrites
 * them.
 */
#include "viewer/DocumentHtml.h"

#include <QHash>
#include <QList>
#include <QSet>

#include "library/DocLookups.h"
#include "viewer/HtmlRules.h"
#include "library/StoredFiles.h"
#include "core/cDB.h"

using namespace HtmlRules;

namespace {

// Strips the plain space character alone; tabs, line breaks and no-break spaces stay, unlike with
// QString::trimmed(). For "  ab " a stops at 2 and b at 4, which gives "ab". In a string of spaces
// a runs up to b, the second loop does not start and the result is empty.
QString trimSpaces(const QString &s)
{
    qsizetype a = 0;
    qsizetype b = s.size();
    while (a < b && s.at(a) == QLatin1Char(' '))
        ++a;
    while (b > a && s.at(b - 1) == QLatin1Char(' '))
        --b;
    return s.mid(a, b - a);
}

// Columns are read by name, so a statement whose rows come here must alias its columns to these
// names, as with "el.id AS rid" and "dt.tp AS dtp".
Reference referenceOf(const cDBRow &row)
{
    Reference r;
    r.id = row[QStringLiteral("id")];
    r.rid = row[QStringLiteral("rid")];
    r.slt = row[QStringLiteral("slt")];
    r.dti = row[QStringLiteral("dti")];
    r.dtr = row[QStringLiteral("dtr")];
    r.lvi = row[QStringLiteral("lvi")];
    r.tid = row[QStringLiteral("tid")];
    r.dtp = row[QStringLiteral("dtp")];
    return r;
}

// Finding the anchor may cost a query the first time a target is seen. The lvi in ref has to be
// final by now, because both the anchor and the address are made from it.
QString linkOf(AnchorResolver &anchors, const Reference &ref)
{
    return ReferenceHref(ref, anchors.anchorOf(ref));
}

// Text that is not a number, or a number outside the 16-bit range, gives 0 instead of a wrapped
// value: "40000" gives 0, not -25536.
int16_t toInt16(const QString &s)
{
    bool ok = false;
    const int v = s.trimmed().toInt(&ok);
    return ok && v >= INT16_MIN && v <= INT16_MAX ? static_cast<int16_t>(v) : 0;
}

} // namespace

// The database is held by reference and must outlive the builder; the filter is the builder's own
// copy.
DocumentHtmlBuilder::DocumentHtmlBuilder(cDB &db, DateFilter filter) : m_db(db), m_filter(std::move(filter)) {}

// A stop is sticky: after one refusal yield is not called again until a build clears the flag.
// Without a yield function the build runs to its end.
bool DocumentHtmlBuilder::step()
{
    if (m_stopped)
        return false;
    if (yield && !yield())
        m_stopped = true;
    return !m_stopped;
}

// Works on the finished page, so that placeholders which came in with an inserted fragment are
// replaced as well. If the query fails, the page comes back with its placeholders untouched.
QString DocumentHtmlBuilder::applyPictures(const QString &html, int32_t documentId)
{
    auto rs = m_db.ExecQuery(QStringLiteral("SELECT id, nm FROM bf WHERE tid=") + QString::number(documentId)
                                 + QStringLiteral(" AND tp='i'"),
                             true);
    if (!rs)
        return html;
    QString r = html;
    for (const cDBRow &row : rs->Rows()) {
        const QString id = row[QStringLiteral("id")];
        bool ok = false;
        const int32_t bfId = id.toInt(&ok);
        // The path stays empty when the id is not a number. The placeholder is replaced even then,
        // by an image with an empty source.
        QString path;
        if (ok)
            path = extractFile ? extractFile(bfId) : StoredFiles::getOutOfDB(m_db, bfId, false);
        r = ApplyPicture(r, id, row[QStringLiteral("nm")], path);
    }
    return r;
}

// The document's own row points at its text: tid selects the element table and lvi the one row in
// it. sType shapes the heading only; the body depends on the type of the element.
QString DocumentHtmlBuilder::BuildDocHtml(int32_t id, const QString &sType, bool bTextOnly)
{
    // Cleared for each build, so a builder that was stopped can be used again.
    m_stopped = false;
    if (!step())
        return QString();
    const QString D = QString::number(id);
    const auto doc = m_db.GetSingleRow(QStringLiteral("SELECT id, tt, st, ar, dt, lvi, tid FROM dt WHERE dt.id=") + D,
                                       std::nullopt, true);
    // Set before the check for a missing row, so that a failed lookup does not leave the date of
    // an earlier build behind.
    sDate = doc ? RightDateOfKey((*doc)[QStringLiteral("dt")]) : QString();
    if (!doc)
        return QString();
    // With tid "3" and lvi "120" the text is row 120 of de3. Both values are parsed and printed
    // again before they enter the SQL, so only digits can reach the table names and conditions
    // below.
    const int N = TableNumber((*doc)[QStringLiteral("tid")]);
    bool okE = false;
    const qlonglong E = (*doc)[QStringLiteral("lvi")].trimmed().toLongLong(&okE);
    if (N == 0 || !okE)
        return QString();
    const QString n = QString::number(N);
    const QString e = QString::number(E);

    auto elements = m_db.ExecQuery(QStringLiteral("SELECT de") + n + QStringLiteral(".id AS id, de") + n
                                       + QStringLiteral(".id AS elid, tt, ct, tid, tp FROM de") + n
                                       + QStringLiteral(" WHERE id=") + e + QStringLiteral(" LIMIT 1"),
                                   true);
    if (!elements || elements->Rows().Count() == 0)
        return QString();

    // Shared by the links in the text and the link blocks of the heading. It ends inside the WHERE
    // clause, so whatever is appended has to begin with " AND" or " ORDER BY".
    const QString refSelect = QStringLiteral("SELECT sei AS id, el.id AS rid, slt, dti, dtr, lvi, tid, dt.tp AS dtp "
                                             "FROM el LEFT JOIN dt ON el.dti=dt.id WHERE sti=")
                              + n + QStringLiteral(" AND sei=") + e;
    std::unique_ptr<cRecordSet> refs;
    // The longest texts come first because MarkReference skips what is already inside a link. With
    // "art. 12" and "art. 1", the longer one is linked first and the shorter can no longer cut
    // into it. Rows where irf is NULL drop out too, since a comparison with NULL is not true in
    // SQL.
    if (!bTextOnly)
        refs = m_db.ExecQuery(refSelect + QStringLiteral(" AND irf<>'Y' AND lvi<>0") + m_filter.docWhere()
                                  + QStringLiteral(" ORDER BY LENGTH(slt) DESC"),
                              true);
    // Fragments are rows of the same table with type 10, and their tid holds the id of the element
    // they belong to.
    auto inserts = m_db.ExecQuery(QStringLiteral("SELECT tid, tt, ct FROM de") + n + QStringLiteral(" WHERE tid='") + e
                                      + QStringLiteral("' AND tp='10'"),
                                  true);

    AnchorResolver anchors(m_db);
    // Under an as-of date a reference to an act opens its newest version issued by
    // then (its current one may be later and would open nothing); none: no link.
    QHash<QString, QString> admitted;
    // Must run before linkOf, because it may replace ref.lvi with the version admitted by the
    // date. The answer is kept per dti, and "no version" is kept as an empty string, so several
    // references to one act cost one lookup. Without a date, or for a target whose type is not
    // "1", the reference passes unchanged.
    auto admit = [&](Reference &ref) {
        if (!m_filter.bIsSetDate || ref.dtp != QLatin1String("1"))
            return true;
        auto it = admitted.find(ref.dti);
        if (it == admitted.end()) {
            const int32_t v = DocLookups::GetDocLastVeridByTitid(m_db, ref.dti, m_filter);
            it = admitted.insert(ref.dti, v > 0 ? QString::number(v) : QString());
        }
        ref.lvi = it.value();
        return !ref.lvi.isEmpty();
    };
    const QString tt = (*doc)[QStringLiteral("tt")];
    const QString st = (*doc)[QStringLiteral("st")];
    const QString ar = (*doc)[QStringLiteral("ar")];

    // The target of the "#top" that ReferenceHref puts on links to documents.
    QString h = bTextOnly ? QString() : QStringLiteral("<A name=top> &nbsp;</A>");
    // Lists references as lines of their own instead of searching for them in the text, hence the
    // order by el.id and not by length. With everyLine a break follows each link; otherwise it
    // follows only those whose dtr is "top".
    auto referenceBlock = [&](const QString &condition, bool everyLine) {
        if (bTextOnly)
            return;
        auto block = m_db.ExecQuery(refSelect + condition + QStringLiteral(" ORDER BY el.id ASC"), true);
        if (!block || block->Rows().Count() == 0)
            return;
        h += QStringLiteral("<P class=c>");
        for (const cDBRow &row : block->Rows()) {
            Reference ref = referenceOf(row);
            if (!admit(ref))
                continue;
            h += QStringLiteral("<A HREF=\"") + linkOf(anchors, ref) + QStringLiteral("\">") + ref.slt
                 + QStringLiteral("</A>");
            if (everyLine || ref.dtr == QLatin1String("top"))
                h += QStringLiteral("<BR>");
        }
        h += QStringLiteral("</P>");
    };

    // The type decides which of ar, st and tt are shown and in what order; types 5 and 10 also
    // list references under the title. An unlisted type gets the title alone.
    if (sType == QLatin1String("4")) {
        h += QStringLiteral("<P class=dt>") + EscapeHtml(ar) + QStringLiteral("<BR>") + EscapeHtml(st)
             + QStringLiteral("</P><P class=dt>") + EscapeHtml(tt) + QStringLiteral("</P>");
    } else if (sType == QLatin1String("5")) {
        h += QStringLiteral("<P class=dt>") + EscapeHtml(tt) + QStringLiteral("</P>");
        referenceBlock(QStringLiteral(" AND irf='Y'"), false);
    } else if (sType == QLatin1String("3") || sType == QLatin1String("8")) {
        h += QStringLiteral("<P class=dt>") + EscapeHtml(tt) + QStringLiteral("</P><P class=dt>") + EscapeHtml(st)
             + QStringLiteral("</P>");
    } else if (sType == QLatin1String("10")) {
        h += QStringLiteral("<P class=dt>") + EscapeHtml(tt) + QStringLiteral("</P>");
        referenceBlock(QStringLiteral(" AND irf IS NOT NULL"), true);
    } else {
        h += QStringLiteral("<P class=dt>") + EscapeHtml(tt) + QStringLiteral("</P>");
    }
    // The heading is set aside here, so the fragment replacement below sees the body only.
    QString r = h;
    h.clear();

    // Rows are counted from 1.
    const cDBRow &el = elements->Rows().Item(1);
    const QString elId = el[QStringLiteral("id")];
    const QString elTt = el[QStringLiteral("tt")];
    if (inTypeList(el[QStringLiteral("tp")])) {
        h += QStringLiteral("<P class=c>");
        if (!elTt.isEmpty()) {
            if (!bTextOnly)
                h += QStringLiteral("<A name=\"") + elId + QStringLiteral("\">");
            h += QStringLiteral("<STRONG>") + TextToHtml(EscapeHtml(elTt), true, false)
                 + QStringLiteral("</STRONG> &nbsp;");
            if (!bTextOnly)
                h += QStringLiteral("</A>");
            h += QStringLiteral("<BR>");
        } else if (!bTextOnly) {
            h += QStringLiteral("<A name=\"") + elId + QStringLiteral("\">&nbsp; </A>");
        }
        // Unlike the title, ct is passed on with its markup intact; MarkReference steps over the
        // tags when it looks for text to link.
        QString c = TextToHtml(el[QStringLiteral("ct")], true, true);
        if (refs) {
            // Each pass works on the result of the one before, so the query's order decides which
            // reference wins where their texts overlap.
            for (const cDBRow &row : refs->Rows()) {
                Reference ref = referenceOf(row);
                if (admit(ref))
                    c = MarkReference(c, ref.slt, linkOf(anchors, ref));
            }
        }
        h += c + QStringLiteral("</P>");
    } else {
        // Any other element type is shown as a heading: its tid on the first line and its title
        // below.
        h += QStringLiteral("<P class=t><BR>");
        if (!bTextOnly)
            h += QStringLiteral("<A name=\"") + elId + QStringLiteral("\">");
        h += TextToHtml(EscapeHtml(el[QStringLiteral("tid")]), true, true);
        if (!bTextOnly)
            h += QStringLiteral("</A>");
        h += QStringLiteral("<BR>") + TextToHtml(EscapeHtml(elTt), true, true) + QStringLiteral("</P>");
    }
    // Done after the references are marked, so the text of a fragment is not searched for them.
    if (inserts)
        for (const cDBRow &row : inserts->Rows())
            h = ApplyInsert(h, row[QStringLiteral("tt")], row[QStringLiteral("ct")]);
    r += h;
    // The last chance to stop before pictures are written out.
    if (!step())
        return QString();
    return applyPictures(r, id);
}

// The structure table dsN lists the elements of the version and its eid points to their texts in
// deN. Anchors on this page are dsN ids, the same ids AnchorResolver::anchorOf returns, which is
// how a link from another page finds its element here.
QString DocumentHtmlBuilder::BuildVersionHtml(int32_t verid, bool bTextOnly)
{
    m_stopped = false;
    if (!step())
        return QString();
    const QString V = QString::number(verid);
    // The id selected is that of the document, not of the version, and vtd is renamed to dt for
    // the date read below.
    const auto ver = m_db.GetSingleRow(
        QStringLiteral("SELECT dt.id AS id, tt, dt.st AS st, ar, lvi, tid, dv, vtd AS dt FROM dv LEFT JOIN dt ON "
                       "dti=dt.id WHERE dv.id=")
            + V,
        std::nullopt, true);
    // A missing version row falls through as zeros and an empty date, and the check on N then ends
    // the build.
    dv = ver ? toInt16((*ver)[QStringLiteral("dv")]) : 0;
    sDate = ver ? RightDateOfKey((*ver)[QStringLiteral("dt")]) : QString();
    const int N = ver ? TableNumber((*ver)[QStringLiteral("tid")]) : 0;
    bool okD = false;
    const int32_t D = ver ? (*ver)[QStringLiteral("id")].toInt(&okD) : 0;
    if (N == 0 || !okD)
        return QString();
    const QString n = QString::number(N);
    const QString ds = QStringLiteral("ds") + n;
    const QString de = QStringLiteral("de") + n;

    // The order of dsN ids is the order of the page. Type 10 rows are left out because they enter
    // through placeholders. A structure row without an element has a NULL tp, which fails both
    // comparisons, so it is dropped as well.
    auto elements = m_db.ExecQuery(QStringLiteral("SELECT ") + ds + QStringLiteral(".id AS id, ") + de
                                       + QStringLiteral(".id AS elid, tt, ct, tid, tp FROM ") + ds
                                       + QStringLiteral(" LEFT JOIN ") + de + QStringLiteral(" ON eid=") + de
                                       + QStringLiteral(".id WHERE dvi=") + V
                                       + QStringLiteral(" AND tp<>'10' AND tp<>'i' ORDER BY ") + ds
                                       + QStringLiteral(".id ASC"),
                                   true);
    if (!elements || elements->Rows().Count() == 0)
        return QString();

    // The references of each element, in statement order. Under an as-of date every
    // reference comes once per admitted version of its target, newest first: only
    // the first (newest) is kept.
    QHash<QString, QList<Reference>> refsOf;
    if (!bTextOnly) {
        std::unique_ptr<cRecordSet> refs;
        // Here lvi in the result is dv.id, a version allowed by the date, and not the current
        // version stored in dt. The descending vtd is what makes the first row of each reference
        // the newest.
        if (m_filter.bIsSetDate)
            refs = m_db.ExecQuery(QStringLiteral("SELECT ") + ds
                                      + QStringLiteral(".id AS id, el.id AS rid, sei, slt, el.dti AS dti, dtr, dv.id AS "
                                                       "lvi, tid, dt.tp AS dtp  FROM ")
                                      + ds
                                      + QStringLiteral(" LEFT JOIN el ON sei = eid LEFT JOIN dt ON dt.id = el.dti LEFT "
                                                       "JOIN dv ON dv.dti=dt.id  WHERE sti=")
                                      + n + QStringLiteral(" AND dvi=") + V + QStringLiteral(" AND lvi<>0 ")
                                      + m_filter.sLawDateWhere + QStringLiteral(" ORDER BY ") + ds
                                      + QStringLiteral(".id ASC, vtd DESC"),
                                  true);
        else
            refs = m_db.ExecQuery(QStringLiteral("SELECT ") + ds
                                      + QStringLiteral(".id AS id, el.id AS rid, sei, slt, dti, dtr, lvi, tid, dt.tp AS "
                                                       "dtp FROM ")
                                      + ds
                                      + QStringLiteral(" LEFT JOIN el ON sei = eid LEFT JOIN dt ON dt.id = dti  WHERE "
                                                       "sti=")
                                      + n + QStringLiteral(" AND dvi=") + V + QStringLiteral(" AND lvi<>0  ORDER BY ")
                                      + ds + QStringLiteral(".id ASC"),
                                  true);
        if (refs) {
            QSet<QString> seen;
            for (const cDBRow &row : refs->Rows()) {
                const Reference ref = referenceOf(row);
                if (m_filter.bIsSetDate) {
                    // Joins the structure row and the reference, such as "57|12". Reference 12
                    // under structure row 58 gives "58|12" and is kept separately.
                    const QString one = ref.id + QLatin1Char('|') + ref.rid;
                    if (seen.contains(one))
                        continue;
                    seen.insert(one);
                }
                refsOf[ref.id].append(ref);
            }
        }
    }
    // The fragments of each owning element, in the structure order of their owners.
    QHash<QString, QList<QPair<QString, QString>>> insertsOf;
    {
        // The join is on the fragment's tid, its owner, and not on its own id: a fragment with tid
        // 340 is found through the structure row whose eid is 340.
        auto inserts = m_db.ExecQuery(QStringLiteral("SELECT ") + de + QStringLiteral(".tid AS tid, tt, ct FROM ") + ds
                                          + QStringLiteral(" LEFT JOIN ") + de + QStringLiteral(" ON eid=") + de
                                          + QStringLiteral(".tid  WHERE dvi='") + V + QStringLiteral("' AND tp='10' ORDER BY ")
                                          + ds + QStringLiteral(".id ASC"),
                                      true);
        if (inserts)
            for (const cDBRow &row : inserts->Rows())
                insertsOf[row[QStringLiteral("tid")]].append({row[QStringLiteral("tt")], row[QStringLiteral("ct")]});
    }

    AnchorResolver anchors(m_db);
    const cRows &rows = elements->Rows();
    const int count = rows.Count();
    QString h = bTextOnly ? QString() : QStringLiteral("<A name=top> &nbsp;</A>");
    // The first row supplies the heading of the page from its ct.
    h += QStringLiteral("<P class=dt>") + EscapeHtml(rows.Item(1)[QStringLiteral("ct")]) + QStringLiteral("</P>");
    // The first row to be built in the loop. A second row containing the marker below joins the
    // heading and moves this to 3; otherwise it is built as a normal element. With a single row
    // the loop does not run and the page is just the heading.
    int start = 2;
    if (count >= 2) {
        const QString p = trimSpaces(rows.Item(2)[QStringLiteral("ct")]);
        if (p.contains(QStringLiteral("Обн"))) {
            h += TextToHtml(QStringLiteral("<span class=hs>") + p + QStringLiteral("</span>"), false, false);
            start = 3;
        }
    }
    QString r = h;
    // An estimate of 400 characters per element that saves repeated reallocation; a longer page
    // still grows past it.
    r.reserve(count * 400);
    // From here h holds one element at a time, so ApplyInsert searches that element and not the
    // whole page again.
    h.clear();
    if (!step())
        return QString();

    const QString docId = QString::number(D);
    for (int k = start; k <= count; ++k) {
        const cDBRow &row = rows.Item(k);
        const QString id = row[QStringLiteral("id")];
        const QString elid = row[QStringLiteral("elid")];
        const QString tt = row[QStringLiteral("tt")];
        const QString tp = row[QStringLiteral("tp")];
        const QString tid = row[QStringLiteral("tid")];
        if (inTypeList(tp)) {
            h += QStringLiteral("<P class=c>");
            if (!tt.isEmpty())
                h += QStringLiteral("&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;<A name=\"") + id + QStringLiteral("\"><STRONG>")
                     + TextToHtml(EscapeHtml(tt), false, false) + QStringLiteral("</STRONG> &nbsp;</A><BR>");
            else if (!bTextOnly)
                h += QStringLiteral("<A name=\"") + id + QStringLiteral("\">&nbsp; </A>");
            if (bTextOnly) {
                h += QStringLiteral("      ");
            } else {
                // The link carries tid, element id and document id parted by bars, so it ends in
                // "|340|12" for element 340 of document 12.
                if (tp == QLatin1String("5") || tp == QLatin1String("6"))
                    h += QStringLiteral("&nbsp;<A href=\"?chlendts=") + EscapeAttribute(tid) + QLatin1Char('|') + elid
                         + QLatin1Char('|') + docId
                         + QStringLiteral("\"><IMG src=\"arrows.gif\" border=0 width=9 height=9 "
                                          "align=absmiddle></A>&nbsp;");
                h += QStringLiteral("&nbsp;&nbsp;&nbsp;&nbsp;");
            }
            QString c = TextToHtml(row[QStringLiteral("ct")], true, false);
            // References are found by the id of the structure row, while the fragments below are
            // found by the id of the element. The two are not interchangeable.
            auto it = refsOf.constFind(id);
            if (it != refsOf.constEnd())
                for (const Reference &ref : it.value())
                    c = MarkReference(c, ref.slt, linkOf(anchors, ref));
            h += c + QStringLiteral("</P>");
        } else {
            h += QStringLiteral("<P class=t><BR>");
            if (!bTextOnly)
                h += QStringLiteral("<A name=\"") + id + QStringLiteral("\">");
            h += TextToHtml(EscapeHtml(tid), false, false);
            if (!bTextOnly)
                h += QStringLiteral("</A>");
            h += QStringLiteral("<BR>") + TextToHtml(EscapeHtml(tt), true, false) + QStringLiteral("</P>");
        }
        auto ins = insertsOf.constFind(elid);
        if (ins != insertsOf.constEnd())
            for (const auto &f : ins.value())
                h = ApplyInsert(h, f.first, f.second);
        r += h;
        h.clear();
        // Checked after each element, so a stop takes effect within one element and the part
        // already built is dropped.
        if (!step())
            return QString();
        // k is the row number, and since the loop starts at 2 or 3 it passes 7 once in any act
        // this long. The pictures are not in yet, so their placeholders still stand in the partial
        // page.
        if (!bTextOnly && count > 90 && k == 7 && showPartial)
            showPartial(r);
    }
    // Pictures are looked up by document id, not version id.
    return applyPictures(r, D);
}
