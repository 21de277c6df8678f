// The list of new documents and the history of opened documents: their groups, order,
// pruning and windows.

#include <QTest>

#include "core/ProgramState.h"
#include "navigation/DocumentLists.h"
#include "tests/navigation/NavigationFixture.h"
#include "navigation/frmNewStuff.h"
#include "navigation/frmOtvarqniDokumenti.h"
#include "core/mdCrypting.h"

namespace {

// Rows hold their dates in encoded form, and the group keys contain the same text, so both the
// fixtures and the expectations go through here.
QString key(int y, int m, int d)
{
    return mdCrypting::EncodeDate(QDate(y, m, d));
}

// Groups as "group text: entry key, entry key | next group ...".
QString shape(const QList<ListGroup> &groups)
{
    // Entry texts are left out of the result, so the tests that care about titles compare them
    // separately. The part after the slash is the entry's tag, as in "D4/3".
    QStringList out;
    for (const ListGroup &g : groups) {
        QStringList entries;
        for (const ListEntry &e : g.entries)
            entries.append(e.key + '/' + e.tag);
        out.append(g.text + QStringLiteral(": ") + entries.join(QStringLiteral(", ")));
    }
    return out.join(QStringLiteral(" | "));
}

// The last day of a 31-day month, chosen because the month before has no such day: one month back
// from 31 December lands on 30 November.
const QDate kToday(2026, 12, 31);

// Title 1 has four versions in dv, which are listed as V entries under their own dates, while its
// own date in 2020 is far too old to appear. Title 3 carries a '5' in its third column and so
// becomes T5 instead of D3. Title 7 has no date and must not be listed at all. Version 104 and
// title 5 are dated 29 November, one day before the window starts.
QString library()
{
    return QStringLiteral(
               "INSERT INTO dt VALUES (1, 'Закон за данъците', '', '', '%1', 103, 1, '1');"
               "INSERT INTO dv VALUES (101, 1, 9, '%2', '');"
               "INSERT INTO dv VALUES (102, 1, 10, '%2', '');"
               "INSERT INTO dv VALUES (103, 1, 68, '%3', '');"
               "INSERT INTO dv VALUES (104, 1, 3, '%5', '');"
               "INSERT INTO dt VALUES (2, 'Указ', '', '', '%3', 0, 2, '4');"
               "INSERT INTO dt VALUES (3, 'Декларация', '5', '', '%3', 0, 0, '7');"
               "INSERT INTO dt VALUES (4, 'Решение утре', '', '', '%4', 0, 2, '3');"
               "INSERT INTO dt VALUES (5, 'Решение преди месеца', '', '', '%5', 0, 2, '3');"
               "INSERT INTO dt VALUES (6, 'Решение в началото', '', '', '%6', 0, 2, '3');"
               "INSERT INTO dt VALUES (7, 'Без дата', '', '', '', 0, 2, '3');")
        .arg(key(2020, 1, 1), key(2026, 12, 20), key(2026, 12, 10), key(2027, 1, 1), key(2026, 11, 29),
             key(2026, 11, 30));
}

} // namespace

// Three orders meet here: dates run backwards, issues of one date run from the higher number to
// the lower, and titles without an issue come after the issue of the same day. Issues 9 and 10
// share 20 December because a descending comparison as text would put "9" in front of "10". Issue
// 68 has the highest number but an older date, so it still comes after both.
TEST(NewDocumentsList, GroupsByIssueAsANumberThenByDateNewestFirst)
{
    FixtureDb main(library());
    ASSERT_TRUE(main.ok) << main.db.LastDBError().toStdString();
    // Starts false, so the check below proves that read() reported success itself.
    bool ok = false;
    const QList<ListGroup> groups = NewDocuments::read(main.db, kToday, &ok);
    ASSERT_TRUE(ok);
    // Tomorrow is in, the day before the month's start is not, the start itself is; issue 10
    // before issue 9; the documents of a day after its issue; a stored form by its file.
    EXPECT_EQ(shape(groups), QStringLiteral("01 януари 2027: D4/3"
                                            " | ДВ. 10 от 20 декември 2026: V102/1"
                                            " | ДВ. 9 от 20 декември 2026: V101/1"
                                            " | ДВ. 68 от 10 декември 2026: V103/1"
                                            " | 10 декември 2026: T5/7, D2/4"
                                            " | 30 ноември 2026: D6/3"))
        << shape(groups).toStdString();
    // A group key is K, the encoded date and the issue number, with 0 for titles without an issue.
    // The number is what keeps issues 10 and 9 of the same day apart.
    EXPECT_EQ(groups[0].key, QStringLiteral("K") + key(2027, 1, 1) + QStringLiteral("0"));
    EXPECT_EQ(groups[1].key, QStringLiteral("K") + key(2026, 12, 20) + QStringLiteral("10"));
    // An entry keyed by its stored form still shows the title from dt.
    EXPECT_EQ(groups[4].entries[0].text, QStringLiteral("Декларация"));
}

