/*
 * Shows HTML pages in a QTextBrowser and gives the program a document, elements and text ranges
 * over them. The page is kept as three strings, prefix, body and suffix, from which render()
 * builds a fresh QTextDocument. Markup appended to the body is drawn at once while the laid-out
 * page is short; after that its end offset waits in m_waitingEnds until scrolling, resizing or
 * showing calls for it, or until takeInAll() fetches the rest. Anchors and ranges are plain
 * character positions in the current document, so they mean something only until the next
 * render(). Navigate2() and followLink() let a handler of BeforeNavigate2 cancel before loadPage()
 * reads a file.
 */
#include "platform/HtmlView.h"

#include "platform/VForm.h"

#include "core/DataFolder.h"
#include "core/Decl.h"
#include "platform/PageMarkup.h"
#include "platform/PagePainter.h"
#include "platform/RtfWriter.h"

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
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTimer>

#include <algorithm>

namespace {

const QString kRtfMime = QStringLiteral("text/rtf");
const QString kRtfMimeAlt = QStringLiteral("application/rtf");

// Cuts at the first "#": "a.htm#x#y" gives "a.htm" and the fragment "x#y". Without a "#" the
// address comes back whole and the fragment is set to a null string.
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
    // An address that is only a query or a fragment has no file part; it stays empty here instead
    // of being made absolute.
    if (path.isEmpty())
        return QString();
    // A relative path is taken from the current directory of the process, not from the page's
    // folder; resolve() is what works from the page.
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

// Scans the characters a scheme may hold and wants a colon right after them: "file:/x" stops at i
// = 4 and counts, "C:/x" stops at i = 1 and does not, and "a.htm?b:c" stops at the "?", so it
// stays a file name.
bool hasScheme(const QString &href)
{
    qsizetype i = 0;
    while (i < href.size() && (href.at(i).isLetterOrNumber() || href.at(i) == QLatin1Char('+')
                               || href.at(i) == QLatin1Char('-') || href.at(i) == QLatin1Char('.')))
        ++i;
    // "C:" style drive letters are not schemes.
    return i > 1 && i < href.size() && href.at(i) == QLatin1Char(':') && href.at(0).isLetter();
}

// Both sides are compared in canonical form, with links and ".." resolved. Qt gives an empty
// canonical path for something that does not exist, so a missing file or folder is refused too.
bool insideFolder(const QString &canonicalFile, const QString &folder)
{
    const QString dir = QFileInfo(folder).canonicalFilePath();
    if (dir.isEmpty() || canonicalFile.isEmpty())
        return false;
    // The slash keeps a sibling folder out: without it "/app/HTML2/a.htm" would pass for a file of
    // "/app/HTML".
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

// The two states allowSelectStart() switches between; links work by mouse and keyboard in both.
const Qt::TextInteractionFlags kSelectable = Qt::TextSelectableByMouse
    | Qt::TextSelectableByKeyboard | Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard;
const Qt::TextInteractionFlags kLinksOnly =
    Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard;

} // namespace

using PageMarkup::Attr;
using PageMarkup::parseAttrs;
using PageMarkup::tagEnd;

// ---------------------------------------------------------------------------------------------
// Elements and ranges

HtmlElement::HtmlElement(HtmlView *view, const QString &name, int position)
    : m_view(view), m_name(name), m_position(position)
{
}

// Does nothing without a view. loadPage() and followLink() call this on whatever elementByName()
// returns, whether the name was found or not.
void HtmlElement::scrollIntoView(bool alignTop) const
{
    if (m_view)
        m_view->scrollToPosition(m_position, alignTop);
}

HtmlTextRange::HtmlTextRange(HtmlView *view, int start, int end)
    : m_view(view), m_start(start), m_end(end)
{
}

// The last position a cursor can take: the character count includes the final paragraph end, so
// "abc" counts 4 and ends at 3, and an empty document ends at 0. Markup still waiting is not
// counted, which is why createTextRange() calls takeInAll() first.
static int bodyEnd(const HtmlView *view)
{
    return std::max(0, view->document()->characterCount() - 1);
}

// Walks the raw text, where a paragraph end is one character, and writes two for it: a range of
// three positions over "a", a paragraph end and "b" gives four characters. The length of the
// result therefore cannot be used to work out positions.
QString HtmlTextRange::text() const
{
    if (!m_view)
        return QString();
    // This refers to the view's cache, which invalidateText() clears, so nothing may change the
    // document while the loop reads it.
    const QString &raw = m_view->rawText();
    // The page may have become shorter since the range was made. With 50 characters left, a range
    // 40 to 80 reads 40 to 50, and a range 60 to 80 reads nothing.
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

// Moves by characters whatever unit says, and returns the distance really covered: from 5 a count
// of -8 stops at 0 and returns -5. The end is pushed along when the start passes it, so that
// m_start <= m_end holds.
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

// The mirror image of moveStart(): an end moved before the start takes the start with it.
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
    // Going forward, moveStart() has already pulled the end along; going back it leaves the end
    // behind. This keeps the range empty both ways: 10 to 20 moved by -3 becomes 7 to 7.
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

// The first word of how names the end of this range that moves, the last word the end of other it
// moves to. With this at 5 to 10 and other at 20 to 30, "StartToEnd" sets the start to 30 and
// pushes the end there too. Case is ignored, and an unknown word changes nothing. The positions
// are copied as they are, so both ranges must belong to the same view.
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

// Folds one character to one character, so that pattern and text stay aligned index by index. A
// no-break space equals a normal space even when case matters.
static inline char16_t foldChar(char16_t c, bool matchCase)
{
    if (c == 0x00A0)
        return u' ';
    if (matchCase)
        return c;
    return QChar::toCaseFolded(c);
}

// Searches inside the range. A hit shrinks the range to the match, a miss leaves it as it was, so
// a caller looking for the next hit has to widen it again. Only the sign of count matters: over
// "abcabc", "abc" with count 1 gives 0 to 3, and with -1 gives 3 to 6.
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

    // Looks at the whole page text, not just the range, so a match at the edge of the range is
    // judged by its real neighbours: "cat" as a whole word is not found in the range 0 to 3 of
    // "category". Positions off either end of the text count as word limits.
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

// Sets the anchor at the start and the cursor at the end, so it is the end of the range that is
// brought into view. The clamping matters because QTextCursor ignores a position outside the
// document and would stay where it was.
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

// The title is stored in the member as well as in the document, because setDocumentFrom() copies
// m_title into each document it builds. The markup in m_prefix keeps its own title.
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

// Rebuilds the whole document: anchors are collected anew and waiting markup is no longer queued.
// A range or element taken earlier keeps its numbers, which may now fall on other text.
void HtmlDocument::setBodyInnerHTML(const QString &html)
{
    m_view->m_body = html;
    m_view->render();
}

void HtmlDocument::appendBodyHTML(const QString &html)
{
    m_view->appendBody(html);
}

// Line ends are "\n" here, but "\r\n" in HtmlTextRange::text().
QString HtmlDocument::bodyInnerText() const
{
    m_view->takeInAll();
    return m_view->document()->toPlainText();
}

bool HtmlDocument::hasBody() const
{
    return !m_view->m_prefix.isEmpty() || !m_view->m_body.isEmpty();
}

// Reads the last body tag of the prefix. No tag, an unclosed tag and a missing attribute all give
// a null string, so callers cannot tell them apart.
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

// Edits the stored markup only; the setters that use it call applyBodyAttributes() afterwards to
// bring the widget in line.
static void setBodyAttribute(QString &prefix, const QString &name, const QString &value)
{
    qsizetype b = prefix.lastIndexOf(QLatin1String("<body"), -1, Qt::CaseInsensitive);
    if (b < 0) {
        prefix += QStringLiteral("<body>");
        // "<body>" has six characters, so this is where the tag just added begins.
        b = prefix.size() - 6;
    }
    const qsizetype e = tagEnd(prefix, b);
    if (e < 0)
        return;
    const QString tag = prefix.mid(b, e - b + 1);
    QString quoted = value;
    // The value is written between double quotes, so a quote inside it would end the attribute
    // early.
    quoted.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    const QString text = name + QStringLiteral("=\"") + quoted + QLatin1Char('"');
    for (const Attr &a : parseAttrs(tag)) {
        if (a.name == name) {
            // The attribute's offsets count from the start of the tag, hence the added b.
            prefix.replace(b + a.start, a.end - a.start, text);
            return;
        }
    }
    // The new attribute goes just before the closing: "<body>" has its ">" at 5 and is filled
    // there, while in "<body/>" the ">" is at 6 and the text goes in at 5, before the slash.
    const qsizetype insertAt = tag.endsWith(QLatin1String("/>")) ? e - 1 : e;
    prefix.insert(insertAt, QLatin1Char(' ') + text);
}

QString HtmlDocument::bodyTitle() const
{
    return bodyAttribute(m_view->m_prefix, QStringLiteral("title"));
}

// Needs no new rendering, as the title only becomes a tool tip; being in the prefix, it is still
// there at the next render().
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

// Names are compared exactly, case included. The list follows the page from top to bottom, since
// markers are recorded in order and appended markup adds its own at the end.
QList<HtmlElement> HtmlDocument::getElementsByName(const QString &name) const
{
    m_view->takeInAll();
    QList<HtmlElement> out;
    for (const auto &a : m_view->m_anchors)
        if (a.first == name)
            out.append(HtmlElement(m_view, a.first, a.second));
    return out;
}

HtmlElement HtmlDocument::elementByName(const QString &name) const
{
    m_view->takeInAll();
    for (const auto &a : m_view->m_anchors)
        if (a.first == name)
            return HtmlElement(m_view, a.first, a.second);
    return HtmlElement();
}

HtmlTextRange HtmlDocument::createTextRange() const
{
    m_view->takeInAll();
    return HtmlTextRange(m_view, 0, bodyEnd(m_view));
}

// Needs no takeInAll(), as a selection can only cover text already in the document. Without a
// selection this is an empty range at the cursor.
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
    // Keeps QTextBrowser from following links itself: a click only emits anchorClicked, and
    // onAnchorClicked() takes it from there.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setUndoRedoEnabled(false);
    document()->setUndoRedoEnabled(false);
    connect(this, &QTextBrowser::anchorClicked, this, &HtmlView::onAnchorClicked);
    // This holds for the first document only; setDocumentFrom() makes the same connection again
    // for each later one.
    connect(document(), &QTextDocument::contentsChanged, this, &HtmlView::invalidateText);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &HtmlView::takeInWhatComesIntoView);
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

// Wider than the rule for pages: style sheets and pictures may also come from the temp folder,
// where isAllowedPageFile() accepts no page.
bool HtmlView::isAllowedResourceFile(const QString &path)
{
    const QString canon = QFileInfo(path).canonicalFilePath();
    return insideFolder(canon, Decl::getAppPath(QStringLiteral("HTML")))
        || insideFolder(canon, DataFolder::path(QStringLiteral("temp")));
}

// Prefers the file really loaded, then the folder of a local m_url (as given to showHtml()), and
// falls back on the HTML folder. Linked style sheets, pictures and relative links are all taken
// from here.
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

// With "/app/HTML/a.htm#top" shown, "#x" gives "/app/HTML/a.htm#x", "?p=1" gives
// "/app/HTML/a.htm?p=1", and "b.htm?p=1#x" gives "/app/HTML/b.htm?p=1#x". An address with a scheme
// comes back unchanged, and an empty one gives the page itself.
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
    // Has to come before the test for a single leading slash further down, which such an address
    // would also pass.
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
    // Only the file part is cleaned, so that ".." or a double slash inside a query stays as
    // written.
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
    // On while the handlers of BeforeNavigate2 and the load run, and off again before
    // DocumentComplete goes out.
    m_navigating = true;
    bool cancel = false;
    QPointer<HtmlView> self(this);
    // A handler refuses by setting cancel, which is read right after the emit, so it must be
    // connected directly.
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
        // Chooses the reason to show: a local file that does not exist, wherever it would be; an
        // allowed file that could not be opened; and for the rest, such as a remote address or a
        // file outside the HTML folder, an address that cannot be opened.
        QString message;
        if (local && !file.isEmpty() && !QFileInfo::exists(file))
            message = QStringLiteral("Файлът на страницата не е намерен: %1").arg(QDir::toNativeSeparators(file));
        else if (local && QFileInfo(file).isFile() && isAllowedPageFile(file))
            message = QStringLiteral("Файлът на страницата не може да бъде прочетен: %1").arg(file);
        else
            message = QStringLiteral("Адресът не може да бъде отворен: %1").arg(address);
        showMessagePage(address, message);
        // After a failure both signals go out, NavigateError and then DocumentComplete, because
        // the message page now counts as the page shown. followLink() differs: it leaves the old
        // page up and emits NavigateError alone.
        emit NavigateError(address);
    }
    m_navigating = false;
    emit DocumentComplete(m_url);
}

