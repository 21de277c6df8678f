// The RTF of a shown document and the printed pages with their header and footer.
#include "platform/HtmlView.h"
#include "platform/PagePainter.h"
#include "platform/RtfWriter.h"

#include "tests/platform/ConfigHome.h"
#include "tests/common/PdfText.h"
#include "tests/common/QStringPrint.h"
#include "tests/platform/RtfText.h"
#include "tests/common/UnrtfReading.h"
#include "core/modReg.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QTimer>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

// Builds documents with QTextDocument or HtmlView, turns them into RTF or PDF, and reads the
// result back to compare it with what went in. The RTF tests check control words directly and
// recover the text through rtftext::plainText; one also passes the file through UnrtfReading to
// get the pictures back. The printing tests compare three views of the same layout: the count
// PagePainter works out, the number printTo returns, and the pages found in the PDF. Page setup
// takes a path of its own, written through modReg, read by PageSetup::current and put on a printer
// by applyTo.
TEST(RtfWriterTest, FormattedDocumentReadsBackAsTheSameText)
{
    QTextDocument doc;
    doc.setHtml(QStringLiteral(
        "<h1>Закон за задълженията</h1>"
        "<p style=\"font-family:'Times New Roman'\"><b>Чл. 1.</b> Текст <i>курсив</i> "
        "<u>подчертан</u> <span style=\"color:#ff0000\">червен</span>.</p>"
        "<p align=center>Ред<br>нов ред</p>"
        "<table><tr><td>Клетка А</td><td>Клетка Б</td></tr><tr><td>В</td><td>Г</td></tr></table>"
        "<p>Скоби {а} и \\ наклонена, Ω извън таблицата, € в нея.</p>"));
    const QString rtf = RtfWriter::write(&doc);

    EXPECT_TRUE(rtf.startsWith(QStringLiteral("{\\rtf1\\ansi\\ansicpg1251")));
    EXPECT_TRUE(rtf.endsWith(QLatin1Char('}')));
    // Escaped braces are text, not group marks, so both sides are corrected for them. With g
    // groups and the one {а} pair here, each kind of brace occurs g + 1 times, and one escaped
    // form of each is counted.
    EXPECT_EQ(rtf.count(QLatin1Char('{')), rtf.count(QLatin1Char('}')) - rtf.count(QStringLiteral("\\}"))
                                                + rtf.count(QStringLiteral("\\{")));
    // Only ASCII in the file; every font with the Cyrillic character set.
    for (QChar c : rtf)
        ASSERT_LT(c.unicode(), 0x80);
    EXPECT_FALSE(rtf.contains(QStringLiteral("fcharset0")));
    EXPECT_TRUE(rtf.contains(QStringLiteral("Times New Roman;")));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("\\\\f\\d+\\\\fnil\\\\fcharset204 Times New Roman;")).match(rtf).hasMatch());
    // "З" is U+0417, byte 0xC7; "Ω" has no byte; "€" is 0x88.
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\u1047\\'c7")));
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\u937?")));
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\u8364\\'88")));
    for (const char *word : {"\\b", "\\i", "\\ul", "\\cf1", "\\qc", "\\line", "\\trowd", "\\cellx", "\\intbl", "\\cell", "\\row", "\\outlinelevel0"})
        EXPECT_TRUE(rtf.contains(QLatin1String(word))) << word;
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\red255\\green0\\blue0;")));

    // simplified() turns paragraph, line and cell breaks into single spaces, so this compares the
    // words and their order, not the layout.
    const QString text = rtftext::plainText(rtf).simplified();
    EXPECT_EQ(text, QStringLiteral("Закон за задълженията Чл. 1. Текст курсив подчертан червен. Ред нов ред "
                                   "Клетка А Клетка Б В Г Скоби {а} и \\ наклонена, Ω извън таблицата, € в нея."));
}

