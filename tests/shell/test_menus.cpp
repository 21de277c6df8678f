// The main window's menus, their handlers by index, the toolbar, command enabling and
// the Links and Windows menus, on the demo library with the real info window.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QFontDialog>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QTextDocumentFragment>
#include <QTest>
#include <QTimer>
#include <QToolBar>

#include "core/ProgramState.h"
#include "tests/core/FakeDesktop.h"
#include "library/DocumentKey.h"
#include "tests/common/OpenForms.h"
#include "platform/HtmlView.h"
#include "tests/shell/StartedProgram.h"
#include "core/SettingKeys.h"
#include "shell/ToolbarPictures.h"
#include "tests/common/WhenShown.h"
#include "shell/WindowArrangement.h"
#include "core/cDB.h"
#include "dates/frmCalendar.h"
#include "references/frmDocVersions.h"
#include "references/frmDocVersionsComp.h"
#include "viewer/frmDocument.h"
#include "shell/frmMDIForm.h"
#include "navigation/frmMain.h"
#include "viewer/SaveAsFile.h"
#include "references/frmPrepratki.h"
#include "viewer/frmSaveAs.h"
#include "search/frmSearch.h"
#include "references/frmToPrepratki.h"
#include "updates/frmUpdatesFromInet.h"
#include "core/modWinAPi.h"

namespace {

using Menu = MainWindowApi::Menu;

// Class names of the registered forms in the order of the registry's snapshot, with one entry for
// each window, so two windows of one class give the name twice. Tests compare whole lists, so a
// window that opened, closed or changed places shows up. A test that cares only about which
// classes are left must sort the result first.
QStringList openClasses()
{
    QStringList out;
    for (VForm *f : FormRegistry::snapshot())
        out.append(f->className());
    return out;
}

// A started program whose start events are already handled when the test body begins. The main
// window pointer m can be null when the start failed, which is why the tests assert it before
// anything else.
struct Program : StartedProgram {
    Program() { settle(); }

    // Opens a document through the same call that following a link uses and then looks its window
    // up by tag, because the navigation call hands nothing back here. The tag is built from the
    // type and the id, so type "3" with id 101 finds the window tagged "D101". The result is null
    // when no document window carries that tag, so callers assert it.
    frmDocument *open(int id, const char *type)
    {
        const QString t = QString::fromLatin1(type);
        m->docNavigate({id, t, QStringLiteral("top"), QString()});
        settle();
        return qobject_cast<frmDocument *>(FormRegistry::findByTag(QStringLiteral("frmDocument"), DocumentKey::Make(t, id)));
    }

    // As a click into the window does: the main window active, the child current.
    void activate(VForm *w)
    {
        // Qt gives keyboard focus only inside the active window, so the main window is activated
        // before the child is focused. The events are then handled, because the enabling of
        // commands follows the change of the active window.
        m->activateWindow();
        w->focusForm();
        settle();
    }

    // An item that does not exist counts as disabled, so a false result alone does not prove that
    // the item is there. The test of the item table covers existence.
    bool enabled(Menu menu, int index) const
    {
        QAction *a = m->menuItem(menu, index);
        return a && a->isEnabled();
    }

    QString picture(const char *key) const
    {
        QAction *a = m->toolbarButton(QString::fromLatin1(key));
        return a ? a->property("picture").toString() : QStringLiteral("<none>");
    }
};

// Takes its argument by value because remove() changes the string in place. It is used for the
// titles on the menu bar only; item captions are compared with their ampersands, as in "Промяна на
// &шрифта".
QString noAmp(QString s)
{
    return s.remove(QLatin1Char('&'));
}

} // namespace

TEST(Menus, EveryItemWithItsIndexCaptionAndShortcut)
{
    Program p;
    ASSERT_NE(p.m, nullptr);
    struct Item {
        Menu menu;
        int index;
        const char *caption;
        const char *shortcut;
    };
    // The index is the number the handlers get, not the position in the menu: File goes from 12
    // straight to 15, so "Изход" is the fourteenth entry. Separators take up indices of their own.
    // Within one menu the rows must stand in display order, since the order is checked from them
    // too.
    const Item items[] = {
        {Menu::File, 0, "Актуализация от файл ...", ""},
        {Menu::File, 1, "Актуализация от Интернет", ""},
        {Menu::File, 2, "Варникор в Интернет", ""},
        {Menu::File, 3, "-", ""},
        {Menu::File, 4, "Запиши като...", ""},
        {Menu::File, 5, "Отовори в Word", ""},
        {Menu::File, 6, "-", ""},
        {Menu::File, 7, "Настройки на принтера", ""},
        {Menu::File, 8, "Преглед за печат", ""},
        {Menu::File, 9, "Печат", "Ctrl+P"},
        {Menu::File, 10, "-", ""},
        {Menu::File, 11, "Отваряни документи", ""},
        {Menu::File, 12, "-", ""},
        {Menu::File, 15, "Изход", "Ctrl+Q"},
        {Menu::Document, 0, "Търсене в цялата база", "Ctrl+G"},
        {Menu::Document, 1, "Търсене в текущия документ", "Ctrl+F"},
        {Menu::Document, 2, "Търсене по абревиатура", "Ctrl+B"},
        {Menu::Document, 3, "-", ""},
        {Menu::Document, 4, "Отрежи", "Ctrl+X"},
        {Menu::Document, 5, "Копирай", "Ctrl+C"},
        {Menu::Document, 6, "Вмъкни", "Ctrl+V"},
        {Menu::Document, 7, "Маркирай всичко", "Ctrl+A"},
        {Menu::Document, 8, "-", ""},
        {Menu::Document, 9, "Бележки към документа", ""},
        {Menu::Links, 0, "Сравняване на редакции", ""},
        {Menu::Links, 1, "От други документи към текущия", ""},
        {Menu::Links, 2, "От текущия документ към други", ""},
        {Menu::Links, 3, "История на документ", ""},
        {Menu::Extras, 0, "Ново", ""},
        {Menu::Extras, 1, "-", ""},
        {Menu::Extras, 2, "Държавен вестник", ""},
        {Menu::Extras, 3, "-", ""},
        {Menu::Extras, 4, "Лична папка", ""},
        {Menu::Extras, 5, "Въведи случай", ""},
        {Menu::Extras, 6, "-", ""},
        {Menu::Extras, 7, "Как е било", ""},
        {Menu::Extras, 8, "-", ""},
        {Menu::Extras, 9, "Срокове", ""},
        {Menu::Extras, 10, "-", ""},
        {Menu::Extras, 11, "Речник", ""},
        {Menu::Windows, 0, "Подреди каскадно", ""},
        {Menu::Windows, 1, "Един до друг - хоризонтално", ""},
        {Menu::Windows, 2, "Един до друг - вертикално", ""},
        {Menu::Windows, 3, "Затвори всички", ""},
        {Menu::Windows, 4, "Затвори текущия", ""},
        {Menu::Preferences, 0, "Автоматично актуализиране от Интернет", ""},
        {Menu::Preferences, 1, "Промяна на &шрифта", ""},
        {Menu::Help, 0, "Помощ", ""},
        {Menu::Help, 1, "Инсталирай Acrobat Reader 5CE", ""},
        {Menu::Help, 2, "За програмата ...", ""},
    };
    // The menu bar in its order, each menu's items in the order of the table.
    const QStringList tops = {"Файл", "Документ", "Препратки", "Помагала", "Прозорци", "Настройки", "Помощ"};
    const QList<QAction *> bar = p.m->menuBar()->actions();
    ASSERT_EQ(bar.size(), tops.size());
    for (qsizetype i = 0; i < tops.size(); ++i)
        EXPECT_EQ(noAmp(bar[i]->text()), tops[i]);
    // Gathers the actions of each menu as the rows go by, which turns the table into the expected
    // display order without a second list.
    QMap<int, QList<QAction *>> order;
    for (const Item &it : items) {
        QAction *a = p.m->menuItem(it.menu, it.index);
        ASSERT_NE(a, nullptr) << it.caption;
        // The action carries its own index as data. An action without data would read as 0, so
        // every row with another index proves that the data was really set.
        EXPECT_EQ(a->data().toInt(), it.index) << it.caption;
        const QString caption = QString::fromUtf8(it.caption);
        if (caption == QLatin1String("-")) {
            EXPECT_TRUE(a->isSeparator()) << int(it.menu) << " " << it.index;
        } else {
            EXPECT_EQ(a->text(), caption);
        }
        // An action without a shortcut gives an empty text, so the empty strings in the table also
        // prove that these items and the separators have no shortcut.
        EXPECT_EQ(a->shortcut().toString(), QString::fromLatin1(it.shortcut)) << it.caption;
        order[int(it.menu)].append(a);
    }
    for (auto it = order.cbegin(); it != order.cend(); ++it) {
        // Only as many leading actions as the table has rows are compared, because the Windows
        // menu grows a list of open windows below its fixed items. The comparison is by pointer,
        // so an extra or misplaced action among the fixed ones fails.
        QList<QAction *> shown = p.m->menuOf(Menu(it.key()))->actions().mid(0, it.value().size());
        EXPECT_EQ(shown, it.value()) << "menu " << it.key();
    }
    // 13 and 14 are the gap before "Изход" and 16 lies past the end; the lookup must answer null
    // for them and not the nearest item.
    for (int i : {13, 14, 16})
        EXPECT_EQ(p.m->menuItem(Menu::File, i), nullptr);
    EXPECT_TRUE(p.m->menuItem(Menu::Preferences, 0)->isCheckable());
}