// The refusals all come before the first member is changed, so a failed load leaves the current
// page as it was.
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
    const QString page = PageMarkup::decode(f.readAll());
    // Both are set before render(), which finds style sheets and pictures through baseDir().
    m_url = address;
    m_filePath = file;
    PageMarkup::splitPage(page, &m_prefix, &m_body, &m_suffix);
    m_title.clear();
    const qsizetype t = m_prefix.indexOf(QLatin1String("<title"), 0, Qt::CaseInsensitive);
    if (t >= 0) {
        const qsizetype te = tagEnd(m_prefix, t);
        const qsizetype tc = m_prefix.indexOf(QLatin1String("</title"), te < 0 ? t : te, Qt::CaseInsensitive);
        if (te >= 0 && tc > te) {
            // A throwaway document turns the markup of the title into text, so that "A &amp; B"
            // reads "A & B"; simplified() then joins titles broken over lines. This comes before
            // render(), which writes m_title into the new document.
            QTextDocument tmp;
            tmp.setHtml(m_prefix.mid(te + 1, tc - te - 1));
            m_title = tmp.toPlainText().simplified();
        }
    }
    render();
    emit TitleChange(m_title);
    QString fragment;
    stripFragment(address, &fragment);
    // Can be done only after render(), which fills the list of anchors.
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
    // The message contains the address as it was given, so it is escaped to be shown as text and
    // not read as markup.
    m_body = QStringLiteral("<p style=\"font-family: Arial; font-size: 10pt\">%1</p>").arg(htmlEscape(message));
    m_suffix = QStringLiteral("</body></html>");
    m_title.clear();
    render();
}