TEST(RtfWriterTest, ListsAndHeadingSizes)
{
    QTextDocument doc;
    // The default font is set before the HTML so that the expected sizes are known. RTF counts
    // font sizes in half points, so 10-point text is \fs20 and a larger heading must exceed 20.
    doc.setDefaultFont(QFont(QStringLiteral("Arial"), 10));
    doc.setHtml(QStringLiteral("<h1>Глава</h1><ol><li>първо</li><li>второ</li></ol><ul><li>точка</li></ul><p>текст</p>"));
    const QString rtf = RtfWriter::write(&doc);
    // The marks of numbered items come before their text; a bullet is written as \\bullet.
    EXPECT_EQ(rtftext::plainText(rtf).simplified(), QStringLiteral("Глава 1. първо 2. второ точка текст"));
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\bullet")));
    // The heading is larger than the 10-point text.
    const QRegularExpression size(QStringLiteral("\\\\fs(\\d+)"));
    int largest = 0;
    // The largest size is taken over the whole output because the order in which sizes appear is
    // not part of the check.
    for (auto it = size.globalMatch(rtf); it.hasNext();)
        largest = std::max(largest, it.next().captured(1).toInt());
    EXPECT_GT(largest, 20);
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\fs20")));
}

TEST(RtfWriterTest, TableColumnsKeepTheirWidths)
{
    QTextDocument doc;
    doc.setHtml(QStringLiteral("<table><tr><td width=\"25%\">а</td><td width=\"75%\">б</td></tr></table>"));
    const QString rtf = RtfWriter::write(&doc);
    // \cellx holds the right edge of a cell, not its width. A quarter of 9000 twips ends the first
    // column at 2250; the second adds 6750 and ends at 9000.
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\cellx2250")));
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\cellx9000")));
}

TEST(RtfWriterTest, SelectionOnlyCarriesTheSelectedText)
{
    HtmlView view;
    view.showHtml(QStringLiteral("<p>Първи абзац</p><p><b>Втори</b> абзац</p><p>Трети</p>"));
    HtmlTextRange r = view.Document()->createTextRange();
    // The phrase crosses the end of the bold run, so the search has to match across a change of
    // format. The range marks nothing in the view until select() is called.
    ASSERT_TRUE(r.findText(QStringLiteral("Втори абзац")));
    r.select();
    // The argument chooses the extent: false writes the selection, true the whole document even
    // while a selection exists, as the last check shows.
    const QString rtf = view.rtf(false);
    EXPECT_EQ(rtftext::plainText(rtf).simplified(), QStringLiteral("Втори абзац"));
    EXPECT_TRUE(rtf.contains(QStringLiteral("\\b")));
    EXPECT_EQ(rtftext::plainText(view.rtf(true)).simplified(), QStringLiteral("Първи абзац Втори абзац Трети"));
}

// A small picture of some colours, as a file of the given kind.
QByteArray picture(int w, int h, const char *kind)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.fillRect(0, 0, w / 2, h / 2, Qt::red);
    // Subtracting the half instead of halving again covers odd sides. For 9 by 9 the red square is
    // 4 by 4 and the blue one starts at 4 and is 5 by 5, reaching the edge.
    p.fillRect(w / 2, h / 2, w - w / 2, h - h / 2, Qt::blue);
    // The painter has to let go of the image before it is saved.
    p.end();
    QByteArray bytes;
    QBuffer out(&bytes);
    out.open(QIODevice::WriteOnly);
    image.save(&out, kind);
    return bytes;
}

QImage rgb(const QImage &image)
{
    // QImage's comparison also looks at the pixel format, so both sides are brought to one format
    // before their pixels are compared.
    return image.convertToFormat(QImage::Format_RGB32);
}

