// A lawyer's first day with the program, on the demo library: started in-process as
// the program starts, driven through the main window's menus, toolbar buttons, keys and
// the info window's links, with what each step must show checked on the windows and in
// the databases. VARNIKOR_WALK_SHOTS=<folder> keeps a picture after each step (of the
// screen on a real display: scripts/walk.sh runs it so on a virtual one).
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontDialog>
#include <QGuiApplication>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QSet>
#include <QStandardPaths>
#include <QTabBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QWindow>

#include <cstdio>
#include <functional>

#include "core/ProgramState.h"
#include "tests/core/FakeDesktop.h"
#include "navigation/CategoryTree.h"
#include "navigation/DocumentListWindow.h"
#include "tests/common/ActiveWindow.h"
#include "tests/common/OpenForms.h"
#include "tests/common/LayoutFaults.h"
#include "platform/HtmlView.h"
#include "platform/WindowPlaces.h"
#include "tests/updates/PackageProducer.h"
#include "shell/ProgramWiring.h"
#include "core/SettingKeys.h"
#include "tests/shell/ShellFixture.h"
#include "updates/UpdateApplier.h"
#include "tests/common/WhenShown.h"
#include "core/cDB.h"
#include "search/frmAbrev.h"
#include "dates/frmCalendar.h"
#include "dates/frmDateChooser.h"
#include "references/frmChenDetails.h"
#include "search/frmDVView.h"
#include "search/frmDictionary.h"
#include "navigation/frmDocSelect.h"
#include "references/frmDocVersions.h"
#include "references/frmDocVersionsComp.h"
#include "viewer/frmDocument.h"
#include "navigation/frmLichnaPapka.h"
#include "shell/frmMDIForm.h"
#include "navigation/frmMain.h"
#include "references/frmPrepratki.h"
#include "viewer/frmRemarks.h"
#include "search/frmResult.h"
#include "viewer/frmSaveAs.h"
#include "search/frmSearch.h"
#include "references/frmToPrepratki.h"
#include "updates/frmUpdatesFromFile.h"
#include "dates/frmVremeviProzorec.h"
#include "viewer/frmWBFind.h"
#include "core/mdCrypting.h"
#include "core/modWinAPi.h"

namespace {

using Menu = MainWindowApi::Menu;

// Finds an open document window by its tag: "V" and a version id, such as V1003, or "D" and a
// document id, such as D101 for a document without versions. The result is null when no such
// window is open, and the steps use that as well, to check that a document did not open.
frmDocument *documentWindow(const QString &tag)
{
    return qobject_cast<frmDocument *>(FormRegistry::findByTag(QStringLiteral("frmDocument"), tag));
}

// Non-breaking spaces become plain ones, so that a step can look for "Чл. 1" however the page
// spaces it. A null view gives an empty text, which then fails the caller's check instead of
// crashing.
QString pageText(HtmlView *view)
{
    return view ? view->toPlainText().replace(QChar(0x00A0), QLatin1Char(' ')) : QString();
}

// Empty when the view or its document is missing, so a pattern run over it simply finds nothing.
QString pageHtml(HtmlView *view)
{
    return view && view->Document() ? view->Document()->bodyInnerHTML() : QString();
}

// The address of the link a page shows with the text title.
QString linkTo(HtmlView *view, const QString &title)
{
    // The title is escaped, because titles hold dots that a pattern would take for any character.
    // It has to be the whole text of the link, and the address stops at the closing quote of its
    // attribute.
    const QRegularExpression a(QStringLiteral("<a href=\"([^\"]*)\"[^>]*>") + QRegularExpression::escape(title) + QStringLiteral("</a>"),
                               QRegularExpression::CaseInsensitiveOption);
    // Without a match the captured text is empty, so callers check for an empty address before
    // they follow it.
    return a.match(pageHtml(view)).captured(1);
}

QStringList itemTexts(const QTreeWidget *tree)
{
    QStringList out;
    // Lists a node before its children, depth first, as the tree shows them when opened. The
    // lambda calls itself, which needs a named std::function captured by reference.
    std::function<void(QTreeWidgetItem *)> walk = [&](QTreeWidgetItem *i) {
        out.append(i->text(0));
        for (int c = 0; c < i->childCount(); ++c)
            walk(i->child(c));
    };
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        walk(tree->topLevelItem(i));
    return out;
}

QStringList comboTexts(const QComboBox *c)
{
    QStringList out;
    for (int i = 0; i < c->count(); ++i)
        out.append(c->itemText(i));
    return out;
}

QList<int> comboIds(const QComboBox *c)
{
    QList<int> out;
    for (int i = 0; i < c->count(); ++i)
        out.append(c->itemData(i).toInt());
    return out;
}

bool anyContains(const QStringList &l, const QString &part)
{
    for (const QString &s : l)
        if (s.contains(part))
            return true;
    return false;
}

// The first letters of the weekday names a calendar shows in its header.
QStringList weekdayNames(const stCalendar *c)
{
    // The first seven cells are the header row of the calendar.
    QStringList out;
    for (int i = 0; i < 7; ++i)
        out.append(c->cellText(i).trimmed());
    return out;
}

// Monday first. Two letters occur twice, so the whole row is compared in order and not letter by
// letter.
const QStringList kWeekdays = {QStringLiteral("П"), QStringLiteral("В"), QStringLiteral("С"), QStringLiteral("Ч"),
                               QStringLiteral("П"), QStringLiteral("С"), QStringLiteral("Н")};

// Titles as the demo library holds them. The steps find links, list rows and window titles by
// these texts, so they have to match the data to the letter.
const QString kActTitle = QStringLiteral("Закон за облагането на микропредприятията");
const QString kRulesTitle = QStringLiteral("Правилник за прилагане на Закона за облагането на микропредприятията");
const QString kDecisionTitle = QStringLiteral("Решение № 4127 от 18 март 2025 г.");

// Carries one long session. The step methods run in the order of the table in the test at the end
// and build on each other: they share the main window, the document windows in act and first, and
// whatever earlier steps left in the two databases. The helpers above the steps act as the user
// does, and note each menu item and button reached, so the last step can check that none was
// missed.
class Walk : public ::testing::Test {
public:
    void SetUp() override
    {
        // Fixed before the program starts. The status panel, the year of the State Gazette window
        // and the calendar's stored check date are all compared with this day.
        Clock::setToday(QDate(2026, 12, 31));
        const QString word = desktop.recorder(QStringLiteral("word"));
        desktop.defaultApp(QStringLiteral("fake-word.desktop"), modWinAPi::JoinCommandLine({word}) + QStringLiteral(" %U"),
                           {QStringLiteral("application/rtf")});
        const QString browser = desktop.recorder(QStringLiteral("browser"));
        desktop.defaultApp(QStringLiteral("fake-browser.desktop"), modWinAPi::JoinCommandLine({browser}) + QStringLiteral(" %u"),
                           {QStringLiteral("x-scheme-handler/http"), QStringLiteral("x-scheme-handler/https")});
        // Left empty, the variable turns the pictures off; otherwise the folder is made in
        // advance, since saving a picture does not create one.
        shots = qEnvironmentVariable("VARNIKOR_WALK_SHOTS");
        if (!shots.isEmpty())
            QDir().mkpath(shots);
    }

    // Used for the first start and again after the exit. An ASSERT in it returns only from this
    // method, which is why both callers ask HasFatalFailure() before they go on.
    void start()
    {
        // The answer given to the program's questions; the step that exits changes it to No for a
        // while.
        h.answer = modMsgBox::vbYes;
        // As main() does it.
        ProgramWiring::install();
        const auto started = modMain::Main(nullptr);
        ASSERT_EQ(started, modMain::StartResult::Started);
        m = modMain::mainWindow();
        ASSERT_NE(m, nullptr);
        m->resize(1100, 760);
        m->show();
        m->activateWindow();
        settle();
        // The steps send clicks and keys and look at the focus, which needs a window that is
        // really on the screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m));
    }

    cDB &mainDb() { return *ProgramState::instance().oDB; }
    cDB &userDb() { return *ProgramState::instance().oUserDB; }
    // Runs one query on the user's database and gives its single value as text. The steps treat an
    // empty text as "no such row" and convert numbers themselves.
    QString userValue(const QString &sql) { return userDb().GetSingleValue(sql, QString(), false).toString(); }
    QString mainValue(const QString &sql) { return mainDb().GetSingleValue(sql, QString(), false).toString(); }

    // One text for a menu and an item in it: item 4 of the menu with value 1 is "1:4". The methods
    // that record items and the final check both build their keys here, so the two always agree in
    // form.
    static QString itemKey(Menu which, int index) { return QStringLiteral("%1:%2").arg(int(which)).arg(index); }

    // The main window active, as a click on it makes it. The window system takes the
    // program's request only with a time no older than its last change of focus: under a
    // window manager the pointer moves over the status bar first, as it would to click
    // there, which gives the program a fresh time. A window the walk hides before the window
    // manager has focused it can leave the program with another active window, or none, while
    // the manager keeps the focus on the main window; the focus then goes to the screen and back.
    void activateMain()
    {
        const QString xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
        // The pointer and focus tricks are for X11 with xdotool installed. Elsewhere, the
        // offscreen platform included, the loop only asks for activation and waits.
        const bool x11 = QGuiApplication::platformName() == QLatin1String("xcb") && !xdotool.isEmpty();
        auto xdo = [&xdotool](const QStringList &args) {
            QProcess p;
            p.start(xdotool, args);
            // Bounded, so a tool that hangs holds the walk up for five seconds at most. If it does
            // not start, its output is empty and the comparison below simply does not match.
            p.waitForFinished(5000);
            return QString::fromLatin1(p.readAllStandardOutput()).trimmed();
        };
        // Ends as soon as the main window is active and gives up after ten rounds. One round waits
        // up to 300 ms, with 50 ms more under X11, so the waits alone come to about 3.5 seconds at
        // worst.
        for (int i = 0; i < 10 && QApplication::activeWindow() != m; ++i) {
            if (x11) {
                // One pixel further right in each round: a pointer sent to the place where it
                // already stands would not move and so would give no fresh time.
                const QPoint at = m->mapToGlobal(QPoint(4 + i, m->height() - 4));
                xdo({QStringLiteral("mousemove"), QString::number(at.x()), QString::number(at.y())});
                // The window manager already has the focus on the main window although the program
                // does not count it as active. Asking for the same focus again would change
                // nothing, so it is first given to the root window, which the search at depth 0
                // finds, and then brought back.
                if (xdo({QStringLiteral("getwindowfocus")}) == QString::number(m->winId())) {
                    xdo({QStringLiteral("windowfocus"), xdo({QStringLiteral("search"), QStringLiteral("--maxdepth"), QStringLiteral("0"),
                                                           QStringLiteral("--name"), QString()})});
                    xdo({QStringLiteral("windowactivate"), QString::number(m->winId())});
                }
                QTest::qWait(50);
            }
            m->windowHandle()->requestActivate();
            if (QTest::qWaitFor([this] { return QApplication::activeWindow() == m; }, 300))
                break;
        }
        // Not fatal: the step goes on, and the title of the window that is active instead helps to
        // explain what fails next.
        if (QApplication::activeWindow() != m)
            ADD_FAILURE() << "the main window did not become active: "
                          << (QApplication::activeWindow() ? QApplication::activeWindow()->windowTitle().toStdString() : std::string("none"));
        settle();
    }

