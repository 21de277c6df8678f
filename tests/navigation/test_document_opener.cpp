// The document opener: one window per key, the caption timer, find in page, stored PDF forms.
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QScrollBar>

#include "platform/HtmlView.h"

#include "core/ProgramState.h"
#include "tests/navigation/NavigationFixture.h"
#include "library/StoredFiles.h"

namespace {

// Calls the opener directly and keeps what it reports: the switches of the caption timer and the
// path of an extracted form.
class OpenerTest : public NavigationTest {
protected:
    void SetUp() override
    {
        NavigationTest::SetUp();
        // Set after the base SetUp, which resets all hooks and would wipe it out. Every switch is
        // recorded, so the tests can check that each start has its stop.
        DocumentOpener::hooks().setLoadingTimer = [this](bool on) { timer << on; };
    }

    // One call of the opener as the tests need it. The path is cleared first, so an old value
    // cannot pass for a new one, and the pending deletions are run afterwards, so windows that are
    // on their way out are not counted.
    int16_t open(int32_t lid, QString type, QString hash = QStringLiteral("top"), QString keyword = QString())
    {
        formPath.clear();
        const int16_t r = DocumentOpener::docNavigate({lid, type, hash, keyword}, &formPath);
        flushDeletes();
        return r;
    }

    // The extracted file takes the stored name with an "f" in front, here for form 1 of the demo
    // library.
    QString extracted() const { return StoredFiles::TempFolder() + QStringLiteral("/fdeklaracia-izbor.pdf"); }

    QList<bool> timer;
    QString formPath; // the stored form's extracted file
};

} // namespace

// Windows are told apart by the key in their Tag, V1001 for version 1001. The second call finds
// that key, so it must restore the minimized window instead of building another.
TEST_F(OpenerTest, SameKeyOpensOneWindowAndRestoresIt)
{
    ASSERT_EQ(open(1001, QStringLiteral("1")), 1);
    ASSERT_EQ(documentWindows().size(), 1);
    frmDocument *doc = documentWindows().first();
    EXPECT_EQ(doc->Tag, QStringLiteral("V1001"));
    ASSERT_NE(doc->subWindow(), nullptr);
    doc->subWindow()->showMinimized();

    EXPECT_EQ(open(1001, QStringLiteral("1")), 1);
    EXPECT_EQ(documentWindows(), QList<frmDocument *>{doc});
    EXPECT_FALSE(doc->subWindow()->isMinimized());

    // Another document gets a window of its own.
    EXPECT_EQ(open(101, QStringLiteral("3")), 1);
    EXPECT_EQ(documentWindows().size(), 2);
    // Three calls, three pairs: the timer is switched on and off again even when the window
    // already exists.
    EXPECT_EQ(timer, (QList<bool>{true, false, true, false, true, false}));
}

// The result is 1 even though nothing opened, so a caller cannot tell a failed build by it. What
// counts is that no half-built window stays, the timer stops and one message is shown.
TEST_F(OpenerTest, FailedBuildLeavesNoWindowAndStopsTheTimer)
{
    EXPECT_EQ(open(987654, QStringLiteral("1")), 1);
    EXPECT_TRUE(documentWindows().isEmpty());
    EXPECT_EQ(timer, (QList<bool>{true, false}));
    // The user is told, once.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].text, DocumentKey::NotFoundText());

    // A document later than the as-of date: the same, with the date as the reason.
    messages.clear();
    // Title 101 is later than this date. It opens without trouble at the end of the test, so the
    // date is the only reason for the refusal here.
    ASSERT_TRUE(ProgramState::instance().setAsOfDate(QDate(2025, 1, 1)));
    open(101, QStringLiteral("3"));
    // Cleared before the last part, which opens the same title and would otherwise be refused
    // again.
    ProgramState::instance().clearAsOfDate();
    EXPECT_TRUE(documentWindows().isEmpty());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].text, DocumentKey::NotInForceText());

    // A document that is there opens without a word.
    messages.clear();
    open(101, QStringLiteral("3"));
    EXPECT_EQ(documentWindows().size(), 1);
    EXPECT_TRUE(messages.isEmpty());
}

