// The personal folder window, cases and the picker of open documents, on the demo library.

#include <QApplication>
#include <QListWidget>
#include <QTest>

#include <csignal>
#include <functional>

#include <unistd.h>

#include "tests/navigation/NavigationFixture.h"
#include "core/DBFailure.h"
#include "library/PersonalFolder.h"
#include "tests/common/WhenShown.h"
#include "navigation/frmDocSelect.h"
#include "navigation/frmLichnaPapka.h"

namespace {

struct Opened {
    int32_t lid;
    QString key;
    QString type;
};

// Fixture for the personal folder window. Its open handler only records requests, so opening
// documents from the folder creates no document windows. Tests usually fill the store first, then
// call window(), act on the form, and check the widgets, the collected messages and the rows in
// the user database.
class FolderWindowTest : public NavigationTest {
protected:
    void SetUp() override
    {
        NavigationTest::SetUp();
        // The request is recorded before onOpen runs, so the document counts even when the hook
        // destroys the folder window.
        mainWindow.open = [this](const DocumentRequest &r) {
            opened.append({r.id, DocumentKey::Make(r.type, r.id), r.type});
            if (onOpen)
                onOpen();
            return 1;
        };
        // Both databases are borrowed from the options and are never deleted here. Folders (fv)
        // and filed documents (dfv) are read through user, the documents of the library (dt)
        // through main.
        user = ModStaticOptions::GetOptions().UserDB();
        main = ModStaticOptions::GetOptions().DB();
    }

    void TearDown() override
    {
        // The hook is static and outlives a test, while some tests give it a lambda that refers to
        // their local variables. It has to be cleared before the next test can reach the picker.
        frmDocSelect::setPickHook(nullptr);
        NavigationTest::TearDown();
    }

    // Gives one value as text, so counts are compared with strings such as "3", and columns joined
    // with '|' check a whole row in one comparison.
    QString cell(const QString &sql) { return user->GetSingleValue(sql, QStringLiteral("<none>"), false).toString(); }

    // A folder under the root with the first n documents of type 3 of the demo library.
    int32_t folderWithDocuments(int n)
    {
        // The root takes id 1, so in a store with no other folder the new one gets id 2. Tests
        // that call nodeOf(2) after this helper depend on that; create no folder before it there.
        PersonalFolder store(*user);
        store.ensureRoot();
        const int32_t id = *store.createFolder(1, QStringLiteral("Дело"));
        // Ordering by id makes the choice the same in every run. LIMIT gives at most n rows, so a
        // test that needs an exact number has to check it itself.
        auto rs = main->ExecQuery(QStringLiteral("SELECT id FROM dt WHERE tp='3' ORDER BY id LIMIT ") + QString::number(n),
                                  false);
        QList<FiledDocument> docs;
        for (const cDBRow &r : rs->Rows())
            docs.append({r["id"].toInt(), QStringLiteral("3")});
        store.fileDocuments(id, docs);
        return id;
    }

    frmLichnaPapka *window()
    {
        frmLichnaPapka *w = frmLichnaPapka::get();
        w->showForm();
        return w;
    }

    // Clears the old selection first, so exactly the first n rows end up selected. n must not
    // exceed the number of rows: item(i) is null past the end of the list.
    void selectRows(frmLichnaPapka *w, int n)
    {
        w->ListView1->clearSelection();
        for (int i = 0; i < n; ++i)
            w->ListView1->item(i)->setSelected(true);
    }

    // Requests in the order in which they were made. A test that opens documents several times has
    // to clear this list between the rounds.
    QList<Opened> opened;
    // Runs inside each open call, after the request is recorded. It is empty unless a test sets
    // it.
    std::function<void()> onOpen;
    cDB *user = nullptr;
    cDB *main = nullptr;
};

} // namespace

