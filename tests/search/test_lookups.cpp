// The three lookups: acts by abbreviation, the dictionary of terms and the State
// Gazette browser, as statements, on a small fixture, and in their windows.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QTest>

#include "platform/DeactivationWatch.h"
#include "platform/HtmlView.h"
#include "search/Lookups.h"
#include "platform/MainWindow.h"
#include "core/ProgramState.h"
#include "tests/common/FakeMainWindow.h"
#include "tests/common/QStringPrint.h"
#include "tests/common/TestHome.h"
#include "platform/VForm.h"
#include "core/cDB.h"
#include "search/frmAbrev.h"
#include "search/frmDVView.h"
#include "search/frmDictionary.h"
#include "core/mdCrypting.h"

namespace {

QString S(const char *text) { return QString::fromUtf8(text); }

// A main database made from the empty schema, with the rows a test adds.
class LookupFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        db.OpenDB(home.mainDb());
        ASSERT_NE(db.DB_Handle, 0);
    }
    // ASSERT leaves only this helper when a statement fails: the test is marked as failed, but its
    // next lines still run.
    void exec(const QString &sql) { ASSERT_TRUE(db.ExecNonQuery(sql, false)) << sql.toStdString() << db.LastDBError().toStdString(); }
    // An act with an abbreviation and versions issued on the given days.
    void act(int id, const QString &ar, const QString &tt, const QStringList &days, const QString &status = S("1"))
    {
        // Version ids are id * 10 + position and lvi points to the last of them: act 21 with five
        // days gets versions 210 to 214 and lvi 214. Give the days oldest first, at least one and
        // at most ten, or the ids run into those of the neighbouring act. A title must hold no
        // marker such as %4, since the last arg() would fill that one too.
        exec(QStringLiteral("INSERT INTO dt(id, tt, ar, tid, lvi, tp) VALUES(%1, %2, %3, 1, %4, '1')")
                 .arg(id)
                 .arg(SqlLiteral(tt), SqlLiteral(ar))
                 .arg(id * 10 + int(days.size()) - 1));
        // The issue number is id + i, so acts 1 and 2 of the same day still stand in issues 1 and
        // 2. The day is stored as a coded key, the form the vtd conditions compare with.
        for (int i = 0; i < days.size(); ++i)
            exec(QStringLiteral("INSERT INTO dv(id, dti, dv, vtd, st) VALUES(%1, %2, %3, %4, %5)")
                     .arg(id * 10 + i)
                     .arg(id)
                     .arg(id + i)
                     .arg(SqlLiteral(mdCrypting::EncodeDate(days[i])), SqlLiteral(status)));
    }

    // home comes first because db opens a file in it: members are destroyed in reverse order, so
    // db goes while home still exists.
    TestHome home{TestHome::Empty};
    cDB db;
};

} // namespace

// --- abbreviations ------------------------------------------------------------------------

TEST(AbrevStatements, AreTheListAndCountOfThePattern)
{
    EXPECT_EQ(AbrevLookup::ListSql(S("ЗД%"), QString(), S(AbrevLookup::kLimit20)),
              S("SELECT DISTINCT dt.id as id, dt.ar as ar, dt.tt as tt FROM dv, dt WHERE dv.dti = dt.id AND dt.ar <> '' "
                "AND dt.ar LIKE 'ЗД%'  AND tid<>0 AND lvi<>0 ORDER BY dt.ar ASC  LIMIT 20"));
    EXPECT_EQ(AbrevLookup::ListSql(S("ЗД%"), S(" AND vtd<='bytht'"), QString()),
              S("SELECT DISTINCT dt.id as id, dt.ar as ar, dt.tt as tt FROM dv, dt WHERE dv.dti = dt.id AND dt.ar <> '' "
                "AND dt.ar LIKE 'ЗД%'  AND vtd<='bytht' AND tid<>0 AND lvi<>0 ORDER BY dt.ar ASC "));
    // An apostrophe stays inside the literal.
    EXPECT_TRUE(AbrevLookup::ListSql(S("О'Р%"), QString(), QString()).contains(S("LIKE 'О''Р%' ")));
}