TEST(RtfWriterTest, PicturesGoInAtTheSizeShownAndReadBack)
{
    // In the expected groups picw and pich are the picture's own pixels, while picwgoal and
    // pichgoal are the shown size in twips, 15 to a pixel. The JPEG is 80 by 60 with only width=40
    // given, so its height follows the proportions to 30 and the goals are 600 and 450. The BMP is
    // stretched to 18 by 27, giving 270 and 405.
    struct Case {
        const char *what;
        QByteArray bytes;
        const char *attributes;
        const char *expected;   // the picture's group up to its data
        bool sameBytes;         // PNG and JPEG go in as they are; other kinds as PNG
    } cases[] = {
        {"a PNG at its own size", picture(20, 10, "PNG"), "",
         "{\\pict\\pngblip\\picw20\\pich10\\picwgoal300\\pichgoal150", true},
        {"a JPEG given its width only", picture(80, 60, "JPEG"), "width=40",
         "{\\pict\\jpegblip\\picw80\\pich60\\picwgoal600\\pichgoal450", true},
        {"a BMP given both sides", picture(9, 9, "BMP"), "width=18 height=27",
         "{\\pict\\pngblip\\picw9\\pich9\\picwgoal270\\pichgoal405", false},
    };
    QTemporaryDir dir;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(c.bytes.isEmpty());
        QTextDocument doc;
        // The resource is registered under the same name as the img source and before the HTML is
        // set, so the document finds the bytes without a file.
        doc.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("p")), c.bytes);
        doc.setHtml(QStringLiteral("<p>Преди <img src=\"p\" %1> след</p>").arg(QLatin1String(c.attributes)));
        const QString rtf = RtfWriter::write(&doc);
        ASSERT_TRUE(rtf.contains(QLatin1String(c.expected))) << rtf.left(600).toStdString();
        // The data of the picture must not leak into the text that a reader sees.
        EXPECT_EQ(rtftext::plainText(rtf).simplified(), QStringLiteral("Преди след"));

        const QString path = dir.filePath(QStringLiteral("p.rtf"));
        // The cases share one path, so the file is truncated each time; otherwise a shorter RTF
        // would keep the tail of a longer one.
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(rtf.toLatin1());
        // Closing flushes the data to disk before the file is read back by path.
        f.close();
        const UnrtfReading back(path);
        ASSERT_EQ(back.pictures.size(), 1) << back.html.toStdString();
        QFile read(back.pictures.first());
        ASSERT_TRUE(read.open(QIODevice::ReadOnly));
        const QByteArray bytes = read.readAll();
        // A JPEG written again would lose detail, so the kinds that are passed through are
        // compared byte for byte. The BMP comes back as a PNG with other bytes, and only its
        // pixels can match.
        if (c.sameBytes)
            EXPECT_EQ(bytes, c.bytes);
        else
            EXPECT_EQ(rgb(QImage::fromData(bytes)), rgb(QImage::fromData(c.bytes)));
    }
}

TEST(RtfWriterTest, EachPictureShownGoesInAndOneThatCouldNotBeLoadedIsLeftOut)
{
    QTextDocument doc;
    doc.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("p")), picture(4, 4, "PNG"));
    doc.setHtml(QStringLiteral("<p>а <img src=\"p\"><img src=\"p\"> б <img src=\"липсва.png\"> в</p>"));
    const QString rtf = RtfWriter::write(&doc);
    // The same resource used twice gives two picture groups, while the missing source adds neither
    // a group nor text in its place.
    EXPECT_EQ(rtf.count(QStringLiteral("{\\pict")), 2);
    EXPECT_EQ(rtftext::plainText(rtf).simplified(), QStringLiteral("а б в"));
}

TEST(PagePainterTest, HeaderAndFooterCodes)
{
    QTextDocument doc;
    // The header and footer stay empty because expand() is handed the codes directly. The last two
    // arguments are what &w and &u expand to.
    PagePainter p(&doc, QString(), QString(), QStringLiteral("Закон"), QStringLiteral("/app/HTML/template.htm"));
    struct Case {
        QString codes;
        PagePainter::Line line;
    };
    // The first &b ends the left part. With one &b the rest goes to the right and the centre stays
    // empty; with two, the middle piece is the centre. For page 2 of 5, "&w&bPage &p of &P" gives
    // the title on the left and "Page 2 of 5" on the right. A doubled && stands for one ampersand.
    const QList<Case> cases = {
        {QStringLiteral("&bЗакон за ДДС"), {QString(), QString(), QStringLiteral("Закон за ДДС")}},
        {QStringLiteral("Варникор &bСтраница &p от &P"), {QStringLiteral("Варникор "), QString(), QStringLiteral("Страница 2 от 5")}},
        {QStringLiteral("&w&bPage &p of &P"), {QStringLiteral("Закон"), QString(), QStringLiteral("Page 2 of 5")}},
        {QStringLiteral("ляво&bсреда&bдясно"), {QStringLiteral("ляво"), QStringLiteral("среда"), QStringLiteral("дясно")}},
        {QStringLiteral("A && B &u"), {QStringLiteral("A & B /app/HTML/template.htm"), QString(), QString()}},
        {QString(), {QString(), QString(), QString()}},
    };
    for (const Case &c : cases) {
        const PagePainter::Line l = p.expand(c.codes, 2, 5);
        EXPECT_EQ(l.left, c.line.left) << c.codes.toStdString();
        EXPECT_EQ(l.centre, c.line.centre) << c.codes.toStdString();
        EXPECT_EQ(l.right, c.line.right) << c.codes.toStdString();
    }
}

