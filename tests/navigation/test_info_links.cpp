// The info window's link handler: what each address does.
#include <QFile>

#include "core/ProgramState.h"
#include "core/Decl.h"
#include "tests/navigation/NavigationFixture.h"
#include "library/DocLookups.h"
#include "library/DocumentKey.h"
#include "navigation/frmNewStuff.h"
#include "library/StoredFiles.h"

namespace {

// Feeds addresses to the info window's link handler and checks which calls it makes and whether
// the browser's own navigation is cancelled. SetUp points the main window's hooks at lambdas that
// append to calls, so navigate() can run the handler once and return what was recorded. The later
// tests look past the hooks: stored forms are followed to the PDF reader or to a message box, and
// the last test puts the real opener behind the hook to see which document window appears.
struct Call {
    // The defaults let a table row name a call alone: {"inet"} equals the Call("inet") recorded by
    // the menu hook, with id 0 and empty strings on both sides.
    Call(const char *w, int32_t i = 0, const QString &k = QString(), const QString &t = QString(), const QString &a = QString())
        : what(QString::fromUtf8(w)), id(i), key(k), type(t), anchor(a)
    {
    }
    Call(const QString &w, int32_t i, const QString &k, const QString &t, const QString &a)
        : what(w), id(i), key(k), type(t), anchor(a)
    {
    }
    QString what;
    int32_t id = 0;
    QString key, type, anchor;
    // Comparing every field lets EXPECT_EQ compare whole lists, so a wrong id, an extra call or a
    // changed order all fail.
    bool operator==(const Call &o) const
    {
        return what == o.what && id == o.id && key == o.key && type == o.type && anchor == o.anchor;
    }
};

// The test framework prints a list element by element with this operator, so a failed row reads
// like docNavigate(123,V123,1,top) instead of raw bytes.
std::ostream &operator<<(std::ostream &os, const Call &c)
{
    return os << c.what.toStdString() << "(" << c.id << "," << c.key.toStdString() << "," << c.type.toStdString() << ","
              << c.anchor.toStdString() << ")";
}

class InfoLinksTest : public NavigationTest {
protected:
    void SetUp() override
    {
        // The base set-up runs before the hooks are assigned, so nothing it does can replace them.
        NavigationTest::SetUp();
        // Recording the derived key as well as the id pins the type that was passed on: id 123
        // with type 1 gives V123, id 12 with type 4 gives D12. No window is created here.
        mainWindow.open = [this](const DocumentRequest &r) {
            calls.append(Call("docNavigate", r.id, DocumentKey::Make(r.type, r.id), r.type, r.anchor));
            return 1;
        };
        // Index 1 of the File menu is recorded as "inet" and any other index as "file"; commands
        // of other menus are not recorded.
        mainWindow.onCommand = [this](MainWindowApi::Menu menu, int index) {
            if (menu == MainWindowApi::Menu::File)
                calls.append(Call(index == 1 ? "inet" : "file"));
        };
    }

    // The calls one navigation makes; cancel receives Cancel.
    QList<Call> navigate(const QString &url, const QString &selector, bool *cancel = nullptr)
    {
        // Without this, the calls of the previous navigation would be returned again.
        calls.clear();
        // Starts false, so a true value can only have been set by the handler.
        bool c = false;
        InfoLinkHandler::wbInfo_BeforeNavigate2(url, c, selector);
        if (cancel)
            *cancel = c;
        // The news window does not pass through a hook, so its existence is taken as the call. It
        // is unloaded and its deletion flushed at once, otherwise the next navigation would find
        // it and record it too.
        if (frmNewStuff *news = frmNewStuff::instance()) {
            calls.append(Call("newstuff"));
            news->unload();
            flushDeletes();
        }
        return calls;
    }

    QString html(const QString &name) const { return Decl::getAppPath(QStringLiteral("HTML/") + name); }

    QList<Call> calls;
};

} // namespace

