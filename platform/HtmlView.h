#pragma once

// The embedded browser: a QTextBrowser that shows the program's page files and the HTML
// the windows generate, with the operations and events of the original browser control.
//
// Navigation
//   Navigate2(address) loads a page file. BeforeNavigate2(URL, Cancel) is raised first, before
//   the call returns, with the whole address ("?" and "#" parts as written); setting Cancel
//   stops it. Only page files (.htm, .html) inside the program's HTML folder load: any other
//   address, and a page file that is missing or unreadable, shows a short Bulgarian message
//   page instead and raises NavigateError(URL). Either way DocumentComplete(URL) follows before
//   Navigate2 returns, so a caller waiting on a flag set by DocumentComplete never hangs.
//   A click on a link raises BeforeNavigate2 (queued right after the click) with the link's
//   own text resolved against the page address the way the original browser did: the page's
//   path followed by "?..." or "#...", or the page's folder followed by a relative file name;
//   absolute addresses ("http://...", "mailto:...") are passed as written. When the handler
//   does not cancel, a page file of the HTML folder loads; a link to "#name" on the same page
//   scrolls to that anchor; everything else (remote, outside the HTML folder) is refused and
//   the page stays as it was (NavigateError is raised, DocumentComplete is not).
//
// The page
//   Document() gives the page model: Title, body innerHTML (the page's own markup, read back as
//   it was written), appending to the body without a reload, named anchors with
//   scrollIntoView, text ranges with findText, the body's title and scroll attributes, and
//   the page's oncontextmenu and onselectstart events.
//   Pictures and style sheets load only from the HTML folder and the program's temp folder;
//   nothing remote is fetched and no script runs. Entities written without their semicolon
//   ("&nbsp") are read as the named character, a "<" that opens no tag is shown, and <del>,
//   <strike> and <ins> are struck out and underlined, as the original browser showed them.
//   Named anchors are kept in a table of the view's own (Qt's import slows down with the
//   square of their number), so a page with tens of thousands of them loads in linear time.
//   Markup appended while the page already reaches a screen below the view waits as markup:
//   it is taken into the shown document as it scrolls into view, and whole whenever the page
//   is read as a whole (its text, text ranges and find, anchors, select all, printing, RTF
//   of the page, Ctrl+End). Qt lays out every appended table at once and rescans the whole
//   document for each one, so a page that grows row by row costs what its first screens
//   cost. document() is the page taken in so far; Document() reads the whole page.
//
// Commands
//   QueryStatusWB(cmd): bit 2 set means enabled (OLECMDF_SUPPORTED | OLECMDF_ENABLED = 3).
//   ExecWB(cmd, opt): 6 print (QPrintDialog, then the page painter), 7 print preview
//   (QPrintPreviewDialog), 12 copy (plain text, HTML and RTF, as "text/rtf" and
//   "application/rtf", on the clipboard; nothing when nothing is selected), 17 select all,
//   18 clear selection.
//   Printing puts a header and a footer on every page: the view's own PrintHeader/PrintFooter
//   when set, else those of the page setup (PagePainter.h: the "header" and "footer" values
//   of the browser's page-setup registry key, as the document window sets them). Codes: "&b" aligns what follows
//   (one "&b": left | right; two: left | centre | right), "&p" page number, "&P" number of
//   pages, "&w" the page's title, "&u" the page address, "&d" the date, "&t" the time,
//   "&&" an ampersand.

#include <QList>
#include <QPointer>
#include <QString>
#include <QTextBrowser>
#include <QVector>

#include <memory>

class HtmlView;
class HtmlDocument;
class QDialog;
class QPrinter;
class QTextCursor;
struct PreparedMarkup;

// A named anchor of the page (getElementsByName). A null element (isNull) does nothing.
class HtmlElement {
public:
    HtmlElement() = default;
    HtmlElement(HtmlView *view, const QString &name, int position);
    bool isNull() const { return m_view.isNull(); }
    QString name() const { return m_name; }
    int position() const { return m_position; } // character position in the shown document
    // Scrolls the view so that the anchor is at the top (alignTop) or the bottom of the view.
    void scrollIntoView(bool alignTop = true) const;

private:
    QPointer<HtmlView> m_view;
    QString m_name;
    int m_position = 0;
};