// The number of page objects in a PDF file.
int pdfPages(const QString &path)
{
    QFile f(path);
    // -1 can never equal a real page count, so a file that cannot be opened fails the comparison
    // instead of passing as an empty one.
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    int n = 0;
    // The character after /Page must not be an s, which keeps the /Pages tree nodes out of the
    // count. Latin-1 maps each byte to one character, so binary streams do not upset the search.
    // Only page objects written uncompressed can be found this way.
    auto it = QRegularExpression(QStringLiteral("/Type\\s*/Page[^s]")).globalMatch(QString::fromLatin1(f.readAll()));
    while (it.hasNext()) {
        it.next();
        ++n;
    }
    return n;
}

TEST(PagePainterTest, LongPagePrintsOnSeveralPdfPages)
{
    QString html;
    for (int i = 1; i <= 400; ++i)
        html += QStringLiteral("<p>Чл. %1. Текст на члена, който заема един ред.</p>").arg(i);
    HtmlView view;
    view.showHtml(html);
    view.PrintHeader = QStringLiteral("&bЗакон за ДДС");
    view.PrintFooter = QStringLiteral("Варникор &bСтраница &p от &P");

    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("out.pdf")));
    printer.setPageSize(QPageSize(QPageSize::A4));

    PagePainter painter(view.document(), view.PrintHeader, view.PrintFooter);
    // The count is worked out on the same printer that is then printed to, because the layout
    // depends on its paper and margins.
    const int expected = painter.pageCount(&printer);
    EXPECT_GT(expected, 3);
    EXPECT_EQ(view.printTo(&printer), expected);
    // The PDF is read while its printer is still alive, so printTo must have ended the print job
    // by the time it returns.
    EXPECT_EQ(pdfPages(printer.outputFileName()), expected);

    // A short page is one page; a range prints only its pages.
    HtmlView small;
    small.showHtml(QStringLiteral("<p>Един ред</p>"));
    QPrinter one(QPrinter::HighResolution);
    one.setOutputFormat(QPrinter::PdfFormat);
    one.setOutputFileName(dir.filePath(QStringLiteral("one.pdf")));
    EXPECT_EQ(small.printTo(&one), 1);
    EXPECT_EQ(pdfPages(one.outputFileName()), 1);

    QPrinter range(QPrinter::HighResolution);
    range.setOutputFormat(QPrinter::PdfFormat);
    range.setOutputFileName(dir.filePath(QStringLiteral("range.pdf")));
    range.setPrintRange(QPrinter::PageRange);
    // Both ends are included: 2 to 3 is two pages. The range lies inside the document, which was
    // shown above to have more than three.
    range.setFromTo(2, 3);
    EXPECT_EQ(view.printTo(&range), 2);
    EXPECT_EQ(pdfPages(range.outputFileName()), 2);
}

