/*
 * Keeps the page setup and prints a QTextDocument with a header and footer on every page. The
 * setup comes from the user's registry key or from the functions given to setStore(), and
 * applyTo() puts it on a printer, which has to happen before print() because all measuring is done
 * against the printer's page. print() and pageCount() share one path: geometryFor() measures the
 * header and footer to find the room left for the body, and layoutFor() lays out a copy of the
 * document with pages of exactly that size. print() then shifts that copy up one body height per
 * page and clips it.
 */
#include "platform/PagePainter.h"

#include "core/modReg.h"

#include <QAbstractTextDocumentLayout>
#include <QDateTime>
#include <QFontMetricsF>
#include <QList>
#include <QLocale>
#include <QPainter>
#include <QPrinter>
#include <QTextDocument>

#include <memory>

namespace PageSetup {

namespace {

struct Store {
    PageSetupValues memory;
    std::function<PageSetupValues()> load;
    std::function<void(const PageSetupValues &)> save;
};

// One Store for the whole program, built at the first call, so setStore() may be called before any
// other function here.
Store &store()
{
    static Store s;
    return s;
}

// The browser keeps its page setup in the user's registry, where the document window's
// print sets the header and footer for one job and puts the user's back afterwards.
const QString kKey = QStringLiteral("Software\\Microsoft\\Internet Explorer\\PageSetup");

QString reg(const QString &name, const QString &fallback)
{
    return modReg::GetRegString(modReg::HKEY_CURRENT_USER, kKey, name, fallback);
}

// A margin in inches that tolerates a decimal comma: "0,75" gives 0.75. Text that is empty or no
// number, and values outside 0 to 10 such as "12", give the fallback.
qreal regInches(const QString &name, qreal fallback)
{
    bool ok = false;
    const double v = reg(name, QString()).trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    return ok && v >= 0 && v <= 10 ? v : fallback;
}

PageSetupValues loadFromRegistry()
{
    // A default-constructed PageSetupValues supplies the fallback for header, footer and margins,
    // so the defaults are written down in one place, the struct itself.
    const PageSetupValues d;
    PageSetupValues v;
    v.header = reg(QStringLiteral("header"), d.header);
    v.footer = reg(QStringLiteral("footer"), d.footer);
    v.marginsInch = QMarginsF(regInches(QStringLiteral("margin_left"), d.marginsInch.left()),
                              regInches(QStringLiteral("margin_top"), d.marginsInch.top()),
                              regInches(QStringLiteral("margin_right"), d.marginsInch.right()),
                              regInches(QStringLiteral("margin_bottom"), d.marginsInch.bottom()));
    // Paper is stored as Qt's key for the size, "A4" for instance. Text that matches none of the
    // six sizes leaves v.paper at its default, so a size added to the dialog has to be added here
    // too.
    const QString paper = reg(QStringLiteral("paper_size"), QString());
    for (QPageSize::PageSizeId id : {QPageSize::A4, QPageSize::A3, QPageSize::A5, QPageSize::B5,
                                     QPageSize::Letter, QPageSize::Legal})
        if (QPageSize::key(id) == paper)
            v.paper = id;
    // Anything but the exact word "landscape", an empty value included, means portrait.
    v.orientation = reg(QStringLiteral("orientation"), QString()) == QLatin1String("landscape")
        ? QPageLayout::Landscape : QPageLayout::Portrait;
    v.printerName = reg(QStringLiteral("printer"), QString());
    return v;
}

// Writes the names that loadFromRegistry() reads, in the forms it expects. Margins get five
// decimals and a point whatever the locale: 0.75 becomes "0.75000".
void saveToRegistry(const PageSetupValues &v)
{
    modReg::CreateRegKey(modReg::HKEY_CURRENT_USER, kKey);
    auto set = [](const QString &name, const QString &value) {
        modReg::SetRegString(modReg::HKEY_CURRENT_USER, kKey, name, value);
    };
    set(QStringLiteral("header"), v.header);
    set(QStringLiteral("footer"), v.footer);
    set(QStringLiteral("margin_left"), QString::number(v.marginsInch.left(), 'f', 5));
    set(QStringLiteral("margin_top"), QString::number(v.marginsInch.top(), 'f', 5));
    set(QStringLiteral("margin_right"), QString::number(v.marginsInch.right(), 'f', 5));
    set(QStringLiteral("margin_bottom"), QString::number(v.marginsInch.bottom(), 'f', 5));
    set(QStringLiteral("paper_size"), QPageSize::key(v.paper));
    set(QStringLiteral("orientation"), v.orientation == QPageLayout::Landscape ? QStringLiteral("landscape")
                                                                            : QStringLiteral("portrait"));
    set(QStringLiteral("printer"), v.printerName);
}

} // namespace

// Loads afresh at each call, so a change made to the registry in between shows up in the next
// result.
PageSetupValues current()
{
    Store &s = store();
    return s.load ? s.load() : loadFromRegistry();
}

void setCurrent(const PageSetupValues &values)
{
    Store &s = store();
    s.memory = values;
    if (s.save)
        s.save(values);
    else
        saveToRegistry(values);
}

// The two functions are tested separately: an empty load keeps reading from the registry and an
// empty save keeps writing to it. Passing both empty returns to the registry altogether.
void setStore(std::function<PageSetupValues()> load, std::function<void(const PageSetupValues &)> save)
{
    Store &s = store();
    s.load = std::move(load);
    s.save = std::move(save);
}

void applyTo(const PageSetupValues &values, QPrinter *printer)
{
    if (!printer)
        return;
    // An empty name leaves the printer as the caller made it. A named printer is selected before
    // the layout is set, so that the layout goes to the printer that will use it.
    if (!values.printerName.isEmpty())
        printer->setPrinterName(values.printerName);
    // Margins are kept in inches and handed over in millimetres: 0.75 * 25.4 = 19.05.
    QPageLayout layout(QPageSize(values.paper), values.orientation,
                       values.marginsInch * 25.4, QPageLayout::Millimeter);
    printer->setPageLayout(layout);
}

} // namespace PageSetup