    // A menu item as the user clicks it.
    void menu(Menu which, int index)
    {
        activateMain();
        QAction *a = m->menuItem(which, index);
        ASSERT_NE(a, nullptr) << int(which) << " " << index;
        // Triggering a disabled action does nothing, so without this check the walk would count
        // the item as reached although nothing happened.
        ASSERT_TRUE(a->isEnabled()) << a->text().toStdString();
        reachedItems.insert(itemKey(which, index));
        a->trigger();
        settle();
    }

    // A toolbar button as the user clicks it.
    void button(const char *key)
    {
        activateMain();
        QAction *a = m->toolbarButton(QString::fromLatin1(key));
        ASSERT_NE(a, nullptr) << key;
        auto *b = qobject_cast<QToolButton *>(m->Toolbar1->widgetForAction(a));
        ASSERT_NE(b, nullptr) << key;
        // A picture whose name ends in "Gray" marks a button as switched off, so a step that wants
        // to press it came at the wrong moment.
        ASSERT_FALSE(a->property("picture").toString().endsWith(QLatin1String("Gray"))) << key;
        // Stored under the object name of the action, which is what the final check looks for.
        reachedButtons.insert(a->objectName());
        b->click();
        settle();
    }

    // A shortcut typed into the main window.
    void key(const QKeySequence &keys)
    {
        activateMain();
        for (int which = 0; which < 7; ++which)
            for (QAction *a : m->menuOf(Menu(which))->actions())
                if (a->shortcut() == keys && a->data().isValid())
                    reachedItems.insert(itemKey(Menu(which), a->data().toInt()));
        QTest::keySequence(m, keys);
        // The platform keeps the modifiers of the last key event: let go of them, or the next
        // click in the walk would count as one with Ctrl held.
        QTest::keyRelease(m, Qt::Key_Control);
        settle();
    }

    // A link of the info window as the browser hands it to the window's link handler.
    void infoLink(const QString &url)
    {
        frmMain *info = frmMain::instance();
        ASSERT_NE(info, nullptr);
        bool cancel = false;
        // The handler reports through cancel that it dealt with the address itself. All the
        // program's own links must do so; otherwise the view would try to load something like
        // "?loadtit=1tp=1#top" as a page.
        info->wbInfo_BeforeNavigate2(url, cancel);
        EXPECT_TRUE(cancel) << url.toStdString();
        settle();
    }

    // Activates the main window before the form inside it. The steps call this before nearly every
    // command on the act, because the window opened by the previous command stands in front of it.
    void activate(VForm *w)
    {
        activateMain();
        w->focusForm();
        settle();
    }

    // A key as the user types it: to the control with the focus, wherever that is.
    void typeKey(Qt::Key k)
    {
        // Without a focused control the key goes to the active window itself. With neither there
        // is nowhere to type, and the step fails here instead of passing a null target on.
        QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
        ASSERT_NE(target, nullptr);
        QTest::keyClick(target, k);
        settle();
    }

    // Whether the window manager takes the main window off the screen within a while (only a
    // window manager can; on a bare screen there is nothing to wait for).
    bool mainWindowGoes()
    {
        // The callers expect that nothing happens, so on a display the full 1.5 seconds pass each
        // time. The offscreen platform has no window manager, and one look at the state is enough.
        const int wait = QGuiApplication::platformName() == QLatin1String("offscreen") ? 0 : 1500;
        return QTest::qWaitFor([this] { return m->isMinimized() || !m->isVisible(); }, wait);
    }

    void shot(const QString &name)
    {
        // Counts every call, with pictures on or off, so a picture keeps its number as long as the
        // steps do. The first five steps take one each; the one inside the comparison is then
        // 06-comparison-window.png, and the one after that step has number 07.
        ++shotNumber;
        if (shots.isEmpty() || !m)
            return;
        QPixmap picture;
        QScreen *screen = QGuiApplication::primaryScreen();
        // On a display the whole screen is taken, dialogs and other windows included. Offscreen
        // only the main window can be drawn.
        if (QGuiApplication::platformName() != QLatin1String("offscreen") && screen)
            picture = screen->grabWindow(0);
        else
            picture = m->grab();
        picture.save(QStringLiteral("%1/%2-%3.png").arg(shots).arg(shotNumber, 2, 10, QLatin1Char('0')).arg(name));
    }

    // The messages shown since the last call, taken.
    QStringList takeMessages()
    {
        QStringList out;
        for (const Message &msg : h.messages)
            out.append(msg.text);
        seen.append(h.messages);
        h.messages.clear();
        return out;
    }

    // The window shows every text whole, its controls apart and inside it.
    void expectLaidOut(const QWidget *w, const char *what, const layout_faults::Allowed &allowed = {})
    {
        ASSERT_NE(w, nullptr) << what;
        const QStringList faults = layoutFaults(w, allowed);
        EXPECT_TRUE(faults.isEmpty()) << what << ":\n  " << faults.join(QStringLiteral("\n  ")).toStdString();
    }

    // A step ends with this when no message should have appeared, or when it has already taken the
    // ones it expected. The messages are removed in any case, so one message is not reported again
    // by later steps.
    void expectQuiet(const char *what)
    {
        const QStringList shown = takeMessages();
        EXPECT_TRUE(shown.isEmpty()) << what << ": " << shown.join(QStringLiteral(" | ")).toStdString();
    }

    // Runs one step with its name attached to every failure inside it. An ASSERT in the step
    // returns to this method, so the messages are cleared and the picture is taken after a failed
    // step too, showing where it stopped.
    void run(const char *name, void (Walk::*step)())
    {
        SCOPED_TRACE(name);
        std::fprintf(stderr, "walk: %s\n", name);
        (this->*step)();
        // Whatever the step left unread is moved away, so the next step starts with no messages.
        takeMessages();
        shot(QString::fromLatin1(name));
    }

    // --- the steps ---------------------------------------------------------------

    void startTheProgram()
    {
        // The checks below use the main window, so the step stops when the start itself has
        // failed.
        start();
        if (HasFatalFailure())
            return;
        EXPECT_TRUE(m->windowTitle().startsWith(QStringLiteral("Варникор"))) << m->windowTitle().toStdString();
        EXPECT_EQ(m->panelText(1), QStringLiteral("2026.12.31"));
        frmMain *info = frmMain::instance();
        ASSERT_NE(info, nullptr);
        EXPECT_TRUE(info->isVisible());
        EXPECT_EQ(info->pageSelector(), QStringLiteral("info"));
        EXPECT_TRUE(pageText(info->wbInfo).contains(QStringLiteral("Нови документи")));
        // The tabs of the category roots, the default one first.
        ASSERT_GE(info->TabStrip1->count(), 3);
        EXPECT_EQ(info->TabStrip1->tabText(0), QStringLiteral("По тематика"));
        expectQuiet("start");
    }

    void openACategory()
    {
        frmMain *info = frmMain::instance();
        ASSERT_NE(info, nullptr);
        // The tree keys its nodes by "N" and the category id, while the page selector checked
        // below holds the bare id: node N3 gives "3".
        QTreeWidgetItem *root = info->tvCats->node(QStringLiteral("N2"));
        ASSERT_NE(root, nullptr);
        emit info->tvCats->itemClicked(root, 0);
        settle();
        QTreeWidgetItem *leaf = info->tvCats->node(QStringLiteral("N3"));
        ASSERT_NE(leaf, nullptr);
        EXPECT_EQ(leaf->text(0), QStringLiteral("Данъци върху доходите и оборота"));
        // A real click both moves the selection and sends the signal. Emitting the signal does
        // only the second, so the current item is set first.
        info->tvCats->setCurrentItem(leaf);
        emit info->tvCats->itemClicked(leaf, 0);
        settle();
        EXPECT_EQ(info->pageSelector(), QStringLiteral("3"));
        const QString text = pageText(info->wbInfo);
        // The third title matters again later: under an as-of date before its publication it must
        // be missing from this same page.
        for (const QString &title : {kActTitle, kRulesTitle, kDecisionTitle})
            EXPECT_TRUE(text.contains(title)) << title.toStdString();
        expectQuiet("category");
    }

    void openTheActFromItsTitle()
    {
        frmMain *info = frmMain::instance();
        ASSERT_NE(info, nullptr);
        // The address is read from the page and not written into the test, so this also checks
        // that the page offers a link that the program can follow.
        const QString link = linkTo(info->wbInfo, kActTitle);
        ASSERT_FALSE(link.isEmpty()) << pageHtml(info->wbInfo).left(2000).toStdString();
        infoLink(link);
        // The first link leads to the current version, 1003. Many later steps work on this window
        // through act and check first that it still exists.
        act = documentWindow(QStringLiteral("V1003"));
        ASSERT_NE(act, nullptr);
        EXPECT_TRUE(act->windowTitle().contains(kActTitle)) << act->windowTitle().toStdString();
        EXPECT_EQ(m->mdiArea->currentSubWindow(), act->subWindow());
        EXPECT_TRUE(pageText(act->WebBrowser1).contains(QStringLiteral("Чл. 1")));
        // The opening is in the history of opened documents.
        EXPECT_FALSE(userValue(QStringLiteral("SELECT id FROM od WHERE dvi=1003 AND tp='1'")).isEmpty());
        // The Links commands are on for an act's version.
        EXPECT_TRUE(m->menuItem(Menu::Links, 0)->isEnabled());
        expectQuiet("act");
    }

