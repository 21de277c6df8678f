// The month control: the layout of a month, its setters, presses and drawing.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <functional>

#include "core/Clock.h"
#include "dates/stCalendar.h"

namespace {

// A control of the date chooser's size (3495 x 2655 twips) showing the given month.
struct Cal {
    explicit Cal(int y, int m, int d = 1)
    {
        Clock::setToday(QDate(2024, 6, 15));
        c.resize(233, 177);
        c.setCDay(1);
        c.setCYear(static_cast<int16_t>(y));
        c.setCMonth(static_cast<int16_t>(m));
        c.setCDay(static_cast<int16_t>(d));
    }
    ~Cal() { Clock::setToday(QDate()); }
    stCalendar c;
};

// The centre of a cell in twips.
QPointF centre(const stCalendar &c, int index)
{
    return QPointF((index % 7 + 0.5) * c.cellWidth(), (index / 7 + 0.5) * c.cellHeight());
}

void press(stCalendar &c, int index, int button = 1)
{
    const QPointF p = centre(c, index);
    c.pressAt(p.x(), p.y(), button, 0);
}

QColor pixelTwips(const stCalendar &c, double x, double y)
{
    return c.surface().pixelColor(int(x / 15), int(y / 15));
}

// A point near the top-left corner of a cell's inside, clear of its text.
QColor inner(const stCalendar &c, int cell)
{
    const QPointF p = centre(c, cell);
    return pixelTwips(c, p.x() - c.cellWidth() / 2 + 60, p.y() - c.cellHeight() / 2 + 60);
}

} // namespace

TEST(StCalendar, FebruaryTwentyTwentyOneFillsFourRowsExactly)
{
    Cal f(2021, 2);
    const stCalendar &c = f.c;
    EXPECT_EQ(c.firstWeekday(), 1);
    EXPECT_EQ(c.dayOffset(), 6);
    EXPECT_EQ(c.DayCount(), 28);
    for (int i = 7; i <= 34; ++i) {
        EXPECT_EQ(c.cellText(i).trimmed(), QString::number(i - 6)) << i;
        EXPECT_GE(c.cellState(i), stCalendar::StateDay) << i;
    }
    for (int i = 35; i <= 48; ++i) {
        EXPECT_EQ(c.cellState(i), stCalendar::StateEmpty) << i;
        EXPECT_EQ(c.cellText(i), QStringLiteral("   ").leftJustified(15)) << i;
    }
    EXPECT_EQ(c.cellText(0).size(), 15);
    EXPECT_EQ(c.cellText(0).trimmed(), QStringLiteral("Mon"));
    EXPECT_EQ(c.cellText(6).trimmed(), QStringLiteral("Sun"));
    EXPECT_EQ(c.cellState(49), stCalendar::StateHeader);
}

TEST(StCalendar, MarchTwentyTwentyUsesAllSixWeekRows)
{
    Cal f(2020, 3);
    const stCalendar &c = f.c;
    EXPECT_EQ(c.firstWeekday(), 7);
    EXPECT_EQ(c.dayOffset(), 12);
    EXPECT_EQ(c.DayCount(), 31);
    for (int i = 7; i <= 12; ++i)
        EXPECT_EQ(c.cellState(i), stCalendar::StateEmpty) << i;
    EXPECT_EQ(c.cellText(13).trimmed(), QStringLiteral("1"));   // row 1, column 6
    EXPECT_EQ(c.cellText(43).trimmed(), QStringLiteral("31"));  // row 6, column 1
    for (int i = 44; i <= 48; ++i)
        EXPECT_EQ(c.cellState(i), stCalendar::StateEmpty) << i;
    // Single selection: only the current day is selected.
    int selected = 0;
    for (int i = 7; i <= 48; ++i)
        selected += c.cellState(i) == stCalendar::StateSelected;
    EXPECT_EQ(selected, 1);
    EXPECT_EQ(c.selCell(), 13);
}

