// The global search window and its result lists on the demo library: the hits, their
// rows, opening one with the word selected, filing into the personal folder, every
// message, the date limits through the chooser, and stopping a search of 20,000 hits.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QSignalBlocker>
#include <QTest>
#include <QTimer>

#include <functional>

#include "core/ProgramState.h"
#include "tests/common/DocumentArea.h"
#include "navigation/DocumentOpener.h"
#include "platform/HtmlView.h"
#include "platform/MainWindow.h"
#include "library/PersonalFolder.h"
#include "tests/common/SearchingMainWindow.h"
#include "navigation/frmLichnaPapka.h"
#include "tests/common/QStringPrint.h"
#include "search/SearchRun.h"
#include "library/SearchQuery.h"
#include "core/cDB.h"
#include "core/clsOptions.h"
#include "library/DocLookups.h"
#include "dates/frmDateChooser.h"
#include "search/frmResult.h"
#include "search/frmSearch.h"
#include "core/mdCrypting.h"
#include "platform/modMsgBox.h"

namespace {

// The literals in this source are UTF-8 and mostly Cyrillic, so they must be decoded as UTF-8
// before they are compared with texts of the windows or the database.
QString S(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// The main window as the search windows see it: its status panel, and the document
// opener over the test's MDI area.
class SearchMain : public SearchingMainWindow {
public:
    SearchMain()
    {
        // Unless openForReal is set, the hook answers 1 and makes no document window. Tests that
        // only count the requests in main.opened can therefore open many rows cheaply.
        open = [this](const DocumentRequest &r) { return openForReal ? int(DocumentOpener::docNavigate(r)) : 1; };
        onAddCase = [](const QString &keys) { frmLichnaPapka::addCaseAndShow(keys); };
    }
    // The base class gets the text first, so the panel is already recorded when onPanel runs.
    // onPanel is called inside the search's own call, which lets a test act at the exact moment a
    // status text appears.
    void setPanelText(int panel, const QString &text) override
    {
        SearchingMainWindow::setPanelText(panel, text);
        if (onPanel)
            onPanel(text);
    }
    bool openForReal = false;
    // Empty by default. A test that sets it to a lambda over its own locals must clear it before
    // those locals go.
    std::function<void(const QString &)> onPanel;
};

struct Message {
    QString text, title;
};

// Fixture for the tests that need the real search window. It puts a recording main window and a
// recording message box in place, and drives the window through its own controls and click
// handlers. The database, the documents area and the restoring of state come from
// DocumentAreaTest.
class SearchWindowTest : public DocumentAreaTest {
protected:
    // Runs act once, as soon as the search window is searching: a queued call that
    // posts itself again until then, so it runs at the first handling of events.
    void whenSearching(std::function<void()> act)
    {
        // The window is the context of the queued call, so Qt drops the call if the window is
        // destroyed first. Posting must come before the search starts, because Command1_Click
        // returns only when the search has ended and act has to run from the events handled in
        // between.
        QMetaObject::invokeMethod(
            s,
            [this, act] {
                if (!s)
                    return;
                // While no search runs, each pass of the event loop finds the call too early and
                // posts it again. After act has run nothing is posted, which is what makes it run
                // once.
                if (!s->isSearching()) {
                    whenSearching(act);
                    return;
                }
                act();
            },
            Qt::QueuedConnection);
    }
    void SetUp() override
    {
        DocumentAreaTest::SetUp();
        // Dates and month names are global state that the texts of the hits are built from, so
        // they are loaded before any window is made.
        ProgramState::instance().setTodayDates();
        ProgramState::instance().loadMonthNames();
        main.mdi = area;
        // The main window and the interceptor are set before frmSearch::instance() is asked for,
        // so whatever the search window does from its first moment already meets the test's
        // versions.
        MainWindow::set(&main);
        // Every message box is answered at once with the current value of answer and kept in
        // messages, so no test waits for a user. The lambda holds this, so TearDown must remove
        // it.
        modMsgBox::setInterceptor([this](const QString &text, int, const QString &title) {
            messages.append({text, title});
            return answer;
        });
        s = frmSearch::instance();
        ASSERT_NE(s, nullptr);
        db = ModStaticOptions::GetOptions().DB();
        ASSERT_NE(db->DB_Handle, 0);
    }
    void TearDown() override
    {
        modMsgBox::setInterceptor(nullptr);
        QApplication::setActiveWindow(nullptr);
        // The pointer is null when a test has already let the window go. Otherwise bGoClose has to
        // be set before unload(), since without it closing only hides the window.
        if (s) {
            s->bGoClose = true;
            s->unload();
        }
        // The windows are closed while the main window is still registered. Only then is the
        // registration cleared, because main is a member of this fixture and the pointer would
        // outlive it.
        closeWindows();
        MainWindow::set(nullptr);
        restoreState();
    }
    QList<frmResult *> results() const
    {
        QList<frmResult *> out;
        // The registry hands out base class pointers; the cast relies on the class name asked for
        // matching the real type.
        for (VForm *f : FormRegistry::byClass(QStringLiteral("frmResult")))
            out.append(static_cast<frmResult *>(f));
        return out;
    }
    // Makes w the active window (none for null), as a click of the user does.
    void activate(QWidget *w)
    {
        // A hidden window cannot become active, so it is shown first. The events are then handled
        // so that the activation handlers have run before the caller goes on.
        if (w)
            w->show();
        QApplication::setActiveWindow(w);
        QCoreApplication::processEvents();
    }
    // Runs a whole search and returns its list, or null when the search was refused, failed, found
    // nothing or was stopped. The tests of those outcomes depend on lastResult() not keeping the
    // list of an earlier search.
    frmResult *search(const QString &query)
    {
        // The user's click on the search button makes the search window active.
        activate(s);
        s->txtSearch->setText(query);
        s->Command1_Click();
        return s->lastResult();
    }
    // Reads the wording from the same database properties as the program, so the tests compare
    // with the stored text and not with a copy of it.
    QString text(const char *key) { return ModStaticOptions::GetOptions().DBProperty(QString::fromLatin1(key)); }
    // Selects the rows of the given keys.
    void select(frmResult *r, const QStringList &keys)
    {
        // The old selection is cleared once, then each matching row is added with the Select flag,
        // which keeps the rows already chosen. A key that is not in the list is passed over
        // silently.
        r->ListView1->clearSelection();
        for (int i = 0; i < r->model()->rowCount(); ++i)
            if (keys.contains(r->model()->hit(i)->key))
                r->ListView1->selectionModel()->select(r->model()->index(i, 0), QItemSelectionModel::Select);
    }

    SearchMain main;
    QList<Message> messages;
    int answer = modMsgBox::vbOK;
    // A guarded pointer: it turns null by itself when the window is destroyed, which the tests use
    // to tell hiding from destroying.
    QPointer<frmSearch> s;
    cDB *db = nullptr;
};

} // namespace

TEST(SearchRows, KeysAndTextsByRowType)
{
    ProgramState::instance().reset();
    // Month numbers start at 1, so entry 0 is an empty filler and index 1 is January.
    ProgramState::instance().aMonths = QStringList{QString(), S("януари"), S("февруари"), S("март")};
    struct Case {
        const char *titid, *docid, *dv, *tt, *dt, *tp;
        const char *key, *text, *tag;
    };
    // The type decides the key. Type 1 gives V with docid, so titid 5 and docid 12 make V12. Type
    // 7 gives F with the value in dv, so document 201 with dv 7 makes F7. Types 3 and 8 give D
    // with the document's id. Only the act's row shows its dv number in the text, and an empty
    // date leaves the brackets empty.
    const Case cases[] = {
        {"5", "12", "9", "Закон за данъка", "bxqr9", "1", "V12", "Закон за данъка  ( ДВ. 9 от 01 януари 2005 )", "1"},
        {"40", "40", "", "Решение № 1", "bxqr9", "3", "D40", "Решение № 1  ( 01 януари 2005 )", "3"},
        {"201", "201", "7", "Образец", "", "7", "F7", "Образец  (  )", "7"},
        {"41", "41", "", "Без дата", "", "8", "D41", "Без дата  (  )", "8"},
    };
    for (const Case &k : cases) {
        const SearchHit h = SearchRun::hitFromRow(S(k.titid), S(k.docid), S(k.dv), S(k.tt), S(k.dt), S(k.tp));
        EXPECT_EQ(h.key, S(k.key));
        EXPECT_EQ(h.text, S(k.text));
        EXPECT_EQ(h.tag, S(k.tag));
    }
    // The joined text has a comma at both ends too, so each key stands between two commas and V1
    // can be told from V12 by looking for the commas with it.
    EXPECT_EQ(SearchRun::keysText({{S("V12"), {}, {}}, {S("D40"), {}, {}}}), S(",V12,D40,"));
    EXPECT_EQ(SearchRun::keyId(S("F7")), 7);
    // Anything but a number after the letter gives -1 rather than 0.
    EXPECT_EQ(SearchRun::keyId(S("Vx")), -1);
    // Every occurrence of the placeholder is replaced, not just the first.
    EXPECT_EQ(SearchRun::replacePlaceholder(S("%S и %s"), S("%s"), S("4")), S("4 и 4"));
    ProgramState::instance().reset();
}

TEST_F(SearchWindowTest, TheDefaultSearchListsTheExpectedHitsInAResultList)
{
    frmResult *r = search(S("облагане"));
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(messages.isEmpty());
    QStringList keys;
    for (const SearchHit &h : r->model()->hits())
        keys << h.key;
    // Titles only, current versions, acts in force: both acts about the tax on
    // micro-enterprises by their current versions, the stored form, the instructions and
    // the decisions on the choice of taxation.
    EXPECT_TRUE(keys.contains(S("V1003"))) << keys.join(',').toStdString();
    EXPECT_TRUE(keys.contains(S("V1015")));
    EXPECT_TRUE(keys.contains(S("F1")));
    EXPECT_TRUE(keys.contains(S("D107")));
    EXPECT_TRUE(keys.contains(S("D302")));
    EXPECT_FALSE(keys.contains(S("D301"))) << "a decision on the turnover does not name the word";
    // removeDuplicates() returns how many entries it took out, so 0 means each hit is listed once.
    // It also means the list is unchanged and a position in keys is still a row number of the
    // model, which the next step uses.
    EXPECT_EQ(keys.removeDuplicates(), 0);
    const int i = static_cast<int>(keys.indexOf(S("V1003")));
    EXPECT_EQ(r->model()->hit(i)->text,
              S("Закон за облагането на микропредприятията  ( ДВ. 96 от ") + ProgramState::getRightDate(mdCrypting::DecodeDate(S("c29l3"))) + S(" )"));
    EXPECT_EQ(r->model()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), S("Резултати"));
    EXPECT_EQ(r->windowTitle(), S("Резултати от търсенето на „облагане“"));
    // The focus the list window gets goes to its list.
    r->focusForm();
    EXPECT_EQ(r->focusWidget(), r->ListView1);
    // The count is shown while the search window is active (the list then takes the activation).
    EXPECT_TRUE(main.panelHistory.contains(S("Намерени документи: ") + QString::number(keys.size())));
    // These texts are looked for in the history because later ones replace them in the panel.
    EXPECT_TRUE(main.panelHistory.contains(text("TXT_SEARCH_PREPAREQUERY")));
    EXPECT_TRUE(main.panelHistory.contains(text("TXT_SEARCH_SEARCHING")));
    // Titles only: the word is not looked up on the opened pages.
    EXPECT_EQ(s->keyword, QString());
    // A second search opens a second list; the first keeps its rows.
    const int first = r->model()->rowCount();
    frmResult *r2 = search(S("такси"));
    ASSERT_NE(r2, nullptr);
    EXPECT_NE(r2, r);
    // A new search must not reuse or refill the list of the one before.
    EXPECT_EQ(results().size(), 2);
    EXPECT_EQ(r->model()->rowCount(), first);
}