    void walkItsTree()
    {
        ASSERT_NE(act, nullptr);
        QStringList nodes = itemTexts(act->TreeView1);
        ASSERT_GT(nodes.size(), 3);
        EXPECT_TRUE(anyContains(nodes, QStringLiteral("Чл. 1"))) << nodes.join(QLatin1Char('|')).toStdString();
        // A click on a node of the tree selects it.
        QTreeWidgetItem *node = nullptr;
        // Takes the first match and keeps it, since "Чл. 2" is also the start of an article such
        // as "Чл. 20".
        for (QTreeWidgetItem *i : act->TreeView1->findItems(QStringLiteral("Чл. 2"), Qt::MatchStartsWith | Qt::MatchRecursive))
            node = node ? node : i;
        ASSERT_NE(node, nullptr);
        act->TreeView1->setCurrentItem(node);
        emit act->TreeView1->itemClicked(node, 0);
        settle();
        EXPECT_EQ(act->TreeView1->currentItem(), node);
        expectQuiet("tree");
    }

    void openAnotherVersion()
    {
        ASSERT_NE(act, nullptr);
        EXPECT_EQ(comboIds(act->cboVersion), (QList<int>{1003, 1002, 1001}));
        const int older = act->cboVersion->findData(1001);
        ASSERT_GE(older, 0);
        // QComboBox sends activated only when the user chooses, so it is emitted by hand. The
        // emission does not move the combo's own index, and the check below that the window still
        // shows 1003 relies on the program leaving it alone as well.
        emit act->cboVersion->activated(older);
        settle();
        first = documentWindow(QStringLiteral("V1001"));
        ASSERT_NE(first, nullptr);
        EXPECT_NE(first, act.data());
        EXPECT_EQ(m->mdiArea->currentSubWindow(), first->subWindow());
        // The window of the current version stays as it was.
        ASSERT_TRUE(act);
        EXPECT_EQ(act->cboVersion->currentData().toInt(), 1003);
        expectQuiet("another version");
    }

    void compareTheTwo()
    {
        ASSERT_TRUE(act && first);
        activate(act);
        button("Compare");
        auto *comp = only<frmDocVersionsComp>("frmDocVersionsComp");
        ASSERT_NE(comp, nullptr);
        EXPECT_EQ(comp->Rdvi, 1003);
        EXPECT_EQ(comp->Tag, QStringLiteral("V1003"));
        EXPECT_EQ(comp->cboRight->currentData().toInt(), 1003);
        // The first version chosen on the left: the page shows what was added and removed.
        comp->cboLeft->setCurrentIndex(comp->cboLeft->findData(QVariant::fromValue<qlonglong>(1001)));
        ASSERT_GE(comp->cboLeft->currentIndex(), 0);
        emit comp->cboLeft->activated(comp->cboLeft->currentIndex());
        // The comparison is still running when the signal returns. The flag is polled for up to 20
        // seconds, with events handled in between so the work can go on.
        ASSERT_TRUE(QTest::qWaitFor([comp] { return !comp->bInProgress; }, 20000));
        settle();
        const QString rows = pageHtml(comp->oWB);
        // Both marking colours must be in the page; with only one of them, either the additions or
        // the removals would be missing.
        EXPECT_TRUE(rows.contains(QStringLiteral("#CC0000")) && rows.contains(QStringLiteral("#00CC00"))) << rows.left(400).toStdString();
        shot(QStringLiteral("comparison-window"));
        expectQuiet("comparison");
    }

    void referencesToIt()
    {
        ASSERT_TRUE(act);
        activate(act);
        button("PrepratkiDO");
        auto *to = only<frmToPrepratki>("frmToPrepratki");
        ASSERT_NE(to, nullptr);
        EXPECT_EQ(to->dvi, 1003);
        activate(act);
        button("PrepratkiOT");
        auto *from = only<frmPrepratki>("frmPrepratki");
        ASSERT_NE(from, nullptr);
        EXPECT_EQ(from->dvi, 1003);
        // The history of the act's versions.
        activate(act);
        menu(Menu::Links, 3);
        auto *versions = only<frmDocVersions>("frmDocVersions");
        ASSERT_NE(versions, nullptr);
        EXPECT_EQ(versions->dvi, 1003);
        // The same three from the menu find their windows again.
        for (int item : {0, 1, 2}) {
            activate(act);
            menu(Menu::Links, item);
        }
        // One window per class after the second round of commands: the menu brought the existing
        // ones forward and made no copies.
        EXPECT_EQ(FormRegistry::byClass(QStringLiteral("frmDocVersionsComp")).size(), 1);
        EXPECT_EQ(FormRegistry::byClass(QStringLiteral("frmToPrepratki")).size(), 1);
        // The four windows are closed, so that later steps do not find them among the open ones.
        for (const char *cls : {"frmDocVersionsComp", "frmToPrepratki", "frmPrepratki", "frmDocVersions"})
            for (VForm *f : FormRegistry::byClass(QString::fromLatin1(cls)))
                f->unload();
        settle();
        expectQuiet("references");
    }


    void anArticlesDetails()
    {
        ASSERT_TRUE(act);
        activate(act);
        // The arrow beside an article of the act's page.
        const QRegularExpression arrow(QStringLiteral("href=\"(\\?chlendts=[^\"]*)\""), QRegularExpression::CaseInsensitiveOption);
        // Inside the page source an ampersand is written as an entity. The link handler expects
        // the plain address, so it is turned back first.
        const QString url = arrow.match(pageHtml(act->WebBrowser1)).captured(1).replace(QStringLiteral("&amp;"), QStringLiteral("&"));
        ASSERT_FALSE(url.isEmpty());
        // True means that the window recognised the address as one of its own and acted on it.
        EXPECT_TRUE(act->followLink(url));
        settle();
        auto *details = only<frmChenDetails>("frmChenDetails");
        ASSERT_NE(details, nullptr);
        EXPECT_TRUE(details->designation().startsWith(QStringLiteral("Чл."))) << details->designation().toStdString();
        EXPECT_GT(details->elementId(), 0);
        EXPECT_GT(details->cboHistory->count(), 0);
        EXPECT_FALSE(details->Text1->toPlainText().trimmed().isEmpty());
        shot(QStringLiteral("article-details-window"));
        details->unload();
        settle();
        expectQuiet("article details");
    }

    void aNoteOnIt()
    {
        ASSERT_TRUE(act);
        activate(act);
        menu(Menu::Document, 9);
        auto *notes = only<frmRemarks>("frmRemarks");
        ASSERT_NE(notes, nullptr);
        EXPECT_EQ(notes->documentWindow(), static_cast<VForm *>(act.data()));
        notes->txt->setPlainText(QStringLiteral("Да се провери срокът по чл. 2."));
        notes->Command1->click();
        settle();
        // The note is looked up by the version and its type, not by the window. The step after the
        // second start reads the same row to see that it was kept.
        EXPECT_EQ(userValue(QStringLiteral("SELECT nt FROM dn WHERE dvi=1003 AND tp='1'")), QStringLiteral("Да се провери срокът по чл. 2."));
        shot(QStringLiteral("note-window"));
        // Looked up again instead of using the earlier pointer, because saving may already have
        // closed the window.
        if (auto *n = only<frmRemarks>("frmRemarks"))
            n->unload();
        settle();
        expectQuiet("note");
    }

    void saveAsEachFormat()
    {
        ASSERT_TRUE(act);
        QStringList written;
        // The suffix of the chosen path decides the format. The first round goes through the
        // toolbar button and the other two through the menu, so both ways are used.
        for (const char *suffix : {"doc", "htm", "txt"}) {
            const QString path = home().path(QStringLiteral("act.") + QString::fromLatin1(suffix));
            // Replaces the file dialog with a function that returns the path. The function is kept
            // beyond this call, so it holds its own copy of the path and no reference.
            frmSaveAs::setChooser([path](QWidget *, const QString &, const QString &) { return path; });
            activate(act);
            if (written.isEmpty())
                button("Save");
            else
                menu(Menu::File, 4);
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
            const QByteArray bytes = f.readAll();
            EXPECT_GT(bytes.size(), 100) << suffix;
            // Word gets RTF, HTML a page without the program's links, text the plain text.
            if (QByteArray(suffix) == "doc")
                EXPECT_TRUE(bytes.startsWith("{\\rtf")) << bytes.left(40).toStdString();
            else if (QByteArray(suffix) == "htm")
                EXPECT_TRUE(bytes.contains("<") && !bytes.contains("chlendts")) << suffix;
            else
                EXPECT_FALSE(bytes.contains("<")) << suffix;
            written.append(path);
        }
        // Takes the replacement out again, so that later steps do not save to the last of these
        // paths.
        frmSaveAs::setChooser(nullptr);
        // The text file reads as the act.
        QFile text(written.last());
        ASSERT_TRUE(text.open(QIODevice::ReadOnly));
        EXPECT_TRUE(QString::fromUtf8(text.readAll()).contains(QStringLiteral("Чл. 1")));
        EXPECT_TRUE(FormRegistry::byClass(QStringLiteral("frmSaveAs")).isEmpty());
        expectQuiet("save as");
    }

    void findInPage()
    {
        ASSERT_TRUE(act);
        activate(act);
        button("LocalSearch");
        auto *find = only<frmWBFind>("frmWBFind");
        ASSERT_NE(find, nullptr);
        EXPECT_TRUE(find->isVisible());
        find->txtFind->setText(QStringLiteral("предприятия"));
        find->cmdFind_Click();
        settle();
        // Compared in lower case, since the page may have the word with a capital.
        EXPECT_EQ(act->WebBrowser1->textCursor().selectedText().toLower(), QStringLiteral("предприятия"));
        shot(QStringLiteral("find-window"));
        // Closed after each way of opening it; otherwise the menu and the key could pass on a
        // window that was already there.
        find->unload();
        settle();
        // From the menu and by its key too: the one find window each time.
        activate(act);
        menu(Menu::Document, 1);
        ASSERT_NE(only<frmWBFind>("frmWBFind"), nullptr);
        only<frmWBFind>("frmWBFind")->unload();
        settle();
        activate(act);
        key(QKeySequence(QStringLiteral("Ctrl+F")));
        ASSERT_NE(only<frmWBFind>("frmWBFind"), nullptr);
        only<frmWBFind>("frmWBFind")->unload();
        settle();
        expectQuiet("find in page");
    }

