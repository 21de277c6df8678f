/*
 * Opens document windows in an MDI area and checks them as a user would meet them: title, page,
 * tree, list of versions, notes marker, links and closing. Most tests go through
 * openDocumentWindow; those that must interfere during a build call showForm, load and
 * BuildDocument2 themselves. A window is found again by its Tag, which is "V" with the version id
 * for an act and "D" with the document id for anything else. Events are handled during a build and
 * closed windows are deleted later, so processEvents or flushDeletes has to run before a check
 * that depends on them.
 */
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QFrame>
#include <QMdiArea>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QTextDocument>
#include <QTimer>
#include <QTreeWidget>

#include "core/Clock.h"
#include "tests/common/DocumentArea.h"
#include "platform/HtmlView.h"
#include "core/ProgramState.h"
#include "library/DocLookups.h"
#include "library/StoredFiles.h"
#include "tests/viewer/ViewerFixture.h"
#include "core/cDB.h"
#include "core/clsOptions.h"
#include "references/frmChenDetails.h"
#include "viewer/frmDocument.h"
#include "core/mdCrypting.h"

namespace {

// Adds nothing to the shared fixture; it gives these tests a suite name of their own.
class DocumentWindowTest : public DocumentAreaTest {};

TEST_F(DocumentWindowTest, EveryDocumentTypeBuilds)
{
    struct Case {
        int id;
        const char *type;
        const char *key;
    } cases[] = {
        {1003, "1", "V1003"}, {1005, "1", "V1005"}, {1007, "1", "V1007"}, {1011, "1", "V1011"},
        {1013, "1", "V1013"}, {1015, "1", "V1015"}, {1017, "1", "V1017"}, {101, "3", "D101"},
        {102, "8", "D102"},   {103, "4", "D103"},   {104, "5", "D104"},   {105, "10", "D105"},
        {106, "2", "D106"},   {107, "2", "D107"},
    };
    cDB *db = ProgramState::mainDb();
    ASSERT_TRUE(db && db->DB_Handle);
    // The windows are left open on purpose, because their number is compared with the number of
    // cases after the loop.
    for (const Case &c : cases) {
        const QString type = QString::fromLatin1(c.type);
        frmDocument *w = openDocumentWindow(c.id, type, QStringLiteral("top"));
        ASSERT_NE(w, nullptr) << c.key;
        EXPECT_EQ(w->Tag, QString::fromLatin1(c.key));
        EXPECT_EQ(w->windowTitle(), w->Title);
        const QString body = w->WebBrowser1->Document()->bodyInnerHTML();
        EXPECT_TRUE(body.startsWith(QStringLiteral("<A name=top> &nbsp;</A><P class=dt>"))) << c.key;
        // The template's own body follows the document.
        EXPECT_TRUE(body.contains(QStringLiteral("демонстрационната библиотека"))) << c.key;
        if (type == QLatin1String("1")) {
            const QString docId = DocLookups::GetDocTitidByVerid(*ProgramState::mainDb(), c.id);
            const auto row = db->GetSingleRow(QStringLiteral("SELECT dv, vtd, st FROM dv WHERE id=") + QString::number(c.id),
                                              std::nullopt, false);
            ASSERT_TRUE(row);
            // Puts the title together from the tables, independently of the window: an optional
            // "(отменен) " for state 5, the act's title, " ДВ. " with the issue, " от " with the
            // date. The brackets around the condition are needed, since + binds more strongly than
            // ?:.
            const QString expected = ((*row)[QStringLiteral("st")] == QLatin1String("5") ? QStringLiteral("(отменен) ")
                                                                                         : QString())
                                     + DocLookups::GetDocTitleByid(*ProgramState::mainDb(), docId) + QStringLiteral(" ДВ. ")
                                     + (*row)[QStringLiteral("dv")] + QStringLiteral(" от ")
                                     + mdCrypting::DecodeDate((*row)[QStringLiteral("vtd")], true);
            EXPECT_EQ(w->Title, expected);
            EXPECT_EQ(w->Abr, DocLookups::GetDocAbrByid(*ProgramState::mainDb(), docId));
            EXPECT_GT(w->TreeView1->topLevelItemCount(), 0) << c.key;
            // isVisibleTo asks whether the box would show if the window did, so the answer does
            // not depend on the window being on screen.
            EXPECT_TRUE(w->cboVersion->isVisibleTo(w));
            EXPECT_EQ(w->cboVersion->itemData(w->cboVersion->currentIndex()).toInt(), c.id);
            EXPECT_GT(w->dv, 0);
        } else {
            EXPECT_EQ(w->Title, DocLookups::GetDocTitleByid(*ProgramState::mainDb(), c.id) + QStringLiteral(" от ")
                                    + mdCrypting::DecodeDate(DocLookups::getDocDateByTitleid(*ProgramState::mainDb(), c.id), true));
            // A document has no tree, and the page must take over its place: it begins at the left
            // edge and is as wide as the window.
            EXPECT_FALSE(w->TreeView1->isVisibleTo(w));
            EXPECT_EQ(w->WebBrowser1->x(), 0);
            EXPECT_EQ(w->WebBrowser1->width(), w->width());
        }
    }
    EXPECT_EQ(documentWindows().size(), static_cast<int>(std::size(cases)));
    // The repealed act's current version.
    EXPECT_TRUE(FormRegistry::findByTag(QStringLiteral("frmDocument"), QStringLiteral("V1013"))
                    ->windowTitle()
                    .startsWith(QStringLiteral("(отменен) ")));
}

TEST_F(DocumentWindowTest, OpeningTwiceFocusesOneWindow)
{
    frmDocument *first = openDocumentWindow(1003, QStringLiteral("1"), QStringLiteral("top"));
    ASSERT_NE(first, nullptr);
    frmDocument *other = openDocumentWindow(101, QStringLiteral("3"), QStringLiteral("top"));
    ASSERT_NE(other, nullptr);
    // The same pointer comes back, and the next check shows that the window was also brought to
    // the front.
    EXPECT_EQ(openDocumentWindow(1003, QStringLiteral("1"), QStringLiteral("top")), first);
    EXPECT_EQ(area->activeSubWindow(), first->subWindow());
    // A link from the other window finds it too.
    other->followLink(QStringLiteral("file:///x/HTML/template.htm?loadver=1003tp=1#top"));
    EXPECT_EQ(documentWindows().size(), 2);

    // The key is taken before the build runs: a request while it builds finds the window.
    auto *w = new frmDocument();
    w->showForm();
    w->load();
    frmDocument *seen = nullptr;
    // Both variables start with the value that fails the checks below, so a timer that never fires
    // cannot pass unnoticed.
    bool again = true;
    // The timer can fire only while BuildDocument2 handles events, so this code runs with the
    // outer build still unfinished. With w as its context object, the timer is dropped if the
    // window is destroyed.
    QTimer::singleShot(0, w, [&] {
        seen = qobject_cast<frmDocument *>(FormRegistry::findByTag(QStringLiteral("frmDocument"), QStringLiteral("V1005")));
        again = w->BuildDocument2(1005, QStringLiteral("1"));
    });
    EXPECT_TRUE(w->BuildDocument2(1005, QStringLiteral("1")));
    EXPECT_EQ(seen, w);
    EXPECT_FALSE(again); // no second build at once
    EXPECT_EQ(w->Tag, QStringLiteral("V1005"));
}

TEST_F(DocumentWindowTest, RebuildingTheWindowKeepsOnePageDocumentAlive)
{
    frmDocument *w = openDocumentWindow(1003, QStringLiteral("1"), QStringLiteral("top"));
    ASSERT_NE(w, nullptr);
    // Goes back and forth between two versions, so a page document that is not released would add
    // up with every build.
    for (int id : {1001, 1003, 1001})
        ASSERT_TRUE(w->BuildDocument2(id, QStringLiteral("1")));
    for (HtmlView *view : {w->WebBrowser1, w->WebBrowser2}) {
        const QList<QTextDocument *> alive = view->findChildren<QTextDocument *>();
        // Exactly one page document may belong to each view, and the next check makes sure it is
        // the one on display and not an older one.
        ASSERT_EQ(alive.size(), 1);
        EXPECT_EQ(alive.first(), view->document());
    }
    EXPECT_EQ(w->Tag, QStringLiteral("V1001"));
}

TEST_F(DocumentWindowTest, AsOfDateRefusesLaterDocuments)
{
    ASSERT_TRUE(ProgramState::instance().setAsOfDate(QDate(2020, 1, 1)));
    EXPECT_EQ(openDocumentWindow(1003, QStringLiteral("1"), QStringLiteral("top")), nullptr);
    EXPECT_EQ(openDocumentWindow(106, QStringLiteral("2"), QStringLiteral("top")), nullptr);
    // A refused window is removed by a deferred deletion, so it would still be counted without
    // this.
    flushDeletes();
    EXPECT_TRUE(documentWindows().isEmpty());

    // With the date after the first version: that version opens, the later one does not;
    // its versions list stops at the as-of date.
    ProgramState::instance().setAsOfDate(QDate(2025, 6, 1));
    frmDocument *w = openDocumentWindow(1001, QStringLiteral("1"), QStringLiteral("top"));
    ASSERT_NE(w, nullptr);
    // Version 1003 dates from 27.11.2026, after the as-of date of 1 June 2025, so it must not be
    // offered in the list either.
    for (int i = 0; i < w->cboVersion->count(); ++i)
        EXPECT_NE(w->cboVersion->itemData(i).toInt(), 1003);
    EXPECT_EQ(openDocumentWindow(1003, QStringLiteral("1"), QStringLiteral("top")), nullptr);
}

TEST_F(DocumentWindowTest, LinkHandler)
{
    int notes = 0;
    // The comparison adds 1 for item 9 of the document menu, the notes command, and 0 for any
    // other.
    mainWindow.onCommand = [&](MainWindowApi::Menu menu, int item) { notes += menu == MainWindowApi::Menu::Document && item == 9; };
    // The article details window, as the main window makes it.
    mainWindow.onArticleDetails = [](const QString &params, const QString &tag) {
        // The parameters and the Tag are set before load(), so the window has them when it fills
        // itself. The Tag is that of the document and ties the two windows together.
        auto *details = new frmChenDetails();
        details->sParams = params;
        details->Tag = tag;
        details->load();
        details->showForm(false);
    };
    frmDocument *w = openDocumentWindow(1015, QStringLiteral("1"), QStringLiteral("top"));
    ASSERT_NE(w, nullptr);
    const QString page = QStringLiteral("file:///x/HTML/template.htm");

    // Every link it handles is cancelled; the page file loads.
    EXPECT_TRUE(w->followLink(page + QStringLiteral("?ldrks=1")));
    EXPECT_EQ(notes, 1);
    EXPECT_TRUE(w->followLink(QStringLiteral("http://example.com/")));
    EXPECT_FALSE(w->followLink(home.path(QStringLiteral("HTML/template.htm"))));
    EXPECT_TRUE(w->followLink(QStringLiteral("/etc/passwd.htm")));

    // A link without an anchor opens nothing.
    EXPECT_TRUE(w->followLink(page + QStringLiteral("?loadver=1003tp=1")));
    EXPECT_EQ(documentWindows().size(), 1);

    // An article link selects its node in the opened window.
    cDB *db = ProgramState::mainDb();
    // Looks up the row of article 7 in version 1003, because the anchor in a link is the id of a
    // ds1 row and not the number of the article.
    const QString node = db->GetSingleValue(QStringLiteral("SELECT ds1.id FROM ds1 LEFT JOIN de1 ON de1.id=ds1.eid "
                                                           "WHERE dvi=1003 AND de1.tid='Чл. 7'"),
                                            QString(), false)
                             .toString();
    ASSERT_FALSE(node.isEmpty());
    w->followLink(page + QStringLiteral("?loadver=1003tp=1#") + node);
    auto *act = qobject_cast<frmDocument *>(FormRegistry::findByTag(QStringLiteral("frmDocument"), QStringLiteral("V1003")));
    ASSERT_NE(act, nullptr);
    ASSERT_NE(act->TreeView1->currentItem(), nullptr);
    // A tree node stores the row id with "N" in front.
    EXPECT_EQ(act->TreeView1->currentItem()->data(0, Qt::UserRole).toString(), QStringLiteral("N") + node);

    // loadtit of an act opens its current version; of a document, the document.
    w->followLink(page + QStringLiteral("?loadtit=2tp=1#top"));
    EXPECT_NE(FormRegistry::findByTag(QStringLiteral("frmDocument"), QStringLiteral("V1005")), nullptr);
    // Capital letters in the parameter names must work as well.
    w->followLink(page + QStringLiteral("?LOADVER=103TP=4#top"));
    EXPECT_NE(FormRegistry::findByTag(QStringLiteral("frmDocument"), QStringLiteral("D103")), nullptr);
    // A link to a document that does not exist leaves no window behind.
    const int before = documentWindows().size();
    w->followLink(page + QStringLiteral("?loadver=999999tp=1#top"));
    flushDeletes();
    EXPECT_EQ(documentWindows().size(), before);

    // Each article arrow opens one more details window, a secondary window of this one.
    w->followLink(page + QStringLiteral("?chlendts=Чл.%205|10130|6"));
    w->followLink(page + QStringLiteral("?chlendts=Чл.%205|10130|6"));
    const QList<VForm *> details = FormRegistry::byClass(QStringLiteral("frmChenDetails"));
    ASSERT_EQ(details.size(), 2);
    auto *d = static_cast<frmChenDetails *>(details.first());
    EXPECT_EQ(d->Tag, QStringLiteral("V1015"));
    // "%20" has become a space. The parts are divided by "|": the first is the designation, the
    // second the id of the element.
    EXPECT_EQ(d->sParams, QStringLiteral("Чл. 5|10130|6"));
    EXPECT_EQ(d->designation(), QStringLiteral("Чл. 5"));
    EXPECT_EQ(d->elementId(), 10130);

    // Closing the document closes its secondary windows and no other.
    w->unload();
    flushDeletes();
    EXPECT_TRUE(FormRegistry::byClass(QStringLiteral("frmChenDetails")).isEmpty());
    EXPECT_NE(act, nullptr);
    EXPECT_EQ(documentWindows().size(), before - 1);
}

TEST_F(DocumentWindowTest, ClickedLinksAreHandledAfterTheBrowserEvent)
{
    frmDocument *w = openDocumentWindow(1015, QStringLiteral("1"), QStringLiteral("top"));
    ASSERT_NE(w, nullptr);
    bool cancel = false;
    // Emitted directly, as the browser does before it follows a link. The answer in cancel must be
    // ready when the signal returns, but the new window may appear only once the event loop runs,
    // which is why it is looked for both before and after processEvents.
    emit w->WebBrowser1->BeforeNavigate2(QStringLiteral("file:///x/HTML/template.htm?loadver=1005tp=1#top"), cancel);
    EXPECT_TRUE(cancel);
    EXPECT_EQ(FormRegistry::findByTag(QStringLiteral("frmDocument"), QStringLiteral("V1005")), nullptr);
    QCoreApplication::processEvents();
    EXPECT_NE(FormRegistry::findByTag(QStringLiteral("frmDocument"), QStringLiteral("V1005")), nullptr);
    // The same from the hidden plain copy.
    cancel = false;
    emit w->WebBrowser2->BeforeNavigate2(QStringLiteral("file:///x/HTML/template.htm?loadver=106tp=2#top"), cancel);
    EXPECT_TRUE(cancel);
    QCoreApplication::processEvents();
    EXPECT_NE(FormRegistry::findByTag(QStringLiteral("frmDocument"), QStringLiteral("D106")), nullptr);
}

TEST_F(DocumentWindowTest, RecordsTheOpeningAndShowsTheNotesMarker)
{
    cDB *udb = ProgramState::userDb();
    ASSERT_TRUE(udb && udb->DB_Handle);
    // The second note consists of spaces only and must count as no note: iNotesExist is 100 for
    // the first and 0 for the second. tp holds the type, so a note belongs to an id together with
    // its type.
    ASSERT_TRUE(udb->ExecNonQuery(QStringLiteral("INSERT INTO dn (dvi, nt, tp) VALUES (1003, 'бележка', '1');"
                                                 "INSERT INTO dn (dvi, nt, tp) VALUES (106, '   ', '2');"),
                                  false));
    frmDocument *act = openDocumentWindow(1003, QStringLiteral("1"), QStringLiteral("top"));
    ASSERT_NE(act, nullptr);
    EXPECT_EQ(act->iNotesExist, 100);
    EXPECT_TRUE(act->Frame2->isVisibleTo(act));
    frmDocument *doc = openDocumentWindow(106, QStringLiteral("2"), QStringLiteral("top"));
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->iNotesExist, 0);
    EXPECT_FALSE(doc->Frame2->isVisibleTo(doc));
    // An id of 0 leaves the marker as it was.
    EXPECT_EQ(act->checkForNotes(QStringLiteral("1"), 0), 0);
    EXPECT_TRUE(act->Frame2->isVisibleTo(act));