TEST_F(FolderWindowTest, AFreshStoreShowsItsRootSelected)
{
    frmLichnaPapka *w = window();
    // The row reads id, parent, name: the root is folder 1, and parent 0 is what marks it as a
    // root.
    EXPECT_EQ(cell(QStringLiteral("SELECT id || '|' || pid || '|' || nm FROM fv")), QStringLiteral("1|0|Papka"));
    ASSERT_EQ(w->tvwCategories->topLevelItemCount(), 1);
    EXPECT_EQ(w->tvwCategories->currentItem()->text(0), QStringLiteral("Papka"));
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Списък на лични папки"));
    EXPECT_EQ(w->lbl->text(), QStringLiteral("Документи към избраната папка: `Papka`"));
    EXPECT_FALSE(w->cmdOpen->isEnabled());
    EXPECT_EQ(w->txtFolderName->text(), QStringLiteral("Нов Случай"));
}

TEST_F(FolderWindowTest, OpeningSeveralDocumentsAsksAsTheCountRequires)
{
    struct Case {
        int selected;
        int answerSecond;        // the answer to the question after the third document
        QStringList questions;   // the texts' counts
        int opens;
    };
    // Three documents open unasked. From four on, a question first names the total. With seven, a
    // second question follows the third document and names the rest, 7 - 3 = 4; cancelling there
    // leaves the three already open. With five selected only two remain after the third, and no
    // second question comes.
    const QList<Case> cases = {
        {3, modMsgBox::vbOK, {}, 3},
        {4, modMsgBox::vbOK, {QStringLiteral("4")}, 4},
        {5, modMsgBox::vbOK, {QStringLiteral("5")}, 5},
        {7, modMsgBox::vbOK, {QStringLiteral("7"), QStringLiteral("4")}, 7},
        {7, modMsgBox::vbCancel, {QStringLiteral("7"), QStringLiteral("4")}, 3},
    };
    folderWithDocuments(7);
    for (const Case &c : cases) {
        frmLichnaPapka *w = window();
        w->listFolder(w->nodeOf(2));
        ASSERT_EQ(w->ListView1->count(), 7);
        selectRows(w, c.selected);
        messages.clear();
        opened.clear();
        int asked = 0;
        // The handler refers to variables of this pass of the loop, so it is set again for every
        // case. Only the second question gets the answer from the table; in the rows with one
        // question or none that answer is not used.
        modMsgBox::setInterceptor([&](const QString &text, int flags, const QString &title) {
            messages.append({text, flags, title});
            return ++asked == 2 ? c.answerSecond : int(modMsgBox::vbOK);
        });
        w->openDocuments();
        // A wrong count must stop the test here, because the loop below indexes the expected
        // questions by message number.
        ASSERT_EQ(messages.size(), c.questions.size()) << c.selected;
        for (int i = 0; i < messages.size(); ++i) {
            EXPECT_TRUE(messages[i].text.contains(c.questions[i])) << messages[i].text.toStdString();
            EXPECT_EQ(messages[i].flags, modMsgBox::vbOKCancel);
        }
        if (!messages.isEmpty()) {
            EXPECT_EQ(messages[0].title, QStringLiteral("Отваряне на няколко документа"));
        }
        if (messages.size() > 1) {
            EXPECT_EQ(messages[1].title, QStringLiteral("Въпрос"));
        }
        EXPECT_EQ(opened.size(), c.opens) << c.selected;
        // Unloading alone does not finish the window; flushDeletes carries out the pending
        // deletion, so the next case starts with a new window and no leftover selection.
        w->unload();
        flushDeletes();
    }
}

TEST_F(FolderWindowTest, TheWindowGoingAwayWhileDocumentsOpenStopsNothing)
{
    folderWithDocuments(5);
    // The guarded pointer turns null when the window is destroyed. The hook runs for each of the
    // five documents, but must unload the window only the first time.
    QPointer<frmLichnaPapka> w = window();
    w->listFolder(w->nodeOf(2));
    w->ListView1->selectAll();
    // The first document window takes the activation: the folder window unloads.
    onOpen = [&] {
        if (w)
            w->unload();
        // This destroys the window while its own openDocuments is still on the stack. After the
        // first open, that method may touch no member or list item; the other four documents have
        // to come from local data.
        flushDeletes();
    };
    w->openDocuments();
    EXPECT_TRUE(w.isNull());
    // All five requests must arrive, four of them after the window is gone.
    ASSERT_EQ(opened.size(), 5);
    EXPECT_EQ(opened[0].key.left(1), QStringLiteral("D"));
    EXPECT_EQ(opened[0].type, QStringLiteral("3"));
}