    void printPreviewAndPrint()
    {
        ASSERT_TRUE(act);
        activate(act);
        int previews = 0;
        // Set up before the button is pressed, as the press does not return while the dialog is
        // open. The counter is what proves that the dialog came up: if it never did, the press
        // would return all the same.
        whenModalShown<QPrintPreviewDialog>([&previews](QPrintPreviewDialog *d) {
            ++previews;
            d->reject();
        });
        button("PrintPreview");
        EXPECT_EQ(previews, 1);
        activate(act);
        whenModalShown<QPrintPreviewDialog>([&previews](QPrintPreviewDialog *d) {
            ++previews;
            d->reject();
        });
        menu(Menu::File, 8);
        EXPECT_EQ(previews, 2);
        // Print: the printer dialog, cancelled.
        int printDialogs = 0;
        activate(act);
        whenModalShown<QPrintDialog>([&printDialogs](QPrintDialog *d) {
            ++printDialogs;
            // Cancelled, so that nothing is sent to a printer.
            d->reject();
        });
        button("Print");
        activate(act);
        whenModalShown<QPrintDialog>([&printDialogs](QPrintDialog *d) {
            ++printDialogs;
            d->reject();
        });
        menu(Menu::File, 9);
        EXPECT_EQ(printDialogs, 2);
        // The printer's page setup, cancelled.
        int setups = 0;
        activate(act);
        // Any modal dialog is accepted, since the step does not depend on the class of the page
        // setup dialog.
        whenModalShown<QDialog>([&setups](QDialog *d) {
            ++setups;
            d->reject();
        });
        menu(Menu::File, 7);
        EXPECT_EQ(setups, 1);
        EXPECT_TRUE(act);
        expectQuiet("print");
    }

    void openInWord()
    {
        ASSERT_TRUE(act);
        activate(act);
        button("OpenInWord");
        // The application is a separate process, so its record appears some time after the click;
        // the wait ends as soon as it has run.
        ASSERT_TRUE(QTest::qWaitFor([&] { return desktop.ran(QStringLiteral("word")); }, 10000));
        const QStringList args = desktop.recorded(QStringLiteral("word"));
        // A path with spaces passed without quoting would arrive as several arguments and fail
        // here.
        ASSERT_EQ(args.size(), 1);
        EXPECT_TRUE(args[0].endsWith(QLatin1String(".rtf")) || args[0].endsWith(QLatin1String(".doc")))
            << args[0].toStdString();
        activate(act);
        menu(Menu::File, 5);
        expectQuiet("open in Word");
    }

    void fileItInThePersonalFolder()
    {
        ASSERT_TRUE(act);
        activate(act);
        button("Favorites");
        frmLichnaPapka *folder = frmLichnaPapka::instance();
        ASSERT_NE(folder, nullptr);
        ASSERT_TRUE(folder->isVisible());
        // A new folder under the first root...
        QTreeWidgetItem *root = folder->tvwCategories->topLevelItem(0);
        ASSERT_NE(root, nullptr);
        folder->tvwCategories->setCurrentItem(root);
        folder->txtFolderName->setText(QStringLiteral("Дело Петров"));
        folder->cmd[0]->click();
        settle();
        // The id is read from the database because the tree finds its nodes by it. An empty answer
        // means that the folder was not stored, whatever the window shows.
        const QString fid = userValue(QStringLiteral("SELECT id FROM fv WHERE nm='Дело Петров'"));
        ASSERT_FALSE(fid.isEmpty());
        QTreeWidgetItem *made = folder->nodeOf(fid.toInt());
        ASSERT_NE(made, nullptr);
        folder->tvwCategories->setCurrentItem(made);
        // ...and the act picked from the open documents.
        QStringList offered;
        // The picker opens inside the click on cmd[3] below, so the answer to it is prepared
        // first. It notes every key offered and leaves only V1003 selected, also taking away a
        // selection that the picker may have made itself.
        whenShown<frmDocSelect>([] { return only<frmDocSelect>("frmDocSelect"); }, [&offered](frmDocSelect *pick) {
            for (int i = 0; i < pick->ListView1->count(); ++i) {
                QListWidgetItem *it = pick->ListView1->item(i);
                offered.append(it->data(Qt::UserRole).toString());
                it->setSelected(it->data(Qt::UserRole).toString() == QLatin1String("V1003"));
            }
            pick->OKButton->click();
        });
        folder->cmd[3]->click();
        settle();
        EXPECT_TRUE(offered.contains(QStringLiteral("V1003"))) << offered.join(QLatin1Char(',')).toStdString();
        // One row for this folder and version: the document was filed, and filed once.
        EXPECT_EQ(userValue(QStringLiteral("SELECT COUNT(*) FROM dfv WHERE fid=") + fid + QStringLiteral(" AND dvi=1003")),
                  QStringLiteral("1"));
        ASSERT_EQ(folder->ListView1->count(), 1);
        EXPECT_TRUE(folder->ListView1->item(0)->text().contains(kActTitle)) << folder->ListView1->item(0)->text().toStdString();
        shot(QStringLiteral("personal-folder-window"));
        folder->unload();
        settle();
        // A case of every open document, from the Extras menu.
        activate(act);
        // The number of folders before the command. The case must add exactly one, and as the
        // newest it has the highest id, which is how it is found below.
        const QString folders = userValue(QStringLiteral("SELECT COUNT(*) FROM fv"));
        menu(Menu::Extras, 5);
        EXPECT_EQ(userValue(QStringLiteral("SELECT COUNT(*) FROM fv")).toInt(), folders.toInt() + 1);
        const QString caseId = userValue(QStringLiteral("SELECT MAX(id) FROM fv"));
        EXPECT_EQ(userValue(QStringLiteral("SELECT COUNT(*) FROM dfv WHERE fid=") + caseId + QStringLiteral(" AND dvi IN (1001, 1003)")),
                  QStringLiteral("2"));
        if (frmLichnaPapka *f = frmLichnaPapka::instance())
            f->unload();
        // The folder from the menu too.
        menu(Menu::Extras, 4);
        // The window was closed before, so this one is new and has read the folder from the
        // database again.
        ASSERT_NE(frmLichnaPapka::instance(), nullptr);
        EXPECT_NE(frmLichnaPapka::instance()->nodeOf(fid.toInt()), nullptr);
        frmLichnaPapka::instance()->unload();
        settle();
        expectQuiet("personal folder");
    }

    void globalSearch()
    {
        key(QKeySequence(QStringLiteral("Ctrl+G")));
        frmSearch *s = frmSearch::instance();
        ASSERT_NE(s, nullptr);
        EXPECT_TRUE(s->isVisible());
        // Hidden between the three ways of opening it, so that each of them has to bring it up by
        // itself.
        s->hide();
        button("GlobalSearch");
        EXPECT_TRUE(s->isVisible());
        s->hide();
        menu(Menu::Document, 0);
        EXPECT_TRUE(s->isVisible());
        // The date chooser names the weekdays in Bulgarian, as the other calendars do.
        s->cmdFrom_Click();
        settle();
        auto *chooser = only<frmDateChooser>("frmDateChooser");
        ASSERT_NE(chooser, nullptr);
        EXPECT_EQ(weekdayNames(chooser->stCalendar1), kWeekdays);
        chooser->hide();
        // An empty search: its message, and no list.
        const int lists = int(FormRegistry::byClass(QStringLiteral("frmResult")).size());
        s->activateWindow();
        QApplication::setActiveWindow(s);
        settle();
        s->txtSearch->clear();
        s->Command1_Click();
        settle();
        EXPECT_EQ(takeMessages().size(), 1);
        EXPECT_EQ(int(FormRegistry::byClass(QStringLiteral("frmResult")).size()), lists);
        // A word in the texts: the act is among the hits, and opens with the word selected.
        for (VForm *f : FormRegistry::byClass(QStringLiteral("frmDocument")))
            if (f->Tag == QLatin1String("V1003"))
                f->unload();
        settle();
        // With titles only, the word would not be looked for in the texts, and the selection in
        // the opened page could not be checked.
        s->chkTitlesOnly->setChecked(false);
        s->txtSearch->setText(QStringLiteral("облагане"));
        s->Command1_Click();
        // The search goes on after the call returns. The result list is read only once it has
        // ended.
        ASSERT_TRUE(QTest::qWaitFor([s] { return !s->isSearching(); }, 20000));
        settle();
        frmResult *r = s->lastResult();
        ASSERT_NE(r, nullptr);
        int row = -1;
        // Finds the row by the document key and not by its place, since the order of the hits is
        // not what this step is about. Without the act among them, row stays -1 and the next check
        // stops the step.
        for (int i = 0; i < r->model()->rowCount(); ++i)
            if (r->model()->hit(i)->key == QLatin1String("V1003"))
                row = i;
        ASSERT_GE(row, 0);
        // The hit clicked in the list, then Open.
        r->ListView1->setCurrentIndex(r->model()->index(row, 0));
        ASSERT_EQ(r->selectedHits().size(), 1);
        r->cmdOpen->click();
        settle();
        // The window that act pointed to was closed above, so it is taken anew for the steps that
        // follow.
        act = documentWindow(QStringLiteral("V1003"));
        ASSERT_NE(act, nullptr);
        EXPECT_EQ(act->WebBrowser1->textCursor().selectedText().toLower(), QStringLiteral("облагане"));
        // The find window stands over it with the word, for the next hit.
        auto *find = only<frmWBFind>("frmWBFind");
        ASSERT_NE(find, nullptr);
        EXPECT_EQ(find->txtFind->text(), QStringLiteral("облагане"));
        shot(QStringLiteral("search-hit"));
        find->unload();
        if (frmResult *last = s->lastResult())
            last->unload();
        s->hide();
        settle();
        expectQuiet("search");
    }