TEST(StCalendar, SettersClampAndIgnore)
{
    struct Case {
        const char *what;
        std::function<void(stCalendar &)> act;
        int year, month, day;
        int changes;
    };
    const Case cases[] = {
        {"year 1499", [](stCalendar &c) { c.setCYear(1499); }, 1500, 4, 10, 0},
        {"year 3001", [](stCalendar &c) { c.setCYear(3001); }, 3000, 4, 10, 0},
        {"month 0", [](stCalendar &c) { c.setCMonth(0); }, 2021, 1, 10, 0},
        {"month 13", [](stCalendar &c) { c.setCMonth(13); }, 2021, 12, 10, 0},
        {"day 31 of April", [](stCalendar &c) { c.setCDay(31); }, 2021, 4, 10, 0},
        {"day 0", [](stCalendar &c) { c.setCDay(0); }, 2021, 4, 10, 0},
        {"day 20", [](stCalendar &c) { c.setCDay(20); }, 2021, 4, 20, 2},
    };
    for (const Case &k : cases) {
        Cal f(2021, 4, 10);
        QSignalSpy change(&f.c, &stCalendar::Change);
        k.act(f.c);
        EXPECT_EQ(f.c.cYear(), k.year) << k.what;
        EXPECT_EQ(f.c.cMonth(), k.month) << k.what;
        EXPECT_EQ(f.c.cDay(), k.day) << k.what;
        EXPECT_EQ(change.count(), k.changes) << k.what;
        EXPECT_TRUE(f.c.IsDaySel(static_cast<int16_t>(k.day))) << k.what;
    }
}

TEST(StCalendar, ChangingTheMonthFromDayThirtyOneFirstMakesDayOneCurrent)
{
    Cal f(2021, 1, 31);
    QSignalSpy change(&f.c, &stCalendar::Change);
    f.c.setCMonth(2);
    EXPECT_EQ(change.count(), 2);
    EXPECT_EQ(f.c.cDay(), 1);
    EXPECT_TRUE(f.c.IsDaySel(1));
    EXPECT_EQ(f.c.selCell(), 1 + f.c.dayOffset());
}

TEST(StCalendar, AYearWithoutTheCurrentDaySelectsNothingAndAPressStillWorks)
{
    Cal f(2024, 2, 29);
    f.c.setCYear(2023);
    EXPECT_EQ(f.c.DayCount(), 28);
    EXPECT_EQ(f.c.selCell(), -1);
    for (int16_t d = 1; d <= 28; ++d)
        EXPECT_FALSE(f.c.IsDaySel(d)) << d;
    QSignalSpy clicked(&f.c, &stCalendar::DayClicked);
    press(f.c, 5 + f.c.dayOffset());
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.at(0).at(2).toInt(), 5);
    EXPECT_EQ(f.c.cDay(), 5);
    EXPECT_TRUE(f.c.IsDaySel(5));
}

TEST(StCalendar, PressesRaiseTheirEvents)
{
    struct Case {
        const char *what;
        int selectionType;
        int cell;  // cell pressed; day 10 of April 2021 is current (cell 19)
        bool cancel;
        int clicks, changes;
        int dayAfter;
        bool pressedSelected;
    };
    const Case cases[] = {
        {"weekday name", 0, 3, false, 0, 1, 10, false},
        {"empty cell", 0, 7, false, 0, 0, 10, false},
        {"selected day, single", 0, 19, false, 1, 0, 10, true},
        {"other day, single", 0, 22, false, 1, 1, 13, true},
        {"other day, cancelled", 0, 22, true, 1, 0, 10, false},
        {"selected day, several", 1, 19, false, 1, 1, 10, false},
        {"other day, several", 1, 22, false, 1, 1, 13, true},
    };
    for (const Case &k : cases) {
        Cal f(2021, 4, 10);
        ASSERT_EQ(f.c.dayOffset(), 9);
        f.c.setSelectionType(k.selectionType);
        QSignalSpy change(&f.c, &stCalendar::Change);
        QSignalSpy clicked(&f.c, &stCalendar::DayClicked);
        QObject::connect(&f.c, &stCalendar::DayClicked, [&](int, int, int, bool *cancel) { *cancel = k.cancel; });
        press(f.c, k.cell, 2);
        EXPECT_EQ(clicked.count(), k.clicks) << k.what;
        EXPECT_EQ(change.count(), k.changes) << k.what;
        EXPECT_EQ(f.c.cDay(), k.dayAfter) << k.what;
        if (k.clicks) {
            EXPECT_EQ(clicked.at(0).at(0).toInt(), 2) << k.what;
            EXPECT_EQ(clicked.at(0).at(2).toInt(), k.cell - 9) << k.what;
            EXPECT_EQ(f.c.cellState(k.cell) == stCalendar::StateSelected, k.pressedSelected) << k.what;
        }
        if (k.selectionType == 0 && !k.cancel) {
            EXPECT_EQ(f.c.selCell(), k.dayAfter + 9) << k.what;
        }
    }
}