    // This expects the clock to stand at 31 December 2026 for the whole suite.
    const QString today = mdCrypting::EncodeDate(QDate(2026, 12, 31));
    EXPECT_EQ(udb->GetSingleValue(QStringLiteral("SELECT dt FROM od WHERE dvi=1003 AND tp='1'"), QString(), false).toString(),
              today);
    // One opening leaves one row; building the page must not record it a second time.
    EXPECT_EQ(udb->GetSingleValue(QStringLiteral("SELECT count(*) FROM od WHERE dvi=106 AND tp='2'"), 0, false).toInt(), 1);
}

TEST_F(DocumentWindowTest, PlainCopyHasNoLinks)
{
    frmDocument *w = openDocumentWindow(1015, QStringLiteral("1"), QStringLiteral("top"));
    ASSERT_NE(w, nullptr);
    // Makes sure that the normal page has links at all, without which their absence from the plain
    // copy would prove nothing.
    ASSERT_TRUE(w->WebBrowser1->Document()->bodyInnerHTML().contains(QStringLiteral("?loadver=")));
    // Fills the second, hidden browser; the first one keeps its page.
    ASSERT_TRUE(w->QuickBuild());
    const QString plain = w->WebBrowser2->Document()->bodyInnerHTML();
    EXPECT_FALSE(plain.contains(QStringLiteral("?loadver=")));
    EXPECT_FALSE(plain.contains(QStringLiteral("chlendts")));
    EXPECT_FALSE(plain.contains(QStringLiteral("<A name=top>")));
    EXPECT_FALSE(plain.contains(QStringLiteral("демонстрационната"))); // no template body
    EXPECT_EQ(w->WebBrowser2->Document()->Title(), w->Title);
}

