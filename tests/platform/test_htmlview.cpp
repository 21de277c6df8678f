// The browser: page files, navigation events, the page model, anchors, text ranges,
// commands and the clipboard.
#include "platform/HtmlView.h"

#include "tests/common/QStringPrint.h"
#include "tests/platform/RtfText.h"
#include "tests/common/TestHome.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

#include <gtest/gtest.h>

namespace {

// gtest builds a new fixture object for every TEST_F, so each test starts with copied page files,
// a shown view and empty lists. The lambdas connected in the constructor write what the view
// signals into before, complete and errors. The lists keep growing until a test clears them, which
// is why many tests clear one right before the step they check.
class HtmlViewTest : public ::testing::Test {
protected:
    HtmlViewTest() : home(TestHome::Empty)
    {
        // QFile::copy does not create missing folders, so HTML has to exist before the loop below.
        // The picture test at the end writes a file into temp.
        QDir().mkpath(home.path(QStringLiteral("HTML")));
        QDir().mkpath(home.path(QStringLiteral("temp")));
        const QString src = QStringLiteral(VARNIKOR_TEST_DIR "/pages/");
        for (const QString &f : QDir(src).entryList(QDir::Files)) {
            // QFile::copy refuses to overwrite, so a page already there under the same name would
            // otherwise stay in place of the test's own.
            QFile::remove(home.path(QStringLiteral("HTML/") + f));
            QFile::copy(src + f, home.path(QStringLiteral("HTML/") + f));
        }
        // Scroll ranges, cursor rectangles and the amount of appended markup taken in depend on
        // this viewport size. A new size can shift the numbers that the scrolling tests expect.
        view.resize(600, 300);
        view.show();
        // cancel is a reference, so the assignment in the handler is the answer the navigation
        // gets. The address is recorded whatever the answer, so cancelled navigations are counted
        // in before too. cancelAll is read when the event comes, and a test may switch it between
        // two navigations.
        QObject::connect(&view, &HtmlView::BeforeNavigate2, [this](const QString &url, bool &cancel) {
            before << url;
            cancel = cancelAll;
        });
        QObject::connect(&view, &HtmlView::DocumentComplete,
                         [this](const QString &url) { complete << url; });
        QObject::connect(&view, &HtmlView::NavigateError,
                         [this](const QString &url) { errors << url; });
    }

    // The name may carry more than a file name: tests pass "../outside.htm" and "other.htm#sec"
    // and use the result as an address.
    QString page(const QString &name) const { return home.path(QStringLiteral("HTML/") + name); }

    // Cuts out what stands between the end of the opening body tag and "</body>". For "<body
    // a=1>xy</body>" the tag starts at 0, its ">" is at 9, so s is 10; "</body>" is at 12 and
    // mid(10, 2) gives "xy". The search is case-sensitive and takes the first ">" after "<body",
    // so the page file needs lower-case body tags and no ">" inside the tag's attributes.
    static QString fileBody(const QString &path)
    {
        const QString text = testing_home::readText(path);
        const qsizetype b = text.indexOf(QLatin1String("<body"));
        const qsizetype s = text.indexOf(QLatin1Char('>'), b) + 1;
        return text.mid(s, text.indexOf(QLatin1String("</body>")) - s);
    }

    // Clicks the link whose text is linkText.
    void clickLink(const QString &linkText)
    {
        // find returns the first match from the start of the document, so linkText must not occur
        // earlier as ordinary text. A failed ASSERT leaves just this helper, not the test that
        // called it.
        QTextCursor c = view.document()->find(linkText);
        ASSERT_FALSE(c.isNull()) << linkText.toStdString();
        QTextCursor mid(view.document());
        // One character into the link, and two pixels further right below, so that the click lands
        // inside the link's text and not on its left edge. cursorRect answers in viewport
        // coordinates, hence the click goes to the viewport and not to the view.
        mid.setPosition(c.selectionStart() + 1);
        QTest::qWait(0);
        view.ensureCursorVisible();
        const QRect r = view.cursorRect(mid);
        const QPoint p = r.center() + QPoint(2, 0);
        QTest::mouseClick(view.viewport(), Qt::LeftButton, Qt::NoModifier, p);
        // Lets whatever the click has queued run, so that callers can look at the lists straight
        // away.
        QCoreApplication::processEvents();
    }

