/*
 * Turns a QTextDocument into one RTF string of plain ASCII. The writer walks the frame tree from
 * the root, sending blocks, tables and pictures to a body string, and each format it meets asks
 * for a font or colour number, which adds the entry on first use. The header with both tables is
 * therefore put together after the walk, though it stands before the body in the result. Pictures
 * come from a second document when one is given, and each is loaded once per name.
 */
#include "platform/RtfWriter.h"

#include "core/Cp1251.h"
#include "platform/Twips.h"

#include <QBuffer>
#include <QColor>
#include <QHash>
#include <QImage>
#include <QImageReader>
#include <QMetaObject>
#include <QPixmap>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace {

// Serves one run() only: the body is appended to and never cleared, so a second run would repeat
// the text. It keeps bare pointers to both documents, which must outlive it.
class Writer {
public:
    Writer(const QTextDocument *doc, const QTextDocument *resources) : m_doc(doc), m_res(resources ? resources : doc)
    {
        // Font 0 has to exist before any text is written: \deff0 names it, and runs without a
        // family fall back on it.
        m_fonts.append(doc->defaultFont().family().isEmpty() ? QStringLiteral("Times New Roman")
                                                             : doc->defaultFont().family());
        m_fontIndex.insert(m_fonts.first(), 0);
        m_colors.append(QColor()); // \cf0: the reader's default
        m_body.reserve(doc->characterCount() * 2 + 256);
    }

    QString run()
    {
        // Must come before the header is built, because this walk is what fills m_fonts and
        // m_colors.
        writeFrame(m_doc->rootFrame(), false);
        QString out;
        out.reserve(m_body.size() + 512);
        out += QStringLiteral("{\\rtf1\\ansi\\ansicpg1251\\deff0\\uc1{\\fonttbl");
        for (int i = 0; i < m_fonts.size(); ++i) {
            out += QStringLiteral("{\\f%1\\fnil\\fcharset204 ").arg(i);
            appendText(out, m_fonts.at(i));
            out += QStringLiteral(";}");
        }
        out += QStringLiteral("}{\\colortbl;");
        // Starts at 1 because the lone semicolon after \colortbl already stands for entry 0.
        for (int i = 1; i < m_colors.size(); ++i) {
            const QColor &c = m_colors.at(i);
            out += QStringLiteral("\\red%1\\green%2\\blue%3;").arg(c.red()).arg(c.green()).arg(c.blue());
        }
        out += QStringLiteral("}\n");
        out += m_body;
        out += QStringLiteral("}");
        return out;
    }

private:
    // The number returned is the position in m_fonts, so entries may only be appended: numbers
    // already written into the body would otherwise point to another font.
    int fontIndex(const QString &family)
    {
        const QString f = family.isEmpty() ? m_fonts.first() : family;
        auto it = m_fontIndex.constFind(f);
        if (it != m_fontIndex.constEnd())
            return it.value();
        const int i = int(m_fonts.size());
        m_fonts.append(f);
        m_fontIndex.insert(f, i);
        return i;
    }

    // Returns 0 for an invalid colour, which callers take as "write nothing".
    int colorIndex(const QColor &c)
    {
        if (!c.isValid())
            return 0;
        // rgb() leaves the transparency out, so a half-transparent red and a solid one share an
        // entry.
        const QRgb key = c.rgb();
        auto it = m_colorIndex.constFind(key);
        if (it != m_colorIndex.constEnd())
            return it.value();
        const int i = int(m_colors.size());
        m_colors.append(c);
        m_colorIndex.insert(key, i);
        return i;
    }

