// The splitter bar between two panes: its limits, its drag and its stored place.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "platform/SplitterBar.h"
#include "tests/common/SplitterDrag.h"
#include "tests/common/TestHome.h"
#include "core/clsOptions.h"

TEST(SplitterBar, DragFollowsTheMouseOnlyBackTowardsItsLimits)
{
    const struct {
        int left, dx, expected;
    } cases[] = {
        {200, -50, 150},  // inside: follows
        {100, -10, 90},   // on the lower limit: may still step below it
        {90, -10, 90},    // below it: no further left
        {90, 30, 120},    // below it: back to the right
        {450, 10, 460},   // on the upper limit: may still step beyond it
        {460, 10, 460},   // beyond it: no further right
        {460, -20, 440},  // beyond it: back to the left
        {120, -500, 0},   // never past the window's left edge
    };
    for (const auto &c : cases)
        EXPECT_EQ(SplitterBar::dragTo(c.left, c.dx, 100, 450), c.expected) << c.left << " by " << c.dx;
}

TEST(SplitterBar, OnlyADraggableBarAndTheLeftButtonDrag)
{
    QWidget window;
    window.resize(600, 400);
    auto *bar = new SplitterBar(100, 450, &window);
    bar->setGeometry(200, 0, 4, 400);
    QSignalSpy spy(bar, &SplitterBar::dragged);
    dragBar(bar, 2, -48);
    ASSERT_EQ(spy.size(), 1);
    EXPECT_EQ(spy.at(0).at(0).toInt(), 150);
    // The bar does not move itself: the window lays it out.
    EXPECT_EQ(bar->x(), 200);
    EXPECT_FALSE(bar->isDragging());

    bar->setDraggable(false);
    dragBar(bar, 2, -48);
    EXPECT_EQ(spy.size(), 1);

    bar->setDraggable(true);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 5), bar->mapToGlobal(QPointF(2, 5)), Qt::RightButton,
                      Qt::RightButton, Qt::NoModifier);
    QCoreApplication::sendEvent(bar, &press);
    EXPECT_FALSE(bar->isDragging());
}

TEST(SplitterBar, StoredPlaceIsANumberOrNothing)
{
    TestHome home;
    clsOptions &o = ModStaticOptions::GetOptions();
    const char *key = "OPT_TestSplit";
    const struct {
        const char *text;
        std::optional<int> expected;
    } cases[] = {
        {"", std::nullopt}, {"abc", std::nullopt}, {"nan", std::nullopt}, {"119", 119}, {" 119.6 ", 119},
    };
    for (const auto &c : cases) {
        o.setDBProperty(QString::fromLatin1(key), QString::fromLatin1(c.text));
        EXPECT_EQ(SplitterBar::stored(key), c.expected) << c.text;
    }
    QWidget window;
    auto *bar = new SplitterBar(100, 450, &window);
    bar->move(233, 0);
    bar->store(key);
    EXPECT_EQ(o.DBProperty(QString::fromLatin1(key)), QStringLiteral("233"));
}