// A text range of the body, over character positions of the shown document. Copies are
// independent (duplicate gives one explicitly). Paragraph ends count as one character and
// read as "\r\n" in text().
class HtmlTextRange {
public:
    enum FindFlags { MatchWholeWord = 2, MatchCase = 4 };

    HtmlTextRange() = default;
    HtmlTextRange(HtmlView *view, int start, int end);
    bool isNull() const { return m_view.isNull(); }
    int start() const { return m_start; }
    int end() const { return m_end; }

    QString text() const;
    HtmlTextRange duplicate() const { return *this; }
    // unit "character" (the only unit the program uses); returns how far it moved.
    // Moving the start past the end drags the end along, and the other way round.
    int moveStart(const QString &unit, int count);
    int moveEnd(const QString &unit, int count);
    int move(const QString &unit, int count); // collapses, then moves
    void collapse(bool toStart = true);
    // how: "StartToStart", "StartToEnd", "EndToStart", "EndToEnd".
    void setEndPoint(const QString &how, const HtmlTextRange &other);
    // Searches inside the range: forward from its start when count >= 0, backward from its end
    // when count < 0. flags: 2 whole word, 4 match case (letter case folds for every alphabet,
    // Cyrillic included). On a hit the range becomes the hit and true is returned; without one
    // the range is unchanged.
    bool findText(const QString &text, int count = 0, int flags = 0);
    // Selects the range in the view and scrolls it into view.
    void select() const;
    bool isEqual(const HtmlTextRange &other) const;

private:
    QPointer<HtmlView> m_view;
    int m_start = 0;
    int m_end = 0;
};

class HtmlDocument : public QObject {
    Q_OBJECT
public:
    explicit HtmlDocument(HtmlView *view);

    QString Title() const;
    void setTitle(const QString &title);
    QString URL() const;

    // body.innerHTML: the markup as the page file or the last write gave it.
    QString bodyInnerHTML() const;
    void setBodyInnerHTML(const QString &html); // re-renders the page, head and style kept
    // insertAdjacentHTML("beforeEnd"): appends markup at the end of the body without a reload
    // (below the view it waits, see the contract above).
    void appendBodyHTML(const QString &html);
    // body.innerText: the shown text.
    QString bodyInnerText() const;
    bool hasBody() const;

    // The body's title attribute (the tooltip over the page) and scroll attribute
    // ("no" hides the scroll bars; "", "yes" and "auto" show them as needed).
    QString bodyTitle() const;
    void setBodyTitle(const QString &title);
    QString bodyScroll() const;
    void setBodyScroll(const QString &scroll);

    // Every named anchor (<a name=...>) called name, in page order.
    QList<HtmlElement> getElementsByName(const QString &name) const;
    // The first of them, or a null element.
    HtmlElement elementByName(const QString &name) const;

    // body.createTextRange(): a range over the whole body.
    HtmlTextRange createTextRange() const;
    // The current selection as a range (collapsed at the cursor when nothing is selected).
    HtmlTextRange selectionRange() const;

    HtmlView *view() const;

signals:
    // Answer through returnValue (true lets it happen). oncontextmenu: the view never shows a
    // menu of its own; onselectstart false stops text selection by mouse and keyboard.
    void oncontextmenu(bool &returnValue);
    void onselectstart(bool &returnValue);

private:
    HtmlView *m_view;
};

class HtmlView : public QTextBrowser {
    Q_OBJECT
public:
    enum OleCmd {
        OLECMDID_PRINT = 6,
        OLECMDID_PRINTPREVIEW = 7,
        OLECMDID_COPY = 12,
        OLECMDID_SELECTALL = 17,
        OLECMDID_CLEARSELECTION = 18,
    };
    enum OleCmdf { OLECMDF_SUPPORTED = 1, OLECMDF_ENABLED = 2 };

    explicit HtmlView(QWidget *parent = nullptr);
    ~HtmlView() override;