TEST_F(SearchWindowTest, OpeningAHitShowsItsPageWithTheWordSelected)
{
    main.openForReal = true;
    // Searched in the texts too, the one word is looked up on the opened page.
    s->chkTitlesOnly->setChecked(false);
    frmResult *r = search(S("облагане"));
    ASSERT_NE(r, nullptr);
    select(r, {S("V1003")});
    // Selecting through the selection model does not move the current row, so the current index is
    // set as well, as a real double click would do.
    r->ListView1->setCurrentIndex(r->ListView1->selectionModel()->selectedRows().value(0));
    r->ListView1_DblClick();
    ASSERT_EQ(int(main.opened.size()), 1);
    // One line per request: the number from the key, the key, the type, the place on the page and
    // the word to look up. The word is there because the search covered the texts.
    EXPECT_EQ(main.openedText().first(), S("1003|V1003|1|top|облагане"));
    QList<frmDocument *> docs = documentWindows();
    ASSERT_EQ(docs.size(), 1);
    HtmlView *page = docs.first()->WebBrowser1;
    ASSERT_NE(page, nullptr);
    // Lower case is compared because the page may hold the word with a capital.
    EXPECT_EQ(page->textCursor().selectedText().toLower(), S("облагане"));
    // Opened again from the list, the same window comes forward.
    r->cmdOpen_Click();
    EXPECT_EQ(documentWindows().size(), 1);
}

