#include "platform/HtmlView.h"

#include "platform/VForm.h"

#include "core/DataFolder.h"
#include "core/Cp1251.h"
#include "core/Decl.h"
#include "platform/PagePainter.h"
#include "platform/RtfWriter.h"

#include <vector>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTimer>

#include <algorithm>

namespace {

// Stands in the markup for a named anchor until the import is done.
// Anchor markers are taken from the private-use area, one character per page that the
// page holds nowhere, raw or as a numeric reference.
constexpr char16_t kFirstMarker = 0xE000;
constexpr char16_t kLastMarker = 0xF8FF;

// The first private-use character that the markup does not hold; 0 when it holds them all.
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
        if (u != u'&' || i + 2 >= n || markup.at(i + 1) != QLatin1Char('#'))
            continue;
        qsizetype m = i + 2;
        const bool hex = markup.at(m) == QLatin1Char('x') || markup.at(m) == QLatin1Char('X');
        if (hex)
            ++m;
        uint value = 0;
        int digits = 0;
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

const QString kRtfMime = QStringLiteral("text/rtf");
const QString kRtfMimeAlt = QStringLiteral("application/rtf");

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
            return a.size() > b.size();
        });
        return l;
    }();
    return names;
}

// Entity names Qt's importer does not know in upper case.
QString qtEntityName(const QString &name)
{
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

qsizetype indexOfCi(const QString &s, QLatin1String word, qsizetype from)
{
    return s.indexOf(word, from, Qt::CaseInsensitive);
}

// The end of a tag that starts at i ('<'): the index of its closing '>', quotes respected;
// -1 when it never closes.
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

struct Attr {
    QString name;
    QString value;
    qsizetype start = 0; // the attribute's text within the tag
    qsizetype end = 0;
};

// The attributes of a tag's text (between '<' and '>', inclusive).
QVector<Attr> parseAttrs(const QString &tag)
{
    QVector<Attr> out;
    qsizetype i = 1;
    while (i < tag.size() && !tag.at(i).isSpace() && tag.at(i) != QLatin1Char('>')
           && tag.at(i) != QLatin1Char('/'))
        ++i;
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
        if (!a.name.isEmpty())
            out.append(a);
        else
            ++i;
    }
    return out;
}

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

