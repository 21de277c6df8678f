/*
 * Drives the windows for the version history of an act and for the comparison of two versions, on
 * the database of the ReferencesTest fixture. Windows are opened through LinksCommands or built
 * directly, then worked through their lists and buttons. Expected rows come from running
 * VersionComparison straight into a RowsSink, so a window is checked against the engine and not
 * against stored markup. A comparison runs inside the call that starts it and emits rowAppended on
 * the way, which is how tests stop it or close windows halfway. A closed window is gone only after
 * flushWindows, so checks on deletion follow that call.
 */
#include "core/ProgramState.h"
#include "tests/references/ReferencesFixture.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTextDocument>
#include <QTextDocumentFragment>

#include "platform/HtmlView.h"
#include "references/LinksCommands.h"
#include "core/SettingKeys.h"
#include "references/VersionComparison.h"
#include "references/frmDocVersions.h"
#include "references/frmDocVersionsComp.h"

namespace {

// Reads the version ids kept under Qt::UserRole, in list order, so a comparison with the result
// checks the sorting as well as the contents.
QList<int> listed(const QListWidget *list)
{
    QList<int> out;
    for (int i = 0; i < list->count(); ++i)
        out.append(list->item(i)->data(Qt::UserRole).toInt());
    return out;
}

// itemData reads Qt::UserRole unless told otherwise, so this gives the same kind of id list as the
// overload for list widgets.
QList<int> listed(const QComboBox *combo)
{
    QList<int> out;
    for (int i = 0; i < combo->count(); ++i)
        out.append(combo->itemData(i).toInt());
    return out;
}

// Collects rows in the order the engine delivers them. It runs no events in between, so nothing
// can interrupt a walk that writes here.
struct RowsSink : ComparisonSink {
    QStringList rows;
    void appendRow(const QString &html) override { rows.append(html); }
};

// The rows of the engine alone.
QStringList engineRows(cDB &db, int left, int right, const QString &dti)
{
    // The sink is read as soon as CompareVersions returns, so the engine has to deliver its rows
    // within the call. The order of the ids matters: left first, then right.
    RowsSink sink;
    VersionComparison(db).CompareVersions(left, right, dti, sink);
    return sink.rows;
}

// Stands in for a user's choice. Setting the index from code does not emit activated, which Qt
// keeps for user actions, so the signal is sent by hand. An id that is not in the list gives index
// -1, which clears the choice. The comparison has ended when this returns, and callers check the
// rows straight away.
void choose(QComboBox *combo, int versionId)
{
    combo->setCurrentIndex(combo->findData(QVariant::fromValue<qlonglong>(versionId)));
    emit combo->activated(combo->currentIndex());
}

// A comparison window of act 1 opened from the Links menu on version 1003.
frmDocVersionsComp *fromLinksMenu()
{
    return LinksCommands::openComparisonFor(QStringLiteral("V1003"));
}

TEST_F(ReferencesTest, HistoryListsTheVersionsNewestFirstWithinTheAsOfDate)
{
    // The window is opened on 1002, yet the newer 1003 is listed too: the list covers the act, not
    // just the versions up to the opened one.
    frmDocVersions *all = LinksCommands::openHistoryFor(QStringLiteral("V1002"));
    ASSERT_NE(all, nullptr);
    EXPECT_EQ(all->dti, QStringLiteral("1"));
    EXPECT_EQ(listed(all->ListView1), QList<int>({1003, 1002, 1001}));
    EXPECT_EQ(all->ListView1->item(0)->text(), QStringLiteral("ДВ бр. 96 от ") + ReferenceQueries::displayDate("c29l3"));
    EXPECT_EQ(all->lblDocName->text(),
              text(SettingKey::TXT_DOCHISTORY_WHICH) + QStringLiteral(" Закон за облагането на микропредприятията"));
    EXPECT_FALSE(all->cmdOpen->isEnabled());
    // The keys go to the list from the start.
    QCoreApplication::processEvents();
    EXPECT_EQ(all->focusWidget(), all->ListView1);
    // A second request for the same version returns the window that is already open.
    EXPECT_EQ(LinksCommands::openHistoryFor(QStringLiteral("V1002")), all);

    // The date is program-wide state, so it must be set before the open that should follow it. At
    // the start of 2025 only 1001 is left of the three versions.
    ProgramState::instance().setAsOfDate(QDate(2025, 1, 1));
    frmDocVersions *asOf = LinksCommands::openHistoryFor(QStringLiteral("V1001"));
    ASSERT_NE(asOf, nullptr);
    EXPECT_EQ(listed(asOf->ListView1), QList<int>({1001}));
    // Open shows the chosen version.
    asOf->ListView1->setCurrentRow(0);
    EXPECT_TRUE(asOf->cmdOpen_Click());
    ASSERT_EQ(main.opened.size(), 1u);
    EXPECT_EQ(main.openedArgs().back(), (OpenArgs{1001, "V1001", "1", "top", ""}));
}

TEST_F(ReferencesTest, HistoryKeepsItsPlace)
{
    frmDocVersions *w = LinksCommands::openHistoryFor(QStringLiteral("V1002"));
    ASSERT_NE(w, nullptr);
    w->move(200, 133);
    // Closing is what stores the place. flushWindows then gets rid of the old window, so the
    // position checked at the end has to come from the settings. The left edge 200 is stored as
    // 3000, fifteen units to a pixel.
    w->unload();
    flushWindows();
    EXPECT_EQ(ModStaticOptions::GetOptions().DBProperty(QString::fromLatin1(SettingKey::OPT_DOCVER_LEFT)),
              QStringLiteral("3000"));
    w = LinksCommands::openHistoryFor(QStringLiteral("V1002"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->pos(), QPoint(200, 133));
}

TEST_F(ReferencesTest, ComparisonFromTheLinksMenuWaitsForThePreviousVersion)
{
    frmDocVersionsComp *w = fromLinksMenu();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->dti, QStringLiteral("1"));
    EXPECT_EQ(w->Tag, QStringLiteral("V1003"));
    // The right list offers the three versions with the opened one chosen, while the left list
    // holds just those older than the right choice. Index -1 on the left means no pair is complete
    // yet, so no comparison has run and the page has no rows.
    EXPECT_EQ(listed(w->cboRight), QList<int>({1003, 1002, 1001}));
    EXPECT_EQ(w->cboRight->currentData().toInt(), 1003);
    EXPECT_EQ(w->cboRight->currentText(), QStringLiteral("ДВ. 96 от ") + ReferenceQueries::displayDate("c29l3"));
    EXPECT_EQ(listed(w->cboLeft), QList<int>({1002, 1001}));
    EXPECT_EQ(w->cboLeft->currentIndex(), -1);
    EXPECT_EQ(w->rowCount(), 0);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Сравняване на редакции – Закон за облагането на микропредприятията"));
    ASSERT_NE(w->subWindow(), nullptr);
    EXPECT_FALSE(w->subWindow()->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_TRUE(w->subWindow()->windowFlags().testFlag(Qt::WindowCloseButtonHint));

    // Choosing the previous version fills the page with the engine's rows.
    choose(w->cboLeft, 1001);
    const QStringList rows = engineRows(db(), 1001, 1003, QStringLiteral("1"));
    // Guards the checks below: with no rows, an empty page would match an empty expectation. The
    // two colours are then looked for so that the matching pages are known to contain marked
    // differences.
    ASSERT_GT(rows.size(), 3);
    EXPECT_EQ(w->rowCount(), rows.size());
    EXPECT_EQ(w->oWB->Document()->bodyInnerHTML(), rows.join(QString()));
    EXPECT_TRUE(w->oWB->Document()->bodyInnerHTML().contains(QStringLiteral("#CC0000")));
    EXPECT_TRUE(w->oWB->Document()->bodyInnerHTML().contains(QStringLiteral("#00CC00")));
    EXPECT_FALSE(w->bInProgress);
    EXPECT_FALSE(w->cmdStop->isEnabled());
    EXPECT_EQ(w->cmdStop->text(), text(SettingKey::TXT_DOCCOMPARE_READY));

    // Another current version: only older ones on the left, none chosen, the page empty.
    choose(w->cboRight, 1002);
    EXPECT_EQ(listed(w->cboLeft), QList<int>({1001}));
    EXPECT_EQ(w->cboLeft->currentIndex(), -1);
    EXPECT_EQ(w->rowCount(), 0);
    EXPECT_TRUE(w->oWB->Document()->bodyInnerHTML().isEmpty());

    // The same act again from the menu: the same window, refilled, with the focus on the
    // previous version's list (the arrows choose there).
    EXPECT_EQ(LinksCommands::openComparisonFor(QStringLiteral("V1002")), w);
    // The window was opened with the tag V1003, yet asking for V1002 of the same act finds it and
    // moves the right choice to 1002.
    EXPECT_EQ(w->cboRight->currentData().toInt(), 1002);
    QCoreApplication::processEvents();
    EXPECT_EQ(w->focusWidget(), w->cboLeft);
}

TEST_F(ReferencesTest, ComparisonListsFollowTheAsOfDate)
{
    // This date leaves out 1003, so both lists lose it although the fixture still holds it.
    ProgramState::instance().setAsOfDate(QDate(2025, 12, 31));
    frmDocVersionsComp *w = LinksCommands::openComparisonFor(QStringLiteral("V1002"));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(listed(w->cboRight), QList<int>({1002, 1001}));
    EXPECT_EQ(listed(w->cboLeft), QList<int>({1001}));
    // With both ids set before the reload, the left list is no longer cut to versions older than
    // the right one: 1002 now stands on both sides. The comparison started from the history needs
    // this, since it may put the newer version on the left.
    w->Rdvi = 1002;
    w->Ldvi = 1001;
    w->forceCboReload();
    EXPECT_EQ(listed(w->cboLeft), QList<int>({1002, 1001}));
    EXPECT_EQ(w->cboLeft->currentData().toInt(), 1001);
}

TEST_F(ReferencesTest, StopKeepsTheRowsSoFar)
{
    frmDocVersionsComp *w = fromLinksMenu();
    ASSERT_NE(w, nullptr);
    bool busyDuringWalk = false;
    // The slot runs inside choose, in the middle of the walk, so it can see the busy state and
    // press Stop while rows are still coming. It notes the state in a local that is checked once
    // the walk is over.
    QObject::connect(w, &frmDocVersionsComp::rowAppended, w, [&](int rows) {
        if (rows == 1)
            busyDuringWalk = w->bInProgress && w->cmdStop->isEnabled() && !w->cboLeft->isEnabled();
        if (rows == 3)
            w->cmdStop->click();
    });
    choose(w->cboLeft, 1001);
    EXPECT_TRUE(busyDuringWalk);
    // Stop was pressed as the third row was reported, so no fourth row may follow. The page must
    // equal the first three rows of a full engine run, and both lists must be usable again.
    EXPECT_EQ(w->rowCount(), 3);
    EXPECT_EQ(w->oWB->Document()->bodyInnerHTML(), engineRows(db(), 1001, 1003, "1").mid(0, 3).join(QString()));
    EXPECT_EQ(w->cmdStop->text(), text(SettingKey::TXT_DOCCOMPARE_STOPPED));
    EXPECT_FALSE(w->cmdStop->isEnabled());
    EXPECT_TRUE(w->cboLeft->isEnabled());
    EXPECT_TRUE(w->cboRight->isEnabled());
}

TEST_F(ReferencesTest, TheFirstRowShowsAtOnceAndEveryRowIsShownAtTheEnd)
{
    frmDocVersionsComp *w = fromLinksMenu();
    ASSERT_NE(w, nullptr);
    const QStringList rows = engineRows(db(), 1001, 1003, QStringLiteral("1"));
    ASSERT_GT(rows.size(), 3);
    // Turns the markup of one row into the plain text a page shows for it, for searching in the
    // laid out document.
    auto shown = [](const QString &html) { return QTextDocumentFragment::fromHtml(html).toPlainText().trimmed(); };
    QString pageAtSecondRow, textAtSecondRow;
    QObject::connect(w, &frmDocVersionsComp::rowAppended, w, [&](int n) {
        // At the second row the first must already be both in the markup and in the visible
        // document. The markup is tested with startsWith because more rows may follow the first by
        // then.
        if (n == 2) {
            pageAtSecondRow = w->oWB->Document()->bodyInnerHTML();
            textAtSecondRow = w->oWB->document()->toPlainText();
        }
    });
    choose(w->cboLeft, 1001);
    EXPECT_TRUE(pageAtSecondRow.startsWith(rows.first()));
    EXPECT_TRUE(textAtSecondRow.contains(shown(rows.first()).section(u'\n', 0, 0)));
    // A page that ends in view has every row laid out, not only kept in its markup.
    const QString page = w->oWB->document()->toPlainText();
    // section with -1 takes the last line of the last row, as 0, 0 above takes the first line of
    // the first row. Finding it proves that the layout reached the end of the page.
    EXPECT_TRUE(page.contains(shown(rows.last()).section(u'\n', -1)));
    EXPECT_EQ(w->oWB->Document()->bodyInnerHTML(), rows.join(QString()));
}

TEST_F(ReferencesTest, RepeatedComparisonsKeepOnePageDocumentAlive)
{
    frmDocVersionsComp *w = fromLinksMenu();
    ASSERT_NE(w, nullptr);
    // The left choice changes on each pass, and the last one is 1002, so the page must end with
    // the rows of 1002 against 1003.
    for (int left : {1001, 1002, 1001, 1002})
        choose(w->cboLeft, left);
    // findChildren searches the whole tree below the view, so a document left over from an earlier
    // run would show up here as a second entry.
    const QList<QTextDocument *> alive = w->oWB->findChildren<QTextDocument *>();
    ASSERT_EQ(alive.size(), 1);
    EXPECT_EQ(alive.first(), w->oWB->document());
    EXPECT_EQ(w->oWB->Document()->bodyInnerHTML(), engineRows(db(), 1002, 1003, "1").join(QString()));
}

TEST_F(ReferencesTest, LongComparisonShowsItsRowsInOrderAsTheyAreScrolledTo)
{
    // Act 700 gets two versions, 7001 and the later 7002, with 150 articles put into both by the
    // loop below.
    QString sql = QStringLiteral("INSERT INTO dt VALUES(700,'Дълъг закон','','','c1td1',7002,1,'1');"
                                 "INSERT INTO dv VALUES(7001,700,10,'c1td1','New');"
                                 "INSERT INTO dv VALUES(7002,700,20,'c1tip','Chg');");
    for (int i = 1; i <= 150; ++i) {
        // Every seventh article differs between the versions. For i = 7 the older version gets
        // element 72007 and the newer 73007. For i = 1 both get 71001, and OR IGNORE drops the
        // second insert of the same element.
        const bool changed = i % 7 == 0;
        const int older = changed ? 72000 + i : 71000 + i, newer = changed ? 73000 + i : 71000 + i;
        sql += QStringLiteral("INSERT OR IGNORE INTO de1 VALUES(%1,700,'Чл. %3.','Заглавие %3','%4 текст %3','5');"
                              "INSERT OR IGNORE INTO de1 VALUES(%2,700,'Чл. %3.','Заглавие %3','%5 текст %3','5');"
                              "INSERT INTO ds1 VALUES(%6,7001,%1,0);INSERT INTO ds1 VALUES(%7,7002,%2,0);")
                   .arg(older)
                   .arg(newer)
                   .arg(i)
                   .arg(changed ? QStringLiteral("стар") : QStringLiteral("общ"))
                   .arg(changed ? QStringLiteral("нов") : QStringLiteral("общ"))
                   .arg(710000 + i)
                   .arg(720000 + i);
    }
    // The rows must be in the database before the window opens, because its lists are filled from
    // there.
    exec(sql);
    frmDocVersionsComp *w = LinksCommands::openComparisonFor(QStringLiteral("V7002"));
    ASSERT_NE(w, nullptr);
    const QStringList rows = engineRows(db(), 7001, 7002, QStringLiteral("700"));
    // 21 of the 150 articles are changed (7, 14 up to 147), and a changed pair shares one row, so
    // the count is 150 and not 171.
    ASSERT_EQ(rows.size(), 150);

    // Stopped while rows wait below the view: the rows so far are the page, in order.
    auto stop = QObject::connect(w, &frmDocVersionsComp::rowAppended, w, [&](int n) {
        if (n == 100)
            w->cmdStop->click();
    });
    choose(w->cboLeft, 7001);
    // Without this the second run would be stopped at row 100 as well.
    QObject::disconnect(stop);
    EXPECT_EQ(w->rowCount(), 100);
    EXPECT_FALSE(w->bInProgress);
    EXPECT_EQ(w->oWB->Document()->bodyInnerHTML(), rows.mid(0, 100).join(QString()));

    // Run again to the end: a page of its own, every row in the engine's order.
    choose(w->cboLeft, 7001);
    EXPECT_EQ(w->rowCount(), rows.size());
    EXPECT_EQ(w->oWB->Document()->bodyInnerHTML(), rows.join(QString()));
    // The page as a whole, for the text the rows show.
    HtmlView whole;
    whole.showHtml(QStringLiteral("<html><body>") + rows.join(QString()) + QStringLiteral("</body></html>"));
    const QString wholeText = whole.document()->toPlainText();
    // Makes sure the last article can be found in the reference text. Otherwise its absence from
    // the shown page, checked next, would prove nothing.
    ASSERT_TRUE(wholeText.contains(QStringLiteral("Чл. 150.")));

    // Only the first screens are in the shown page; scrolling down brings the others in order.
    EXPECT_FALSE(w->oWB->document()->toPlainText().contains(QStringLiteral("Чл. 150.")));
    QScrollBar *bar = w->oWB->verticalScrollBar();
    // Jumping to the bottom brings in further rows, which moves the maximum, so it is read again
    // on each pass. The bound of 1000 lets the test fail in the comparison below instead of
    // looping for ever if the last article never arrives.
    for (int k = 0; k < 1000 && !w->oWB->document()->toPlainText().contains(QStringLiteral("Чл. 150.")); ++k)
        bar->setValue(bar->maximum());
    EXPECT_EQ(w->oWB->document()->toPlainText(), wholeText);
    EXPECT_EQ(w->oWB->Document()->bodyInnerText(), wholeText);
}

TEST_F(ReferencesTest, ClosingDuringTheWalkStopsItThenDeletesTheWindow)
{
    frmDocVersionsComp *w = fromLinksMenu();
    ASSERT_NE(w, nullptr);
    // Becomes null when the window is deleted, so it can be asked about the window after closing,
    // where the plain pointer could dangle.
    QPointer<frmDocVersionsComp> guard(w);
    bool aliveAfterClose = false;
    QObject::connect(w, &frmDocVersionsComp::rowAppended, w, [&](int rows) {
        if (rows == 2) {
            // Closes the window from inside its own walk. Deferred deletes are then run by force,
            // so a deletion already posted would destroy the window while the engine is still
            // adding rows to it.
            guard->unload();
            // Deleted only after the walk: the posted deletes run here.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            aliveAfterClose = !guard.isNull();
        }
    });
    choose(w->cboLeft, 1001);
    EXPECT_TRUE(aliveAfterClose);
    ASSERT_FALSE(guard.isNull());
    // The close also ends the walk: no third row is added after the second. The window itself goes
    // away in flushWindows.
    EXPECT_EQ(guard->rowCount(), 2);
    flushWindows();
    EXPECT_TRUE(guard.isNull());
}

TEST_F(ReferencesTest, ClosingTheDocumentWindowDuringTheWalkClosesTheComparison)
{
    area->show();
    frmDocument *doc = openVersion(1003);
    ASSERT_NE(doc, nullptr);
    // The comparison takes its tag from the open document window, which ties the two together for
    // the close below.
    frmDocVersionsComp *w = LinksCommands::openComparisonFor(doc->Tag);
    ASSERT_NE(w, nullptr);
    QPointer<frmDocVersionsComp> guard(w);
    QPointer<frmDocument> docGuard(doc);
    QObject::connect(w, &frmDocVersionsComp::rowAppended, w, [&](int rows) {
        // Only the document window is closed here. The comparison must follow by itself: it stops
        // at two rows, stays alive until choose returns and is gone after flushWindows.
        if (rows == 2 && docGuard)
            docGuard->unload();
    });
    choose(w->cboLeft, 1001);
    ASSERT_FALSE(guard.isNull());
    EXPECT_EQ(guard->rowCount(), 2);
    flushWindows();
    EXPECT_TRUE(guard.isNull());
    EXPECT_TRUE(docGuard.isNull());
}

TEST_F(ReferencesTest, CompareFromTheHistoryRunsAtOnceAndOutlivesTheDocument)
{
    frmDocVersions *h = LinksCommands::openHistoryFor(QStringLiteral("V1002"));
    ASSERT_NE(h, nullptr);
    // A version newer than the document window's goes to the left.
    h->ListView1->setCurrentRow(0);
    // Row 0 is 1003, the newest. It becomes the left side, while 1002, for which the history was
    // opened, stays on the right.
    QPointer<frmDocVersionsComp> w = h->cmdCompare_Click();
    ASSERT_FALSE(w.isNull());
    // A comparison started from the history carries no tag, unlike one from the menu, which had
    // V1003. The rows are there at once, without a choice in the left list.
    EXPECT_TRUE(w->Tag.isEmpty());
    EXPECT_EQ(w->cboLeft->currentData().toInt(), 1003);
    EXPECT_EQ(w->cboRight->currentData().toInt(), 1002);
    EXPECT_EQ(w->rowCount(), engineRows(db(), 1003, 1002, "1").size());
    // Each Compare is a window of its own.
    QPointer<frmDocVersionsComp> second = h->cmdCompare_Click();
    EXPECT_NE(second.data(), w.data());
    // Closing the history window must leave the comparison it started open, even after the pending
    // deletes have run.
    h->unload();
    flushWindows();
    EXPECT_FALSE(w.isNull());
}

TEST_F(ReferencesTest, AnActWithOneVersionComparesWithItselfUnmarked)
{
    addReferringActs(1);
    frmDocVersions *h = LinksCommands::openHistoryFor(QStringLiteral("V6001"));
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(listed(h->ListView1), QList<int>({6001}));
    h->ListView1->setCurrentRow(0);
    // The single version 6001 is put on both sides. The one row then shows its text twice, once
    // for each side, and has no coloured font because nothing differs.
    QPointer<frmDocVersionsComp> w = h->cmdCompare_Click();
    ASSERT_FALSE(w.isNull());
    EXPECT_EQ(w->rowCount(), 1);
    const QString page = w->oWB->Document()->bodyInnerHTML();
    EXPECT_FALSE(page.contains(QStringLiteral("<font color")));
    EXPECT_EQ(page.count(QStringLiteral("текст 1")), 2);
    // From the Links menu the previous-version list is empty and nothing runs.
    frmDocVersionsComp *m = LinksCommands::openComparisonFor(QStringLiteral("V6001"));
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->cboLeft->count(), 0);
    // Calls the handler directly with nothing chosen on the left, which must leave the page
    // without rows.
    m->cboLeft_Click();
    EXPECT_EQ(m->rowCount(), 0);
}

TEST_F(ReferencesTest, VersionsThatAreGoneOrEmptyLeaveEmptyWindows)
{
    // A version id that no longer exists.
    auto *w = new frmDocVersionsComp();
    // The id on the right does not exist. Loading still succeeds, but the right list stays empty,
    // and asking for a comparison adds no rows.
    w->Rdvi = 999999;
    w->Ldvi = 1001;
    ASSERT_TRUE(w->load());
    EXPECT_EQ(w->cboRight->count(), 0);
    w->cboLeft_Click();
    EXPECT_EQ(w->rowCount(), 0);
    auto *h = new frmDocVersions();
    h->dvi = 999999;
    ASSERT_TRUE(h->load());
    EXPECT_EQ(h->ListView1->count(), 0);
    // With an empty list there is no version to compare, and the caller gets a null pointer
    // instead of a window.
    EXPECT_EQ(h->cmdCompare_Click(), nullptr);
    // A version without elements: the comparison does not start and the page stays as it was.
    exec(QStringLiteral("DELETE FROM ds1 WHERE dvi=1001"));
    frmDocVersionsComp *c = fromLinksMenu();
    ASSERT_NE(c, nullptr);
    // A pair that has elements is compared first, so the zero further down means that rows have
    // gone and not that the page was never filled.
    choose(c->cboLeft, 1002);
    const int rows = c->rowCount();
    EXPECT_GT(rows, 0);
    choose(c->cboRight, 1003);
    choose(c->cboLeft, 1001);
    EXPECT_EQ(c->rowCount(), 0);
    EXPECT_FALSE(c->bInProgress);
    EXPECT_TRUE(c->cboLeft->isEnabled());
}

TEST_F(ReferencesTest, TheLinksCommandsActOnTheActiveActVersionOnly)
{
    EXPECT_EQ(LinksCommands::openComparison(), nullptr);   // no document window
    // A plain form under the class name of a document window is enough, since the commands tested
    // here go by the active form and its tag. D101 is refused, V1003 is accepted.
    auto *doc = new VForm(QStringLiteral("frmDocument"), VForm::MdiChild);
    doc->Tag = QStringLiteral("D101");
    main.active = doc;
    EXPECT_EQ(LinksCommands::openHistory(), nullptr);
    EXPECT_EQ(LinksCommands::openReferencesTo(), nullptr);
    doc->Tag = QStringLiteral("V1003");
    EXPECT_NE(LinksCommands::openHistory(), nullptr);
    EXPECT_NE(LinksCommands::openReferencesFrom(), nullptr);
    EXPECT_NE(LinksCommands::openReferencesTo(), nullptr);
    EXPECT_NE(LinksCommands::openComparison(), nullptr);
    // The four windows must be registered under their own class name and the tag of the document.
    // The name is printed on failure to tell which one is missing.
    for (const char *cls : {"frmDocVersions", "frmPrepratki", "frmToPrepratki", "frmDocVersionsComp"})
        EXPECT_NE(FormRegistry::findByTag(QString::fromLatin1(cls), QStringLiteral("V1003")), nullptr) << cls;
    main.active = nullptr;
}

} // namespace

namespace {

TEST_F(ReferencesTest, CtrlFOnTheComparisonPageOpensFindInPage)
{
    frmDocVersionsComp *w = fromLinksMenu();
    ASSERT_NE(w, nullptr);
    // Ctrl+F carries the control character 6 as its text, F being the sixth letter. sendEvent
    // delivers straight to the page, so the focus does not matter, and it leaves the event with
    // the caller, so it may live on the stack.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F, Qt::ControlModifier, QStringLiteral("\x06"));
    QCoreApplication::sendEvent(w->oWB, &press);
    EXPECT_EQ(main.findOn, w->oWB);
}

} // namespace