TEST_F(SearchWindowTest, OpeningManyRowsAsksFirst)
{
    frmResult *r = search(S("решение"));
    ASSERT_NE(r, nullptr);
    // The largest case selects six rows. With fewer rows in the list the extra indexes would be
    // invalid and the counts below would not hold.
    ASSERT_GE(r->model()->rowCount(), 6);
    struct Case {
        int rows;
        int answer;
        int questions;
        int opened;
    };
    // Up to three rows open without a question. With four the question comes before the first one
    // opens, so Cancel leaves 0 open. With six there is a second question on the way, and Cancel
    // at the first still opens none.
    const Case cases[] = {
        {3, modMsgBox::vbOK, 0, 3},     {4, modMsgBox::vbOK, 1, 4},     {4, modMsgBox::vbCancel, 1, 0},
        {6, modMsgBox::vbOK, 2, 6},     {6, modMsgBox::vbCancel, 1, 0},
    };
    for (const Case &k : cases) {
        r->ListView1->clearSelection();
        for (int i = 0; i < k.rows; ++i)
            r->ListView1->selectionModel()->select(r->model()->index(i, 0), QItemSelectionModel::Select);
        messages.clear();
        main.opened.clear();
        answer = k.answer;
        r->cmdOpen_Click();
        EXPECT_EQ(messages.size(), k.questions) << k.rows;
        EXPECT_EQ(int(main.opened.size()), k.opened) << k.rows;
    }
    // Cancel at the second question keeps the three already opened.
    int asked = 0;
    // Replaces the fixture's interceptor for the rest of the test: OK to the first question and
    // Cancel to the later ones. It holds asked by reference, so it must not be called after the
    // test body.
    modMsgBox::setInterceptor([&](const QString &text, int, const QString &) {
        ++asked;
        if (asked == 2) {
            EXPECT_TRUE(text.contains(S("3"))) << text.toStdString();
        }
        return asked == 1 ? modMsgBox::vbOK : modMsgBox::vbCancel;
    });
    // The six rows are still selected from the last case of the loop, and this run depends on it.
    main.opened.clear();
    r->cmdOpen_Click();
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(int(main.opened.size()), 3);
}

