// The date chooser: its lists, the day written to the search window's limits, hiding and dragging.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTest>

#include "core/Clock.h"
#include "core/ProgramState.h"
#include "tests/common/TestHome.h"
#include "platform/Twips.h"
#include "core/clsOptions.h"
#include "dates/frmDateChooser.h"
#include "dates/frmVremeviProzorec.h"
#include "tests/common/QStringPrint.h"

namespace {

// Drives the real chooser window with mouse events and records what it writes to its target. The
// fixture sets a fixed today, fills in the date and status before showing the window, and turns a
// day into a point on the calendar. The window comes from a shared instance, which is deleted
// after each test. The edge rule for dragging is tested apart, as a plain calculation on points.
struct Limits : QObject, DateLimitTarget {
    struct Written {
        int status;
        QString date, caption;
    };
    QList<Written> written;
    void setDateLimit(int iStatus, const QString &sDate, const QString &sCaption) override
    {
        written.append({iStatus, sDate, sCaption});
    }
};

struct ChooserTest : ::testing::Test {
    void SetUp() override
    {
        // Fixes the range of the year list, which runs up to today's year + 11, here 2035.
        Clock::setToday(QDate(2024, 6, 15));
        ProgramState::instance().reset();
        ProgramState::instance().setTodayDates();
        chooser = frmDateChooser::instance();
        ASSERT_NE(chooser, nullptr);
        chooser->setTarget(&limits, &limits);
    }
    void TearDown() override
    {
        // The QPointer turns null when the window is destroyed, so this holds even if the window
        // has already gone.
        delete chooser.data();
        ProgramState::instance().reset();
        Clock::setToday(QDate());
    }
    // The fields must be set before ShowAt, as the tests expect the lists and the calendar to be
    // filled from them.
    void open(int y, int m, int d, int status)
    {
        chooser->iYear = static_cast<int16_t>(y);
        chooser->iMonth = static_cast<int16_t>(m);
        chooser->iDay = static_cast<int16_t>(d);
        chooser->iStatus = static_cast<int16_t>(status);
        chooser->ShowAt(QPoint(100, 100));
    }
    // A press in the middle of a calendar cell.
    void pressCell(int cell)
    {
        stCalendar *c = chooser->stCalendar1;
        // Cells are counted along the rows, seven to a row, and their sizes are divided by 15 to
        // turn twips into pixels. Cell 9 is column 2 of row 1, so the press lands 2.5 widths
        // across and 1.5 heights down.
        const QPoint px(int((cell % 7 + 0.5) * c->cellWidth() / 15), int((cell / 7 + 0.5) * c->cellHeight() / 15));
        QTest::mouseClick(c, Qt::LeftButton, {}, px);
    }
    // The offset covers the row of weekday names and the empty cells before the 1st. In April 2021
    // the 1st is in cell 10, so the offset is 9 and day 12 is cell 21.
    void pressDay(int day) { pressCell(day + chooser->stCalendar1->dayOffset()); }

    TestHome home;
    // Outlives the chooser, because TearDown deletes the window before the fixture's members are
    // destroyed.
    Limits limits;
    QPointer<frmDateChooser> chooser;
};

} // namespace

TEST_F(ChooserTest, OpensOnTheMonthYearAndDayOfTheLimit)
{
    open(2007, 3, 5, 1);
    ASSERT_TRUE(chooser->isVisible());
    EXPECT_EQ(chooser->cboMonth->count(), 12);
    EXPECT_EQ(chooser->cboMonth->currentText(), QString::fromUtf8("март"));
    // List indexes start at 0, so index 4 is the fifth month.
    EXPECT_EQ(chooser->cboMonth->itemText(4), QString::fromUtf8("май"));
    EXPECT_EQ(chooser->cboYear->currentText(), QStringLiteral("2007"));
    EXPECT_EQ(chooser->stCalendar1->cMonth(), 3);
    EXPECT_EQ(chooser->stCalendar1->cYear(), 2007);
    EXPECT_TRUE(chooser->stCalendar1->IsDaySel(5));
    EXPECT_EQ(chooser->stCalendar1->SelectionType(), 0);
    // Years from today's year + 11 down to 1899.
    EXPECT_EQ(chooser->cboYear->itemText(0), QStringLiteral("2035"));
    EXPECT_EQ(chooser->cboYear->itemText(chooser->cboYear->count() - 1), QStringLiteral("1899"));
    EXPECT_EQ(chooser->cboYear->count(), 2035 - 1899 + 1);
    // Filling the lists and the calendar must not count as a choice by the user.
    EXPECT_TRUE(limits.written.isEmpty());
}

