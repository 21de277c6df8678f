/*
 * Lays out buttons in a left and a right group, wrapping them onto more lines when the width is
 * too small. Adding a widget records its side through m_nextRight, which addItem reads when
 * addWidget calls it. Measuring and placing share arrange, so the height reported for a width
 * matches the lines later drawn at that width. Items that report themselves empty, such as hidden
 * widgets, take no room.
 */
#include "platform/ButtonRow.h"

#include <QStyle>
#include <QWidget>

#include <algorithm>

ButtonRow::ButtonRow(QWidget *parent) : QLayout(parent)
{
    setContentsMargins(0, 0, 0, 0);
}

ButtonRow::~ButtonRow()
{
    // The layout owns its items, though not their widgets; takeAt returns null once the list is
    // empty, which ends the loop.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void ButtonRow::addLeft(QWidget *w)
{
    m_nextRight = false;
    addWidget(w);
}

void ButtonRow::addRight(QWidget *w)
{
    m_nextRight = true;
    addWidget(w);
    // Back to left, so that a widget added later through plain addWidget does not land on the
    // right.
    m_nextRight = false;
}

void ButtonRow::addItem(QLayoutItem *item)
{
    m_items.append({item, m_nextRight});
    invalidate();
}

int ButtonRow::count() const
{
    return int(m_items.size());
}

QLayoutItem *ButtonRow::itemAt(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items[index].item : nullptr;
}

QLayoutItem *ButtonRow::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    QLayoutItem *item = m_items.takeAt(index).item;
    invalidate();
    return item;
}

int ButtonRow::gap() const
{
    // A negative spacing means none was set, so the style of the parent widget decides, or 6
    // pixels without a parent.
    if (spacing() >= 0)
        return spacing();
    const QWidget *w = parentWidget();
    return w ? w->style()->pixelMetric(QStyle::PM_LayoutHorizontalSpacing, nullptr, w) : 6;
}

QSize ButtonRow::sizeHint() const
{
    int width = 0;
    int height = 0;
    int shown = 0;
    for (const Entry &e : m_items) {
        if (e.item->isEmpty())
            continue;
        const QSize s = e.item->sizeHint();
        width += s.width();
        height = std::max(height, s.height());
        ++shown;
    }
    // Gaps lie between shown items: three buttons 80 wide with a gap of 6 need 240 + 12 = 252. The
    // max keeps an empty row from subtracting a gap.
    width += std::max(0, shown - 1) * gap();
    const QMargins m = contentsMargins();
    return QSize(width + m.left() + m.right(), height + m.top() + m.bottom());
}

QSize ButtonRow::minimumSize() const
{
    int width = 0;
    int height = 0;
    for (const Entry &e : m_items) {
        if (e.item->isEmpty())
            continue;
        const QSize s = e.item->sizeHint().expandedTo(e.item->minimumSize());
        // The widest item counts, not the sum, because arrange can give each button its own line.
        width = std::max(width, s.width());
        height = std::max(height, s.height());
    }
    const QMargins m = contentsMargins();
    return QSize(width + m.left() + m.right(), height + m.top() + m.bottom());
}

Qt::Orientations ButtonRow::expandingDirections() const
{
    return {};
}

bool ButtonRow::hasHeightForWidth() const
{
    return true;
}

int ButtonRow::heightForWidth(int width) const
{
    return arrange(QRect(0, 0, width, 0), false);
}

void ButtonRow::setGeometry(const QRect &rect)
{
    // The base class stores the rectangle that geometry() returns.
    QLayout::setGeometry(rect);
    arrange(rect, true);
}

int ButtonRow::arrange(const QRect &rect, bool place) const
{
    const QMargins m = contentsMargins();
    const QRect inner = rect.adjusted(m.left(), m.top(), -m.right(), -m.bottom());
    const int room = std::max(0, inner.width());
    const int space = gap();

    struct Shown {
        QLayoutItem *item;
        QSize size;
        bool right;
    };
    QList<Shown> shown;
    for (const Entry &e : m_items) {
        if (e.item->isEmpty())
            continue;
        QSize s = e.item->sizeHint().expandedTo(e.item->minimumSize());
        // An item wider than the row is cut to the row's width, so it still fits on a line alone.
        s.setWidth(std::min(s.width(), room));
        shown.append({e.item, s, e.right});
    }
    if (shown.isEmpty())
        return 0;

    // The lines: all on one when they fit, else the left ones, then the right ones, each
    // group filling its lines in order.
    QList<QList<Shown>> lines;
    int total = 0;
    for (const Shown &s : shown)
        total += s.size.width();
    total += int(shown.size() - 1) * space;
    if (total <= room) {
        lines.append(shown);
    } else {
        // With room 200 and gap 6, left buttons of 80, 80 and 80 and a right one of 60 need 318.
        // The left ones fill 166, the third would reach 252 and starts a new line, and the right
        // one takes a third line.
        for (bool right : {false, true}) {
            QList<Shown> line;
            int used = 0;
            for (const Shown &s : shown) {
                if (s.right != right)
                    continue;
                const int add = line.isEmpty() ? s.size.width() : used + space + s.size.width();
                if (!line.isEmpty() && add > room) {
                    lines.append(line);
                    line.clear();
                    used = s.size.width();
                } else {
                    used = add;
                }
                line.append(s);
            }
            if (!line.isEmpty())
                lines.append(line);
        }
    }

    int y = inner.top();
    for (qsizetype li = 0; li < lines.size(); ++li) {
        const QList<Shown> &line = lines[li];
        int height = 0;
        for (const Shown &s : line)
            height = std::max(height, s.size.height());
        if (place) {
            // Left ones from the left edge, right ones up to the right edge.
            int x = inner.left();
            for (const Shown &s : line) {
                if (s.right)
                    break;
                s.item->setGeometry(QRect(x, y, s.size.width(), height));
                x += s.size.width() + space;
            }
            int xr = inner.left() + room;
            // Runs backwards from the right edge, so the right buttons keep their order. With room
            // 200 and gap 6, widths 60 and 50 land at 84 and 150.
            for (qsizetype i = line.size() - 1; i >= 0; --i) {
                const Shown &s = line[i];
                if (!s.right)
                    break;
                xr -= s.size.width();
                s.item->setGeometry(QRect(xr, y, s.size.width(), height));
                xr -= space;
            }
        }
        y += height;
        // No gap follows the last line: two lines of 24 with a gap of 6 make 54, plus margins.
        if (li + 1 < lines.size())
            y += space;
    }
    return y - inner.top() + m.top() + m.bottom();
}
