// The personal folder store on temporary user databases.

#include <gtest/gtest.h>

#include "library/PersonalFolder.h"
#include "tests/common/QStringPrint.h"
#include "tests/common/TestHome.h"
#include "core/cDB.h"

namespace {

QString cell(cDB &db, const QString &sql)
{
    return db.GetSingleValue(sql, QStringLiteral("<none>"), false).toString();
}

// All rows of a statement as "a|b;c|d", for comparing whole tables.
QString rows(cDB &db, const QString &sql)
{
    auto rs = db.ExecQuery(sql, false);
    // A statement that could not run yields `<failed>`, while an empty table yields an empty
    // string. This is why a comparison with QString(), as in the test of a failed case, proves
    // that the table was read and held nothing.
    if (!rs)
        return QStringLiteral("<failed>");
    QStringList out;
    for (const cDBRow &r : rs->Rows()) {
        QStringList cells;
        for (const cDBItem &c : r.Items())
            cells.append(c.Value());
        out.append(cells.join(QLatin1Char('|')));
    }
    return out.join(QLatin1Char(';'));
}

// Sorting by id makes the text independent of the order in which rows were written, so two
// snapshots are equal exactly when ids, parents and names are. A root 1 with one child reads
// "1|0|Papka;2|1|a".
QString fvTable(cDB &db)
{
    return rows(db, QStringLiteral("SELECT id, pid, nm FROM fv ORDER BY id"));
}

// The row's own id is left out, so expected texts need not know it. Sorting by all three selected
// columns puts repeated filings side by side: a document filed twice in folder 2 shows as
// "2|30|4;2|30|4", so duplicates stay visible here even where documents() lists them once.
QString dfvTable(cDB &db)
{
    return rows(db, QStringLiteral("SELECT fid, dvi, tp FROM dfv ORDER BY fid, dvi, tp"));
}

// 1 Papka; 2 Договори under 1; 3 Наем under 2; 4 Стари under 3; 5 Нови under 3; 6 Данъци under 1.
const char *kTree = R"(
INSERT INTO fv VALUES (1, 0, 'Papka');
INSERT INTO fv VALUES (2, 1, 'Договори');
INSERT INTO fv VALUES (3, 2, 'Наем');
INSERT INTO fv VALUES (4, 3, 'Стари');
INSERT INTO fv VALUES (5, 3, 'Нови');
INSERT INTO fv VALUES (6, 1, 'Данъци');
INSERT INTO dfv VALUES (NULL, 3, 12, '1');
INSERT INTO dfv VALUES (NULL, 4, 40, '4');
INSERT INTO dfv VALUES (NULL, 5, 41, '4');
INSERT INTO dfv VALUES (NULL, 6, 12, '1');
INSERT INTO dfv VALUES (NULL, 6, 40, '4');
)";

} // namespace

// Calling ensureRoot() twice pins that it adds the root to an empty table and leaves an existing
// root alone. A second root row would show up in the table text. The root takes id 1 and parent 0,
// so the first folder created under it gets 1 + 1 = 2.
TEST(PersonalFolderStore, AnEmptyStoreGetsItsRootOnceAndTheFirstFolderIsTwo)
{
    FixtureDb user(QString(), QStringLiteral("user"));
    ASSERT_TRUE(user.ok);
    PersonalFolder store(user.db);
    ASSERT_TRUE(store.ensureRoot());
    ASSERT_TRUE(store.ensureRoot());
    EXPECT_EQ(fvTable(user.db), QStringLiteral("1|0|Papka"));
    EXPECT_EQ(store.firstRoot(), 1);

    const auto id = store.createFolder(1, QStringLiteral("Първа"));
    ASSERT_TRUE(id);
    EXPECT_EQ(*id, 2);
    EXPECT_EQ(fvTable(user.db), QStringLiteral("1|0|Papka;2|1|Първа"));
}