    void setAnAsOfDate()
    {
        menu(Menu::Extras, 7);
        frmVremeviProzorec *dialog = only<frmVremeviProzorec>("frmVremeviProzorec");
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(dialog->isVisible());
        dialog->SetCalendarDate(QStringLiteral("2025.01.01"));
        // A click on a disabled button does nothing, so this separates a date that was not
        // accepted from a date that had no effect.
        ASSERT_TRUE(dialog->cmdOK->isEnabled());
        dialog->cmdOK->click();
        settle();
        EXPECT_TRUE(ProgramState::instance().bIsSetDate);
        EXPECT_EQ(m->panelText(2), QStringLiteral("Показано е състоянието към 01 януари 2025"));
        // The category's titles: only what was published by then.
        frmMain *info = frmMain::instance();
        ASSERT_NE(info, nullptr);
        activate(info);
        QTreeWidgetItem *leaf = info->tvCats->node(QStringLiteral("N3"));
        ASSERT_NE(leaf, nullptr);
        info->tvCats->setCurrentItem(leaf);
        emit info->tvCats->itemClicked(leaf, 0);
        settle();
        const QString text = pageText(info->wbInfo);
        // The decision dates from 18 March 2025, after the chosen 1 January 2025, so it drops out
        // of the three titles seen before; the act and its rules remain.
        EXPECT_TRUE(text.contains(kActTitle));
        EXPECT_TRUE(text.contains(kRulesTitle));
        EXPECT_FALSE(text.contains(kDecisionTitle));
        // The act opened again lists the versions of then.
        const QString link = linkTo(info->wbInfo, kActTitle);
        ASSERT_FALSE(link.isEmpty()) << pageHtml(info->wbInfo).left(2000).toStdString();
        // The open windows were filled without a date. They are closed, so that the act opens anew
        // under it.
        for (VForm *f : FormRegistry::byClass(QStringLiteral("frmDocument")))
            f->unload();
        settle();
        infoLink(link);
        // The same title now leads to version 1001, and its combo offers nothing newer. With the
        // date ignored, V1003 would open instead.
        frmDocument *then = documentWindow(QStringLiteral("V1001"));
        ASSERT_NE(then, nullptr);
        EXPECT_EQ(comboIds(then->cboVersion), QList<int>{1001});
        EXPECT_EQ(documentWindow(QStringLiteral("V1003")), nullptr);
        // The search offers no "last versions only" while the date is set.
        frmSearch *s = frmSearch::instance();
        ASSERT_NE(s, nullptr);
        s->show();
        s->activateWindow();
        QApplication::setActiveWindow(s);
        settle();
        EXPECT_FALSE(s->chkLastVer->isEnabled());
        s->hide();
        settle();
        // A decision published later does not open.
        infoLink(QStringLiteral("?loadtit=101tp=3#top"));
        EXPECT_EQ(documentWindow(QStringLiteral("D101")), nullptr);
        EXPECT_EQ(takeMessages(), QStringList{QStringLiteral("Документът не е в сила към избраната дата.")});
        // The windows held before are gone; act now stands for the version of the chosen date.
        act = then;
        expectQuiet("as-of date");
    }

    void clearTheAsOfDate()
    {
        // The status panel opens the dialog again.
        emit m->panel2->clicked();
        settle();
        frmVremeviProzorec *dialog = only<frmVremeviProzorec>("frmVremeviProzorec");
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(dialog->isVisible());
        dialog->cmdClear->click();
        settle();
        EXPECT_FALSE(ProgramState::instance().bIsSetDate);
        EXPECT_EQ(m->panelText(2), QStringLiteral("Показани са всички документи"));
        // The same address that was refused while the date was set, so only the cleared date can
        // explain that it opens now.
        infoLink(QStringLiteral("?loadtit=101tp=3#top"));
        frmDocument *decision = documentWindow(QStringLiteral("D101"));
        ASSERT_NE(decision, nullptr);
        EXPECT_TRUE(decision->windowTitle().contains(kDecisionTitle));
        // A single document: the Links commands are off.
        EXPECT_FALSE(m->menuItem(Menu::Links, 0)->isEnabled());
        expectQuiet("as-of date cleared");
    }

    void anUnknownDocumentInALink()
    {
        // The count is compared afterwards, so an empty window left behind by the failed opening
        // would be noticed.
        const int before = int(FormRegistry::byClass(QStringLiteral("frmDocument")).size());
        infoLink(QStringLiteral("?loadver=999999tp=1#top"));
        EXPECT_EQ(int(FormRegistry::byClass(QStringLiteral("frmDocument")).size()), before);
        const QStringList shown = takeMessages();
        ASSERT_EQ(shown.size(), 1) << shown.join(QStringLiteral(" | ")).toStdString();
        EXPECT_TRUE(shown[0].contains(QStringLiteral("не е намерен"))) << shown[0].toStdString();
        // The walk goes on: the info window still answers its links.
        infoLink(QStringLiteral("?loadtit=1tp=1#top"));
        // The current version again, after the as-of steps had put 1001 into act. The steps below
        // expect 1003.
        act = documentWindow(QStringLiteral("V1003"));
        ASSERT_NE(act, nullptr);
        expectQuiet("unknown document");
    }

    void theDeadlineCalendar()
    {
        button("Calendar");
        auto *cal = only<frmCalendar>("frmCalendar");
        ASSERT_NE(cal, nullptr);
        EXPECT_TRUE(cal->isVisible());
        EXPECT_EQ(cal->tabKey(), QStringLiteral("k1"));
        EXPECT_FALSE(pageText(cal->WebBrowser1).trimmed().isEmpty());
        // The fixed today as year, month and day without separators: 2026.12.31 becomes 20261231.
        EXPECT_EQ(ModStaticOptions::GetOptions().DBProperty(QString::fromLatin1(SettingKey::OPT_TMR_CHECK)),
                  QStringLiteral("20261231"));
        shot(QStringLiteral("calendar-window"));
        cal->unload();
        settle();
        menu(Menu::Extras, 9);
        ASSERT_NE(only<frmCalendar>("frmCalendar"), nullptr);
        only<frmCalendar>("frmCalendar")->unload();
        settle();
        expectQuiet("calendar");
    }

    void abbreviations()
    {
        key(QKeySequence(QStringLiteral("Ctrl+B")));
        auto *abrev = only<frmAbrev>("frmAbrev");
        ASSERT_NE(abrev, nullptr);
        abrev->Combo1->setText(QStringLiteral("ЗОМП"));
        abrev->Combo1_Change();
        // The handler is called directly instead of waiting for the timer. By the time of the
        // check below the list is then filled, however slow the machine is.
        abrev->Timer1_Timer();
        settle();
        ASSERT_GT(abrev->List1->count(), 0);
        EXPECT_TRUE(abrev->List1->item(0)->text().contains(QStringLiteral("ЗОМП"))) << abrev->List1->item(0)->text().toStdString();
        shot(QStringLiteral("abbreviations-window"));
        abrev->unload();
        settle();
        button("Abrev");
        ASSERT_NE(only<frmAbrev>("frmAbrev"), nullptr);
        only<frmAbrev>("frmAbrev")->unload();
        menu(Menu::Document, 2);
        ASSERT_NE(only<frmAbrev>("frmAbrev"), nullptr);
        only<frmAbrev>("frmAbrev")->unload();
        settle();
        expectQuiet("abbreviations");
    }

    void dictionary()
    {
        button("Rechnik");
        auto *dict = only<frmDictionary>("frmDictionary");
        ASSERT_NE(dict, nullptr);
        // The step chooses entry 1, so at least two entries are needed; the same goes for the acts
        // below.
        ASSERT_GT(dict->cboName->count(), 1);
        // A term, then an act that defines it.
        dict->cboName->setCurrentIndex(1);
        // Setting the index from code is not the user's choice, so the handler for the click is
        // called by hand.
        dict->cboName_Click();
        settle();
        ASSERT_GT(dict->cboLaw->count(), 1);
        dict->cboLaw->setCurrentIndex(1);
        dict->cboLaw_Click();
        settle();
        EXPECT_FALSE(dict->Text1->toPlainText().trimmed().isEmpty())
            << dict->cboName->currentText().toStdString() << " / " << dict->cboLaw->currentText().toStdString();
        shot(QStringLiteral("dictionary-window"));
        dict->unload();
        settle();
        menu(Menu::Extras, 11);
        ASSERT_NE(only<frmDictionary>("frmDictionary"), nullptr);
        only<frmDictionary>("frmDictionary")->unload();
        settle();
        expectQuiet("dictionary");
    }

    void stateGazette()
    {
        button("DVView");
        auto *dv = only<frmDVView>("frmDVView");
        ASSERT_NE(dv, nullptr);
        // The year of the fixed today, not of the machine's clock.
        EXPECT_EQ(dv->cboYear->currentText(), QStringLiteral("2026"));
        ASSERT_GT(dv->cboDV->count(), 1);
        // Issue 96 of 2026 published the current version of the act.
        const int issue = dv->cboDV->findText(QStringLiteral("ДВ. 96 от"), Qt::MatchStartsWith);
        ASSERT_GE(issue, 0) << comboTexts(dv->cboDV).join(QLatin1Char('|')).toStdString();
        dv->cboDV->setCurrentIndex(issue);
        dv->cboDV_Click();
        settle();
        EXPECT_TRUE(pageText(dv->wbOfic).contains(kActTitle)) << pageText(dv->wbOfic).left(400).toStdString();
        shot(QStringLiteral("state-gazette-window"));
        dv->unload();
        settle();
        menu(Menu::Extras, 2);
        ASSERT_NE(only<frmDVView>("frmDVView"), nullptr);
        only<frmDVView>("frmDVView")->unload();
        settle();
        expectQuiet("State Gazette");
    }

    void newDocumentsAndHistory()
    {
        // From the start page's link.
        menu(Menu::Help, 0);
        frmMain *info = frmMain::instance();
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->pageSelector(), QStringLiteral("help"));
        // Back from the help page to the start page, whose link opens the list of new documents.
        info->webGO(QStringLiteral("info.htm"), QStringLiteral("info"));
        infoLink(QStringLiteral("newwin"));
        auto *news = only<DocumentListWindow>("frmNewStuff");
        ASSERT_NE(news, nullptr);
        EXPECT_FALSE(news->isEmptyList());
        EXPECT_TRUE(anyContains(itemTexts(news->TreeView1), QStringLiteral("Съобщение за новите банкови сметки")))
            << itemTexts(news->TreeView1).join(QLatin1Char('|')).toStdString();
        shot(QStringLiteral("new-documents-window"));
        news->unload();
        settle();
        menu(Menu::Extras, 0);
        ASSERT_NE(only<DocumentListWindow>("frmNewStuff"), nullptr);
        only<DocumentListWindow>("frmNewStuff")->unload();
        settle();
        // The history of opened documents lists the act and the decision; one opens from it.
        menu(Menu::File, 11);
        auto *history = only<DocumentListWindow>("frmOtvarqniDokumenti");
        ASSERT_NE(history, nullptr);
        const QStringList rows = itemTexts(history->TreeView1);
        EXPECT_TRUE(anyContains(rows, kActTitle)) << rows.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(anyContains(rows, kDecisionTitle)) << rows.join(QLatin1Char('|')).toStdString();
        // The decision is closed first, so that finding its window afterwards proves that the
        // history opened it.
        for (VForm *f : FormRegistry::byClass(QStringLiteral("frmDocument")))
            if (f->Tag == QLatin1String("D101"))
                f->unload();
        settle();
        QTreeWidgetItem *row = nullptr;
        // Keeps the first row that contains the title, as a document may have been opened more
        // than once.
        for (QTreeWidgetItem *i : history->TreeView1->findItems(kDecisionTitle, Qt::MatchContains | Qt::MatchRecursive))
            row = row ? row : i;
        ASSERT_NE(row, nullptr);
        history->TreeView1->setCurrentItem(row);
        history->cmdOpen_Click();
        settle();
        EXPECT_NE(documentWindow(QStringLiteral("D101")), nullptr);
        expectQuiet("new documents and history");
    }