// Shows markup from memory. url is not loaded: it serves as the page's address, from which
// relative links and resources are found. There is no BeforeNavigate2 here, and m_title stays
// empty.
void HtmlView::showHtml(const QString &html, const QString &url)
{
    m_url = url;
    m_filePath.clear();
    PageMarkup::splitPage(html, &m_prefix, &m_body, &m_suffix);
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
    QVector<int> positions;
    positions.reserve(names.size());
    auto scan = [&](const QString &text, int at, qsizetype k) {
        for (; k < text.size(); ++k)
            if (text.at(k).unicode() == marker)
                positions.append(at + int(k));
    };
    // Marker positions are noted before anything is removed, so they still count the markers in
    // front of them; the last loop corrects for that.
    if (from == 0) {
        scan(doc->toRawText(), 0, 0);
    } else {
        // Only the blocks from `from` on: markup appended to a long page costs what it holds.
        for (QTextBlock b = doc->findBlock(from); b.isValid(); b = b.next())
            scan(b.text(), b.position(), std::max(0, from - b.position()));
    }
    QTextCursor c(doc);
    // Edit blocks nest, so when takeInAll() has one open, this one does not set off a layout of
    // its own.
    c.beginEditBlock();
    for (qsizetype k = positions.size() - 1; k >= 0; --k) {
        c.setPosition(positions.at(k));
        c.setPosition(positions.at(k) + 1, QTextCursor::KeepAnchor);
        c.removeSelectedText();
    }
    c.endEditBlock();
    // The k-th marker belongs to the k-th name; should the numbers differ, the surplus on either
    // side is not recorded.
    const qsizetype count = std::min(positions.size(), names.size());
    m_anchors.reserve(m_anchors.size() + count);
    // k markers stood before this one and are gone now: markers at 4, 10 and 15 are recorded as 4,
    // 9 and 13.
    for (qsizetype k = 0; k < count; ++k)
        m_anchors.append({names.at(k), positions.at(k) - int(k)});
}


