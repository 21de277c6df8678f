// The page's markup made ready for the import, without a view: anchors to markers, entities
// completed, style sheets taken out, and the cut of a page into head, body and tail.
#include "platform/PageMarkup.h"

#include "tests/common/QStringPrint.h"

#include <gtest/gtest.h>

namespace {

const QString M = QString(QChar(0xE000));

TEST(PageMarkup, PreparesMarkupForTheImport)
{
    const struct {
        QString markup;
        QString html;
        QStringList names;
        QString sheet;
    } cases[] = {
        // The marker stands where the anchor's text starts, past blanks and tags.
        {"<p>A<a name=\"x\"></a>B</p>", "<p>A" + M + "B</p>", {"x"}, ""},
        {"<a name=a></a> <b>x</b>", " <b>" + M + "x</b>", {"a"}, ""},
        {"<a name=\"a\"/><a name=b></a>z", M + M + "z", {"a", "b"}, ""},
        // A named link keeps its address and its closing tag.
        {"<a name=\"n\" href=\"?x=1\">L</a>", "<a  href=\"?x=1\">" + M + "L</a>", {"n"}, ""},
        {"<a href=\"#t\"><a name=t></a>k</a>", "<a href=\"#t\">" + M + "k</a>", {"t"}, ""},
        // Entities without their semicolon, in text and in attribute values.
        {"a&nbspb &copy2024 &AMP &notin &unknown", "a&nbsp;b &copy;2024 &amp; &not;in &unknown", {}, ""},
        {"&#1044б &#x414 &#; &#", "&#1044;б &#x414; &#; &#", {}, ""},
        {"<img alt=\"&copy 2\" title=\"&nbsp;\"><a href=\"?a=1&copy=2\">", "<img alt=\"&copy; 2\" title=\"&nbsp;\"><a href=\"?a=1&copy=2\">", {}, ""},
        // A "<" that opens no tag is shown; one that never closes leaves the rest as text.
        {"a < b <", "a &lt; b &lt;", {}, ""},
        {"<p>Преди<a name=\"x\"", "<p>Преди<a name=\"x\"", {}, ""},
        // Comments and declarations stay, scripts and "<?...>" go, style sheets are taken out.
        {"<!-- <a name=c> --><!DOCTYPE html><?xml version=\"1.0\"?>z", "<!-- <a name=c> --><!DOCTYPE html>z", {}, ""},
        {"<script>a<b</script><STYLE>.t{}</style>z<style>p{}", "z", {}, ".t{}\np{}\n"},
        // No marker is flushed inside the title.
        {"<a name=h></a><title>T</title>x", "<title>T</title>" + M + "x", {"h"}, ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.markup.toStdString());
        const PreparedMarkup p = MarkupPreparer().prepare(c.markup);
        EXPECT_EQ(p.html, c.html);
        EXPECT_EQ(p.anchorNames, c.names);
        EXPECT_EQ(p.styleSheet, c.sheet);
        EXPECT_EQ(p.marker, 0xE000);
    }
}

TEST(PageMarkup, MarkerIsACharacterTheMarkupHoldsNowhere)
{
    const QString raw = QString(QChar(0xE000));
    EXPECT_EQ(PageMarkup::freeMarker("x" + raw + "&#57345;&#xE002&#XE003;"), 0xE004);
    // A reference of more than eight digits is not read as one.
    EXPECT_EQ(PageMarkup::freeMarker("&#000057344"), 0xE000);
    QString all;
    for (char16_t u = 0xE000; u <= 0xF8FF; ++u)
        all += QChar(u);
    EXPECT_EQ(PageMarkup::freeMarker(all), 0);
    // Without a free marker the anchors are dropped, their names still listed.
    const PreparedMarkup p = MarkupPreparer().prepare(all + "<a name=x></a>y");
    EXPECT_EQ(p.marker, 0);
    EXPECT_EQ(p.html, all + "y");
    EXPECT_EQ(p.anchorNames, QStringList{"x"});
}

TEST(PageMarkup, LinkedStyleSheetsComeThroughTheReader)
{
    QStringList asked;
    MarkupPreparer preparer([&](const QString &href) -> std::optional<QString> {
        asked << href;
        if (href == QLatin1String("missing.css"))
            return std::nullopt;
        return QStringLiteral("p{color:red}");
    });
    const PreparedMarkup p = preparer.prepare(
        "<link rel=\"StyleSheet\" href=\"a.css?v=1\"><link rel=icon href=i.png><link rel=stylesheet>"
        "<link rel=stylesheet href=missing.css><style>b{}</style>x");
    EXPECT_EQ(asked, QStringList({"a.css?v=1", "missing.css"}));
    EXPECT_EQ(p.styleSheet, "p{color:red}\nb{}\n");
    EXPECT_EQ(p.html, "x");
    // Without a reader, linked sheets are left out.
    EXPECT_EQ(MarkupPreparer().prepare("<link rel=stylesheet href=a.css>x").styleSheet, "");
}

TEST(PageMarkup, PageIsCutIntoHeadBodyAndTail)
{
    const struct {
        QString page, prefix, body, suffix;
    } cases[] = {
        {"<html><head><title>t</title></head><BODY class=\"a>b\">x<p>y</p></body></html>",
         "<html><head><title>t</title></head><BODY class=\"a>b\">", "x<p>y</p>", "</body></html>"},
        // "<bodyx>" is no body tag; the last "</body" ends the body.
        {"<bodyx><body>a</body>b</body>", "<bodyx><body>", "a</body>b", "</body>"},
        {"<html><head></head>x</html>", "<html><head></head><body>", "x", "</body></html>"},
        {"only text", "<body>", "only text", "</body>"},
        {"<body>open", "<body>", "open", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.page.toStdString());
        QString prefix, body, suffix;
        PageMarkup::splitPage(c.page, &prefix, &body, &suffix);
        EXPECT_EQ(prefix, c.prefix);
        EXPECT_EQ(body, c.body);
        EXPECT_EQ(suffix, c.suffix);
    }
}

} // namespace
