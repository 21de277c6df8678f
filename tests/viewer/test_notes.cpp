// Notes on documents: the store in dn, and the notes window on a document window.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include "core/ProgramState.h"
#include "tests/common/DocumentArea.h"
#include "viewer/DocumentNotes.h"
#include "tests/common/QStringPrint.h"
#include "tests/common/TestHome.h"
#include "core/DBFailure.h"
#include "core/cDB.h"
#include "tests/common/FilePermissions.h"
#include "viewer/frmDocument.h"
#include "viewer/frmRemarks.h"
#include "platform/modMsgBox.h"

namespace {

int rows(cDB &db, const QString &where = QString())
{
    return db.GetSingleValue(QStringLiteral("SELECT count(*) FROM dn") + where, QStringLiteral("-1"), false).toInt();
}

// Every insert into dn fails, as on a full disk.
const char *const kFailingInsert =
    "CREATE TRIGGER dn_full BEFORE INSERT ON dn BEGIN SELECT RAISE(ABORT, 'database or disk is full'); END;";

TEST(DocumentNotesTest, SavedChangedAndClearedPerDocument)
{
    FixtureDb user(QString(), QStringLiteral("user"));
    ASSERT_TRUE(user.ok);
    cDB &db = user.db;
    bool ok = false;
    EXPECT_EQ(DocumentNotes::Read(db, QStringLiteral("1"), 5, &ok), QString());
    EXPECT_TRUE(ok);

    // Apostrophes and line breaks come back exactly; line breaks are stored as CR LF.
    const QString note = QStringLiteral("It's 'ok'\nвтори ред\n");
    ASSERT_TRUE(DocumentNotes::Save(db, QStringLiteral("1"), 5, note));
    EXPECT_EQ(db.GetSingleValue(QStringLiteral("SELECT nt FROM dn WHERE dvi=5"), QString(), false).toString(),
              QStringLiteral("It's 'ok'\r\nвтори ред\r\n"));
    EXPECT_EQ(DocumentNotes::Read(db, QStringLiteral("1"), 5), note);

    // Version 5 and document 5 are different documents.
    ASSERT_TRUE(DocumentNotes::Save(db, QStringLiteral("4"), 5, QStringLiteral("указание")));
    EXPECT_EQ(DocumentNotes::Read(db, QStringLiteral("1"), 5), note);
    EXPECT_EQ(DocumentNotes::Read(db, QStringLiteral("4"), 5), QStringLiteral("указание"));

    // A change replaces the row; an empty text removes it and leaves the other document's.
    ASSERT_TRUE(DocumentNotes::Save(db, QStringLiteral("1"), 5, QStringLiteral("нова")));
    EXPECT_EQ(rows(db, QStringLiteral(" WHERE tp='1'")), 1);
    EXPECT_EQ(DocumentNotes::Read(db, QStringLiteral("1"), 5), QStringLiteral("нова"));
    ASSERT_TRUE(DocumentNotes::Save(db, QStringLiteral("1"), 5, QString()));
    EXPECT_EQ(rows(db, QStringLiteral(" WHERE tp='1'")), 0);
    EXPECT_EQ(DocumentNotes::Read(db, QStringLiteral("4"), 5), QStringLiteral("указание"));
}

TEST(DocumentNotesTest, FailedSaveKeepsTheOldNote)
{
    FixtureDb user(QString(), QStringLiteral("user"));
    ASSERT_TRUE(user.ok);
    cDB &db = user.db;
    ASSERT_TRUE(DocumentNotes::Save(db, QStringLiteral("1"), 7, QStringLiteral("стара")));
    ASSERT_TRUE(db.ExecNonQuery(QString::fromLatin1(kFailingInsert), false));
    QString error;
    EXPECT_FALSE(DocumentNotes::Save(db, QStringLiteral("1"), 7, QStringLiteral("нова"), &error));
    EXPECT_EQ(error, DBFailure::Reason(DBFailure::Cause::Full));
    // The delete before the insert was rolled back.
    EXPECT_EQ(DocumentNotes::Read(db, QStringLiteral("1"), 7), QStringLiteral("стара"));
    EXPECT_EQ(rows(db), 1);
    // The connection is usable afterwards: no transaction was left open.
    ASSERT_TRUE(db.ExecNonQuery(QStringLiteral("DROP TRIGGER dn_full"), false));
    EXPECT_TRUE(DocumentNotes::Save(db, QStringLiteral("1"), 7, QStringLiteral("нова")));
    EXPECT_EQ(DocumentNotes::Read(db, QStringLiteral("1"), 7), QStringLiteral("нова"));

    // A table that cannot be read is told apart from a missing note.
    ASSERT_TRUE(db.ExecNonQuery(QStringLiteral("DROP TABLE dn"), false));
    bool ok = true;
    EXPECT_EQ(DocumentNotes::Read(db, QStringLiteral("1"), 7, &ok), QString());
    EXPECT_FALSE(ok);
    EXPECT_FALSE(DocumentNotes::Save(db, QStringLiteral("1"), 7, QStringLiteral("x"), &error));
    EXPECT_FALSE(error.isEmpty());
}

// What the debug log receives while a test runs.
class DebugLines {
public:
    DebugLines()
    {
        s_lines = &lines;
        m_previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &text) {
            s_lines->append(text);
        });
    }
    ~DebugLines()
    {
        qInstallMessageHandler(m_previous);
        s_lines = nullptr;
    }
    QStringList lines;

