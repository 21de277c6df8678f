/*
 * Decodes a page, cuts it around its body and rewrites markup into a form that Qt's HTML importer
 * can read. MarkupPreparer::prepare walks the input once with m_i as the cursor and picks a take
 * method for whatever stands there; each pass must move m_i forward or the loop would not end.
 * Html, style text and anchor names collect in m_result. A named anchor becomes a marker
 * character, held back in m_pendingMarkers until something visible follows, so the nth marker in
 * the html belongs to the nth entry of anchorNames.
 */
#include "platform/PageMarkup.h"

#include "core/Cp1251.h"

#include <QStringDecoder>

#include <algorithm>
#include <vector>

namespace {

// The Basic Multilingual Plane's Private Use Area, 6400 code points to which Unicode assigns no
// character of its own.
constexpr char16_t kFirstMarker = 0xE000;
constexpr char16_t kLastMarker = 0xF8FF;

// Entities the original browser read without their semicolon.
const QStringList &legacyEntities()
{
    static const QStringList names = [] {
        QStringList l = QStringLiteral(
            "AElig AMP Aacute Acirc Agrave Aring Atilde Auml COPY Ccedil ETH Eacute Ecirc Egrave "
            "Euml GT Iacute Icirc Igrave Iuml LT Ntilde Oacute Ocirc Ograve Oslash Otilde Ouml "
            "QUOT REG THORN Uacute Ucirc Ugrave Uuml Yacute aacute acirc acute aelig agrave amp "
            "aring atilde auml brvbar ccedil cedil cent copy curren deg divide eacute ecirc "
            "egrave eth euml frac12 frac14 frac34 gt iacute icirc iexcl igrave iquest iuml laquo "
            "lt macr micro middot nbsp not ntilde oacute ocirc ograve ordf ordm oslash otilde "
            "ouml para plusmn pound quot raquo reg sect shy sup1 sup2 sup3 szlig thorn times "
            "uacute ucirc ugrave uml uuml yacute yen yuml")
                            .split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // Longest first, so that "&notin" is not read as "&not" + "in" when both would fit.
        std::sort(l.begin(), l.end(), [](const QString &a, const QString &b) {
            // Names of equal length may land in any order. That is harmless, since two different
            // names of one length cannot both begin the same word.
            return a.size() > b.size();
        });
        return l;
    }();
    return names;
}

// Entity names Qt's importer does not know in upper case.
QString qtEntityName(const QString &name)
{
    // Only these names are lowered. In a name such as "Aacute" the case tells the capital letter
    // from the small one, so it must pass unchanged.
    static const QStringList upper = {QStringLiteral("AMP"), QStringLiteral("COPY"),
                                      QStringLiteral("GT"), QStringLiteral("LT"),
                                      QStringLiteral("QUOT"), QStringLiteral("REG")};
    return upper.contains(name) ? name.toLower() : name;
}

bool isNameChar(QChar c)
{
    return c.isLetterOrNumber();
}

// Case-insensitive test for an ASCII word at position i.
bool matchAt(const QString &s, qsizetype i, QLatin1String word)
{
    if (i + word.size() > s.size())
        return false;
    return QStringView(s).mid(i, word.size()).compare(word, Qt::CaseInsensitive) == 0;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Reading tags

namespace PageMarkup {

// Returns the index of the ">" that closes the tag starting at i, or -1 when there is none. A ">"
// inside a quoted value does not count: in <a title="x>y"> the second one is returned.
qsizetype tagEnd(const QString &s, qsizetype i)
{
    QChar quote;
    for (qsizetype j = i + 1; j < s.size(); ++j) {
        const QChar c = s.at(j);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            // A quote only opens a value right after "=" (possibly with spaces).
            qsizetype k = j - 1;
            // Stops at i at the latest, so the test below cannot read before the tag. In
            // title=it's the apostrophe follows a "t", opens nothing, and the next ">" still ends
            // the tag.
            while (k > i && s.at(k).isSpace())
                --k;
            if (s.at(k) == QLatin1Char('='))
                quote = c;
        } else if (c == QLatin1Char('>')) {
            return j;
        }
    }
    return -1;
}

// Gives the lower-case name without the slash, so "<DIV>" and "</div>" both give "div"; callers
// look for the slash themselves. The result is empty when no letter or digit follows.
QString tagName(const QString &s, qsizetype i)
{
    qsizetype j = i + 1;
    if (j < s.size() && s.at(j) == QLatin1Char('/'))
        ++j;
    const qsizetype b = j;
    while (j < s.size() && (s.at(j).isLetterOrNumber()))
        ++j;
    return s.mid(b, j - b).toLower();
}

// Expects one whole tag, from "<" to ">". Each Attr keeps its start and end offsets in that text,
// so that takeAnchor can cut it out: in <a name=x1 href="p"> the name attribute has start 3, end
// 10 and value "x1". Values stay as written, with their entities undecoded.
QVector<Attr> parseAttrs(const QString &tag)
{
    QVector<Attr> out;
    qsizetype i = 1;
    while (i < tag.size() && !tag.at(i).isSpace() && tag.at(i) != QLatin1Char('>')
           && tag.at(i) != QLatin1Char('/'))
        ++i;
    // The closing ">" is left out of the scan, so an unquoted last value does not swallow it.
    const qsizetype n = tag.size() - 1;
    while (i < n) {
        while (i < n && (tag.at(i).isSpace() || tag.at(i) == QLatin1Char('/')))
            ++i;
        if (i >= n)
            break;
        Attr a;
        a.start = i;
        while (i < n && !tag.at(i).isSpace() && tag.at(i) != QLatin1Char('=')
               && tag.at(i) != QLatin1Char('>'))
            ++i;
        a.name = tag.mid(a.start, i - a.start).toLower();
        qsizetype k = i;
        while (k < n && tag.at(k).isSpace())
            ++k;
        if (k < n && tag.at(k) == QLatin1Char('=')) {
            ++k;
            while (k < n && tag.at(k).isSpace())
                ++k;
            if (k < n && (tag.at(k) == QLatin1Char('"') || tag.at(k) == QLatin1Char('\''))) {
                const QChar q = tag.at(k);
                const qsizetype close = tag.indexOf(q, k + 1);
                // Without a closing quote the value runs to the end of the tag.
                const qsizetype e = close < 0 ? n : close;
                a.value = tag.mid(k + 1, e - k - 1);
                i = close < 0 ? n : close + 1;
            } else {
                qsizetype e = k;
                while (e < n && !tag.at(e).isSpace())
                    ++e;
                a.value = tag.mid(k, e - k);
                i = e;
            }
        }
        a.end = i;
        // An empty name, as in a stray "=x", is not recorded. The extra step forward keeps the
        // loop moving even where nothing was consumed.
        if (!a.name.isEmpty())
            out.append(a);
        else
            ++i;
    }
    return out;
}

QString decode(const QByteArray &bytes)
{
    // Stateless makes a sequence cut off at the end of the bytes an error too, instead of
    // something kept for a later call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    // Must come after the conversion to QString above, which is what does the decoding. One
    // invalid sequence sends the whole page to Cp1251; pure ASCII is valid UTF-8 and stays here.
    if (utf8.hasError())
        return Cp1251::Decode(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

// With a body tag found, prefix + body + suffix is exactly the page again. Without one, a "<body>"
// and "</body>" pair is added around the content. All three pointers must be valid.
void splitPage(const QString &page, QString *prefix, QString *body, QString *suffix)
{
    qsizetype b = -1;
    for (qsizetype from = 0;;) {
        b = page.indexOf(QLatin1String("<body"), from, Qt::CaseInsensitive);
        if (b < 0)
            break;
        // The character after the five of "<body" must end the name, so that a longer name
        // beginning with "body" is passed over.
        const qsizetype after = b + 5;
        if (after >= page.size() || page.at(after).isSpace() || page.at(after) == QLatin1Char('>')
            || page.at(after) == QLatin1Char('/'))
            break;
        from = after;
    }
    if (b < 0) {
        // No body tag: what follows the head is the body.
        const qsizetype h = page.indexOf(QLatin1String("</head>"), 0, Qt::CaseInsensitive);
        if (h >= 0) {
            *prefix = page.left(h + 7) + QStringLiteral("<body>");
            *body = page.mid(h + 7);
        } else {
            *prefix = QStringLiteral("<body>");
            *body = page;
        }
        *suffix = QStringLiteral("</body>");
        // The closing html tag and all that follows it move to the suffix, behind the added
        // "</body>".
        const qsizetype e = body->lastIndexOf(QLatin1String("</html"), -1, Qt::CaseInsensitive);
        if (e >= 0) {
            *suffix = QStringLiteral("</body>") + body->mid(e);
            body->truncate(e);
        }
        return;
    }
    const qsizetype te = tagEnd(page, b);
    // A body tag that never closes leaves the whole page in the prefix and the body empty.
    const qsizetype contentStart = te < 0 ? page.size() : te + 1;
    *prefix = page.left(contentStart);
    const qsizetype e = page.lastIndexOf(QLatin1String("</body"), -1, Qt::CaseInsensitive);
    if (e >= contentStart) {
        *body = page.mid(contentStart, e - contentStart);
        *suffix = page.mid(e);
    } else {
        *body = page.mid(contentStart);
        *suffix = QString();
    }
}

// Finds the first private-use character the markup contains neither directly nor as a numeric
// reference, so that each marker in the result can only come from flushMarkers. Returns 0 when all
// are taken.
char16_t freeMarker(const QString &markup)
{
    std::vector<bool> used(kLastMarker - kFirstMarker + 1, false);
    auto note = [&](uint u) {
        if (u >= kFirstMarker && u <= kLastMarker)
            used[u - kFirstMarker] = true;
    };
    const qsizetype n = markup.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = markup.at(i).unicode();
        note(u);
        // The length test also guarantees that the character after "&#" can be read below.
        if (u != u'&' || i + 2 >= n || markup.at(i + 1) != QLatin1Char('#'))
            continue;
        qsizetype m = i + 2;
        const bool hex = markup.at(m) == QLatin1Char('x') || markup.at(m) == QLatin1Char('X');
        if (hex)
            ++m;
        uint value = 0;
        int digits = 0;
        // Eight digits at most keep the value within 32 bits, even in hexadecimal. "&#57344" gives
        // 0xE000 and marks that character as used.
        for (; m < n && digits < 8; ++m, ++digits) {
            const char16_t d = markup.at(m).unicode();
            int v = -1;
            if (d >= u'0' && d <= u'9')
                v = d - u'0';
            else if (hex && d >= u'a' && d <= u'f')
                v = d - u'a' + 10;
            else if (hex && d >= u'A' && d <= u'F')
                v = d - u'A' + 10;
            if (v < 0)
                break;
            value = value * (hex ? 16 : 10) + uint(v);
        }
        if (digits > 0)
            note(value);
    }
    for (size_t k = 0; k < used.size(); ++k)
        if (!used[k])
            return char16_t(kFirstMarker + k);
    return 0;
}

} // namespace PageMarkup

// ---------------------------------------------------------------------------------------------
// Preparation

using PageMarkup::Attr;
using PageMarkup::parseAttrs;
using PageMarkup::tagEnd;
using PageMarkup::tagName;

MarkupPreparer::MarkupPreparer(SheetReader readSheet) : m_readSheet(std::move(readSheet)) {}

PreparedMarkup MarkupPreparer::prepare(const QString &markup)
{
    // Points at the caller's string, which must outlive the run; it is reset at the end. The other
    // members are reset here, so one preparer can serve several pages in turn.
    m_in = &markup;
    m_i = 0;
    m_result = PreparedMarkup();
    m_result.html.reserve(markup.size() + 64);
    m_result.marker = PageMarkup::freeMarker(markup);
    m_pendingMarkers = 0;
    m_anchorDropped.clear();
    m_inTitle = false;

    const qsizetype n = markup.size();
    while (m_i < n) {
        const QChar c = markup.at(m_i);
        const QChar d = m_i + 1 < n ? markup.at(m_i + 1) : QChar();
        // The order of the tests matters: takeStrayLess accepts whatever "<" the two branches
        // before it refused, and takeEntity any "&" not followed by "#".
        if (c == QLatin1Char('<') && (d == QLatin1Char('!') || d == QLatin1Char('?')))
            takeDeclaration();
        else if (atTag())
            takeTag();
        else if (c == QLatin1Char('<'))
            takeStrayLess();
        else if (c == QLatin1Char('&') && d == QLatin1Char('#'))
            takeNumericReference();
        else if (c == QLatin1Char('&'))
            takeEntity();
        else
            takeText();
    }
    // Anchors after the last visible text still get their markers, at the very end.
    flushMarkers();
    m_in = nullptr;
    return std::move(m_result);
}

bool MarkupPreparer::atTag() const
{
    const QString &in = *m_in;
    if (in.at(m_i) != QLatin1Char('<') || m_i + 1 >= in.size())
        return false;
    const QChar d = in.at(m_i + 1);
    return d.isLetter() || d == QLatin1Char('/');
}

// Writes one marker for each waiting anchor. With no free marker character the count still falls
// to zero, but nothing is written.
void MarkupPreparer::flushMarkers()
{
    for (; m_pendingMarkers > 0; --m_pendingMarkers)
        if (m_result.marker)
            m_result.html += QChar(m_result.marker);
}

void MarkupPreparer::takeDeclaration()
{
    const QString &in = *m_in;
    const qsizetype n = in.size();
    if (in.at(m_i + 1) == QLatin1Char('?')) {
        // "<?xml ...?>": nothing to show.
        const qsizetype e = in.indexOf(QLatin1Char('>'), m_i);
        m_i = e < 0 ? n : e + 1;
        return;
    }
    qsizetype stop;
    // Comments are told apart first because they may hold ">" and quotes, which tagEnd would
    // misread. The search starts behind the four characters of the opening.
    if (matchAt(in, m_i, QLatin1String("<!--"))) {
        const qsizetype e = in.indexOf(QLatin1String("-->"), m_i + 4);
        stop = e < 0 ? n : e + 3;
    } else {
        const qsizetype e = tagEnd(in, m_i);
        stop = e < 0 ? n : e + 1;
    }
    m_result.html += QStringView(in).mid(m_i, stop - m_i);
    m_i = stop;
}

void MarkupPreparer::takeTag()
{
    const QString &in = *m_in;
    const qsizetype e = tagEnd(in, m_i);
    if (e < 0) {
        // A tag that never closes: the rest is text.
        m_result.html += QStringView(in).mid(m_i);
        m_i = in.size();
        return;
    }
    const QString name = tagName(in, m_i);
    const bool closing = in.at(m_i + 1) == QLatin1Char('/');
    const QString tag = in.mid(m_i, e - m_i + 1);
    // Handled before m_i moves on, because the element's content is skipped along with its tags
    // and the method sets m_i itself.
    if (!closing && (name == QLatin1String("script") || name == QLatin1String("style"))) {
        takeScriptOrStyle(name, e);
        return;
    }
    // The methods called from here on work on the copy in tag and leave the cursor alone.
    m_i = e + 1;
    if (!closing && name == QLatin1String("link")) {
        takeLinkedSheet(tag);
        return;
    }
    if (name == QLatin1String("title"))
        m_inTitle = !closing;
    if (name == QLatin1String("a"))
        takeAnchor(tag, closing);
    else if (!closing && tag.contains(QLatin1Char('&')))
        takeTagWithValues(tag);
    else
        m_result.html += tag;
}

void MarkupPreparer::takeScriptOrStyle(const QString &name, qsizetype tagClose)
{
    const QString &in = *m_in;
    const qsizetype n = in.size();
    const QString close = QStringLiteral("</") + name;
    // The content is not parsed as markup, so a "<" in a script starts no tag. Without a closing
    // tag it runs to the end of the page.
    const qsizetype ce = in.indexOf(close, tagClose + 1, Qt::CaseInsensitive);
    const qsizetype contentEnd = ce < 0 ? n : ce;
    if (name == QLatin1String("style")) {
        m_result.styleSheet += in.mid(tagClose + 1, contentEnd - tagClose - 1);
        // The line break keeps this sheet's end apart from the next one. Style elements and linked
        // sheets are joined in page order, which the cascade depends on.
        m_result.styleSheet += QLatin1Char('\n');
    }
    if (ce < 0) {
        m_i = n;
    } else {
        const qsizetype te = tagEnd(in, ce);
        m_i = te < 0 ? n : te + 1;
    }
}

void MarkupPreparer::takeLinkedSheet(const QString &tag)
{
    QString rel, href;
    for (const Attr &a : parseAttrs(tag)) {
        if (a.name == QLatin1String("rel"))
            rel = a.value;
        else if (a.name == QLatin1String("href"))
            href = a.value;
    }
    // The link tag itself is not copied to the html in any case. Only a rel of exactly
    // "stylesheet" counts, so "alternate stylesheet" is ignored.
    if (rel.compare(QLatin1String("stylesheet"), Qt::CaseInsensitive) != 0 || href.isEmpty() || !m_readSheet)
        return;
    if (const std::optional<QString> sheet = m_readSheet(href)) {
        m_result.styleSheet += *sheet;
        m_result.styleSheet += QLatin1Char('\n');
    }
}

// m_anchorDropped is a stack with one entry for each open anchor, telling whether its start tag
// was left out. The closing tag pops it and is left out as well, so <a name="s1">Text</a> becomes
// the marker and "Text". A closing tag with no entry is copied.
void MarkupPreparer::takeAnchor(const QString &tag, bool closing)
{
    if (closing) {
        const bool dropped = !m_anchorDropped.isEmpty() && m_anchorDropped.takeLast();
        if (!dropped)
            m_result.html += tag;
        return;
    }
    const QVector<Attr> attrs = parseAttrs(tag);
    const Attr *nameAttr = nullptr;
    bool hasHref = false;
    for (const Attr &a : attrs) {
        if (a.name == QLatin1String("name"))
            nameAttr = &a;
        else if (a.name == QLatin1String("href"))
            hasHref = true;
    }
    const bool selfClosed = tag.endsWith(QLatin1String("/>"));
    if (!nameAttr) {
        m_result.html += tag;
        if (!selfClosed)
            m_anchorDropped.append(false);
        return;
    }
    // Name and count must grow together, or later markers would belong to the wrong names.
    m_result.anchorNames.append(nameAttr->value);
    ++m_pendingMarkers;
    if (hasHref) {
        // Keep the link, without its name.
        QString t = tag;
        // The offsets from parseAttrs refer to tag, of which t is still an exact copy here.
        t.remove(nameAttr->start, nameAttr->end - nameAttr->start);
        m_result.html += t;
        if (!selfClosed)
            m_anchorDropped.append(false);
    } else if (!selfClosed) {
        m_anchorDropped.append(true);
    }
}

void MarkupPreparer::takeTagWithValues(const QString &tag)
{
    QString t;
    t.reserve(tag.size());
    for (qsizetype k = 0; k < tag.size(); ++k) {
        t += tag.at(k);
        if (tag.at(k) != QLatin1Char('&'))
            continue;
        qsizetype m = k + 1;
        while (m < tag.size() && isNameChar(tag.at(m)))
            ++m;
        // A complete entity stays as it is; its remaining characters are copied by the next turns
        // of the loop.
        if (m < tag.size() && tag.at(m) == QLatin1Char(';'))
            continue;
        const QString word = tag.mid(k + 1, m - k - 1);
        // In a value, "&name" directly followed by a letter, digit or "=" stays.
        for (const QString &ent : legacyEntities()) {
            if (word == ent) {
                t += qtEntityName(ent) + QLatin1Char(';');
                // Skips the name just written; the loop's own step then moves past its last
                // character.
                k += ent.size();
                break;
            }
        }
    }
    m_result.html += t;
}

void MarkupPreparer::takeStrayLess()
{
    // Not a tag ("a < b"): the original browser shows the character, Qt would drop text.
    if (m_pendingMarkers > 0 && !m_inTitle)
        flushMarkers();
    // Only the "<" is consumed, so in "5 < 6" the " 6" is read next as text.
    m_result.html += QLatin1String("&lt;");
    ++m_i;
}

void MarkupPreparer::takeNumericReference()
{
    // A numeric reference ends at its last digit, semicolon or not.
    const QString &in = *m_in;
    const qsizetype n = in.size();
    // The reference stands for a visible character, so waiting markers go in front of it.
    flushMarkers();
    qsizetype m = m_i + 2;
    const bool hex = m < n && (in.at(m) == QLatin1Char('x') || in.at(m) == QLatin1Char('X'));
    if (hex)
        ++m;
    const qsizetype digits = m;
    auto isDigitOf = [hex](QChar ch) {
        const char16_t u = ch.unicode();
        if (u >= u'0' && u <= u'9')
            return true;
        return hex && ((u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F'));
    };
    while (m < n && isDigitOf(in.at(m)))
        ++m;
    m_result.html += QStringView(in).mid(m_i, m - m_i);
    // "&#65 x" becomes "&#65; x". With no digits nothing is added, and a semicolon already there
    // is left for takeText to copy.
    if (m > digits && (m >= n || in.at(m) != QLatin1Char(';')))
        m_result.html += QLatin1Char(';');
    m_i = m;
}

void MarkupPreparer::takeEntity()
{
    const QString &in = *m_in;
    const qsizetype n = in.size();
    flushMarkers();
    qsizetype m = m_i + 1;
    while (m < n && isNameChar(in.at(m)))
        ++m;
    if (m < n && in.at(m) == QLatin1Char(';')) {
        m_result.html += QStringView(in).mid(m_i, m - m_i + 1);
        m_i = m + 1;
        return;
    }
    const QStringView word = QStringView(in).mid(m_i + 1, m - m_i - 1);
    for (const QString &ent : legacyEntities()) {
        // A known name at the start of the word is enough: "&nbspart" gives "&nbsp;", m_i moves on
        // by five, and "art" is read as text.
        if (word.startsWith(ent)) {
            m_result.html += QLatin1Char('&');
            m_result.html += qtEntityName(ent);
            m_result.html += QLatin1Char(';');
            m_i += 1 + ent.size();
            return;
        }
    }
    // An unknown name or a lone "&" passes unchanged, and only the "&" is consumed.
    m_result.html += QLatin1Char('&');
    ++m_i;
}

void MarkupPreparer::takeText()
{
    // A run of characters up to the next tag or entity, in one piece; the anchors met before
    // it are written before its first visible character.
    const QString &in = *m_in;
    const qsizetype n = in.size();
    auto plain = [&](qsizetype j) { return j < n && in.at(j) != QLatin1Char('<') && in.at(j) != QLatin1Char('&'); };
    qsizetype j = m_i;
    if (m_pendingMarkers > 0 && !m_inTitle) {
        // Leading white space goes out ahead of the markers. In <a name="x"></a>, a line break and
        // <p>Text, the marker thus lands inside the paragraph, right before "Text".
        while (plain(j) && in.at(j).isSpace())
            ++j;
        m_result.html += QStringView(in).mid(m_i, j - m_i);
        m_i = j;
        // Only white space up to the next tag or entity: the markers keep waiting.
        if (!plain(j))
            return;
        flushMarkers();
    }
    while (plain(j))
        ++j;
    m_result.html += QStringView(in).mid(m_i, j - m_i);
    m_i = j;
}