TEST(StCalendar, SingleSelectionMovesTheSelectionAndItsDrawing)
{
    Cal f(2021, 4, 10);
    press(f.c, 22);
    EXPECT_FALSE(f.c.IsDaySel(10));
    EXPECT_TRUE(f.c.IsDaySel(13));
    EXPECT_EQ(inner(f.c, 19), QColor(255, 255, 255));
    EXPECT_EQ(inner(f.c, 22), QColor(0, 0, 255));
}

TEST(StCalendar, TheLastPixelColumnAndRowMapToNoCell)
{
    Cal f(2021, 4, 10);
    QSignalSpy change(&f.c, &stCalendar::Change);
    QSignalSpy clicked(&f.c, &stCalendar::DayClicked);
    // The right-most pixel of the header row and of the first week row, and the bottom pixel row.
    const double lastX = (f.c.width() - 1) * 15.0;
    const double lastY = (f.c.height() - 1) * 15.0;
    EXPECT_EQ(f.c.cellAt(lastX, 10), -1);
    EXPECT_EQ(f.c.cellAt(lastX, centre(f.c, 7).y()), -1);
    EXPECT_EQ(f.c.cellAt(10, lastY), -1);
    QTest::mouseClick(&f.c, Qt::LeftButton, {}, QPoint(f.c.width() - 1, 2));
    QTest::mouseClick(&f.c, Qt::LeftButton, {}, QPoint(f.c.width() - 1, int(centre(f.c, 14).y() / 15)));
    QTest::mouseClick(&f.c, Qt::LeftButton, {}, QPoint(2, f.c.height() - 1));
    EXPECT_EQ(change.count(), 0);
    EXPECT_EQ(clicked.count(), 0);
    // The pixel before still belongs to the last column.
    EXPECT_EQ(f.c.cellAt((f.c.width() - 2) * 15.0, 10), 6);
}

TEST(StCalendar, AMousePressIsTakenInTwipsInsideTheBorder)
{
    Cal f(2021, 4, 10);
    f.c.setBorderStyle(1);
    QSignalSpy clicked(&f.c, &stCalendar::DayClicked);
    const QPointF p = centre(f.c, 22);
    QTest::mouseClick(&f.c, Qt::LeftButton, Qt::ShiftModifier | Qt::ControlModifier, QPoint(int(p.x() / 15) + 1, int(p.y() / 15) + 1));
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.at(0).at(0).toInt(), 1);
    EXPECT_EQ(clicked.at(0).at(1).toInt(), 3);
    EXPECT_EQ(clicked.at(0).at(2).toInt(), 13);
}

TEST(StCalendar, ADisabledControlRaisesNothing)
{
    Cal f(2021, 4, 10);
    f.c.setEnabled(false);
    QSignalSpy change(&f.c, &stCalendar::Change);
    QSignalSpy clicked(&f.c, &stCalendar::DayClicked);
    press(f.c, 22);
    press(f.c, 3);
    EXPECT_EQ(change.count() + clicked.count(), 0);
    EXPECT_EQ(f.c.cDay(), 10);
}