TEST_F(SearchWindowTest, SelectedHitsGoIntoANewPersonalFolderAStoredFileAsItsDocument)
{
    frmResult *r = search(S("облагане"));
    ASSERT_NE(r, nullptr);
    PersonalFolder store(*ModStaticOptions::GetOptions().UserDB());
    // The root folder is made before the folders are counted, otherwise its creation could pass
    // for the new case.
    ASSERT_TRUE(store.ensureRoot());
    // Reads the tree from the database at each call, so it sees the folder that the window's
    // command stores.
    auto folderCount = [&] { return store.tree().size(); };
    const auto before = folderCount();
    r->ListView1->clearSelection();
    r->cmdAddCase_Click();
    EXPECT_EQ(folderCount(), before) << "nothing selected does nothing";
    EXPECT_TRUE(FormRegistry::byClass(QStringLiteral("frmLichnaPapka")).isEmpty());
    select(r, {S("V1003"), S("F1"), S("D107")});
    r->cmdAddCase_Click();
    ASSERT_EQ(folderCount(), before + 1);
    // The new case is the folder that was not there before.
    int32_t id = 0;
    // The highest id is taken as the newest folder.
    for (const FolderRow &f : store.tree())
        id = std::max(id, f.id);
    EXPECT_EQ(store.folder(id)->pid, store.firstRoot());
    QStringList filed;
    for (const FiledDocument &d : store.documents(id))
        filed << d.key() + QLatin1Char('/') + d.tp;
    // Sorted so that the comparison does not depend on the order in which the documents were
    // filed.
    filed.sort();
    // The stored file (bf.id 1) is filed as the document that holds it (dt.id 201, type 7).
    EXPECT_EQ(filed, (QStringList{S("D107/2"), S("D201/7"), S("V1003/1")}));
    const auto folders = FormRegistry::byClass(QStringLiteral("frmLichnaPapka"));
    ASSERT_EQ(folders.size(), 1);
    EXPECT_TRUE(folders.first()->isVisible());
}

TEST_F(SearchWindowTest, EveryRefusalShowsItsMessageAndRunsNothing)
{
    struct Case {
        const char *query;
        const char *key;
        const char *title;
    };
    // A word needs at least four letters, and one short word is enough to refuse a query, even
    // next to a good one. An operator with nothing before or after it makes the query invalid. The
    // last query is well formed and only finds nothing. A null title stands for the application's
    // own.
    const Case cases[] = {
        {"дан", "TXT_SEARCH_SHORTQUERY", "TXT_SEARCH_ERR"},
        {"данък [И] дан", "TXT_SEARCH_SHORTQUERY", "TXT_SEARCH_ERR"},
        {"данък [и]", "TXT_SEARCH_INVALidQUERY", nullptr},
        {"[ИЛИ] данък", "TXT_SEARCH_INVALidQUERY", nullptr},
        {"няма такава дума", "TXT_SEARCH_NORESULTS", nullptr},
    };
    for (const Case &k : cases) {
        messages.clear();
        EXPECT_EQ(search(S(k.query)), nullptr) << k.query;
        ASSERT_EQ(messages.size(), 1) << k.query;
        QString expected = text(k.key);
        // Only the short query text has a placeholder, filled with the least number of letters, 4.
        if (QLatin1String(k.key) == QLatin1String("TXT_SEARCH_SHORTQUERY"))
            expected.replace(S("%s"), S("4"));
        EXPECT_EQ(messages[0].text, expected) << k.query;
        EXPECT_EQ(messages[0].title, k.title ? text(k.title) : modMsgBox::AppTitle()) << k.query;
    }
    EXPECT_TRUE(results().isEmpty());
    // The last case ran a real search, so the panel is left with a count of 0.
    EXPECT_EQ(main.panels.value(1), text("TXT_SEARCH_HOWMANY").replace(S("%1"), S("0")));
    // Nothing typed changes the statement beyond its patterns.
    messages.clear();
    EXPECT_EQ(search(S("дан'); DROP TABLE dt; --")), nullptr);
    // If the apostrophe had ended the pattern, the rest would have run as a statement and dropped
    // the table. The count then could not be read and the default would turn into 0.
    EXPECT_NE(db->GetSingleValue(S("SELECT count(*) FROM dt"), QVariant(), false).toInt(), 0);
}