PreparedMarkup HtmlView::prepareMarkup(const QString &markup) const
{
    // A linked style sheet is read from the page's folder, and only from the folders a page
    // may read from.
    const QString dir = baseDir();
    MarkupPreparer preparer([dir](const QString &href) -> std::optional<QString> {
        if (hasScheme(href) || dir.isEmpty())
            return std::nullopt;
        // A name with ".." may lead out of the page's folder here; the check that follows looks at
        // the path that results.
        const QString path = QDir::cleanPath(QDir(dir).absoluteFilePath(stripQuery(stripFragment(href))));
        if (!HtmlView::isAllowedResourceFile(path))
            return std::nullopt;
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            return std::nullopt;
        return PageMarkup::decode(f.readAll());
    });
    return preparer.prepare(markup);
}

void HtmlView::setDocumentFrom(const PreparedMarkup &p)
{
    // The parent is needed early: QTextDocument asks a parent text edit for its resources, so
    // loadResource() already answers for what setHtml() wants, before the document is shown. It
    // also marks the document as one to delete later.
    auto *doc = new QTextDocument(this);
    doc->setUndoRedoEnabled(false);
    doc->setDefaultFont(font());
    // Must be set before setHtml(), as Qt applies the default style sheet while it imports markup.
    // It stays in force for the insertHtml() calls of appendRendered().
    doc->setDefaultStyleSheet(baseStyleSheet() + p.styleSheet);
    doc->setBaseUrl(QUrl::fromLocalFile(baseDir() + QLatin1Char('/')));
    doc->setHtml(p.html);

    m_anchors.clear();
    takeOutAnchorMarkers(doc, 0, p.anchorNames, p.marker);
    doc->setMetaInformation(QTextDocument::DocumentTitle, m_title);

    // setDocument deletes only the document the text control made itself; the ones made
    // here are children of this view and go once the new one is in.
    QTextDocument *old = document();
    // Asked before setDocument(), which may delete a document the control made itself; after that
    // old can no longer be looked into.
    const bool oldIsOurs = old && old->parent() == this;
    disconnect(old, nullptr, this, nullptr);
    setDocument(doc);
    if (oldIsOurs)
        delete old;
    connect(doc, &QTextDocument::contentsChanged, this, &HtmlView::invalidateText);
    // The new document was filled before it was connected, so its changes did not clear the cached
    // text.
    invalidateText();
}

