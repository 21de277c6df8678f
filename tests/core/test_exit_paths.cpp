// Every way out of a process that opened the databases ends cleanly, not only the one
// that releases the options object first.
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/common/TestHome.h"
#include "core/cDB.h"
#include "core/clsOptions.h"

namespace {

// Opens both databases through the options object and reads from each.
void useTheOptions()
{
    clsOptions &o = ModStaticOptions::GetOptions();
    if (!o.DB() || o.DB()->DB_Handle == 0 || !o.UserDB())
        std::_Exit(3);
    if (o.DBProperty(QStringLiteral("FontSize")).isEmpty())
        std::_Exit(4);
    o.DB()->GetSingleValue(QStringLiteral("SELECT count(*) FROM dv"), 0, false);
}

} // namespace

TEST(ExitPaths, ExitWithoutReleaseEndsCleanly)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    TestHome home(TestHome::Demo);
    // The child runs the static destructors of the whole process, engine library included.
    EXPECT_EXIT(
        {
            useTheOptions();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    // A release that follows an exit path's own release is harmless too.
    EXPECT_EXIT(
        {
            useTheOptions();
            ModStaticOptions::Release();
            useTheOptions();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}