TEST(Menus, UnknownIndicesOfFileAndDocumentAreReportedOthersIgnored)
{
    Program p;
    ASSERT_NE(p.m, nullptr);
    // Taken once for all cases: they run in the same program, so a window opened by one wrong
    // index would also show up in the cases after it.
    const QStringList before = openClasses();
    // Separators count as unknown commands: File 3 is a line in the menu, yet running it is
    // reported. Links, Extras, Windows, Preferences and Help ignore such an index silently,
    // whether it is negative, a separator or past the end.
    struct Case {
        Menu menu;
        int index;
        bool reported;
    } cases[] = {
        {Menu::File, 3, true},      {Menu::File, 6, true},      {Menu::File, 12, true},
        {Menu::File, 13, true},     {Menu::File, 16, true},     {Menu::File, -1, true},
        {Menu::Document, 3, true},  {Menu::Document, 8, true},  {Menu::Document, 10, true},
        {Menu::Links, 4, false},    {Menu::Links, -1, false},   {Menu::Extras, 1, false},
        {Menu::Extras, 99, false},  {Menu::Windows, 5, false},  {Menu::Preferences, 2, false},
        {Menu::Help, 7, false},
    };
    for (const Case &c : cases) {
        p.messages.clear();
        p.m->runCommand(c.menu, c.index);
        settle();
        if (c.reported) {
            // An assertion and not an expectation, because the next lines index the first message
            // and must not run on an empty list.
            ASSERT_EQ(p.messages.size(), 1) << int(c.menu) << " " << c.index;
            EXPECT_EQ(p.messages[0].text, QStringLiteral("Menu not found: index=") + QString::number(c.index));
            EXPECT_EQ(p.messages[0].flags, 0);
            EXPECT_EQ(p.messages[0].title, modMsgBox::AppTitle());
        } else {
            EXPECT_TRUE(p.messages.isEmpty()) << int(c.menu) << " " << c.index;
        }
        EXPECT_EQ(openClasses(), before) << int(c.menu) << " " << c.index;
    }
}