    void preferences()
    {
        clsOptions &o = ModStaticOptions::GetOptions();
        QString chosen;
        // Answers the font dialog from inside the menu command, so it is set up before the menu is
        // used.
        whenModalShown<QFontDialog>([&chosen](QFontDialog *d) {
            QFont f(QStringLiteral("DejaVu Serif"));
            f.setPointSize(14);
            // The upright face by name: the dialog would otherwise take the first face it lists.
            f.setStyleName(QStringLiteral("Book"));
            d->setCurrentFont(f);
            // Read back from the dialog, because a machine without this font gives another family.
            // The checks then compare with what was really chosen.
            chosen = d->currentFont().family();
            d->accept();
        });
        menu(Menu::Preferences, 1);
        ASSERT_FALSE(chosen.isEmpty());
        EXPECT_EQ(o.DBProperty(QString::fromLatin1(SettingKey::FontName)), chosen);
        EXPECT_EQ(userValue(QStringLiteral("SELECT Value FROM Settings WHERE Key='FontName'")), chosen);
        // Kept for the step after the second start, which checks that the font was stored.
        fontChosen = chosen;
        EXPECT_EQ(o.DBProperty(QString::fromLatin1(SettingKey::FontItalic)), QStringLiteral("0"));
        ASSERT_TRUE(act);
        EXPECT_EQ(act->font().family(), chosen);
        // At the largest size (14 is taken as 12) every open window shows its texts whole at
        // once, the main window with its menus and status bar too.
        EXPECT_EQ(o.DBProperty(QString::fromLatin1(SettingKey::FontSize)), QStringLiteral("12"));
        EXPECT_EQ(m->mnuFile->font().pointSize(), 12);
        expectLaidOut(m, "main window");
        for (VForm *f : FormRegistry::snapshot())
            if (f->isVisible()) {
                layout_faults::Allowed allowed;
                // In a document window Frame2 may lie over the page, so this one pair does not
                // count as a fault.
                if (auto *d = qobject_cast<frmDocument *>(f))
                    allowed.overlaps = {{d->Frame2, d->WebBrowser1}};
                expectLaidOut(f, qPrintable(f->className()), allowed);
            }
        shot(QStringLiteral("document-at-12"));
        frmSearch::ShowSearch();
        settle();
        expectLaidOut(frmSearch::instance(), "search");
        shot(QStringLiteral("search-at-12"));
        frmSearch::instance()->hide();
        menu(Menu::Extras, 2);
        auto *gazette = only<frmDVView>("frmDVView");
        expectLaidOut(gazette, "State Gazette");
        shot(QStringLiteral("state-gazette-at-12"));
        if (gazette)
            gazette->unload();
        settle();
        // Automatic updates: on and off again.
        QAction *automatic = m->menuItem(Menu::Preferences, 0);
        menu(Menu::Preferences, 0);
        EXPECT_TRUE(automatic->isChecked());
        EXPECT_EQ(o.DBProperty(QString::fromLatin1(SettingKey::AutomaticUpdates)), QStringLiteral("1"));
        menu(Menu::Preferences, 0);
        EXPECT_FALSE(automatic->isChecked());
        EXPECT_EQ(o.DBProperty(QString::fromLatin1(SettingKey::AutomaticUpdates)), QStringLiteral("0"));
        expectQuiet("preferences");
    }

    // Builds the content of one update package in memory: a header that names the update it builds
    // on, then the new update's number and encoded date, then one record with the statement. For
    // "107" the header says that the package follows 106 and is itself 107.
    static QByteArray packageMember(const char *uti, const QString &statement)
    {
        producer::StreamWriter w(40, 2, UpdateApplier::kDefaultKeyModulus);
        // The first line names the base's last update (106 in the demo library).
        w.header(QStringLiteral("106"), QString::fromLatin1(uti) + QLatin1Char('|') + mdCrypting::EncodeDate(QDate(2026, 12, 30)));
        w.record('c', statement);
        return w.bytes();
    }

    // File › update from a file: the file dialog answered with path; the dialog's last status.
    QString updateFromFile(const QString &path)
    {
        whenModalShown<QFileDialog>([path](QFileDialog *d) {
            d->selectFile(path);
            // accept() is protected in QFileDialog but public in QDialog, so the call goes through
            // the base class.
            static_cast<QDialog *>(d)->accept();
        });
        // The dialog is taken once its work is over and its button says so; waiting inside
        // the look-out would hold up the work itself.
        QString status;
        whenShown<frmUpdatesFromFile>(
            [] {
                // Returns null until the dialog is visible and finished, and the look-out then
                // goes on trying. The button's text is the sign that the work is over.
                auto *d = only<frmUpdatesFromFile>("frmUpdatesFromFile");
                return d && d->isVisible() && d->cmdStop->text() == QStringLiteral("Затвори") ? d : nullptr;
            },
            [&status](frmUpdatesFromFile *d) {
                status = d->lblStatus->text();
                d->cmdStop->click();
            });
        menu(Menu::File, 0);
        settle();
        return status;
    }

    void updateFromAPackage()
    {
        // A damaged package: its message, and the base as it was.
        producer::Member broken;
        broken.name = "u107.upd";
        broken.data = packageMember("107", QStringLiteral("dy (wd, dt, dn) VALUES ('повредено', '1', 'x')"));
        // This shift of the checksum is what makes the package a damaged one.
        broken.crcDelta = 9;
        const QString bad = home().path(QStringLiteral("u107-bad.vud"));
        ASSERT_TRUE(producer::writeFile(bad, producer::ZipWriter().add(broken).bytes()));
        const QString status = updateFromFile(bad);
        EXPECT_FALSE(status.isEmpty());
        takeMessages();
        // Neither the term nor the record of update 107 may be there: a package that fails leaves
        // nothing half done, and the good one with the same number can still be applied.
        EXPECT_EQ(mainValue(QStringLiteral("SELECT COUNT(*) FROM dy WHERE wd='повредено'")), QStringLiteral("0"));
        EXPECT_EQ(mainValue(QStringLiteral("SELECT COUNT(*) FROM us WHERE uti=107")), QStringLiteral("0"));

        // A good one from the info window's link: the term is in the base, the update recorded.
        const QString good = home().path(QStringLiteral("u107.vud"));
        ASSERT_TRUE(producer::writeFile(
            good, producer::ZipWriter()
                      .add("u107.upd", packageMember("107", QStringLiteral("dy (wd, dt, dn) VALUES ('пакетен срок', '1', 'Срокът от пакета.')")))
                      .bytes()));
        const QString done = updateFromFile(good);
        // Compared with the program's own text for a finished update, so a change of its wording
        // does not break the walk.
        EXPECT_EQ(done, Texts::Get(QStringLiteral("TXT_UPDATE_FILE_DONE"))) << done.toStdString();
        EXPECT_EQ(mainValue(QStringLiteral("SELECT dn FROM dy WHERE wd='пакетен срок'")), QStringLiteral("Срокът от пакета."));
        EXPECT_EQ(mainValue(QStringLiteral("SELECT COUNT(*) FROM us WHERE uti=107")), QStringLiteral("1"));
        frmMain *info = frmMain::instance();
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->pageSelector(), QStringLiteral("info"));
        expectQuiet("update");