TEST_F(LookupFixture, TwentyActsAndTheRowForTheRest)
{
    // The number is padded to two digits because the list is sorted as text: without the zero, A10
    // would come before A2.
    for (int i = 1; i <= 20; ++i)
        act(i, QStringLiteral("A%1").arg(i, 2, 10, QLatin1Char('0')), QStringLiteral("Act %1").arg(i), {S("2024-03-01")});
    QList<AbrevLookup::Row> rows = AbrevLookup::Fetch(db, S("%"), QString(), S(AbrevLookup::kLimit20));
    ASSERT_EQ(rows.size(), 20) << "exactly 20 acts: no row for the rest";
    EXPECT_EQ(rows.first().ar, S("A01"));
    EXPECT_EQ(rows.first().tt, S("Act 1"));

    // A 21st act with five versions counts once.
    act(21, S("A21"), S("Act 21"), {S("2024-01-01"), S("2024-02-01"), S("2024-03-01"), S("2024-04-01"), S("2024-05-01")});
    // Joining the acts to their versions gives 20 + 5 = 25 rows, and DISTINCT brings them down to
    // 21 acts. The result holds the first 20 of them and one marker row, whose id of -1 tells it
    // from an act.
    rows = AbrevLookup::Fetch(db, S("%"), QString(), S(AbrevLookup::kLimit20));
    ASSERT_EQ(rows.size(), 21);
    EXPECT_EQ(rows.last().id, -1);
    EXPECT_EQ(rows.last().ar, S("още резултати..."));
    EXPECT_EQ(AbrevLookup::Fetch(db, S("%"), QString(), QString()).size(), 21) << "no limit: every act, no extra row";
}

TEST_F(LookupFixture, AbbreviationsFoldCaseKeepApostrophesAndFollowTheAsOfDate)
{
    act(1, S("ЗДДС"), S("Закон за данък върху добавената стойност"), {S("2024-01-10")});
    act(2, S("ЗД'Р"), S("Закон с апостроф"), {S("2025-06-01")});
    act(3, S("ЗЗД"), S("Закон за задълженията и договорите"), {S("2024-01-10")});
    // Fetches without a limit, so no marker row gets among the ids. ok starts as false and has to
    // be set by Fetch, which keeps a failed statement from passing as one that found nothing.
    auto ids = [&](const QString &pattern, const QString &where) {
        QList<int> out;
        bool ok = false;
        for (const AbrevLookup::Row &r : AbrevLookup::Fetch(db, pattern, where, QString(), &ok))
            out.append(r.id);
        EXPECT_TRUE(ok) << pattern.toStdString();
        return out;
    };
    // SQLite's own LIKE folds only ASCII letters, so a lower-case Cyrillic pattern matches just
    // because the program sees to it. Act 2 comes first since the apostrophe sorts before the
    // Cyrillic letters; ЗЗД does not fit the pattern.
    EXPECT_EQ(ids(S("зд%"), QString()), (QList<int>{2, 1}));
    EXPECT_EQ(ids(S("ЗД'%"), QString()), (QList<int>{2}));
    // The keys are compared as text. Act 2, issued on 2025-06-01, falls after the limit; act 3 is
    // already out by the pattern.
    const QString asOf = S(" AND vtd<='") + mdCrypting::EncodeDate(S("2024-12-31")) + S("'");
    EXPECT_EQ(ids(S("ЗД%"), asOf), (QList<int>{1}));
}