TEST(StCalendar, DayArgumentsOutsideTheMonthTouchNothing)
{
    Cal f(2021, 4, 10);
    QSignalSpy change(&f.c, &stCalendar::Change);
    bool on = true;
    for (int16_t d : {int16_t(0), int16_t(-3), int16_t(31), int16_t(40), int16_t(32000)}) {
        f.c.DaySelect(d, true);
        f.c.DayMarking(d, 1, on);
        EXPECT_FALSE(f.c.IsDaySel(d)) << d;
    }
    EXPECT_EQ(change.count(), 0);
    for (int i = 0; i < stCalendar::kCells; ++i) {
        EXPECT_EQ(f.c.cellMark(i), 0) << i;
        if (i >= 40) {
            EXPECT_NE(f.c.cellState(i), stCalendar::StateSelected) << i;
        }
    }
}

TEST(StCalendar, WeekSelectAllSelectsOneRowInSeveralDaysSelection)
{
    Cal f(2021, 4, 10);  // 1 April 2021 is a Thursday: row 1 holds days 1 to 4
    QSignalSpy change(&f.c, &stCalendar::Change);
    f.c.WeekSelectAll(0);
    f.c.WeekSelectAll(7);
    EXPECT_EQ(change.count(), 0);
    EXPECT_EQ(f.c.SelectionType(), 0);
    f.c.WeekSelectAll(1);
    EXPECT_EQ(change.count(), 1);
    EXPECT_EQ(f.c.SelectionType(), 1);
    QVector<int16_t> days;
    f.c.getSelectedDays(days);
    EXPECT_EQ(days, (QVector<int16_t>{1, 2, 3, 4}));
    f.c.WeekSelectAll(6);  // row 6 of April 2021 holds no day
    days = {99};
    f.c.getSelectedDays(days);
    EXPECT_EQ(days, (QVector<int16_t>{99}));
}

TEST(StCalendar, GetSelectedDaysInAscendingOrder)
{
    Cal f(2021, 4, 10);
    f.c.setSelectionType(1);
    f.c.DaySelect(17, true);
    f.c.DaySelect(3, true);
    QVector<int16_t> days(8, 0);
    f.c.getSelectedDays(days);
    EXPECT_EQ(days, (QVector<int16_t>{3, 10, 17}));
    // Back to single selection: only the current day stays selected.
    f.c.setSelectionType(0);
    days.clear();
    f.c.getSelectedDays(days);
    EXPECT_EQ(days, (QVector<int16_t>{10}));
}

TEST(StCalendar, HeaderNamesByLanguageAndLength)
{
    Cal f(2021, 4, 10);
    auto header = [&] {
        QStringList out;
        for (int i = 0; i < 7; ++i)
            out << f.c.cellText(i).trimmed();
        return out;
    };
    f.c.setViewHeaderLang(3);
    f.c.setViewHeaderChar(1);
    EXPECT_EQ(header(), QString::fromUtf8("П В С Ч П С Н").split(QLatin1Char(' ')));
    f.c.setViewHeaderChar(15);
    EXPECT_EQ(header().join(QLatin1Char(',')), QString::fromUtf8("Понеделник,Вторник,Сряда,Четвъртък,Петък,Събота,Неделя"));
    f.c.setViewHeaderChar(0);
    EXPECT_EQ(f.c.ViewHeaderChar(), 1);
    f.c.setViewHeaderChar(99);
    EXPECT_EQ(f.c.ViewHeaderChar(), 15);
    f.c.setViewHeaderLang(1);
    f.c.setViewHeaderChar(2);
    EXPECT_EQ(header().first(), QStringLiteral("Lu"));
    // An unknown language writes no names: the ones shown stay.
    f.c.setViewHeaderLang(9);
    EXPECT_EQ(header().first(), QStringLiteral("Lu"));
    f.c.setViewHeaderLang(0);
    EXPECT_EQ(header().last(), QStringLiteral("Zo"));
}

