/*
 * Turns a navigation address into a small value the document window can act on, and splits the
 * parameter text of an article link. The kind of link is settled first, by the ending or by the
 * first keyword found in a fixed list, and only then are the id, type and anchor behind that
 * keyword read. Ids go through one strict decimal reader, and a failed read leaves the result
 * marked invalid.
 */
#include "viewer/InternalLink.h"

#include <QUrl>

#include <limits>

// The length check keeps v far below the 64-bit limit, so the range test after the loop is enough:
// "2147483648" has ten digits and fails only there. Signs are refused, and *out stays untouched on
// failure.
bool ParseId(const QString &text, int32_t *out)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || t.size() > 10)
        return false;
    qint64 v = 0;
    for (QChar c : t) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        v = v * 10 + (c.unicode() - u'0');
    }
    if (v > std::numeric_limits<int32_t>::max())
        return false;
    if (out)
        *out = static_cast<int32_t>(v);
    return true;
}

namespace {

QString percentDecoded(const QString &text)
{
    QString s = text;
    s.replace(QLatin1String("%20"), QLatin1String(" "));
    if (s.contains(QLatin1Char('%')))
        s = QUrl::fromPercentEncoding(s.toUtf8());
    return s;
}

void readIdTypeAnchor(const QString &url, qsizetype keywordPos, InternalLink &link)
{
    // 8 is the length of both "loadver=" and "loadtit=". In "?loadver=12tp=1#345" the keyword
    // stands at 1, so p is 9 and q is 11: id 12, type "1", anchor "345".
    const qsizetype p = keywordPos + 8;
    const qsizetype q = url.lastIndexOf(QLatin1String("tp="), -1, Qt::CaseInsensitive);
    if (q < p)
        return; // no "tp=" behind the id: nothing to open
    if (!ParseId(url.mid(p, q - p), &link.id))
        return;
    const QString rest = url.mid(q + 3);
    const qsizetype hash = rest.indexOf(QLatin1Char('#'));
    if (hash >= 0) {
        link.type = rest.left(hash);
        link.anchor = rest.mid(hash + 1);
        link.hasAnchor = true;
    } else {
        link.type = rest;
    }
    link.valid = true;
}

} // namespace

InternalLink ParseInternalLink(const QString &url)
{
    InternalLink link;
    // Tested before the keywords, so an address that ends in ".htm" is a page file even when it
    // also holds a keyword.
    if (url.endsWith(QLatin1String(".htm"), Qt::CaseSensitive)) {
        link.kind = InternalLink::PageFile;
        link.valid = true;
        return link;
    }
    // The position in this list is the case number below, and the earliest entry found wins,
    // wherever it stands in the address.
    static const QLatin1String keywords[] = {QLatin1String("loadver="), QLatin1String("loadtit="),
                                             QLatin1String("chlendts="), QLatin1String("ldrks=")};
    int which = -1;
    for (int i = 0; i < 4; ++i) {
        if (url.contains(keywords[i], Qt::CaseInsensitive)) {
            which = i;
            break;
        }
    }
    switch (which) {
    case 0:
    case 1: {
        link.kind = which == 0 ? InternalLink::LoadVersion : InternalLink::LoadTitle;
        readIdTypeAnchor(url, url.lastIndexOf(keywords[which], -1, Qt::CaseInsensitive), link);
        break;
    }
    case 2: {
        link.kind = InternalLink::ArticleDetails;
        const qsizetype p = url.lastIndexOf(keywords[2], -1, Qt::CaseInsensitive);
        link.params = percentDecoded(url.mid(p + 9));
        link.valid = true;
        break;
    }
    case 3:
        link.kind = InternalLink::Notes;
        link.valid = true;
        break;
    default:
        break;
    }
    return link;
}

ArticleParams ParseArticleParams(const QString &sParams)
{
    ArticleParams a;
    const QStringList parts = sParams.split(QLatin1Char('|'));
    if (parts.size() < 3)
        return a;
    // The designation may itself hold "|": the two ids are always the last parts.
    const QString doc = parts.at(parts.size() - 1);
    const QString el = parts.at(parts.size() - 2);
    // "a|b|12|7" gives the designation "a|b", element 12 and document 7.
    a.designation = parts.mid(0, parts.size() - 2).join(QLatin1Char('|'));
    a.valid = ParseId(el, &a.elementId) && ParseId(doc, &a.documentId);
    return a;
}