TEST(PagePainterTest, PrintPreviewShowsThePages)
{
    ConfigHome config;
    QString html;
    for (int i = 1; i <= 300; ++i)
        html += QStringLiteral("<p>Ред %1</p>").arg(i);
    HtmlView view;
    view.showHtml(html);
    view.PrintHeader = QStringLiteral("&bЗаглавие");
    view.PrintFooter = QStringLiteral("Варникор &bСтраница &p от &P");
    // Stays -1 if the timer finds no preview dialog or no preview widget, which the last
    // comparison then reports.
    int previewPages = -1;
    // ExecWB does not return until the preview is closed, so the timer is set beforehand and fires
    // inside the dialog's own event loop. It reads the page count and then rejects the dialog,
    // which lets ExecWB return.
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QPrintPreviewDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        if (auto *w = dialog->findChild<QPrintPreviewWidget *>())
            previewPages = w->pageCount();
        dialog->reject();
    });
    ASSERT_NE(view.QueryStatusWB(HtmlView::OLECMDID_PRINTPREVIEW) & 2, 0);
    EXPECT_TRUE(view.ExecWB(HtmlView::OLECMDID_PRINTPREVIEW));
    QPrinter printer(QPrinter::HighResolution);
    // The comparison printer gets the stored page setup so that paper and margins match those of
    // the preview; other values could give another number of pages.
    PageSetup::applyTo(PageSetup::current(), &printer);
    const int expected = PagePainter(view.document(), view.PrintHeader, view.PrintFooter).pageCount(&printer);
    EXPECT_GT(expected, 1);
    EXPECT_EQ(previewPages, expected);
}

TEST(PagePainterTest, PageSetupLivesInTheBrowsersRegistryKey)
{
    ConfigHome config;
    const QString key = QStringLiteral("Software\\Microsoft\\Internet Explorer\\PageSetup");
    // What the document window writes before it prints is what the page painter uses.
    ASSERT_TRUE(modReg::SetRegString(modReg::HKEY_CURRENT_USER, key, QStringLiteral("header"), QStringLiteral("&bЗакон")));
    // The footer is stored as an empty string rather than left unset, so that reading it back can
    // be told apart from falling back to a default.
    ASSERT_TRUE(modReg::SetRegString(modReg::HKEY_CURRENT_USER, key, QStringLiteral("footer"), QString()));
    EXPECT_EQ(PageSetup::current().header, QStringLiteral("&bЗакон"));
    EXPECT_EQ(PageSetup::current().footer, QString()); // empty stays empty: no footer

    PageSetupValues v = PageSetup::current();
    v.orientation = QPageLayout::Landscape;
    v.paper = QPageSize::A5;
    // The order is left, top, right, bottom, in inches. The right margin differs from the others
    // so that mixed-up sides would show, and 1.25 has an exact binary form.
    v.marginsInch = QMarginsF(1, 0.5, 1.25, 0.5);
    PageSetup::setCurrent(v);
    const PageSetupValues back = PageSetup::current();
    EXPECT_EQ(back.orientation, QPageLayout::Landscape);
    EXPECT_EQ(back.paper, QPageSize::A5);
    EXPECT_DOUBLE_EQ(back.marginsInch.right(), 1.25);
    // The registry holds the margin as text, and it must parse back with a point as the decimal
    // separator.
    EXPECT_EQ(modReg::GetRegString(modReg::HKEY_CURRENT_USER, key, QStringLiteral("margin_right"), QString()).toDouble(), 1.25);
}

TEST(PagePainterTest, PageSetupValuesReachThePrinter)
{
    PageSetupValues v;
    v.paper = QPageSize::A5;
    v.orientation = QPageLayout::Landscape;
    v.marginsInch = QMarginsF(1, 0.5, 1, 0.5);
    QPrinter printer;
    PageSetup::applyTo(v, &printer);
    EXPECT_EQ(printer.pageLayout().pageSize().id(), QPageSize::A5);
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
    // Margins are set in inches and read in millimetres: 1 inch is 25.4 and half an inch 12.7. The
    // tolerance leaves room for rounding to the units of the layout.
    const QMarginsF mm = printer.pageLayout().margins(QPageLayout::Millimeter);
    EXPECT_NEAR(mm.left(), 25.4, 0.1);
    EXPECT_NEAR(mm.top(), 12.7, 0.1);
}