TEST(Menus, EachCommandByIndexOpensItsWindowOrSaysItIsNotThereYet)
{
    Program p;
    ASSERT_NE(p.m, nullptr);
    frmDocument *doc = p.open(1003, "1");
    ASSERT_NE(doc, nullptr);
    // Effects: the class of a window that opens, or the command named in the message.
    struct Case {
        Menu menu;
        int index;
        const char *opens;     // a window of this class is open afterwards
        const char *notYet;    // the message names this command
    } cases[] = {
        {Menu::File, 11, "frmOtvarqniDokumenti", nullptr},
        {Menu::Document, 0, "frmSearch", nullptr},
        {Menu::Document, 1, "frmWBFind", nullptr},
        {Menu::Document, 2, "frmAbrev", nullptr},
        {Menu::Document, 9, "frmRemarks", nullptr},
        {Menu::Links, 0, "frmDocVersionsComp", nullptr},
        {Menu::Links, 1, "frmToPrepratki", nullptr},
        {Menu::Links, 2, "frmPrepratki", nullptr},
        {Menu::Links, 3, "frmDocVersions", nullptr},
        {Menu::Extras, 0, "frmNewStuff", nullptr},
        {Menu::Extras, 2, "frmDVView", nullptr},
        {Menu::Extras, 4, "frmLichnaPapka", nullptr},
        {Menu::Extras, 5, "frmLichnaPapka", nullptr},
        {Menu::Extras, 7, "frmVremeviProzorec", nullptr},
        {Menu::Extras, 9, "frmCalendar", nullptr},
        {Menu::Extras, 11, "frmDictionary", nullptr},
    };
    for (const Case &c : cases) {
        // The windows opened by earlier cases stay open and would otherwise be the active ones.
        // The Document and Links commands work on the active window, so the document has to be
        // brought back before each case.
        p.activate(doc);
        p.messages.clear();
        p.m->runCommand(c.menu, c.index);
        settle();
        const QString what = QString::number(int(c.menu)) + QLatin1Char(' ') + QString::number(c.index);
        if (c.opens) {
            EXPECT_TRUE(p.messages.isEmpty()) << what.toStdString();
            EXPECT_FALSE(FormRegistry::byClass(QString::fromLatin1(c.opens)).isEmpty()) << what.toStdString();
        } else {
            ASSERT_EQ(p.messages.size(), 1) << what.toStdString();
            EXPECT_TRUE(p.messages[0].text.contains(QStringLiteral("„") + QString::fromUtf8(c.notYet) + QStringLiteral("“")))
                << p.messages[0].text.toStdString();
            EXPECT_TRUE(p.messages[0].text.contains(QStringLiteral("все още не е налична")));
        }
    }
    // The deadline calendar marks the reminder as seen today.
    EXPECT_EQ(ModStaticOptions::GetOptions().DBProperty(QString::fromLatin1(SettingKey::OPT_TMR_CHECK)),
              QStringLiteral("20261231"));
    // File 4: save as asks for a file for the active document; cancelled, nothing stays open.
    QStringList offered;
    // Stands in for the file dialog. It notes the folder and name it was offered and returns an
    // empty string, which means the user cancelled. It holds a reference to the local list, so it
    // must be taken out before the test ends.
    frmSaveAs::setChooser([&](QWidget *, const QString &folder, const QString &proposed) {
        offered << folder + proposed;
        return QString();
    });
    p.activate(doc);
    p.messages.clear();
    p.m->runCommand(Menu::File, 4);
    settle();
    // Removed before the checks, because a failing ASSERT leaves the test at once and would leave
    // behind a chooser that refers to a list that no longer exists.
    frmSaveAs::setChooser(nullptr);
    ASSERT_EQ(offered.size(), 1);
    // Only the end is compared, since the folder in front depends on the environment while the
    // proposed name follows from the document's title.
    EXPECT_TRUE(offered.first().endsWith(SaveAsFile::ProposedName(doc->SaveAsTitle())));
    EXPECT_TRUE(p.messages.isEmpty());
    EXPECT_TRUE(FormRegistry::byClass(QStringLiteral("frmSaveAs")).isEmpty());
    // File 8 and 9: the document's own print preview and print dialog.
    for (int index : {8, 9}) {
        bool shown = false;
        // Set up before the command runs: a modal dialog keeps runCommand from returning until it
        // is closed, so whatever closes it has to be waiting already.
        whenShown<QDialog>([] { return qobject_cast<QDialog *>(QApplication::activeModalWidget()); },
                           [&](QDialog *d) {
                               shown = qobject_cast<QPrintPreviewDialog *>(d) || qobject_cast<QPrintDialog *>(d);
                               // Rejecting ends the dialog's own event loop and lets runCommand
                               // return, without anything being printed.
                               d->reject();
                           });
        p.activate(doc);
        p.m->runCommand(Menu::File, index);
        settle();
        EXPECT_TRUE(shown) << index;
        EXPECT_TRUE(p.messages.isEmpty()) << index;
    }
}

TEST(Menus, TheWebPageTheFontAndThePdfReaderItems)
{
    Program p;
    ASSERT_NE(p.m, nullptr);
    // File 2: the desktop's browser gets the product's address as its one argument.
    FakeDesktop desktop;
    const QString browser = desktop.recorder(QStringLiteral("browser"));
    // Registers the recording command as the default for both http and https, so it is found
    // whichever of the two the stored address uses. In a desktop entry "%u" is replaced by a
    // single address.
    desktop.defaultApp(QStringLiteral("fake-browser.desktop"), modWinAPi::JoinCommandLine({browser}) + QStringLiteral(" %u"),
                       {QStringLiteral("x-scheme-handler/http"), QStringLiteral("x-scheme-handler/https")});
    p.m->runCommand(Menu::File, 2);
    // The browser is a process of its own and is not finished when the command returns, so the
    // test waits up to ten seconds for its record. Nothing can be read from the record before
    // that.
    ASSERT_TRUE(QTest::qWaitFor([&] { return desktop.ran(QStringLiteral("browser")); }, 10000));
    // The recorded arguments are compared as a whole list with one element, so an additional
    // argument or an address split in two would fail as well as a wrong address.
    EXPECT_EQ(desktop.recorded(QStringLiteral("browser")),
              QStringList{ModStaticOptions::GetOptions().DBProperty(QString::fromLatin1(SettingKey::InternetPage))});
    EXPECT_TRUE(p.messages.isEmpty());

    // Preferences 1: the font dialog; cancelled, nothing changes and the start page comes back.
    const QString size = ModStaticOptions::GetOptions().DBProperty(QString::fromLatin1(SettingKey::FontSize));
    whenModalShown<QFontDialog>([](QFontDialog *d) { d->reject(); });
    p.m->runCommand(Menu::Preferences, 1);
    settle();
    EXPECT_TRUE(p.messages.isEmpty());
    EXPECT_EQ(ModStaticOptions::GetOptions().DBProperty(QString::fromLatin1(SettingKey::FontSize)), size);
    ASSERT_NE(frmMain::instance(), nullptr);
    EXPECT_EQ(frmMain::instance()->pageSelector(), QStringLiteral("info"));

    // Help 1: no installer ships for this system, and the item says so.
    p.m->runCommand(Menu::Help, 1);
    // The messages were empty after the font dialog, so the one counted here comes from the Help
    // item.
    ASSERT_EQ(p.messages.size(), 1);
    EXPECT_TRUE(p.messages[0].text.contains(QStringLiteral("не се доставя за тази система")));
}

TEST(Menus, ModalCommandsComeBackWhenTheirWindowCloses)
{
    Program p;
    ASSERT_NE(p.m, nullptr);
    // File 0: the file dialog cancelled says so, and the info window keeps its page.
    ASSERT_NE(frmMain::instance(), nullptr);
    // Puts the info window on a page other than its start page. If the cancelled command reset the
    // window, the selector would read "info" and not "cats" at the end of this step.
    frmMain::instance()->webGO(QStringLiteral("info.htm"), QStringLiteral("cats"));
    whenModalShown<QFileDialog>([](QFileDialog *d) { d->reject(); });
    p.m->mnuFile_Click(0);
    settle();
    ASSERT_EQ(p.messages.size(), 1);
    EXPECT_TRUE(p.messages[0].text.startsWith(QStringLiteral("Не е избран файл за актуализация")));
    EXPECT_TRUE(FormRegistry::byClass(QStringLiteral("frmUpdatesFromFile")).isEmpty());
    ASSERT_NE(frmMain::instance(), nullptr);
    EXPECT_EQ(frmMain::instance()->pageSelector(), QStringLiteral("cats"));
    // File 1: the internet update dialog, unloaded once it is closed.
    whenShown<VForm>([] {
        // The form may be registered before it is shown, so it is handed over only once it is
        // visible. Hiding it earlier would not end the modal wait, because it would still be shown
        // afterwards.
        const auto l = FormRegistry::byClass(QStringLiteral("frmUpdatesFromInet"));
        return l.isEmpty() || !l.first()->isVisible() ? nullptr : l.first();
    }, [](VForm *w) { w->hide(); });
    p.m->mnuFile_Click(1);
    settle();
    // The dialog was only hidden above, so its absence from the registry shows that the command
    // itself unloads it after the modal wait.
    EXPECT_TRUE(FormRegistry::byClass(QStringLiteral("frmUpdatesFromInet")).isEmpty());
    // ... after which the info window shows its start page again.
    ASSERT_NE(frmMain::instance(), nullptr);
    EXPECT_EQ(frmMain::instance()->pageSelector(), QStringLiteral("info"));
    // Help 2: the About window.
    int abouts = 0;
    whenShown<VForm>([] {
        const auto l = FormRegistry::byClass(QStringLiteral("frmAbout"));
        return l.isEmpty() ? nullptr : l.first();
    }, [&abouts](VForm *w) {
        // The count proves that the window appeared at all; without it a command that opened
        // nothing would pass.
        ++abouts;
        w->unload();
    });
    p.m->mnuHelp_Click(2);
    settle();
    EXPECT_EQ(abouts, 1);
    // Help 0: the help page in the info window.
    p.m->mnuHelp_Click(0);
    settle();
    ASSERT_NE(frmMain::instance(), nullptr);
    EXPECT_EQ(frmMain::instance()->pageSelector(), QStringLiteral("help"));
}