TEST_F(SearchWindowTest, NoTickedCategoryGivesItsMessage)
{
    QTreeWidgetItem *root = s->TreeView1->topLevelItem(0);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->text(0), S("По тематика"));
    // Clearing the root must carry down to every item below it, which the loop checks before the
    // search is tried.
    root->setCheckState(0, Qt::Unchecked);
    for (QTreeWidgetItemIterator it(s->TreeView1); *it; ++it)
        EXPECT_EQ((*it)->checkState(0), Qt::Unchecked);
    EXPECT_EQ(search(S("облагане")), nullptr);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].text, text("TXT_SEARCH_NOSELCATS"));
    EXPECT_FALSE(main.panelHistory.contains(text("TXT_SEARCH_PREPAREQUERY"))) << "no statement was prepared";
    // Only leaves decide: a leaf of the electronic documents finds only its acts.
    QTreeWidgetItem *leaf = nullptr;
    for (QTreeWidgetItemIterator it(s->TreeView1); *it; ++it)
        if ((*it)->text(0) == S("Електронни документи"))
            leaf = *it;
    ASSERT_NE(leaf, nullptr);
    leaf->setCheckState(0, Qt::Checked);
    messages.clear();
    frmResult *r = search(S("документи"));
    ASSERT_NE(r, nullptr);
    bool allTicked = true;
    // allTicked starts as true, so a false afterwards was written by the call. Only the ticked
    // leaf's id comes back; parents that are partly ticked add nothing.
    EXPECT_EQ(s->CollectTickedCategories(&allTicked), QList<int32_t>{13});
    EXPECT_FALSE(allTicked);
    QStringList keys;
    for (const SearchHit &h : r->model()->hits())
        keys << h.key;
    EXPECT_EQ(keys, QStringList{S("V1005")});
}

TEST_F(SearchWindowTest, AFailingStatementSaysSo)
{
    // The search statement reads dv, so renaming the table makes the database refuse it while the
    // query itself is valid.
    ASSERT_TRUE(db->ExecNonQuery(S("ALTER TABLE dv RENAME TO dv_gone"), false));
    EXPECT_EQ(search(S("облагане")), nullptr);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].text, S("Грешка при опита за търсене"));
    // The failure path has to end the searching state and restore the caption, because the same
    // button stops a running search.
    EXPECT_FALSE(s->isSearching());
    EXPECT_EQ(s->Command1->text(), text("TXT_SEARCH_SEARCH"));
}

TEST_F(SearchWindowTest, OperatorsAreInsertedOnlyAfterAWord)
{
    struct Case {
        const char *text;
        int caret;
        const char *after;
    };
    // The operator goes in at the caret with a space on each side. With "данък такса" and the
    // caret at 5, the inserted " [И] " meets the space already there, so two spaces follow.
    // Nothing is inserted at the start, after a single letter, or after another operator, with or
    // without its closing space.
    const Case cases[] = {
        {"данък", 5, "данък [И] "},
        {"данък", 0, "данък"},
        {"д", 1, "д"},
        {"данък [И] ", 10, "данък [И] "},
        {"данък [И]", 9, "данък [И]"},
        {"данък такса", 5, "данък [И]  такса"},
    };
    for (const Case &k : cases) {
        s->txtSearch->setText(S(k.text));
        s->txtSearch->setCursorPosition(k.caret);
        s->InsertOperator(SearchQuery::Operator::And);
        EXPECT_EQ(s->txtSearch->text(), S(k.after)) << k.text << " @" << k.caret;
    }
    // Apostrophes and quotes are refused as keys.
    s->txtSearch->clear();
    // The characters are sent as key presses because setText() would go round the key handling
    // under test. Of the five, the apostrophe and the quote are dropped.
    for (const QChar ch : S("а'б\"в")) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
        QCoreApplication::sendEvent(s->txtSearch, &press);
    }
    EXPECT_EQ(s->txtSearch->text(), S("абв"));
}