// Keeps the document's pointer, not a copy, so the document must outlive the painter. With a null
// document, print() and pageCount() return 0.
PagePainter::PagePainter(const QTextDocument *document, const QString &header, const QString &footer,
                         const QString &title, const QString &url)
    : m_document(document), m_header(header), m_footer(footer), m_title(title), m_url(url)
{
}

// Walks the codes once and starts a new part at each "&b"; the number of parts then decides where
// they go. With the title "T", "&w&bPage &p of &P" on page 2 of 5 gives "T" and "Page 2 of 5",
// which become left and right.
PagePainter::Line PagePainter::expand(const QString &codes, int page, int pages) const
{
    // The list starts with one empty part, so parts.last() is valid from the first character on.
    QStringList parts(QString{});
    const QLocale bg(QLocale::Bulgarian);
    const QDateTime now = QDateTime::currentDateTime();
    for (qsizetype i = 0; i < codes.size(); ++i) {
        const QChar c = codes.at(i);
        // A lone "&" at the very end has no code after it and is kept as text.
        if (c != QLatin1Char('&') || i + 1 >= codes.size()) {
            parts.last() += c;
            continue;
        }
        const QChar code = codes.at(++i);
        switch (code.unicode()) {
        case '&': parts.last() += QLatin1Char('&'); break;
        case 'b': parts.append(QString()); break;
        case 'p': parts.last() += QString::number(page); break;
        case 'P': parts.last() += QString::number(pages); break;
        case 'w': parts.last() += m_title; break;
        case 'u': parts.last() += m_url; break;
        case 'd': parts.last() += bg.toString(now.date(), QStringLiteral("dd.MM.yyyy")); break;
        case 'D': parts.last() += bg.toString(now.date(), QStringLiteral("d MMMM yyyy")); break;
        case 't': case 'T': parts.last() += now.time().toString(QStringLiteral("HH:mm")); break;
        // An unknown code is shown as written, ampersand included: "&x" stays "&x".
        default: parts.last() += c; parts.last() += code; break;
        }
    }
    Line line;
    if (parts.size() == 1) {
        line.left = parts.at(0);
    } else if (parts.size() == 2) {
        // Two parts mean left and right, not left and centre. To centre a text, it needs a "&b" on
        // both sides: "&bText&b" gives an empty left, "Text" and an empty right.
        line.left = parts.at(0);
        line.right = parts.at(1);
    } else {
        line.left = parts.at(0);
        line.centre = parts.at(1);
        // Parts after a third "&b" are joined to the right one, so no text is lost: "a&bb&bc&bd"
        // ends with "cd" on the right.
        line.right = parts.mid(2).join(QString());
    }
    return line;
}