TEST_F(FolderWindowTest, ACaseFilesTheGivenKeysAndShowsTheCaseSelected)
{
    frmLichnaPapka *w = window();
    // The empty pieces and Vx, which has no number, file nothing. V1001, D101 and the second V1001
    // remain, hence three rows in dfv but two in the list, where a repeated document shows once.
    w->AddCase(QStringLiteral(",V1001,D101,V1001,Vx,"));
    // Ids grow with each new folder, so the highest one belongs to the case just made.
    const QString id = cell(QStringLiteral("SELECT MAX(id) FROM fv"));
    EXPECT_EQ(cell(QStringLiteral("SELECT pid || '|' || nm FROM fv WHERE id=") + id), QStringLiteral("1|Нов Случай"));
    EXPECT_EQ(cell(QStringLiteral("SELECT COUNT(*) FROM dfv WHERE fid=") + id), QStringLiteral("3"));
    EXPECT_EQ(w->selectedFolderId(), id.toInt());
    ASSERT_EQ(w->ListView1->count(), 2);   // the version twice, listed once
    EXPECT_EQ(w->ListView1->item(0)->text(),
              QStringLiteral("Закон за облагането на микропредприятията - ДВ бр. 14 от 2024 г."));
    EXPECT_EQ(w->ListView1->item(1)->data(Qt::UserRole).toString(), QStringLiteral("D101"));
    // AddCase empties the name box after using it, which is why the case that follows falls back
    // to the default name.
    EXPECT_TRUE(w->txtFolderName->text().isEmpty());

    // The next case in the same window is named by the default folder name.
    w->AddCase(QStringLiteral(","));
    // Only the first row of the result is read, so the descending order gives the newest folder. A
    // lone comma is not an empty argument: it names no document and makes an empty case, while an
    // empty string takes the open document windows.
    EXPECT_EQ(cell(QStringLiteral("SELECT nm FROM fv ORDER BY id DESC")), QStringLiteral("Нова папка"));
    EXPECT_EQ(w->ListView1->count(), 0);
}

TEST_F(FolderWindowTest, ACaseWithoutKeysFilesEveryOpenDocumentWindow)
{
    ASSERT_NE(openDocumentWindow(1001, QStringLiteral("1"), QStringLiteral("top")), nullptr);
    ASSERT_NE(openDocumentWindow(101, QStringLiteral("3"), QStringLiteral("top")), nullptr);
    // The static call brings up the window by itself; no window() call comes before it. The null
    // string asks for every open document.
    frmLichnaPapka::addCaseAndShow(QString());
    frmLichnaPapka *w = frmLichnaPapka::instance();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->isVisible());
    const QString id = cell(QStringLiteral("SELECT MAX(id) FROM fv"));
    // Each entry is id/type: the version 1001 is filed with type 1 and the document 101 with type
    // 3, in the order in which their windows were opened.
    EXPECT_EQ(cell(QStringLiteral("SELECT group_concat(dvi || '/' || tp) FROM dfv WHERE fid=") + id),
              QStringLiteral("1001/1,101/3"));
    EXPECT_EQ(w->ListView1->count(), 2);
}