TEST_F(ChooserTest, AChosenDayIsWrittenToItsLimitAndHidesTheChooser)
{
    struct Case {
        int status, y, m, d;
        const char *date, *caption;
    };
    const Case cases[] = {
        {1, 2008, 5, 7, "2008-05-07", "7. 5. 2008"},
        {2, 2010, 12, 31, "2010-12-31", "31. 12. 2010"},
    };
    for (const Case &k : cases) {
        limits.written.clear();
        // Opens on the 1st, so the day that is written can come only from the press.
        open(k.y, k.m, 1, k.status);
        pressDay(k.d);
        ASSERT_EQ(limits.written.size(), 1) << k.date;
        EXPECT_EQ(limits.written[0].status, k.status);
        EXPECT_EQ(limits.written[0].date, QString::fromLatin1(k.date));
        // The caption has no leading zeros, while the date is padded: 7. 5. 2008 against
        // 2008-05-07.
        EXPECT_EQ(limits.written[0].caption, QString::fromLatin1(k.caption));
        EXPECT_FALSE(chooser->isVisible());
        EXPECT_EQ(chooser->iDay, k.d);
        EXPECT_EQ(chooser->iMonth, k.m);
        EXPECT_EQ(chooser->iYear, k.y);
    }
    // Any other status writes nothing, yet the chooser hides.
    limits.written.clear();
    open(2010, 12, 1, 0);
    pressDay(3);
    EXPECT_TRUE(limits.written.isEmpty());
    EXPECT_FALSE(chooser->isVisible());
}

TEST_F(ChooserTest, AMonthOrYearChosenInTheListsOnlyChangesTheMonthShown)
{
    // Starts on the 31st, a day February does not have; after the change of month the calendar is
    // expected on day 1.
    open(2021, 1, 31, 1);
    EXPECT_EQ(chooser->stCalendar1->cMonth(), 1);
    chooser->cboMonth->setCurrentIndex(1);
    EXPECT_EQ(chooser->stCalendar1->cMonth(), 2);
    EXPECT_EQ(chooser->stCalendar1->cDay(), 1);
    chooser->cboYear->setCurrentIndex(chooser->cboYear->findText(QStringLiteral("2019")));
    EXPECT_EQ(chooser->stCalendar1->cYear(), 2019);
    EXPECT_TRUE(limits.written.isEmpty());
    pressDay(12);
    ASSERT_EQ(limits.written.size(), 1);
    // Month and year come from the lists, the day from the press.
    EXPECT_EQ(limits.written[0].date, QStringLiteral("2019-02-12"));
}

TEST_F(ChooserTest, AYearOutsideTheListKeepsTheCalendarsYear)
{
    open(2007, 3, 5, 1);
    chooser->hide();
    // 1700 lies below the list's last year, 1899, so no entry is selected. The calendar keeps 2007
    // from the first opening, yet the month still changes to April.
    open(1700, 4, 2, 1);
    EXPECT_EQ(chooser->cboYear->currentIndex(), -1);
    EXPECT_EQ(chooser->stCalendar1->cYear(), 2007);
    EXPECT_EQ(chooser->stCalendar1->cMonth(), 4);
}

TEST_F(ChooserTest, NamesTheWeekdaysInBulgarianAsTheAsOfDialogDoes)
{
    open(2024, 6, 15, 1);
    frmVremeviProzorec asOf;
    QStringList shown, asOfShown;
    for (int i = 0; i < 7; ++i) {
        shown.append(chooser->stCalendar1->cellText(i).trimmed());
        asOfShown.append(asOf.stCalendar1->cellText(i).trimmed());
    }
    // The week starts on Monday. Some initials occur twice, so the order of the whole row is
    // compared.
    EXPECT_EQ(shown, (QStringList{QStringLiteral("П"), QStringLiteral("В"), QStringLiteral("С"), QStringLiteral("Ч"),
                                   QStringLiteral("П"), QStringLiteral("С"), QStringLiteral("Н")}));
    EXPECT_EQ(shown, asOfShown);
}