TEST_F(DocumentWindowTest, ChoosingAnotherVersionOpensItInItsOwnWindow)
{
    frmDocument *w = openDocumentWindow(1003, QStringLiteral("1"), QStringLiteral("top"));
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->cboVersion->count(), 3);
    // Newest first.
    EXPECT_EQ(w->cboVersion->itemData(0).toInt(), 1003);
    EXPECT_EQ(w->cboVersion->itemData(2).toInt(), 1001);
    // activated is the signal for a choice by the user. Emitting it does not move the box, so the
    // test covers the handler: it opens version 1001 elsewhere, leaves this window at its own
    // version and clears bDontTouchCombo again.
    emit w->cboVersion->activated(2);
    EXPECT_EQ(w->cboVersion->currentIndex(), w->curComboIndex);
    EXPECT_EQ(w->Tag, QStringLiteral("V1003"));
    EXPECT_NE(FormRegistry::findByTag(QStringLiteral("frmDocument"), QStringLiteral("V1001")), nullptr);
    EXPECT_FALSE(w->bDontTouchCombo);
}

TEST_F(DocumentWindowTest, WindowClosedDuringItsBuild)
{
    auto *w = new frmDocument();
    QPointer<frmDocument> guard(w);
    w->showForm();
    w->load();
    // Fires when the build handles events, so the window is closed in the middle of it. The build
    // has to notice and return false, and from then on the test uses only the QPointer, which
    // becomes null when the window is deleted.
    QTimer::singleShot(0, w, [w] { w->unload(); });
    EXPECT_FALSE(w->BuildDocument2(1003, QStringLiteral("1")));
    flushDeletes();
    EXPECT_TRUE(guard.isNull());
}

