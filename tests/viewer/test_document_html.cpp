/*
 * Builds pages from a small fixture database and compares the resulting HTML, mostly as whole
 * strings. The fixture SQL fills f, builder() sets a DocumentHtmlBuilder on it with a stand-alone
 * picture callback, and a test then calls BuildVersionHtml for a version of an act or BuildDocHtml
 * for another document. Besides returning the page, a build leaves dv and sDate in the builder, so
 * they are read afterwards. An empty string is the result of a build that fails or is stopped.
 * Tests may add or delete rows freely, since googletest makes a new fixture object, and so a new
 * f, for each test.
 */
#include <gtest/gtest.h>

#include "viewer/DocumentHtml.h"
#include "library/StoredFiles.h"
#include "tests/viewer/ViewerFixture.h"
#include "core/mdCrypting.h"

namespace {

// The anchor that opens a page built with links; the "#top" at the end of a link address leads to
// it. Plain pages leave it out.
const QString kTop = QStringLiteral("<A name=top> &nbsp;</A>");
const QString kArrow = QStringLiteral("<IMG src=\"arrows.gif\" border=0 width=9 height=9 align=absmiddle>");

class DocumentHtmlTest : public ::testing::Test {
protected:
    // A fatal failure in SetUp keeps googletest from running the test body, so no test works on a
    // half-filled database; the database's own error text is printed.
    void SetUp() override { ASSERT_TRUE(f.ok) << f.db.LastDBError().toStdString(); }

    DocumentHtmlBuilder builder(const DateFilter &filter = DateFilter())
    {
        DocumentHtmlBuilder b(f.db, filter);
        // Replaces the writing of picture files: the id is noted in extracted and a fixed path
        // comes back, so id 1 gives "/p/f1.png" and the expected pages need no temp folder. The
        // callback keeps the fixture's address, so the builder must not outlive the test.
        b.extractFile = [this](int32_t id) {
            extracted.append(id);
            return QStringLiteral("/p/f") + QString::number(id) + QStringLiteral(".png");
        };
        return b;
    }

