#pragma once

// A window's stored place and size: the Settings keys of its top, left, width and
// height, in twips. Restored before the window is shown (a value that is empty,
// not a number, negative or off the area means the default), saved on unload
// (not while the window is minimised or maximised).

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <optional>

class VForm;

struct PlacementKeys {
    QString top;
    QString left;
    QString width;    // "" when the size is not kept
    QString height;
};

namespace WindowPlacement {

struct Stored {
    std::optional<QPoint> pos;   // pixels
    std::optional<QSize> size;   // pixels
};

// A stored twips value: nullopt when empty, not a number or beyond 10,000,000 twips either
// way; a decimal comma counts as a point.
std::optional<int> storedTwips(const QString &key);
// A stored top (twips) of a window that opens over the main window: a top within 4000 twips
// of the main window's bottom (mainHeight, pixels) or below comes back to 120 twips.
int topAboveBottom(int twips, int mainHeight);

// The stored values read against an area (pixels): a place must lie inside it, a size
// must be at least 50 x 30 pixels and no larger than the area; a negative value is none.
Stored read(const PlacementKeys &keys, const QRect &area);
// The area a window lives in: the main window's MDI area, or the screen's available geometry.
QRect areaFor(const VForm *form);
// Moves and sizes the window from its stored values (call before showForm).
void restore(VForm *form, const PlacementKeys &keys);
// Writes the window's place (and size when its keys are set) in one transaction.
void save(const VForm *form, const PlacementKeys &keys);

} // namespace WindowPlacement