TEST(Menus, DocumentCommandsWithoutADocumentDoNothing)
{
    Program p;
    ASSERT_NE(p.m, nullptr);
    ASSERT_NE(p.m->frmMain, nullptr);
    // A document stays open behind the info window, which is active.
    ASSERT_NE(p.open(1003, "1"), nullptr);
    // An open document is not enough for these commands: they go by the active window, and that is
    // the info window here. The list of windows is taken after this, so that it holds the document
    // and the info window.
    p.activate(p.m->frmMain);
    const QStringList before = openClasses();
    // "Затвори текущия" (Windows 4) belongs to the list because the current window is the info
    // window, which that command leaves open.
    const std::pair<Menu, int> commands[] = {
        {Menu::File, 4},  {Menu::File, 5},  {Menu::File, 7},  {Menu::File, 8},    {Menu::File, 9},
        {Menu::Document, 1}, {Menu::Document, 9}, {Menu::Links, 0}, {Menu::Links, 1}, {Menu::Links, 2},
        {Menu::Links, 3}, {Menu::Windows, 4},
    };
    for (const auto &c : commands) {
        p.m->runCommand(c.first, c.second);
        settle();
        EXPECT_TRUE(p.messages.isEmpty()) << int(c.first) << " " << c.second;
        EXPECT_EQ(openClasses(), before) << int(c.first) << " " << c.second;
    }
    // The arrow shows that no command left the wait cursor on when it returned early.
    EXPECT_TRUE(p.m->cursor().shape() == Qt::ArrowCursor);
}

TEST(Menus, CommandEnablingFollowsTheActiveWindow)
{
    Program p;
    ASSERT_NE(p.m, nullptr);
    const std::pair<Menu, int> docItems[] = {
        {Menu::File, 4},     {Menu::File, 5},     {Menu::File, 7},     {Menu::File, 8},
        {Menu::File, 9},     {Menu::Document, 1}, {Menu::Document, 4}, {Menu::Document, 5},
        {Menu::Document, 6}, {Menu::Document, 7}, {Menu::Document, 9}, {Menu::Windows, 4},
    };
    const char *docButtons[] = {"Save", "Print", "LocalSearch", "OpenInWord", "PrintPreview"};
    const char *versionButtons[] = {"Compare", "PrepratkiDO", "PrepratkiOT"};
    const char *alwaysButtons[] = {"InetPage", "GlobalSearch", "Abrev", "Favorites", "DVView", "Calendar", "Rechnik"};
    // The three flags describe the state: doc means the active window is a document that is not
    // minimised, version that this document is a version of an act, and cases that at least one
    // document is open anywhere. The Links items and buttons need doc and version together. For
    // the single document the call is true, false, true: Save is coloured, Compare is grey and
    // "Въведи случай" is on.
    auto expect = [&](const char *state, bool doc, bool version, bool cases) {
        for (const auto &i : docItems)
            EXPECT_EQ(p.enabled(i.first, i.second), doc) << state << ": " << int(i.first) << " " << i.second;
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(p.enabled(Menu::Links, i), doc && version) << state << ": links " << i;
        for (const char *k : docButtons)
            EXPECT_EQ(p.picture(k), QString::fromLatin1(k) + (doc ? "" : "Gray")) << state;
        for (const char *k : versionButtons)
            EXPECT_EQ(p.picture(k), QString::fromLatin1(k) + (doc && version ? "" : "Gray")) << state;
        for (const char *k : alwaysButtons)
            EXPECT_EQ(p.picture(k), QString::fromLatin1(k)) << state;
        // These two follow whether documents are open and not which window is active, so they stay
        // on while the info window is in front.
        EXPECT_EQ(p.enabled(Menu::Extras, 5), cases) << state;
        EXPECT_EQ(p.enabled(Menu::Windows, 3), cases) << state;
        // Naming the pair type in the first element is what lets the compiler work out the type of
        // the list; the other elements are bare braces and give it nothing to go by.
        for (const auto &i : {std::pair{Menu::File, 0}, {Menu::File, 1}, {Menu::File, 11}, {Menu::Extras, 0},
                              {Menu::Extras, 4}, {Menu::Preferences, 0}, {Menu::Preferences, 1}})
            EXPECT_TRUE(p.enabled(i.first, i.second)) << state;
    };
    expect("after the load", false, false, false);

    frmDocument *single = p.open(101, "3");
    ASSERT_NE(single, nullptr);
    // The "D" tag confirms that a single document was opened, which the false version flag in the
    // next check relies on.
    ASSERT_EQ(single->Tag, QStringLiteral("D101"));
    expect("a single document", true, false, true);

    frmDocument *version = p.open(1003, "1");
    ASSERT_NE(version, nullptr);
    expect("an act version", true, true, true);

    // A floating window taking the focus leaves the document active.
    frmSearch::ShowSearch();
    settle();
    expect("the search window over the version", true, true, true);
    // The search window is hidden again so that it does not hold the focus during the steps that
    // follow.
    if (frmSearch *s = frmSearch::instance())
        s->hide();

    // A minimised document counts as no active document, yet it is still open, so only the case
    // commands stay on.
    version->subWindow()->showMinimized();
    settle();
    expect("the version minimised", false, false, true);
    p.activate(version);
    version->subWindow()->showMinimized();
    // Makes the window current again without restoring it. Being the active subwindow must not be
    // enough to turn the document commands on.
    p.m->mdiArea->setActiveSubWindow(version->subWindow());
    settle();
    expect("activated while minimised", false, false, true);
    version->subWindow()->showNormal();
    p.activate(version);
    expect("restored", true, true, true);

    p.activate(p.m->frmMain);
    expect("the info window active", false, false, true);

    // Closing one of two documents leaves the case commands on; closing the last turns them off.
    version->unload();
    // The info window was in front before the version closed and stays there, so the remaining
    // document turns on only the case commands.
    settle();
    expect("one document left", false, false, true);
    p.activate(single);
    expect("the single document again", true, false, true);
    single->unload();
    settle();
    expect("after the last document closed", false, false, false);
}