TEST_F(SearchWindowTest, TheWindowOnlyHidesAndKeepsItsState)
{
    frmSearch::ShowSearch();
    s->txtSearch->setText(S("такса"));
    s->chkTitlesOnly->setChecked(false);
    s->TreeView1->topLevelItem(0)->child(0)->setCheckState(0, Qt::Unchecked);
    QTest::keyClick(s, Qt::Key_Escape);
    EXPECT_FALSE(s->isVisible());
    s->close();
    // close() must leave the object alive; the guarded pointer would be null if it had been
    // destroyed.
    EXPECT_TRUE(s);
    frmSearch::ShowSearch();
    EXPECT_EQ(frmSearch::instance(), s.data());
    EXPECT_EQ(s->txtSearch->text(), S("такса"));
    EXPECT_FALSE(s->chkTitlesOnly->isChecked());
    EXPECT_EQ(s->TreeView1->topLevelItem(0)->child(0)->checkState(0), Qt::Unchecked);
}

TEST_F(SearchWindowTest, LastVersionsFollowTheAsOfDate)
{
    ProgramState::instance().setAsOfDate(QDate(2025, 1, 1));
    s->chkLastVer->setChecked(true);
    s->show();
    s->activateWindow();
    QApplication::setActiveWindow(s);
    QCoreApplication::processEvents();
    ASSERT_TRUE(s->isActiveWindow());
    // With an as-of date set, activation clears and disables the box, since current versions and
    // versions at a date exclude each other.
    EXPECT_FALSE(s->chkLastVer->isChecked());
    EXPECT_FALSE(s->chkLastVer->isEnabled());
    // The window is left and entered again because it looks at the as-of date when it becomes
    // active. The earlier tick has to come back with the enabled box.
    QApplication::setActiveWindow(nullptr);
    QCoreApplication::processEvents();
    ProgramState::instance().clearAsOfDate();
    QApplication::setActiveWindow(s);
    QCoreApplication::processEvents();
    EXPECT_TRUE(s->chkLastVer->isEnabled());
    EXPECT_TRUE(s->chkLastVer->isChecked());
}

TEST_F(SearchWindowTest, DateLimitsComeFromTheChooser)
{
    EXPECT_EQ(s->sFromDate, S("2026-12-31"));
    EXPECT_EQ(s->chkFrom->text(), S("31. 12. 2026"));
    EXPECT_FALSE(s->chkFrom->isChecked());
    s->sFromDate = S("2007-03-05");
    activate(s);
    s->cmdFrom_Click();
    QCoreApplication::processEvents();
    frmDateChooser *c = frmDateChooser::instance();
    ASSERT_TRUE(c->isVisible());
    EXPECT_EQ(c->iStatus, 1);
    EXPECT_EQ(c->stCalendar1->cYear(), 2007);
    EXPECT_EQ(c->stCalendar1->cMonth(), 3);
    EXPECT_TRUE(c->stCalendar1->IsDaySel(5));
    // Day d lies in cell d + dayOffset(), counted from 0 with seven cells to a row. Cell 11, for
    // example, is column 4 of row 1, so the click goes to 4.5 cell widths and 1.5 cell heights,
    // the middle of the cell. The sizes are divided by 15 to get the pixels of the click.
    const int cell = 9 + c->stCalendar1->dayOffset();
    QTest::mouseClick(c->stCalendar1, Qt::LeftButton, {},
                      QPoint(int((cell % 7 + 0.5) * c->stCalendar1->cellWidth() / 15),
                             int((cell / 7 + 0.5) * c->stCalendar1->cellHeight() / 15)));
    EXPECT_FALSE(c->isVisible());
    QCoreApplication::processEvents();
    EXPECT_EQ(QApplication::activeWindow(), s.data()) << "the search window is active again";
    // The limit is kept as year-month-day with leading zeros, while the box shows the same date as
    // day, month, year without them.
    EXPECT_EQ(s->sFromDate, S("2007-03-09"));
    EXPECT_EQ(s->chkFrom->text(), S("9. 3. 2007"));
    // Picking a day also ticks the box, and a ticked limit is shown in red. The tick stays on for
    // the search from 2030 below.
    EXPECT_TRUE(s->chkFrom->isChecked());
    EXPECT_EQ(s->chkFrom->palette().color(QPalette::WindowText), QColor(255, 0, 0));
    // A lower limit after every hit finds nothing.
    s->sFromDate = S("2030-01-01");
    EXPECT_EQ(search(S("облагане")), nullptr);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].text, text("TXT_SEARCH_NORESULTS"));
    // The same limit with its box cleared is not used.
    s->chkFrom->setChecked(false);
    EXPECT_NE(search(S("облагане")), nullptr);
    EXPECT_EQ(s->chkFrom->palette().color(QPalette::WindowText), QColor(0x80, 0x80, 0x80));
    delete c;
}