        // The internet update dialog opens and closes.
        whenShown<VForm>([] {
            const auto l = FormRegistry::byClass(QStringLiteral("frmUpdatesFromInet"));
            return l.isEmpty() || !l.first()->isVisible() ? nullptr : l.first();
        }, [](VForm *w) { w->hide(); });
        menu(Menu::File, 1);
        EXPECT_TRUE(FormRegistry::byClass(QStringLiteral("frmUpdatesFromInet")).isEmpty());
        takeMessages();
    }

    void theWebPageAndHelp()
    {
        button("InetPage");
        ASSERT_TRUE(QTest::qWaitFor([&] { return desktop.ran(QStringLiteral("browser")); }, 10000));
        // One argument, the address taken from the program's options, so the check follows the
        // setting and not a fixed text.
        EXPECT_EQ(desktop.recorded(QStringLiteral("browser")),
                  QStringList{ModStaticOptions::GetOptions().DBProperty(QString::fromLatin1(SettingKey::InternetPage))});
        menu(Menu::File, 2);
        // The PDF reader installer says that none ships here.
        menu(Menu::Help, 1);
        const QStringList shown = takeMessages();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(shown[0].contains(QStringLiteral("не се доставя за тази система")));
        // About, closed by the user.
        int abouts = 0;
        whenShown<VForm>([] {
            const auto l = FormRegistry::byClass(QStringLiteral("frmAbout"));
            return l.isEmpty() ? nullptr : l.first();
        }, [&abouts](VForm *w) {
            ++abouts;
            w->unload();
        });
        menu(Menu::Help, 2);
        EXPECT_EQ(abouts, 1);
        expectQuiet("help");
    }

    void clipboardCommands()
    {
        ASSERT_TRUE(act);
        activate(act);
        act->WebBrowser1->setFocus();
        settle();
        menu(Menu::Document, 7);
        EXPECT_TRUE(act->WebBrowser1->textCursor().hasSelection());
        menu(Menu::Document, 5);
        EXPECT_FALSE(QApplication::clipboard()->text().isEmpty());
        // The text before the next two commands. With everything selected, a command that changed
        // the page would show at once in the comparison.
        const QString before = act->WebBrowser1->toPlainText();
        menu(Menu::Document, 4);
        menu(Menu::Document, 6);
        EXPECT_EQ(act->WebBrowser1->toPlainText(), before);
        expectQuiet("clipboard");
    }

    void windowsMenu()
    {
        // Three documents open besides the info window.
        ASSERT_TRUE(act);
        // The as-of steps may have left only one act open. The arrangement below needs at least
        // two windows to say anything.
        if (!documentWindow(QStringLiteral("V1001")))
            infoLink(QStringLiteral("?loadver=1001tp=1#top"));
        QList<frmDocument *> docs;
        for (VForm *f : FormRegistry::byClass(QStringLiteral("frmDocument")))
            if (auto *d = qobject_cast<frmDocument *>(f); d && d->subWindow())
                docs.append(d);
        ASSERT_GE(docs.size(), 2);
        menu(Menu::Windows, 0);
        // The area the arrangement shares: windows taller than it (opened before the status
        // bar grew with the font) no longer give it scroll bars.
        const QRect area(QPoint(0, 0), m->mdiArea->viewport()->size());
        QList<QPoint> corners;
        for (frmDocument *d : docs)
            corners.append(d->subWindow()->geometry().topLeft());
        // A set drops equal corners, so its size falls short as soon as two of the cascaded
        // windows start at the same point.
        EXPECT_EQ(QSet<QPoint>(corners.begin(), corners.end()).size(), docs.size()) << "cascade";
        // The tiles share the area among the windows that are not minimised; those stay as they are.
        QList<frmDocument *> open;
        // Collected before the tiling, because the minimised windows get no share of the area and
        // are checked apart from the others.
        for (frmDocument *d : docs)
            if (!d->subWindow()->isMinimized())
                open.append(d);
        ASSERT_GE(open.size(), 2);
        menu(Menu::Windows, 1);
        // Tiled horizontally, the windows lie one above the other and each takes the full width.
        // Tiled vertically, they stand side by side at full height.
        for (frmDocument *d : open)
            EXPECT_EQ(d->subWindow()->geometry().width(), area.width()) << "tiled horizontally";
        menu(Menu::Windows, 2);
        for (frmDocument *d : open)
            EXPECT_EQ(d->subWindow()->geometry().height(), area.height()) << "tiled vertically";
        for (frmDocument *d : docs) {
            if (!open.contains(d)) {
                EXPECT_TRUE(d->subWindow()->isMinimized());
            }
        }
        EXPECT_EQ(frmMain::instance()->subWindow()->geometry(), area);
        // Six result lists tiled vertically: each shows its buttons whole and apart.
        {
            frmSearch *s = frmSearch::instance();
            ASSERT_NE(s, nullptr);
            s->txtSearch->setText(QStringLiteral("облагане"));
            // Guarded pointers: a list that closes in between becomes null, and the check below
            // reports it instead of using a dead window.
            QList<QPointer<frmResult>> lists;
            for (int i = 0; i < 6; ++i) {
                s->Command1_Click();
                // Each search has to end before the next one starts; otherwise lastResult() could
                // give the same list twice.
                ASSERT_TRUE(QTest::qWaitFor([s] { return !s->isSearching(); }, 20000));
                settle();
                lists.append(s->lastResult());
            }
            s->hide();
            menu(Menu::Windows, 2);
            shot(QStringLiteral("six-result-lists"));
            for (const QPointer<frmResult> &r : lists) {
                ASSERT_TRUE(r && r->subWindow());
                EXPECT_TRUE(r->subWindow()->rect().contains(r->geometry()));
                expectLaidOut(r, "result list");
            }
            for (const QPointer<frmResult> &r : lists)
                if (r)
                    r->unload();
            settle();
        }
        // The list of windows brings one forward.
        emit m->mnuWindows->aboutToShow();
        QAction *entry = nullptr;
        for (QAction *a : m->mnuWindows->actions())
            if (a->objectName().startsWith(QLatin1String("mnuWindowsList")) && a->text().contains(docs.first()->windowTitle()))
                entry = a;
        ASSERT_NE(entry, nullptr);
        entry->trigger();
        settle();
        EXPECT_EQ(m->mdiArea->currentSubWindow(), docs.first()->subWindow());
        // Close the current one, then all.
        QPointer<frmDocument> current(docs.first());
        menu(Menu::Windows, 4);
        EXPECT_TRUE(!current || current->property("vformGone").toBool());
        menu(Menu::Windows, 3);
        EXPECT_TRUE(FormRegistry::byClass(QStringLiteral("frmDocument")).isEmpty());
        // Closing all windows takes the documents only; the info window stays. With no document
        // left, the command itself is switched off.
        EXPECT_TRUE(frmMain::instance());
        EXPECT_FALSE(m->menuItem(Menu::Windows, 3)->isEnabled());
        expectQuiet("windows");
    }

    // Ctrl+G, Esc, an act from the info window, a click on the info window: the act goes down
    // in the main window, and the main window stays on the screen.
    void theInfoWindowInFront()
    {
        key(QKeySequence(QStringLiteral("Ctrl+G")));
        frmSearch *s = frmSearch::instance();
        ASSERT_NE(s, nullptr);
        // Checked before Escape is typed: without the keyboard focus on the search window the key
        // would go elsewhere, and the failure would point to the wrong place.
        ASSERT_TRUE(hasTheKeys(s));
        typeKey(Qt::Key_Escape);
        EXPECT_FALSE(s->isVisible());
        infoLink(QStringLiteral("?loadtit=1tp=1#top"));
        QPointer<frmDocument> doc = documentWindow(QStringLiteral("V1003"));
        ASSERT_TRUE(doc);
        frmMain *info = frmMain::instance();
        ASSERT_NE(info, nullptr);
        activate(info);
        // The main window staying on the screen is the point of this step. On a display the check
        // gives the window manager time to act before it decides.
        EXPECT_FALSE(mainWindowGoes()) << "the main window went off the screen";
        EXPECT_TRUE(m->isVisible());
        ASSERT_TRUE(doc);
        EXPECT_TRUE(doc->subWindow()->isMinimized());
        // Hidden and not minimised: the search window closed with Escape must not come back with
        // the click on the info window.
        EXPECT_FALSE(s->isVisible());
        EXPECT_FALSE(s->isMinimized());
        doc->subWindow()->showNormal();
        settle();
        expectQuiet("info window in front");
    }

    // Two searches: each list opens active, with the focus in its rows and its buttons clear
    // of the search window, the second one step down and right of the first.
    void searchResultsAtHand()
    {
        QList<QPointer<frmResult>> lists;
        // Two different words, each started with Enter in the search field instead of the button.
        for (const char *word : {"облагане", "такси"}) {
            key(QKeySequence(QStringLiteral("Ctrl+G")));
            frmSearch *s = frmSearch::instance();
            ASSERT_NE(s, nullptr);
            ASSERT_TRUE(hasTheKeys(s));
            s->txtSearch->setText(QString::fromUtf8(word));
            typeKey(Qt::Key_Return);
            ASSERT_TRUE(QTest::qWaitFor([s] { return !s->isSearching(); }, 20000));
            settle();
            QPointer<frmResult> r = s->lastResult();
            ASSERT_TRUE(r) << word;
            lists.append(r);
            // The result list lies inside the main window, so the keys have to go from the search
            // window to the main window for its rows to receive them.
            EXPECT_TRUE(hasTheKeys(m)) << word;
            EXPECT_EQ(m->mdiArea->activeSubWindow(), r->subWindow()) << word;
            EXPECT_TRUE(r->ListView1->hasFocus()) << word;
            for (QPushButton *b : {r->Command1, r->cmdAddCase, r->cmdOpen, r->cmdExit}) {
                // The button's rectangle in screen coordinates, since the search window is a
                // window of its own and can only be compared there. A hidden search window covers
                // nothing.
                const QRect button(b->mapToGlobal(QPoint(0, 0)), b->size());
                EXPECT_FALSE(s->isVisible() && s->frameGeometry().intersects(button)) << word << " " << b->text().toStdString();
            }
        }
        ASSERT_TRUE(lists[0] && lists[1]);
        // The step is the same to the right and down: with a step of 30 the second list would
        // stand at the first one's position plus (30, 30).
        const QPoint step(WindowPlaces::step(lists[1]->subWindow()), WindowPlaces::step(lists[1]->subWindow()));
        EXPECT_EQ(lists[1]->subWindow()->pos(), lists[0]->subWindow()->pos() + step);
        shot(QStringLiteral("result-lists"));
        for (const QPointer<frmResult> &r : lists)
            if (r)
                r->unload();
        if (frmSearch *s = frmSearch::instance())
            s->hide();
        settle();
        expectQuiet("result lists");
    }

    // Without the mouse: Down and Enter in the abbreviations, Enter in the picker of the
    // personal folder, Esc closing the folder.
    void theKeyboard()
    {
        // No document may be open, so that the act found after Enter was opened by it.
        for (VForm *f : FormRegistry::byClass(QStringLiteral("frmDocument")))
            f->unload();
        settle();
        key(QKeySequence(QStringLiteral("Ctrl+B")));
        auto *abrev = only<frmAbrev>("frmAbrev");
        ASSERT_NE(abrev, nullptr);
        ASSERT_TRUE(hasTheKeys(abrev));
        abrev->Combo1->setText(QStringLiteral("ЗОМП"));
        // The timer's work is done at once, so the list has rows before Down is pressed.
        abrev->Timer1_Timer();
        settle();
        ASSERT_GT(abrev->List1->count(), 0);
        typeKey(Qt::Key_Down);
        EXPECT_TRUE(abrev->List1->hasFocus());
        EXPECT_EQ(abrev->List1->currentRow(), 0);
        typeKey(Qt::Key_Return);
        QPointer<frmDocument> doc = documentWindow(QStringLiteral("V1003"));
        ASSERT_TRUE(doc) << "Enter opened no act";
        EXPECT_EQ(m->mdiArea->currentSubWindow(), doc->subWindow());

        menu(Menu::Extras, 4);
        QPointer<frmLichnaPapka> folder = frmLichnaPapka::instance();
        ASSERT_TRUE(folder);
        ASSERT_TRUE(hasTheKeys(folder));
        // Added at the root: into a new folder of its own.
        folder->tvwCategories->setCurrentItem(folder->tvwCategories->topLevelItem(0));
        // The number of filed documents before the picking. It only has to grow, as it depends on
        // how many documents were offered.
        const QString filed = userValue(QStringLiteral("SELECT COUNT(*) FROM dfv"));
        bool picked = false;
        whenShown<frmDocSelect>([] {
            auto *p = only<frmDocSelect>("frmDocSelect");
            return p && p->isVisible() ? p : nullptr;
        }, [this, &picked](frmDocSelect *pick) {
            // Typing without the focus on the picker would send Enter to another window. The
            // handler then returns, picked stays false, and the check after the click reports it.
            if (!hasTheKeys(pick))
                return;
            for (int i = 0; i < pick->ListView1->count(); ++i)
                pick->ListView1->item(i)->setSelected(true);
            pick->ListView1->setFocus();
            typeKey(Qt::Key_Return);
            picked = !pick->isVisible();
            // If Enter did not close the picker, it is cancelled, so that the click which opened
            // it can return.
            if (!picked)
                pick->CancelButton_Click();
        });
        folder->cmd[3]->click();
        settle();
        EXPECT_TRUE(picked) << "Enter in the picker did not answer";
        EXPECT_GT(userValue(QStringLiteral("SELECT COUNT(*) FROM dfv")).toInt(), filed.toInt());
        ASSERT_TRUE(folder);
        ASSERT_TRUE(hasTheKeys(folder)) << "the folder did not get the keys back";
        typeKey(Qt::Key_Escape);
        // Escape closes the folder, but its deletion may come later. Either a null pointer or the
        // mark for a gone window is accepted.
        EXPECT_TRUE(!folder || folder->property("vformGone").toBool()) << "Esc left the folder open";
        expectQuiet("keyboard");
    }

    // An as-of date set, every window closed, and the dialog again: it shows the date in force,
    // and Clear brings the whole base back.
    void asOfDateAfterClosingAll()
    {
        menu(Menu::Extras, 7);
        frmVremeviProzorec *dialog = only<frmVremeviProzorec>("frmVremeviProzorec");
        ASSERT_NE(dialog, nullptr);
        dialog->SetCalendarDate(QStringLiteral("2025.01.01"));
        ASSERT_TRUE(dialog->cmdOK->isEnabled());
        dialog->cmdOK->click();
        settle();
        ASSERT_TRUE(ProgramState::instance().bIsSetDate);
        infoLink(QStringLiteral("?loadver=1001tp=1#top"));
        menu(Menu::Windows, 3);
        EXPECT_TRUE(FormRegistry::byClass(QStringLiteral("frmDocument")).isEmpty());
        menu(Menu::Extras, 7);
        // Fetched again and not taken from the earlier pointer, because closing all the windows
        // may have removed the first dialog.
        dialog = only<frmVremeviProzorec>("frmVremeviProzorec");
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->isVisible());
        // The date in force, not today: otherwise the dialog would suggest that no date was set
        // while the lists were still limited.
        EXPECT_EQ(dialog->CalendarDateText(), QStringLiteral("2025.01.01"));
        ASSERT_TRUE(dialog->cmdClear->isEnabled());
        dialog->cmdClear->click();
        settle();
        EXPECT_FALSE(ProgramState::instance().bIsSetDate);
        EXPECT_EQ(m->panelText(2), QStringLiteral("Показани са всички документи"));
        expectQuiet("as-of date after closing all");
    }

    void exitAndStartAgain()
    {
        // The act open once more, at exit.
        infoLink(QStringLiteral("?loadtit=1tp=1#top"));
        ASSERT_NE(documentWindow(QStringLiteral("V1003")), nullptr);
        // The dictionary moved by the user, and closed.
        menu(Menu::Extras, 11);
        auto *dict = only<frmDictionary>("frmDictionary");
        ASSERT_NE(dict, nullptr);
        dict->move(dict->pos() + QPoint(37, 23));
        // Read back after the move, so the later comparison uses the place the window really has,
        // even if the request was adjusted.
        const QPoint placed = dict->pos();
        dict->unload();
        settle();
        // With No the question appears once and the program stays open. The same exit with Yes,
        // through the menu, then closes it.
        h.answer = modMsgBox::vbNo;
        key(QKeySequence(QStringLiteral("Ctrl+Q")));
        QStringList shown = takeMessages();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(m->isVisible());
        h.answer = modMsgBox::vbYes;
        menu(Menu::File, 15);
        shown = takeMessages();
        ASSERT_EQ(shown.size(), 1);
        EXPECT_TRUE(ProgramState::instance().bClosing);
        EXPECT_TRUE(FormRegistry::snapshot().isEmpty());
        modMain::Shutdown();
        settle();
        // The main window belongs to the session that has just ended, so the pointer is cleared
        // until start() sets it again.
        m = nullptr;
        // Options and state live for the whole process. They are dropped, so that the second
        // session reads its values from the databases and not from what the first one left in
        // memory.
        ModStaticOptions::Release();
        ProgramState::instance().reset();

        start();
        if (HasFatalFailure())
            return;
        clsOptions &o = ModStaticOptions::GetOptions();
        EXPECT_EQ(o.DBProperty(QString::fromLatin1(SettingKey::FontName)), fontChosen);
        // Unlike the font, an as-of date does not carry over into a new session.
        EXPECT_FALSE(ProgramState::instance().bIsSetDate);
        // The note written today.
        EXPECT_EQ(userValue(QStringLiteral("SELECT nt FROM dn WHERE dvi=1003 AND tp='1'")), QStringLiteral("Да се провери срокът по чл. 2."));
        // The dictionary where the user left it.
        menu(Menu::Extras, 11);
        dict = only<frmDictionary>("frmDictionary");
        ASSERT_NE(dict, nullptr);
        EXPECT_EQ(dict->pos(), placed);
        dict->unload();
        settle();
        // The folder made today with the act in it.
        menu(Menu::Extras, 4);
        frmLichnaPapka *folder = frmLichnaPapka::instance();
        ASSERT_NE(folder, nullptr);
        // The id is read again from the database, so this also shows that the folder survived the
        // exit; the note above is checked in the same way.
        const QString fid = userValue(QStringLiteral("SELECT id FROM fv WHERE nm='Дело Петров'"));
        ASSERT_FALSE(fid.isEmpty());
        QTreeWidgetItem *node = folder->nodeOf(fid.toInt());
        ASSERT_NE(node, nullptr);
        folder->listFolder(node);
        ASSERT_EQ(folder->ListView1->count(), 1);
        EXPECT_TRUE(folder->ListView1->item(0)->text().contains(kActTitle));
        folder->unload();
        settle();
        // The history remembers what was opened.
        menu(Menu::File, 11);
        auto *history = only<DocumentListWindow>("frmOtvarqniDokumenti");
        ASSERT_NE(history, nullptr);
        EXPECT_TRUE(anyContains(itemTexts(history->TreeView1), kActTitle));
        history->unload();
        settle();
        expectQuiet("started again");
    }

    // Every item of the seven menus and every toolbar button was reached.
    void everyCommandWasReached()
    {
        for (int which = 0; which < 7; ++which) {
            for (QAction *a : m->menuOf(Menu(which))->actions()) {
                // Separators, the changing list of open windows and entries without a number are
                // not commands, and no key could have been recorded for them.
                if (a->isSeparator() || a->objectName().startsWith(QLatin1String("mnuWindowsList")) || !a->data().isValid())
                    continue;
                EXPECT_TRUE(reachedItems.contains(itemKey(Menu(which), a->data().toInt()))) << "menu " << which << " item " << a->data().toInt() << " " << a->text().toStdString();
            }
        }
        for (QAction *a : m->Toolbar1->actions()) {
            // Only the buttons ahead of the spacer are compared; whatever stands behind it is not
            // part of the check.
            if (a == m->toolbarSpacer)
                break;
            if (a->isSeparator())
                continue;
            EXPECT_TRUE(reachedButtons.contains(a->objectName())) << "button " << a->objectName().toStdString();
        }
        // No command answered that it is not there yet.
        const QString notYet = QStringLiteral("все още не е налична");
        // Moves the last messages into seen as well, so the search below covers the whole walk.
        takeMessages();
        for (const Message &msg : seen)
            EXPECT_FALSE(msg.text.contains(notYet)) << msg.text.toStdString();
    }

    TestHome &home() { return h.home; }


    FakeDesktop desktop;
    ShellHome h;
    // Set by start() and null before the first start and between the two sessions, which shot()
    // allows for.
    frmMDIForm *m = nullptr;
    // The act that most steps work on. The pointer becomes null when its window is deleted, and
    // steps that open the act anew put the new window here. While the as-of date is set it holds
    // version 1001 instead of 1003.
    QPointer<frmDocument> act;
    // The window of version 1001, opened beside act for the comparison.
    QPointer<frmDocument> first;
    QString fontChosen;
    QSet<QString> reachedItems;     // "menu:index"
    QSet<QString> reachedButtons;   // keys
    // Every message already taken, kept for the final check.
    QList<Message> seen;
    QString shots;
    int shotNumber = 0;
};

} // namespace

