/*
 * Walks the stored elements of two act versions in step and sends one HTML table row per step to a
 * sink. CompareVersions loads both sides into Side records, and decide() chooses whether the
 * current pair shares a row or one side waits behind a blank cell. Pairs with equal designations
 * go through MarkWords, then inserts and pictures replace their placeholders, and the row is
 * passed on. The order matters: words are marked before inserts are filled in, and pictures are
 * looked for in the finished cells. The remaining functions supply version lists, dates and
 * picture files.
 */
#include "references/VersionComparison.h"

#include "library/StoredFiles.h"
#include "references/WordDiff.h"
#include "core/cDB.h"

#include <optional>

namespace {

// Each colour tag starts with a blank because the word tokens carry no separators; without it,
// neighbouring marked words would run together.
const QString kDiffRed = QStringLiteral(" <font color=\"#CC0000\">");
const QString kDiffGreen = QStringLiteral(" <font color=\"#00CC00\">");
const QString kFontEnd = QStringLiteral("</font>");

bool isDigits(QStringView s)
{
    if (s.isEmpty())
        return false;
    for (QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// A strict decimal id: digits only, no sign or blanks.
std::optional<qint64> parseId(const QString &text)
{
    // Eighteen digits always fit a qint64, whose largest value has nineteen, so toLongLong()
    // cannot overflow.
    if (!isDigits(text) || text.size() > 18)
        return std::nullopt;
    return text.toLongLong();
}

struct Element {
    QString elid, tt, ct, tid, tp;
};

struct Insert {
    QString tt, ct;
};

struct Picture {
    QString id, nm;
};

// One column's place in the walk. cur points into list, so list must not grow or move once the
// walk has begun; next is the index of the element to take after cur. While hold is set, cur
// waits: its cell is blank and no new element is taken.
struct Side {
    std::vector<Element> list;
    size_t next = 0;
    Element *cur = nullptr;
    bool hold = false;
    QHash<QString, std::vector<Insert>> inserts;

    bool hasNext() const { return next < list.size(); }
    // A held element has not been shown yet, so a side at the end of its list is not finished
    // while it holds.
    bool finished() const { return !hasNext() && !hold; }
};

bool numbered(const Element *e)
{
    return e && (e->tp == u"5" || e->tp == u"6");
}

// Clear shows both elements as they are, ClearCompare shows both with word marks, and a Hold value
// blanks the named side so that the other is shown alone. Keep leaves both hold flags as they
// stand.
enum class Decision { Clear, ClearCompare, HoldLeft, HoldRight, Keep };

Decision decide(const Element *l, const Element *r)
{
    if (l && r) {
        // The same stored element on both sides has the same text, so marking words is skipped.
        if (l->elid == r->elid)
            return Decision::Clear;
        // Two elements without a designation also match here, since both tid values are empty, and
        // are compared word by word.
        if (l->tid == r->tid)
            return Decision::ClearCompare;
        const bool l5 = l->tp == u"5", r5 = r->tp == u"5";
        const bool l6 = l->tp == u"6", r6 = r->tp == u"6";
        auto byDesignation = [&] {
            switch (VersionComparison::CompareDesignations(l->tid, r->tid)) {
            case 1:
                // The left number is greater, so it waits while the right side catches up: with 7
                // on the left and 5 on the right, 5 is shown alone, then 6, until 7 meets 7.
                return Decision::HoldLeft;
            case 3:
                return Decision::Keep;
            default:
                // Covers a smaller left number and also 0: "12" against "12a" gives 0 because the
                // letter is dropped, so the left element is shown first and the right one waits.
                return Decision::HoldRight;
            }
        };
        if (l5 && r5)
            return byDesignation();
        // A "5" waits for whatever else the other side still has before its own next "5". Below, a
        // "6" does the same towards elements that are neither "5" nor "6".
        if (l5)
            return Decision::HoldLeft;
        if (r5)
            return Decision::HoldRight;
        if (l6 && r6)
            return byDesignation();
        if (l6)
            return Decision::HoldLeft;
        if (r6)
            return Decision::HoldRight;
        return Decision::Keep;
    }
    // The other side has run out. A numbered element puts that side on hold, which gives it a
    // blank cell; for other types its cell is an empty string.
    if (l)
        return numbered(l) ? Decision::HoldRight : Decision::Keep;
    if (r)
        return numbered(r) ? Decision::HoldLeft : Decision::Keep;
    return Decision::Keep;
}

QString cell(const Side &s)
{
    if (s.hold)
        return QStringLiteral("&nbsp");
    if (!s.cur)
        return QString();
    const Element &e = *s.cur;
    // "top" marks the element that stands for the document's start: no designation to show.
    const bool designated = !e.tid.isEmpty() && e.tid != QLatin1String("top");
    const QString heading = !designated
                                ? VersionComparison::EscapeHtml(e.tt)
                                : VersionComparison::EscapeHtml(e.tid) + QLatin1Char(' ')
                                      + VersionComparison::EscapeHtml(e.tt);
    // The heading is escaped but the content is not, so tags in the stored content, and the font
    // tags from MarkWords, take effect in the page.
    return QStringLiteral("<B>") + heading + QStringLiteral("</B><BR>") + VersionComparison::LfToBr(e.ct);
}

QString attributeText(QString text)
{
    // The ampersand goes first; in the other order the one in a new &quot; would itself be
    // escaped.
    text.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    text.replace(QLatin1Char('"'), QStringLiteral("&quot;"));
    return text;
}

// Reads a version's elements in id order, without the type "10" rows that loadInserts collects. An
// empty result counts as failure, like a failed query.
bool loadElements(cDB &db, const QString &ds, const QString &de, qint64 version, std::vector<Element> &out)
{
    const QString sql = QStringLiteral("SELECT ") + ds + QStringLiteral(".id AS id, ") + de
                        + QStringLiteral(".id AS elid, tt, ct, tid, tp FROM ") + ds + QStringLiteral(" LEFT JOIN ") + de
                        + QStringLiteral(" ON eid=") + de + QStringLiteral(".id WHERE dvi=") + QString::number(version)
                        + QStringLiteral(" AND tp<>'10' ORDER BY ") + ds + QStringLiteral(".id ASC");
    auto rs = db.ExecQuery(sql, true);
    if (!rs)
        return false;
    out.reserve(size_t(rs->Rows().Count()));
    for (const cDBRow &row : rs->Rows())
        out.push_back({row["elid"], row["tt"], row["ct"], row["tid"], row["tp"]});
    return !out.empty();
}

// Groups the type "10" rows by tid, which holds the elid of the element they belong to; the walk
// looks them up by that. Having none is no error, so nothing is returned.
void loadInserts(cDB &db, const QString &ds, const QString &de, qint64 version,
                 QHash<QString, std::vector<Insert>> &out)
{
    const QString sql = QStringLiteral("SELECT tid, tt, ct FROM ") + ds + QStringLiteral(" LEFT JOIN ") + de
                        + QStringLiteral(" ON eid=") + de + QStringLiteral(".tid WHERE dvi=")
                        + QString::number(version) + QStringLiteral(" AND tp='10' ORDER BY ") + ds
                        + QStringLiteral(".id ASC");
    auto rs = db.ExecQuery(sql, true);
    if (!rs)
        return;
    for (const cDBRow &row : rs->Rows())
        out[row["tid"]].push_back({row["tt"], row["ct"]});
}

} // namespace

VersionComparison::VersionComparison(cDB &db) : m_db(db)
{
    // The lambda keeps this, so the default source works only while the object stays alive at the
    // same address.
    m_picturePath = [this](qint64 id) { return StoredPicturePath(m_db, id); };
}

void VersionComparison::setPicturePath(PicturePathFn fn)
{
    // An empty function restores the default source, so m_picturePath can be called without a
    // test.
    if (fn)
        m_picturePath = std::move(fn);
    else
        m_picturePath = [this](qint64 id) { return StoredPicturePath(m_db, id); };
}

bool VersionComparison::CompareVersions(qint64 leftId, qint64 rightId, const QString &dti, ComparisonSink &sink)
{
    if (leftId <= 0 || rightId <= 0)
        return false;
    const std::optional<qint64> act = parseId(dti);
    if (!act)
        return false;
    // Written back from the number, so only plain digits enter the SQL: "007" becomes "7".
    const QString actId = QString::number(*act);

    bool ok = false;
    // The act's own row tells which pair of tables holds its elements: 3 leads to ds3 and de3. An
    // empty or non-numeric answer leaves ok false.
    const int n = m_db.GetSingleValue(QStringLiteral("SELECT tid FROM dt WHERE id=") + actId, QString(), true)
                      .toString()
                      .toInt(&ok);
    if (!ok || n < 1 || n > 5)
        return false;
    const QString ds = QStringLiteral("ds") + QString::number(n);
    const QString de = QStringLiteral("de") + QString::number(n);

    Side L, R;
    const bool leftOk = loadElements(m_db, ds, de, leftId, L.list);
    const bool rightOk = loadElements(m_db, ds, de, rightId, R.list);
    loadInserts(m_db, ds, de, leftId, L.inserts);
    loadInserts(m_db, ds, de, rightId, R.inserts);
    std::vector<Picture> pictures;
    if (auto rs = m_db.ExecQuery(QStringLiteral(" SELECT bf.id AS id, bf.nm AS nm FROM bf WHERE tid=") + actId
                                     + QStringLiteral(" AND bf.tp='i'"),
                                 true)) {
        for (const cDBRow &row : rs->Rows())
            pictures.push_back({row["id"], row["nm"]});
    }
    if (!leftOk || !rightOk)
        return false;

    sink.begin();
    QHash<QString, QString> picturePaths;   // each picture written out once per run

    // Every step takes at least one element or ends a side; the bound only guards.
    size_t guard = 2 * (L.list.size() + R.list.size()) + 8;
    while (sink.goOn() && guard-- > 0) {
        if (L.finished() && R.finished())
            break;

        // The hold flags are copied before either side moves, because the run-out blocks below
        // change them. Testing the live flag in the second block would take a side just freed by
        // the first for one that has run out, and drop its waiting element.
        const bool leftHeld = L.hold, rightHeld = R.hold;
        const bool leftTakes = !leftHeld && L.hasNext();
        const bool rightTakes = !rightHeld && R.hasNext();
        if (leftTakes)
            L.cur = &L.list[L.next++];
        if (rightTakes)
            R.cur = &R.list[R.next++];
        // Run out: a side with nothing left to take shows nothing and frees the other.
        if (!leftHeld && !leftTakes) {
            L.cur = nullptr;
            // Nothing more can come for the other side to wait for; its held element is shown in
            // this step unless decide() holds it again.
            R.hold = false;
        }
        if (!rightHeld && !rightTakes) {
            R.cur = nullptr;
            L.hold = false;
        }

        const Decision d = decide(L.cur, R.cur);
        switch (d) {
        case Decision::Clear:
            L.hold = R.hold = false;
            break;
        case Decision::ClearCompare:
            L.hold = R.hold = false;
            // Rewrites both contents in the lists. The inserts are still placeholders here, so
            // their text is not compared. If MarkWords gives up, the row shows both texts
            // unmarked.
            MarkWords(L.cur->ct, R.cur->ct);
            break;
        case Decision::HoldLeft:
            L.hold = true;
            R.hold = false;
            break;
        case Decision::HoldRight:
            R.hold = true;
            L.hold = false;
            break;
        case Decision::Keep:
            break;
        }

        // A held element is skipped until the step that shows it, since a later step may still
        // compare its words with a new partner.
        for (Side *s : {&L, &R}) {
            if (s->hold || !s->cur)
                continue;
            auto it = s->inserts.constFind(s->cur->elid);
            if (it == s->inserts.constEnd())
                continue;
            for (const Insert &ins : *it)
                s->cur->ct.replace(QStringLiteral("[[") + ins.tt + QStringLiteral("]]"), ins.ct, Qt::CaseInsensitive);
        }

        QString row = QStringLiteral("<TABLE width=100% cellpadding=5 cellspacing=5 border=0>"
                                     "<TR><TD valign=\"top\" width=\"50%\">")
                      + cell(L) + QStringLiteral("</TD><TD valign=\"top\" width=\"50%\">") + cell(R);
        // Looked for after the inserts are in place, so placeholders that came with an insert are
        // found too. The short test spares rows without pictures the loop.
        if (row.contains(QStringLiteral("[[app_"), Qt::CaseInsensitive)) {
            for (const Picture &p : pictures) {
                // Picture 12 named a.png stands in the text as [[app_12_a.png]]; letter case is
                // ignored.
                const QString placeholder = QStringLiteral("[[app_") + p.id + QLatin1Char('_') + p.nm
                                            + QStringLiteral("]]");
                if (!row.contains(placeholder, Qt::CaseInsensitive))
                    continue;
                auto path = picturePaths.constFind(p.id);
                if (path == picturePaths.constEnd()) {
                    const std::optional<qint64> id = parseId(p.id);
                    // An empty path is kept as well, so a picture that could not be written is not
                    // tried again in this run and gets an empty src.
                    path = picturePaths.insert(p.id, id ? m_picturePath(*id) : QString());
                }
                row.replace(placeholder, QStringLiteral("<img src=\"") + attributeText(*path) + QStringLiteral("\" border=0>"),
                            Qt::CaseInsensitive);
            }
        }
        row += QStringLiteral("</TD></TR></TABLE>");
        sink.appendRow(row);
    }
    // Reached both at the end of the walk and after a stop, so each begin() is matched by an
    // end().
    sink.end();
    return true;
}

int VersionComparison::CompareDesignations(const QString &left, const QString &right)
{
    if (left == right)
        return 0;
    // Cuts the number out of a designation: the text after the first blank, up to the first dot,
    // less one last character if it is not all digits. "Art. 12a." becomes "12a" and then "12".
    auto numberText = [](const QString &t) {
        const qsizetype blank = t.indexOf(QLatin1Char(' '));
        QString s = blank < 0 ? t : t.mid(blank + 1);
        const qsizetype dot = s.indexOf(QLatin1Char('.'));
        if (dot >= 0)
            s.truncate(dot);
        if (!isDigits(QStringView(s).trimmed()))
            s.chop(1);
        return s;
    };
    const QString l = numberText(left), r = numberText(right);
    const QStringView lt = QStringView(l).trimmed(), rt = QStringView(r).trimmed();
    // A designation without a number counts as greater, so decide() lets the left element wait.
    if (!isDigits(lt) || !isDigits(rt))
        return 1;
    // Compare as numbers of any length: leading zeros off, then length, then digits.
    auto significant = [](QStringView s) {
        qsizetype k = 0;
        // Stops before the last digit, so "000" keeps one zero and does not become empty.
        while (k < s.size() - 1 && s[k] == u'0')
            ++k;
        return s.mid(k);
    };
    const QStringView ln = significant(lt), rn = significant(rt);
    int c = ln.size() != rn.size() ? (ln.size() > rn.size() ? 1 : -1) : ln.compare(rn);
    if (c > 0)
        return 1;
    if (c < 0)
        return -1;
    // The values are equal here. The same digits give 0, as for "12" and "12a", while "05" and "5"
    // give 3, which decide() turns into Keep.
    return l == r ? 0 : 3;
}

QString VersionComparison::LfToBr(const QString &text)
{
    QString s = text;
    s.replace(QLatin1Char('\n'), QStringLiteral("<BR>"));
    return s;
}

QString VersionComparison::EscapeHtml(const QString &text)
{
    QString s = text;
    s.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    s.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    return s;
}

bool VersionComparison::MarkWords(QString &left, QString &right)
{
    const std::vector<WordDiff::Token> l = WordDiff::Tokenize(left), r = WordDiff::Tokenize(right);
    std::vector<int> a, b;
    // The tokens become two integer sequences, and the script of steps is worked out on these; its
    // indexes lead back to the tokens in l and r.
    WordDiff::Number(l, r, a, b);
    const auto script = WordDiff::Script(a, b);
    if (!script)
        return false;
    QString L, R;
    L.reserve(left.size() + left.size() / 2 + 16);
    R.reserve(right.size() + right.size() / 2 + 16);
    for (const WordDiff::Step &s : *script) {
        switch (s.op) {
        case WordDiff::Op::Same:
            L += QLatin1Char(' ');
            L += l[size_t(s.left)].text;
            L += QLatin1Char(' ');
            R += QLatin1Char(' ');
            R += r[size_t(s.right)].text;
            R += QLatin1Char(' ');
            break;
        case WordDiff::Op::Removed: {
            const WordDiff::Token &t = l[size_t(s.left)];
            // A removed or added tag is copied without colour, since a font element around a bare
            // tag would upset the markup.
            if (t.tag) {
                L += QLatin1Char(' ');
                L += t.text;
                L += QLatin1Char(' ');
            } else {
                L += kDiffRed;
                L += t.text;
                L += kFontEnd;
            }
            break;
        }
        case WordDiff::Op::Added: {
            const WordDiff::Token &t = r[size_t(s.right)];
            if (t.tag) {
                R += QLatin1Char(' ');
                R += t.text;
                R += QLatin1Char(' ');
            } else {
                // Unlike the red mark, the green one is also followed by a blank.
                R += kDiffGreen;
                R += t.text;
                R += kFontEnd;
                R += QLatin1Char(' ');
            }
            break;
        }
        }
    }
    // The arguments are overwritten only here, once the script has been used up, so the early
    // return leaves both texts as they came.
    left = L;
    right = R;
    return true;
}

std::vector<ActVersion> VersionComparison::VersionList(cDB &db, const QString &dti, const QString &dateLimit,
                                                       const QString &lawDateWhere)
{
    std::vector<ActVersion> out;
    const std::optional<qint64> act = parseId(dti);
    if (!act)
        return out;
    QString sql = QStringLiteral("SELECT id, vtd, dv FROM dv WHERE dti=") + QString::number(*act);
    // The comparison is strict, so a version dated exactly dateLimit is left out.
    if (dateLimit != u"-1")
        sql += QStringLiteral(" AND vtd<") + SqlLiteral(dateLimit);
    // lawDateWhere is appended as it stands, so it must be empty or start with its own " AND".
    sql += lawDateWhere + QStringLiteral(" ORDER BY vtd DESC");
    auto rs = db.ExecQuery(sql, true);
    // A failed query gives the same empty list as an act without versions or a dti that is not a
    // number.
    if (!rs)
        return out;
    for (const cDBRow &row : rs->Rows())
        out.push_back({row["id"].toLongLong(), row["vtd"], row["dv"]});
    return out;
}

QString VersionComparison::VersionDate(cDB &db, qint64 versionId)
{
    return db.GetSingleValue(QStringLiteral("SELECT vtd FROM dv WHERE id=") + QString::number(versionId), QString(), true)
        .toString();
}

QString StoredPicturePath(cDB &db, qint64 id)
{
    // The same file the document window writes for the picture, without the pause
    // that only outside programs need.
    const auto row = db.GetSingleRow(QStringLiteral("SELECT nm, bd FROM bf WHERE id=") + QString::number(id),
                                     std::nullopt, true);
    if (!row)
        return QString();
    bool ok = false;
    const QByteArray content = StoredFiles::DecodeBlobText((*row)["bd"], &ok);
    // A changeable copy, because saveStrToFile receives the stored name in it and the path
    // returned below is read from the same variable.
    QString name = (*row)["nm"];
    if (!ok || !StoredFiles::saveStrToFile(content, name))
        return QString();
    return name;
}
