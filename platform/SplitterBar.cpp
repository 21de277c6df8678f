/*
 * A press notes the grab point, each move turns the distance from it into a new left edge through
 * dragTo, and a release ends the drag.
 */
#include "platform/SplitterBar.h"

#include <QMouseEvent>

#include <cmath>

#include "core/clsOptions.h"

SplitterBar::SplitterBar(int minLeft, int maxLeft, QWidget *parent) : QFrame(parent), m_min(minLeft), m_max(maxLeft)
{
    setCursor(Qt::SplitHCursor);
}

int SplitterBar::dragTo(int left, int dx, int minLeft, int maxLeft)
{
    // With limits 100 and 500, from 490 a dx of 30 gives 520; from there 5 is refused and -5 gives
    // 515.
    const bool apply = (left >= minLeft && left <= maxLeft) || (left < minLeft && dx > 0) || (left > maxLeft && dx < 0);
    return apply ? qMax(0, left + dx) : left;
}

std::optional<int> SplitterBar::stored(const char *key)
{
    bool ok = false;
    const double left = ModStaticOptions::GetOptions().DBProperty(key).trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(left))
        return std::nullopt;
    // Bounded first, because converting a double outside int's range is undefined.
    return int(qBound(-1e6, left, 1e6));
}

void SplitterBar::store(const char *key) const
{
    ModStaticOptions::GetOptions().setDBProperty(key, QString::number(x()));
}

void SplitterBar::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton && m_draggable) {
        m_dragging = true;
        m_grabX = int(event->position().x());
    }
    event->accept();
}

void SplitterBar::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    if (!m_dragging)
        return;
    const int left = x();
    // The position is relative to the bar, so once the window has moved it, the distance starts
    // from zero again.
    const int to = dragTo(left, int(event->position().x()) - m_grabX, m_min, m_max);
    if (to != left)
        emit dragged(to);
}

void SplitterBar::mouseReleaseEvent(QMouseEvent *event)
{
    m_dragging = false;
    event->accept();
}
