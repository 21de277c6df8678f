// The as-of date dialog and the deadlines calendar: their rules, statements and pages,
// and the two windows on a temporary program folder.
#include <gtest/gtest.h>

#include <QMainWindow>
#include <QMdiArea>

#include "core/Clock.h"
#include "dates/DateWindows.h"
#include "platform/HtmlView.h"
#include "core/ProgramState.h"
#include "tests/common/QStringPrint.h"
#include "tests/common/TestHome.h"
#include "core/cDB.h"
#include "dates/frmCalendar.h"
#include "dates/frmVremeviProzorec.h"
#include "core/mdCrypting.h"

namespace {

QString S(const char *text) { return QString::fromUtf8(text); }

// Today fixed for the program-wide state; released with the object.
struct FixedToday {
    explicit FixedToday(const QDate &day)
    {
        Clock::setToday(day);
        ProgramState::instance().reset();
        ProgramState::instance().setTodayDates();
    }
    ~FixedToday()
    {
        ProgramState::instance().reset();
        Clock::setToday(QDate());
    }
};

} // namespace

TEST(AsOfRules, OnlyADayBeforeTodayCanBeTaken)
{
    const QDate today(2011, 6, 15);
    struct Case {
        int y, m, d;
        bool ok;
    } cases[] = {
        {2011, 6, 14, true},  {2011, 6, 15, false}, {2011, 6, 16, false}, {2011, 5, 31, true},
        {2011, 7, 1, false},  {2012, 1, 1, false},  {2010, 12, 31, true}, {1899, 1, 1, true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(AsOfRules::okEnabled(c.y, c.m, c.d, today), c.ok) << c.y << "-" << c.m << "-" << c.d;
    EXPECT_TRUE(AsOfRules::monthAfterToday(2011, 7, today));
    EXPECT_FALSE(AsOfRules::monthAfterToday(2011, 6, today));
    EXPECT_FALSE(AsOfRules::monthAfterToday(2010, 12, today));
    EXPECT_EQ(AsOfRules::dateText(2009, 1, 30), S("2009.01.30"));
}

TEST(Deadlines, StatementsOfAMonthAndAYear)
{
    EXPECT_EQ(Deadlines::Sql(2024, 3, S("k1"), QString()),
              S("SELECT nt, dt FROM tc WHERE  dt >='c1til' AND dt <= 'c1tjf'  AND tp='1' ORDER BY dt ASC"));
    EXPECT_EQ(Deadlines::Sql(2024, 3, S("k2"), QString()),
              S("SELECT nt, dt FROM tc WHERE  ( dt >='c1td1' AND dt <='c1u8f'  AND tp = '2') ORDER BY dt ASC"));
    EXPECT_EQ(Deadlines::Sql(2024, 3, S("k4"), S(" AND dt.dt<='c1tiz'")),
              S("SELECT nt, dt FROM tc WHERE  dt >='c1til' AND dt <= 'c1tjf'  AND tp='4' AND dt<='c1tiz' ORDER BY dt ASC"));
    // February still ends with the key of day 31: after its last day, before 1 March.
    const QString feb = Deadlines::Sql(2024, 2, S("k1"), QString());
    EXPECT_TRUE(feb.contains(S("dt <= '") + mdCrypting::ToBase36(20240231) + S("'"))) << feb.toStdString();
    EXPECT_GT(mdCrypting::ToBase36(20240231), mdCrypting::EncodeDate(S("2024-02-29")));
    EXPECT_LT(mdCrypting::ToBase36(20240231), mdCrypting::EncodeDate(S("2024-03-01")));
}

TEST(Deadlines, PagesHaveTheHeadingsOfTheirTab)
{
    const QList<Deadlines::Row> rows = {{S(" t1 "), mdCrypting::EncodeDate(S("2024-03-03"))},
                                        {S("t2"), mdCrypting::EncodeDate(S("2024-03-03"))},
                                        {S("t3"), mdCrypting::EncodeDate(S("2024-03-10"))}};
    EXPECT_EQ(Deadlines::Page(rows, S("k1")),
              S("<B><U>03 март 2024</U></B><BR>t1<BR><BR><BR><BR>t2<BR><BR><B><U>10 март 2024</U></B><BR>t3<BR><BR><BR><BR>"));
    EXPECT_EQ(Deadlines::Page(rows, S("k2")), S("<B><U>2024</U></B><BR>t1<BR><BR><BR><BR>t2<BR><BR>t3<BR><BR><BR><BR>"));
    EXPECT_EQ(Deadlines::Page(rows, S("k3")), S("<B><U>март 2024</U></B><BR>t1<BR><BR><BR><BR>t2<BR><BR>t3<BR><BR><BR><BR>"));
    EXPECT_EQ(Deadlines::Page(rows, S("k4")),
              S("<B><U>03 март 2024</U></B><BR>t1<BR><BR><BR><BR>t2<BR><BR>t3<BR><BR><BR><BR>"));
    EXPECT_EQ(Deadlines::Page({}, S("k1")), QString());
    EXPECT_EQ(Deadlines::DaysWithDeadlines(rows, 2024, 3), (QList<int>{3, 10}));
    EXPECT_TRUE(Deadlines::DaysWithDeadlines(rows, 2024, 4).isEmpty());
    EXPECT_EQ(Deadlines::Caption(S("Календар"), 2024, 2), S("Календар февруари 2024"));
}

// --- the as-of date dialog -----------------------------------------------------------------

class AsOfDialog : public ::testing::Test {
protected:
    void SetUp() override { f = frmVremeviProzorec::ShowMe(); }
    void TearDown() override { delete f; }
    TestHome home{TestHome::Demo};
    FixedToday today{QDate(2011, 6, 15)};
    frmVremeviProzorec *f = nullptr;
};

TEST_F(AsOfDialog, OpensOnTodayWithOkAndClearDisabled)
{
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->CalendarDateText(), S("2011.06.15"));
    EXPECT_EQ(f->cboYear->itemText(0), S("2011"));
    EXPECT_EQ(f->cboYear->itemText(f->cboYear->count() - 1), S("1899"));
    EXPECT_EQ(f->cboMonth->currentIndex(), 5);
    EXPECT_FALSE(f->cmdOK->isEnabled());
    EXPECT_FALSE(f->cmdClear->isEnabled());
    f->stCalendar1->setCDay(14);
    f->UpdateButtons();
    EXPECT_TRUE(f->cmdOK->isEnabled());
}

TEST_F(AsOfDialog, AMonthAfterTodaysIsRefusedAndTodaysYearPullsTheMonthBack)
{
    ASSERT_NE(f, nullptr);
    f->cboMonth->setCurrentIndex(2);   // March is accepted
    f->cboMonth_Click();
    EXPECT_EQ(f->stCalendar1->cMonth(), 3);
    f->cboMonth->setCurrentIndex(8);   // September of today's year is not
    f->cboMonth_Click();
    EXPECT_EQ(f->cboMonth->currentIndex(), 2);
    EXPECT_EQ(f->stCalendar1->cMonth(), 3);

    // A past year allows September; today's year then brings today's month back.
    f->cboYear->setCurrentIndex(1);
    f->cboYear_Click();
    f->cboMonth->setCurrentIndex(8);
    f->cboMonth_Click();
    EXPECT_EQ(f->stCalendar1->cMonth(), 9);
    f->cboYear->setCurrentIndex(0);
    f->cboYear_Click();
    EXPECT_EQ(f->cboMonth->currentIndex(), 5);
    EXPECT_EQ(f->stCalendar1->cMonth(), 6);
    EXPECT_EQ(f->stCalendar1->cYear(), 2011);
}

TEST_F(AsOfDialog, OkSetsTheStateAndCancelPutsTheRememberedDateBack)
{
    ASSERT_NE(f, nullptr);
    f->SetCalendarDate(S("2010.03.05"));
    ASSERT_TRUE(f->cmdOK->isEnabled());
    f->cmdOK_Click();
    const ProgramState &ps = ProgramState::instance();
    EXPECT_TRUE(ps.bIsSetDate);
    EXPECT_EQ(ps.todDate, S("2010-03-05"));
    EXPECT_EQ(ps.sLawDateWhere, S(" AND vtd<='bytht'"));
    EXPECT_EQ(ps.sDocDateWhere, S(" AND dt.dt<='bytht'"));
    EXPECT_FALSE(f->isVisible());

    // A remembered date on the 30th keeps its day through Cancel.
    f->SetCalendarDate(S("2009.01.30"));
    f->cmdOK_Click();
    f->cboYear->setCurrentIndex(3);
    f->cboYear_Click();
    f->cboMonth->setCurrentIndex(4);
    f->cboMonth_Click();
    f->stCalendar1->setCDay(2);
    f->cmdCancel_Click();
    EXPECT_EQ(f->CalendarDateText(), S("2009.01.30"));
    EXPECT_EQ(f->cboYear->currentText(), S("2009"));
    EXPECT_EQ(f->cboMonth->currentIndex(), 0);
    EXPECT_EQ(ps.todDate, S("2009-01-30")) << "Cancel changes no state";

    f->cmdClear_Click();
    EXPECT_FALSE(ps.bIsSetDate);
    EXPECT_EQ(ps.todDate, S("2011-06-15"));
    EXPECT_TRUE(ps.sLawDateWhere.isEmpty());
    EXPECT_TRUE(ps.sDocDateWhere.isEmpty());
    EXPECT_EQ(f->CalendarDateText(), S("2011.06.15"));
    f->Form_Activate();
    EXPECT_FALSE(f->cmdClear->isEnabled());
}

// --- the deadlines calendar ----------------------------------------------------------------

class DeadlinesWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        area = new QMdiArea(&main);
        main.setCentralWidget(area);
        main.resize(1200, 800);
        VForm::setMainArea(area, &main);
        cDB db;
        db.OpenDB(home.mainDb());
        ASSERT_TRUE(db.ExecNonQuery(S("DELETE FROM tc"), false));
        const char *rows[][3] = {{"t1", "2024-03-03", "1"}, {"t2", "2024-03-03", "1"}, {"t3", "2024-03-20", "1"},
                                 {"годишен", "2024-07-01", "2"}, {"следващ", "2024-04-01", "1"}};
        for (auto &r : rows)
            ASSERT_TRUE(db.ExecNonQuery(QStringLiteral("INSERT INTO tc(nt, dt, tp) VALUES(%1, '%2', '%3')")
                                            .arg(SqlLiteral(S(r[0])), mdCrypting::EncodeDate(S(r[1])), S(r[2])),
                                        false));
    }
    void TearDown() override
    {
        for (VForm *w : FormRegistry::snapshot())
            delete w;
        VForm::setMainArea(nullptr, nullptr);
    }
    TestHome home{TestHome::Demo};
    FixedToday today{QDate(2024, 3, 14)};
    QMainWindow main;
    QMdiArea *area = nullptr;
};