TEST_F(FolderWindowTest, ACaseIsWrittenWholeOrNotAtAllEvenWhenTheProgramIsKilled)
{
    // In the fast style the child process is forked at the death test and goes on from there, with
    // the window, the keys and the open database as they are. The threadsafe style would run the
    // whole test again in a new process.
    GTEST_FLAG_SET(death_test_style, "fast");
    frmLichnaPapka *w = window();
    auto rs = main->ExecQuery(QStringLiteral("SELECT id FROM dt WHERE tp='3' ORDER BY id LIMIT 20"), false);
    ASSERT_TRUE(rs);
    // The trigger refuses an insert once the folder holds ten rows, so at least eleven documents
    // are needed. With twenty, the failure falls in the middle, with ten written before it and
    // nine still to come.
    ASSERT_EQ(rs->Rows().Count(), 20);
    QString keys;
    for (const cDBRow &r : rs->Rows())
        keys += QStringLiteral(",D") + r["id"];
    // Both tables in one string, so any leftover folder or document shows up. No document is filed
    // yet, and group_concat over no rows is NULL; without IFNULL the NULL would swallow the folder
    // part as well.
    const QString state = QStringLiteral("SELECT (SELECT group_concat(id || '/' || pid || '/' || nm) FROM fv) || '|' || "
                                         "IFNULL((SELECT group_concat(fid || '/' || dvi) FROM dfv), '')");
    // The eleventh document of a case cannot be filed.
    ASSERT_TRUE(user->ExecNonQuery(QStringLiteral("CREATE TRIGGER eleventh BEFORE INSERT ON dfv "
                                                  "WHEN (SELECT COUNT(*) FROM dfv WHERE fid=new.fid)=10 "
                                                  "BEGIN SELECT RAISE(ABORT, 'disk gone'); END;"),
                                   false));
    const QString before = cell(state);

    // The program is killed right there, with the folder and ten documents written.
    EXPECT_EXIT(
        {
            QObject::connect(user, &cDB::DBError, [] { ::kill(::getpid(), SIGKILL); });
            w->AddCase(keys);
            std::_Exit(0);
        },
        ::testing::KilledBySignal(SIGKILL), "");
    // SQLite rolls back a transaction that a dead process left uncommitted, so the parent finds
    // the old state. Had no database error been raised, the child would have ended through
    // _Exit(0) and failed the check for the signal.
    EXPECT_EQ(cell(state), before);

    // Not killed: the failure is said, and no folder is shown or kept.
    messages.clear();
    // The handler that kills the process was connected in the child only. Here the same error
    // comes back to AddCase, which must report it once.
    w->AddCase(keys);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].text.startsWith(QStringLiteral("Промяната в личната папка не може да бъде записана")))
        << messages[0].text.toStdString();
    EXPECT_EQ(cell(state), before);
    // The tree must agree with the store: the root has no child, and the selection is still on the
    // root.
    EXPECT_EQ(w->tvwCategories->topLevelItem(0)->childCount(), 0);
    EXPECT_EQ(w->selectedFolderId(), 1);
}

TEST_F(FolderWindowTest, RenameAndCreateFailuresAreShownAndNothingIsClaimed)
{
    folderWithDocuments(1);
    frmLichnaPapka *w = window();
    QTreeWidgetItem *node = w->nodeOf(2);
    ASSERT_NE(node, nullptr);
    ASSERT_TRUE(user->ExecNonQuery(QStringLiteral("CREATE TRIGGER no_rename BEFORE UPDATE OF nm ON fv "
                                                  "BEGIN SELECT RAISE(ABORT, 'rename refused'); END;"),
                                   false));
    messages.clear();
    // Setting the text acts as an edit in the tree: the window tries to store the new name. The
    // apostrophe would end an SQL literal early if the name were pasted in unescaped.
    node->setText(0, QStringLiteral("O'Brien"));
    // Putting the old name back changes the item's text once more; that must not count as another
    // rename and bring a second message.
    ASSERT_EQ(messages.size(), 1);
    // A Bulgarian reason; the statement and the engine's text go to the debug log only.
    EXPECT_EQ(messages[0].text, QStringLiteral("Промяната в личната папка не може да бъде записана; папките и документите "
                                               "в нея остават, както бяха.\r\n")
                                    + DBFailure::Reason(DBFailure::Cause::Other));
    EXPECT_FALSE(messages[0].text.contains(QStringLiteral("UPDATE")));
    EXPECT_FALSE(messages[0].text.contains(QStringLiteral("rename refused")));
    EXPECT_EQ(messages[0].title, QStringLiteral("Грешка"));
    EXPECT_EQ(messages[0].flags, modMsgBox::vbCritical);
    EXPECT_EQ(node->text(0), QStringLiteral("Дело"));

    // A root and a blank name are refused without a message.
    messages.clear();
    // The trigger no_rename is still in place, so an UPDATE of the name would bring a message.
    // Silence shows that both names are refused before the database is asked.
    w->nodeOf(1)->setText(0, QStringLiteral("Друго"));
    node->setText(0, QStringLiteral("   "));
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(w->nodeOf(1)->text(0), QStringLiteral("Papka"));
    EXPECT_EQ(node->text(0), QStringLiteral("Дело"));

    ASSERT_TRUE(user->ExecNonQuery(QStringLiteral("CREATE TRIGGER no_new BEFORE INSERT ON fv "
                                                  "BEGIN SELECT RAISE(ABORT, 'no'); END;"),
                                   false));
    w->tvwCategories->setCurrentItem(node);
    w->txtFolderName->setText(QStringLiteral("Ново дело"));
    w->createFolder();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].text, QStringLiteral("Папката не може да бъде създадена.\r\n") + DBFailure::Reason(DBFailure::Cause::Other));
    EXPECT_EQ(messages[0].title, QStringLiteral("Error"));
    EXPECT_EQ(messages[0].flags, modMsgBox::vbCritical);
    // The typed name stays in the box after a failure, so the user can try again without typing it
    // anew.
    EXPECT_EQ(w->txtFolderName->text(), QStringLiteral("Ново дело"));
    EXPECT_EQ(node->childCount(), 0);
}