TEST(NewDocumentsList, TheMonthEndsOnTheLastDayOfAShorterMonth)
{
    // 31 March: the window starts on 28 February.
    FixtureDb main(QStringLiteral("INSERT INTO dt VALUES (1, 'в края на февруари', '', '', '%1', 0, 2, '3');"
                                  "INSERT INTO dt VALUES (2, 'ден по-рано', '', '', '%2', 0, 2, '3');")
                       .arg(key(2026, 2, 28), key(2026, 2, 27)));
    // There is no 31 February, so the start falls back to the 28th. The title of that day is
    // listed and the one of the 27th is not. The success flag is optional and is left out here.
    EXPECT_EQ(shape(NewDocuments::read(main.db, QDate(2026, 3, 31))), QStringLiteral("28 февруари 2026: D1/3"));
}

TEST(NewDocumentsList, AFailedQueryGivesNoGroups)
{
    // Without the dv table the query cannot run; the dt table is still there, but no partial list
    // may come back.
    FixtureDb main(QStringLiteral("DROP TABLE dv;"));
    // Starts true, the opposite of the expected value, so a read() that left it untouched would
    // fail the test.
    bool ok = true;
    EXPECT_TRUE(NewDocuments::read(main.db, kToday, &ok).isEmpty());
    EXPECT_FALSE(ok);
}

// The limit is counted from the date in force and not from today, unless that text cannot be read
// as a date. Both separators, dash and dot, have to be understood.
TEST(OpenedDocumentsHistory, PruningKeepsExactlyOneMonthBeforeTheDateInForce)
{
    struct Case {
        QString todDate;
        QDate firstKept;
    };
    const QList<Case> cases = {
        {QStringLiteral("2026-12-31"), QDate(2026, 11, 30)},
        {QStringLiteral("2026.12.31"), QDate(2026, 11, 30)},   // after an as-of date was cleared
        {QStringLiteral("2026-03-31"), QDate(2026, 2, 28)},
        {QStringLiteral("2024-06-15"), QDate(2024, 5, 15)},    // an as-of date in the past
        {QStringLiteral("вчера"), QDate(2026, 11, 30)},         // unreadable: today
    };
    // The third case works out as 31 March, one month back, no such day in February, hence the
    // 28th. The fourth has the same day in the month before, so 15 June simply becomes 15 May.
    for (const Case &c : cases)
        EXPECT_EQ(OpenedDocuments::firstDayKept(c.todDate, kToday), c.firstKept) << c.todDate.toStdString();

    // The first row lies exactly on the limit of 30 November, the second nine days before it and
    // the third on the last day, so pruning for 31 December 2026 must take out row 2 alone.
    const QString rows = QStringLiteral("INSERT INTO od VALUES (1, 101, '1', '%1');"
                                        "INSERT INTO od VALUES (2, 2, '4', '%2');"
                                        "INSERT INTO od VALUES (3, 6, '3', '%3');")
                             .arg(key(2026, 11, 30), key(2026, 11, 21), key(2026, 12, 31));
    FixtureDb user(rows, QStringLiteral("user"));
    ASSERT_TRUE(OpenedDocuments::prune(user.db, QStringLiteral("2026-12-31"), kToday));
    // The inner query sorts the ids before they are joined, so the compared text does not depend
    // on the order of the rows in the table.
    EXPECT_EQ(user.db.GetSingleValue(QStringLiteral("SELECT group_concat(id) FROM (SELECT id FROM od ORDER BY id)"), QString(), false).toString(),
              QStringLiteral("1,3"));

    // Two years back in time: nothing recent goes.
    FixtureDb past(rows, QStringLiteral("user"));
    // With 31 December 2024 in force the limit is 30 November 2024. All three rows are later than
    // that and stay, although row 2 would go if today's date were used.
    ASSERT_TRUE(OpenedDocuments::prune(past.db, QStringLiteral("2024.12.31"), kToday));
    EXPECT_EQ(past.db.GetSingleValue(QStringLiteral("SELECT COUNT(*) FROM od"), QString(), false).toString(),
              QStringLiteral("3"));
}