private:
    static inline QStringList *s_lines = nullptr;
    QtMessageHandler m_previous = nullptr;
};

TEST(DocumentNotesTest, AFailedSaveSaysWhyInBulgarianAndLogsTheStatement)
{
    enum Fault { Locked, ReadOnly, Full };
    const struct {
        const char *what;
        Fault fault;
        DBFailure::Cause cause;
    } cases[] = {
        {"locked by another program", Locked, DBFailure::Cause::Locked},
        {"read-only file", ReadOnly, DBFailure::Cause::ReadOnly},
        {"full disk", Full, DBFailure::Cause::Full},
    };
    for (const auto &c : cases) {
        FixtureDb user(QString(), QStringLiteral("user"));
        ASSERT_TRUE(user.ok);
        cDB &db = user.db;
        ASSERT_TRUE(DocumentNotes::Save(db, QStringLiteral("1"), 5, QStringLiteral("стара")));
        QString note = QStringLiteral("нова");
        cDB other;
        std::unique_ptr<PermissionBitsHold> bits;
        switch (c.fault) {
        case Locked:
            other.OpenDB(user.path());
            ASSERT_TRUE(other.ExecNonQuery(QStringLiteral("BEGIN EXCLUSIVE"), false));
            break;
        case ReadOnly:
            db.CloseDB();
            ASSERT_TRUE(QFile::setPermissions(user.path(), QFileDevice::ReadOwner));
            bits = std::make_unique<PermissionBitsHold>();
            ASSERT_TRUE(bits->holds());
            db.OpenDB(user.path());
            break;
        case Full:
            // The file may not grow by a page (the engine keeps the size it has).
            ASSERT_TRUE(db.ExecNonQuery(QStringLiteral("PRAGMA max_page_count=1"), false));
            note = QString(100000, QLatin1Char('x'));
            break;
        }
        QString error;
        DebugLines log;
        EXPECT_FALSE(DocumentNotes::Save(db, QStringLiteral("1"), 5, note, &error)) << c.what;
        EXPECT_EQ(error, DBFailure::Reason(c.cause)) << c.what << ": " << error.toStdString();
        // The statement and the engine's own words are only in the log.
        EXPECT_TRUE(log.lines.join(QLatin1Char('\n')).contains(QStringLiteral(" dn "))) << c.what;
        if (c.fault == Locked) {
            EXPECT_TRUE(log.lines.join('\n').contains(QStringLiteral("database is locked"))) << c.what;
            ASSERT_TRUE(other.ExecNonQuery(QStringLiteral("ROLLBACK"), false));
        }
        bits.reset();
        EXPECT_TRUE(DocumentNotes::Read(db, QStringLiteral("1"), 5) == QStringLiteral("стара")) << c.what;
    }
}

// The notes window over a document window of the demo library.
class NotesWindowTest : public DocumentAreaTest {
protected:
    void SetUp() override
    {
        DocumentAreaTest::SetUp();
        modMsgBox::setInterceptor([this](const QString &text, int, const QString &) {
            asked << text;
            const int answer = answers.isEmpty() ? modMsgBox::vbNo : answers.takeFirst();
            if (duringQuestion)
                duringQuestion();
            return answer;
        });
        doc = openDocumentWindow(1003, QStringLiteral("1"), QStringLiteral("top"));
        ASSERT_NE(doc, nullptr);
        db = ProgramState::userDb();
        ASSERT_TRUE(db && db->DB_Handle);
    }
    void TearDown() override
    {
        answers.clear();
        duringQuestion = nullptr;
        DocumentAreaTest::TearDown();
        modMsgBox::setInterceptor(nullptr);
    }