// The ids 9 and 10 tell a numeric maximum from a textual one: as text "9" sorts after "10", and
// the next id would then be 10, which is taken. The numeric maximum gives 10 + 1 = 11. After
// folder 11 is deleted the maximum is 10 again, so 11 is handed out a second time; an id is
// therefore unique among present folders but not over time.
TEST(PersonalFolderStore, NewIdsAreTheLargestPlusOneAlsoAfterTheLargestWentAndPastNine)
{
    FixtureDb user(QStringLiteral("INSERT INTO fv VALUES (1,0,'Papka'); INSERT INTO fv VALUES (9,1,'a');"
                                  "INSERT INTO fv VALUES (10,1,'b');"),
                   QStringLiteral("user"));
    PersonalFolder store(user.db);
    EXPECT_EQ(store.createFolder(1, QStringLiteral("c")).value_or(-1), 11);
    ASSERT_EQ(store.deleteFolder(11), PersonalFolder::Result::Done);
    EXPECT_EQ(store.createFolder(1, QStringLiteral("d")).value_or(-1), 11);
}

TEST(PersonalFolderStore, NamesAreStoredAsTypedOrRefused)
{
    struct Case {
        QString name;
        bool accepted;
        QString stored;
    };
    // The limit is counted in QString characters, not bytes. This Cyrillic letter takes two bytes
    // in UTF-8, so a byte count would refuse a name that the table below expects to be accepted.
    const QString longest(PersonalFolder::MaxNameLength, QChar(0x0436));
    const QList<Case> cases = {
        {QStringLiteral("O'Brien "), true, QStringLiteral("O'Brien ")},
        {QStringLiteral("  Иванов и с-ие  "), true, QStringLiteral("  Иванов и с-ие  ")},
        {QStringLiteral("'; DROP TABLE fv; --"), true, QStringLiteral("'; DROP TABLE fv; --")},
        {QStringLiteral("a") + QChar(0) + QStringLiteral("b"), true, QStringLiteral("ab")},
        {longest, true, longest},
        {QString(), false, QString()},
        {QStringLiteral("   "), false, QString()},
        {longest + QStringLiteral("x"), false, QString()},
    };
    for (const Case &c : cases) {
        // A fresh database per case makes the new folder's id 2 every time, which the SELECT and
        // the rename below rely on.
        FixtureDb user(QStringLiteral("INSERT INTO fv VALUES (1,0,'Papka');"), QStringLiteral("user"));
        PersonalFolder store(user.db);
        // The outcome starts at Failed, a value that no case expects, so a createFolder() that
        // forgot to set it would be noticed.
        PersonalFolder::Result outcome = PersonalFolder::Result::Failed;
        const auto id = store.createFolder(1, c.name, &outcome);
        EXPECT_EQ(id.has_value(), c.accepted) << c.name.left(20).toStdString();
        // An accepted name must come back character for character, outer blanks and quotes
        // included; a null character is the one thing dropped, giving "ab". The rename then adds
        // one apostrophe, so the new name has size + 1 characters and fits if size is below
        // MaxNameLength. For the longest name the result is one over the limit, and Refused is
        // expected.
        if (c.accepted) {
            EXPECT_EQ(outcome, PersonalFolder::Result::Done);
            EXPECT_EQ(cell(user.db, QStringLiteral("SELECT nm FROM fv WHERE id=2")), c.stored);
            // The same rule for a rename.
            EXPECT_EQ(store.renameFolder(2, c.name + QStringLiteral("'")), c.name.size() < PersonalFolder::MaxNameLength
                                                                               ? PersonalFolder::Result::Done
                                                                               : PersonalFolder::Result::Refused);
        } else {
            EXPECT_EQ(outcome, PersonalFolder::Result::Refused);
            EXPECT_EQ(fvTable(user.db), QStringLiteral("1|0|Papka"));
        }
    }
}