TEST_F(DeadlinesWindow, ShowsTheMonthOfTheTabMarksItsDaysAndFollowsTheAsOfDate)
{
    frmCalendar *f = frmCalendar::ShowMe(*ModStaticOptions::GetOptions().DB());
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->cboYear->itemText(0), S("2035"));
    EXPECT_EQ(f->cboYear->currentText(), S("2024"));
    EXPECT_EQ(f->tabKey(), S("k1"));
    EXPECT_TRUE(f->windowTitle().endsWith(S(" март 2024"))) << f->windowTitle().toStdString();
    QString text = f->WebBrowser1->Document()->bodyInnerText();
    EXPECT_TRUE(text.contains(S("t1")) && text.contains(S("t3"))) << text.toStdString();
    EXPECT_FALSE(text.contains(S("следващ")));
    EXPECT_TRUE(f->stCalendar1->IsDaySel(14)) << "today is marked";

    // The kind of the second tab is listed for the whole year.
    f->TabStrip1->setCurrentIndex(1);
    text = f->WebBrowser1->Document()->bodyInnerText();
    EXPECT_TRUE(text.contains(S("годишен"))) << text.toStdString();
    EXPECT_FALSE(text.contains(S("t1")));

    // An as-of date on the 15th leaves out the deadline of the 20th at the next choice.
    f->TabStrip1->setCurrentIndex(0);
    ProgramState::instance().setAsOfDate(QDate(2024, 3, 15));
    f->cboMonth_Click();
    text = f->WebBrowser1->Document()->bodyInnerText();
    EXPECT_TRUE(text.contains(S("t1")));
    EXPECT_FALSE(text.contains(S("t3")));
    EXPECT_TRUE(f->lastSql().contains(S(" AND dt<='c1tiz' ORDER BY")));

    // Another month: no day marked, an empty page, the caption names the month.
    f->cboMonth->setCurrentIndex(4);
    f->cboMonth_Click();
    EXPECT_TRUE(f->windowTitle().endsWith(S(" май 2024")));
    EXPECT_FALSE(f->stCalendar1->IsDaySel(14));
    EXPECT_TRUE(f->WebBrowser1->Document()->bodyInnerText().trimmed().isEmpty());
}
