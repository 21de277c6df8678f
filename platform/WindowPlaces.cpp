/*
 * Works out where windows open, with some functions reading the live windows and others doing pure
 * rectangle arithmetic on their arguments. placeOwnWindow joins them: it finds the opener, steps
 * away from it within the working area, then pushes the result below the menu band. The live
 * rectangles are in global screen coordinates, so they can be compared directly. QRect's right()
 * and bottom() name the last pixel inside, which is why edges are adjusted by one throughout.
 */
#include "platform/WindowPlaces.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QWidget>

#include <algorithm>
#include <cstdlib>

#include "platform/VForm.h"

namespace WindowPlaces {

QRect workingArea()
{
    QMdiArea *a = VForm::mainArea();
    if (!a || !a->viewport())
        return QRect();
    return QRect(a->viewport()->mapToGlobal(QPoint(0, 0)), a->viewport()->size());
}

QRect menuBand()
{
    const QWidget *main = VForm::mainWindow();
    const QRect area = workingArea();
    if (!main || area.isEmpty())
        return QRect();
    const QRect frame = main->frameGeometry();
    if (area.top() <= frame.top())
        return QRect();
    // With the frame's top at 100 and the area's at 180, the band covers rows 100 to 179.
    return QRect(QPoint(frame.left(), frame.top()), QPoint(frame.right(), area.top() - 1));
}

int titleBarHeight(const QWidget *w)
{
    QStyleOptionTitleBar bar;
    bar.initFrom(w);
    bar.titleBarFlags = Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint;
    return w->style()->pixelMetric(QStyle::PM_TitleBarHeight, &bar, w);
}

int step(const QWidget *w)
{
    // The floor of 8 keeps successive windows visibly apart under a style with very low title
    // bars; 20 serves when there is no widget to ask.
    return w ? std::max(8, titleBarHeight(w)) : 20;
}

QRect openerOnScreen(const QWidget *self)
{
    QWidget *active = QApplication::activeWindow();
    if (active && active != self && active != VForm::mainWindow() && active->isVisible())
        return active->frameGeometry();
    QMdiArea *a = VForm::mainArea();
    QMdiSubWindow *cur = a ? a->currentSubWindow() : nullptr;
    if (!cur || cur->widget() == self || !cur->isVisible() || cur->isMinimized() || cur->property("infoWindow").toBool())
        return QRect();
    // The subwindow's position is relative to the viewport, so it is mapped to the screen to match
    // the other branch.
    return QRect(a->viewport()->mapToGlobal(cur->pos()), cur->size());
}

QPoint nearOpener(const QRect &opener, const QSize &size, const QRect &area, int step)
{
    QPoint p = opener.topLeft() + QPoint(step, step);
    if (area.isEmpty())
        return p;
    // For an area from 0 to 999, a window 400 wide wanted at 720 moves back to 1000 - 400 = 600.
    // The max() is applied last, so a window wider than the area starts at its left edge.
    p.setX(std::max(area.left(), std::min(p.x(), area.right() + 1 - size.width())));
    p.setY(std::max(area.top(), std::min(p.y(), area.bottom() + 1 - size.height())));
    return p;
}

QPoint offBand(const QRect &frame, const QRect &band)
{
    if (band.isEmpty() || !frame.intersects(band))
        return frame.topLeft();
    return QPoint(frame.left(), band.bottom() + 1);
}

// Each candidate puts the frame just past one side of keep and slides it along the other axis into
// the area. Of those that fit, the smallest sum of horizontal and vertical movement wins; on a tie
// the earlier one stays, since the comparison is strict.
std::optional<QPoint> clearOf(const QRect &frame, const QRect &keep, const QRect &area)
{
    if (!frame.intersects(keep))
        return frame.topLeft();
    const int w = frame.width();
    const int h = frame.height();
    auto along = [](int at, int lo, int hi, int length) { return std::max(lo, std::min(at, hi + 1 - length)); };
    const QPoint candidates[] = {
        {keep.right() + 1, along(frame.top(), area.top(), area.bottom(), h)},
        {keep.left() - w, along(frame.top(), area.top(), area.bottom(), h)},
        {along(frame.left(), area.left(), area.right(), w), keep.bottom() + 1},
        {along(frame.left(), area.left(), area.right(), w), keep.top() - h},
    };
    std::optional<QPoint> best;
    int bestMove = 0;
    for (const QPoint &p : candidates) {
        const QRect r(p, frame.size());
        if (!area.contains(r) || r.intersects(keep))
            continue;
        const int moved = std::abs(p.x() - frame.left()) + std::abs(p.y() - frame.top());
        if (!best || moved < bestMove) {
            best = p;
            bestMove = moved;
        }
    }
    return best;
}

void placeOwnWindow(QWidget *w)
{
    const QRect area = workingArea();
    if (!w || area.isEmpty())
        return;
    // A window not sized yet takes the size it asks for when it is shown.
    const QSize size = w->testAttribute(Qt::WA_Resized) ? w->frameGeometry().size() : w->sizeHint().expandedTo(w->minimumSize());
    // Qt sets WA_Moved once a window has been moved explicitly, so a place restored beforehand is
    // kept here.
    if (!w->testAttribute(Qt::WA_Moved)) {
        // Near what opened it: another window of its own, the window in front in the area,
        // or the working area itself.
        const QRect opener = openerOnScreen(w);
        w->move(nearOpener(opener.isEmpty() ? area : opener, size, area, step(w)));
    }
    // This runs for kept places too: a window stored over the menus is lowered, its left edge
    // unchanged.
    w->move(offBand(QRect(w->pos(), size), menuBand()));
}

} // namespace WindowPlaces