TEST(TypingThrottle, OneQueryAnIntervalAndOneMoreWhenTheTextChanged)
{
    QStringList queries;
    int timerStarts = 0;
    int limitResets = 0;
    QString box;
    // The throttle acts on the window through these functions. Here they are counters and strings,
    // and the test itself says when an interval ends.
    TypingThrottle t({[&] { ++timerStarts; }, [] {},
                      [&](const QString &typed, const QString &shown) {
                          queries.append(typed);
                          box = shown;
                      },
                      [&] { ++limitResets; }});
    // Three letters within one interval: one query at the first, the box in upper case.
    t.textChanged(S("з"));
    EXPECT_EQ(box, S("З"));
    t.textChanged(S("Зд"));
    t.textChanged(S("Здр"));
    EXPECT_EQ(queries, QStringList{S("з")});
    EXPECT_TRUE(t.busy());
    // The interval ends on a changed text: one more query, and a new interval.
    t.intervalEnded(S("Здр"));
    EXPECT_EQ(queries, (QStringList{S("з"), S("Здр")}));
    EXPECT_EQ(box, S("ЗДР"));
    EXPECT_EQ(timerStarts, 2);
    // The next interval ends on the same text: no query.
    t.intervalEnded(S("ЗДР"));
    // The box went from Здр to ЗДР by the throttle's own doing. That must not count as typing, or
    // a needless query would follow.
    EXPECT_EQ(queries.size(), 2);
    EXPECT_FALSE(t.busy());
    // An emptied box lists the first 20 again.
    t.textChanged(QString());
    EXPECT_EQ(limitResets, 1);
    EXPECT_EQ(queries.last(), QString());
}

// --- dictionary ---------------------------------------------------------------------------

TEST(DictionaryStatements, AreTheListAndTheDefinition)
{
    // The placeholder of the two boxes: given as a term or an act, it means that nothing is chosen
    // and adds no condition.
    const QString p = S("-- изберете --");
    EXPECT_EQ(DictionaryLookup::ListSql(S("dt"), S("данък"), QString(), p),
              S("SELECT DISTINCT dt FROM dy  WHERE wd<>'' AND dt<>''  AND  wd LIKE 'данък%'  ORDER BY dt"));
    EXPECT_EQ(DictionaryLookup::ListSql(S("wd"), p, S("Закон"), p),
              S("SELECT DISTINCT wd FROM dy  WHERE wd<>'' AND dt<>''  AND  dt LIKE 'Закон%'  ORDER BY wd"));
    EXPECT_EQ(DictionaryLookup::ListSql(S("wd"), QString(), QString(), p),
              S("SELECT DISTINCT wd FROM dy  WHERE wd<>'' AND dt<>''  ORDER BY wd"));
    // Unlike the lists, a definition needs both values whole: a prefix match on данък would also
    // take in данъкоплатец.
    EXPECT_EQ(DictionaryLookup::DefinitionSql(S("данък"), S("ЗДДС")), S("SELECT dn FROM dy WHERE wd='данък' AND dt='ЗДДС'"));
    // Only the two columns can be listed, whatever the caller passes.
    EXPECT_TRUE(DictionaryLookup::ListSql(S("dn; DROP"), QString(), QString(), p).startsWith(S("SELECT DISTINCT wd ")));
}

TEST_F(LookupFixture, DictionaryNarrowsByPrefixAndFindsApostrophes)
{
    exec(S("INSERT INTO dy VALUES('данък', 'Закон А', 'дефиниция 1')"));
    exec(S("INSERT INTO dy VALUES('данъкоплатец', 'Закон Б', 'дефиниция 2')"));
    exec(S("INSERT INTO dy VALUES('лице', 'Закон Б', 'дефиниция 3')"));
    exec(S("INSERT INTO dy VALUES('д''Артанян', 'Закон О''Нийл', 'с апостроф')"));
    exec(S("INSERT INTO dy VALUES('', 'Закон В', 'без термин')"));
    const QString p = S("-- изберете --");
    EXPECT_EQ(DictionaryLookup::Values(db, S("dt"), S("данък"), QString(), p), (QStringList{S("Закон А"), S("Закон Б")}));
    EXPECT_EQ(DictionaryLookup::Values(db, S("wd"), p, S("Закон Б"), p), (QStringList{S("данъкоплатец"), S("лице")}));
    // Five rows name four acts; Закон В has only a row with an empty term and so drops out.
    EXPECT_EQ(DictionaryLookup::Values(db, S("dt"), QString(), QString(), p).size(), 3) << "rows without a term are never listed";
    EXPECT_EQ(DictionaryLookup::Definition(db, S("д'Артанян"), S("Закон О'Нийл")), S("с апостроф"));
    EXPECT_EQ(DictionaryLookup::Definition(db, S("лице"), S("Закон А")), QString());
}

