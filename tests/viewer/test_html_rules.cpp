/*
 * Pins the exact strings the HTML helpers return, so even the letter case of a written tag
 * matters. Nearly all tests are plain text in, text out; only the anchor lookup builds a database
 * fixture. The helpers meet in a link address: an anchor such as 2101 from AnchorResolver is what
 * ReferenceHref takes as its second argument, and an address of that form is what MarkReference
 * wraps around matching text.
 */
#include <gtest/gtest.h>

#include "viewer/HtmlRules.h"
#include "tests/viewer/ViewerFixture.h"

using namespace HtmlRules;

TEST(HtmlRules, EscapingTouchesOnlyAngleBrackets)
{
    // The ampersand and the quotes pass through, so an entity already in the text survives.
    // Escaping the ampersand would show the entity's letters on the page.
    EXPECT_EQ(EscapeHtml(QStringLiteral("a<b>&nbsp;\"c\"\nd")), QStringLiteral("a&lt;b&gt;&nbsp;\"c\"\nd"));
    // Between double quotes a bare quote would end the value, so quotes and ampersands are escaped
    // here too. With successive replacements the ampersand has to go first, or the ones in freshly
    // written entities would be escaped again.
    EXPECT_EQ(EscapeAttribute(QStringLiteral("Чл. \"2\" & <3>")), QStringLiteral("Чл. &quot;2&quot; &amp; &lt;3&gt;"));
}

TEST(HtmlRules, TextParagraphTypes)
{
    for (const char *t : {"5", "6", "8", "7"})
        EXPECT_TRUE(inTypeList(QString::fromLatin1(t))) << t;
    // The whole string is compared, with no trimming: "5 " fails. The empty string is here because
    // a substring search in a joined list would accept it.
    for (const char *t : {"9", "", "5 ", "10", "1"})
        EXPECT_FALSE(inTypeList(QString::fromLatin1(t))) << t;
}

TEST(HtmlRules, LineBreaks)
{
    const QString ab = QStringLiteral("a\nb");
    // The second argument puts six non-breaking spaces after the break, not before the first line;
    // the third doubles the break.
    EXPECT_EQ(TextToHtml(ab, true, false), QStringLiteral("a<BR>") + nbsp(6) + QStringLiteral("b"));
    EXPECT_EQ(TextToHtml(ab, false, false), QStringLiteral("a<BR>b"));
    EXPECT_EQ(TextToHtml(ab, false, true), QStringLiteral("a<BR><BR>b"));
    // Only the line feed is replaced. The carriage return stays in front of the break, where HTML
    // treats it as white space.
    EXPECT_EQ(TextToHtml(QStringLiteral("a\r\nb"), false, false), QStringLiteral("a\r<BR>b"));
}