TEST_F(SearchWindowTest, EnterSearchesFromAnyPlaceOfTheWindowButAnotherButton)
{
    activate(s);
    s->txtSearch->setText(S("облагане"));
    int searches = 0;
    for (QWidget *w : {static_cast<QWidget *>(s->txtSearch), static_cast<QWidget *>(s->chkTitlesOnly),
                       static_cast<QWidget *>(s->TreeView1)}) {
        w->setFocus();
        QTest::keyClick(w, Qt::Key_Return);
        // Exactly one more list is wanted each time. If both the control and the window acted on
        // the same key, the count would grow by two.
        EXPECT_EQ(results().size(), ++searches) << "one search for Enter in " << w->objectName().toStdString();
    }
    // On an operator button Enter presses that button.
    s->txtSearch->setText(S("данък"));
    s->txtSearch->setCursorPosition(5);
    s->cmdOR->setFocus();
    QTest::keyClick(s->cmdOR, Qt::Key_Return);
    EXPECT_EQ(s->txtSearch->text(), S("данък [ИЛИ] "));
    // No new list: the key was used up by the operator button and did not reach the search.
    EXPECT_EQ(results().size(), searches);
}

TEST_F(SearchWindowTest, TheListIsNamedForTheQuerySearchedThoughTheBoxChangedMeanwhile)
{
    // The box is changed after the search has begun, so the title is right only if the query was
    // kept from the start.
    whenSearching([this] { s->txtSearch->setText(S("друга заявка")); });
    frmResult *r = search(S("облагане"));
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->windowTitle(), S("Резултати от търсенето на „облагане“"));
}

TEST_F(SearchWindowTest, StatusTextsShowOnlyWhileTheWindowIsActive)
{
    const QString own = S("Варникор – текст на главния прозорец");
    // A text of the main window's own is planted in the panel. Activating the search window
    // replaces it, with an empty text as there is no search yet, and leaving the window must bring
    // it back.
    main.panels[1] = own;
    activate(s);
    EXPECT_EQ(main.panels.value(1), QString()) << "no search yet";
    // The user turns to another window while the search runs: the main window keeps
    // its own text, and the search's texts wait for the search window.
    whenSearching([] { QApplication::setActiveWindow(nullptr); });
    s->txtSearch->setText(S("облагане"));
    s->Command1_Click();
    frmResult *r = s->lastResult();
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(main.panels.value(1), own);
    activate(s);
    // The count was held back while the window was inactive and is shown once it is active again.
    EXPECT_TRUE(main.panelHistory.contains(text("TXT_SEARCH_HOWMANY").replace(S("%1"), QString::number(r->model()->rowCount()))));
    activate(nullptr);
    EXPECT_EQ(main.panels.value(1), own);
}

TEST(SearchTitle, TheTitleOfAnActByVersionId)
{
    // This test has no fixture, so it sets up its own home, which has to stay in scope while the
    // database is used.
    TestHome home;
    cDB &db = *ModStaticOptions::GetOptions().DB();
    EXPECT_EQ(DocLookups::GetDocTitleByVerid(db, 1003), S("Закон за облагането на микропредприятията"));
    EXPECT_EQ(DocLookups::GetDocTitleByVerid(db, 999999), QString());
}

// --- 20,000 hits ---------------------------------------------------------------------

namespace {

// 20,000 acts in force whose titles hold the word, each with a current version.
void addManyActs(cDB &db)
{
    // The recursive query counts from 1 to 20,000, giving versions 500001 to 520000, each pointing
    // to the act with the same number. A failed ASSERT here leaves only this helper, and the
    // calling test goes on.
    ASSERT_TRUE(db.ExecNonQuery(S("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<20000) "
                                  "INSERT INTO dv(id,dti,dv,vtd,st) SELECT 500000+i, 500000+i, 1, 'c1td1', 'Add' FROM n"),
                                false))
        << db.LastDBError().toStdString();
    // lvi names the version with the act's own number as its current one. Without that the default
    // search, which takes current versions only, would not list these acts.
    ASSERT_TRUE(db.ExecNonQuery(S("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i+1 FROM n WHERE i<20000) "
                                  "INSERT INTO dt(id,tt,st,ar,dt,lvi,tid,tp) SELECT 500000+i, 'Закон за сроковете № '||i, '', '', "
                                  "'c1td1', 500000+i, 1, '1' FROM n"),
                                false))
        << db.LastDBError().toStdString();
}

} // namespace

TEST_F(SearchWindowTest, TwentyThousandHitsFillOneListWhileEventsGoOn)
{
    addManyActs(*db);
    // Events handled while the search runs count.
    int handled = 0;
    // A std::function is needed because the lambda posts itself again. It stops once the search is
    // over, so handled counts only the passes of the event loop during the search.
    std::function<void()> count = [&] {
        if (!s || !s->isSearching())
            return;
        ++handled;
        QMetaObject::invokeMethod(s, count, Qt::QueuedConnection);
    };
    whenSearching(count);
    frmResult *r = search(S("сроковете"));
    ASSERT_NE(r, nullptr);
    // At least 20,000, as the library's own acts may hold the word too.
    EXPECT_GE(r->model()->rowCount(), 20000);
    EXPECT_GT(handled, 0) << "events were handled during the search";
    EXPECT_TRUE(main.panelHistory.contains(text("TXT_SEARCH_HOWMANY").replace(S("%1"), QString::number(r->model()->rowCount()))));
}