TEST_F(DocumentWindowTest, DecodedFormIsTheFileItWasMadeFrom)
{
    cDB *db = ProgramState::mainDb();
    const QString stored = db->GetSingleValue(QStringLiteral("SELECT bd FROM bf WHERE id=1"), QString(), false).toString();
    const QString path = StoredFiles::getOutOfDB(*db, 1);
    // The file goes to the temp folder of the home, with an "f" in front of its stored name.
    ASSERT_EQ(path, home.path(QStringLiteral("temp/fdeklaracia-izbor.pdf")));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray pdf = file.readAll();
    // The publisher's encoding is one to one, so encoding the written bytes again gives
    // the stored text only when they are the original bytes.
    EXPECT_EQ(StoredFiles::EncodeBlobText(pdf), stored);
    ASSERT_TRUE(pdf.startsWith("%PDF-1.4\n"));
    EXPECT_TRUE(pdf.trimmed().endsWith("%%EOF"));
    // Every object starts where the cross-reference table says.
    const qsizetype xref = pdf.lastIndexOf("\nxref\n") + 1;
    // Skips the 10 characters of "startxref" and its line break and reads the number on the next
    // line.
    const int startxref = pdf.mid(pdf.lastIndexOf("startxref\n") + 10).split('\n').first().toInt();
    EXPECT_EQ(startxref, xref);
    const QList<QByteArray> lines = pdf.mid(xref).split('\n');
    const int count = lines.at(1).split(' ').at(1).toInt();
    ASSERT_GT(count, 3);
    // Entry 0 is the head of the list of free objects and has no object behind it, so the loop
    // begins at 1.
    for (int i = 1; i < count; ++i) {
        const int offset = lines.at(2 + i).left(10).toInt();
        EXPECT_TRUE(pdf.mid(offset).startsWith(QByteArray::number(i) + " 0 obj")) << i;
    }
}