// --- State Gazette --------------------------------------------------------------------------

TEST(GazetteStatements, AreTheYearsIssuesAndActsOfTheBase)
{
    EXPECT_EQ(GazetteLookup::YearsSql(false, S(" AND vtd<='bytht'")),
              S("SELECT DISTINCT vtd AS year FROM dv  WHERE 1=1  ORDER BY year DESC"));
    EXPECT_EQ(GazetteLookup::YearsSql(true, S(" AND vtd<='bytht'")),
              S("SELECT DISTINCT vtd AS year FROM dv  WHERE 1=1  AND vtd<='bytht' ORDER BY year DESC"));
    // A year becomes the keys of its first and last day, each the yyyymmdd number in base 36:
    // 20240101 = 12*36^4 + 1*36^3 + 29*36^2 + 13*36 + 1, with the digits c, 1, t, d, 1. Keys of
    // equal length sort as text in the order of their dates, so the column can be compared as
    // stored.
    EXPECT_EQ(GazetteLookup::IssuesSql(S("2024"), false, QString()),
              S("SELECT DISTINCT dv, vtd FROM dv WHERE vtd>='c1td1' AND vtd<='c1u8f'  ORDER BY dv DESC"));
    EXPECT_EQ(GazetteLookup::IssuesSql(S("2024"), true, S(" AND vtd<='bytht'")),
              S("SELECT DISTINCT dv, vtd FROM dv WHERE vtd>='c1td1' AND vtd<='c1u8f'  AND vtd<='bytht' ORDER BY dv DESC"));
    EXPECT_EQ(GazetteLookup::IssuesSql(S("0"), false, QString()), QString()) << "a year that is no year gives no statement";
    EXPECT_EQ(GazetteLookup::ActsSql(20240110),
              S("SELECT dt.id AS titid, dt.tt AS tt, dv.st as st FROM dt LEFT JOIN dv ON dti=dt.id WHERE vtd='")
                  + mdCrypting::ToBase36(20240110) + S("' ORDER BY tt ASC"));
}

