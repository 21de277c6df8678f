/*
 * Text rules for building pages, mostly functions from string to string: escaping, line breaks,
 * links and placeholders. AnchorResolver is the exception, as it queries the database and
 * remembers the answers. A reference passes through anchorOf, then ReferenceHref, and the address
 * then goes to MarkReference.
 */
#include "viewer/HtmlRules.h"

#include "core/cDB.h"

namespace HtmlRules {

// The ampersand is left alone, so an entity already in the text, such as &nbsp;, still works.
QString EscapeHtml(const QString &text)
{
    QString s = text;
    s.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    s.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    return s;
}

QString EscapeAttribute(const QString &text)
{
    QString s = text;
    // The ampersand has to go first; later it would also change the new entities, turning &lt;
    // into &amp;lt;.
    s.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    s.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    s.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    s.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    return s;
}

const QStringList &TextParagraphTypes()
{
    static const QStringList types{QStringLiteral("5"), QStringLiteral("6"), QStringLiteral("8"),
                                   QStringLiteral("7")};
    return types;
}

// Compares whole strings exactly, so " 5" does not match "5".
bool inTypeList(const QString &text, const QStringList &list)
{
    for (const QString &t : list)
        if (t == text)
            return true;
    return false;
}

// Only LF counts as a break. With both flags set, "a\nb" becomes a, two <BR>, six &nbsp; and b;
// the first line is not indented.
QString TextToHtml(const QString &text, bool bIndent, bool bDouble)
{
    if (!text.contains(QLatin1Char('\n')))
        return text;
    QString rep = bDouble ? QStringLiteral("<BR><BR>") : QStringLiteral("<BR>");
    if (bIndent)
        rep += QLatin1String("&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;");
    QString s = text;
    s.replace(QLatin1Char('\n'), rep);
    return s;
}

// The result becomes part of a table name, so anything but 1 to 5 gives 0, which callers treat as
// no table: " 3 " gives 3, while "6" and "x" give 0.
int TableNumber(const QString &text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok && n >= 1 && n <= 5 ? n : 0;
}

// Gives the dsN id of the element named by dtr within version lvi. Targets that are not acts are
// answered with "top" before any query, and an unusable table or version number gives an empty
// anchor.
QString AnchorResolver::anchorOf(const Reference &ref)
{
    if (ref.dtr == QLatin1String("top"))
        return QStringLiteral("top");
    if (!ref.dtp.isEmpty() && ref.dtp != QLatin1String("1"))
        return QStringLiteral("top");
    const int L = TableNumber(ref.tid);
    bool ok = false;
    const qlonglong V = ref.lvi.trimmed().toLongLong(&ok);
    if (L == 0 || !ok)
        return QString();
    // Built from the parsed numbers, so " 3" and "3" share an entry.
    const QString key = QString::number(L) + QLatin1Char('|') + QString::number(V) + QLatin1Char('|') + ref.dtr;
    auto it = m_cache.constFind(key);
    if (it != m_cache.constEnd())
        return it.value();
    const QString n = QString::number(L);
    const QString sql = QStringLiteral("SELECT ds") + n + QStringLiteral(".id FROM ds") + n + QStringLiteral(" LEFT JOIN de")
                        + n + QStringLiteral(" ON de") + n + QStringLiteral(".id=ds") + n + QStringLiteral(".eid WHERE dvi=")
                        + QString::number(V) + QStringLiteral(" AND de") + n + QStringLiteral(".tid=") + SqlLiteral(ref.dtr)
                        + QStringLiteral(" ORDER BY ds") + n + QStringLiteral(".id");
    const QVariant v = m_db.GetSingleValue(sql, QString(), true);
    const QString anchor = v.isValid() ? v.toString() : QString();
    // An empty result is stored too, so an element that was not found is not queried again.
    m_cache.insert(key, anchor);
    return anchor;
}

// A document is addressed by dti and its type, an act by version: dti 12 with type 5 gives
// "?loadver=12tp=5#top", and lvi 340 with anchor 77 gives "?loadver=340tp=1#77". An empty dtp
// counts as an act.
QString ReferenceHref(const Reference &ref, const QString &anchor)
{
    if (!ref.dtp.isEmpty() && ref.dtp != QLatin1String("1"))
        return QStringLiteral("?loadver=") + EscapeAttribute(ref.dti) + QStringLiteral("tp=") + EscapeAttribute(ref.dtp)
               + QStringLiteral("#top");
    return QStringLiteral("?loadver=") + EscapeAttribute(ref.lvi) + QStringLiteral("tp=1#") + EscapeAttribute(anchor);
}

namespace {

// A "<" followed by a space or a digit, as in "a < 5", is ordinary text.
bool isTagStart(const QString &s, qsizetype i)
{
    if (s.at(i) != QLatin1Char('<') || i + 1 >= s.size())
        return false;
    const QChar c = s.at(i + 1);
    return c.isLetter() || c == QLatin1Char('/') || c == QLatin1Char('!') || c == QLatin1Char('?');
}

// The index just past the tag that starts at i (quoted values may hold ">").
qsizetype tagEnd(const QString &s, qsizetype i)
{
    // Null while outside quotes. In <a title="x>y"> the first ">" is skipped because the quote is
    // still open.
    QChar quote;
    for (qsizetype k = i + 1; k < s.size(); ++k) {
        const QChar c = s.at(k);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (c == QLatin1Char('>')) {
            return k + 1;
        }
    }
    // An unclosed tag takes the rest of the text, which also ends the caller's loop.
    return s.size();
}

// +1 for an opening <a ...>, -1 for </a>, 0 for any other tag.
int linkTag(const QString &s, qsizetype from, qsizetype to)
{
    qsizetype k = from + 1;
    bool closing = false;
    if (k < to && s.at(k) == QLatin1Char('/')) {
        closing = true;
        ++k;
    }
    if (k >= to || (s.at(k) != QLatin1Char('a') && s.at(k) != QLatin1Char('A')))
        return 0;
    const qsizetype after = k + 1;
    if (after < to) {
        const QChar c = s.at(after);
        if (!(c.isSpace() || c == QLatin1Char('>') || c == QLatin1Char('/')))
            return 0; // <abbr>, <address> ...
    }
    return closing ? -1 : 1;
}

} // namespace

// Walks the text as runs between tags and links each occurrence of slt found outside existing
// links. Tags are copied unchanged, so a match inside an attribute is not touched, and a phrase
// broken by a tag is not found.
QString MarkReference(const QString &text, const QString &slt, const QString &href)
{
    if (slt.isEmpty() || !text.contains(slt))
        return text;
    const QString link = QStringLiteral("<A HREF=\"") + href + QStringLiteral("\">") + slt + QStringLiteral("</A>");
    QString out;
    out.reserve(text.size() + link.size() * 2);
    // The number of links open at this point; text is searched only while it is 0.
    int depth = 0;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        // The text run up to the next tag.
        qsizetype runEnd = i;
        while (runEnd < n && !isTagStart(text, runEnd))
            ++runEnd;
        if (runEnd > i) {
            const QStringView run = QStringView(text).mid(i, runEnd - i);
            if (depth > 0) {
                out += run;
            } else {
                qsizetype pos = 0;
                for (;;) {
                    const qsizetype hit = run.indexOf(slt, pos, Qt::CaseSensitive);
                    if (hit < 0)
                        break;
                    out += run.mid(pos, hit - pos);
                    out += link;
                    // Continues after the match, so occurrences do not overlap.
                    pos = hit + slt.size();
                }
                out += run.mid(pos);
            }
        }
        if (runEnd >= n)
            break;
        const qsizetype end = tagEnd(text, runEnd);
        depth += linkTag(text, runEnd, end);
        // A stray </a> must not push the count below zero, or the next real link would bring it
        // only to 0 and its text would be linked again.
        if (depth < 0)
            depth = 0;
        out += QStringView(text).mid(runEnd, end - runEnd);
        i = end;
    }
    return out;
}

// Replaces each [[name]] whatever its letter case. The inserted text is not scanned again in the
// same call.
QString ApplyInsert(const QString &text, const QString &name, const QString &ct)
{
    const QString placeholder = QStringLiteral("[[") + name + QStringLiteral("]]");
    if (!text.contains(placeholder, Qt::CaseInsensitive))
        return text;
    QString s = text;
    s.replace(placeholder, ct, Qt::CaseInsensitive);
    return s;
}

// The placeholder carries both id and name, such as [[app_12_map.gif]], and unlike in ApplyInsert
// the letter case must match.
QString ApplyPicture(const QString &text, const QString &id, const QString &nm, const QString &path)
{
    const QString placeholder = QStringLiteral("[[app_") + id + QLatin1Char('_') + nm + QStringLiteral("]]");
    if (!text.contains(placeholder))
        return text;
    QString s = text;
    s.replace(placeholder, QStringLiteral("<img src=\"") + EscapeAttribute(path) + QStringLiteral("\" border=0>"));
    return s;
}

} // namespace HtmlRules