TEST_F(FolderWindowTest, AddFilesWhatThePickerGivesOnceAndNeverIntoARoot)
{
    QStringList pickedFor;
    QList<PickedDocument> give;
    // The hook replaces the dialog and reads give at the time of the call, so the test can change
    // what is picked after the hook is set.
    frmDocSelect::setPickHook([&](const QString &sAddTo) {
        pickedFor.append(sAddTo);
        return give;
    });
    frmLichnaPapka *w = window();

    // No document window: only the message.
    w->addDocuments();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].text, QStringLiteral("Първо отворете документ, който да добавите в папката."));
    EXPECT_EQ(messages[0].flags, 0);
    EXPECT_TRUE(pickedFor.isEmpty());

    ASSERT_NE(openDocumentWindow(101, QStringLiteral("3"), QStringLiteral("top")), nullptr);
    // The fields are key, text, tag and selected. The tag carries the document type that belongs
    // to the key: 1 for V1001, 3 for D101.
    give = {{QStringLiteral("V1001"), QString(), QStringLiteral("1"), true},
            {QStringLiteral("D101"), QString(), QStringLiteral("3"), true}};
    // The root is selected: a folder named by the default name takes the documents.
    w->tvwCategories->setCurrentItem(w->nodeOf(1));
    w->addDocuments();
    // The picker is told the name of the new folder, not that of the selected root.
    EXPECT_EQ(pickedFor, QStringList{QStringLiteral("Нова папка")});
    const QString id = cell(QStringLiteral("SELECT MAX(id) FROM fv"));
    EXPECT_EQ(cell(QStringLiteral("SELECT pid || '|' || nm FROM fv WHERE id=") + id), QStringLiteral("1|Нова папка"));
    EXPECT_EQ(cell(QStringLiteral("SELECT COUNT(*) FROM dfv WHERE fid=1")), QStringLiteral("0"));
    EXPECT_EQ(w->ListView1->count(), 2);

    // The same documents again: nothing is filed twice.
    w->addDocuments();
    // The new folder is the selected one by now, so the second round goes to it. Adding skips what
    // the folder already holds, unlike AddCase, which writes a repeated key again.
    EXPECT_EQ(cell(QStringLiteral("SELECT COUNT(*) FROM dfv WHERE fid=") + id), QStringLiteral("2"));
}

