#pragma once

// Where windows open. A window of its own opens over the main window's working area (its
// MDI area), never over the menus and the toolbar, near the window that opened it; a
// window of the area that another one opens comes one step down and right of it. The
// geometry is plain arithmetic on rectangles, so that it can be checked without windows;
// the rectangles of the main window come from the window the shell registered with
// VForm::setMainArea.

#include <QPoint>
#include <QRect>
#include <QSize>

#include <optional>

class QWidget;

namespace WindowPlaces {

// The main window's working area on the screen; empty while there is no main window.
QRect workingArea();
// The band of the main window above its working area on the screen: the menus and the toolbar.
QRect menuBand();
// The height of a title bar of window w, by its style.
int titleBarHeight(const QWidget *w);
// The step between windows that follow one another: the height of a title bar.
int step(const QWidget *w);
// The window that opens `self`, on the screen: the active window of its own (not the main
// window), else the window in front in the main window's area (not the info window behind the
// others); empty for none.
QRect openerOnScreen(const QWidget *self);

// The place of a window of frame size `size` opened from `opener`: one step down and right
// of the opener's top-left corner, moved back inside `area` where it would leave it (the top
// left corner of the area when it is larger).
QPoint nearOpener(const QRect &opener, const QSize &size, const QRect &area, int step);
// The place of `frame` just below `band` when it covers any of it; otherwise where it is.
QPoint offBand(const QRect &frame, const QRect &band);
// A place for `frame` inside `area` that covers nothing of `keep`: right of it, left of it,
// below it or above it, the first that fits, as near to where the frame is as it can; none
// when nothing fits.
std::optional<QPoint> clearOf(const QRect &frame, const QRect &keep, const QRect &area);

// A window of its own about to be shown: where it has no place yet, near the window that is
// active now (or the working area); in any case off the menus.
void placeOwnWindow(QWidget *w);

} // namespace WindowPlaces