namespace {

// The header and footer type: 8 points on paper, whatever the printer's resolution.
QFont bandFont()
{
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(8);
    return f;
}

// One header or footer laid out for a page width in the printer's units: the three parts on
// one row when they fit, else each part on rows of its own, wrapped at word ends.
struct Band {
    struct Part { QString text; Qt::Alignment align; QRectF rect; };
    QList<Part> parts;
    qreal height = 0;
};

Band layoutBand(const PagePainter::Line &line, const QFont &font, QPaintDevice *device, qreal width)
{
    Band band;
    // Metrics are taken for the printer, not the screen, so that widths compare with a page width
    // in the printer's units.
    const QFontMetricsF fm(font, device);
    const qreal gap = fm.averageCharWidth() * 2;
    const QList<QPair<QString, Qt::Alignment>> parts = {
        {line.left, Qt::AlignLeft}, {line.centre, Qt::AlignHCenter}, {line.right, Qt::AlignRight}};
    qreal total = 0;
    int used = 0;
    for (const auto &p : parts) {
        if (p.first.isEmpty())
            continue;
        total += fm.horizontalAdvance(p.first);
        ++used;
    }
    // An empty line gives a band of height 0, which geometryFor() takes as no band at all, without
    // a gap.
    if (used == 0)
        return band;
    // Parts of 100, 50 and 100 units with a gap of 10 need 250 + 2 * 10 = 270, so they share a row
    // on a page 300 wide and are stacked on one 260 wide.
    if (total + gap * (used - 1) <= width) {
        band.height = fm.height();
        for (const auto &p : parts)
            if (!p.first.isEmpty())
                band.parts.append({p.first, p.second, QRectF(0, 0, width, band.height)});
        return band;
    }
    for (const auto &p : parts) {
        if (p.first.isEmpty())
            continue;
        // The huge height leaves the width as the only limit, so the result tells how tall the
        // wrapped text gets. Each part starts where the one before it ended: heights of 10 and 20
        // put the second at 10 and make the band 30.
        const QRectF r = fm.boundingRect(QRectF(0, 0, width, 1e9), int(p.second) | Qt::TextWordWrap, p.first);
        band.parts.append({p.first, p.second, QRectF(0, band.height, width, r.height())});
        band.height += r.height();
    }
    return band;
}

// Where header, body and footer go on each page, in the printer's own units (device pixels),
// inside the printable area the page layout's margins leave.
struct Geometry {
    qreal width = 0;
    qreal headerHeight = 0;
    qreal footerHeight = 0;
    qreal gap = 0;        // between a band and the body
    qreal bodyTop = 0;
    qreal bodyHeight = 0;
};

Geometry geometryFor(QPrinter *printer, const PagePainter &painter, const QString &header, const QString &footer)
{
    Geometry g;
    const QRectF page = printer->pageRect(QPrinter::DevicePixel);
    g.width = page.width();
    const QFont font = bandFont();
    // The widest page numbers a document can reach decide the height of the bands.
    g.headerHeight = layoutBand(painter.expand(header, 9999, 9999), font, printer, g.width).height;
    g.footerHeight = layoutBand(painter.expand(footer, 9999, 9999), font, printer, g.width).height;
    g.gap = QFontMetricsF(font, printer).height();
    // Without a header the body starts at the top of the printable area. With a page of 1000, both
    // bands 20 and a gap of 20, bodyTop is 40, 40 is kept below, and the body gets 920.
    g.bodyTop = g.headerHeight > 0 ? g.headerHeight + g.gap : 0;
    const qreal below = g.footerHeight > 0 ? g.footerHeight + g.gap : 0;
    // A body of at least a quarter of the page, however long the bands.
    g.bodyHeight = std::max(page.height() / 4, page.height() - g.bodyTop - below);
    return g;
}

// The document laid out for the printer: its fonts, pictures and lengths measured on the
// printer itself, its pages the body's size.
std::unique_ptr<QTextDocument> layoutFor(const QTextDocument *source, QPrinter *printer, const Geometry &g)
{
    // Works on a clone, since the paint device and page size set below would otherwise change the
    // layout of the caller's own document.
    std::unique_ptr<QTextDocument> doc(source->clone(source->parent()));
    doc->documentLayout()->setPaintDevice(printer);
    doc->setPageSize(QSizeF(g.width, g.bodyHeight));
    return doc;
}

} // namespace