TEST_F(FolderWindowTest, DropsMoveFoldersAndDocumentsButNeverAFolderIntoItsOwnBranch)
{
    PersonalFolder store(*user);
    store.ensureRoot();
    const int32_t a = *store.createFolder(1, QStringLiteral("А"));
    const int32_t a1 = *store.createFolder(a, QStringLiteral("А1"));
    const int32_t b = *store.createFolder(1, QStringLiteral("Б"));
    // Document 1001 is filed in both folders on purpose: when a's documents are dropped on b
    // later, one of them is already there.
    store.fileDocuments(a, {{101, QStringLiteral("3")}, {1001, QStringLiteral("1")}});
    store.fileDocuments(b, {{1001, QStringLiteral("1")}});
    frmLichnaPapka *w = window();

    // A folder onto its own child: nothing changes.
    w->tvwCategories->setCurrentItem(w->nodeOf(a));
    // The first argument says where the drag began; what is moved is the current item or the
    // selection of that widget, so it has to be set before each drop.
    w->dropOnFolder(w->tvwCategories, w->nodeOf(a1));
    // With a under its own child a1, the two would hang on each other and be cut off from the
    // root.
    EXPECT_EQ(cell(QStringLiteral("SELECT pid FROM fv WHERE id=") + QString::number(a)), QStringLiteral("1"));
    // A root is never moved.
    w->tvwCategories->setCurrentItem(w->nodeOf(1));
    w->dropOnFolder(w->tvwCategories, w->nodeOf(b));
    EXPECT_EQ(cell(QStringLiteral("SELECT pid FROM fv WHERE id=1")), QStringLiteral("0"));
    // Onto another folder: moved, and the target is selected.
    w->tvwCategories->setCurrentItem(w->nodeOf(a1));
    w->dropOnFolder(w->tvwCategories, w->nodeOf(b));
    EXPECT_EQ(cell(QStringLiteral("SELECT pid FROM fv WHERE id=") + QString::number(a1)), QString::number(b));
    EXPECT_EQ(w->selectedFolderId(), b);
    // The tree has to follow the store: the node itself now hangs under b.
    EXPECT_EQ(w->nodeOf(a1)->parent(), w->nodeOf(b));

    // Documents: the one the target holds already stays (with a message), the other moves.
    w->listFolder(w->nodeOf(a));
    w->tvwCategories->setCurrentItem(w->nodeOf(a));
    w->ListView1->selectAll();
    messages.clear();
    w->dropOnFolder(w->ListView1, w->nodeOf(b));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].text, QStringLiteral("Документът вече е в тази папка."));
    // The inner query fixes the order that group_concat sees. If a is 2 and b is 4, the text is
    // 2/1001,4/101,4/1001: 1001 stayed in a, 101 moved.
    EXPECT_EQ(cell(QStringLiteral("SELECT group_concat(fid || '/' || dvi) FROM (SELECT * FROM dfv ORDER BY fid, dvi)")),
              QStringLiteral("%1/1001,%2/101,%2/1001").arg(a).arg(b));
    EXPECT_EQ(w->selectedFolderId(), b);
}

TEST_F(FolderWindowTest, DeleteAndRemoveAskFirst)
{
    const int32_t id = folderWithDocuments(2);
    frmLichnaPapka *w = window();
    w->tvwCategories->setCurrentItem(w->nodeOf(id));
    // Every question is answered with Cancel in this half, so neither the folder nor its documents
    // may change.
    modMsgBox::setInterceptor([&](const QString &text, int flags, const QString &title) {
        messages.append({text, flags, title});
        return int(modMsgBox::vbCancel);
    });
    w->deleteFolder();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].flags, modMsgBox::vbOKCancel | modMsgBox::vbQuestion);
    EXPECT_NE(w->nodeOf(id), nullptr);
    w->ListView1->selectAll();
    w->removeDocuments();
    EXPECT_EQ(messages.size(), 2);
    EXPECT_EQ(w->ListView1->count(), 2);
    // The mark for a dialog on screen must be taken down after a cancelled question too.
    EXPECT_FALSE(w->isDialogUp());

    modMsgBox::setInterceptor([&](const QString &text, int flags, const QString &title) {
        messages.append({text, flags, title});
        return int(modMsgBox::vbOK);
    });
    // Cancelling left both rows selected. With the first one deselected, only the second is
    // removed and one row stays for the folder's own deletion.
    w->ListView1->item(0)->setSelected(false);
    w->removeDocuments();
    EXPECT_EQ(w->ListView1->count(), 1);
    w->deleteFolder();
    EXPECT_EQ(w->nodeOf(id), nullptr);
    EXPECT_EQ(w->selectedFolderId(), 1);
    // Deleting the folder takes along the row still filed in it.
    EXPECT_EQ(cell(QStringLiteral("SELECT COUNT(*) FROM dfv")), QStringLiteral("0"));

    // A root is never deleted and nothing is asked.
    messages.clear();
    w->deleteFolder();
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_NE(w->nodeOf(1), nullptr);
}

