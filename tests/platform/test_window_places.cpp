// The arithmetic of where windows open: near their opener inside the working area, below
// the menus, and clear of a window that must stay usable.
#include <gtest/gtest.h>

#include "platform/WindowPlaces.h"

namespace {

// The area starts at y 100, not 0, so a result that forgot the area's own origin would show up as
// a wrong y.
const QRect kArea(0, 100, 1000, 600);   // the working area: x 0..999, y 100..699

} // namespace

TEST(WindowPlaces, NearTheOpenerAndInsideTheArea)
{
    // The place is the opener's corner plus 20 both ways, then pushed inside. An opener at x 950
    // gives 970, but a width of 200 must end by 1000, hence 800. For a window larger than the area
    // the left and top edges win, giving (0, 100).
    const struct {
        const char *what;
        QRect opener;
        QSize size;
        QPoint at;
    } cases[] = {
        {"one step down and right", QRect(200, 200, 300, 200), QSize(100, 100), QPoint(220, 220)},
        {"pushed back from the right edge", QRect(950, 200, 50, 50), QSize(200, 100), QPoint(800, 220)},
        {"pushed back from the bottom", QRect(100, 650, 50, 50), QSize(100, 200), QPoint(120, 500)},
        {"an opener above the area", QRect(10, 0, 50, 20), QSize(100, 100), QPoint(30, 100)},
        {"larger than the area", QRect(300, 300, 10, 10), QSize(1200, 900), QPoint(0, 100)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(WindowPlaces::nearOpener(c.opener, c.size, kArea, 20), c.at) << c.what;
}

TEST(WindowPlaces, OffTheMenus)
{
    // Only y changes, to the first row below the band: 20 + 80 = 100. A frame whose x range misses
    // the band keeps its place, as does any frame against a null band.
    const QRect band(0, 20, 1000, 80);   // y 20..99
    EXPECT_EQ(WindowPlaces::offBand(QRect(7, 7, 300, 200), band), QPoint(7, 100));
    EXPECT_EQ(WindowPlaces::offBand(QRect(400, 90, 300, 200), band), QPoint(400, 100));
    EXPECT_EQ(WindowPlaces::offBand(QRect(400, 100, 300, 200), band), QPoint(400, 100)) << "already below";
    EXPECT_EQ(WindowPlaces::offBand(QRect(1200, 30, 200, 100), band), QPoint(1200, 30)) << "beside the main window";
    EXPECT_EQ(WindowPlaces::offBand(QRect(7, 7, 300, 200), QRect()), QPoint(7, 7)) << "no main window";
}

TEST(WindowPlaces, ClearOfAWindowThatMustStayUsable)
{
    // The shortest shift that fits the area wins. The frame at (600, 300), 200 by 150, would move
    // 175 to the right (775) but 100 up (350 - 150 = 200), so it goes up. To the left it would
    // start at -15, and below the list it would end past 700.
    const QRect list(185, 350, 590, 290);   // x 185..774, y 350..639
    const struct {
        const char *what;
        QRect frame;
        std::optional<QPoint> at;
    } cases[] = {
        {"already clear stays", QRect(800, 120, 150, 100), QPoint(800, 120)},
        {"to the right", QRect(700, 400, 200, 150), QPoint(775, 400)},
        {"above, the side nearer than the right", QRect(600, 300, 200, 150), QPoint(600, 200)},
        {"to the left", QRect(100, 400, 150, 100), QPoint(35, 400)},
        {"above, where neither side has room", QRect(300, 300, 600, 200), QPoint(300, 150)},
        {"kept inside the area on the other axis", QRect(700, 600, 200, 150), QPoint(775, 550)},
        {"no room anywhere", QRect(100, 200, 900, 400), std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(WindowPlaces::clearOf(c.frame, list, kArea), c.at) << c.what;
}