TEST(Toolbar, ButtonsInOrderWithTooltipsAndGreyPicturesAfterTheLoad)
{
    Program p;
    ASSERT_NE(p.m, nullptr);
    // A null key stands for a separator, whose other two fields are not looked at.
    struct Row {
        const char *key;
        const char *tooltip;
        bool grey;
    } rows[] = {
        {"InetPage", "Интернет версия", false},
        {nullptr, nullptr, false},
        {"Save", "Запис на диск", true},
        {"OpenInWord", "Отваряне в Word", true},
        {"PrintPreview", "Преглед за печат", true},
        {"Print", "Печат", true},
        {nullptr, nullptr, false},
        {"GlobalSearch", "Глобално търсене", false},
        {"LocalSearch", "Търсене в текущия документ", true},
        {"Abrev", "Търсене по абревиатура", false},
        {nullptr, nullptr, false},
        {"Compare", "Сравняване на редакции", true},
        {"PrepratkiDO", "Препратки КЪМ текущият документ", true},
        {"PrepratkiOT", "Препратки ОТ текущият документ", true},
        {nullptr, nullptr, false},
        {"Favorites", "Лична папка", false},
        {nullptr, nullptr, false},
        {"DVView", "Преглед по държавен вестник", false},
        {"Calendar", "Срокове и важни събития", false},
        {"Rechnik", "Речник на някои понятия", false},
    };
    QList<QAction *> entries;
    // Only the entries in front of the spacer belong to the table; what comes after it on the
    // toolbar is not compared.
    for (QAction *a : p.m->Toolbar1->actions()) {
        if (a == p.m->toolbarSpacer)
            break;
        entries.append(a);
    }
    // The loop below indexes the table by the position in the toolbar, so both must have the same
    // length before it starts.
    ASSERT_EQ(entries.size(), qsizetype(std::size(rows)));
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const Row &r = rows[i];
        if (!r.key) {
            EXPECT_TRUE(entries[i]->isSeparator()) << "position " << i + 1;
            continue;
        }
        const QString key = QString::fromLatin1(r.key);
        EXPECT_EQ(entries[i]->objectName(), key);
        EXPECT_EQ(entries[i]->toolTip(), QString::fromUtf8(r.tooltip));
        // The grey variant's key is the plain key with "Gray" appended: the Save button must carry
        // "SaveGray" after the load, because no document is open yet. The property is only a name,
        // so the next line also checks that a picture was really found for it.
        EXPECT_EQ(entries[i]->property("picture").toString(), r.grey ? key + QStringLiteral("Gray") : key);
        EXPECT_FALSE(entries[i]->icon().isNull()) << r.key;
        EXPECT_EQ(entries[i]->isEnabled(), !r.grey) << r.key;
    }
}

TEST(Toolbar, EveryPictureIsDrawnAndItsGreyVariantHasNoColour)
{
    const QStringList &keys = ToolbarPictures::keys();
    // The number is fixed on purpose of the check: adding or removing a picture has to change it
    // here too.
    ASSERT_EQ(keys.size(), 35);
    for (const QString &key : keys) {
        const QImage img = ToolbarPictures::picture(key).toImage();
        ASSERT_FALSE(img.isNull()) << key.toStdString();
        int painted = 0;
        int coloured = 0;
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x) {
                const QColor c = img.pixelColor(x, y);
                if (c.alpha() == 0)
                    continue;
                ++painted;
                // The condition counts as 1 or 0. Both limits are on a scale up to 255, so a faint
                // tint or a half-transparent edge is not taken for colour: a pixel with saturation
                // 200 and alpha 100 counts as painted but not as coloured.
                coloured += c.hsvSaturation() > 60 && c.alpha() > 128;
            }
        EXPECT_GT(painted, 40) << key.toStdString();
        if (key.endsWith(QLatin1String("Gray"))) {
            EXPECT_EQ(coloured, 0) << key.toStdString();
            // Cutting the last four characters removes "Gray", so "SaveGray" gives "Save". A grey
            // picture must have its coloured partner in the list.
            EXPECT_TRUE(keys.contains(key.left(key.size() - 4))) << key.toStdString();
        }
    }
    EXPECT_TRUE(ToolbarPictures::picture(QStringLiteral("Unknown")).isNull());
}

TEST(Toolbar, AGreyButtonDoesNothingAndKeysRunTheirMenuCommands)
{
    Program p;
    ASSERT_NE(p.m, nullptr);
    frmDocument *single = p.open(101, "3");
    ASSERT_NE(single, nullptr);
    // "Compare" is grey for a single document: no comparison window, no hourglass left.
    QAction *compare = p.m->toolbarButton(QStringLiteral("Compare"));
    ASSERT_NE(compare, nullptr);
    EXPECT_EQ(compare->property("picture").toString(), QStringLiteral("CompareGray"));
    // The handler is called directly and so gets past Qt's own refusal to trigger a disabled
    // action. It must recognise the grey button itself.
    p.m->Toolbar1_ButtonClick(compare);
    settle();
    EXPECT_TRUE(FormRegistry::byClass(QStringLiteral("frmDocVersionsComp")).isEmpty());
    EXPECT_EQ(p.m->cursor().shape(), Qt::ArrowCursor);
    // Keys that no button carries reach their commands too; an unknown key does nothing.
    p.m->runToolbarKey(QStringLiteral("WhatsNew"));
    settle();
    EXPECT_FALSE(FormRegistry::byClass(QStringLiteral("frmNewStuff")).isEmpty());
    p.messages.clear();
    // Keys are matched with their case: "calendar" opens nothing, while the "Calendar" button
    // below does open the window.
    p.m->runToolbarKey(QStringLiteral("calendar"));
    p.m->runToolbarKey(QStringLiteral("Nothing"));
    settle();
    EXPECT_TRUE(p.messages.isEmpty());
    EXPECT_TRUE(FormRegistry::byClass(QStringLiteral("frmCalendar")).isEmpty());
    p.m->Toolbar1_ButtonClick(p.m->toolbarButton(QStringLiteral("Calendar")));
    settle();
    EXPECT_FALSE(FormRegistry::byClass(QStringLiteral("frmCalendar")).isEmpty());
    // The key is run while the only open document is 101, which has no versions, so no history
    // window may appear.
    p.m->runToolbarKey(QStringLiteral("DocHistory"));
    settle();
    EXPECT_TRUE(FormRegistry::byClass(QStringLiteral("frmDocVersions")).isEmpty());
}