// The scan has to know at each position whether it is inside a tag and whether it is inside a link
// element. The span case needs the first: its title attribute stays as it is while the same word
// in its content becomes a link.
TEST(HtmlRules, ReferenceOnlyInTextOutsideLinks)
{
    const QString href = QStringLiteral("?loadver=5tp=1#top");
    const QString link = QStringLiteral("<A HREF=\"?loadver=5tp=1#top\">Закон</A>");
    struct Case {
        // slt is the text looked for. An empty one must return the input unchanged, since an empty
        // search string matches at every position.
        QString text, slt, expected;
    } cases[] = {
        {QStringLiteral("по Закон и Закон."), QStringLiteral("Закон"),
         QStringLiteral("по ") + link + QStringLiteral(" и ") + link + QStringLiteral(".")},
        // Case counts.
        {QStringLiteral("по закон"), QStringLiteral("Закон"), QStringLiteral("по закон")},
        // Never inside an existing link, its text or its address.
        {QStringLiteral("<a href=\"?loadver=1tp=1#top\">Закон за X</a> Закон"), QStringLiteral("Закон"),
         QStringLiteral("<a href=\"?loadver=1tp=1#top\">Закон за X</a> ") + link},
        {QStringLiteral("<A HREF=\"#top\">x</A> top"), QStringLiteral("top"),
         QStringLiteral("<A HREF=\"#top\">x</A> <A HREF=\"?loadver=5tp=1#top\">top</A>")},
        // Never inside a tag; markup around the text stays.
        {QStringLiteral("<span title=\"Закон\">Закон</span>"), QStringLiteral("Закон"),
         QStringLiteral("<span title=\"Закон\">") + link + QStringLiteral("</span>")},
        // A text broken by markup is not matched; a lone "<" is text.
        {QStringLiteral("За<b>кон</b> a < Закон"), QStringLiteral("Закон"),
         QStringLiteral("За<b>кон</b> a < ") + link},
        // <abbr> is no link.
        {QStringLiteral("<abbr>Закон</abbr>"), QStringLiteral("Закон"), QStringLiteral("<abbr>") + link + QStringLiteral("</abbr>")},
        {QStringLiteral("abc"), QString(), QStringLiteral("abc")},
        // Broken markup: an unclosed tag swallows the rest, nothing breaks.
        {QStringLiteral("Закон <a href=\"x Закон"), QStringLiteral("Закон"),
         link + QStringLiteral(" <a href=\"x Закон")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(MarkReference(c.text, c.slt, href), c.expected) << c.text.toStdString();
}

TEST(HtmlRules, InsertsIgnoreCasePicturesDoNot)
{
    // Ignoring case has to work for Cyrillic as well, and the replacement goes in as raw HTML,
    // unescaped.
    EXPECT_EQ(ApplyInsert(QStringLiteral("a [[Бел]] b [[БЕЛ]]"), QStringLiteral("бел"), QStringLiteral("<i>x</i>")),
              QStringLiteral("a <i>x</i> b <i>x</i>"));
    EXPECT_EQ(ApplyInsert(QStringLiteral("a"), QStringLiteral("бел"), QStringLiteral("x")), QStringLiteral("a"));
    // The marker is put together from app_, the second argument, an underscore and the third
    // argument. The path lands in an attribute, so its quote is escaped.
    EXPECT_EQ(ApplyPicture(QStringLiteral("[[app_1_p.png]][[APP_1_p.png]]"), QStringLiteral("1"), QStringLiteral("p.png"),
                           QStringLiteral("/t/f\"p.png")),
              QStringLiteral("<img src=\"/t/f&quot;p.png\" border=0>[[APP_1_p.png]]"));
    // An empty path still consumes the marker, leaving an image without a source and no brackets
    // in the text.
    EXPECT_EQ(ApplyPicture(QStringLiteral("[[app_1_p.png]]"), QStringLiteral("1"), QStringLiteral("p.png"), QString()),
              QStringLiteral("<img src=\"\" border=0>"));
}

TEST(HtmlRules, AnchorLookup)
{
    FixtureDb f(viewerFixtureSql());
    ASSERT_TRUE(f.ok) << f.db.LastDBError().toStdString();
    AnchorResolver anchors(f.db);
    Reference r;
    r.lvi = QStringLiteral("21");
    r.tid = QStringLiteral("1");
    r.dtp = QStringLiteral("1");
    r.dtr = QStringLiteral("Чл. 3");
    EXPECT_EQ(anchors.anchorOf(r), QStringLiteral("2101"));
    // The same designation leads to another anchor in another version: 2101 under 21, 2001 under
    // 20.
    r.lvi = QStringLiteral("20");
    EXPECT_EQ(anchors.anchorOf(r), QStringLiteral("2001"));
    r.dtr = QStringLiteral("Чл. 99");
    // A designation that is not found gives an empty string, not "top", so the two outcomes stay
    // distinct.
    EXPECT_EQ(anchors.anchorOf(r), QString());
    // An apostrophe in a designation stays inside its literal.
    r.dtr = QStringLiteral("x' OR '1'='1");
    EXPECT_EQ(anchors.anchorOf(r), QString());
    r.tid = QStringLiteral("7");
    r.dtr = QStringLiteral("Чл. 3");
    // Only tid differs from the lookup that gave 2001, so a matching version and designation are
    // not enough.
    EXPECT_EQ(anchors.anchorOf(r), QString());
    // "top" and documents without versions need no query.
    r.tid = QStringLiteral("9");
    r.dtr = QStringLiteral("top");
    EXPECT_EQ(anchors.anchorOf(r), QStringLiteral("top"));
    r.dtr = QStringLiteral("Чл. 3");
    r.dtp = QStringLiteral("4");
    EXPECT_EQ(anchors.anchorOf(r), QStringLiteral("top"));
}

// Type 1 puts lvi into the address, other types dti: the second reference gives 3, not its lvi of
// 300. No separator stands between the id and "tp=".
TEST(HtmlRules, LinksToDocumentsWithoutVersionsNameTheDocument)
{
    Reference act;
    act.lvi = QStringLiteral("21");
    act.dti = QStringLiteral("2");
    act.dtp = QStringLiteral("1");
    EXPECT_EQ(ReferenceHref(act, QStringLiteral("2101")), QStringLiteral("?loadver=21tp=1#2101"));
    Reference doc;
    doc.lvi = QStringLiteral("300");
    doc.dti = QStringLiteral("3");
    doc.dtp = QStringLiteral("10");
    EXPECT_EQ(ReferenceHref(doc, QStringLiteral("top")), QStringLiteral("?loadver=3tp=10#top"));
}