    QString stored() { return DocumentNotes::Read(*db, QStringLiteral("1"), 1003); }
    QString text(const char *key) { return Texts::Get(QString::fromLatin1(key)); }

    frmDocument *doc = nullptr;
    cDB *db = nullptr;
    QStringList asked;
    QList<int> answers;
    std::function<void()> duringQuestion;
};

TEST_F(NotesWindowTest, NoteSavedChangedAndClearedWithTheMarker)
{
    EXPECT_FALSE(doc->Frame2->isVisibleTo(doc));
    QPointer<frmRemarks> w = frmRemarks::ShowFor(doc);
    ASSERT_FALSE(w.isNull());
    EXPECT_EQ(w->Tag, QStringLiteral("V1003"));
    EXPECT_EQ(w->windowTitle(), text("TXT_REMARKS_TITLE") + QLatin1Char(' ') + doc->Title);
    EXPECT_EQ(w->lblCaption->text(), QStringLiteral(" ( ") + text("TXT_dv") + QLatin1Char(' ') + QString::number(doc->dv)
                                         + QLatin1Char(' ') + text("TXT_OT") + QLatin1Char(' ') + doc->sDate
                                         + QStringLiteral(" )"));
    EXPECT_TRUE(w->txt->toPlainText().isEmpty());

    w->txt->setPlainText(QStringLiteral("Виж чл. 5 'внимателно'\nи чл. 6"));
    w->Command1->click();
    flushDeletes();
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(stored(), QStringLiteral("Виж чл. 5 'внимателно'\nи чл. 6"));
    EXPECT_TRUE(doc->Frame2->isVisibleTo(doc));
    EXPECT_EQ(doc->iNotesExist, 100);

    // Shown again; an empty save removes the note, keeps the window, and the marker goes.
    w = frmRemarks::ShowFor(doc);
    ASSERT_FALSE(w.isNull());
    EXPECT_EQ(w->txt->toPlainText(), QStringLiteral("Виж чл. 5 'внимателно'\nи чл. 6"));
    w->txt->clear();
    w->Command1->click();
    flushDeletes();
    ASSERT_FALSE(w.isNull());
    EXPECT_EQ(stored(), QString());
    EXPECT_FALSE(doc->Frame2->isVisibleTo(doc));
    // Nothing left to ask about: the note is gone as the box shows.
    EXPECT_TRUE(w->unload());
    EXPECT_TRUE(asked.isEmpty());
}

TEST_F(NotesWindowTest, ClosingWithChangesAsks)
{
    ASSERT_TRUE(DocumentNotes::Save(*db, QStringLiteral("1"), 1003, QStringLiteral("стара")));
    QPointer<frmRemarks> w = frmRemarks::ShowFor(doc);
    ASSERT_FALSE(w.isNull());
    w->txt->setPlainText(QStringLiteral("нова"));
    // Cancel: the window and its text stay.
    answers = {modMsgBox::vbCancel};
    EXPECT_FALSE(w->unload());
    EXPECT_EQ(asked, QStringList{text("TXT_REMARKS_CHANGES")});
    ASSERT_FALSE(w.isNull());
    EXPECT_EQ(w->txt->toPlainText(), QStringLiteral("нова"));
    // No: closes, the note as it was.
    answers = {modMsgBox::vbNo};
    EXPECT_TRUE(w->unload());
    flushDeletes();
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(stored(), QStringLiteral("стара"));
    // Yes: saved, then closed.
    w = frmRemarks::ShowFor(doc);
    w->txt->setPlainText(QStringLiteral("нова"));
    answers = {modMsgBox::vbYes};
    EXPECT_TRUE(w->unload());
    EXPECT_EQ(stored(), QStringLiteral("нова"));
    // The window goes with its document window, through the same check.
    w = frmRemarks::ShowFor(doc);
    w->txt->setPlainText(QStringLiteral("трета"));
    answers = {modMsgBox::vbYes};
    doc->unload();
    flushDeletes();
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(stored(), QStringLiteral("трета"));
}