TEST(LinksMenu, OneComparisonWindowForTheVersionsOfOneAct)
{
    Program p;
    ASSERT_NE(p.m, nullptr);
    frmDocument *first = p.open(1001, "1");
    frmDocument *second = p.open(1002, "1");
    ASSERT_TRUE(first && second);
    // 1001 and 1002 are versions of the same act. The second was opened last, so the first has to
    // be made active for the comparison to start from it.
    p.activate(first);
    p.m->mnuLinks_Click(0);
    settle();
    auto comps = FormRegistry::byClass(QStringLiteral("frmDocVersionsComp"));
    ASSERT_EQ(comps.size(), 1);
    auto *comp = qobject_cast<frmDocVersionsComp *>(comps.first());
    ASSERT_NE(comp, nullptr);
    EXPECT_EQ(comp->Rdvi, 1001);
    EXPECT_EQ(comp->dti, QStringLiteral("1"));
    EXPECT_EQ(comp->Tag, QStringLiteral("V1001"));
    EXPECT_EQ(p.m->mdiArea->currentSubWindow(), comp->subWindow());

    p.activate(second);
    p.m->mnuLinks_Click(0);
    settle();
    comps = FormRegistry::byClass(QStringLiteral("frmDocVersionsComp"));
    ASSERT_EQ(comps.size(), 1);
    // The same object and not just an equal count: the window of the act is reused. The active
    // version moves to the right side, the left side is emptied to 0, and the tag follows from
    // "V1001" to "V1002".
    EXPECT_EQ(comps.first(), comp);
    EXPECT_EQ(comp->Rdvi, 1002);
    EXPECT_EQ(comp->Ldvi, 0);
    EXPECT_EQ(comp->Tag, QStringLiteral("V1002"));
    EXPECT_EQ(comp->cboRight->currentData().toInt(), 1002);

    // Another act has a comparison of its own; closing the second document takes its window along.
    frmDocument *other = p.open(1004, "1");
    ASSERT_NE(other, nullptr);
    // No activation is needed first, because the document that was just opened is the current one.
    p.m->mnuLinks_Click(0);
    settle();
    EXPECT_EQ(FormRegistry::byClass(QStringLiteral("frmDocVersionsComp")).size(), 2);
    // The pointer turns null by itself when the window is deleted. The plain pointer comp must not
    // be used after the document is closed.
    QPointer<frmDocVersionsComp> reused(comp);
    second->unload();
    settle();
    // Both outcomes count as closed: the object is already deleted, or it still exists but is
    // marked as gone because its deletion comes later.
    EXPECT_TRUE(!reused || reused->property("vformGone").toBool());
}

TEST(LinksMenu, ReferenceAndHistoryWindowsAreReusedAsTheirKeysSay)
{
    Program p;
    ASSERT_NE(p.m, nullptr);
    frmDocument *a = p.open(1001, "1");
    frmDocument *b = p.open(1002, "1");
    ASSERT_TRUE(a && b);
    // History: one list a document window.
    p.activate(a);
    p.m->mnuLinks_Click(3);
    // The history window opened by the first click may now be in front, so the document is
    // activated again. The second click must find the existing list and not add another.
    p.activate(a);
    p.m->mnuLinks_Click(3);
    settle();
    ASSERT_EQ(FormRegistry::byClass(QStringLiteral("frmDocVersions")).size(), 1);
    EXPECT_EQ(FormRegistry::byClass(QStringLiteral("frmDocVersions")).first()->Tag, QStringLiteral("V1001"));
    // The second version belongs to the same act but gets a list of its own, unlike the comparison
    // window, which both versions share.
    p.activate(b);
    p.m->mnuLinks_Click(3);
    settle();
    EXPECT_EQ(FormRegistry::byClass(QStringLiteral("frmDocVersions")).size(), 2);

    // References to a version: the window of the same version is reused and takes the active key.
    auto *elsewhere = new frmToPrepratki;
    // The version matches b while the tag is deliberately that of no open document. The window can
    // then be found only by its version, and the tag reading "V1002" afterwards proves that the
    // command rewrote it.
    elsewhere->dvi = 1002;
    elsewhere->Tag = QStringLiteral("V9999");
    elsewhere->load();
    elsewhere->showForm();
    p.activate(b);
    p.m->mnuLinks_Click(1);
    settle();
    ASSERT_EQ(FormRegistry::byClass(QStringLiteral("frmToPrepratki")).size(), 1);
    EXPECT_EQ(elsewhere->Tag, QStringLiteral("V1002"));
    // References from it: a new window for the version.
    p.activate(b);
    p.m->mnuLinks_Click(2);
    settle();
    const auto from = FormRegistry::byClass(QStringLiteral("frmPrepratki"));
    ASSERT_EQ(from.size(), 1);
    EXPECT_EQ(qobject_cast<frmPrepratki *>(from.first())->dvi, 1002);
    EXPECT_EQ(from.first()->Tag, QStringLiteral("V1002"));
}

TEST(WindowsMenu, CloseAllCloseCurrentAndTheListOfWindows)
{
    Program p;
    ASSERT_NE(p.m, nullptr);
    frmDocument *a = p.open(1001, "1");
    frmDocument *b = p.open(101, "3");
    ASSERT_TRUE(a && b);
    p.activate(a);
    p.m->mnuLinks_Click(3);
    frmSearch::ShowSearch();
    settle();
    // The list below the items names every open child window and checks the current one.
    p.activate(b);
    // Stands for opening the menu without a real popup, so that the list is up to date before it
    // is read.
    emit p.m->mnuWindows->aboutToShow();
    QStringList listed;
    QString checked;
    // The name's beginning tells the entries of the list from the fixed items above them.
    for (QAction *act : p.m->mnuWindows->actions())
        if (act->objectName().startsWith(QLatin1String("mnuWindowsList"))) {
            listed.append(act->text());
            if (act->isChecked())
                checked = act->text();
        }
    // The search window is open as well but is not an entry, since it floats outside the area of
    // child windows.
    ASSERT_EQ(listed.size(), 3);
    // Only the end is compared, because an entry's text may have something in front of the
    // window's title.
    EXPECT_TRUE(checked.endsWith(b->windowTitle())) << checked.toStdString();
    // Choosing an entry activates its window.
    for (QAction *act : p.m->mnuWindows->actions())
        if (act->objectName() == QLatin1String("mnuWindowsList2"))
            act->trigger();
    settle();
    EXPECT_EQ(p.m->mdiArea->currentSubWindow(), a->subWindow());

    // Close current: not the info window.
    p.activate(p.m->frmMain);
    // The info window is current here and must survive the command that closes the current window.
    p.m->mnuWindows_Click(4);
    settle();
    EXPECT_TRUE(p.m->frmMain);
    p.activate(b);
    p.m->mnuWindows_Click(4);
    settle();
    EXPECT_EQ(FormRegistry::byClass(QStringLiteral("frmDocument")).size(), 1);

    // Close all: the info window and the search window stay.
    p.m->mnuWindows_Click(3);
    settle();
    // Sorted because the registry's order is not what is being checked. The exact comparison also
    // shows that the history window of the first document went away with the rest.
    QStringList left = openClasses();
    left.sort();
    EXPECT_EQ(left, (QStringList{QStringLiteral("frmMain"), QStringLiteral("frmSearch")}));
    EXPECT_FALSE(p.enabled(Menu::Extras, 5));
    EXPECT_FALSE(p.enabled(Menu::Windows, 3));
}