    // Text with RTF's special characters escaped; non-ASCII as \uN and its Windows-1251 byte.
    static void appendText(QString &out, QStringView text)
    {
        for (const QChar ch : text) {
            const char16_t u = ch.unicode();
            switch (u) {
            case u'\\': out += QLatin1String("\\\\"); continue;
            case u'{': out += QLatin1String("\\{"); continue;
            case u'}': out += QLatin1String("\\}"); continue;
            // The space ends the control word and is not shown; without it a following "le" would
            // be read as part of the word, \table. The same holds for \line.
            case u'\t': out += QLatin1String("\\tab "); continue;
            case 0x2028: case u'\n': out += QLatin1String("\\line "); continue;
            case 0x00A0: out += QLatin1String("\\~"); continue;
            case 0x00AD: out += QLatin1String("\\-"); continue;
            // Qt's marks for embedded objects, frame edges and paragraph ends are not text; what
            // they stand for is written from the document's structure.
            case 0xFFFC: case 0xFDD0: case 0xFDD1: case 0x2029: continue;
            default: break;
            }
            if (u < 0x80) {
                out += ch;
                continue;
            }
            unsigned char b = 0;
            const bool has = Cp1251::FromUnicode(u, &b);
            out += QLatin1String("\\u");
            out += QString::number(int(qint16(u))); // RTF reads N as a signed 16-bit value
            if (has) {
                static const char hex[] = "0123456789abcdef";
                out += QLatin1String("\\'");
                out += QLatin1Char(hex[b >> 4]);
                out += QLatin1Char(hex[b & 15]);
            } else {
                out += QLatin1Char('?');
            }
        }
    }

    // Writes into a group the caller has opened with a brace; closing that group is what ends the
    // formatting, as nothing here switches bold or italic off again.
    void writeCharFormat(const QTextCharFormat &f, int headingLevel)
    {
        const QStringList families = f.fontFamilies().toStringList();
        // Only the first family of the list is used; with no list value(0) is empty and fontIndex
        // gives font 0.
        m_body += QStringLiteral("\\f%1").arg(fontIndex(families.value(0)));
        qreal pt = f.fontPointSize();
        // 0.75 points to the pixel agrees with Twips: 15 twips a pixel against 20 a point. A size
        // of 16 pixels becomes 12 points.
        if (pt <= 0 && f.hasProperty(QTextFormat::FontPixelSize))
            pt = f.intProperty(QTextFormat::FontPixelSize) * 0.75;
        if (pt <= 0) {
            // pointSizeF() is -1 for a default font set in pixels, hence the second fallback to
            // 12.
            pt = m_doc->defaultFont().pointSizeF();
            if (pt <= 0)
                pt = 12;
            // Headings and "font size=" give a step from the normal size, as Qt scales it.
            if (f.hasProperty(QTextFormat::FontSizeAdjustment)) {
                static const qreal factors[] = {0.7, 0.8, 1.0, 1.2, 1.5, 2.0, 2.4};
                // Adjustments -2 to 4 map to places 0 to 6, and 0 lands on factor 1.0. With a
                // normal size of 12, an adjustment of 3 takes factor 2.0 and gives 24 points.
                const int step = std::clamp(f.intProperty(QTextFormat::FontSizeAdjustment) + 2, 0, 6);
                pt *= factors[step];
            }
        }
        // \fs counts half points, so 10.5 points is written as \fs21.
        m_body += QStringLiteral("\\fs%1").arg(int(std::lround(pt * 2)));
        const bool bold = f.fontWeight() >= QFont::DemiBold || headingLevel > 0;
        if (bold)
            m_body += QLatin1String("\\b");
        if (f.fontItalic())
            m_body += QLatin1String("\\i");
        if (f.fontUnderline())
            m_body += QLatin1String("\\ul");
        if (f.fontStrikeOut())
            m_body += QLatin1String("\\strike");
        if (f.verticalAlignment() == QTextCharFormat::AlignSuperScript)
            m_body += QLatin1String("\\super");
        else if (f.verticalAlignment() == QTextCharFormat::AlignSubScript)
            m_body += QLatin1String("\\sub");
        if (f.hasProperty(QTextFormat::ForegroundBrush)) {
            const int ci = colorIndex(f.foreground().color());
            if (ci)
                m_body += QStringLiteral("\\cf%1").arg(ci);
        }
        if (f.hasProperty(QTextFormat::BackgroundBrush) && f.background().style() != Qt::NoBrush) {
            const int ci = colorIndex(f.background().color());
            if (ci)
                m_body += QStringLiteral("\\highlight%1").arg(ci);
        }
        // Ends the last control word; the reader drops this space, so the text can follow
        // directly.
        m_body += QLatin1Char(' ');
    }