TEST_F(NotesWindowTest, ClearAsksAndItsQuestionKeepsTheWindow)
{
    ASSERT_TRUE(DocumentNotes::Save(*db, QStringLiteral("1"), 1003, QStringLiteral("стара")));
    QPointer<frmRemarks> w = frmRemarks::ShowFor(doc);
    ASSERT_FALSE(w.isNull());
    // The question takes the activation: the window must not close itself meanwhile.
    bool closedDuringQuestion = true;
    duringQuestion = [&] { closedDuringQuestion = w && w->unload(); };
    answers = {modMsgBox::vbNo};
    w->Command2->click();
    EXPECT_FALSE(closedDuringQuestion);
    EXPECT_EQ(asked, QStringList{text("TXT_REMARKS_CLEAR_RUSURE")});
    ASSERT_FALSE(w.isNull());
    EXPECT_EQ(stored(), QStringLiteral("стара"));
    duringQuestion = nullptr;
    answers = {modMsgBox::vbYes};
    w->Command2->click();
    flushDeletes();
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(stored(), QString());
    EXPECT_FALSE(doc->Frame2->isVisibleTo(doc));
}

TEST_F(NotesWindowTest, FailedSaveIsShownAndKeepsTheOldNote)
{
    ASSERT_TRUE(DocumentNotes::Save(*db, QStringLiteral("1"), 1003, QStringLiteral("стара")));
    doc->iNotesExist = doc->checkForNotes(QStringLiteral("1"), 1003);
    ASSERT_TRUE(db->ExecNonQuery(QString::fromLatin1(kFailingInsert), false));
    QPointer<frmRemarks> w = frmRemarks::ShowFor(doc);
    ASSERT_FALSE(w.isNull());
    w->txt->setPlainText(QStringLiteral("нова"));
    answers = {modMsgBox::vbOK};
    w->Command1->click();
    flushDeletes();
    ASSERT_FALSE(w.isNull());
    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked.first(), text("TXT_REMARKS_SAVE_ERROR") + QStringLiteral("\r\n") + DBFailure::Reason(DBFailure::Cause::Full));
    EXPECT_EQ(w->txt->toPlainText(), QStringLiteral("нова"));
    EXPECT_EQ(stored(), QStringLiteral("стара"));
    EXPECT_TRUE(doc->Frame2->isVisibleTo(doc));
    // Closing with "save" that fails keeps the window too; "no" then lets it go.
    answers = {modMsgBox::vbYes, modMsgBox::vbOK};
    EXPECT_FALSE(w->unload());
    answers = {modMsgBox::vbNo};
    EXPECT_TRUE(w->unload());
    ASSERT_TRUE(db->ExecNonQuery(QStringLiteral("DROP TRIGGER dn_full"), false));
}

TEST_F(NotesWindowTest, NotesOfADocumentShowItsDateAndTheMarkerOpensThem)
{
    frmDocument *single = openDocumentWindow(103, QStringLiteral("4"), QStringLiteral("top"));
    ASSERT_NE(single, nullptr);
    // Without a main window, the page's ways to the notes open them here.
    MainWindow::set(nullptr);
    single->HTMLMenu_Click(6);
    auto open = FormRegistry::byClass(QStringLiteral("frmRemarks"));
    ASSERT_EQ(open.size(), 1);
    auto *w = static_cast<frmRemarks *>(open.first());
    EXPECT_EQ(w->Tag, QStringLiteral("D103"));
    EXPECT_EQ(w->lblCaption->text(), single->sDate);
    EXPECT_EQ(w->sType, QStringLiteral("4"));
    // One notes window at a time: opening another document's closes this one.
    QPointer<frmRemarks> first(w);
    frmRemarks *second = frmRemarks::ShowFor(doc);
    flushDeletes();
    EXPECT_TRUE(first.isNull());
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(FormRegistry::byClass(QStringLiteral("frmRemarks")).size(), 1);
    // With a main window, item 9 of its Document menu is asked instead.
    MainWindow::set(&mainWindow);
    mainWindow.commands.clear();
    single->HTMLMenu_Click(6);
    ASSERT_EQ(mainWindow.commands.size(), 1);
    EXPECT_EQ(mainWindow.commands.first(), std::make_pair(MainWindowApi::Menu::Document, 9));
}

} // namespace
