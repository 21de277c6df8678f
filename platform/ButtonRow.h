#pragma once

// A row of buttons at the foot of a window: some on its left, the others on its right,
// each as wide as its text needs. When the row is too narrow for all of them, the left
// ones take a line of their own and the right ones the lines below it, each line as full
// as it can be (left ones from the left edge, right ones to the right edge); so at any
// width the window gets every button shows whole. The row is never narrower than its
// widest button.

#include <QLayout>
#include <QList>

class ButtonRow : public QLayout {
public:
    explicit ButtonRow(QWidget *parent = nullptr);
    ~ButtonRow() override;

    void addLeft(QWidget *w);
    void addRight(QWidget *w);

    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    void setGeometry(const QRect &rect) override;

private:
    struct Entry {
        QLayoutItem *item;
        bool right;
    };
    // Places the items in rect (when place is true); the height they take.
    int arrange(const QRect &rect, bool place) const;
    int gap() const;

    QList<Entry> m_items;
    bool m_nextRight = false;
};