TEST_F(FolderWindowTest, ALockedDatabaseIsSaidForEveryChangeAndNothingIsLost)
{
    const int32_t id = folderWithDocuments(2);
    const int32_t other = *PersonalFolder(*user).createFolder(1, QStringLiteral("Друго"));
    ASSERT_NE(openDocumentWindow(101, QStringLiteral("3"), QStringLiteral("top")), nullptr);
    frmDocSelect::setPickHook([](const QString &) {
        return QList<PickedDocument>{{QStringLiteral("D101"), QString(), QStringLiteral("3"), true}};
    });
    frmLichnaPapka *w = window();
    // No IFNULL is needed here: two documents are filed, so neither part is NULL.
    const QString state = QStringLiteral("SELECT (SELECT group_concat(id || '/' || pid || '/' || nm) FROM fv) || '|' || "
                                         "(SELECT group_concat(fid || '/' || dvi || '/' || tp) FROM dfv)");
    const QString before = cell(state);

    // Another program holds the user database for writing.
    cDB holder;
    holder.OpenDB(user->FileName());
    // BEGIN IMMEDIATE takes the write lock at once, not at the first write. Other connections can
    // still read, so the window goes on listing folders while its changes fail.
    ASSERT_TRUE(holder.ExecNonQuery(QStringLiteral("BEGIN IMMEDIATE;"), false));
    const QString said = QStringLiteral("Промяната в личната папка не може да бъде записана; папките и документите в нея "
                                        "остават, както бяха.\r\n")
                         + DBFailure::Reason(DBFailure::Cause::Locked);
    // Each action picks its own folder and rows first, since the one before it may have left
    // another selection.
    const struct {
        const char *what;
        std::function<void()> act;
    } changes[] = {
        {"delete", [&] { w->tvwCategories->setCurrentItem(w->nodeOf(id)); w->deleteFolder(); }},
        {"remove", [&] {
             w->tvwCategories->setCurrentItem(w->nodeOf(id));
             w->ListView1->selectAll();
             w->removeDocuments();
         }},
        {"move a folder", [&] { w->tvwCategories->setCurrentItem(w->nodeOf(id)); w->dropOnFolder(w->tvwCategories, w->nodeOf(other)); }},
        {"move documents", [&] {
             w->tvwCategories->setCurrentItem(w->nodeOf(id));
             w->ListView1->selectAll();
             w->dropOnFolder(w->ListView1, w->nodeOf(other));
         }},
        {"add", [&] { w->tvwCategories->setCurrentItem(w->nodeOf(other)); w->addDocuments(); }},
    };
    for (const auto &c : changes) {
        messages.clear();
        c.act();
        ASSERT_FALSE(messages.isEmpty()) << c.what;
        // The last message is compared because deleting and removing ask a question before the
        // failure is reported.
        EXPECT_EQ(messages.last().text, said) << c.what;
        EXPECT_EQ(messages.last().flags, modMsgBox::vbCritical) << c.what;
        EXPECT_FALSE(w->isDialogUp()) << c.what;
        // The actions that follow look this node up again, so a lost node has to end the test
        // here.
        ASSERT_NE(w->nodeOf(id), nullptr) << c.what;
    }
    // A case whose folder cannot be made says that too.
    messages.clear();
    w->AddCase(QString());
    ASSERT_FALSE(messages.isEmpty());
    EXPECT_EQ(messages.last().text, said);

    // The lock must be released before the final deletion, which is expected to succeed.
    ASSERT_TRUE(holder.ExecNonQuery(QStringLiteral("ROLLBACK;"), false));
    holder.CloseDB();
    EXPECT_EQ(cell(state), before);
    // The window works on once the database is free.
    w->tvwCategories->setCurrentItem(w->nodeOf(id));
    w->deleteFolder();
    EXPECT_EQ(w->nodeOf(id), nullptr);
}