TEST_F(LookupFixture, GazetteYearsIssuesAndThePageOfAnIssue)
{
    // The rows make three issues in 2024: numbers 1 and 2, both of 10 January, and number 3 of 20
    // November. Act 1 also has a version in 2025, which gives the second year.
    act(1, S("А"), S("Закон <нов>"), {S("2024-01-10"), S("2025-03-01")});
    act(2, S("Б"), S("Отменен закон"), {S("2024-01-10")}, S("5"));
    act(3, S("В"), S("Друг закон"), {S("2024-11-20")});
    // An undated version makes no year "0".
    exec(S("INSERT INTO dv(id, dti, dv, vtd, st) VALUES(999, 3, 7, '', '1')"));
    EXPECT_EQ(GazetteLookup::Years(db, false, QString()), (QStringList{S("2025"), S("2024")}));
    const QString asOf = S(" AND vtd<='") + mdCrypting::EncodeDate(S("2024-12-31")) + S("'");
    EXPECT_EQ(GazetteLookup::Years(db, true, asOf), QStringList{S("2024")});

    const QList<GazetteLookup::Issue> issues = GazetteLookup::Issues(db, S("2024"), false, QString());
    ASSERT_EQ(issues.size(), 3);
    EXPECT_EQ(issues[0].text, S("ДВ. 3 от 20 ноември")) << "highest number first";
    EXPECT_EQ(issues[0].date, 20241120);
    EXPECT_EQ(issues[2].text, S("ДВ. 1 от 10 януари"));

    // The page is picked by date alone: acts 1 and 2 share 10 January 2024 and appear together
    // although their issue numbers differ.
    const QString page = GazetteLookup::ActsPage(db, 20240110, S("<p>шаблон</p>"));
    EXPECT_TRUE(page.startsWith(S("<TABLE width=100% cellpadding=2 cellspacing=2><TR><TD VALIGN=TOP>")));
    EXPECT_TRUE(page.endsWith(S("</TABLE><p>шаблон</p>")));
    EXPECT_TRUE(page.contains(S("<A href=\"?loadtit=1tp=1#top\" class=\"dvofic\">Закон &lt;нов&gt;</A>")));
    EXPECT_TRUE(page.contains(S("<IMG SRC=docs-can.gif WidTH=16 HEIGHT=14 BORDER=0> </TD><TD><A href=\"?loadtit=2tp=1#top\"")));
    EXPECT_EQ(page.count(S("<TR>")), 2);
}

// --- windows ------------------------------------------------------------------------------

namespace {

// The main window as the lookup windows see it: records the documents they open.
class RecordingMain : public FakeMainWindow {
public:
    RecordingMain() { owner = &window; }
    QWidget window;
};

class LookupWindows : public ::testing::Test {
protected:
    // ProgramState is one instance for the whole process, so it is reset before the fake main
    // window is set and a form can open. db is borrowed from the options and must not be deleted
    // here.
    void SetUp() override
    {
        ProgramState::instance().reset();
        MainWindow::set(&main);
        db = ModStaticOptions::GetOptions().DB();
        ASSERT_NE(db->DB_Handle, 0);
    }
    void TearDown() override
    {
        // The forms go first, while main and the database still exist, and the loop walks a
        // snapshot, not the registry itself. The global pointer is cleared after them because main
        // is a member and dies with the fixture.
        for (VForm *f : FormRegistry::snapshot())
            delete f;
        MainWindow::set(nullptr);
    }
    TestHome home{TestHome::Demo};
    RecordingMain main;
    cDB *db = nullptr;
};

} // namespace

TEST_F(LookupWindows, AbbreviationWindowListsTypesInUpperCaseAndOpensTheCurrentVersion)
{
    frmAbrev *f = frmAbrev::ShowMe(*db);
    ASSERT_NE(f, nullptr);
    const int all = f->List1->count();
    EXPECT_GT(all, 0);
    EXPECT_LE(all, 21);
    // The first letter is queried at once and the box turns it into a capital; the second falls
    // within the interval and stays as typed until the timer's handler runs.
    f->Combo1->insert(S("з"));
    f->Combo1->insert(S("д"));
    EXPECT_EQ(f->Combo1->text(), S("Зд")) << "the second letter waits for the interval";
    f->Timer1_Timer();
    EXPECT_EQ(f->Combo1->text(), S("ЗД"));
    ASSERT_GT(f->List1->count(), 0);
    for (int i = 0; i < f->List1->count(); ++i)
        EXPECT_TRUE(f->List1->item(i)->text().startsWith(S("ЗД"))) << f->List1->item(i)->text().toStdString();

    f->List1->setCurrentRow(0);
    EXPECT_FALSE(f->txtTitle->toPlainText().isEmpty()) << "a click shows the full title";
    // A row keeps the act's dt id, but a document is opened by the act's current version, so lvi
    // is read from the table. For an lvi of 12 the recorded text is 12|V12|1|top|.
    const int32_t id = f->List1->item(0)->data(Qt::UserRole).toInt();
    const QString lvi = db->GetSingleValue(QStringLiteral("SELECT lvi FROM dt WHERE id=%1").arg(id), QString(), false).toString();
    f->openSelected();
    ASSERT_EQ(int(main.opened.size()), 1);
    EXPECT_EQ(main.openedText().first(), lvi + S("|V") + lvi + S("|1|top|"));
}