TEST(StCalendar, MarksAppearAfterRedrawAndGoWithANewMonth)
{
    Cal f(2021, 4, 10);
    const int cell = 14 + f.c.dayOffset();
    bool on = true;
    f.c.DayMarking(14, 1, on);  // top-right
    f.c.DayMarking(14, 9, on);  // counts as 3: bottom-left
    EXPECT_EQ(f.c.cellMark(cell), 2 | 8);
    const double X = std::nearbyint(f.c.cellWidth() * (cell % 7));
    const double Y = std::nearbyint(f.c.cellHeight() * (cell / 7));
    const double mw = std::nearbyint(0.15 * f.c.cellWidth());
    const QPointF topRight(X + f.c.cellWidth() - mw / 2 - 45, Y + 45 + 20);
    const QPointF bottomLeft(X + 45 + mw / 2, Y + f.c.cellHeight() - 45 - 20);
    EXPECT_NE(pixelTwips(f.c, topRight.x(), topRight.y()), QColor(255, 0, 0));
    f.c.CalendarRedraw();
    EXPECT_EQ(pixelTwips(f.c, topRight.x(), topRight.y()), QColor(255, 0, 0));
    EXPECT_EQ(pixelTwips(f.c, bottomLeft.x(), bottomLeft.y()), QColor(0, 255, 0));
    on = false;
    f.c.DayMarking(14, 3, on);
    EXPECT_EQ(f.c.cellMark(cell), 2);
    f.c.SetMarkColors(0x123456);
    EXPECT_EQ(f.c.markColor(0), 0x123456u);
    f.c.SetMarkColors();
    EXPECT_EQ(f.c.markColor(0), stCalendar::kMagenta);
    EXPECT_EQ(f.c.markColor(1), stCalendar::kRed);
    EXPECT_EQ(f.c.markColor(2), stCalendar::kCyan);
    EXPECT_EQ(f.c.markColor(3), stCalendar::kGreen);
    f.c.setCYear(2022);
    EXPECT_EQ(f.c.cellMark(cell), 0);
}

TEST(StCalendar, DrawingStylesOfTheCells)
{
    Cal f(2021, 4, 10);
    // Defaults: header 2 (dark grey inside light grey), day 0 (white), selected 1 (blue), empty 3 (light grey).
    auto edge = [&](int cell) {
        const double X = std::nearbyint(f.c.cellWidth() * (cell % 7));
        return pixelTwips(f.c, X + 1, centre(f.c, cell).y());
    };
    EXPECT_EQ(inner(f.c, 0), QColor(128, 128, 128));
    EXPECT_EQ(edge(0), QColor(192, 192, 192));
    EXPECT_EQ(inner(f.c, 20), QColor(255, 255, 255));
    EXPECT_EQ(inner(f.c, 19), QColor(0, 0, 255));
    EXPECT_EQ(inner(f.c, 7), QColor(192, 192, 192));
    f.c.setViewDayCell(4);
    EXPECT_EQ(inner(f.c, 20), QColor(192, 192, 192));
    f.c.setViewDayCell(7);  // no such style: nothing drawn, the background shows
    EXPECT_EQ(inner(f.c, 20), f.c.palette().color(QPalette::Button));
}

TEST(StCalendar, PropertiesAreStoredWithoutTheirDefaultsAndReadBack)
{
    Clock::setToday(QDate(2024, 7, 15));  // a month of 31 days, the default day count
    stCalendar a;
    EXPECT_TRUE(a.WriteProperties().isEmpty());
    a.setViewHeaderLang(3);
    a.setSelectionType(1);
    a.setCYear(2020);
    const QVariantMap stored = a.WriteProperties();
    EXPECT_EQ(stored.value(QStringLiteral("ViewHeaderLang")).toInt(), 3);
    EXPECT_EQ(stored.value(QStringLiteral("cYear")).toInt(), 2020);
    EXPECT_FALSE(stored.contains(QStringLiteral("ViewDayCell")));
    stCalendar b;
    b.ReadProperties({{QStringLiteral("viewheaderlang"), 3}, {QStringLiteral("CYEAR"), 2020}, {QStringLiteral("SelectionType"), 1}});
    EXPECT_EQ(b.ViewHeaderLang(), 3);
    EXPECT_EQ(b.cYear(), 2020);
    EXPECT_EQ(b.cMonth(), 7);
    EXPECT_EQ(b.SelectionType(), 1);
    EXPECT_EQ(b.cellText(0).trimmed(), QString::fromUtf8("Пон"));
    Clock::setToday(QDate());
}