TEST_F(SearchWindowTest, ARunningSearchCanBeStopped)
{
    addManyActs(*db);
    // The search button stops the search it started; Esc does the same.
    for (int how = 0; how < 2; ++how) {
        bool sawStop = false;
        whenSearching([&, how] {
            // The caption is read before the stop is given, because stopping changes it back.
            sawStop = s->isSearching() && s->Command1->text() == text("TXT_SEARCH_STOP");
            if (how == 0)
                s->Command1->click();
            else
                QTest::keyClick(s, Qt::Key_Escape);
        });
        EXPECT_EQ(search(S("сроковете")), nullptr) << how;
        EXPECT_TRUE(sawStop) << how;
        EXPECT_FALSE(s->isSearching());
        EXPECT_EQ(main.panels.value(1), text("TXT_SEARCH_STOPPED"));
        EXPECT_TRUE(results().isEmpty());
        EXPECT_EQ(s->Command1->text(), text("TXT_SEARCH_SEARCH"));
    }
    // Closed at the end of the program while it searches, it goes once the search stopped.
    whenSearching([this] {
        // The window is told to go while its own search is still on the call stack. It must
        // survive until that call returns, and search() even asks it for lastResult() afterwards;
        // only flushDeletes() then removes it.
        s->bGoClose = true;
        s->unload();
    });
    search(S("сроковете"));
    flushDeletes();
    EXPECT_TRUE(s.isNull());
}

TEST_F(SearchWindowTest, TheListHoldsTheStatementsRowsInTheirOrder)
{
    addManyActs(*db);
    frmResult *r = search(S("сроковете"));
    ASSERT_NE(r, nullptr);
    // The window's defaults: current versions, titles only, acts in force.
    const SearchQuery::SearchSql sql =
        SearchQuery::BuildSearchSql(S("сроковете"), 1, {}, 0, QString(), QString(), 1, 0, 1, {}, db);
    // The same statement is run directly, and its rows are turned into hits by the same function,
    // so any difference comes from how the window collects them.
    const auto rs = db->ExecQuery(sql.sql, false);
    ASSERT_TRUE(rs);
    ASSERT_EQ(r->model()->rowCount(), rs->Rows().Count());
    int i = 0;
    for (const cDBRow &row : rs->Rows()) {
        const SearchHit h = SearchRun::hitFromRow(row["titid"], row["docid"], row["dv"], row["tt"], row["dt"], row["tp"]);
        // ASSERT ends the test at the first row out of place; EXPECT could report thousands of
        // rows after one shift.
        ASSERT_EQ(r->model()->hit(i)->key, h.key) << i;
        ASSERT_EQ(r->model()->hit(i)->text, h.text) << i;
        ++i;
    }
}

TEST_F(SearchWindowTest, AStopOnceTheRowsAreCountedOpensNoList)
{
    addManyActs(*db);
    // The stop comes as the number of hits shows, while they become the list's rows: 20,000
    // of them, or a few that are rows before the stop is looked at.
    for (const char *query : {"сроковете", "облагане"}) {
        bool stopped = false;
        main.onPanel = [&](const QString &t) {
            if (!stopped && t.startsWith(S("Намерени документи")) && s && s->isSearching()) {
                // The flag is set before the click, since stopping writes panel texts of its own
                // and so comes back into this lambda.
                stopped = true;
                s->Command1->click();
            }
        };
        EXPECT_EQ(search(S(query)), nullptr) << query;
        // Cleared because the lambda refers to this round's stopped, and so that the next search
        // meets no hook at all.
        main.onPanel = nullptr;
        EXPECT_TRUE(stopped) << query;
        EXPECT_EQ(main.panels.value(1), text("TXT_SEARCH_STOPPED")) << query;
        EXPECT_FALSE(s->isSearching());
        EXPECT_EQ(s->Command1->text(), text("TXT_SEARCH_SEARCH"));
        // A list begun before the stop may only be marked for deletion, so pending deletes are
        // carried out before the lists are counted.
        flushDeletes();
        EXPECT_TRUE(results().isEmpty()) << query;
        for (QMdiSubWindow *w : area->subWindowList())
            EXPECT_FALSE(w->isVisible()) << query;
        // The next search lists its hits as ever.
        frmResult *r = search(S(query));
        ASSERT_NE(r, nullptr) << query;
        EXPECT_GT(r->model()->rowCount(), 0);
        // The list is removed so that the second query starts with none and its check for an empty
        // result is not misled.
        r->unload();
        flushDeletes();
    }
}