// Find is called with the window of the document, whether that window was already there, as for
// 1001, or has just been built, as for 101. Without a keyword it is not called.
TEST_F(OpenerTest, KeywordOpensFindOnTheWindow)
{
    QList<frmDocument *> finds;
    DocumentOpener::hooks().callLocalFind = [&finds](frmDocument *d) { finds << d; };
    open(1001, QStringLiteral("1"));
    EXPECT_TRUE(finds.isEmpty());
    open(1001, QStringLiteral("1"), QStringLiteral("top"), QStringLiteral("данък"));
    ASSERT_EQ(finds.size(), 1);
    EXPECT_EQ(finds.first(), documentWindows().first());
    open(101, QStringLiteral("3"), QStringLiteral("top"), QStringLiteral("x"));
    EXPECT_EQ(finds.size(), 2);
}

// The reader's command line has the path marker in quotes and an option in front. The reader must
// receive two arguments, the option and the bare path, with the quotes gone.
TEST_F(OpenerTest, StoredFormGoesToTheReaderAsOneArgument)
{
    installReader(QStringLiteral("--fill \"%f\""));
    setOption(QStringLiteral("OPT_ARWARNING"), QStringLiteral("0"));
    // Reports a failure if it is called at all; the 2 stands for Cancel, so the form would not
    // open either.
    DocumentOpener::hooks().askArWarning = [] { ADD_FAILURE() << "no warning when it is switched off"; return int16_t(2); };

    EXPECT_EQ(open(1, QStringLiteral("7")), 1);
    EXPECT_EQ(formPath, extracted());
    EXPECT_TRUE(desktop.ran(QStringLiteral("reader")));
    EXPECT_EQ(desktop.recorded(QStringLiteral("reader")), (QStringList{QStringLiteral("--fill"), extracted()}));
    EXPECT_TRUE(QFileInfo(extracted()).size() > 0);
    EXPECT_TRUE(documentWindows().isEmpty());
    EXPECT_TRUE(messages.isEmpty());
    // A stored form has no document window, so the caption timer is not touched.
    EXPECT_TRUE(timer.isEmpty());
}

// The name holds a space, a semicolon, two kinds of command substitution and a quote. If the path
// passed through a shell it would be split, or the touch commands would run; it has to arrive as
// one unchanged argument.
TEST_F(OpenerTest, StoredFormNameWithShellCharacters)
{
    const QString nasty = QStringLiteral("a b;$(touch pwned)`touch pwned2`'.pdf");
    // The name goes in as an SQL literal because of the quote in it. The % of "%PDF" is no place
    // marker for arg(), which looks for a percent sign followed by a digit.
    FixtureDb f(QStringLiteral("INSERT INTO bf (id, nm, bd) VALUES (5, %1, '%PDF-1.4 x');").arg(SqlLiteral(nasty)));
    ASSERT_TRUE(f.ok);
    ProgramState::setDatabases(&f.db, nullptr);
    installReader();
    setOption(QStringLiteral("OPT_ARWARNING"), QStringLiteral("0"));
    EXPECT_EQ(open(5, QStringLiteral("7")), 1);
    const QString path = StoredFiles::TempFolder() + QStringLiteral("/f") + nasty;
    EXPECT_EQ(formPath, path);
    EXPECT_EQ(desktop.recorded(QStringLiteral("reader")), QStringList{path});
    // The names are relative, so a command run from here would have left its files in the current
    // folder.
    EXPECT_FALSE(QFile::exists(QDir::currentPath() + "/pwned"));
    EXPECT_FALSE(QFile::exists(QDir::currentPath() + "/pwned2"));
}

// The hook reads the answer by reference, so changing the variable changes the next reply. The
// hook does not store the option, which stays empty, and the question therefore comes up at each
// of the three calls.
TEST_F(OpenerTest, StoredFormWarningAnswers)
{
    installReader();
    setOption(QStringLiteral("OPT_ARWARNING"), QString());
    int asked = 0;
    int16_t answer = 2;
    DocumentOpener::hooks().askArWarning = [&] { ++asked; return answer; };

    // Declined: nothing opens, the extracted file stays, the result is still 1.
    EXPECT_EQ(open(1, QStringLiteral("7")), 1);
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(desktop.ran(QStringLiteral("reader")));
    // The file is written before the question is asked, and declining does not take it away.
    EXPECT_TRUE(QFile::exists(extracted()));

    // The close box (-1) opens nothing either; OK opens.
    answer = -1;
    EXPECT_EQ(open(1, QStringLiteral("7")), 1);
    EXPECT_FALSE(desktop.ran(QStringLiteral("reader")));
    answer = 1;
    EXPECT_EQ(open(1, QStringLiteral("7")), 1);
    EXPECT_EQ(desktop.recorded(QStringLiteral("reader")), QStringList{extracted()});
    EXPECT_EQ(asked, 3);
}

