// Today's dates, the as-of date and getRightDate.
#include <gtest/gtest.h>

#include <QSignalSpy>

#include "core/ProgramState.h"
#include "tests/shell/ShellFixture.h"
#include "shell/frmMDIForm.h"
#include "core/mdCrypting.h"

namespace {
// Thirteen entries with an empty one in front, so that a month's number is its index: 8 gives
// "август", and month 00 gives an empty name instead of reading out of range.
QStringList testMonths()
{
    QStringList m(13, QString());
    const char *names[] = {"януари", "февруари", "март", "април", "май", "юни", "юли", "август", "септември", "октомври", "ноември", "декември"};
    for (int i = 0; i < 12; ++i)
        m[i + 1] = QString::fromUtf8(names[i]);
    return m;
}
} // namespace

// Day and year are recognised in either order and the day is kept as written, so "2005-8-1" gives
// "1 август 2005" while "05.01.2005" keeps its zero. Text that can't be split into three parts, or
// whose month is no number from 0 to 12, gives an empty string. "2005-0823x" has the ten
// characters of a full date but just one separator, so length alone is not enough.
TEST(ProgramState, GetRightDateTable)
{
    ProgramState::instance().reset();
    ProgramState::instance().aMonths = testMonths();
    const struct {
        const char *in, *out;
    } cases[] = {
        {"2005-08-23", "23 август 2005"},
        {"23.08.2005", "23 август 2005"},
        {" 2005-08-23 ", "23 август 2005"},
        {"2005.08.23", "23 август 2005"},   // realDate's form, year first
        {"2005-8-1", "1 август 2005"},
        {"05.01.2005", "05 януари 2005"},
        {"2005-00-05", "05  2005"},    // month 00: the empty name
        {"2005-08", ""},
        {"", ""},
        {"20050823", ""},
        {"2005-13-01", ""},
        {"2005-xx-01", ""},
        {"2005-0823x", ""},
        {"12.2005xxx", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ProgramState::getRightDate(QString::fromUtf8(c.in)).toStdString(), std::string(c.out)) << c.in;
    // The window's version must agree with the shared one whatever its second argument holds.
    EXPECT_EQ(frmMDIForm::getRightDate(QStringLiteral("2005-08-23"), QStringLiteral("ignored")),
              ProgramState::getRightDate(QStringLiteral("2005-08-23")));
    // The state is a singleton, so the test's month names are removed before another test meets
    // them.
    ProgramState::instance().reset();
}

TEST(ProgramState, TodayAndAsOfDate)
{
    ShellHome h;
    ProgramState &ps = ProgramState::instance();
    ps.loadMonthNames();
    EXPECT_EQ(ps.aMonths.size(), 13);
    EXPECT_EQ(ps.aMonths[0], QString());
    EXPECT_EQ(ps.aMonths[5], QStringLiteral("май"));

    Clock::setToday(QDate(2005, 8, 3));
    ps.setTodayDates();
    EXPECT_EQ(ps.day, 3);
    EXPECT_EQ(ps.month, 8);
    EXPECT_EQ(ps.year, 2005);
    EXPECT_EQ(ps.realDate, QStringLiteral("2005.08.03"));
    EXPECT_EQ(ps.todDate, QStringLiteral("2005-08-03"));
    // The text for today carries the weekday; the one for a chosen date and the one after clearing
    // spell out the month instead.
    EXPECT_EQ(ps.showDate, QStringLiteral("сряда 03.08.2005"));

    QSignalSpy spy(&ps, &ProgramState::asOfDateChanged);
    ASSERT_TRUE(ps.setAsOfDate(QDate(2004, 2, 9)));
    const QString key = mdCrypting::EncodeDate(QStringLiteral("2004-02-09"));
    EXPECT_TRUE(ps.bIsSetDate);
    EXPECT_EQ(ps.todDate, QStringLiteral("2004-02-09"));
    EXPECT_EQ(ps.showDate, QStringLiteral("09 февруари 2004"));
    // The condition begins with AND, to be appended to an existing WHERE, and includes the chosen
    // day itself.
    EXPECT_EQ(ps.sLawDateWhere, QStringLiteral(" AND vtd<='") + key + QStringLiteral("'"));
    EXPECT_EQ(ps.sDocDateWhere, QStringLiteral(" AND dt.dt<='") + key + QStringLiteral("'"));
    // An invalid date is refused and the date already in force stays.
    EXPECT_FALSE(ps.setAsOfDate(QDate()));
    EXPECT_TRUE(ps.bIsSetDate);

    ps.clearAsOfDate();
    EXPECT_FALSE(ps.bIsSetDate);
    EXPECT_EQ(ps.sLawDateWhere, QString());
    EXPECT_EQ(ps.sDocDateWhere, QString());
    // One form for todDate: year-month-day with dashes, as at the load.
    EXPECT_EQ(ps.todDate, QStringLiteral("2005-08-03"));
    EXPECT_EQ(ps.showDate, QStringLiteral("03 август 2005"));
    EXPECT_EQ(ps.realDate, QStringLiteral("2005.08.03"));
    // One signal for setting and one for clearing; the refused date sent none.
    EXPECT_EQ(spy.count(), 2);
}