// A single test and not one per step, because each step needs the windows, settings and database
// rows that the earlier ones produced.
TEST_F(Walk, AFirstDayWithTheProgram)
{
    // The order is part of the test. For example, the search step gives act a new window, the
    // as-of step changes it to version 1001, and the step with the unknown document brings 1003
    // back. The last entry checks the record of all commands, so it has to stay last. The names
    // label the failures and the pictures.
    const std::pair<const char *, void (Walk::*)()> steps[] = {
        {"start", &Walk::startTheProgram},
        {"category", &Walk::openACategory},
        {"act", &Walk::openTheActFromItsTitle},
        {"tree", &Walk::walkItsTree},
        {"another-version", &Walk::openAnotherVersion},
        {"comparison", &Walk::compareTheTwo},
        {"references", &Walk::referencesToIt},
        {"article-details", &Walk::anArticlesDetails},
        {"note", &Walk::aNoteOnIt},
        {"save-as", &Walk::saveAsEachFormat},
        {"print", &Walk::printPreviewAndPrint},
        {"word", &Walk::openInWord},
        {"find-in-page", &Walk::findInPage},
        {"personal-folder", &Walk::fileItInThePersonalFolder},
        {"search", &Walk::globalSearch},
        {"as-of-date", &Walk::setAnAsOfDate},
        {"as-of-date-cleared", &Walk::clearTheAsOfDate},
        {"unknown-document", &Walk::anUnknownDocumentInALink},
        {"calendar", &Walk::theDeadlineCalendar},
        {"abbreviations", &Walk::abbreviations},
        {"dictionary", &Walk::dictionary},
        {"state-gazette", &Walk::stateGazette},
        {"new-and-history", &Walk::newDocumentsAndHistory},
        {"preferences", &Walk::preferences},
        {"update", &Walk::updateFromAPackage},
        {"web-and-help", &Walk::theWebPageAndHelp},
        {"clipboard", &Walk::clipboardCommands},
        {"windows", &Walk::windowsMenu},
        {"info-window-in-front", &Walk::theInfoWindowInFront},
        {"result-lists", &Walk::searchResultsAtHand},
        {"keyboard", &Walk::theKeyboard},
        {"as-of-date-after-closing-all", &Walk::asOfDateAfterClosingAll},
        {"started-again", &Walk::exitAndStartAgain},
        {"every-command", &Walk::everyCommandWasReached},
    };
    for (const auto &[name, step] : steps) {
        run(name, step);
        // Only a fatal failure ends the walk, as the later steps would then start from a state
        // that was never reached. After a failed EXPECT the walk goes on and can report more.
        if (HasFatalFailure())
            return;
    }
}