    // Members are built in this order and destroyed in reverse: the home is set up before the view
    // exists and outlives it.
    TestHome home;
    HtmlView view;
    QStringList before, complete, errors;
    // Must be false while a test loads its starting page; set earlier, it would cancel that load
    // as well.
    bool cancelAll = false;
};

// The handlers added here run besides the fixture's own. They share one list, because separate
// lists could not show which of the two events came first.
TEST_F(HtmlViewTest, PageFileLoadsWithEventsInOrder)
{
    QStringList order;
    QObject::connect(&view, &HtmlView::BeforeNavigate2,
                     [&](const QString &, bool &) { order << QStringLiteral("before"); });
    QObject::connect(&view, &HtmlView::DocumentComplete,
                     [&](const QString &) { order << QStringLiteral("complete"); });
    const QString addr = page(QStringLiteral("page.htm"));
    view.Navigate2(addr);
    // Both events have arrived by the time the call returns.
    EXPECT_EQ(order, (QStringList{QStringLiteral("before"), QStringLiteral("complete")}));
    EXPECT_EQ(before, QStringList{addr});
    EXPECT_EQ(view.LocationURL(), addr);
    EXPECT_EQ(view.Document()->Title(), QStringLiteral("Заглавие на страницата"));
    const QString text = view.Document()->bodyInnerText();
    EXPECT_TRUE(text.contains(QStringLiteral("Закон за задълженията")));
    // No script runs and its text never shows.
    EXPECT_FALSE(text.contains(QStringLiteral("скрипт")));
    // The missing picture does not stop the rest of the page.
    EXPECT_TRUE(text.contains(QStringLiteral("Картинката липсва.")));
    EXPECT_EQ(view.Document()->bodyTitle(), QStringLiteral("Подсказка"));
    // The body's scroll value has to reach the widget as well: "no" takes the vertical scroll bar
    // away, besides being readable from the page model.
    EXPECT_EQ(view.Document()->bodyScroll(), QStringLiteral("no"));
    EXPECT_EQ(view.verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

// Loads one page, then cancels the move to another. The first load gives the test something that
// must still be there afterwards: address, text and all.
TEST_F(HtmlViewTest, CancelledNavigationLoadsNothing)
{
    view.Navigate2(page(QStringLiteral("other.htm")));
    cancelAll = true;
    complete.clear();
    view.Navigate2(page(QStringLiteral("page.htm")));
    // Two entries, since before was not cleared: the first load and the cancelled one, which is
    // still announced.
    EXPECT_EQ(before.size(), 2);
    EXPECT_TRUE(complete.isEmpty());
    EXPECT_EQ(view.LocationURL(), page(QStringLiteral("other.htm")));
    EXPECT_TRUE(view.Document()->bodyInnerText().contains(QStringLiteral("Раздел")));
}

// Each refused address still ends in a completed page, one with a message, and in one error that
// names the address.
TEST_F(HtmlViewTest, AddressesOutsideThePageFolderAreRefused)
{
    // Written one level above HTML, in the home folder itself. The file exists and can be read, so
    // the refusal in the cases below comes from its place and not from its absence.
    QFile outside(home.path(QStringLiteral("outside.htm")));
    ASSERT_TRUE(outside.open(QIODevice::WriteOnly));
    outside.write("<html><body><p>SECRET</p></body></html>");
    outside.close();
    // Exists inside the page folder, though empty, so the answer for it has to be "cannot be
    // opened" and not "not found".
    QFile pic(home.path(QStringLiteral("HTML/picture.gif")));
    ASSERT_TRUE(pic.open(QIODevice::WriteOnly));
    pic.close();

    struct Case {
        QString address;
        QString message; // a part of the page shown instead
    };
    // In order: a web address, a full path outside the page folder, a path that climbs out of it
    // through "..", a file in the folder that is no page, and a page that is not there. The last
    // one has its own message, so the two kinds of failure stay distinguishable to the reader.
    const QList<Case> cases = {
        {QStringLiteral("http://example.com/page.htm"), QStringLiteral("не може да бъде отворен")},
        {home.path(QStringLiteral("outside.htm")), QStringLiteral("не може да бъде отворен")},
        {page(QStringLiteral("../outside.htm")), QStringLiteral("не може да бъде отворен")},
        {page(QStringLiteral("picture.gif")), QStringLiteral("не може да бъде отворен")},
        {page(QStringLiteral("missing.htm")), QStringLiteral("не е намерен")},
    };
    for (const Case &c : cases) {
        // Both lists are compared as a whole below, so leftovers from the previous address would
        // fail the next one.
        complete.clear();
        errors.clear();
        view.Navigate2(c.address);
        // The caller's wait for the page ends all the same.
        EXPECT_EQ(complete.size(), 1) << c.address.toStdString();
        // The error carries the address as it was passed in, with the ".." still in it for the
        // third case.
        EXPECT_EQ(errors, QStringList{c.address});
        const QString shown = view.Document()->bodyInnerText();
        EXPECT_TRUE(shown.contains(c.message)) << c.address.toStdString() << " " << shown.toStdString();
        EXPECT_FALSE(shown.contains(QStringLiteral("SECRET")));
    }
}

TEST_F(HtmlViewTest, BareFileNameIsTakenInThePageFolder)
{
    // The name is completed before the event goes out, so a handler sees the full path and can
    // judge it; the fragment stays attached. value(0) gives an empty string on an empty list,
    // where first() would not be allowed.
    view.Navigate2(QStringLiteral("other.htm#sec"));
    EXPECT_EQ(before.value(0), page(QStringLiteral("other.htm#sec")));
    EXPECT_EQ(view.Document()->Title(), QStringLiteral("Друга"));
}

TEST_F(HtmlViewTest, Windows1251PageIsRead)
{
    // Decoded with the wrong code page, the Cyrillic letters would come out as other characters
    // and the phrase would not be found.
    view.Navigate2(page(QStringLiteral("cp1251.htm")));
    EXPECT_TRUE(view.Document()->bodyInnerText().contains(QStringLiteral("Друга кодова таблица")));
}

TEST_F(HtmlViewTest, LinkClickGivesTheRawAddress)
{
    const QString addr = page(QStringLiteral("page.htm"));
    view.Navigate2(addr);
    before.clear();
    // Set after the load, which it would cancel too. With it the page stays in place, so the
    // second link below can be clicked on the same document.
    cancelAll = true;
    clickLink(QStringLiteral("Детайли на члена"));
    ASSERT_EQ(before.size(), 1);
    // As written in the link: "%20" and "|" are not re-encoded, and it follows the page's path.
    EXPECT_EQ(before.first(), addr + QStringLiteral("?chlendts=Чл.%205|12|7"));
    before.clear();
    clickLink(QStringLiteral("Виж версия"));
    ASSERT_EQ(before.size(), 1);
    // The query and the "#34" behind it both stay in the string; the part after "#" is not split
    // off as an anchor.
    EXPECT_EQ(before.first(), addr + QStringLiteral("?loadver=12tp=1#34"));
}

// Same rule as for a cancelled Navigate2, reached through a mouse click: the event is sent, and
// then address and markup stay as they were.
TEST_F(HtmlViewTest, CancelledLinkChangesNothing)
{
    view.Navigate2(page(QStringLiteral("page.htm")));
    const QString body = view.Document()->bodyInnerHTML();
    complete.clear();
    cancelAll = true;
    clickLink(QStringLiteral("Друга страница"));
    // One entry for the load of page.htm and one for the click.
    EXPECT_EQ(before.size(), 2);
    EXPECT_TRUE(complete.isEmpty());
    EXPECT_EQ(view.LocationURL(), page(QStringLiteral("page.htm")));
    EXPECT_EQ(view.Document()->bodyInnerHTML(), body);
}

TEST_F(HtmlViewTest, LinkToAnotherPageFileLoadsAtItsAnchor)
{
    view.Navigate2(page(QStringLiteral("page.htm")));
    complete.clear();
    // cancelAll is still false, so the click goes all the way: one announcement, one completed
    // load, and an address that keeps its fragment.
    clickLink(QStringLiteral("Друга страница"));
    EXPECT_EQ(before.last(), page(QStringLiteral("other.htm#sec")));
    ASSERT_EQ(complete.size(), 1);
    EXPECT_EQ(view.LocationURL(), page(QStringLiteral("other.htm#sec")));
    EXPECT_EQ(view.Document()->Title(), QStringLiteral("Друга"));
}

// A refused link differs from a refused Navigate2: the error is reported, but no message page
// replaces the current one and DocumentComplete is not sent. The reader stays where the link was.
TEST_F(HtmlViewTest, UncancelledLinksOutsideAreRefused)
{
    const QStringList links = {QStringLiteral("Отвън"), QStringLiteral("Извън папката")};
    view.Navigate2(page(QStringLiteral("page.htm")));
    const QString body = view.Document()->bodyInnerHTML();
    // Parallel to links: addresses.at(i) is the address that clicking links.at(i) must report. The
    // second is a path in the home folder, one level above the page folder.
    const QStringList addresses = {QStringLiteral("http://example.com/x.htm"), home.path(QStringLiteral("outside.htm"))};
    for (int i = 0; i < links.size(); ++i) {
        const QString &l = links.at(i);
        complete.clear();
        errors.clear();
        // The second click works because the first refusal has left page.htm on show.
        clickLink(l);
        EXPECT_EQ(errors, QStringList{addresses.at(i)});
        EXPECT_TRUE(complete.isEmpty());
        EXPECT_EQ(view.LocationURL(), page(QStringLiteral("page.htm")));
        EXPECT_EQ(view.Document()->bodyInnerHTML(), body);
    }
}

// The inner markup is kept as source text, not written out again from the shown document; these
// checks would fail on the smallest normalisation.
TEST_F(HtmlViewTest, InnerHtmlIsThePagesOwnMarkup)
{
    view.Navigate2(page(QStringLiteral("page.htm")));
    EXPECT_EQ(view.Document()->bodyInnerHTML(), fileBody(page(QStringLiteral("page.htm"))));

    // Written markup reads back as written, and the head's style sheet still applies.
    const QString html = QStringLiteral("<P CLASS=t>Заглавен ред</P>\n<p class=c>[myfont] &nbsp текст</p>");
    view.Document()->setBodyInnerHTML(html);
    EXPECT_EQ(view.Document()->bodyInnerHTML(), html);
    QTextCursor c = view.document()->find(QStringLiteral("Заглавен"));
    ASSERT_FALSE(c.isNull());
    EXPECT_GE(c.charFormat().fontWeight(), QFont::Bold);
    // Title and body tooltip live outside the body's inner markup, so replacing that markup must
    // not lose them.
    EXPECT_EQ(view.Document()->Title(), QStringLiteral("Заглавие на страницата"));
    EXPECT_EQ(view.Document()->bodyTitle(), QStringLiteral("Подсказка"));

    // A replace the way the document window does it keeps the template's body after the text.
    QString templ = view.Document()->bodyInnerHTML();
    // replace changes templ in place and returns it. templ starts with "<P CLASS=t>", so the new
    // body starts with the document's paragraph and that tag directly after it; "[myfont]" stands
    // later, in the second paragraph.
    view.Document()->setBodyInnerHTML(QStringLiteral("<p>Документ</p>") + templ.replace(QStringLiteral("[myfont]"), QStringLiteral("Arial")));
    EXPECT_TRUE(view.Document()->bodyInnerHTML().startsWith(QStringLiteral("<p>Документ</p><P CLASS=t>")));
}

TEST_F(HtmlViewTest, EntitiesWithoutSemicolonAreCharacters)
{
    struct Case {
        QString markup;
        QString text;
    };
    // Without a semicolon a name ends at the longest known entity: "&notin" gives the sign for
    // "&not" and then "in", while "&unknown" matches nothing and stays. A number ends at the first
    // character that is no digit: "&#1044б" is 1044, or hexadecimal 414, the letter Д, followed by
    // б. "&#" with no digits stays as text.
    const QList<Case> cases = {
        {QStringLiteral("a&nbspb"), QStringLiteral("a\u00A0b")},
        {QStringLiteral("a&nbsp;b"), QStringLiteral("a\u00A0b")},
        {QStringLiteral("&copy2024 &lt&gt &amp"), QStringLiteral("\u00A92024 <> &")},
        {QStringLiteral("&notin &unknown"), QStringLiteral("\u00ACin &unknown")},
        {QStringLiteral("&#1044;&#x414;"), QStringLiteral("ДД")},
        {QStringLiteral("&#1044б &#160x &#x414 &#"), QStringLiteral("Дб \u00A0x Д &#")},
    };
    for (const Case &c : cases) {
        view.showHtml(QStringLiteral("<html><body><p>") + c.markup + QStringLiteral("</p></body></html>"));
        // Read through a text range, which must keep U+00A0. QTextDocument::toPlainText turns it
        // into an ordinary space and would hide what the first two cases check.
        EXPECT_EQ(view.Document()->createTextRange().text(), c.text) << c.markup.toStdString();
    }
    // Inside a link's address "&copy=" stays as written, as the original browser kept it.
    view.showHtml(QStringLiteral("<p><a href=\"?a=1&copy=2\">x</a></p>"));
    QTextCursor c = view.document()->find(QStringLiteral("x"));
    EXPECT_EQ(c.charFormat().anchorHref(), QStringLiteral("?a=1&copy=2"));
}

TEST_F(HtmlViewTest, StruckAndInsertedTextShowAsInTheOriginalBrowser)
{
    // QTextCursor::charFormat describes the character before the cursor's position, so after find
    // it is the format of the last letter found. If find matches nothing, the cursor is null, its
    // format is plain and the check fails.
    view.showHtml(QStringLiteral("<p>а <del>махнато</del> <strike>зачеркнато</strike> <ins>добавено</ins></p>"));
    EXPECT_TRUE(view.document()->find(QStringLiteral("махнато")).charFormat().fontStrikeOut());
    EXPECT_TRUE(view.document()->find(QStringLiteral("зачеркнато")).charFormat().fontStrikeOut());
    EXPECT_TRUE(view.document()->find(QStringLiteral("добавено")).charFormat().fontUnderline());
}

TEST_F(HtmlViewTest, BrokenMarkupShowsWhatItCan)
{
    // In order: inline tags left open across paragraphs, an anchor tag without its ">", a bare "<"
    // and "&" in text, text after the closing tags, and an XML declaration in front. The loop asks
    // merely for some text and one DocumentComplete; pages 0, 2 and 4 are then looked at more
    // closely.
    const QStringList pages = {
        QStringLiteral("<html><body><p>Първи <b>удебелен <i>и наклонен</p><p>Втори"),
        QStringLiteral("<p>Преди<a name=\"x\"</p><p>Следва"),
        QStringLiteral("<p>Текст с < знак & амперсанд</p><table><tr><td>Клетка"),
        QStringLiteral("</body></html><p>Извън тялото"),
        QStringLiteral("<?xml version=\"1.0\"?><p>След декларацията</p>"),
    };
    for (const QString &html : pages) {
        complete.clear();
        view.showHtml(html);
        EXPECT_EQ(complete.size(), 1);
        const QString text = view.Document()->bodyInnerText();
        EXPECT_FALSE(text.trimmed().isEmpty()) << html.toStdString();
        EXPECT_EQ(view.Document()->bodyInnerHTML().isEmpty(), false);
    }
    view.showHtml(pages.at(0));
    EXPECT_TRUE(view.Document()->bodyInnerText().contains(QStringLiteral("Втори")));
    view.showHtml(pages.at(2));
    EXPECT_TRUE(view.Document()->bodyInnerText().contains(QStringLiteral("Текст с < знак & амперсанд")));
    EXPECT_TRUE(view.Document()->bodyInnerText().contains(QStringLiteral("Клетка")));
    view.showHtml(pages.at(4));
    // Compared in full, not with contains: the declaration must leave no character of its own in
    // the text.
    EXPECT_EQ(view.Document()->bodyInnerText(), QStringLiteral("След декларацията"));
}

// Navigate2 sends its event synchronously, so the view can be deleted while its own method is
// still running. After the signal the method must not touch the object unless it has made sure it
// still exists.
TEST_F(HtmlViewTest, HandlerMayCloseTheWindowDuringNavigation)
{
    // On the heap, since the handler deletes it; the fixture's view could not be used for this.
    auto *v = new HtmlView;
    v->resize(400, 200);
    v->show();
    // Done before the deleting handler is connected, so the second call navigates away from a page
    // that is already loaded.
    v->Navigate2(page(QStringLiteral("page.htm")));
    QPointer<HtmlView> guard(v);
    QObject::connect(v, &HtmlView::BeforeNavigate2, [v](const QString &, bool &cancel) {
        // The answer is "go on", which is the harder case: Navigate2 gets leave to load and has no
        // object left to load into. Nothing captured may be used after the delete, as the handler
        // itself belongs to a connection of the deleted view.
        cancel = false;
        delete v;
    });
    v->Navigate2(page(QStringLiteral("other.htm")));
    // QPointer becomes null when its QObject is destroyed, so this shows that the handler did run.
    EXPECT_TRUE(guard.isNull());
}

TEST_F(HtmlViewTest, AnchorScrollsAndMissingOneDoesNot)
{
    // Each of the 300 articles has an empty anchor named by its number, then a heading and a line
    // of text. That makes the page far taller than the view, with enough below article 250 for it
    // to reach the top.
    QString html = QStringLiteral("<html><body><a name=\"top\"></a><p>Начало</p>");
    for (int i = 1; i <= 300; ++i)
        html += QStringLiteral("<a name=\"%1\"></a><p class=t>Чл. %1.</p><p>Текст на члена.</p>").arg(i);
    html += QStringLiteral("</body></html>");
    view.showHtml(html);
    QScrollBar *bar = view.verticalScrollBar();

    const HtmlElement el = view.Document()->elementByName(QStringLiteral("250"));
    ASSERT_FALSE(el.isNull());
    // The anchor stands right before its paragraph's text.
    QTextCursor c(view.document());
    c.setPosition(el.position());
    EXPECT_EQ(c.block().text(), QStringLiteral("Чл. 250."));
    el.scrollIntoView(true);
    EXPECT_GT(bar->value(), 0);
    // The anchored line is at the top of the view.
    EXPECT_NEAR(view.cursorRect(c).top(), 0, 8);

    const int scrolled = bar->value();
    // An unknown name gives a null element, and scrolling to that is allowed and does nothing, so
    // callers need no check of their own.
    const HtmlElement none = view.Document()->elementByName(QStringLiteral("999"));
    EXPECT_TRUE(none.isNull());
    none.scrollIntoView(true);
    EXPECT_EQ(bar->value(), scrolled);

    view.Document()->elementByName(QStringLiteral("top")).scrollIntoView(true);
    EXPECT_EQ(bar->value(), 0);
    // Names are compared whole: "7" finds one anchor, not those called 17, 70 or 107 as well.
    EXPECT_EQ(view.Document()->getElementsByName(QStringLiteral("7")).size(), 1);
}

// Resizing wraps the paragraphs anew, so the same scroll value would then point at other text. The
// view has to keep the text at its top and move the scroll bar to suit.
TEST_F(HtmlViewTest, TextAtTheTopStaysThereAcrossAResize)
{
    // Long paragraphs, so that every width gives the page another height.
    const QString words = QStringLiteral("Текст на члена, който се пренася на няколко реда. ").repeated(12);
    QString html = QStringLiteral("<html><body>");
    for (int i = 1; i <= 200; ++i)
        html += QStringLiteral("<a name=\"%1\"></a><p>Чл. %1.</p><p>%2</p>").arg(i).arg(words);
    // An anchor inside a table cell is the second case, since there the text's place also depends
    // on the layout of the table.
    html += QStringLiteral("<table><tr><td>%1</td><td><a name=\"cell\"></a>Клетка. %1</td></tr></table>").arg(words);
    // Text below the table. Without it the scroll bar would reach its end before the cell got to
    // the top, above all at the height of 900.
    for (int i = 0; i < 50; ++i)
        html += QStringLiteral("<p>%1</p>").arg(words);
    view.showHtml(html + QStringLiteral("</body></html>"));
    for (const QString &name : {QStringLiteral("150"), QStringLiteral("cell")}) {
        SCOPED_TRACE(name.toStdString());
        view.resize(600, 300);
        QCoreApplication::processEvents();
        const HtmlElement el = view.Document()->elementByName(name);
        ASSERT_FALSE(el.isNull());
        el.scrollIntoView(true);
        QTextCursor c(view.document());
        c.setPosition(el.position());
        ASSERT_NEAR(view.cursorRect(c).top(), 0, 8);
        // Maximised, narrowed, restored: the anchored text stays at the top each time.
        for (const QSize size : {QSize(1400, 900), QSize(350, 300), QSize(600, 300)}) {
            // Compared after each resize: were the value to stay the same, the page would not have
            // changed its height above the anchor and the check of the top line would prove
            // nothing.
            const int before = view.verticalScrollBar()->value();
            view.resize(size);
            QCoreApplication::processEvents();
            EXPECT_NE(view.verticalScrollBar()->value(), before) << size.width();
            EXPECT_NEAR(view.cursorRect(c).top(), 0, 8) << size.width();
        }
    }
    // A view at the top stays at the top.
    view.Document()->elementByName(QStringLiteral("1")).scrollIntoView(true);
    view.resize(900, 300);
    EXPECT_EQ(view.verticalScrollBar()->value(), 0);
}

// Anchors are placed by means of a marker character in the markup, and U+E000 from the private use
// area is one the page may contain itself. Such a character must stay in the text, and the anchors
// must still be found at their own places.
TEST_F(HtmlViewTest, PagesOwnPrivateUseCharactersAreNeitherLostNorTakenForAnchors)
{
    const QString pua = QString(QChar(0xE000));
    const QString pua2 = QString(QChar(0xE001));
    const struct {
        QString body;
        // 57344 is hexadecimal E000 and 57345 is E001. In the third case the number has no
        // semicolon and the "<" ends it; followed directly by "CD" it would run on, as C and D are
        // hexadecimal digits. The last case has one character written out and one as a number, so
        // a marker must avoid both forms.
        QString shown;
    } cases[] = {
        {"AB&#57344;CD<a name=y></a>EF", "AB" + pua + "CDEF"},
        {"AB&#xE000;CD<a name=y></a>EF", "AB" + pua + "CDEF"},
        {"AB&#xe000<b>CD</b><a name=y></a>EF", "AB" + pua + "CDEF"},
        {"AB" + pua + "CD<a name=y></a>EF", "AB" + pua + "CDEF"},
        {"A" + pua + "B&#57345;CD<a name=y></a>EF", "A" + pua + "B" + pua2 + "CDEF"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.body.toStdString());
        view.showHtml("<p>" + c.body + "<a name=\"z\"></a>G</p>");
        EXPECT_EQ(view.document()->toPlainText(), c.shown + "G");
        const HtmlElement y = view.Document()->elementByName(QStringLiteral("y"));
        ASSERT_FALSE(y.isNull());
        // For "AB", the private character and "CD" the anchor y is at 5 and covers "EF" up to 7,
        // where z must be. In the last case both lie one further. A private character taken for an
        // anchor would shift these positions.
        EXPECT_EQ(HtmlTextRange(&view, y.position(), y.position() + 2).text(), QStringLiteral("EF"));
        EXPECT_EQ(view.Document()->elementByName(QStringLiteral("z")).position(), y.position() + 2);
    }
    // Appended markup picks its own marker too.
    view.showHtml(QStringLiteral("<p>начало</p>"));
    // The shown page has no such character, the fragment does, so a marker chosen for the first
    // load would not do here.
    view.Document()->appendBodyHTML("<p>X&#57344;Y<a name=w></a>Z</p>");
    EXPECT_TRUE(view.document()->toPlainText().endsWith("X" + pua + "YZ"));
    const HtmlElement w = view.Document()->elementByName(QStringLiteral("w"));
    ASSERT_FALSE(w.isNull());
    EXPECT_EQ(HtmlTextRange(&view, w.position(), w.position() + 1).text(), QStringLiteral("Z"));
}

TEST_F(HtmlViewTest, AnchorsKeepTheirPlaceInTablesAndLinks)
{
    view.showHtml(QStringLiteral(
        "<table><tr><td><a name=\"left\"></a>Ляво</td><td><a name=\"right\" href=\"?x=1\">Дясно</a></td></tr></table>"
        "<p><a name=\"p\">Абзац</a> след</p>"));
    // Gives the len characters from the named anchor on, or an empty string if the anchor is
    // missing, so a lost name shows as a failed comparison.
    auto textAt = [&](const QString &name, int len) {
        const HtmlElement e = view.Document()->elementByName(name);
        return view.Document()->createTextRange().isNull() || e.isNull()
            ? QString()
            : HtmlTextRange(&view, e.position(), e.position() + len).text();
    };
    EXPECT_EQ(textAt(QStringLiteral("left"), 4), QStringLiteral("Ляво"));
    EXPECT_EQ(textAt(QStringLiteral("right"), 5), QStringLiteral("Дясно"));
    EXPECT_EQ(textAt(QStringLiteral("p"), 5), QStringLiteral("Абзац"));
    // A link with a name keeps its address; no marker is left in the text.
    QTextCursor c = view.document()->find(QStringLiteral("Дясно"));
    EXPECT_EQ(c.charFormat().anchorHref(), QStringLiteral("?x=1"));
    EXPECT_FALSE(view.document()->toRawText().contains(QChar(0xE000)));
    // The text is the one Qt shows for the same markup without names.
    QTextDocument plain;
    plain.setHtml(QStringLiteral(
        "<table><tr><td>Ляво</td><td><a href=\"?x=1\">Дясно</a></td></tr></table><p>Абзац след</p>"));
    // toRawText keeps Qt's own separators for paragraphs and table cells, so a leftover marker or
    // an extra block would show up here even where plain text looks the same.
    EXPECT_EQ(view.document()->toRawText(), plain.toRawText());
}

TEST_F(HtmlViewTest, AppendAddsAtTheEndWithoutReload)
{
    QString html = QStringLiteral("<html><head><style>.t{font-weight:bold}</style></head><body>");
    for (int i = 0; i < 100; ++i)
        html += QStringLiteral("<p>Ред %1</p>").arg(i);
    html += QStringLiteral("</body></html>");
    view.showHtml(html);
    // Away from both ends, so a rebuild that resets the view to the top, or a jump to the new
    // text, would change the value.
    view.verticalScrollBar()->setValue(200);
    const QString before = view.Document()->bodyInnerHTML();
    complete.clear();
    const QString more = QStringLiteral("<p class=t><a name=\"new\"></a>Добавен ред</p>");
    view.Document()->appendBodyHTML(more);
    EXPECT_TRUE(complete.isEmpty());
    EXPECT_EQ(view.verticalScrollBar()->value(), 200);
    // The kept source grows by plain joining; the old part is not touched.
    EXPECT_EQ(view.Document()->bodyInnerHTML(), before + more);
    EXPECT_TRUE(view.Document()->bodyInnerText().endsWith(QStringLiteral("Ред 99\nДобавен ред")));
    const HtmlElement e = view.Document()->elementByName(QStringLiteral("new"));
    ASSERT_FALSE(e.isNull());
    QTextCursor c(view.document());
    // One past the anchor, because charFormat looks at the character before the cursor: this reads
    // the first letter of the new line. It is bold through the style sheet in the head, which must
    // apply to later fragments too.
    c.setPosition(e.position() + 1);
    EXPECT_EQ(c.block().text(), QStringLiteral("Добавен ред"));
    EXPECT_GE(c.charFormat().fontWeight(), QFont::Bold);
}

// findChildren searches the view's whole object tree, so a document replaced but not deleted would
// be counted. Three rounds with three rebuilds each leave the one from the last showHtml.
TEST_F(HtmlViewTest, RebuildsLeaveOnlyTheShownDocumentAlive)
{
    // Loads, rewrites and generated pages each build a new document; the one before goes.
    for (int i = 0; i < 3; ++i) {
        view.Navigate2(page(QStringLiteral("page.htm")));
        view.Document()->setBodyInnerHTML(QStringLiteral("<p>Текст %1</p>").arg(i));
        view.showHtml(QStringLiteral("<html><body><p>Страница %1</p></body></html>").arg(i));
    }
    const QList<QTextDocument *> alive = view.findChildren<QTextDocument *>();
    ASSERT_EQ(alive.size(), 1);
    EXPECT_EQ(alive.first(), view.document());
    EXPECT_EQ(view.Document()->bodyInnerText(), QStringLiteral("Страница 2"));
}

// Appended markup goes into the kept source at once, but into the shown document just as far as
// the view needs it. Scrolling takes in more, and reading through the page model takes in the
// rest. whole is the yardstick: its text is read after each fragment, so nothing is left waiting
// there.
TEST_F(HtmlViewTest, MarkupAppendedBelowTheViewWaitsUntilScrolledToOrRead)
{
    const QString start = QStringLiteral("<html><body><p>Начало</p></body></html>");
    QStringList rows;
    for (int i = 0; i < 150; ++i)
        rows << QStringLiteral("<table><tr><td>Ред %1.</td><td><a name=\"r%1\"></a>текст %1</td></tr></table>").arg(i);
    // The same fragments, each read at once: the page as a whole, taken in fragment by fragment.
    HtmlView whole;
    whole.showHtml(start);
    view.showHtml(start);
    for (const QString &row : rows) {
        view.Document()->appendBodyHTML(row);
        whole.Document()->appendBodyHTML(row);
        whole.Document()->bodyInnerText();
    }
    // The source is complete although most rows are not in the document yet, and reading it does
    // not bring them in: the count below is taken after this line and is still under 50 of 150.
    EXPECT_EQ(view.Document()->bodyInnerHTML(), QStringLiteral("<p>Начало</p>") + rows.join(QString()));
    // Counts in the QTextDocument itself. Going through Document()->bodyInnerText() would take in
    // the waiting rows and spoil the measurement.
    auto shownRows = [&] { return view.document()->toPlainText().count(QStringLiteral("Ред ")); };
    const int first = shownRows();
    EXPECT_GT(first, 0);
    EXPECT_LT(first, 50);

    // Scrolling down takes in what comes into view, and keeps the view where it was scrolled.
    QScrollBar *bar = view.verticalScrollBar();
    bar->setValue(bar->maximum());
    // Taken after the scroll: new rows make the page longer, so this value is no longer the
    // maximum, but the view must stay at it.
    const int scrolledTo = bar->value();
    EXPECT_GT(shownRows(), first);
    EXPECT_LT(shownRows(), rows.size());

    // Reading an anchor takes in the rest: positions and text as in the page taken in whole.
    const HtmlElement e = view.Document()->elementByName(QStringLiteral("r140"));
    ASSERT_FALSE(e.isNull());
    // Nine characters: five letters, a space and three digits.
    EXPECT_EQ(HtmlTextRange(&view, e.position(), e.position() + 9).text(), QStringLiteral("текст 140"));
    EXPECT_EQ(e.position(), whole.Document()->elementByName(QStringLiteral("r140")).position());
    EXPECT_EQ(view.document()->toRawText(), whole.document()->toRawText());
    QTest::qWait(50); // Qt goes on laying the page out
    EXPECT_EQ(bar->value(), scrolledTo);

    // A page whose end is in view takes new markup in at once again.
    bar->setValue(bar->maximum());
    view.Document()->appendBodyHTML(QStringLiteral("<p>Последен</p>"));
    // Read past the page model once more, since reading through Document() would take in waiting
    // markup by itself.
    EXPECT_TRUE(view.document()->toPlainText().endsWith(QStringLiteral("Последен")));
}

// The find window's step: from the previous hit to the end (down) or the start (up).
class FindStep {
public:
    // range is declared before body and therefore built first, which the call to duplicate needs.
    // body then keeps the bounds of the whole page while range moves.
    explicit FindStep(HtmlDocument *doc) : range(doc->createTextRange()), body(range.duplicate()) {}
    // Going down, the start moves past the last hit and the end goes back to the page's end; going
    // up, the same is done mirrored. On the first step range is still the whole page, so
    // text.size() characters are skipped there too: for "договор" seven, and the page used below
    // opens with the eight letters of "Преамбюл".
    bool step(const QString &text, bool down, int flags)
    {
        const int n = range.text().size();
        if (down) {
            range.moveStart(QStringLiteral("character"), text.size());
            range.setEndPoint(QStringLiteral("EndToEnd"), body);
        } else {
            range.moveEnd(QStringLiteral("character"), -text.size());
            range.setEndPoint(QStringLiteral("StartToStart"), body);
        }
        // The sign gives the direction. After a hit n is just the length of that hit, 7 for
        // "договор", yet the next one may lie farther off and must be found.
        return range.findText(text, down ? n : -n, flags);
    }
    HtmlTextRange range;
    HtmlTextRange body;
};

TEST_F(HtmlViewTest, FindInPage)
{
    view.showHtml(QStringLiteral(
        "<p>Преамбюл на текста. Договор и договорът. ДОГОВОР за наем.</p><p>Последен договор в текста.</p>"));

    struct Case {
        QString text;
        int flags;
        QStringList hitsDown; // the texts of successive hits
    };
    // The page has "Договор", "договорът", "ДОГОВОР" and "договор". Flag 2 asks for whole words
    // and drops the second, flag 4 asks for the same case and leaves the second and the last, and
    // 6 is both together. "нае" with flag 2 finds nothing, as it occurs just as a part of "наем".
    const QList<Case> cases = {
        {QStringLiteral("договор"), 0,
         {QStringLiteral("Договор"), QStringLiteral("договор"), QStringLiteral("ДОГОВОР"), QStringLiteral("договор")}},
        {QStringLiteral("договор"), 2,
         {QStringLiteral("Договор"), QStringLiteral("ДОГОВОР"), QStringLiteral("договор")}},
        {QStringLiteral("договор"), 4, {QStringLiteral("договор"), QStringLiteral("договор")}},
        {QStringLiteral("ДОГОВОР"), 6, {QStringLiteral("ДОГОВОР")}},
        {QStringLiteral("наем"), 2, {QStringLiteral("наем")}},
        {QStringLiteral("нае"), 2, {}},
    };
    for (const Case &c : cases) {
        FindStep f(view.Document());
        QStringList hits;
        while (f.step(c.text, true, c.flags))
            hits << f.range.text();
        EXPECT_EQ(hits, c.hitsDown) << c.text.toStdString() << " flags " << c.flags;
    }

    // Down twice, the end, once more the end, then up finds the last hit again, then the one before.
    FindStep f(view.Document());
    ASSERT_TRUE(f.step(QStringLiteral("договор"), true, 4));
    ASSERT_TRUE(f.step(QStringLiteral("договор"), true, 4));
    const int last = f.range.start();
    // Failing at the end may be repeated without losing the place. Going up afterwards takes 7
    // characters off the page's end, and the last hit is followed by the 10 characters " в
    // текста.", so it is still within reach.
    EXPECT_FALSE(f.step(QStringLiteral("договор"), true, 4));
    EXPECT_FALSE(f.step(QStringLiteral("договор"), true, 4));
    ASSERT_TRUE(f.step(QStringLiteral("договор"), false, 4));
    EXPECT_EQ(f.range.start(), last);
    ASSERT_TRUE(f.step(QStringLiteral("договор"), false, 4));
    EXPECT_LT(f.range.start(), last);
    // The hit before is "Договор" with a capital, which flag 4 does not accept.
    EXPECT_FALSE(f.step(QStringLiteral("договор"), false, 4));

    // select shows the hit as the view's selection.
    FindStep g(view.Document());
    ASSERT_TRUE(g.step(QStringLiteral("наем"), true, 0));
    g.range.select();
    EXPECT_EQ(view.textCursor().selectedText(), QStringLiteral("наем"));
}

TEST_F(HtmlViewTest, TextRangeMovesAndEndPoints)
{
    view.showHtml(QStringLiteral("<p>Първи</p><p>Втори</p>"));
    HtmlTextRange r = view.Document()->createTextRange();
    EXPECT_EQ(r.text(), QStringLiteral("Първи\r\nВтори"));
    HtmlTextRange d = r.duplicate();
    // The paragraph break reads as two characters, "\r\n", but counts as one when moving: "Първи"
    // is 0 to 4, the break 5, and "Втори" starts at 6 and ends at 11.
    EXPECT_EQ(d.moveStart(QStringLiteral("character"), 6), 6);
    EXPECT_EQ(d.text(), QStringLiteral("Втори"));
    EXPECT_EQ(r.text(), QStringLiteral("Първи\r\nВтори")); // the copy moved alone
    // The result is the distance really moved. The end was at 11 and cannot pass the page's start,
    // so of -100 it moves -11.
    EXPECT_EQ(d.moveEnd(QStringLiteral("character"), -100), -11);
    EXPECT_EQ(d.start(), 0); // the start follows the end back
    d.setEndPoint(QStringLiteral("EndToEnd"), r);
    EXPECT_TRUE(d.isEqual(r));
    // The start is held back in the same way at 11, the page's end, which leaves an empty range.
    EXPECT_EQ(d.moveStart(QStringLiteral("character"), 100), 11);
    EXPECT_EQ(d.text(), QString());
}

TEST_F(HtmlViewTest, SelectAllCopyPutsTextAndRtf)
{
    view.showHtml(QStringLiteral(
        "<p><b>Член 1.</b> Текст с <i>курсив</i>.</p><table border=1><tr><td>А</td><td>Б</td></tr></table><p>Край</p>"));
    // The clipboard is shared by the whole process, so text from an earlier test could otherwise
    // pass for a copy made here.
    QApplication::clipboard()->clear();
    // The bit with value 2 says that the command can be used now; it is off for copying without a
    // selection and on once there is one.
    EXPECT_EQ(view.QueryStatusWB(HtmlView::OLECMDID_COPY) & 2, 0);
    // Copy with nothing selected leaves the clipboard alone.
    EXPECT_FALSE(view.ExecWB(HtmlView::OLECMDID_COPY));
    EXPECT_TRUE(QApplication::clipboard()->text().isEmpty());

    ASSERT_TRUE(view.ExecWB(HtmlView::OLECMDID_SELECTALL));
    EXPECT_NE(view.QueryStatusWB(HtmlView::OLECMDID_COPY) & 2, 0);
    ASSERT_TRUE(view.ExecWB(HtmlView::OLECMDID_COPY));
    const QString text = QApplication::clipboard()->text();
    EXPECT_TRUE(text.startsWith(QStringLiteral("Член 1. Текст с курсив.")));
    EXPECT_TRUE(text.contains(QStringLiteral("Край")));
    const QString rtf = HtmlView::clipboardRtf();
    ASSERT_TRUE(rtf.startsWith(QStringLiteral("{\\rtf1")));
    // simplified turns each run of white space into one space, so the breaks between table cells
    // and paragraphs do not matter and the words and their order do.
    EXPECT_EQ(rtftext::plainText(rtf).simplified(), QStringLiteral("Член 1. Текст с курсив. А Б Край"));

    ASSERT_TRUE(view.ExecWB(HtmlView::OLECMDID_CLEARSELECTION));
    EXPECT_FALSE(view.textCursor().hasSelection());
    // A number the view does not handle is answered with false and with no status bits, not with
    // an error.
    EXPECT_FALSE(view.ExecWB(99));
    EXPECT_EQ(view.QueryStatusWB(99), 0);
    EXPECT_NE(view.QueryStatusWB(HtmlView::OLECMDID_PRINT) & 2, 0);
}

TEST_F(HtmlViewTest, SelectStartRefusedStopsMouseSelection)
{
    view.showHtml(QStringLiteral("<p>Текст, който не се маркира с мишката.</p>"));
    // The handler answers through the reference: false refuses the selection. The drag below runs
    // across the text and would otherwise mark part of it.
    QObject::connect(view.Document(), &HtmlDocument::onselectstart, [](bool &ret) { ret = false; });
    QTest::mousePress(view.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(5, 10));
    QTest::mouseMove(view.viewport(), QPoint(200, 10));
    QTest::mouseRelease(view.viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(200, 10));
    EXPECT_FALSE(view.textCursor().hasSelection());
}

TEST_F(HtmlViewTest, PicturesOnlyFromThePageAndTempFolders)
{
    view.showHtml(QStringLiteral("<p>x</p>"));
    QFile a(home.path(QStringLiteral("HTML/a.gif")));
    ASSERT_TRUE(a.open(QIODevice::WriteOnly));
    // Just the signature of a GIF, not a picture. That is enough, because the check below looks
    // for bytes and nothing is decoded.
    a.write("GIF89a");
    a.close();
    QFile t(home.path(QStringLiteral("temp/t.gif")));
    ASSERT_TRUE(t.open(QIODevice::WriteOnly));
    t.write("GIF89a");
    t.close();
    // In the home folder, beside HTML and temp but in neither of them.
    QFile o(home.path(QStringLiteral("o.gif")));
    ASSERT_TRUE(o.open(QIODevice::WriteOnly));
    o.write("GIF89a");
    o.close();
    // Through the page's own loading of resources, relative to the page's folder.
    struct Case {
        QUrl url;
        bool loads;
    };
    // What counts is where the path ends up, not how it is written: "../temp/t.gif" climbs out of
    // the page folder and is allowed, "../o.gif" climbs just as far and is not. The last file does
    // not exist at all.
    const QList<Case> cases = {
        {QUrl(QStringLiteral("a.gif")), true},
        {QUrl(QStringLiteral("../temp/t.gif")), true},
        {QUrl::fromLocalFile(home.path(QStringLiteral("temp/t.gif"))), true},
        {QUrl(QStringLiteral("../o.gif")), false},
        {QUrl::fromLocalFile(home.path(QStringLiteral("o.gif"))), false},
        {QUrl(QStringLiteral("http://example.com/a.gif")), false},
        {QUrl(QStringLiteral("none.gif")), false},
    };
    for (const Case &c : cases) {
        // A refused picture and a missing one look alike here: no valid value, or one without
        // bytes.
        const QVariant v = view.document()->resource(QTextDocument::ImageResource, c.url);
        EXPECT_EQ(v.isValid() && !v.toByteArray().isEmpty(), c.loads) << c.url.toString().toStdString();
    }
}

} // namespace
