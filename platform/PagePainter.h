#pragma once

// Printing of a page: the page setup the browser keeps (paper, orientation, margins, header
// and footer), and the painter that lays a QTextDocument out on printer pages with a header
// and a footer line on each.

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QString>

#include <functional>

class QPrinter;
class QTextDocument;

struct PageSetupValues {
    // The browser's codes: "&b" alignment, "&p" page, "&P" pages, "&w" title, "&u" address,
    // "&d" date, "&t" time, "&&" ampersand.
    QString header = QStringLiteral("&w&bPage &p of &P");
    QString footer = QStringLiteral("&u&b&d");
    QPageSize::PageSizeId paper = QPageSize::A4;
    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QMarginsF marginsInch{0.75, 0.75, 0.75, 0.75}; // left, top, right, bottom
    QString printerName;
};

namespace PageSetup {

// The values in force: the browser's page-setup key of the user's registry
// ("Software\Microsoft\Internet Explorer\PageSetup": "header", "footer", "margin_left",
// "margin_top", "margin_right", "margin_bottom" in inches, and "paper_size", "orientation",
// "printer"), unless another store is set.
PageSetupValues current();
void setCurrent(const PageSetupValues &values);
void setStore(std::function<PageSetupValues()> load, std::function<void(const PageSetupValues &)> save);

// Paper, orientation and margins of the values onto a printer.
void applyTo(const PageSetupValues &values, QPrinter *printer);

} // namespace PageSetup

class PagePainter {
public:
    // header and footer carry the codes above; title and url fill "&w" and "&u".
    PagePainter(const QTextDocument *document, const QString &header, const QString &footer,
                const QString &title = QString(), const QString &url = QString());

    // Lays the document out for the printer's page and paints every page (or the printer's
    // chosen page range); returns the number of pages painted, 0 when the printer failed.
    int print(QPrinter *printer) const;
    // The number of pages the document takes on that printer.
    int pageCount(QPrinter *printer) const;

    // The left, centre and right parts of a header or footer for one page.
    struct Line { QString left, centre, right; };
    Line expand(const QString &codes, int page, int pages) const;

private:
    const QTextDocument *m_document;
    QString m_header, m_footer, m_title, m_url;
};