// Folder 2 is followed by its whole branch (3, then 4 and 5) before its sibling 6 appears. Level
// by level, Данъци would come directly after Договори. A caller that draws the tree can thus take
// the rows in the order given.
TEST(PersonalFolderStore, TheTreeIsReadDepthFirst)
{
    FixtureDb user(kTree, QStringLiteral("user"));
    PersonalFolder store(user.db);
    QStringList order;
    for (const FolderRow &f : store.tree())
        order.append(f.nm);
    EXPECT_EQ(order.join(QLatin1Char(',')), QStringLiteral("Papka,Договори,Наем,Стари,Нови,Данъци"));
}

// Refused means a rule stopped the rename: folder 1 is a root, the name is blank, or folder 99
// does not exist. Failed means the rules were met but the database did not carry out the
// statement.
TEST(PersonalFolderStore, RenameRefusesRootsAndBlankNamesAndReportsAFailureThroughLastDBError)
{
    FixtureDb user(kTree, QStringLiteral("user"));
    PersonalFolder store(user.db);
    EXPECT_EQ(store.renameFolder(1, QStringLiteral("Другo")), PersonalFolder::Result::Refused);
    EXPECT_EQ(store.renameFolder(2, QStringLiteral("  ")), PersonalFolder::Result::Refused);
    EXPECT_EQ(store.renameFolder(99, QStringLiteral("x")), PersonalFolder::Result::Refused);

    // The trigger aborts the UPDATE itself, so the checks pass first and the outcome has to be
    // Failed. LastDBError() is expected to begin with the statement as run and to end with
    // SQLite's message, which also pins the exact text of the UPDATE.
    ASSERT_TRUE(user.db.ExecNonQuery(
        QStringLiteral("CREATE TRIGGER no_rename BEFORE UPDATE OF nm ON fv BEGIN SELECT RAISE(ABORT, 'rename refused'); END;"),
        false));
    const QString before = fvTable(user.db);
    EXPECT_EQ(store.renameFolder(2, QStringLiteral("Нов")), PersonalFolder::Result::Failed);
    EXPECT_TRUE(user.db.LastDBError().startsWith(QStringLiteral("UPDATE fv SET nm='Нов' WHERE id=2")))
        << user.db.LastDBError().toStdString();
    EXPECT_TRUE(user.db.LastDBError().endsWith(QStringLiteral("rename refused"))) << user.db.LastDBError().toStdString();
    EXPECT_EQ(fvTable(user.db), before);
}

// Deleting 3 must also take its children 4 and 5 with their filings. Document 12 of type 1 is
// filed in 3 and in 6, and document 40 of type 4 in 4 and in 6; the rows of folder 6 survive
// because filings go by folder, not by document.
TEST(PersonalFolderStore, DeletingAFolderTakesItsSubtreeAndItsFilingsOnly)
{
    FixtureDb user(kTree, QStringLiteral("user"));
    PersonalFolder store(user.db);
    ASSERT_EQ(store.deleteFolder(3), PersonalFolder::Result::Done);
    EXPECT_EQ(fvTable(user.db), QStringLiteral("1|0|Papka;2|1|Договори;6|1|Данъци"));
    // The same documents filed outside the subtree stay.
    EXPECT_EQ(dfvTable(user.db), QStringLiteral("6|12|1;6|40|4"));

    // A root and an unknown id are both refused, and the table text afterwards shows that neither
    // call removed a row.
    EXPECT_EQ(store.deleteFolder(1), PersonalFolder::Result::Refused);
    EXPECT_EQ(store.deleteFolder(77), PersonalFolder::Result::Refused);
    EXPECT_EQ(fvTable(user.db), QStringLiteral("1|0|Papka;2|1|Договори;6|1|Данъци"));
}