void HtmlView::render()
{
    m_styleSheet.clear();
    const PreparedMarkup p = prepareMarkup(m_prefix + m_body + m_suffix);
    m_styleSheet = p.styleSheet;
    // The waiting ends are offsets into the body as it was. They go before the document is
    // swapped, because the swap can move the scroll bar and so run takeInWhatComesIntoView().
    m_waitingEnds.clear();
    m_takenInTo = m_body.size();
    setDocumentFrom(p);
    applyBodyAttributes();
}

// Each fragment is parsed by itself, so an element opened in one is not continued in the next,
// although both are joined when render() reads m_body again.
void HtmlView::appendRendered(const QString &fragment, QTextCursor &c)
{
    const PreparedMarkup p = prepareMarkup(fragment);
    QTextDocument *doc = document();
    c.movePosition(QTextCursor::End);
    // A block element starts a paragraph of its own, as in the original browser.
    static const QStringList blocks = {QStringLiteral("p"), QStringLiteral("div"), QStringLiteral("table"),
        QStringLiteral("h1"), QStringLiteral("h2"), QStringLiteral("h3"), QStringLiteral("h4"),
        QStringLiteral("h5"), QStringLiteral("h6"), QStringLiteral("ul"), QStringLiteral("ol"),
        QStringLiteral("pre"), QStringLiteral("blockquote"), QStringLiteral("hr"), QStringLiteral("center")};
    const QString trimmed = p.html.trimmed();
    const bool startsBlock = trimmed.startsWith(QLatin1Char('<')) && blocks.contains(PageMarkup::tagName(trimmed, 0));
    // A last paragraph that is still empty is used as it is; a new one would leave a blank line.
    if (startsBlock && !c.block().text().isEmpty())
        c.insertBlock();
    // Taken after the new paragraph, so that the search for markers covers the inserted text and
    // nothing before it.
    const int base = c.position();
    c.insertHtml(p.html);
    takeOutAnchorMarkers(doc, base, p.anchorNames, p.marker);
    // Inside an edit block contentsChanged comes only when the block ends, so the cached text is
    // dropped here by hand.
    invalidateText();
}