// An od row holds its id, the document, its type and the day. Rows 2 and 3 share a day, and the
// higher id, opened later, comes first. Type '1' gives a version key (V101), the types '3' and '4'
// a title key (D6, D2).
TEST(OpenedDocumentsHistory, DaysNewestFirstAndTheLatestOpeningFirstWithinADay)
{
    FixtureDb main(library());
    FixtureDb user(QStringLiteral("INSERT INTO od VALUES (1, 101, '1', '%1');"
                                  "INSERT INTO od VALUES (2, 2, '4', '%2');"
                                  "INSERT INTO od VALUES (3, 6, '3', '%2');")
                       .arg(key(2026, 12, 1), key(2026, 12, 30)),
                   QStringLiteral("user"));
    // Two databases take part: the history comes from the user's one, the titles from the library.
    // V101 is a version, and its text is that of the title it belongs to.
    const QList<ListGroup> groups = OpenedDocuments::read(user.db, main.db);
    EXPECT_EQ(shape(groups), QStringLiteral("30 декември 2026: D6/3, D2/4 | 01 декември 2026: V101/1"));
    EXPECT_EQ(groups[0].entries[0].text, QStringLiteral("Решение в началото"));
    EXPECT_EQ(groups[1].entries[0].text, QStringLiteral("Закон за данъците"));
}

namespace {

// For the list windows themselves: what they ask the main window to open is written down instead
// of being opened.
class ListWindowTest : public NavigationTest {
protected:
    void SetUp() override
    {
        NavigationTest::SetUp();
        // Has to follow the base SetUp, which installs the real opener in the same place. A
        // request becomes "id/key/type", such as "101/D101/3", and 1 is the result the opener
        // gives for an opened document.
        mainWindow.open = [this](const DocumentRequest &r) {
            opened.append(QString::number(r.id) + '/' + DocumentKey::Make(r.type, r.id) + '/' + r.type);
            return 1;
        };
    }
    QStringList opened;
};

} // namespace

// Showing the history first prunes it, so the entry of 1 October is gone from the table and from
// the tree, and the two of 31 December share one day line.
TEST_F(ListWindowTest, TheHistoryOpensTheChosenEntryAndGoes)
{
    ProgramState::instance().setTodayDates();
    cDB *user = ModStaticOptions::GetOptions().UserDB();
    ASSERT_TRUE(user->ExecNonQuery(QStringLiteral("DELETE FROM od; INSERT INTO od VALUES (1, 1001, '1', '%1');"
                                                  "INSERT INTO od VALUES (2, 101, '3', '%1');"
                                                  "INSERT INTO od VALUES (3, 101, '3', '%2');")
                                       .arg(key(2026, 12, 31), key(2026, 10, 1)),
                                   false));
    // A guarded pointer, because the window deletes itself after opening an entry and the test has
    // to see that happen.
    QPointer<frmOtvarqniDokumenti> w = frmOtvarqniDokumenti::showHistory();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Отваряни документи"));
    EXPECT_EQ(user->GetSingleValue(QStringLiteral("SELECT COUNT(*) FROM od"), QString(), false).toString(),
              QStringLiteral("2"));
    ASSERT_EQ(w->TreeView1->topLevelItemCount(), 1);
    QTreeWidgetItem *day = w->TreeView1->topLevelItem(0);
    EXPECT_TRUE(day->isExpanded());
    ASSERT_EQ(day->childCount(), 2);

    // A day line cannot be opened.
    w->TreeView1->setCurrentItem(day);
    EXPECT_FALSE(w->cmdOpen->isEnabled());
    // The signal is sent by hand because a double click does not depend on the button being
    // enabled; the handler has to turn the day line away itself.
    emit w->TreeView1->itemDoubleClicked(day, 0);
    EXPECT_TRUE(opened.isEmpty());

    // The first child is row 2, the later of the two openings, hence the type '3' and the D key
    // expected below.
    w->TreeView1->setCurrentItem(day->child(0));
    EXPECT_TRUE(w->cmdOpen->isEnabled());
    // Return in the tree does the same as the open button.
    QTest::keyClick(w->TreeView1, Qt::Key_Return);
    EXPECT_EQ(opened, QStringList{QStringLiteral("101/D101/3")});
    // The window is deleted later, so the pointer turns null only after the pending deletions have
    // run.
    flushDeletes();
    EXPECT_TRUE(w.isNull());

    // Every use is a window of its own.
    frmOtvarqniDokumenti *a = frmOtvarqniDokumenti::showHistory();
    frmOtvarqniDokumenti *b = frmOtvarqniDokumenti::showHistory();
    EXPECT_NE(a, b);
}