TEST(PersonalFolderStore, AFailureInTheMiddleOfADeleteLeavesEverything)
{
    FixtureDb user(kTree, QStringLiteral("user"));
    // The chosen folder goes last, after its descendants and every filing: failing there
    // means most of the deletes have already run.
    ASSERT_TRUE(user.db.ExecNonQuery(QStringLiteral("CREATE TRIGGER keep3 BEFORE DELETE ON fv WHEN old.id=3 "
                                                    "BEGIN SELECT RAISE(ABORT, 'kept'); END;"),
                                     false));
    // Both tables are recorded before the attempt, since a delete that was only partly undone
    // could leave the folders whole but lose their filings.
    const QString folders = fvTable(user.db);
    const QString filed = dfvTable(user.db);
    PersonalFolder store(user.db);
    EXPECT_EQ(store.deleteFolder(3), PersonalFolder::Result::Failed);
    // The message must still be the trigger's after the delete has been undone; a rollback that
    // overwrote it would hide the cause from the caller.
    EXPECT_TRUE(user.db.LastDBError().endsWith(QStringLiteral("kept"))) << user.db.LastDBError().toStdString();
    EXPECT_EQ(fvTable(user.db), folders);
    EXPECT_EQ(dfvTable(user.db), filed);
    // A transaction left open would hold its lock and swallow later work. Folder 4 does not match
    // the trigger's condition, so the next delete can succeed and prove that the connection is
    // usable again.
    EXPECT_FALSE(user.db.InTransaction());
    // The store works on afterwards.
    ASSERT_EQ(store.deleteFolder(4), PersonalFolder::Result::Done);
    EXPECT_EQ(cell(user.db, QStringLiteral("SELECT COUNT(*) FROM fv WHERE id=4")), QStringLiteral("0"));
}

TEST(PersonalFolderStore, ALockedDatabaseChangesNothing)
{
    // Another program holds the database: for writing only, or wholly.
    for (const QString &lock : {QStringLiteral("BEGIN IMMEDIATE;"), QStringLiteral("BEGIN EXCLUSIVE;")}) {
        FixtureDb user(kTree, QStringLiteral("user"));
        // The snapshots are taken before the second connection locks the file, because under the
        // exclusive lock even reading may be denied.
        const QString folders = fvTable(user.db);
        const QString filed = dfvTable(user.db);
        cDB other;
        other.OpenDB(user.path());
        ASSERT_TRUE(other.ExecNonQuery(lock, false));

        PersonalFolder store(user.db);
        // The expected answer is Failed, not Refused: a folder that could not be looked up because
        // of the lock must not be reported as one that doesn't exist. The same holds for the
        // create, rename and move below.
        EXPECT_EQ(store.deleteFolder(3), PersonalFolder::Result::Failed) << lock.toStdString();
        PersonalFolder::Result outcome = PersonalFolder::Result::Done;
        EXPECT_FALSE(store.createFolder(2, QStringLiteral("x"), &outcome));
        EXPECT_EQ(outcome, PersonalFolder::Result::Failed);
        EXPECT_EQ(store.renameFolder(2, QStringLiteral("y")), PersonalFolder::Result::Failed);
        EXPECT_EQ(store.moveFolder(3, 6), PersonalFolder::Result::Failed);
        EXPECT_FALSE(store.fileDocuments(2, {{7, QStringLiteral("4")}}));
        EXPECT_FALSE(store.removeDocuments(6, {{12, QStringLiteral("1")}}));
        // The message belongs to the last call, removeDocuments(), and has to name the lock as the
        // cause.
        EXPECT_TRUE(user.db.LastDBError().contains(QStringLiteral("locked"))) << user.db.LastDBError().toStdString();
        EXPECT_FALSE(user.db.InTransaction());

        // The lock has to go before the tables are compared, or the reading itself could fail. The
        // last delete uses the same store object, which shows that nothing of the failed calls
        // lingers in it.
        ASSERT_TRUE(other.ExecNonQuery(QStringLiteral("ROLLBACK;"), false));
        other.CloseDB();
        EXPECT_EQ(fvTable(user.db), folders);
        EXPECT_EQ(dfvTable(user.db), filed);
        EXPECT_EQ(store.deleteFolder(3), PersonalFolder::Result::Done);
    }
}