    FixtureDb f{viewerFixtureSql()};
    QList<int32_t> extracted;
};

// The page of version 10 of act 1; refs holds the two reference links of the text.
QString version10(const QString &lawLink, const QString &decreeLink)
{
    // The \x7f escape ends only because "<" is not a hexadecimal digit. A digit or a letter from a
    // to f placed directly after it would be read as part of the escape. The names 1002 to 1007 in
    // the anchors are the targets that links such as "#2101" address in other versions.
    return kTop + QStringLiteral("<P class=dt>ЗАКОН ЗА &lt;ТЕСТА&gt;\x7f</P>")
           + QStringLiteral("<span class=hs>Обн. ДВ. бр.5 от 15 Януари 2020г.<BR>изм. ДВ. бр.20</span>")
           // A heading: escaped designation and text, line feeds with indent.
           + QStringLiteral("<P class=t><BR><A name=\"1002\">Глава &lt;първа&gt;</A><BR>ОБЩИ<BR>") + nbsp(6)
           + QStringLiteral("ПОЛОЖЕНИЯ</P>")
           // An article without heading: the arrow link, the reference, the fragment.
           + QStringLiteral("<P class=c><A name=\"1003\">&nbsp; </A>&nbsp;<A href=\"?chlendts=Чл. 1|103|1\">") + kArrow
           + QStringLiteral("</A>&nbsp;") + nbsp(4) + QStringLiteral("Урежда се по ") + lawLink + QStringLiteral(".<BR>")
           + nbsp(6) + QStringLiteral("Ред <b>фрагмент</b>.</P>")
           // An article with a heading; its designation is escaped inside the address.
           + QStringLiteral("<P class=c>") + nbsp(5)
           + QStringLiteral("<A name=\"1004\"><STRONG>Заглавие &lt;2&gt;</STRONG> &nbsp;</A><BR>")
           + QStringLiteral("&nbsp;<A href=\"?chlendts=Чл. &quot;2&quot;|105|1\">") + kArrow + QStringLiteral("</A>&nbsp;")
           + nbsp(4) + QStringLiteral("Вижте ") + decreeLink
           + QStringLiteral(" и <a href=\"x\">Наредба 1</a>. <img src=\"/p/f1.png\" border=0>[[APP_1_pic.png]]</P>")
           // Types 7 and 8: no arrow.
           + QStringLiteral("<P class=c><A name=\"1006\">&nbsp; </A>") + nbsp(4) + QStringLiteral("Заключителна разпоредба.</P>")
           + QStringLiteral("<P class=c>") + nbsp(5)
           + QStringLiteral("<A name=\"1007\"><STRONG>Параграф</STRONG> &nbsp;</A><BR>") + nbsp(4)
           + QStringLiteral("Текст на параграфа.</P>");
}

TEST_F(DocumentHtmlTest, ActVersion)
{
    DocumentHtmlBuilder b = builder();
    // One build gives everything that is checked here: the page, the issue number, the date and
    // the list of extracted pictures.
    const QString html = b.BuildVersionHtml(10, false);
    // The reference on the heading (never shown as text) does not stop the later ones.
    EXPECT_EQ(html.toStdString(),
              version10(QStringLiteral("<A HREF=\"?loadver=21tp=1#2101\">Закон за другото</A>"),
                        QStringLiteral("<A HREF=\"?loadver=3tp=4#top\">Наредба 1</A>"))
                  .toStdString());
    // The same number as the "бр.5" in the promulgation line of the page.
    EXPECT_EQ(b.dv, 5);
    EXPECT_EQ(b.sDate, mdCrypting::DecodeDate(QStringLiteral("c0yib"), true));
    // The page holds one picture, so exactly one extraction is expected; a second entry would mean
    // that the same file is fetched twice.
    EXPECT_EQ(extracted, QList<int32_t>{1});
}

TEST_F(DocumentHtmlTest, ActVersionPlain)
{
    DocumentHtmlBuilder b = builder();
    // Compared with the linked page, the top anchor, the arrows, the reference links and the
    // anchors of headings and of articles without a heading are gone. The anchors around article
    // headings (1004 and 1007) stay, and so do the picture and the link "x", which belongs to the
    // stored text itself.
    const QString expected =
        QStringLiteral("<P class=dt>ЗАКОН ЗА &lt;ТЕСТА&gt;\x7f</P>")
        + QStringLiteral("<span class=hs>Обн. ДВ. бр.5 от 15 Януари 2020г.<BR>изм. ДВ. бр.20</span>")
        + QStringLiteral("<P class=t><BR>Глава &lt;първа&gt;<BR>ОБЩИ<BR>") + nbsp(6) + QStringLiteral("ПОЛОЖЕНИЯ</P>")
        + QStringLiteral("<P class=c>      Урежда се по Закон за другото.<BR>") + nbsp(6)
        + QStringLiteral("Ред <b>фрагмент</b>.</P>") + QStringLiteral("<P class=c>") + nbsp(5)
        + QStringLiteral("<A name=\"1004\"><STRONG>Заглавие &lt;2&gt;</STRONG> &nbsp;</A><BR>      ")
        + QStringLiteral("Вижте Наредба 1 и <a href=\"x\">Наредба 1</a>. <img src=\"/p/f1.png\" border=0>[[APP_1_pic.png]]</P>")
        + QStringLiteral("<P class=c>      Заключителна разпоредба.</P>") + QStringLiteral("<P class=c>") + nbsp(5)
        + QStringLiteral("<A name=\"1007\"><STRONG>Параграф</STRONG> &nbsp;</A><BR>      Текст на параграфа.</P>");
    EXPECT_EQ(b.BuildVersionHtml(10, true).toStdString(), expected.toStdString());
}

TEST_F(DocumentHtmlTest, AsOfDateGivesOneLinkToTheNewestAdmittedVersion)
{
    // 2021-03-01: both versions of act 2 are admitted, one link to the newer (21).
    DocumentHtmlBuilder later = builder(DateFilter::asOf(QStringLiteral("c16d9")));
    const QString html = later.BuildVersionHtml(10, false);
    // The link to the decree in the unfiltered page starts with the same characters. As the next
    // check finds the link to version 21, a count of one also proves that the decree is not linked
    // at this date.
    EXPECT_EQ(html.count(QStringLiteral("<A HREF=\"?loadver=")), 1) << html.toStdString();
    EXPECT_TRUE(html.contains(QStringLiteral("<A HREF=\"?loadver=21tp=1#2101\">Закон за другото</A>.")));
    // 2020-06-01: only version 20.
    DocumentHtmlBuilder earlier = builder(DateFilter::asOf(QStringLiteral("c0yvt")));
    // The target inside the page changes with the version: 2001 in version 20, 2101 in version 21.
    // A link that mixed the two would open the right version at no known place.
    EXPECT_TRUE(earlier.BuildVersionHtml(10, false)
                    .contains(QStringLiteral("Урежда се по <A HREF=\"?loadver=20tp=1#2001\">Закон за другото</A>.")));
    // 2018: act 2 did not exist: no link at all.
    DocumentHtmlBuilder before = builder(DateFilter::asOf(QStringLiteral("c0j2d")));
    // The bare "?loadver=" is searched, so this rules out the link to the decree as well as the
    // one to the act.
    EXPECT_FALSE(before.BuildVersionHtml(10, false).contains(QStringLiteral("?loadver=")));
}

TEST_F(DocumentHtmlTest, PromulgationLineAndShortVersions)
{
    // A second row without "Обн" is an ordinary element; a lone title row gives the title.
    ASSERT_TRUE(f.db.ExecNonQuery(QStringLiteral("INSERT INTO dv VALUES (30, 1, 9, 'c0yib', '1');"
                                                 "INSERT INTO ds1 VALUES (3000, 30, 100, 0);"
                                                 "INSERT INTO ds1 VALUES (3001, 30, 106, 3000);"
                                                 "INSERT INTO dv VALUES (31, 1, 9, 'c0yib', '1');"
                                                 "INSERT INTO ds1 VALUES (3100, 31, 100, 0);"),
                                  false));
    DocumentHtmlBuilder b = builder();
    // The anchor carries 3001, the id of the row in ds1, and not 106, the id of the element that
    // supplies the text. One element can thus stand in many versions and still have its own anchor
    // in each.
    EXPECT_EQ(b.BuildVersionHtml(30, false), kTop + QStringLiteral("<P class=dt>ЗАКОН ЗА &lt;ТЕСТА&gt;\x7f</P>")
                                                 + QStringLiteral("<P class=c><A name=\"3001\">&nbsp; </A>") + nbsp(4)
                                                 + QStringLiteral("Заключителна разпоредба.</P>"));
    EXPECT_EQ(b.BuildVersionHtml(31, false), kTop + QStringLiteral("<P class=dt>ЗАКОН ЗА &lt;ТЕСТА&gt;\x7f</P>"));
}

TEST_F(DocumentHtmlTest, FailedVersions)
{
    DocumentHtmlBuilder b = builder();
    EXPECT_EQ(b.BuildVersionHtml(13, false), QString()); // no element rows
    EXPECT_EQ(b.BuildVersionHtml(999, false), QString()); // no such version
    // Neither of the two failed builds leaves an issue number in the builder.
    EXPECT_EQ(b.dv, 0);
    // Here the act and its version both have their rows, so this case gets further than version
    // 999, which is not found at all.
    ASSERT_TRUE(f.db.ExecNonQuery(QStringLiteral("INSERT INTO dt VALUES (40, 'x', '', '', 'c0yib', 41, 9, '1');"
                                                 "INSERT INTO dv VALUES (41, 40, 1, 'c0yib', '1');"),
                                  false));
    EXPECT_EQ(b.BuildVersionHtml(41, false), QString()); // table number out of range
}

TEST_F(DocumentHtmlTest, LongActShowsItsStartOnce)
{
    QString sql = QStringLiteral("INSERT INTO dv VALUES (50, 1, 9, 'c0yib', '1');");
    // Rows 5000 to 5090 are 91 in number: element 100 as the title, then 90 times element 106.
    // That is one row more than the largest act that is shown only when complete.
    for (int i = 0; i < 91; ++i)
        sql += QStringLiteral("INSERT INTO ds1 VALUES (%1, 50, %2, 5000);").arg(5000 + i).arg(i == 0 ? 100 : 106);
    ASSERT_TRUE(f.db.ExecNonQuery(sql, false));
    DocumentHtmlBuilder b = builder();
    QStringList partials;
    // Receives the beginning of the page while the build is still running.
    b.showPartial = [&](const QString &p) { partials.append(p); };
    const QString html = b.BuildVersionHtml(50, false);
    // Fatal, since first() below must not be called on an empty list.
    ASSERT_EQ(partials.size(), 1);
    // Title plus the elements of rows 2 to 7 (no promulgation line here).
    EXPECT_EQ(partials.first().count(QStringLiteral("<P class=c>")), 6);
    // The early part has to be an exact beginning of the final page, so that replacing one by the
    // other changes nothing the reader already sees.
    EXPECT_TRUE(html.startsWith(partials.first()));

    // Exactly 90 rows: nothing early; plain mode never.
    ASSERT_TRUE(f.db.ExecNonQuery(QStringLiteral("DELETE FROM ds1 WHERE id=5090"), false));
    partials.clear();
    b.BuildVersionHtml(50, false);
    b.BuildVersionHtml(50, true);
    EXPECT_TRUE(partials.isEmpty());
}

TEST_F(DocumentHtmlTest, YieldCanStopTheBuild)
{
    DocumentHtmlBuilder b = builder();
    int calls = 0;
    // Calls 1 and 2 return true and let the build go on; call 3 returns false.
    b.yield = [&] { return ++calls < 3; };
    EXPECT_EQ(b.BuildVersionHtml(10, false), QString());
    // A failed build returns an empty string too, so stopped() is what tells the two apart.
    EXPECT_TRUE(b.stopped());
    // After the refusal the builder must not ask again; a fourth call would show that it had gone
    // on working.
    EXPECT_EQ(calls, 3);
}

TEST_F(DocumentHtmlTest, DocumentHeaders)
{
    // The article shared by the type 4 case: an escaped heading, line breaks with an indent, and
    // two references of which one, "Закон", is also the beginning of the other, "Закон за теста".
    // The longer one must become a single link to version 11, and only the word standing alone may
    // lead to version 21.
    const QString article = QStringLiteral("<P class=c><A name=\"300\"><STRONG>Въведение &lt;1&gt;</STRONG> &nbsp;</A><BR>")
                            + QStringLiteral("Ред1<BR><BR>") + nbsp(6)
                            + QStringLiteral("Ред2: <A HREF=\"?loadver=11tp=1#1101\">Закон за теста</A> и ")
                            + QStringLiteral("<A HREF=\"?loadver=21tp=1#top\">Закон</A>. <i>бележка</i></P>");
    // The type is passed separately from the id and selects the header, which is why document 6
    // can be built as type 3 and as type 8 with the same page expected. In the type 4 case the
    // abbreviation keeps its bare "&" while the title is escaped. In the type 5 case a link to
    // "#top" counts as a whole document and gets a line break, and the link to article "#1101"
    // gets none.
    struct Case {
        int id;
        const char *type;
        QString expected;
    } cases[] = {
        // Type 4: abbreviation and second line, then the title; the longer reference first,
        // the shorter never inside its link.
        {3, "4", kTop + QStringLiteral("<P class=dt>НАР & Co<BR>втори ред</P><P class=dt>Наредба &lt;№1&gt;</P>") + article},
        // Type 5: the references marked "Y" in one paragraph, a line break after whole documents.
        {4, "5",
         kTop + QStringLiteral("<P class=dt>Решение</P><P class=c>")
             + QStringLiteral("<A HREF=\"?loadver=11tp=1#top\">Закон за теста</A><BR>")
             + QStringLiteral("<A HREF=\"?loadver=11tp=1#1101\">чл. 1 от ЗТ</A>")
             + QStringLiteral("<A HREF=\"?loadver=21tp=1#top\">Закон за другото</A><BR></P>")
             + QStringLiteral("<P class=c><A name=\"400\">&nbsp; </A>Текст на решението.</P>")},
        // Type 10: every marked reference on its own line; a heading element.
        {5, "10",
         kTop + QStringLiteral("<P class=dt>Указания</P><P class=c>")
             + QStringLiteral("<A HREF=\"?loadver=11tp=1#top\">Закон за теста</A><BR>")
             + QStringLiteral("<A HREF=\"?loadver=3tp=4#top\">Наредба</A><BR></P>")
             + QStringLiteral("<P class=t><BR><A name=\"500\">Раздел I</A><BR>Заглавие</P>")},
        // Types 3 and 8: title and second line.
        {6, "3",
         kTop + QStringLiteral("<P class=dt>Писмо</P><P class=dt>Изх. № 5</P><P class=c><A name=\"600\">&nbsp; </A>Едно<BR><BR>")
             + nbsp(6) + QStringLiteral("Две</P>")},
        {6, "8",
         kTop + QStringLiteral("<P class=dt>Писмо</P><P class=dt>Изх. № 5</P><P class=c><A name=\"600\">&nbsp; </A>Едно<BR><BR>")
             + nbsp(6) + QStringLiteral("Две</P>")},
        // Any other type: the title alone.
        {7, "9", kTop + QStringLiteral("<P class=dt>Становище</P><P class=c><A name=\"700\">&nbsp; </A></P>")},
    };
    for (const Case &c : cases) {
        // A new builder for each case, so that no dv, sDate or reference list of the case before
        // can influence the page.
        DocumentHtmlBuilder b = builder();
        EXPECT_EQ(b.BuildDocHtml(c.id, QString::fromLatin1(c.type), false).toStdString(), c.expected.toStdString())
            << "document " << c.id << " type " << c.type;
    }
}

TEST_F(DocumentHtmlTest, DocumentPlainAndAsOf)
{
    DocumentHtmlBuilder b = builder();
    EXPECT_EQ(b.BuildDocHtml(3, QStringLiteral("4"), true),
              QStringLiteral("<P class=dt>НАР & Co<BR>втори ред</P><P class=dt>Наредба &lt;№1&gt;</P>")
                  + QStringLiteral("<P class=c><STRONG>Въведение &lt;1&gt;</STRONG> &nbsp;<BR>Ред1<BR><BR>") + nbsp(6)
                  + QStringLiteral("Ред2: Закон за теста и Закон. <i>бележка</i></P>"));
    // The date is set in plain mode as well.
    EXPECT_EQ(b.sDate, mdCrypting::DecodeDate(QStringLiteral("c0yvt"), true));
    // Type 5 in plain mode: no reference block.
    EXPECT_EQ(b.BuildDocHtml(4, QStringLiteral("5"), true),
              QStringLiteral("<P class=dt>Решение</P><P class=c>Текст на решението.</P>"));

    // 2019-06: act 1 (dated 2020-01-15) is not linked yet, act 2 (2019-01-01) is, to
    // its version of that time (20), not to its current one (21, of 2021).
    DocumentHtmlBuilder asOf = builder(DateFilter::asOf(QStringLiteral("c0r61")));
    // With the longer reference not admitted, the shorter one is free to match inside its text.
    // "Закон за теста" becomes a link on "Закон" followed by plain " за теста", and the lone
    // "Закон" gets the same link.
    const QString html = asOf.BuildDocHtml(3, QStringLiteral("4"), false);
    EXPECT_FALSE(html.contains(QStringLiteral("loadver=11"))) << html.toStdString();
    const QString law2 = QStringLiteral("<A HREF=\"?loadver=20tp=1#top\">Закон</A>");
    EXPECT_TRUE(html.contains(QStringLiteral("Ред2: ") + law2 + QStringLiteral(" за теста и ") + law2 + QStringLiteral(".")))
        << html.toStdString();
}

TEST_F(DocumentHtmlTest, DocumentsWithoutText)
{
    DocumentHtmlBuilder b = builder();
    // Document 7 gives a page with this same type 9, so the empty results come from the documents
    // and not from the type.
    for (int id : {8, 9, 10, 12345})
        EXPECT_EQ(b.BuildDocHtml(id, QStringLiteral("9"), false), QString()) << id;
}

TEST_F(DocumentHtmlTest, PicturesAreWrittenIntoTheTempFolder)
{
    // Made before the build, so that the temp folder used by StoredFiles lies in this test's own
    // home.
    TestHome home(TestHome::Empty);
    // Constructed directly, without the extractFile callback of builder(), so the picture is
    // really written to disk. Plain mode writes it too.
    DocumentHtmlBuilder b(f.db);
    const QString html = b.BuildVersionHtml(10, true);
    const QString path = StoredFiles::TempFolder() + QStringLiteral("/fpic.png");
    EXPECT_TRUE(html.contains(QStringLiteral("<img src=\"") + path + QStringLiteral("\" border=0>"))) << html.toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The length is given because the data has a zero byte inside: P, N, G, the zero, then "%0^"
    // make 7 bytes. Without it the QByteArray would end after "PNG".
    EXPECT_EQ(file.readAll(), QByteArray("PNG\0%0^", 7));
}

} // namespace