TEST_F(ChooserTest, WeekdayNamesAndEmptyCellsWriteNothingAndKeepItOpen)
{
    open(2021, 4, 10, 1);  // 1 April 2021 is a Thursday: cells 7 to 9 are empty
    // Cell 2 is in the row of weekday names, cell 7 is the first empty one below it.
    pressCell(2);
    pressCell(7);
    EXPECT_TRUE(limits.written.isEmpty());
    EXPECT_TRUE(chooser->isVisible());
}

TEST_F(ChooserTest, LosingTheActivationHidesItAndWritesNothing)
{
    open(2021, 4, 10, 2);
    // Sent by hand, so the test does not depend on the window system to move the activation.
    QEvent deactivate(QEvent::WindowDeactivate);
    QCoreApplication::sendEvent(chooser, &deactivate);
    EXPECT_FALSE(chooser->isVisible());
    EXPECT_TRUE(limits.written.isEmpty());
    // Shown again, it is the same window, refilled.
    EXPECT_EQ(frmDateChooser::instance(), chooser.data());
    open(2022, 8, 3, 2);
    EXPECT_EQ(chooser->stCalendar1->cMonth(), 8);
}

TEST_F(ChooserTest, ATargetThatWentReceivesNothing)
{
    auto *gone = new Limits;
    chooser->setTarget(gone, gone);
    // Deleted while still set as the target; the press below must find that out and not call into
    // freed memory.
    delete gone;
    open(2021, 4, 10, 1);
    pressDay(12);
    EXPECT_FALSE(chooser->isVisible());
}

TEST(DateChooserDrag, StopsNearTheScreensLeftAndTopEdgesAndComesBack)
{
    using DateChooser::dragStep;
    const QPoint screen(0, 0);
    const QPoint start(300, 150);
    struct Case {
        QPoint window, pointer, expected;
    };
    // A step adds the pointer's way from the start to the window's position: (200, 100) - (300,
    // 150) is (-100, -50), so (1500, 1500) becomes (1400, 1450). Each axis is held on its own, and
    // only against moving further left or up.
    const Case cases[] = {
        {{1500, 1500}, {200, 100}, {1400, 1450}},  // left and up, far from the edges
        {{0, 0}, {200, 100}, {0, 0}},              // at the edges: no further left or up
        {{0, 0}, {400, 250}, {100, 100}},          // away from the edges still works
        {{9, 600}, {200, 100}, {9, 550}},          // 9 twips from the left edge: stops there only
        {{10, 600}, {200, 100}, {-90, 550}},       // 10 twips away still moves
    };
    for (const Case &k : cases)
        EXPECT_EQ(dragStep(k.window, screen, k.pointer, start), k.expected) << k.window.x() << "," << k.window.y();
    // The screen's own edge counts, not zero.
    EXPECT_EQ(dragStep({1005, 1500}, {1000, 0}, {200, 150}, start), QPoint(1005, 1500));
}

TEST_F(ChooserTest, DraggingTheFrameMovesTheWindow)
{
    open(2021, 4, 10, 1);
    const QPoint before = chooser->pos();
    // The gap between the two lists belongs to the window itself.
    const QPoint gap(Twips::toPixels(2200), Twips::toPixels(100));
    QTest::mousePress(chooser, Qt::LeftButton, {}, gap);
    EXPECT_TRUE(chooser->dragging());
    // A move has no button of its own; the held left button is passed in the set of pressed
    // buttons.
    QMouseEvent move(QEvent::MouseMove, QPointF(gap + QPoint(20, 10)), chooser->mapToGlobal(QPointF(gap + QPoint(20, 10))),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(chooser, &move);
    EXPECT_EQ(chooser->pos(), before + QPoint(20, 10));
    QTest::mouseRelease(chooser, Qt::LeftButton, {}, gap);
    EXPECT_FALSE(chooser->dragging());
    // A press on the calendar starts no drag.
    pressCell(3);
    EXPECT_FALSE(chooser->dragging());
}