// A folder placed below itself would form a ring with no way up to the root: with 3 under 4 and 4
// under 3, the whole branch would drop out of a tree read from the top. The case 2 to 5 needs the
// check to follow more than one parent, since 5 lies under 3 and 3 under 2.
TEST(PersonalFolderStore, AFolderNeverMovesIntoItselfOrItsDescendantsAndRootsStay)
{
    struct Case {
        int32_t folder;
        int32_t target;
        PersonalFolder::Result result;
    };
    const QList<Case> cases = {
        {3, 3, PersonalFolder::Result::Refused},   // itself
        {3, 4, PersonalFolder::Result::Refused},   // its child
        {2, 5, PersonalFolder::Result::Refused},   // its grandchild
        {1, 6, PersonalFolder::Result::Refused},   // a root
        {3, 99, PersonalFolder::Result::Refused},  // no such target
        {3, 6, PersonalFolder::Result::Done},      // a sibling's subtree
        {3, 2, PersonalFolder::Result::Done},      // its own parent: nothing changes
        {6, 5, PersonalFolder::Result::Done},      // under another branch's leaf
    };
    for (const Case &c : cases) {
        FixtureDb user(kTree, QStringLiteral("user"));
        PersonalFolder store(user.db);
        const QString before = fvTable(user.db);
        EXPECT_EQ(store.moveFolder(c.folder, c.target), c.result) << c.folder << " -> " << c.target;
        // For an accepted move the folder's parent must be the target, also where it was so
        // before, as with 3 to 2. For a refused move the whole table is compared instead, so a
        // change to some other row would be seen too.
        const QString pid = cell(user.db, QStringLiteral("SELECT pid FROM fv WHERE id=") + QString::number(c.folder));
        if (c.result == PersonalFolder::Result::Done)
            EXPECT_EQ(pid, QString::number(c.target));
        else
            EXPECT_EQ(fvTable(user.db), before);
    }
}

// A document is identified by number and type together: 12 of type 1 has the key V12 and 12 of
// type 4 has D12, and they are different documents. Matching by number alone would remove or move
// both.
TEST(PersonalFolderStore, RemovingAndMovingMatchTheTypeAsWellAsTheNumber)
{
    FixtureDb user(QStringLiteral("INSERT INTO fv VALUES (1,0,'Papka'); INSERT INTO fv VALUES (2,1,'a');"
                                  "INSERT INTO fv VALUES (3,1,'b');"
                                  "INSERT INTO dfv VALUES (NULL, 2, 12, '1');"
                                  "INSERT INTO dfv VALUES (NULL, 2, 12, '4');"
                                  "INSERT INTO dfv VALUES (NULL, 2, 30, '4');"
                                  "INSERT INTO dfv VALUES (NULL, 2, 30, '4');"
                                  "INSERT INTO dfv VALUES (NULL, 3, 12, '1');"),
                   QStringLiteral("user"));
    PersonalFolder store(user.db);
    QStringList keys;
    for (const FiledDocument &d : store.documents(2))
        keys.append(d.key());
    EXPECT_EQ(keys.join(QLatin1Char(',')), QStringLiteral("V12,D12,D30"));   // D30 filed twice, listed once

    // One of four possible matches for number 12 or folder 2 goes: type 4 stays in folder 2, and
    // the same document stays in folder 3.
    ASSERT_TRUE(store.removeDocuments(2, {{12, QStringLiteral("1")}}));
    EXPECT_EQ(dfvTable(user.db), QStringLiteral("2|12|4;2|30|4;2|30|4;3|12|1"));

    // Folder 3 already holds number 12 with type 1, which does not count as the same document, so
    // the moved row is added beside it.
    ASSERT_EQ(store.moveDocuments(2, 3, {{12, QStringLiteral("4")}}), PersonalFolder::Result::Done);
    EXPECT_EQ(dfvTable(user.db), QStringLiteral("2|30|4;2|30|4;3|12|1;3|12|4"));

    // One entry removes both rows of document 30. Since documents() lists it once, a single
    // leftover row would make it reappear after the user had removed it.
    ASSERT_TRUE(store.removeDocuments(2, {{30, QStringLiteral("4")}}));
    EXPECT_EQ(dfvTable(user.db), QStringLiteral("3|12|1;3|12|4"));

    // Moving within one folder and moving to a missing folder are refused before anything is taken
    // out of the source, as the unchanged table shows.
    EXPECT_EQ(store.moveDocuments(3, 3, {{12, QStringLiteral("1")}}), PersonalFolder::Result::Refused);
    EXPECT_EQ(store.moveDocuments(3, 42, {{12, QStringLiteral("1")}}), PersonalFolder::Result::Refused);
    EXPECT_EQ(dfvTable(user.db), QStringLiteral("3|12|1;3|12|4"));
}