void HtmlView::appendBody(const QString &fragment)
{
    m_body += fragment;
    // Once something waits, later markup has to wait as well, or it would land before it. With
    // 1000 characters taken in, fragments of 200 and 300 wait as the ends 1200 and 1500, and the
    // first piece to be taken in is 1000 to 1200.
    if (!m_waitingEnds.isEmpty() || reachesBelowView()) {
        m_waitingEnds.append(m_body.size());
        return;
    }
    QTextCursor c(document());
    appendRendered(fragment, c);
    m_takenInTo = m_body.size();
}

// True when at least one more screen of page lies below the visible one: in a view 600 high
// scrolled to 300, the page must reach 1500. A view without height answers false, so appended
// markup is then drawn at once.
bool HtmlView::reachesBelowView() const
{
    const int screen = viewport()->height();
    if (screen <= 0)
        return false;
    const qreal bottom = document()->documentLayout()->documentSize().height();
    return bottom >= verticalScrollBar()->value() + 2.0 * screen;
}

void HtmlView::takeInWhatComesIntoView()
{
    // Adding text can move the scroll bar, whose signal leads back here; without the guard a piece
    // could be inserted in the middle of another.
    if (m_takingIn)
        return;
    m_takingIn = true;
    while (!m_waitingEnds.isEmpty() && !reachesBelowView()) {
        const qsizetype end = m_waitingEnds.takeFirst();
        QTextCursor c(document());
        appendRendered(m_body.mid(m_takenInTo, end - m_takenInTo), c);
        m_takenInTo = end;
    }
    m_takingIn = false;
}

void HtmlView::takeInAll()
{
    if (m_waitingEnds.isEmpty() || m_takingIn)
        return;
    m_takingIn = true;
    QTextDocument *doc = document();
    const int laidOutEnd = std::max(0, doc->characterCount() - 1);
    const int at = verticalScrollBar()->value();
    // Taken in as one edit without a layout: Qt lays the page out again from its start, as far
    // as it is shown, instead of laying out every fragment as it comes.
    const QSizeF pageSize = doc->pageSize();
    doc->setPageSize(QSizeF(0, 0));
    QTextCursor c(doc);
    c.beginEditBlock();
    for (const qsizetype end : std::as_const(m_waitingEnds)) {
        appendRendered(m_body.mid(m_takenInTo, end - m_takenInTo), c);
        m_takenInTo = end;
    }
    c.endEditBlock();
    m_waitingEnds.clear();
    doc->setPageSize(pageSize);
    // What was laid out before is laid out again at once, so that the view stays where it was.
    doc->documentLayout()->blockBoundingRect(doc->findBlock(laidOutEnd));
    // The range comes first, since setValue() cuts a value to the range in force.
    followLaidOutSize();
    verticalScrollBar()->setValue(at);
    m_takingIn = false;
}