TEST_F(DocumentWindowTest, BrokenDocumentsCloseTheirWindow)
{
    FixtureDb f(viewerFixtureSql());
    ASSERT_TRUE(f.ok);
    FixtureDb user(QString(), QStringLiteral("user"));
    // From here the windows read the small fixture database and not the demo library, with an
    // empty user database beside it.
    ProgramState::setDatabases(&f.db, &user.db);
    struct Case {
        int id;
        const char *type;
    } cases[] = {{13, "1"}, {999, "1"}, {8, "9"}, {9, "9"}, {10, "9"}, {0, "9"}, {12345, "9"}};
    for (const Case &c : cases) {
        auto *w = new frmDocument();
        QPointer<frmDocument> guard(w);
        w->showForm();
        w->load();
        EXPECT_FALSE(w->BuildDocument2(c.id, QString::fromLatin1(c.type))) << c.id;
        // The window may already be gone when the build returns. If it is still there, its Tag
        // must be empty, so that a search by key cannot find a window about to be deleted.
        if (guard) {
            EXPECT_TRUE(guard->Tag.isEmpty());
        }
        flushDeletes();
        EXPECT_TRUE(guard.isNull()) << c.id;
    }
    // The out-of-order tree keeps every node reachable from the root.
    frmDocument *w = openDocumentWindow(10, QStringLiteral("1"), QStringLiteral("top"));
    ASSERT_NE(w, nullptr);
    // The window title is plain text, so "<" and ">" stay as they are, while the page shows the
    // same title escaped.
    EXPECT_EQ(w->Title, QStringLiteral("Закон за <теста> ДВ. 5 от ") + mdCrypting::DecodeDate(QStringLiteral("c0yib"), true));
}