// There is no form with this id, so it fails before the reader comes into play: the result is 0
// and the path stays empty. A declined warning, in contrast, gives 1.
TEST_F(OpenerTest, StoredFormThatCannotBeExtracted)
{
    installReader();
    EXPECT_EQ(open(424242, QStringLiteral("7"), QStringLiteral("top")), 0);
    EXPECT_EQ(formPath, QString());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].text, QStringLiteral("Не мога да отворя файла."));
    EXPECT_EQ(messages[0].flags, modMsgBox::vbExclamation);
    EXPECT_EQ(messages[0].title, QStringLiteral("Грешка"));
    EXPECT_FALSE(desktop.ran(QStringLiteral("reader")));
}

TEST_F(OpenerTest, ReaderThatCannotStartRemovesTheFile)
{
    setOption(QStringLiteral("OPT_ARWARNING"), QStringLiteral("0"));
    const struct {
        const char *name;
        bool installBrokenReader;
    } cases[] = {
        {"registered reader is missing", true},
        {"no reader registered at all", false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        messages.clear();
        if (c.installBrokenReader)
            desktop.defaultApp(QStringLiteral("gone.desktop"), QStringLiteral("/nonexistent/reader %f"),
                               {QStringLiteral("application/pdf")});
        // The file was extracted, so its path is still reported, but the failed start removes it
        // again. The caller gets 0 and a path that no longer exists.
        EXPECT_EQ(open(1, QStringLiteral("7")), 0);
        EXPECT_EQ(formPath, extracted());
        EXPECT_FALSE(QFile::exists(extracted()));
        ASSERT_EQ(messages.size(), 1);
        EXPECT_EQ(messages[0].text, QStringLiteral("Грешка при отварянето!"));
        EXPECT_EQ(messages[0].flags, modMsgBox::vbOKOnly);
        EXPECT_EQ(messages[0].title, QStringLiteral("Грешка"));
    }
}

TEST_F(OpenerTest, DocumentWindowLinksGoThroughTheOpener)
{
    ASSERT_EQ(open(1015, QStringLiteral("1")), 1);
    ASSERT_EQ(documentWindows().size(), 1);
    frmDocument *from = documentWindows().first();
    // Leaves only what the link causes; the first open() has already recorded a pair.
    timer.clear();
    // The address names the version and its type with no separator between them:
    // "loadver=1002tp=1" must be read as document 1002 of type "1", and the part after the hash as
    // the place to go to.
    from->followLink(QStringLiteral("file:///x/HTML/template.htm?loadver=1002tp=1#top"));
    flushDeletes();
    ASSERT_EQ(documentWindows().size(), 2);
    EXPECT_NE(FormRegistry::findByTag(QStringLiteral("frmDocument"), QStringLiteral("V1002")), nullptr);
    ASSERT_FALSE(mainWindow.opened.empty());
    // The window does not call the opener itself. The request passes through the main window,
    // which records it here and hands it on.
    EXPECT_EQ(mainWindow.opened.back(), (DocumentRequest{1002, QStringLiteral("1"), QStringLiteral("top"), QString()}));
    EXPECT_EQ(timer, (QList<bool>{true, false}));
}

TEST_F(OpenerTest, ALinkToTheStartOfAnOpenDocumentKeepsItsPlace)
{
    // The area has to be visible for the text to be laid out, as the test needs a scroll bar with
    // a range.
    area->show();
    ASSERT_EQ(open(1003, QStringLiteral("1")), 1);
    frmDocument *act = documentWindows().first();
    QScrollBar *bar = act->WebBrowser1->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    // Half way down, so that a jump to either end would show as a change.
    bar->setValue(bar->maximum() / 2);
    const int place = bar->value();
    // The new window comes to the front, so the link has to bring the other one back.
    ASSERT_EQ(open(1015, QStringLiteral("1")), 1);
    frmDocument *from = qobject_cast<frmDocument *>(FormRegistry::findByTag(QStringLiteral("frmDocument"), QStringLiteral("V1015")));
    ASSERT_NE(from, nullptr);
    // The link names "top", yet the reader's place in a document that is already open is kept;
    // only the window is activated.
    from->followLink(QStringLiteral("file:///x/HTML/template.htm?loadver=1003tp=1#top"));
    flushDeletes();
    EXPECT_EQ(bar->value(), place);
    EXPECT_EQ(area->activeSubWindow(), act->subWindow());
}