// Header, body and footer keep their size on paper at every printer resolution: the whole
// title in the header, "Страница k от N" in the footer of page k, every line of the body.
TEST(PagePainterTest, HeaderFooterAndBodyAtEveryResolution)
{
    const QString title = QStringLiteral("Закон за данък върху добавената стойност");
    QString html;
    for (int i = 1; i <= 250; ++i)
        html += QStringLiteral("<p>Чл. %1. Текст на члена номер %1.</p>").arg(i);
    HtmlView view;
    view.showHtml(html);
    view.PrintHeader = QStringLiteral("&b") + title;
    view.PrintFooter = QStringLiteral("Варникор &bСтраница &p от &P");
    QTemporaryDir dir;
    // The first count, at 72 dpi, is the one the others are measured against, and a difference of
    // one page either way is accepted.
    QList<int> counts;
    for (int dpi : {72, 300, 600, 1200}) {
        SCOPED_TRACE(dpi);
        QPrinter printer(QPrinter::HighResolution);
        printer.setResolution(dpi);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(dir.filePath(QStringLiteral("r%1.pdf").arg(dpi)));
        // Paper and margins are fixed here, so the resolution is the only thing that changes
        // between the rounds.
        printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(20, 20, 20, 20),
                                          QPageLayout::Millimeter));
        const int pages = view.printTo(&printer);
        ASSERT_GT(pages, 2);
        counts.append(pages);
        const QStringList text = pdfPagesText(printer.outputFileName());
        ASSERT_EQ(text.size(), pages) << "pdftotext (poppler-utils) must be installed";
        QString body;
        for (int k = 1; k <= pages; ++k) {
            QStringList lines = text.at(k - 1).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
            // SkipEmptyParts drops only lines of no length. Lines made of blanks must go too, or
            // they would be taken for the header or footer.
            lines.erase(std::remove_if(lines.begin(), lines.end(), [](const QString &l) { return l.trimmed().isEmpty(); }),
                        lines.end());
            // At least a header, one body line and a footer; the first and last lines are used
            // below without further checks.
            ASSERT_GE(lines.size(), 3);
            EXPECT_EQ(lines.first().trimmed(), title) << "page " << k;
            const QString footer = lines.last().simplified();
            EXPECT_TRUE(footer.startsWith(QStringLiteral("Варникор"))) << footer.toStdString();
            EXPECT_TRUE(footer.endsWith(QStringLiteral("Страница %1 от %2").arg(k).arg(pages))) << footer.toStdString();
            // Runs from the second line to the last but one, leaving out header and footer. The
            // lines of all pages are joined, so one lost or printed twice at a page break changes
            // the result.
            for (int i = 1; i + 1 < lines.size(); ++i)
                body += lines.at(i).simplified() + QLatin1Char('\n');
        }
        QString expected;
        // arg() replaces both places of %1 at once, so i = 7 gives "Чл. 7. Текст на члена номер
        // 7."
        for (int i = 1; i <= 250; ++i)
            expected += QStringLiteral("Чл. %1. Текст на члена номер %1.\n").arg(i);
        EXPECT_EQ(body, expected);
    }
    // The same layout on paper: the page count does not follow the resolution.
    for (int c : counts)
        EXPECT_LE(std::abs(c - counts.first()), 1) << c << " against " << counts.first();
}

// A title longer than the line wraps inside the header instead of running off the page.
TEST(PagePainterTest, LongTitleWrapsWhole)
{
    const QString title = QStringLiteral("Наредба за условията и реда за прилагане на мерките по отношение на "
                                         "данъчното облагане на доходите на физическите лица, събирането на "
                                         "задълженията и отчитането на постъпленията в републиканския бюджет");
    HtmlView view;
    view.showHtml(QStringLiteral("<p>Единствен член.</p>"));
    view.PrintHeader = QStringLiteral("&b") + title;
    view.PrintFooter = QStringLiteral("Варникор &bСтраница &p от &P");
    QTemporaryDir dir;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath(QStringLiteral("long.pdf")));
    ASSERT_EQ(view.printTo(&printer), 1);
    const QStringList text = pdfPagesText(printer.outputFileName());
    ASSERT_EQ(text.size(), 1);
    const QString page = text.first().simplified();
    // The body sentence divides the page: what precedes it is the header. The index is -1 if the
    // body is missing and 0 if nothing stands above it, and neither passes.
    const qsizetype body = page.indexOf(QStringLiteral("Единствен член."));
    ASSERT_GT(body, 0);
    // The line breaks of the wrapped title were already turned into spaces, so the title can be
    // compared as one string, and a word cut off at the margin would show.
    EXPECT_EQ(page.left(body).simplified(), title);
    EXPECT_TRUE(page.endsWith(QStringLiteral("Страница 1 от 1")));
}

} // namespace