    // Within a table the block writes no \par: \cell or a \line from the caller separates it from
    // what follows.
    void writeBlock(const QTextBlock &block, bool inTable)
    {
        const QTextBlockFormat bf = block.blockFormat();
        // Clears what the previous paragraph set, since RTF carries paragraph settings over;
        // below, only departures from the defaults are written. \intbl has to follow, as \pard
        // clears it too.
        m_body += QLatin1String("\\pard\\plain");
        if (inTable)
            m_body += QLatin1String("\\intbl");
        const Qt::Alignment a = bf.alignment();
        if (a & Qt::AlignHCenter)
            m_body += QLatin1String("\\qc");
        else if (a & Qt::AlignRight)
            m_body += QLatin1String("\\qr");
        else if (a & Qt::AlignJustify)
            m_body += QLatin1String("\\qj");
        if (bf.leftMargin() > 0)
            m_body += QStringLiteral("\\li%1").arg(Twips::fromPixelsRounded(bf.leftMargin()));
        if (bf.rightMargin() > 0)
            m_body += QStringLiteral("\\ri%1").arg(Twips::fromPixelsRounded(bf.rightMargin()));
        // Unlike the margins this may be negative, for a hanging first line: -20 pixels gives
        // \fi-300.
        if (bf.textIndent() != 0)
            m_body += QStringLiteral("\\fi%1").arg(Twips::fromPixelsRounded(bf.textIndent()));
        if (bf.topMargin() > 0)
            m_body += QStringLiteral("\\sb%1").arg(Twips::fromPixelsRounded(bf.topMargin()));
        if (bf.bottomMargin() > 0)
            m_body += QStringLiteral("\\sa%1").arg(Twips::fromPixelsRounded(bf.bottomMargin()));
        const int heading = bf.headingLevel();
        // RTF counts outline levels from 0, so heading level 1 is \outlinelevel0.
        if (heading > 0)
            m_body += QStringLiteral("\\outlinelevel%1").arg(heading - 1);
        m_body += QLatin1Char(' ');
        if (QTextList *list = block.textList()) {
            // The list's mark is not text of the block: write it before the text.
            const QTextListFormat::Style style = list->format().style();
            const bool bullet = style == QTextListFormat::ListDisc || style == QTextListFormat::ListCircle
                || style == QTextListFormat::ListSquare;
            const QString mark = bullet ? QString() : list->itemText(block);
            m_body += QLatin1Char('{');
            writeCharFormat(block.charFormat(), 0);
            if (bullet)
                m_body += QLatin1String("\\bullet");
            else
                appendText(m_body, mark);
            m_body += QLatin1String("\\tab}");
        }
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            if (!frag.isValid())
                continue;
            if (frag.charFormat().isImageFormat()) {
                // One picture for each of its characters: the same picture side by side.
                const QTextImageFormat image = frag.charFormat().toImageFormat();
                for (int i = 0; i < frag.length(); ++i)
                    writePicture(image);
                continue;
            }
            // A group for each fragment keeps its font, weight and colour from running into the
            // next one.
            m_body += QLatin1Char('{');
            writeCharFormat(frag.charFormat(), heading);
            appendText(m_body, frag.text());
            m_body += QLatin1Char('}');
        }
        if (!inTable)
            m_body += QLatin1String("\\par\n");
    }

    // Each row is its definition (\trowd and one \cellx per column), then its contents, then \row.
    // The number of \cell must match the number of \cellx, so covered cells get a \cell as well.
    void writeTable(QTextTable *table)
    {
        const int rows = table->rows();
        const int cols = table->columns();
        // Column edges over a text width of 9000 twips: the table's own widths where it
        // gives them (per cent or fixed), the rest shared evenly.
        const int width = 9000;
        const QList<QTextLength> widths = table->format().columnWidthConstraints();
        QList<int> edges;
        int edge = 0;
        for (int c = 0; c < cols; ++c) {
            // A list shorter than the column count gives a default QTextLength here, which has no
            // fixed or percentage width and so keeps the even share.
            const QTextLength l = widths.value(c);
            int w = width / std::max(1, cols);
            if (l.type() == QTextLength::PercentageLength && l.rawValue() > 0)
                w = int(width * l.rawValue() / 100);
            else if (l.type() == QTextLength::FixedLength && l.rawValue() > 0)
                w = Twips::fromPixelsRounded(l.rawValue());
            // \cellx takes the right edge, not the width, so widths are summed: three columns
            // without widths give 3000, 6000 and 9000. The least width of 100 keeps the edges
            // rising.
            edge += std::max(w, 100);
            edges.append(edge);
        }
        for (int r = 0; r < rows; ++r) {
            m_body += QLatin1String("\\trowd\\trgaph70");
            for (int c = 0; c < cols; ++c) {
                m_body += QLatin1String("\\clbrdrt\\brdrs\\clbrdrl\\brdrs\\clbrdrb\\brdrs\\clbrdrr\\brdrs");
                m_body += QStringLiteral("\\cellx%1").arg(edges.at(c));
            }
            m_body += QLatin1Char('\n');
            for (int c = 0; c < cols; ++c) {
                // For a merged cell this returns the same cell at each place it covers, with the
                // row and column of its top left corner; only there do both match.
                const QTextTableCell cell = table->cellAt(r, c);
                // Merged cells: the covered ones stay empty.
                if (cell.row() == r && cell.column() == c) {
                    bool first = true;
                    for (auto it = cell.begin(); !it.atEnd(); ++it) {
                        if (QTextFrame *inner = it.currentFrame()) {
                            // A table inside a cell: its text, row by row.
                            writeFlattened(inner);
                        } else {
                            if (!first)
                                m_body += QLatin1String("\\line ");
                            writeBlock(it.currentBlock(), true);
                            first = false;
                        }
                    }
                } else {
                    m_body += QLatin1String("\\pard\\intbl ");
                }
                m_body += QLatin1String("\\cell ");
            }
            m_body += QLatin1String("\\row\n");
        }
        // Takes the text after the table out of the table state that \intbl set.
        m_body += QLatin1String("\\pard\n");
    }

    // Goes down through frames of any depth and ends every block with \line, so that all of it
    // stays inside the one outer cell.
    void writeFlattened(QTextFrame *frame)
    {
        for (auto it = frame->begin(); !it.atEnd(); ++it) {
            if (QTextFrame *inner = it.currentFrame()) {
                writeFlattened(inner);
            } else {
                writeBlock(it.currentBlock(), true);
                m_body += QLatin1String("\\line ");
            }
        }
    }

    void writeFrame(QTextFrame *frame, bool inTable)
    {
        for (auto it = frame->begin(); !it.atEnd(); ++it) {
            if (QTextFrame *inner = it.currentFrame()) {
                // The table test comes first because a QTextTable is a QTextFrame too. Other
                // frames add no markup of their own; their content joins the flow.
                if (auto *table = qobject_cast<QTextTable *>(inner))
                    writeTable(table);
                else
                    writeFrame(inner, inTable);
            } else {
                writeBlock(it.currentBlock(), inTable);
            }
        }
    }

    // size and hex count only when ok is true. A failed load is kept as well, so a missing picture
    // is not tried again.
    struct Picture {
        bool ok = false;
        bool jpeg = false;
        QSize size;   // its own, in pixels
        QString hex;  // its bytes
    };

    // The bytes of a picture as the page loads it (its own file), read by the browser that
    // holds the page, with the browser's rules on what it may read.
    QByteArray fileBytes(const QString &name) const
    {
        // Stays invalid when the document has no parent or the parent has no such method; the
        // result is then an empty array and loadPicture turns to the document's own resources.
        QVariant r;
        QObject *owner = m_res->parent();
        if (owner && owner->metaObject()->indexOfMethod("loadResource(int,QUrl)") >= 0)
            QMetaObject::invokeMethod(owner, "loadResource", Qt::DirectConnection, Q_RETURN_ARG(QVariant, r),
                                      Q_ARG(int, int(QTextDocument::ImageResource)), Q_ARG(QUrl, QUrl(name)));
        return r.userType() == QMetaType::QByteArray ? r.toByteArray() : QByteArray();
    }

    Picture loadPicture(const QString &name) const
    {
        Picture p;
        QByteArray bytes = fileBytes(name);
        QImage image;
        if (bytes.isEmpty()) {
            // What the page holds of it: a picture of its own, or one given as data.
            const QVariant v = m_res->resource(QTextDocument::ImageResource, QUrl(name));
            if (v.userType() == QMetaType::QByteArray)
                bytes = v.toByteArray();
            else if (v.userType() == QMetaType::QImage)
                image = v.value<QImage>();
            else if (v.userType() == QMetaType::QPixmap)
                image = v.value<QPixmap>().toImage();
        }
        // The kind is told by the first bytes, not by the name. PNG and JPEG bytes go in
        // unchanged, so only their size is asked for here.
        const bool png = bytes.startsWith("\x89PNG\r\n\x1a\n");
        p.jpeg = bytes.startsWith("\xff\xd8\xff");
        if (png || p.jpeg) {
            QBuffer buffer(&bytes);
            QImageReader reader(&buffer);
            p.size = reader.size();
        }
        // Also reached when a PNG or JPEG signature is there but no size can be read.
        if (!p.size.isValid()) {
            // Any other kind (GIF, BMP, ...) goes in as PNG.
            if (image.isNull())
                image = QImage::fromData(bytes);
            if (image.isNull())
                return p;
            p.jpeg = false;
            p.size = image.size();
            bytes.clear();
            QBuffer out(&bytes);
            out.open(QIODevice::WriteOnly);
            if (!image.save(&out, "PNG"))
                return p;
        }
        // A zero side is valid for QSize, but writePicture divides by both sides.
        if (p.size.isEmpty())
            return p;
        const QByteArray hex = bytes.toHex();
        p.hex.reserve(hex.size() + hex.size() / 128 + 1);
        // Breaks the digits into lines of 128, or 64 bytes. The break before the first line is
        // needed: it ends \pichgoal, whose number would otherwise swallow the leading hex digits.
        for (qsizetype i = 0; i < hex.size(); i += 128) {
            p.hex += QLatin1Char('\n');
            p.hex += QLatin1String(hex.constData() + i, std::min<qsizetype>(128, hex.size() - i));
        }
        p.ok = true;
        return p;
    }

    // The picture at the size the page gives it (its own size for what the page leaves out,
    // in proportion when only one side is given).
    void writePicture(const QTextImageFormat &f)
    {
        auto it = m_pictures.find(f.name());
        if (it == m_pictures.end())
            it = m_pictures.insert(f.name(), loadPicture(f.name()));
        const Picture &p = it.value();
        if (!p.ok)
            return;
        const qreal w = f.width() > 0 ? f.width() : 0;
        const qreal h = f.height() > 0 ? f.height() : 0;
        QSizeF shown(p.size);
        // A picture of 400 by 200 pixels with only a width of 100 is shown at 100 by 50, so its
        // goals are 1500 and 750 twips.
        if (w > 0 && h > 0)
            shown = QSizeF(w, h);
        else if (w > 0)
            shown = QSizeF(w, w * p.size.height() / p.size.width());
        else if (h > 0)
            shown = QSizeF(h * p.size.width() / p.size.height(), h);
        m_body += QStringLiteral("{\\pict\\%1\\picw%2\\pich%3\\picwgoal%4\\pichgoal%5")
                      .arg(p.jpeg ? QStringLiteral("jpegblip") : QStringLiteral("pngblip"))
                      .arg(p.size.width())
                      .arg(p.size.height())
                      .arg(Twips::fromPixelsRounded(shown.width()))
                      .arg(Twips::fromPixelsRounded(shown.height()));
        m_body += p.hex;
        m_body += QLatin1Char('}');
    }

    const QTextDocument *m_doc;
    const QTextDocument *m_res;   // where the pictures come from
    QHash<QString, Picture> m_pictures;
    QString m_body;
    QStringList m_fonts;
    // Position of each name in m_fonts; the two must grow together.
    QHash<QString, int> m_fontIndex;
    QList<QColor> m_colors;
    // Keyed by the opaque colour. Entry 0 is not listed, so real black gets an entry of its own
    // and is not mixed up with the reader's default.
    QHash<QRgb, int> m_colorIndex;
};

} // namespace

namespace RtfWriter {

QString write(const QTextDocument *document, const QTextDocument *resources)
{
    // A null document gives an empty string, while an empty document still gives a complete RTF
    // text.
    if (!document)
        return QString();
    return Writer(document, resources).run();
}

} // namespace RtfWriter