// With the keyboard alone: Down from the box goes into the list, Down again to the next
// row, and Enter opens the act of the row chosen.
TEST_F(LookupWindows, AbbreviationWindowWorksWithTheKeyboard)
{
    frmAbrev *f = frmAbrev::ShowMe(*db);
    ASSERT_NE(f, nullptr);
    ASSERT_GT(f->List1->count(), 2);
    f->activateWindow();
    // A widget has the keyboard focus only in an active window, so hasFocus() below would fail
    // without this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(f));
    f->Combo1->setFocus();
    QTest::keyClick(f->Combo1, Qt::Key_Down);
    EXPECT_TRUE(f->List1->hasFocus());
    EXPECT_EQ(f->List1->currentRow(), 0);
    QTest::keyClick(f->List1, Qt::Key_Down);
    ASSERT_EQ(f->List1->currentRow(), 1);
    EXPECT_EQ(f->txtTitle->toPlainText(), f->List1->item(1)->toolTip());
    const int32_t id = f->List1->item(1)->data(Qt::UserRole).toInt();
    const QString lvi = db->GetSingleValue(QStringLiteral("SELECT lvi FROM dt WHERE id=%1").arg(id), QString(), false).toString();
    QTest::keyClick(f->List1, Qt::Key_Return);
    ASSERT_EQ(int(main.opened.size()), 1);
    EXPECT_EQ(main.openedText().first(), lvi + S("|V") + lvi + S("|1|top|"));
}

TEST_F(LookupWindows, DictionaryChoiceNarrowsTheActsAndShowsTheDefinition)
{
    frmDictionary *f = frmDictionary::ShowMe(*db);
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->cboName->currentIndex(), 0);
    EXPECT_EQ(f->cboLaw->currentIndex(), 0);
    const int allActs = f->cboLaw->count();
    const int allTerms = f->cboName->count();
    ASSERT_GT(allActs, 2);

    // A term: the acts narrow to the one that defines it, nothing chosen yet.
    const QString term = S("Данъчна основа");
    const QString law = S("Закон за облагането на микропредприятията");
    // findText gives -1 for a term the demo library lacks, and the box is then left with no choice
    // at all. The handler is called by hand after the choice is made.
    f->cboName->setCurrentIndex(f->cboName->findText(term));
    f->cboName_Click();
    // The two entries are the placeholder and one act. The definition waits until that act is
    // chosen, even though no other is left.
    EXPECT_EQ(f->cboLaw->count(), 2);
    EXPECT_EQ(f->cboLaw->currentIndex(), 0);
    EXPECT_TRUE(f->Text1->toPlainText().isEmpty());
    // The act: the term stays chosen among that act's terms, and the definition shows.
    f->cboLaw->setCurrentIndex(1);
    // The terms are loaded again for this act, so the chosen term has to be found in a shorter
    // list. Its index may change; the text is what is compared.
    f->cboLaw_Click();
    EXPECT_EQ(f->cboLaw->currentText(), law);
    EXPECT_EQ(f->cboName->currentText(), term);
    EXPECT_LT(f->cboName->count(), allTerms);
    EXPECT_TRUE(f->bmatch);
    EXPECT_EQ(f->Text1->toPlainText(), DictionaryLookup::Definition(*db, term, law));

    // The terms' placeholder while an act is chosen brings both full lists back.
    f->cboName->setCurrentIndex(0);
    f->cboName_Click();
    EXPECT_EQ(f->cboLaw->count(), allActs);
    EXPECT_EQ(f->cboName->count(), allTerms);
    EXPECT_EQ(f->cboLaw->currentIndex(), 0);
    EXPECT_TRUE(f->Text1->toPlainText().isEmpty());
    EXPECT_FALSE(f->bmatch);
}