// scroll="no" hides both bars; with another value or none they appear as needed. A page without a
// title clears the tool tip of the page before it.
void HtmlView::applyBodyAttributes()
{
    const QString scroll = m_document->bodyScroll().trimmed().toLower();
    const Qt::ScrollBarPolicy policy = scroll == QLatin1String("no") ? Qt::ScrollBarAlwaysOff
                                                                     : Qt::ScrollBarAsNeeded;
    setVerticalScrollBarPolicy(policy);
    setHorizontalScrollBarPolicy(policy);
    viewport()->setToolTip(m_document->bodyTitle());
}

// Takes in the waiting markup before looking at the cache, because that clears it. The reference
// is good only until the document changes.
const QString &HtmlView::rawText()
{
    takeInAll();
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
    // keepTopAcrossResize() may pass -1 when its hit test finds nothing; that is measured as
    // position 0.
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
    // A page laid out to 2500 in a view 600 high scrolls from 0 to 1900; a page shorter than the
    // view gets a range of 0 to 0.
    verticalScrollBar()->setRange(0, std::max(0, int(docHeight) - viewport()->height()));
}

void HtmlView::scrollToPosition(int position, bool alignTop)
{
    qreal lineH = 0;
    // Measured before the range is set, as measuring is what lays the page out that far.
    const qreal y = lineTop(position, &lineH);
    QScrollBar *bar = verticalScrollBar();
    followLaidOutSize();
    if (alignTop) {
        // The page's own margin above the first line scrolls away only for later lines.
        bar->setValue(y <= document()->documentMargin() ? 0 : int(y));
    } else {
        // Puts the bottom of the line on the bottom of the view: a line at 1000, 16 high, in a
        // view of 600 gives 416. Near the start of the page the result is negative, and the scroll
        // bar stops at 0.
        bar->setValue(int(y + lineH) - viewport()->height());
    }
}

void HtmlView::resizeEvent(QResizeEvent *e)
{
    keepTopAcrossResize(e);
    takeInWhatComesIntoView();
}

void HtmlView::keepTopAcrossResize(QResizeEvent *e)
{
    QScrollBar *bar = verticalScrollBar();
    const int before = bar->value();
    // At the very top, or when only the height changes, there is no shift of text to make up for.
    if (before <= 0 || e->size().width() == e->oldSize().width()) {
        QTextBrowser::resizeEvent(e);
        return;
    }
    // The page reflows to the new width; the text at the top of the view stays at the top,
    // as far into its line as it was.
    const int top = document()->documentLayout()->hitTest(QPointF(horizontalScrollBar()->value(), before), Qt::FuzzyHit);
    const qreal into = before - lineTop(top);
    // The position at the top has to be found before this call and measured again after it, since
    // the call reflows the page. Scrolled to 510 with the line at 500, the view is 10 into the
    // line; if the line then lies at 700, the bar goes to 710.
    QTextBrowser::resizeEvent(e);
    if (top < 0)
        return;
    qreal lineH = 0;
    const qreal y = lineTop(top, &lineH);
    followLaidOutSize();
    bar->setValue(int(y + std::clamp(into, qreal(0), lineH)));
}

void HtmlView::showEvent(QShowEvent *e)
{
    QTextBrowser::showEvent(e);
    takeInWhatComesIntoView();
}