TEST_F(FolderWindowTest, ThePickerListsOpenDocumentsWithTheIssueOfVersions)
{
    ASSERT_NE(openDocumentWindow(1001, QStringLiteral("1"), QStringLiteral("top")), nullptr);
    ASSERT_NE(openDocumentWindow(101, QStringLiteral("3"), QStringLiteral("top")), nullptr);
    // The second argument names the key to select in advance, so only the row of D101 comes back
    // selected. The rows follow the order in which the windows were opened.
    const QList<PickedDocument> rows = frmDocSelect::rowsOfOpenDocuments(*main, QStringLiteral("D101"));
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].key, QStringLiteral("V1001"));
    // The version window's title names its issue already: once, not twice.
    EXPECT_EQ(rows[0].text.count(QStringLiteral("14")), 1) << rows[0].text.toStdString();
    EXPECT_FALSE(rows[0].text.contains(QStringLiteral("ДВ бр.")));
    EXPECT_TRUE(rows[0].text.startsWith(QStringLiteral("Закон за облагането на микропредприятията"))) << rows[0].text.toStdString();
    EXPECT_FALSE(rows[0].selected);
    EXPECT_EQ(rows[1].key, QStringLiteral("D101"));
    EXPECT_EQ(rows[1].tag, QStringLiteral("3"));
    EXPECT_FALSE(rows[1].text.contains(QStringLiteral("ДВ бр.")));
    EXPECT_TRUE(rows[1].selected);

    // OK gives the selection, Cancel and the close box give nothing.
    auto pickWith = [&](std::function<void(frmDocSelect *)> act) {
        // This has to be set up before pick, which returns only when the dialog has been answered.
        // The finder gives null until a picker is visible, and then act is run on it.
        whenShown<frmDocSelect>(
            [] {
                for (VForm *f : FormRegistry::byClass(QStringLiteral("frmDocSelect")))
                    if (f->isVisible())
                        return static_cast<frmDocSelect *>(f);
                return static_cast<frmDocSelect *>(nullptr);
            },
            act);
        return frmDocSelect::pick(QStringLiteral("Дело"), QStringLiteral("D101"));
    };
    QString caption;
    const auto ok = pickWith([&](frmDocSelect *d) {
        caption = d->windowTitle();
        d->OKButton->click();
    });
    EXPECT_EQ(caption, QStringLiteral("Добави документ в папка „Дело“"));
    // Nothing was clicked in the list, so the one result is the row selected in advance through
    // the key.
    ASSERT_EQ(ok.size(), 1);
    EXPECT_EQ(ok[0].key, QStringLiteral("D101"));
    // Everything is selected first, so an empty result can only come from cancelling, not from an
    // empty selection.
    EXPECT_TRUE(pickWith([](frmDocSelect *d) {
                    d->ListView1->selectAll();
                    d->CancelButton->click();
                }).isEmpty());
    EXPECT_TRUE(pickWith([](frmDocSelect *d) {
                    d->ListView1->selectAll();
                    d->close();
                }).isEmpty());
}

// Enter in the picker files what is selected, as OK does.
TEST_F(FolderWindowTest, EnterInThePickerFilesTheSelectionAsOkDoes)
{
    ASSERT_NE(openDocumentWindow(1001, QStringLiteral("1"), QStringLiteral("top")), nullptr);
    ASSERT_NE(openDocumentWindow(101, QStringLiteral("3"), QStringLiteral("top")), nullptr);
    // Shows that the action really ran on a picker; without it, an empty result would not tell a
    // missing dialog from an ignored key.
    bool pressed = false;
    whenShown<frmDocSelect>(
        [] {
            for (VForm *f : FormRegistry::byClass(QStringLiteral("frmDocSelect")))
                if (f->isVisible())
                    return static_cast<frmDocSelect *>(f);
            return static_cast<frmDocSelect *>(nullptr);
        },
        [&pressed](frmDocSelect *d) {
            // No key is passed to pick this time, so the test selects the row itself. Row 1 is
            // D101, the window opened second.
            d->ListView1->item(1)->setSelected(true);
            d->ListView1->setFocus();
            QTest::keyClick(d->ListView1, Qt::Key_Return);
            pressed = true;
            // A picker that does not answer Enter is left with Esc, which gives nothing.
            if (d->isVisible())
                d->CancelButton_Click();
        });
    const QList<PickedDocument> picked = frmDocSelect::pick(QStringLiteral("Дело"));
    EXPECT_TRUE(pressed);
    ASSERT_EQ(picked.size(), 1);
    EXPECT_EQ(picked[0].key, QStringLiteral("D101"));
}
