#pragma once

// Windows laid out by their fonts. A window's controls sit in Qt layouts, which size them
// from their fonts; the window's design size (from the twips of its form) is the least it
// gets, and whenever the font of the window or of a control changes, or a text does, the
// window takes at once at least what its layout needs: a larger font makes it larger, a
// smaller one brings it back to its design size (a fixed window) or lets the user make it
// smaller again (a window the user sizes).
//
// A layout whose height depends on its width (a row of buttons that wraps, a text that
// wraps) is asked for the height the window's current width needs, at every resize.

#include <QPushButton>
#include <QSize>

class QWidget;

// A push button as wide as its text needs (and at least its design width), not as wide as
// the style's least width of a button: the small buttons beside a box ("][", "И").
class TextButton : public QPushButton {
    Q_OBJECT
public:
    explicit TextButton(const QString &text, QWidget *parent = nullptr, int designWidth = 0);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    int m_designWidth;
};

namespace FontLayout {

enum class Sizing {
    // The window has exactly the larger of its design size and what its layout needs.
    Fixed,
    // The user sizes the window; it is never smaller than that.
    Minimum,
};

// Keeps window's size so, now and after every change of its layout; window holds its
// layout already. design is in pixels.
void keepSize(QWidget *window, const QSize &design, Sizing sizing);

// A control of a window that keepSize keeps: never smaller than its design size, nor than
// what its font and contents need (its minimum size follows both).
void setDesignMinimum(QWidget *control, const QSize &design);

// A new design size for a window that keepSize keeps; it is sized by it at once.
void setDesignSize(QWidget *window, const QSize &design);
// The design size keepSize keeps window at (an invalid size for a window it does not keep).
QSize designSize(const QWidget *window);

// Sizes window at once as keepSize keeps it (after its fonts changed, before it is placed).
void refresh(QWidget *window);

// What window's layout needs at least, with design as the floor, for the window's width
// (or, for a fixed window, the width it is to have).
QSize needed(const QWidget *window, const QSize &design, Sizing sizing);

} // namespace FontLayout