// An empty list still has one top-level line, the one with the message. It can be selected like
// any other but stands for no document.
TEST_F(ListWindowTest, EmptyListsSayItAndOpenNothing)
{
    ProgramState::instance().setTodayDates();
    cDB *user = ModStaticOptions::GetOptions().UserDB();
    ASSERT_TRUE(user->ExecNonQuery(QStringLiteral("DELETE FROM od"), false));
    frmOtvarqniDokumenti *history = frmOtvarqniDokumenti::showHistory();
    ASSERT_EQ(history->TreeView1->topLevelItemCount(), 1);
    EXPECT_EQ(history->TreeView1->topLevelItem(0)->text(0), QStringLiteral("Не сте отваряли документи досега"));
    history->TreeView1->setCurrentItem(history->TreeView1->topLevelItem(0));
    EXPECT_FALSE(history->cmdOpen->isEnabled());
    // Called directly, past the disabled button, to show that the handler itself copes with a line
    // that has no document.
    history->cmdOpen_Click();
    EXPECT_TRUE(opened.isEmpty());

    // Years after the demo library's newest document.
    Clock::setToday(QDate(2040, 1, 15));
    frmNewStuff::showNewStuff();
    // Unlike the history, this window is reached through instance(), since showNewStuff() does not
    // hand it back.
    frmNewStuff *news = frmNewStuff::instance();
    ASSERT_NE(news, nullptr);
    ASSERT_EQ(news->TreeView1->topLevelItemCount(), 1);
    EXPECT_EQ(news->TreeView1->topLevelItem(0)->text(0), QStringLiteral("Нямате нови документи от изминалият месец"));
    EXPECT_FALSE(news->cmdOpen->isEnabled());
    // The list exists once.
    frmNewStuff::showNewStuff();
    EXPECT_EQ(FormRegistry::byClass(QStringLiteral("frmNewStuff")).size(), 1);
}

// The link may arrive bare or with "about:blank" in front of it, and both forms must lead to the
// list.
TEST_F(ListWindowTest, TheStartPageLinksOpenTheNewDocuments)
{
    for (const QString &url : {QStringLiteral("newwin"), QStringLiteral("about:blanknewwin")}) {
        // Starts false, so a true afterwards comes from the handler: the page must not navigate to
        // "newwin" as if it were an address.
        bool cancel = false;
        InfoLinkHandler::wbInfo_BeforeNavigate2(url, cancel, QStringLiteral("info"));
        EXPECT_TRUE(cancel);
        ASSERT_NE(frmNewStuff::instance(), nullptr) << url.toStdString();
        EXPECT_TRUE(frmNewStuff::instance()->isVisible());
        // The window of the first round must be gone, or the second round would find it and pass
        // without its link having opened anything.
        frmNewStuff::instance()->unload();
        flushDeletes();
    }
}