// Asks the page through onselectstart whether text may be selected and sets the interaction flags
// by the answer. They stay so until the next question, so it must be asked before the base class
// handles the key or the mouse press.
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
    // A link followed by keyboard has no press behind it, so the link under the cursor is taken;
    // the QUrl is the last resort.
    if (href.isEmpty())
        href = textCursor().charFormat().anchorHref();
    if (href.isEmpty())
        href = url.toString();
    // Cleared so that a link followed by keyboard later does not pick up this one.
    m_pressedHref.clear();
    // Resolved now, while the page that holds the link is still the one shown.
    const QString address = resolve(href);
    QPointer<HtmlView> self(this);
    // Loading replaces the document, which must not happen while QTextBrowser is still handling
    // the click in it, so the link is followed from the event loop.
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
    // A link into the page already shown only scrolls: the file is not read again, m_url keeps its
    // old fragment and DocumentComplete is not sent.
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
    // The slash at the end makes the base a folder: "img/a.png" becomes "/app/HTML/img/a.png",
    // whereas without it the last name would be replaced, giving "/app/img/a.png".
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
    // Text is decoded here in the same way as a page; pictures go back as raw bytes for Qt to
    // decode.
    if (type == QTextDocument::StyleSheetResource || type == QTextDocument::HtmlResource)
        return PageMarkup::decode(bytes);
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
    // Noted at the press for onAnchorClicked(), which wants the link as written. A press on a link
    // does not raise the question about selecting.
    m_pressedHref = anchorAt(e->position().toPoint());
    if (e->button() == Qt::LeftButton && m_pressedHref.isEmpty())
        allowSelectStart();
    QTextBrowser::mousePressEvent(e);
}

void HtmlView::keyPressEvent(QKeyEvent *e)
{
    // Shift with these keys starts or extends a selection, so the page is asked first; when it
    // refuses, the flags already keep the base class from selecting.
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
    // Without the waiting markup the jump would stop at the end of what has been drawn so far.
    if (e->matches(QKeySequence::MoveToEndOfDocument) || e->matches(QKeySequence::SelectEndOfDocument))
        takeInAll();
    if (e->matches(QKeySequence::SelectAll)) {
        if (allowSelectStart()) {
            takeInAll();
            selectAll();
        }
        // Accepted even when the page refuses, so that the key goes no further.
        e->accept();
        return;
    }
    // Goes through ExecWB() so that the clipboard gets RTF beside the text and HTML, as with the
    // command itself.
    if (e->matches(QKeySequence::Copy)) {
        ExecWB(OLECMDID_COPY);
        e->accept();
        return;
    }
    QTextBrowser::keyPressEvent(e);
}

// Copy without a selection is supported but not enabled; a command not listed here gives 0,
// neither of the two.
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

// Carries out the same commands QueryStatusWB() reports on and returns whether the command was
// done: a cancelled print dialog and a copy without a selection give false, and so does an unknown
// command.
bool HtmlView::ExecWB(int cmd, int option)
{
    Q_UNUSED(option);
    switch (cmd) {
    case OLECMDID_PRINT: {
        QPrinter printer(QPrinter::HighResolution);
        PageSetup::applyTo(PageSetup::current(), &printer);
        QPrintDialog dialog(&printer, window());
        // Sent before exec(), which does not return until the dialog closes.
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
        // The preview asks for its pages whenever it needs them drawn again, so printTo() may run
        // several times for one dialog.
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
        // Offered under both names that clipboardRtf() looks for. That method reads the bytes back
        // as Latin-1, so the two encodings have to match.
        mime->setData(kRtfMime, rtfBytes);
        mime->setData(kRtfMimeAlt, rtfBytes);
        // The clipboard takes ownership of mime, so it is not deleted here.
        QApplication::clipboard()->setMimeData(mime);
        return true;
    }
    case OLECMDID_SELECTALL:
        takeInAll();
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

QString HtmlView::rtf(bool wholePage)
{
    if (wholePage) {
        takeInAll();
        return RtfWriter::write(document());
    }
    const QTextCursor c = textCursor();
    if (!c.hasSelection())
        return QString();
    QTextDocument part;
    // A document fragment does not carry the default font of its document, so it is copied by hand
    // for text without a font of its own.
    part.setDefaultFont(document()->defaultFont());
    QTextCursor(&part).insertFragment(c.selection());
    return RtfWriter::write(&part, document());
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
    takeInAll();
    const PageSetupValues setup = PageSetup::current();
    // Only a null PrintHeader or PrintFooter falls back on the page setup; one set to an empty
    // string stays empty.
    const QString header = PrintHeader.isNull() ? setup.header : PrintHeader;
    const QString footer = PrintFooter.isNull() ? setup.footer : PrintFooter;
    PagePainter painter(document(), header, footer, m_title, m_url);
    return painter.print(printer);
}
