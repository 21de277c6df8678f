#pragma once

// The vertical bar between the two panes of a window, dragged with the left button.
// The bar does not move itself: it reports the left edge a drag brings it to, and the
// window lays its panes out around it. Between its limits the bar follows the mouse;
// beyond them it only moves back towards them; it never passes the window's left edge.
// A window that keeps the place stores the left edge in pixels under a Settings key.

#include <QFrame>

#include <optional>

class SplitterBar : public QFrame {
    Q_OBJECT
public:
    SplitterBar(int minLeft, int maxLeft, QWidget *parent = nullptr);

    int minLeft() const { return m_min; }
    int maxLeft() const { return m_max; }
    // While false, a press starts no drag (a window without its left pane).
    void setDraggable(bool on) { m_draggable = on; }
    bool isDragging() const { return m_dragging; }

    // Where a drag by dx from the left edge left brings the bar (left itself when refused).
    static int dragTo(int left, int dx, int minLeft, int maxLeft);

    // The left edge stored under key, or nullopt when the stored text is no number.
    static std::optional<int> stored(const char *key);
    // Stores the bar's left edge under key.
    void store(const char *key) const;

signals:
    // The user dragged the bar: its left edge is to be left.
    void dragged(int left);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int m_min;
    int m_max;
    bool m_draggable = true;
    bool m_dragging = false;
    int m_grabX = 0;
};