// Counts all pages of the document, whatever page range the printer is set to. Each call lays out
// a full copy, so its cost grows with the document.
int PagePainter::pageCount(QPrinter *printer) const
{
    if (!m_document || !printer)
        return 0;
    const Geometry g = geometryFor(printer, *this, m_header, m_footer);
    return layoutFor(m_document, printer, g)->pageCount();
}

int PagePainter::print(QPrinter *printer) const
{
    if (!m_document || !printer)
        return 0;
    const QFont font = bandFont();
    const Geometry g = geometryFor(printer, *this, m_header, m_footer);
    std::unique_ptr<QTextDocument> doc = layoutFor(m_document, printer, g);
    const int pages = std::max(1, doc->pageCount());

    int from = 1, to = pages;
    // A last page of 0 means up to the end. For a document of 10 pages, a range of 8 to 20 prints
    // 8 to 10, while 12 to 15 ends with from above to and returns before a print job is started.
    if (printer->printRange() == QPrinter::PageRange && printer->fromPage() > 0) {
        from = std::max(1, printer->fromPage());
        to = std::min(pages, printer->toPage() > 0 ? printer->toPage() : pages);
    }
    if (from > to)
        return 0;

    QPainter painter;
    if (!painter.begin(printer))
        return 0;
    int printed = 0;
    for (int page = from; page <= to; ++page) {
        // begin() has already opened the first sheet, so newPage() is called from the second one
        // on. When it fails, the pages painted so far are still counted.
        if (printed > 0 && !printer->newPage())
            break;
        // The shift and the clip below hold for one page; without the matching restore() they
        // would add up from page to page.
        painter.save();
        painter.setFont(font);
        painter.setPen(Qt::black);

        // Laid out again for each page, as the real page numbers may be narrower than the 9999
        // used for measuring.
        auto drawBand = [&](const Line &line, qreal top) {
            const Band band = layoutBand(line, font, printer, g.width);
            for (const Band::Part &p : band.parts)
                painter.drawText(p.rect.translated(0, top), int(p.align) | Qt::AlignTop | Qt::TextWordWrap, p.text);
        };
        // Both bands are drawn before the shift and the clip, which would move them or cut them
        // off.
        drawBand(expand(m_header, page, pages), 0);
        drawBand(expand(m_footer, page, pages), g.bodyTop + g.bodyHeight + (g.footerHeight > 0 ? g.gap : 0));

        // Brings this page's slice of the document to bodyTop. On page 3 with a body of 900 and
        // bodyTop 40 the shift is 40 - 1800 = -1760, so the document's line at 1800 lands at 40.
        painter.translate(0, g.bodyTop - (page - 1) * g.bodyHeight);
        const QRectF clip(0, (page - 1) * g.bodyHeight, g.width, g.bodyHeight);
        painter.setClipRect(clip);
        QAbstractTextDocumentLayout::PaintContext ctx;
        // The painter's clip cuts what would spill into the bands; the same rectangle in the
        // context lets the layout skip blocks outside this page.
        ctx.clip = clip;
        // Text without a colour of its own follows this palette, so it prints black even when the
        // program's colours are light on dark.
        ctx.palette.setColor(QPalette::Text, Qt::black);
        doc->documentLayout()->draw(&painter, ctx);
        painter.restore();
        ++printed;
    }
    painter.end();
    return printed;
}
