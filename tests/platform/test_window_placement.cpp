// A window's stored place and size, read against the area it lives in.
#include <gtest/gtest.h>

#include <csignal>

#include <unistd.h>

#include "tests/common/QStringPrint.h"
#include "tests/common/TestHome.h"
#include "platform/VForm.h"
#include "platform/WindowPlacement.h"
#include "core/cDB.h"
#include "core/clsOptions.h"

namespace {

// The order is top, left, width, height, the same as the arguments of store() and the columns of
// the cases. A QPoint is written the other way round, left first.
const PlacementKeys kKeys{QStringLiteral("OPT_Test_TOP"), QStringLiteral("OPT_Test_LEFT"), QStringLiteral("OPT_Test_WIDTH"),
                          QStringLiteral("OPT_Test_HEIGHT")};

// Writes the four texts as they stand, with no check or conversion, so a test can plant values
// such as "abc" or "nan". It goes through the shared options, and both tests that call it have set
// up a TestHome first.
void store(const char *top, const char *left, const char *width, const char *height)
{
    clsOptions &o = ModStaticOptions::GetOptions();
    o.setDBProperty(kKeys.top, QString::fromLatin1(top));
    o.setDBProperty(kKeys.left, QString::fromLatin1(left));
    o.setDBProperty(kKeys.width, QString::fromLatin1(width));
    o.setDBProperty(kKeys.height, QString::fromLatin1(height));
}

} // namespace

TEST(WindowPlacement, ReadKeepsOnlyValidPlacesAndSizes)
{
    TestHome home;
    // The stored numbers are twips, 15 to a pixel. "150" and "300" give y 10 and x 20; "6000" by
    // "4500" gives 400 by 300. A top of "15000" is y 1000, below an area 600 high, and that width
    // is 1000 pixels in an area 800 wide. Place and size are judged apart, so one may be dropped
    // while the other is kept.
    const QRect area(0, 0, 800, 600);
    const struct {
        const char *why;
        const char *top, *left, *width, *height;
        std::optional<QPoint> pos;
        std::optional<QSize> size;
    } cases[] = {
        {"empty", "", "", "", "", std::nullopt, std::nullopt},
        {"not a number", "abc", "1500", "x", "4500", std::nullopt, std::nullopt},
        {"not a finite number", "nan", "1500", "inf", "4500", std::nullopt, std::nullopt},
        {"negative", "-15", "1500", "-6000", "4500", std::nullopt, std::nullopt},
        {"off the area", "15000", "1500", "15000", "4500", std::nullopt, std::nullopt},
        {"too small", "150", "300", "600", "300", QPoint(20, 10), std::nullopt},
        {"valid", "150", "300", "6000", "4500", QPoint(20, 10), QSize(400, 300)},
        {"valid, written by hand with a comma", " 150,7 ", "300", "6000", "4500", QPoint(20, 10), QSize(400, 300)},
        {"only the place", "150", "300", "", "", QPoint(20, 10), std::nullopt},
    };
    for (const auto &c : cases) {
        store(c.top, c.left, c.width, c.height);
        const WindowPlacement::Stored s = WindowPlacement::read(kKeys, area);
        EXPECT_EQ(s.pos, c.pos) << c.why;
        EXPECT_EQ(s.size, c.size) << c.why;
    }
}

TEST(WindowPlacement, TopNearTheMainWindowsBottomComesBack)
{
    // A main window 500 pixels high is 7500 twips: a top beyond 3500 twips comes back to 120.
    EXPECT_EQ(WindowPlacement::topAboveBottom(3500, 500), 3500);
    // The first argument is in twips, the second in pixels. The limit is 500 * 15 - 4000 = 3500
    // and still counts as good; one twip more falls back to 120. A negative top passes unchanged.
    EXPECT_EQ(WindowPlacement::topAboveBottom(3501, 500), 120);
    EXPECT_EQ(WindowPlacement::topAboveBottom(-300, 500), -300);
}

TEST(WindowPlacement, APlaceIsWrittenWholeEvenWhenTheProgramIsKilledMidway)
{
    // The "fast" style forks and runs the statement at once in the child, which therefore has the
    // trigger, the form and the open options built up to that point.
    GTEST_FLAG_SET(death_test_style, "fast");
    TestHome home;
    store("150", "300", "6000", "4500");
    clsOptions &o = ModStaticOptions::GetOptions();
    auto stored = [&] {
        // All four values go into one string, so a single comparison also catches a mixture of old
        // and new ones.
        return QStringList{o.DBProperty(kKeys.top), o.DBProperty(kKeys.left), o.DBProperty(kKeys.width),
                           o.DBProperty(kKeys.height)}
            .join(QLatin1Char('/'));
    };
    const QString before = stored();
    // The third of the four values cannot be written.
    ASSERT_TRUE(o.UserDB()->ExecNonQuery(QStringLiteral("CREATE TRIGGER stuck BEFORE UPDATE ON Settings "
                                                        "WHEN old.Key='OPT_Test_WIDTH' "
                                                        "BEGIN SELECT RAISE(ABORT, 'disk gone'); END;"),
                                         false));
    VForm form(QStringLiteral("frmTest"), VForm::Floating);
    form.move(40, 20);
    form.resize(500, 350);

    // The program is killed right there, after the top and the left were written.
    EXPECT_EXIT(
        {
            QObject::connect(&o, &clsOptions::DBError, [] { ::kill(::getpid(), SIGKILL); });
            WindowPlacement::save(&form, kKeys);
            std::_Exit(0);
        },
        ::testing::KilledBySignal(SIGKILL), "");
    EXPECT_EQ(stored(), before);
    // Not killed: the failure leaves the old place whole too.
    WindowPlacement::save(&form, kKeys);
    // The handler that kills the process was connected in the forked child, so here in the parent
    // the same failing write simply returns.
    EXPECT_EQ(stored(), before);

    // Once the values can be written, all four are.
    ASSERT_TRUE(o.UserDB()->ExecNonQuery(QStringLiteral("DROP TRIGGER stuck"), false));
    WindowPlacement::save(&form, kKeys);
    // The form at x 40, y 20, sized 500 by 350, times 15: top 300, left 600, width 7500, height
    // 5250.
    EXPECT_EQ(stored(), QStringLiteral("300/600/7500/5250"));
}