// Folder 2 already holds 12 of type 1, so that entry adds nothing; 12 of type 4 is given twice but
// stored once, because the second entry meets the row of the first. One new row results from three
// entries. Skipped entries still count as success, while a missing folder gives false.
TEST(PersonalFolderStore, FilingSkipsWhatTheFolderHoldsUnlessACaseAsksOtherwise)
{
    FixtureDb user(QStringLiteral("INSERT INTO fv VALUES (1,0,'Papka'); INSERT INTO fv VALUES (2,1,'a');"
                                  "INSERT INTO dfv VALUES (NULL, 2, 12, '1');"),
                   QStringLiteral("user"));
    PersonalFolder store(user.db);
    ASSERT_TRUE(store.fileDocuments(2, {{12, QStringLiteral("1")}, {12, QStringLiteral("4")}, {12, QStringLiteral("4")}}));
    EXPECT_EQ(dfvTable(user.db), QStringLiteral("2|12|1;2|12|4"));
    EXPECT_FALSE(store.fileDocuments(42, {{5, QStringLiteral("4")}}));
}

namespace {

// The last value of each dt row is the type that a resolved document must carry. Row 1 points to
// version 101 in dv, and the bf row 5 points to document 3, which is how a key that names a
// version or a file can lead to a document.
const char *kLibrary = R"(
INSERT INTO dt VALUES (1, 'Закон за данъците', '', 'ЗД', 'c1tiz', 101, 1, '1');
INSERT INTO dv VALUES (101, 1, 45, 'c1tiz', '');
INSERT INTO dt VALUES (2, 'Указание', '', '', 'c1tiz', 0, 2, '4');
INSERT INTO dt VALUES (3, 'Декларация', '5', '', 'c1tiz', 0, 0, '7');
INSERT INTO bf VALUES (5, 'd.pdf', 3, '', 'x');
)";

} // namespace

TEST(PersonalFolderStore, ListKeysBecomeTheDocumentsToFile)
{
    FixtureDb library(kLibrary);
    ASSERT_TRUE(library.ok) << library.db.LastDBError().toStdString();
    struct Case {
        QString key;
        QString filed;   // "dvi/tp", or "" for nothing
    };
    const QList<Case> cases = {
        {QStringLiteral("V101"), QStringLiteral("101/1")},   // a version, typed by its act
        {QStringLiteral("D2"), QStringLiteral("2/4")},
        {QStringLiteral("F5"), QStringLiteral("3/7")},       // a stored file: its document
        {QStringLiteral("T5"), QStringLiteral("3/7")},
        {QStringLiteral("D3"), QStringLiteral("3/7")},
        {QStringLiteral("V999"), QString()},                 // no such version
        {QStringLiteral("D999"), QString()},
        {QStringLiteral("F999"), QString()},
        {QStringLiteral("Vabc"), QString()},
        {QStringLiteral("D1 OR 1=1"), QString()},
        {QStringLiteral("V"), QString()},
    };
    for (const Case &c : cases) {
        // resolveKey() works on the library database, not on the user's, and an empty optional
        // means that there is nothing to file. Text after the number makes a key invalid: "D1 OR
        // 1=1" gives nothing, although document 1 exists.
        const auto doc = PersonalFolder::resolveKey(library.db, c.key);
        EXPECT_EQ(doc ? QString::number(doc->dvi) + '/' + doc->tp : QString(), c.filed) << c.key.toStdString();
    }
    QStringList keys;
    // Empty pieces and the unreadable "Vx" are dropped without ending the list, and the order is
    // kept. D2 stays twice, since createCase() files what it is given, and F5 comes back as D3,
    // the document it belongs to.
    for (const FiledDocument &d : PersonalFolder::resolveKeys(library.db, QStringLiteral(",V101,,D2,Vx,D2,F5,")))
        keys.append(d.key());
    EXPECT_EQ(keys.join(QLatin1Char(',')), QStringLiteral("V101,D2,D2,D3"));

    // This is the way back from a filed document to the id to open: document 3 has a stored file
    // and gives that file's id 5, while document 2 has none and gives its own number.
    EXPECT_EQ(PersonalFolder::openId(library.db, {3, QStringLiteral("7")}), 5);
    EXPECT_EQ(PersonalFolder::openId(library.db, {2, QStringLiteral("4")}), 2);
}