TEST_F(LookupWindows, GazetteWindowOpensOnTheNewestIssueAndFindsInItsPane)
{
    // The window belongs to this test, while the area is handed to VForm as shared state. So the
    // form is deleted and the area taken back at the end, before mw is destroyed; TearDown would
    // come too late.
    QMainWindow mw;
    auto *area = new QMdiArea(&mw);
    mw.setCentralWidget(area);
    VForm::setMainArea(area, &mw);
    frmDVView *f = frmDVView::ShowMe(*db);
    ASSERT_NE(f, nullptr);
    const QStringList years = GazetteLookup::Years(*db, false, QString());
    ASSERT_FALSE(years.isEmpty());
    EXPECT_EQ(f->cboYear->currentText(), years.first());
    ASSERT_GT(f->cboDV->count(), 1);
    EXPECT_EQ(f->cboDV->currentIndex(), 1) << "the issue with the highest number";
    EXPECT_TRUE(f->wbOfic->Document()->bodyInnerHTML().contains(S("?loadtit="))) << f->wbOfic->Document()->bodyInnerHTML().toStdString();

    // Another year: its issues on the placeholder and an empty page.
    if (f->cboYear->count() > 2) {
        // Index 0 is the placeholder and 1 the newest year, which is already open, so index 2 is
        // the first real change.
        f->cboYear->setCurrentIndex(2);
        f->cboYear_Click();
        EXPECT_EQ(f->cboDV->currentIndex(), 0);
        EXPECT_TRUE(f->wbOfic->Document()->bodyInnerHTML().isEmpty());
    }
    // The years' placeholder empties the issues.
    f->cboYear->setCurrentIndex(0);
    f->cboYear_Click();
    EXPECT_EQ(f->cboDV->count(), 0);

    f->wbOfic->setFocus();
    QApplication::setActiveWindow(&mw);
    mw.show();
    f->wbOfic->setFocus();
    bool cancel = false;
    // The handler answers through cancel: true for the combination it takes over, false for one it
    // leaves, whatever value came in. That is why cancel starts as false here and as true before
    // the second call.
    f->wbCustOfic_OnAcceleratorDown(70, 16, cancel);
    EXPECT_TRUE(cancel);
    // Whether the pane really gets the focus depends on the window system the test runs under, so
    // the target of the search is checked only when it did.
    if (QApplication::focusWidget() == f->wbOfic) {
        EXPECT_EQ(main.findOn, f->wbOfic);
    }
    cancel = true;
    f->wbCustOfic_OnAcceleratorDown(78, 16, cancel);
    EXPECT_FALSE(cancel);
    delete f;
    VForm::setMainArea(nullptr, nullptr);
}

TEST(DeactivationWatch, ClosesOnlyForAnotherWindowOfTheProgram)
{
    QWidget window;
    window.show();
    QWidget other;
    other.show();
    // The dialog is a top-level window but has window as its parent. Declared after it, the dialog
    // is destroyed first; otherwise window would delete an object on the stack.
    QDialog ownDialog(&window);
    auto *child = new QWidget(&window);
    EXPECT_TRUE(DeactivationWatch::lostTo(&window, &other));
    EXPECT_FALSE(DeactivationWatch::lostTo(&window, &window));
    EXPECT_FALSE(DeactivationWatch::lostTo(&window, child));
    EXPECT_FALSE(DeactivationWatch::lostTo(&window, &ownDialog)) << "its own dialog";
    EXPECT_FALSE(DeactivationWatch::lostTo(&window, nullptr)) << "the program went to the back";
    window.hide();
    EXPECT_FALSE(DeactivationWatch::lostTo(&window, &other)) << "a hidden window has nothing to close";
}