TEST(WindowsMenu, ArrangingLeavesTheInfoWindowFillingTheArea)
{
    Program p;
    ASSERT_NE(p.m, nullptr);
    // A fixed size large enough for the arrangements, set before the documents open so that the
    // area no longer changes between the steps.
    p.m->resize(1000, 700);
    settle();
    frmDocument *a = p.open(1001, "1");
    frmDocument *b = p.open(101, "3");
    ASSERT_TRUE(a && b && p.m->frmMain);
    // Subwindow geometry is relative to the viewport, so the whole area starts at 0, 0.
    const QRect area(QPoint(0, 0), p.m->mdiArea->viewport()->size());
    const QRect infoBefore = p.m->frmMain->subWindow()->geometry();
    EXPECT_EQ(infoBefore, area);
    p.m->mnuWindows_Click(1);
    settle();
    // Two is the number of documents: the info window lies behind them and takes no tile. The
    // tiles go to the windows in the order in which they were opened. Whether the tiles themselves
    // are right is checked separately below.
    EXPECT_EQ(a->subWindow()->geometry(), WindowArrangement::tileHorizontally(2, area)[0]);
    EXPECT_EQ(b->subWindow()->geometry(), WindowArrangement::tileHorizontally(2, area)[1]);
    p.m->mnuWindows_Click(2);
    settle();
    EXPECT_EQ(a->subWindow()->geometry(), WindowArrangement::tileVertically(2, area)[0]);
    EXPECT_EQ(b->subWindow()->geometry(), WindowArrangement::tileVertically(2, area)[1]);
    p.m->mnuWindows_Click(0);
    settle();
    EXPECT_LT(a->subWindow()->geometry().topLeft().y(), b->subWindow()->geometry().topLeft().y());
    EXPECT_EQ(p.m->frmMain->subWindow()->geometry(), area);
}

TEST(WindowArrangement, TilesCoverTheAreaWithoutOverlapping)
{
    // 901 divides evenly by none of the counts from 2 to 7, and 600 not by 7. The tiles therefore
    // have to take up the remainders, and a plain division would leave a gap.
    const QRect area(0, 0, 901, 600);
    for (int n = 1; n <= 7; ++n) {
        for (int how = 0; how < 2; ++how) {
            const QList<QRect> r = how == 0 ? WindowArrangement::tileHorizontally(n, area)
                                            : WindowArrangement::tileVertically(n, area);
            ASSERT_EQ(r.size(), n);
            // Three facts together prove an exact cover: each tile lies in the area, no two
            // overlap, and their sizes add up to the area, here 901 * 600 = 540600. A gap would
            // make the sum too small.
            qint64 covered = 0;
            for (int i = 0; i < n; ++i) {
                EXPECT_TRUE(area.contains(r[i])) << n << " " << how;
                covered += qint64(r[i].width()) * r[i].height();
                for (int j = i + 1; j < n; ++j)
                    EXPECT_FALSE(r[i].intersects(r[j])) << n << " " << how << " " << i << " " << j;
            }
            EXPECT_EQ(covered, qint64(area.width()) * area.height()) << n << " " << how;
        }
    }
    // Up to three windows: strips the whole width (horizontally) or height (vertically).
    const auto h = WindowArrangement::tileHorizontally(3, area);
    const auto v = WindowArrangement::tileVertically(3, area);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(h[i].width(), area.width());
        EXPECT_EQ(v[i].height(), area.height());
    }
    EXPECT_LT(h[0].top(), h[1].top());
    EXPECT_LT(v[0].left(), v[1].left());
    // Four: two by two.
    EXPECT_EQ(WindowArrangement::tileHorizontally(4, area)[0].size(), QSize(450, 300));
    // A cascade steps down and right and starts again before it leaves the area.
    const auto c = WindowArrangement::cascade(30, area, 25);
    EXPECT_EQ(c[1].topLeft(), QPoint(25, 25));
    for (const QRect &r : c)
        EXPECT_TRUE(area.contains(r));
    EXPECT_TRUE(WindowArrangement::cascade(0, area, 25).isEmpty());
}

TEST(Menus, ExitAsksOnce)
{
    {
        Program p;
        ASSERT_NE(p.m, nullptr);
        // The answer the message box gives when the command asks. Each half has a program of its
        // own in its own block, so the first is shut down before the second starts and the closing
        // state does not carry over.
        p.answer = modMsgBox::vbNo;
        p.m->mnuFile_Click(15);
        settle();
        ASSERT_EQ(p.messages.size(), 1);
        EXPECT_EQ(p.messages[0].title, QStringLiteral("Изход"));
        EXPECT_EQ(p.messages[0].flags, modMsgBox::vbYesNo);
        EXPECT_TRUE(p.m->isVisible());
        EXPECT_TRUE(p.m->frmMain);
        EXPECT_FALSE(ProgramState::instance().bClosing);
    }
    {
        Program p;
        ASSERT_NE(p.m, nullptr);
        ASSERT_NE(p.open(1003, "1"), nullptr);
        p.answer = modMsgBox::vbYes;
        p.m->mnuFile_Click(15);
        settle();
        // One question in all, even though a document is open: closing the windows must not ask
        // again.
        EXPECT_EQ(p.messages.size(), 1);
        EXPECT_TRUE(ProgramState::instance().bClosing);
        EXPECT_FALSE(p.m->isVisible());
        EXPECT_TRUE(FormRegistry::snapshot().isEmpty());
    }
}

TEST(Menus, AutomaticUpdatesItemTogglesFromItsMarkAsItWas)
{
    Program p;
    ASSERT_NE(p.m, nullptr);
    clsOptions &o = ModStaticOptions::GetOptions();
    QAction *item = p.m->menuItem(Menu::Preferences, 0);
    ASSERT_NE(item, nullptr);
    EXPECT_FALSE(item->isChecked());
    // As the user clicks it: Qt flips the mark first.
    item->trigger();
    EXPECT_TRUE(item->isChecked());
    EXPECT_EQ(o.DBProperty(QString::fromLatin1(SettingKey::AutomaticUpdates)), QStringLiteral("1"));
    EXPECT_EQ(item->property("tag").toString(), QStringLiteral("True"));
    // As a caller does it by index.
    p.m->mnuPreferences_Click(0);
    EXPECT_FALSE(item->isChecked());
    EXPECT_EQ(o.DBProperty(QString::fromLatin1(SettingKey::AutomaticUpdates)), QStringLiteral("0"));
    // Tag and mark out of step: nothing.
    item->setProperty("tag", QStringLiteral("True"));
    p.m->mnuPreferences_Click(0);
    EXPECT_FALSE(item->isChecked());
    EXPECT_EQ(o.DBProperty(QString::fromLatin1(SettingKey::AutomaticUpdates)), QStringLiteral("0"));
}