TEST_F(DocumentWindowTest, MissingTemplateStillShowsTheDocument)
{
    ASSERT_TRUE(QFile::remove(home.path(QStringLiteral("HTML/template.htm"))));
    frmDocument *w = openDocumentWindow(106, QStringLiteral("2"), QStringLiteral("top"));
    ASSERT_NE(w, nullptr);
    // Without the template there is no surrounding page, but the document must still come first in
    // the body.
    EXPECT_TRUE(w->WebBrowser1->Document()->bodyInnerHTML().startsWith(QStringLiteral("<A name=top>")));
}

} // namespace

namespace {

TEST_F(DocumentWindowTest, MarkerClickReadsTheNoteAgain)
{
    cDB *udb = ProgramState::userDb();
    ASSERT_TRUE(udb->ExecNonQuery(QStringLiteral("INSERT INTO dn (dvi, nt, tp) VALUES (106, 'x', '2')"), false));
    frmDocument *w = openDocumentWindow(106, QStringLiteral("2"), QStringLiteral("top"));
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->iNotesExist, 100);
    // The notes command empties the note; the marker goes.
    int opened = 0;
    // Plays the part of the user who deletes the text in the notes window: the note is already
    // empty when the command returns.
    mainWindow.onCommand = [&](MainWindowApi::Menu menu, int item) {
        opened += menu == MainWindowApi::Menu::Document && item == 9;
        udb->ExecNonQuery(QStringLiteral("UPDATE dn SET nt='' WHERE dvi=106"), false);
    };
    // For a release, the released button is named as the cause and is no longer among the buttons
    // held down, hence NoButton.
    QMouseEvent click(QEvent::MouseButtonRelease, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
    // sendEvent delivers at once and does not take over the event, so it can live on the stack and
    // the results can be checked directly.
    QCoreApplication::sendEvent(w->Frame2, &click);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(w->iNotesExist, 0);
    EXPECT_FALSE(w->Frame2->isVisibleTo(w));
}

} // namespace

