#pragma once

// The places of the child windows for the Windows menu's cascade and tiles: plain
// geometry over the area's rectangle, the i-th place for the i-th window.

#include <QList>
#include <QRect>

namespace WindowArrangement {

// Each window a step lower and to the right of the one before, all of one size;
// the row starts again at the top left when the next one would leave the area.
QList<QRect> cascade(int count, const QRect &area, int step);
// One above the other, each the whole width (a grid of columns of such strips
// when there are four windows or more).
QList<QRect> tileHorizontally(int count, const QRect &area);
// Side by side, each the whole height (a grid of rows when there are four or more).
QList<QRect> tileVertically(int count, const QRect &area);

} // namespace WindowArrangement