TEST(Menus, AutomaticUpdatesRunTheInternetDialogAtStartWhenTheOptionLeadsWithANumber)
{
    // The stored text counts by the number it begins with, and anything but zero means on: "1abc"
    // reads as 1 and " 3" as 3, while "abc" and the empty text have no number and mean off.
    const struct {
        const char *stored;
        bool on;
    } cases[] = {{"1", true}, {"2", true}, {"1abc", true}, {" 3", true}, {"0", false}, {"abc", false}, {"", false}};
    for (const auto &c : cases) {
        // A home of its own for each case, made before the start, so that nothing stored by the
        // previous case is read.
        ShellHome h;
        {
            // The option has to be in the database before the program starts, because it is read
            // at the start. The block ends the connection before the program opens the same file.
            // Deleting first leaves exactly one row for the key, whether or not there was one.
            cDB db;
            db.OpenDB(h.home.userDb());
            ASSERT_TRUE(db.ExecNonQuery(QStringLiteral("DELETE FROM Settings WHERE Key='AutomaticUpdates'; "
                                                       "INSERT INTO Settings(Key,Value) VALUES('AutomaticUpdates', ")
                                            + SqlLiteral(QString::fromLatin1(c.stored)) + QStringLiteral(")"),
                                        false));
        }
        // The internet dialog is modal: it is seen, counted and closed.
        int dialogs = 0;
        // A repeating timer and not a single wait, because half the story is that no dialog comes:
        // with the option off the count must stay 0 through the whole start.
        QTimer watch;
        watch.setInterval(5);
        QObject::connect(&watch, &QTimer::timeout, [&dialogs] {
            const auto l = FormRegistry::byClass(QStringLiteral("frmUpdatesFromInet"));
            if (!l.isEmpty() && l.first()->isVisible()) {
                // Counted and hidden in the same tick, so the next tick no longer finds it visible
                // and one dialog counts once. Hiding it also ends the modal wait that holds up the
                // start.
                ++dialogs;
                l.first()->hide();
            }
        });
        watch.start();
        // Has the start build the real info window. It is taken back after the start so that it
        // does not reach later tests.
        frmMDIForm::setInfoWindowFactory([]() -> VForm * { return new frmMain(); });
        ASSERT_EQ(modMain::Main(nullptr), modMain::StartResult::Started) << c.stored;
        frmMDIForm::setInfoWindowFactory(nullptr);
        settle();
        watch.stop();
        frmMDIForm *m = modMain::mainWindow();
        ASSERT_NE(m, nullptr);
        QAction *item = m->menuItem(Menu::Preferences, 0);
        EXPECT_EQ(item->isChecked(), c.on) << c.stored;
        EXPECT_EQ(item->property("tag").toString(), c.on ? QStringLiteral("True") : QStringLiteral("False")) << c.stored;
        EXPECT_EQ(dialogs, c.on ? 1 : 0) << c.stored;
        EXPECT_TRUE(FormRegistry::byClass(QStringLiteral("frmUpdatesFromInet")).isEmpty()) << c.stored;
    }
}

TEST(Menus, ClipboardCommandsActOnTheFocusedControl)
{
    Program p;
    ASSERT_NE(p.m, nullptr);
    frmDocument *doc = p.open(1003, "1");
    ASSERT_NE(doc, nullptr);
    HtmlView *page = doc->WebBrowser1;
    page->setFocus();
    settle();
    // The clipboard commands go to the control with the focus, so the checks below would prove
    // nothing about the page without it.
    ASSERT_EQ(QApplication::focusWidget(), page);
    const QString before = page->toPlainText();
    // Select all, then cut: the page is copied, not changed.
    QApplication::clipboard()->clear();
    p.m->mnuDocument_Click(7);
    EXPECT_TRUE(page->textCursor().hasSelection());
    p.m->mnuDocument_Click(4);
    // The selected text can hold no-break spaces (U+00A0) where the clipboard has ordinary ones,
    // so they are made equal before the comparison.
    const QString selected = page->textCursor().selection().toPlainText().replace(QChar(0x00A0), QLatin1Char(' '));
    EXPECT_FALSE(selected.isEmpty());
    EXPECT_EQ(QApplication::clipboard()->text(), selected);
    // Paste into the page changes nothing.
    QApplication::clipboard()->setText(QStringLiteral("вмъкнат текст"));
    p.m->mnuDocument_Click(6);
    EXPECT_EQ(page->toPlainText(), before);

    // Another control gets the keystrokes.
    auto *edit = new QLineEdit(doc);
    edit->setText(QStringLiteral("срок"));
    edit->show();
    edit->setFocus();
    settle();
    ASSERT_EQ(QApplication::focusWidget(), edit);
    p.m->mnuDocument_Click(7);
    p.m->mnuDocument_Click(4);
    EXPECT_EQ(edit->text(), QString());
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("срок"));
    p.m->mnuDocument_Click(6);
    p.m->mnuDocument_Click(6);
    // Two pastes of "срок" give "сроксрок", which shows that pasting leaves the clipboard as it
    // was and puts the cursor behind the inserted text.
    EXPECT_EQ(edit->text(), QStringLiteral("сроксрок"));
}

TEST(Menus, TheDocumentWindowReachesTheCommandsThroughTheMainWindow)
{
    Program p;
    ASSERT_NE(p.m, nullptr);
    frmDocument *doc = p.open(1003, "1");
    ASSERT_NE(doc, nullptr);
    // The notes marker, the notes link and the popup menu call the Document menu by index.
    ASSERT_EQ(MainWindow::get(), static_cast<MainWindowApi *>(p.m));
    MainWindow::get()->runCommand(Menu::Document, 9);
    settle();
    EXPECT_TRUE(p.messages.isEmpty());
    // The notes window is found by the document's own tag, which shows that it was opened for this
    // document.
    EXPECT_NE(FormRegistry::findByTag(QStringLiteral("frmRemarks"), doc->Tag), nullptr);
    // The document's own calls of the enabling land in the main window.
    MainWindow::get()->refreshProfile();
    EXPECT_TRUE(p.enabled(Menu::File, 9));
    // Activating the info window turns printing off, and the repeated refresh must reach the same
    // result and not turn it on again because a document is still open.
    p.activate(p.m->frmMain);
    MainWindow::get()->refreshProfile();
    EXPECT_FALSE(p.enabled(Menu::File, 9));
}