// For the help link the table sees only a cancelled navigation without calls, the same as for an
// address that is ignored. That is why Decide() is also asked directly after the loop.
TEST_F(InfoLinksTest, EveryKindOfLink)
{
    const QString info = html(QStringLiteral("info.htm"));
    // Act 1 opens at its current version.
    const int32_t act1 = DocLookups::GetDocLastVeridByTitid(*ProgramState::mainDb(), 1, DateFilter::current());
    // A row gives the address, the page it was clicked on, the expected cancel flag and the
    // expected calls. Some rows differ only in the page: "?UpdateFile" acts on "info" but does
    // nothing on "cats", while both cancel.
    const struct {
        QString url;
        QString selector;
        bool cancel;
        QList<Call> calls;
    } cases[] = {
        {"?loadver=123tp=1#top", "cats", true, {{"docNavigate", 123, "V123", "1", "top"}}},
        {info + "?loadver=123tp=1#top", "info", true, {{"docNavigate", 123, "V123", "1", "top"}}},
        {"?LOADVER=12TP=4#n5", "cats", true, {{"docNavigate", 12, "D12", "4", "n5"}}},
        {"?loadtit=1tp=1#top", "cats", true, {{"docNavigate", act1, "V" + QString::number(act1), "1", "top"}}},
        {"?loadtit=55tp=3#top", "cats", true, {{"docNavigate", 55, "D55", "3", "top"}}},
        {"?loadtit=9tp=7#top", "cats", true, {{"docNavigate", 9, "D9", "7", "top"}}},
        {"?loadver=123tp=1", "cats", true, {}},            // no anchor: nothing opens
        {"?loadtit=55tp=1", "cats", true, {}},
        {"?loadver=12xtp=1#top", "cats", true, {}},        // not a number
        {"?loadver=99999999999tp=1#top", "cats", true, {}},
        {"?loadver=tp=1#top", "cats", true, {}},
        {"?xyz=5tp=1#top", "cats", true, {}},
        {"", "cats", true, {}},
        {"about:blank", "info", true, {}},
        {info, "info", false, {}},
        {html("INFO.HTM"), "info", true, {}},             // exact case ".htm" only
        {html("missing.htm"), "info", false, {}},         // the browser reports a missing page
        {html("help.htm") + "#manual", "help", false, {}},
        {"help.htm#manual", "cats", false, {}},
        {"file://" + info, "info", false, {}},
        {"/etc/passwd.htm", "info", true, {}},             // outside the HTML folder
        {html("../DB/x.htm"), "info", true, {}},
        {"http://example.com/help.htm", "info", true, {}},
        {info + "?newwin", "cats", true, {{"newstuff"}}},
        {info + "?newwin", "info", true, {{"newstuff"}}},
        {info + "?HowToUpdate", "help", true, {}},
        {info + "?howtoupdate", "info", true, {}},
        {info + "?UpdateInet", "info", true, {{"inet"}}},
        {info + "?UpdateFile", "info", true, {{"file"}}},
        {info + "?UpdateFile", "cats", true, {}},
    };
    for (const auto &c : cases) {
        bool cancel = false;
        // This call also fills cancel, so it has to come before the check of the flag. The address
        // is printed to show which row failed.
        EXPECT_EQ(navigate(c.url, c.selector, &cancel), c.calls) << c.url.toStdString();
        EXPECT_EQ(cancel, c.cancel) << c.url.toStdString();
    }
    // The help link loads the help page at its manual in the info window (only there).
    EXPECT_EQ(InfoLinkHandler::Decide(info + "?HowToUpdate", QStringLiteral("info")).action,
              InfoLinkHandler::Action::HowToUpdate);
}

TEST_F(InfoLinksTest, StoredFormLinkOpensTheReader)
{
    installReader();
    setOption(QStringLiteral("OPT_ARWARNING"), QStringLiteral("0"));
    const QString file = StoredFiles::TempFolder() + QStringLiteral("/fdeklaracia-izbor.pdf");
    // The list is empty because the form is handed to the reader and never reaches the open hook.
    EXPECT_EQ(navigate(QStringLiteral("?loadver=1tp=7#top"), QStringLiteral("cats")), QList<Call>{});
    EXPECT_EQ(desktop.recorded(QStringLiteral("reader")), QStringList{file});
    EXPECT_TRUE(documentWindows().isEmpty());
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(InfoLinksTest, StoredFormLinkMessages)
{
    setOption(QStringLiteral("OPT_ARWARNING"), QStringLiteral("0"));
    navigate(QStringLiteral("?loadver=4242tp=7#top"), QStringLiteral("cats"));
    // Stops the test here if there is no message, since the next lines index the list.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].text, QStringLiteral("Не мога да отворя файла."));
    EXPECT_EQ(messages[0].flags, modMsgBox::vbExclamation);

    messages.clear();
    // Registers a reader whose program does not exist, so this time the failure comes from
    // starting it and not from looking up the form.
    desktop.defaultApp(QStringLiteral("gone.desktop"), QStringLiteral("/nonexistent/reader %f"), {QStringLiteral("application/pdf")});
    navigate(QStringLiteral("?loadver=1tp=7#top"), QStringLiteral("cats"));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages[0].text, QStringLiteral("Грешка при отварянето."));
    EXPECT_EQ(messages[0].flags, modMsgBox::vbOKOnly);
    EXPECT_EQ(messages[0].title, QStringLiteral("Грешка"));
    // The file meant for the reader must not stay in the temp folder when the reader could not be
    // started.
    EXPECT_FALSE(QFile::exists(StoredFiles::TempFolder() + QStringLiteral("/fdeklaracia-izbor.pdf")));
}

TEST_F(InfoLinksTest, TitleLinkOfAnActOpensItsNewestVersion)
{
    // Replaces the recording hook with the real opener, so this test gets a real document window.
    mainWindow.open = [](const DocumentRequest &r) { return int(DocumentOpener::docNavigate(r)); };
    bool cancel = false;
    // Document 1 is the act whose versions are 1001 to 1003 in the demo library.
    InfoLinkHandler::wbInfo_BeforeNavigate2(QStringLiteral("?loadtit=1tp=1#top"), cancel, QStringLiteral("cats"));
    flushDeletes();
    EXPECT_TRUE(cancel);
    ASSERT_EQ(documentWindows().size(), 1);
    // The tag holds the version's id, not the 1 from the link. The expected value comes from the
    // same lookup and date filter as in the table test, so it follows the library's data.
    EXPECT_EQ(documentWindows().first()->Tag,
              QStringLiteral("V") + QString::number(DocLookups::GetDocLastVeridByTitid(*ProgramState::mainDb(), 1, DateFilter::current())));
}
