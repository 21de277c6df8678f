/*
 * Checks how a link address is taken apart into kind, id, type and anchor, how the parameters of
 * an article link are split further, and how a type and an id form a document key. Most addresses
 * sit in one table whose rows each run as a test of their own. Separate tests cover repeated
 * keywords and percent escapes, where the text between the markers needs a closer look.
 */
#include <gtest/gtest.h>

#include "viewer/InternalLink.h"
#include "library/DocumentKey.h"

namespace {

// A relative address starting with "?" resolves to this page plus the query, so the parser has to
// find its keywords behind a full path too.
const QString kPage = QStringLiteral("file:///opt/varnikor/HTML/template.htm");

struct LinkCase {
    const char *address;
    InternalLink::Kind kind;
    bool valid;
    int id;
    const char *type;
    const char *anchor;
    // Records whether the address had a "#" at all, which an empty anchor string alone could not
    // tell.
    bool hasAnchor;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// LinkCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const LinkCase &c, std::ostream *os)
{
    *os << '"' << c.address << '"';
}

class LinkTable : public ::testing::TestWithParam<LinkCase> {};

TEST_P(LinkTable, Parses)
{
    const LinkCase &c = GetParam();
    const InternalLink link = ParseInternalLink(QString::fromUtf8(c.address));
    EXPECT_EQ(link.kind, c.kind) << c.address;
    EXPECT_EQ(link.valid, c.valid) << c.address;
    // For other kinds and for malformed addresses the remaining columns are mere fillers and are
    // not compared.
    if (c.valid && (c.kind == InternalLink::LoadVersion || c.kind == InternalLink::LoadTitle)) {
        EXPECT_EQ(link.id, c.id) << c.address;
        EXPECT_EQ(link.type, QString::fromUtf8(c.type)) << c.address;
        EXPECT_EQ(link.anchor, QString::fromUtf8(c.anchor)) << c.address;
        EXPECT_EQ(link.hasAnchor, c.hasAnchor) << c.address;
    }
}

// In "?loadver=77tp=10#top" the id is what lies between the keyword and "tp=", the type what lies
// between "tp=" and "#". Malformed rows still expect the kind LoadVersion, with valid false, so a
// broken link stays distinct from an ignored address. The id 99999999999 is above 2147483647 and
// must be refused, not wrapped. Tests are named by row number because GoogleTest allows only
// letters, digits and underscores there, so inserting a row renames those after it.
INSTANTIATE_TEST_SUITE_P(
    Addresses, LinkTable,
    ::testing::Values(
        LinkCase{"file:///opt/varnikor/HTML/template.htm", InternalLink::PageFile, true, 0, "", "", false},
        // Upper-case ".HTM" is not a page file and holds no keyword.
        LinkCase{"file:///opt/varnikor/HTML/INFO.HTM", InternalLink::Ignore, false, 0, "", "", false},
        LinkCase{"file:///opt/varnikor/HTML/template.htm?loadver=123tp=1#top", InternalLink::LoadVersion, true, 123,
                 "1", "top", true},
        LinkCase{"file:///x/template.htm?loadver=123tp=1#456", InternalLink::LoadVersion, true, 123, "1", "456", true},
        LinkCase{"?loadver=77tp=10#top", InternalLink::LoadVersion, true, 77, "10", "top", true},
        // No "#": no anchor, so it opens nothing.
        LinkCase{"?loadver=77tp=10", InternalLink::LoadVersion, true, 77, "10", "", false},
        // Keywords anywhere, any letter case, without the leading "?".
        LinkCase{"LoadVer=5TP=4#top", InternalLink::LoadVersion, true, 5, "4", "top", true},
        LinkCase{"x?LOADTIT=55tp=1#top", InternalLink::LoadTitle, true, 55, "1", "top", true},
        // Everything after the first "#" is the anchor.
        LinkCase{"?loadver=9tp=1#12#34", InternalLink::LoadVersion, true, 9, "1", "12#34", true},
        // Malformed: no "tp=", an id that is no number, "tp=" before the id, an empty id,
        // an id past 32 bits.
        LinkCase{"?loadver=12#top", InternalLink::LoadVersion, false, 0, "", "", false},
        LinkCase{"?loadver=1x2tp=1#top", InternalLink::LoadVersion, false, 0, "", "", false},
        LinkCase{"tp=1?loadver=12#top", InternalLink::LoadVersion, false, 0, "", "", false},
        LinkCase{"?loadver=tp=1#top", InternalLink::LoadVersion, false, 0, "", "", false},
        LinkCase{"?loadver=-5tp=1#top", InternalLink::LoadVersion, false, 0, "", "", false},
        LinkCase{"?loadver=99999999999tp=1#top", InternalLink::LoadVersion, false, 0, "", "", false},
        // loadver wins over loadtit, whatever their order.
        LinkCase{"?loadtit=1&loadver=2tp=1#top", InternalLink::LoadVersion, true, 2, "1", "top", true},
        LinkCase{"?chlendts=Чл.%201|103|1", InternalLink::ArticleDetails, true, 0, "", "", false},
        LinkCase{"page.htm?ldrks=1", InternalLink::Notes, true, 0, "", "", false},
        LinkCase{"http://example.com/", InternalLink::Ignore, false, 0, "", "", false},
        LinkCase{"", InternalLink::Ignore, false, 0, "", "", false}),
    [](const ::testing::TestParamInfo<LinkCase> &info) { return "case" + std::to_string(info.index); });

// Here the id is read as 42. Pairing the first keyword with the last "tp=" would give
// "1tp=1&loadver=42", which is no number.
TEST(InternalLink, LastKeywordAndLastTypeCount)
{
    // The id starts after the last keyword and ends at the last "tp=".
    const InternalLink link = ParseInternalLink(kPage + QStringLiteral("?loadver=1tp=1&loadver=42tp=1#7"));
    EXPECT_TRUE(link.valid);
    EXPECT_EQ(link.id, 42);
    EXPECT_EQ(link.anchor, QStringLiteral("7"));
}

TEST(InternalLink, ArticleParameters)
{
    const InternalLink link = ParseInternalLink(kPage + QStringLiteral("?CHLENDTS=Чл.%2012|103|1"));
    // Stops the test here on a wrong kind, as the parameters below would then mean nothing.
    ASSERT_EQ(link.kind, InternalLink::ArticleDetails);
    EXPECT_EQ(link.params, QStringLiteral("Чл. 12|103|1"));
    // The split works from the right: the last field is the document id, the one before it the
    // element id, and whatever remains is the designation. So "a|b|3|4" keeps "a|b" whole.
    const ArticleParams a = ParseArticleParams(link.params);
    EXPECT_TRUE(a.valid);
    EXPECT_EQ(a.designation, QStringLiteral("Чл. 12"));
    EXPECT_EQ(a.elementId, 103);
    EXPECT_EQ(a.documentId, 1);

    // UTF-8 escapes that the browser may send are undone as well.
    EXPECT_EQ(ParseInternalLink(QStringLiteral("?chlendts=%D0%A7%D0%BB.%205|1|2")).params, QStringLiteral("Чл. 5|1|2"));
    // A designation holding "|" keeps it; missing ids are invalid.
    EXPECT_EQ(ParseArticleParams(QStringLiteral("a|b|3|4")).designation, QStringLiteral("a|b"));
    EXPECT_FALSE(ParseArticleParams(QStringLiteral("Чл. 1|x|1")).valid);
    EXPECT_FALSE(ParseArticleParams(QStringLiteral("Чл. 1")).valid);
}

// Version ids and document ids overlap as numbers, so the letter keeps version 5 and document 5
// apart. V is given for the type "1" exactly; an empty type or "1 " with a space falls to D.
TEST(DocumentKey, VersionForActsDocumentOtherwise)
{
    EXPECT_EQ(DocumentKey::Make(QStringLiteral("1"), 123), QStringLiteral("V123"));
    EXPECT_EQ(DocumentKey::Make(QStringLiteral("10"), 77), QStringLiteral("D77"));
    EXPECT_EQ(DocumentKey::Make(QStringLiteral(""), 5), QStringLiteral("D5"));
    EXPECT_EQ(DocumentKey::Make(QStringLiteral("1 "), 5), QStringLiteral("D5"));
    // 40000 does not fit a signed 16-bit integer, whose limit is 32767.
    EXPECT_EQ(DocumentKey::Make(QStringLiteral("1"), 40000), QStringLiteral("V40000"));
    EXPECT_EQ(DocumentKey::IdOf(QStringLiteral("V123")), QStringLiteral("123"));
}

} // namespace