    // Loads a page file (a path, or a file: address) with an optional "?..." and "#...".
    // postData and headers are accepted for the callers' sake and ignored.
    void Navigate2(const QString &address, const QString &postData = QString(),
                   const QString &headers = QString());
    // The address of the page shown (as BeforeNavigate2 gave it); "" before the first load.
    QString LocationURL() const;
    // True from BeforeNavigate2 until the page is in.
    bool Busy() const { return m_navigating; }

    HtmlDocument *Document() const { return m_document; }

    int QueryStatusWB(int cmd) const;
    // Returns false when the command is unknown or not available.
    bool ExecWB(int cmd, int option = 0);

    // Printing header and footer of this view; a null text means the page setup's.
    QString PrintHeader;
    QString PrintFooter;
    // Prints the whole page on printer with the header and footer; returns the number of
    // pages printed (0 on failure).
    int printTo(QPrinter *printer);

    // Shows html as a page whose address is url (for generated pages that have no file);
    // raises no BeforeNavigate2, raises DocumentComplete.
    void showHtml(const QString &html, const QString &url = QString());

    // RTF of the selection, or of the whole page when wholePage.
    QString rtf(bool wholePage = false);

    // The clipboard's RTF text ("" when it holds none).
    static QString clipboardRtf();

    // A page file (.htm, .html) inside the program's HTML folder; a picture or style sheet
    // inside the HTML or the temp folder. Links and ".." are resolved first.
    static bool isAllowedPageFile(const QString &path);
    static bool isAllowedResourceFile(const QString &path);

signals:
    void BeforeNavigate2(const QString &URL, bool &Cancel);
    void DocumentComplete(const QString &URL);
    void NavigateError(const QString &URL);
    void TitleChange(const QString &text);
    // A dialog of the browser (print, print preview) is about to show.
    void DialogOpening(QDialog *dialog);

protected:
    QVariant loadResource(int type, const QUrl &name) override;
    void contextMenuEvent(QContextMenuEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void showEvent(QShowEvent *e) override;
    void doSetSource(const QUrl &name, QTextDocument::ResourceType type) override;

private:
    friend class HtmlDocument;
    friend class HtmlElement;
    friend class HtmlTextRange;

    void onAnchorClicked(const QUrl &url);
    void followLink(const QString &address);
    bool loadPage(const QString &address); // after BeforeNavigate2; false when refused
    void showMessagePage(const QString &address, const QString &message);
    void render();                         // prefix + body + suffix into the document
    void appendRendered(const QString &fragment, QTextCursor &at);
    void appendBody(const QString &fragment);
    bool reachesBelowView() const;        // the page taken in reaches a screen below the view
    void takeInWhatComesIntoView();
    void takeInAll();
    void applyBodyAttributes();
    QString resolve(const QString &href) const;
    void scrollToPosition(int position, bool alignTop);
    qreal lineTop(int position, qreal *lineHeight = nullptr) const; // in document coordinates
    void followLaidOutSize();   // the scroll range of the size laid out so far
    void keepTopAcrossResize(QResizeEvent *e);
    const QString &rawText();             // the whole page's characters, cached
    void invalidateText();
    bool allowSelectStart();
    QString baseDir() const;
    PreparedMarkup prepareMarkup(const QString &markup) const; // against the page's folder
    void setDocumentFrom(const PreparedMarkup &p);

    HtmlDocument *m_document = nullptr;
    QString m_url;         // as given to BeforeNavigate2
    QString m_filePath;    // the page file, "" for a generated page
    QString m_prefix;      // markup before the body's content (head and <body ...>)
    QString m_body;        // body innerHTML as written
    QString m_suffix;      // "</body></html>" and what follows
    QString m_title;
    QString m_styleSheet;
    void takeOutAnchorMarkers(QTextDocument *doc, int from, const QStringList &names, char16_t marker);
    QVector<QPair<QString, int>> m_anchors; // name, position, in page order
    QString m_pressedHref;
    bool m_navigating = false;
    QString m_rawText;
    bool m_rawValid = false;
    // The fragments of m_body after m_takenInTo are not in the document yet; each ends at
    // its entry of m_waitingEnds.
    qsizetype m_takenInTo = 0;
    QList<qsizetype> m_waitingEnds;
    bool m_takingIn = false;
    bool m_selectAllowed = true;
};