namespace {

TEST_F(DocumentWindowTest, SecondaryWindowsFollowMinimiseAndRestore)
{
    area->show();
    frmDocument *w = openDocumentWindow(1003, QStringLiteral("1"), QStringLiteral("top"));
    ASSERT_NE(w, nullptr);
    ASSERT_NE(w->subWindow(), nullptr);
    EXPECT_GT(mainWindow.profileRefreshes, 0);
    // A secondary window that stays open when it loses the activation (the article
    // details window closes then, as a popup does).
    QPointer<VForm> details = new VForm(QStringLiteral("frmPrepratki"), VForm::Floating);
    details->Tag = w->Tag;
    details->show();
    // Another document's window is left alone.
    frmDocument *other = openDocumentWindow(106, QStringLiteral("2"), QStringLiteral("top"));
    ASSERT_NE(other, nullptr);

    w->subWindow()->showMinimized();
    QCoreApplication::processEvents();
    // A window of its own is hidden with the document, never minimised.
    ASSERT_FALSE(details.isNull());
    EXPECT_FALSE(details->isVisible());
    EXPECT_FALSE(details->isMinimized());
    EXPECT_FALSE(other->subWindow()->isMinimized());
    w->subWindow()->showNormal();
    QCoreApplication::processEvents();
    ASSERT_FALSE(details.isNull());
    EXPECT_FALSE(details->isMinimized());
    EXPECT_TRUE(details->isVisible());
    // Created by the test and not by the document, so the test deletes it.
    delete details;
}

} // namespace