TEST(PersonalFolderStore, ACaseIsANewFolderUnderTheFirstRootWithEveryDocumentGiven)
{
    FixtureDb library(kLibrary);
    FixtureDb user(kTree, QStringLiteral("user"));
    PersonalFolder store(user.db);
    const auto docs = PersonalFolder::resolveKeys(library.db, QStringLiteral(",V101,D2,D2,"));
    // The largest id in the tree is 6, so the case becomes folder 7, placed under the first root.
    // Unlike fileDocuments(), it keeps D2 twice; ordering the rows by their own id shows that they
    // were written in the order given.
    const auto id = store.createCase(QStringLiteral("Нов Случай"), docs);
    ASSERT_TRUE(id);
    EXPECT_EQ(*id, 7);
    EXPECT_EQ(cell(user.db, QStringLiteral("SELECT pid || '|' || nm FROM fv WHERE id=7")), QStringLiteral("1|Нов Случай"));
    EXPECT_EQ(rows(user.db, QStringLiteral("SELECT dvi, tp FROM dfv WHERE fid=7 ORDER BY id")),
              QStringLiteral("101|1;2|4;2|4"));

    // A list without keys still makes a folder, just with no filings. A blank name, by contrast,
    // is refused even when there are documents to file.
    const auto empty = store.createCase(QStringLiteral("Празен"), PersonalFolder::resolveKeys(library.db, ",,"));
    ASSERT_TRUE(empty);
    EXPECT_EQ(cell(user.db, QStringLiteral("SELECT COUNT(*) FROM dfv WHERE fid=") + QString::number(*empty)),
              QStringLiteral("0"));

    PersonalFolder::Result outcome = PersonalFolder::Result::Done;
    EXPECT_FALSE(store.createCase(QStringLiteral(" "), docs, &outcome));
    EXPECT_EQ(outcome, PersonalFolder::Result::Refused);
}

// Document 12 goes in before the trigger stops document 40, so the folder row and one filing
// already exist when the failure comes. Folder and filings therefore have to be undone as one
// unit; both tables are checked, and the outcome starts at Done so that Failed must have been set
// by the call.
TEST(PersonalFolderStore, ACaseWhoseFilingFailsLeavesNoHalfMadeFolder)
{
    FixtureDb user(QStringLiteral("INSERT INTO fv VALUES (1,0,'Papka');"
                                  "CREATE TRIGGER no40 BEFORE INSERT ON dfv WHEN new.dvi=40 "
                                  "BEGIN SELECT RAISE(ABORT, 'no'); END;"),
                   QStringLiteral("user"));
    PersonalFolder store(user.db);
    PersonalFolder::Result outcome = PersonalFolder::Result::Done;
    EXPECT_FALSE(store.createCase(QStringLiteral("c"), {{12, QStringLiteral("4")}, {40, QStringLiteral("4")}}, &outcome));
    EXPECT_EQ(outcome, PersonalFolder::Result::Failed);
    EXPECT_EQ(fvTable(user.db), QStringLiteral("1|0|Papka"));
    EXPECT_EQ(dfvTable(user.db), QString());
}