// Decodes a page file: UTF-8 when it is valid UTF-8, else Windows-1251.
QString decodePage(const QByteArray &bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (utf8.hasError())
        return Cp1251::Decode(bytes);
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

QString stripFragment(const QString &address, QString *fragment = nullptr)
{
    const qsizetype h = address.indexOf(QLatin1Char('#'));
    if (fragment)
        *fragment = h < 0 ? QString() : address.mid(h + 1);
    return h < 0 ? address : address.left(h);
}

QString stripQuery(const QString &address)
{
    const qsizetype q = address.indexOf(QLatin1Char('?'));
    return q < 0 ? address : address.left(q);
}

// The local file of an address (a path or a file: URL), query and fragment removed.
QString localFileOf(const QString &address)
{
    QString path = stripQuery(stripFragment(address));
    if (path.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
        path = QUrl(path).toLocalFile();
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (path.isEmpty())
        return QString();
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

bool hasScheme(const QString &href)
{
    qsizetype i = 0;
    while (i < href.size() && (href.at(i).isLetterOrNumber() || href.at(i) == QLatin1Char('+')
                               || href.at(i) == QLatin1Char('-') || href.at(i) == QLatin1Char('.')))
        ++i;
    // "C:" style drive letters are not schemes.
    return i > 1 && i < href.size() && href.at(i) == QLatin1Char(':') && href.at(0).isLetter();
}

bool insideFolder(const QString &canonicalFile, const QString &folder)
{
    const QString dir = QFileInfo(folder).canonicalFilePath();
    if (dir.isEmpty() || canonicalFile.isEmpty())
        return false;
    return canonicalFile.startsWith(dir + QLatin1Char('/'));
}

QString htmlEscape(const QString &s)
{
    return s.toHtmlEscaped();
}

// What the original browser showed for tags Qt's importer leaves plain.
QString baseStyleSheet()
{
    return QStringLiteral("del, strike { text-decoration: line-through; } ins { text-decoration: underline; }\n");
}

const Qt::TextInteractionFlags kSelectable = Qt::TextSelectableByMouse
    | Qt::TextSelectableByKeyboard | Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard;
const Qt::TextInteractionFlags kLinksOnly =
    Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard;

} // namespace

// ---------------------------------------------------------------------------------------------
// Markup preparation

void HtmlView::splitPage(const QString &page, QString *prefix, QString *body, QString *suffix)
{
    qsizetype b = -1;
    for (qsizetype from = 0;;) {
        b = indexOfCi(page, QLatin1String("<body"), from);
        if (b < 0)
            break;
        const qsizetype after = b + 5;
        if (after >= page.size() || page.at(after).isSpace() || page.at(after) == QLatin1Char('>')
            || page.at(after) == QLatin1Char('/'))
            break;
        from = after;
    }
    if (b < 0) {
        // No body tag: what follows the head is the body.
        const qsizetype h = indexOfCi(page, QLatin1String("</head>"), 0);
        if (h >= 0) {
            *prefix = page.left(h + 7) + QStringLiteral("<body>");
            *body = page.mid(h + 7);
        } else {
            *prefix = QStringLiteral("<body>");
            *body = page;
        }
        *suffix = QStringLiteral("</body>");
        const qsizetype e = body->lastIndexOf(QLatin1String("</html"), -1, Qt::CaseInsensitive);
        if (e >= 0) {
            *suffix = QStringLiteral("</body>") + body->mid(e);
            body->truncate(e);
        }
        return;
    }
    const qsizetype te = tagEnd(page, b);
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

HtmlView::Prepared HtmlView::prepareMarkup(const QString &markup, const QString &baseDir)
{
    Prepared p;
    QString &out = p.html;
    out.reserve(markup.size() + 64);
    const qsizetype n = markup.size();
    p.marker = freeMarker(markup);
    int pendingMarkers = 0;
    QVector<bool> anchorDropped; // open <a> tags: true when the tag itself was left out
    bool inTitle = false;

    auto flushMarkers = [&] {
        for (; pendingMarkers > 0; --pendingMarkers)
            if (p.marker)
                out += QChar(p.marker);
    };

    qsizetype i = 0;
    while (i < n) {
        const QChar c = markup.at(i);
        if (c == QLatin1Char('<') && i + 1 < n) {
            const QChar d = markup.at(i + 1);
            if (d == QLatin1Char('!')) {
                if (matchAt(markup, i, QLatin1String("<!--"))) {
                    const qsizetype e = markup.indexOf(QLatin1String("-->"), i + 4);
                    const qsizetype stop = e < 0 ? n : e + 3;
                    out += QStringView(markup).mid(i, stop - i);
                    i = stop;
                    continue;
                }
                const qsizetype e = tagEnd(markup, i);
                const qsizetype stop = e < 0 ? n : e + 1;
                out += QStringView(markup).mid(i, stop - i);
                i = stop;
                continue;
            }
            if (d == QLatin1Char('?')) {
                // "<?xml ...?>": nothing to show.
                const qsizetype e = markup.indexOf(QLatin1Char('>'), i);
                i = e < 0 ? n : e + 1;
                continue;
            }
            if (d.isLetter() || d == QLatin1Char('/')) {
                const qsizetype e = tagEnd(markup, i);
                if (e < 0) {
                    // A tag that never closes: the rest is text.
                    out += QStringView(markup).mid(i);
                    break;
                }
                const QString name = tagName(markup, i);
                const bool closing = d == QLatin1Char('/');
                const QString tag = markup.mid(i, e - i + 1);
                if (!closing && (name == QLatin1String("script") || name == QLatin1String("style"))) {
                    const QString close = QStringLiteral("</") + name;
                    const qsizetype ce = markup.indexOf(close, e + 1, Qt::CaseInsensitive);
                    const qsizetype contentEnd = ce < 0 ? n : ce;
                    if (name == QLatin1String("style")) {
                        p.styleSheet += markup.mid(e + 1, contentEnd - e - 1);
                        p.styleSheet += QLatin1Char('\n');
                    }
                    if (ce < 0) {
                        i = n;
                    } else {
                        const qsizetype te = tagEnd(markup, ce);
                        i = te < 0 ? n : te + 1;
                    }
                    continue;
                }
                if (!closing && name == QLatin1String("link")) {
                    QString rel, href;
                    for (const Attr &a : parseAttrs(tag)) {
                        if (a.name == QLatin1String("rel"))
                            rel = a.value;
                        else if (a.name == QLatin1String("href"))
                            href = a.value;
                    }
                    if (rel.compare(QLatin1String("stylesheet"), Qt::CaseInsensitive) == 0
                        && !href.isEmpty() && !hasScheme(href) && !baseDir.isEmpty()) {
                        const QString path = QDir::cleanPath(
                            QDir(baseDir).absoluteFilePath(stripQuery(stripFragment(href))));
                        if (HtmlView::isAllowedResourceFile(path)) {
                            QFile f(path);
                            if (f.open(QIODevice::ReadOnly)) {
                                p.styleSheet += decodePage(f.readAll());
                                p.styleSheet += QLatin1Char('\n');
                            }
                        }
                    }
                    i = e + 1;
                    continue;
                }
                if (name == QLatin1String("title"))
                    inTitle = !closing;
                if (name == QLatin1String("a")) {
                    if (closing) {
                        const bool dropped = !anchorDropped.isEmpty() && anchorDropped.takeLast();
                        if (!dropped)
                            out += tag;
                        i = e + 1;
                        continue;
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
                    if (nameAttr) {
                        p.anchorNames.append(nameAttr->value);
                        ++pendingMarkers;
                        if (hasHref) {
                            // Keep the link, without its name.
                            QString t = tag;
                            t.remove(nameAttr->start, nameAttr->end - nameAttr->start);
                            out += t;
                            if (!selfClosed)
                                anchorDropped.append(false);
                        } else if (!selfClosed) {
                            anchorDropped.append(true);
                        }
                    } else {
                        out += tag;
                        if (!selfClosed)
                            anchorDropped.append(false);
                    }
                    i = e + 1;
                    continue;
                }
                // Legacy entities inside attribute values.
                if (!closing && tag.contains(QLatin1Char('&'))) {
                    QString t;
                    t.reserve(tag.size());
                    for (qsizetype k = 0; k < tag.size(); ++k) {
                        t += tag.at(k);
                        if (tag.at(k) != QLatin1Char('&'))
                            continue;
                        qsizetype m = k + 1;
                        while (m < tag.size() && isNameChar(tag.at(m)))
                            ++m;
                        if (m < tag.size() && tag.at(m) == QLatin1Char(';'))
                            continue;
                        const QString word = tag.mid(k + 1, m - k - 1);
                        // In a value, "&name" directly followed by a letter, digit or "=" stays.
                        for (const QString &ent : legacyEntities()) {
                            if (word == ent) {
                                t += qtEntityName(ent) + QLatin1Char(';');
                                k += ent.size();
                                break;
                            }
                        }
                    }
                    out += t;
                } else {
                    out += tag;
                }
                i = e + 1;
                continue;
            }
        }
        if (c == QLatin1Char('<')) {
            // Not a tag ("a < b"): the original browser shows the character, Qt would drop text.
            if (pendingMarkers > 0 && !inTitle)
                flushMarkers();
            out += QLatin1String("&lt;");
            ++i;
            continue;
        }
        if (c == QLatin1Char('&') && i + 1 < n && markup.at(i + 1) == QLatin1Char('#')) {
            // A numeric reference ends at its last digit, semicolon or not.
            flushMarkers();
            qsizetype m = i + 2;
            const bool hex = m < n && (markup.at(m) == QLatin1Char('x') || markup.at(m) == QLatin1Char('X'));
            if (hex)
                ++m;
            const qsizetype digits = m;
            auto isDigitOf = [hex](QChar ch) {
                const char16_t u = ch.unicode();
                if (u >= u'0' && u <= u'9')
                    return true;
                return hex && ((u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F'));
            };
            while (m < n && isDigitOf(markup.at(m)))
                ++m;
            out += QStringView(markup).mid(i, m - i);
            if (m > digits && (m >= n || markup.at(m) != QLatin1Char(';')))
                out += QLatin1Char(';');
            i = m;
            continue;
        }
        if (c == QLatin1Char('&')) {
            flushMarkers();
            qsizetype m = i + 1;
            while (m < n && isNameChar(markup.at(m)))
                ++m;
            if (m < n && markup.at(m) == QLatin1Char(';')) {
                out += QStringView(markup).mid(i, m - i + 1);
                i = m + 1;
                continue;
            }
            const QStringView word = QStringView(markup).mid(i + 1, m - i - 1);
            bool done = false;
            for (const QString &ent : legacyEntities()) {
                if (word.startsWith(ent)) {
                    out += QLatin1Char('&');
                    out += qtEntityName(ent);
                    out += QLatin1Char(';');
                    i += 1 + ent.size();
                    done = true;
                    break;
                }
            }
            if (!done) {
                out += c;
                ++i;
            }
            continue;
        }
        if (pendingMarkers > 0 && !c.isSpace() && !inTitle)
            flushMarkers();
        out += c;
        ++i;
    }
    flushMarkers();
    return p;
}

// ---------------------------------------------------------------------------------------------
// Elements and ranges

HtmlElement::HtmlElement(HtmlView *view, const QString &name, int position)
    : m_view(view), m_name(name), m_position(position)
{
}

void HtmlElement::scrollIntoView(bool alignTop) const
{
    if (m_view)
        m_view->scrollToPosition(m_position, alignTop);
}

HtmlTextRange::HtmlTextRange(HtmlView *view, int start, int end)
    : m_view(view), m_start(start), m_end(end)
{
}

static int bodyEnd(const HtmlView *view)
{
    return std::max(0, view->document()->characterCount() - 1);
}

QString HtmlTextRange::text() const
{
    if (!m_view)
        return QString();
    const QString &raw = m_view->rawText();
    const int s = std::clamp(m_start, 0, int(raw.size()));
    const int e = std::clamp(m_end, s, int(raw.size()));
    QString out;
    out.reserve(e - s);
    for (int i = s; i < e; ++i) {
        const char16_t ch = raw.at(i).unicode();
        switch (ch) {
        case 0x2029: // paragraph end
        case 0x2028: // line break
            out += QLatin1String("\r\n");
            break;
        case 0xFDD0: // frame start and end (tables)
        case 0xFDD1:
        case 0xFFFC: // pictures
            break;
        default:
            out += QChar(ch);
        }
    }
    return out;
}

int HtmlTextRange::moveStart(const QString &unit, int count)
{
    Q_UNUSED(unit);
    if (!m_view)
        return 0;
    const int before = m_start;
    m_start = std::clamp(m_start + count, 0, bodyEnd(m_view));
    if (m_start > m_end)
        m_end = m_start;
    return m_start - before;
}

int HtmlTextRange::moveEnd(const QString &unit, int count)
{
    Q_UNUSED(unit);
    if (!m_view)
        return 0;
    const int before = m_end;
    m_end = std::clamp(m_end + count, 0, bodyEnd(m_view));
    if (m_end < m_start)
        m_start = m_end;
    return m_end - before;
}

int HtmlTextRange::move(const QString &unit, int count)
{
    collapse(true);
    const int moved = moveStart(unit, count);
    m_end = m_start;
    return moved;
}

void HtmlTextRange::collapse(bool toStart)
{
    if (toStart)
        m_end = m_start;
    else
        m_start = m_end;
}

void HtmlTextRange::setEndPoint(const QString &how, const HtmlTextRange &other)
{
    const QString h = how.toLower();
    if (h == QLatin1String("starttostart") || h == QLatin1String("starttoend")) {
        m_start = h == QLatin1String("starttostart") ? other.m_start : other.m_end;
        if (m_start > m_end)
            m_end = m_start;
    } else if (h == QLatin1String("endtostart") || h == QLatin1String("endtoend")) {
        m_end = h == QLatin1String("endtostart") ? other.m_start : other.m_end;
        if (m_end < m_start)
            m_start = m_end;
    }
}

bool HtmlTextRange::isEqual(const HtmlTextRange &other) const
{
    return m_view == other.m_view && m_start == other.m_start && m_end == other.m_end;
}

static inline char16_t foldChar(char16_t c, bool matchCase)
{
    if (c == 0x00A0)
        return u' ';
    if (matchCase)
        return c;
    return QChar::toCaseFolded(c);
}

bool HtmlTextRange::findText(const QString &needle, int count, int flags)
{
    if (!m_view || needle.isEmpty())
        return false;
    const bool matchCase = flags & MatchCase;
    const bool wholeWord = flags & MatchWholeWord;
    const QString &raw = m_view->rawText();
    const int s = std::clamp(m_start, 0, int(raw.size()));
    const int e = std::clamp(m_end, s, int(raw.size()));
    const int len = needle.size();
    if (e - s < len)
        return false;

    QVarLengthArray<char16_t, 64> pat(len);
    for (int k = 0; k < len; ++k)
        pat[k] = foldChar(needle.at(k).unicode(), matchCase);

    auto isWordChar = [&](int pos) {
        if (pos < 0 || pos >= raw.size())
            return false;
        const QChar ch = raw.at(pos);
        return ch.isLetterOrNumber() || ch == QLatin1Char('_');
    };
    auto matches = [&](int pos) {
        for (int k = 0; k < len; ++k)
            if (foldChar(raw.at(pos + k).unicode(), matchCase) != pat[k])
                return false;
        if (wholeWord && (isWordChar(pos - 1) || isWordChar(pos + len)))
            return false;
        return true;
    };
    if (count >= 0) {
        for (int pos = s; pos + len <= e; ++pos) {
            if (foldChar(raw.at(pos).unicode(), matchCase) == pat[0] && matches(pos)) {
                m_start = pos;
                m_end = pos + len;
                return true;
            }
        }
    } else {
        for (int pos = e - len; pos >= s; --pos) {
            if (foldChar(raw.at(pos).unicode(), matchCase) == pat[0] && matches(pos)) {
                m_start = pos;
                m_end = pos + len;
                return true;
            }
        }
    }
    return false;
}

void HtmlTextRange::select() const
{
    if (!m_view)
        return;
    QTextCursor c(m_view->document());
    const int last = bodyEnd(m_view);
    c.setPosition(std::clamp(m_start, 0, last));
    c.setPosition(std::clamp(m_end, 0, last), QTextCursor::KeepAnchor);
    m_view->setTextCursor(c);
    m_view->ensureCursorVisible();
}

// ---------------------------------------------------------------------------------------------
// Document

HtmlDocument::HtmlDocument(HtmlView *view) : QObject(view), m_view(view) {}

HtmlView *HtmlDocument::view() const
{
    return m_view;
}

QString HtmlDocument::Title() const
{
    return m_view->m_title;
}

void HtmlDocument::setTitle(const QString &title)
{
    m_view->m_title = title;
    m_view->document()->setMetaInformation(QTextDocument::DocumentTitle, title);
    emit m_view->TitleChange(title);
}

QString HtmlDocument::URL() const
{
    return m_view->m_url;
}

QString HtmlDocument::bodyInnerHTML() const
{
    return m_view->m_body;
}

void HtmlDocument::setBodyInnerHTML(const QString &html)
{
    m_view->m_body = html;
    m_view->render();
}

void HtmlDocument::appendBodyHTML(const QString &html)
{
    m_view->m_body += html;
    m_view->appendRendered(html);
}

QString HtmlDocument::bodyInnerText() const
{
    return m_view->document()->toPlainText();
}

bool HtmlDocument::hasBody() const
{
    return !m_view->m_prefix.isEmpty() || !m_view->m_body.isEmpty();
}

static QString bodyAttribute(const QString &prefix, const QString &name)
{
    const qsizetype b = prefix.lastIndexOf(QLatin1String("<body"), -1, Qt::CaseInsensitive);
    if (b < 0)
        return QString();
    const qsizetype e = tagEnd(prefix, b);
    if (e < 0)
        return QString();
    for (const Attr &a : parseAttrs(prefix.mid(b, e - b + 1)))
        if (a.name == name)
            return a.value;
    return QString();
}

static void setBodyAttribute(QString &prefix, const QString &name, const QString &value)
{
    qsizetype b = prefix.lastIndexOf(QLatin1String("<body"), -1, Qt::CaseInsensitive);
    if (b < 0) {
        prefix += QStringLiteral("<body>");
        b = prefix.size() - 6;
    }
    const qsizetype e = tagEnd(prefix, b);
    if (e < 0)
        return;
    const QString tag = prefix.mid(b, e - b + 1);
    QString quoted = value;
    quoted.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    const QString text = name + QStringLiteral("=\"") + quoted + QLatin1Char('"');
    for (const Attr &a : parseAttrs(tag)) {
        if (a.name == name) {
            prefix.replace(b + a.start, a.end - a.start, text);
            return;
        }
    }
    const qsizetype insertAt = tag.endsWith(QLatin1String("/>")) ? e - 1 : e;
    prefix.insert(insertAt, QLatin1Char(' ') + text);
}

QString HtmlDocument::bodyTitle() const
{
    return bodyAttribute(m_view->m_prefix, QStringLiteral("title"));
}

void HtmlDocument::setBodyTitle(const QString &title)
{
    setBodyAttribute(m_view->m_prefix, QStringLiteral("title"), title);
    m_view->applyBodyAttributes();
}

QString HtmlDocument::bodyScroll() const
{
    return bodyAttribute(m_view->m_prefix, QStringLiteral("scroll"));
}

void HtmlDocument::setBodyScroll(const QString &scroll)
{
    setBodyAttribute(m_view->m_prefix, QStringLiteral("scroll"), scroll);
    m_view->applyBodyAttributes();
}

QList<HtmlElement> HtmlDocument::getElementsByName(const QString &name) const
{
    QList<HtmlElement> out;
    for (const auto &a : m_view->m_anchors)
        if (a.first == name)
            out.append(HtmlElement(m_view, a.first, a.second));
    return out;
}

HtmlElement HtmlDocument::elementByName(const QString &name) const
{
    for (const auto &a : m_view->m_anchors)
        if (a.first == name)
            return HtmlElement(m_view, a.first, a.second);
    return HtmlElement();
}

HtmlTextRange HtmlDocument::createTextRange() const
{
    return HtmlTextRange(m_view, 0, bodyEnd(m_view));
}

HtmlTextRange HtmlDocument::selectionRange() const
{
    const QTextCursor c = m_view->textCursor();
    return HtmlTextRange(m_view, c.selectionStart(), c.selectionEnd());
}

// ---------------------------------------------------------------------------------------------
// View

HtmlView::HtmlView(QWidget *parent) : QTextBrowser(parent)
{
    m_document = new HtmlDocument(this);
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setUndoRedoEnabled(false);
    document()->setUndoRedoEnabled(false);
    connect(this, &QTextBrowser::anchorClicked, this, &HtmlView::onAnchorClicked);
    connect(document(), &QTextDocument::contentsChanged, this, &HtmlView::invalidateText);
}

HtmlView::~HtmlView() = default;

QString HtmlView::LocationURL() const
{
    return m_url;
}

bool HtmlView::isAllowedPageFile(const QString &path)
{
    const QFileInfo fi(path);
    const QString suffix = fi.suffix().toLower();
    if (suffix != QLatin1String("htm") && suffix != QLatin1String("html"))
        return false;
    return insideFolder(fi.canonicalFilePath(), Decl::getAppPath(QStringLiteral("HTML")));
}

bool HtmlView::isAllowedResourceFile(const QString &path)
{
    const QString canon = QFileInfo(path).canonicalFilePath();
    return insideFolder(canon, Decl::getAppPath(QStringLiteral("HTML")))
        || insideFolder(canon, DataFolder::path(QStringLiteral("temp")));
}

QString HtmlView::baseDir() const
{
    if (!m_filePath.isEmpty())
        return QFileInfo(m_filePath).absolutePath();
    const bool local = !m_url.isEmpty()
        && (!hasScheme(m_url) || m_url.startsWith(QLatin1String("file:"), Qt::CaseInsensitive));
    if (local) {
        const QString file = localFileOf(m_url);
        if (!file.isEmpty())
            return QFileInfo(file).absolutePath();
    }
    return Decl::getAppPath(QStringLiteral("HTML"));
}

QString HtmlView::resolve(const QString &href) const
{
    const QString h = href.trimmed();
    if (hasScheme(h))
        return h;
    const QString page = m_url.isEmpty() ? Decl::getAppPath(QStringLiteral("HTML")) + QLatin1Char('/')
                                         : m_url;
    if (h.isEmpty())
        return page;
    if (h.startsWith(QLatin1Char('#')))
        return stripFragment(page) + h;
    if (h.startsWith(QLatin1Char('?')))
        return stripQuery(stripFragment(page)) + h;
    if (h.startsWith(QLatin1String("//")))
        return h;
    // A relative file name: the page's folder, then the name; "?" and "#" parts as written.
    qsizetype cut = h.size();
    for (QChar ch : {QLatin1Char('?'), QLatin1Char('#')}) {
        const qsizetype k = h.indexOf(ch);
        if (k >= 0 && k < cut)
            cut = k;
    }
    QString pathPart = h.left(cut);
    const QString rest = h.mid(cut);
    if (pathPart.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(pathPart) + rest;
    return QDir::cleanPath(baseDir() + QLatin1Char('/') + pathPart) + rest;
}

void HtmlView::Navigate2(const QString &given, const QString &postData, const QString &headers)
{
    Q_UNUSED(postData);
    Q_UNUSED(headers);
    // A bare file name is taken in the folder of the page shown (the HTML folder at first).
    QString address = given;
    const QString path = stripQuery(stripFragment(given));
    if (!path.isEmpty() && !hasScheme(given) && QFileInfo(QString(path).replace(QLatin1Char('\\'), QLatin1Char('/'))).isRelative())
        address = resolve(given);
    m_navigating = true;
    bool cancel = false;
    QPointer<HtmlView> self(this);
    emit BeforeNavigate2(address, cancel);
    if (!self)
        return; // the handler closed the window
    if (cancel) {
        m_navigating = false;
        return;
    }
    if (!loadPage(address)) {
        const QString file = localFileOf(address);
        const bool local = !hasScheme(address) || address.startsWith(QLatin1String("file:"), Qt::CaseInsensitive);
        QString message;
        if (local && !file.isEmpty() && !QFileInfo::exists(file))
            message = QStringLiteral("Файлът на страницата не е намерен: %1").arg(QDir::toNativeSeparators(file));
        else if (local && QFileInfo(file).isFile() && isAllowedPageFile(file))
            message = QStringLiteral("Файлът на страницата не може да бъде прочетен: %1").arg(file);
        else
            message = QStringLiteral("Адресът не може да бъде отворен: %1").arg(address);
        showMessagePage(address, message);
        emit NavigateError(address);
    }
    m_navigating = false;
    emit DocumentComplete(m_url);
}

bool HtmlView::loadPage(const QString &address)
{
    if (hasScheme(address) && !address.startsWith(QLatin1String("file:"), Qt::CaseInsensitive))
        return false;
    const QString file = localFileOf(address);
    if (file.isEmpty() || !isAllowedPageFile(file))
        return false;
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QString page = decodePage(f.readAll());
    m_url = address;
    m_filePath = file;
    splitPage(page, &m_prefix, &m_body, &m_suffix);
    m_title.clear();
    const qsizetype t = indexOfCi(m_prefix, QLatin1String("<title"), 0);
    if (t >= 0) {
        const qsizetype te = tagEnd(m_prefix, t);
        const qsizetype tc = indexOfCi(m_prefix, QLatin1String("</title"), te < 0 ? t : te);
        if (te >= 0 && tc > te) {
            QTextDocument tmp;
            tmp.setHtml(m_prefix.mid(te + 1, tc - te - 1));
            m_title = tmp.toPlainText().simplified();
        }
    }
    render();
    emit TitleChange(m_title);
    QString fragment;
    stripFragment(address, &fragment);
    if (!fragment.isEmpty()) {
        const HtmlElement el = m_document->elementByName(fragment);
        el.scrollIntoView(true);
    }
    return true;
}

void HtmlView::showMessagePage(const QString &address, const QString &message)
{
    m_url = address;
    m_filePath.clear();
    m_prefix = QStringLiteral("<html><head><title></title></head><body>");
    m_body = QStringLiteral("<p style=\"font-family: Arial; font-size: 10pt\">%1</p>").arg(htmlEscape(message));
    m_suffix = QStringLiteral("</body></html>");
    m_title.clear();
    render();
}

void HtmlView::showHtml(const QString &html, const QString &url)
{
    m_url = url;
    m_filePath.clear();
    splitPage(html, &m_prefix, &m_body, &m_suffix);
    m_title.clear();
    render();
    emit DocumentComplete(m_url);
}

// Removes the anchor markers from position `from` on, last first so that the earlier
// positions stay valid, and records each name at the position its marker had.
void HtmlView::takeOutAnchorMarkers(QTextDocument *doc, int from, const QStringList &names, char16_t marker)
{
    if (names.isEmpty() || !marker)
        return;
    const QString raw = doc->toRawText();
    QVector<int> positions;
    positions.reserve(names.size());
    for (qsizetype k = from; k < raw.size(); ++k)
        if (raw.at(k).unicode() == marker)
            positions.append(int(k));
    QTextCursor c(doc);
    c.beginEditBlock();
    for (qsizetype k = positions.size() - 1; k >= 0; --k) {
        c.setPosition(positions.at(k));
        c.setPosition(positions.at(k) + 1, QTextCursor::KeepAnchor);
        c.removeSelectedText();
    }
    c.endEditBlock();
    const qsizetype count = std::min(positions.size(), names.size());
    m_anchors.reserve(m_anchors.size() + count);
    for (qsizetype k = 0; k < count; ++k)
        m_anchors.append({names.at(k), positions.at(k) - int(k)});
}


void HtmlView::setDocumentFrom(const Prepared &p)
{
    auto *doc = new QTextDocument(this);
    doc->setUndoRedoEnabled(false);
    doc->setDefaultFont(font());
    doc->setDefaultStyleSheet(baseStyleSheet() + p.styleSheet);
    doc->setBaseUrl(QUrl::fromLocalFile(baseDir() + QLatin1Char('/')));
    doc->setHtml(p.html);

    m_anchors.clear();
    takeOutAnchorMarkers(doc, 0, p.anchorNames, p.marker);
    doc->setMetaInformation(QTextDocument::DocumentTitle, m_title);

    // The old document is a child of this view: setDocument deletes it.
    disconnect(document(), nullptr, this, nullptr);
    setDocument(doc);
    connect(doc, &QTextDocument::contentsChanged, this, &HtmlView::invalidateText);
    invalidateText();
}

void HtmlView::render()
{
    m_styleSheet.clear();
    const Prepared p = prepareMarkup(m_prefix + m_body + m_suffix, baseDir());
    m_styleSheet = p.styleSheet;
    setDocumentFrom(p);
    applyBodyAttributes();
}

void HtmlView::appendRendered(const QString &fragment)
{
    Prepared p = prepareMarkup(fragment, baseDir());
    QTextDocument *doc = document();
    QTextCursor c(doc);
    c.movePosition(QTextCursor::End);
    // A block element starts a paragraph of its own, as in the original browser.
    static const QStringList blocks = {QStringLiteral("p"), QStringLiteral("div"), QStringLiteral("table"),
        QStringLiteral("h1"), QStringLiteral("h2"), QStringLiteral("h3"), QStringLiteral("h4"),
        QStringLiteral("h5"), QStringLiteral("h6"), QStringLiteral("ul"), QStringLiteral("ol"),
        QStringLiteral("pre"), QStringLiteral("blockquote"), QStringLiteral("hr"), QStringLiteral("center")};
    const QString trimmed = p.html.trimmed();
    const bool startsBlock = trimmed.startsWith(QLatin1Char('<')) && blocks.contains(tagName(trimmed, 0));
    if (startsBlock && !c.block().text().isEmpty())
        c.insertBlock();
    const int base = c.position();
    c.insertHtml(p.html);
    takeOutAnchorMarkers(doc, base, p.anchorNames, p.marker);
    invalidateText();
}

void HtmlView::applyBodyAttributes()
{
    const QString scroll = m_document->bodyScroll().trimmed().toLower();
    const Qt::ScrollBarPolicy policy = scroll == QLatin1String("no") ? Qt::ScrollBarAlwaysOff
                                                                     : Qt::ScrollBarAsNeeded;
    setVerticalScrollBarPolicy(policy);
    setHorizontalScrollBarPolicy(policy);
    viewport()->setToolTip(m_document->bodyTitle());
}

const QString &HtmlView::rawText() const
{
    if (!m_rawValid) {
        m_rawText = document()->toRawText();
        m_rawValid = true;
    }
    return m_rawText;
}

void HtmlView::invalidateText()
{
    m_rawValid = false;
    m_rawText.clear();
}

qreal HtmlView::lineTop(int position, qreal *lineHeight) const
{
    QTextCursor c(document());
    position = std::clamp(position, 0, bodyEnd(this));
    c.setPosition(position);
    // Lays the document out down to the position.
    QAbstractTextDocumentLayout *layout = document()->documentLayout();
    const QTextBlock block = c.block();
    const QRectF br = layout->blockBoundingRect(block);
    QTextLine line = block.layout() ? block.layout()->lineForTextPosition(position - block.position())
                                    : QTextLine();
    if (lineHeight)
        *lineHeight = line.isValid() ? line.height() : br.height();
    // blockBoundingRect of a block inside a table cell is relative to the document already.
    return br.top() + (line.isValid() ? line.y() : 0);
}

void HtmlView::followLaidOutSize()
{
    // The scroll range follows the document's size, which a layout down to a position
    // has just extended.
    const qreal docHeight = document()->documentLayout()->documentSize().height();
    verticalScrollBar()->setRange(0, std::max(0, int(docHeight) - viewport()->height()));
}

void HtmlView::scrollToPosition(int position, bool alignTop)
{
    qreal lineH = 0;
    const qreal y = lineTop(position, &lineH);
    QScrollBar *bar = verticalScrollBar();
    followLaidOutSize();
    if (alignTop) {
        // The page's own margin above the first line scrolls away only for later lines.
        bar->setValue(y <= document()->documentMargin() ? 0 : int(y));
    } else {
        bar->setValue(int(y + lineH) - viewport()->height());
    }
}

void HtmlView::resizeEvent(QResizeEvent *e)
{
    QScrollBar *bar = verticalScrollBar();
    const int before = bar->value();
    if (before <= 0 || e->size().width() == e->oldSize().width()) {
        QTextBrowser::resizeEvent(e);
        return;
    }
    // The page reflows to the new width; the text at the top of the view stays at the top,
    // as far into its line as it was.
    const int top = document()->documentLayout()->hitTest(QPointF(horizontalScrollBar()->value(), before), Qt::FuzzyHit);
    const qreal into = before - lineTop(top);
    QTextBrowser::resizeEvent(e);
    if (top < 0)
        return;
    qreal lineH = 0;
    const qreal y = lineTop(top, &lineH);
    followLaidOutSize();
    bar->setValue(int(y + std::clamp(into, qreal(0), lineH)));
}

bool HtmlView::allowSelectStart()
{
    bool allow = true;
    emit m_document->onselectstart(allow);
    m_selectAllowed = allow;
    setTextInteractionFlags(allow ? kSelectable : kLinksOnly);
    return allow;
}

void HtmlView::onAnchorClicked(const QUrl &url)
{
    // The link's own text, not the QUrl, which re-encodes characters such as "|".
    QString href = m_pressedHref;
    if (href.isEmpty())
        href = textCursor().charFormat().anchorHref();
    if (href.isEmpty())
        href = url.toString();
    m_pressedHref.clear();
    const QString address = resolve(href);
    QPointer<HtmlView> self(this);
    QTimer::singleShot(0, this, [self, address] {
        if (self)
            self->followLink(address);
    });
}

void HtmlView::followLink(const QString &address)
{
    m_navigating = true;
    bool cancel = false;
    QPointer<HtmlView> self(this);
    emit BeforeNavigate2(address, cancel);
    if (!self)
        return; // the handler closed the window
    m_navigating = false;
    if (cancel)
        return;
    QString fragment;
    const QString withoutFragment = stripFragment(address, &fragment);
    if (!fragment.isEmpty() && withoutFragment == stripFragment(m_url)) {
        m_document->elementByName(fragment).scrollIntoView(true);
        return;
    }
    m_navigating = true;
    const bool ok = loadPage(address);
    m_navigating = false;
    if (ok)
        emit DocumentComplete(m_url);
    else
        emit NavigateError(address);
}

void HtmlView::doSetSource(const QUrl &name, QTextDocument::ResourceType type)
{
    // Everything goes through Navigate2, so that the page rules apply.
    Q_UNUSED(type);
    Navigate2(name.isLocalFile() ? name.toLocalFile() : name.toString());
}

QVariant HtmlView::loadResource(int type, const QUrl &name)
{
    // A refusal is an empty value, not an invalid one: on an invalid one QTextDocument would
    // read the file itself.
    const QVariant refused = type == QTextDocument::ImageResource ? QVariant(QByteArray())
                                                                  : QVariant(QStringLiteral(""));
    if (name.scheme().compare(QLatin1String("data"), Qt::CaseInsensitive) == 0)
        return QVariant(); // inline data: Qt decodes it
    QUrl url = name;
    if (url.isRelative())
        url = QUrl::fromLocalFile(baseDir() + QLatin1Char('/')).resolved(name);
    if (!url.isLocalFile())
        return refused; // nothing remote
    const QString path = url.toLocalFile();
    if (!isAllowedResourceFile(path))
        return refused;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return refused;
    const QByteArray bytes = f.readAll();
    if (type == QTextDocument::StyleSheetResource || type == QTextDocument::HtmlResource)
        return decodePage(bytes);
    return bytes;
}

void HtmlView::contextMenuEvent(QContextMenuEvent *e)
{
    // The browser never shows a menu of its own; the page hears of the request.
    bool ret = true;
    emit m_document->oncontextmenu(ret);
    e->accept();
}

void HtmlView::mousePressEvent(QMouseEvent *e)
{
    m_pressedHref = anchorAt(e->position().toPoint());
    if (e->button() == Qt::LeftButton && m_pressedHref.isEmpty())
        allowSelectStart();
    QTextBrowser::mousePressEvent(e);
}

void HtmlView::keyPressEvent(QKeyEvent *e)
{
    if (e->modifiers() & Qt::ShiftModifier) {
        switch (e->key()) {
        case Qt::Key_Left: case Qt::Key_Right: case Qt::Key_Up: case Qt::Key_Down:
        case Qt::Key_Home: case Qt::Key_End: case Qt::Key_PageUp: case Qt::Key_PageDown:
            allowSelectStart();
            break;
        default:
            break;
        }
    }
    if (e->matches(QKeySequence::SelectAll)) {
        if (allowSelectStart())
            selectAll();
        e->accept();
        return;
    }
    if (e->matches(QKeySequence::Copy)) {
        ExecWB(OLECMDID_COPY);
        e->accept();
        return;
    }
    QTextBrowser::keyPressEvent(e);
}

int HtmlView::QueryStatusWB(int cmd) const
{
    switch (cmd) {
    case OLECMDID_PRINT:
    case OLECMDID_PRINTPREVIEW:
    case OLECMDID_SELECTALL:
    case OLECMDID_CLEARSELECTION:
        return OLECMDF_SUPPORTED | OLECMDF_ENABLED;
    case OLECMDID_COPY:
        return textCursor().hasSelection() ? (OLECMDF_SUPPORTED | OLECMDF_ENABLED) : OLECMDF_SUPPORTED;
    default:
        return 0;
    }
}

bool HtmlView::ExecWB(int cmd, int option)
{
    Q_UNUSED(option);
    switch (cmd) {
    case OLECMDID_PRINT: {
        QPrinter printer(QPrinter::HighResolution);
        PageSetup::applyTo(PageSetup::current(), &printer);
        QPrintDialog dialog(&printer, window());
        emit DialogOpening(&dialog);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        return printTo(&printer) > 0;
    }
    case OLECMDID_PRINTPREVIEW: {
        QPrinter printer(QPrinter::HighResolution);
        PageSetup::applyTo(PageSetup::current(), &printer);
        QPrintPreviewDialog dialog(&printer, window());
        dialog.setWindowFlags(ownWindowFlags(Qt::Dialog, dialog.windowFlags()));
        connect(&dialog, &QPrintPreviewDialog::paintRequested, this,
                [this](QPrinter *p) { printTo(p); });
        emit DialogOpening(&dialog);
        dialog.exec();
        return true;
    }
    case OLECMDID_COPY: {
        const QTextCursor c = textCursor();
        if (!c.hasSelection())
            return false;
        auto *mime = new QMimeData;
        QString plain = c.selection().toPlainText();
        plain.replace(QChar(0x00A0), QLatin1Char(' '));
        mime->setText(plain);
        mime->setHtml(c.selection().toHtml());
        const QByteArray rtfBytes = rtf(false).toLatin1();
        mime->setData(kRtfMime, rtfBytes);
        mime->setData(kRtfMimeAlt, rtfBytes);
        QApplication::clipboard()->setMimeData(mime);
        return true;
    }
    case OLECMDID_SELECTALL:
        selectAll();
        return true;
    case OLECMDID_CLEARSELECTION: {
        QTextCursor c = textCursor();
        c.clearSelection();
        setTextCursor(c);
        return true;
    }
    default:
        return false;
    }
}

QString HtmlView::rtf(bool wholePage) const
{
    if (wholePage)
        return RtfWriter::write(document());
    const QTextCursor c = textCursor();
    if (!c.hasSelection())
        return QString();
    QTextDocument part;
    part.setDefaultFont(document()->defaultFont());
    QTextCursor(&part).insertFragment(c.selection());
    return RtfWriter::write(&part);
}

QString HtmlView::clipboardRtf()
{
    const QMimeData *mime = QApplication::clipboard()->mimeData();
    if (!mime)
        return QString();
    for (const QString &f : {kRtfMime, kRtfMimeAlt}) {
        if (mime->hasFormat(f))
            return QString::fromLatin1(mime->data(f));
    }
    return QString();
}

int HtmlView::printTo(QPrinter *printer)
{
    const PageSetupValues setup = PageSetup::current();
    const QString header = PrintHeader.isNull() ? setup.header : PrintHeader;
    const QString footer = PrintFooter.isNull() ? setup.footer : PrintFooter;
    PagePainter painter(document(), header, footer, m_title, m_url);
    return painter.print(printer);
}
