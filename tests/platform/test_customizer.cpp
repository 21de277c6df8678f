// The browser customizer: context menu, accelerator keys, the page-setup dialog and its
// Bulgarian captions.
#include "platform/HtmlView.h"
#include "platform/PageSetupDialog.h"
#include "platform/PageSetupTranslation.h"
#include "platform/WBCustomizer.h"

#include "tests/platform/ConfigHome.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Counts the key presses that reach the browser.
class KeyCounter : public QObject {
public:
    QList<int> keys;

protected:
    // Returning false lets each event go on to the view, so counting does not change what the
    // browser does.
    bool eventFilter(QObject *, QEvent *e) override
    {
        if (e->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent *>(e)->key();
            // keyClick with a modifier also presses the modifier key itself; without this test
            // Ctrl+F would be counted as two keys.
            if (key != Qt::Key_Control && key != Qt::Key_Shift && key != Qt::Key_Alt)
                keys << key;
        }
        return false;
    }
};

class CustomizerTest : public ::testing::Test {
protected:
    CustomizerTest()
    {
        view = new HtmlView(&window);
        window.setCentralWidget(view);
        window.resize(500, 400);
        window.show();
        view->showHtml(QStringLiteral("<p>Текст на страницата</p>"));
        // Qt calls the filter installed last first. A key that the customizer swallows therefore
        // never gets to the counter, and an empty counter means that the browser did not see the
        // key.
        view->installEventFilter(&counter); // before the customizer: its filter runs first
        customizer.Attach(view);
        customizer.SetSwitch(true);
        // The tests press these as Ctrl+F (70), Ctrl+N (78), Ctrl+O (79) and plain F5 (116, with 0
        // for no modifier). With true the key is raised as an event; with false it is swallowed
        // without one.
        customizer.EnableAccelerator(70, 17, true);
        customizer.EnableAccelerator(78, 17, false);
        customizer.EnableAccelerator(79, 17, false);
        customizer.EnableAccelerator(116, 0, false);
        view->setFocus();
    }

    // Declared first, so the config folder is redirected before the window and the browser are
    // built and restored after they are gone. The customizer, declared last, is destroyed while
    // the view it is attached to still exists.
    ConfigHome config;
    QMainWindow window;
    HtmlView *view = nullptr;
    KeyCounter counter;
    WBCustomizer customizer;
};

TEST_F(CustomizerTest, AcceleratorsAreRaisedOrKeptFromTheBrowser)
{
    QList<QPair<int, int>> raised;
    bool cancel = true;
    // cancel is captured by reference, so changing it later in the test changes the answer of this
    // same handler.
    QObject::connect(&customizer, &WBCustomizer::OnAcceleratorDown, [&](int code, int ext, bool &bCancel) {
        raised << qMakePair(code, ext);
        bCancel = cancel;
    });
    QTest::keyClick(view, Qt::Key_F, Qt::ControlModifier);
    // The event gives 16 as its second value although the key was registered with 17, so a handler
    // cannot compare the two numbers directly.
    EXPECT_EQ(raised, (QList<QPair<int, int>>{{70, 16}}));
    EXPECT_TRUE(counter.keys.isEmpty()); // cancelled: the browser never saw it

    for (auto [key, mods] : {std::pair{Qt::Key_N, Qt::ControlModifier}, std::pair{Qt::Key_O, Qt::ControlModifier},
                             std::pair{Qt::Key_F5, Qt::NoModifier}})
        QTest::keyClick(view, key, mods);
    // Still the one Ctrl+F: the keys registered with false raise nothing, and the empty counter
    // shows that they are not passed on either.
    EXPECT_EQ(raised.size(), 1);
    EXPECT_TRUE(counter.keys.isEmpty());

    // Keys never named reach the browser, and so does an accelerator not cancelled.
    QTest::keyClick(view, Qt::Key_Down);
    cancel = false;
    QTest::keyClick(view, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(counter.keys, (QList<int>{Qt::Key_Down, Qt::Key_F}));

    // Detached, the browser gets every key again.
    customizer.Attach(nullptr);
    counter.keys.clear();
    QTest::keyClick(view, Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(counter.keys, QList<int>{Qt::Key_N});
    // The two are the cancelled Ctrl+F and the one let through. Ctrl+N after detaching adds none.
    EXPECT_EQ(raised.size(), 2);
}

TEST_F(CustomizerTest, EnabledAcceleratorComesBeforeTheWindowsShortcut)
{
    // The window's own Ctrl+F must not swallow the key: the page raises it as an event.
    QAction find(QStringLiteral("Търси"), &window);
    find.setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    window.addAction(&find);
    int triggered = 0, raised = 0;
    QObject::connect(&find, &QAction::triggered, [&] { ++triggered; });
    QObject::connect(&customizer, &WBCustomizer::OnAcceleratorDown, [&](int, int, bool &bCancel) {
        ++raised;
        bCancel = true;
    });
    window.activateWindow();
    // A window's shortcut works only while the window is active. Without this wait, triggered
    // could stay 0 for the wrong reason and the test would prove nothing.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    view->setFocus();
    QTest::keyClick(view, Qt::Key_F, Qt::ControlModifier);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(triggered, 0);
    // Detached, the window's shortcut works as usual.
    customizer.Attach(nullptr);
    QTest::keyClick(view, Qt::Key_F, Qt::ControlModifier);
    // Shows that the shortcut was working all along, so the 0 above was due to the customizer.
    EXPECT_EQ(triggered, 1);
}

TEST_F(CustomizerTest, ContextMenuIsRaisedAndNeverShown)
{
    int raised = 0, pageAsked = 0;
    QObject::connect(&customizer, &WBCustomizer::OnContextMenu, [&](bool &bCancel) {
        ++raised;
        bCancel = false; // even then the browser shows no menu of its own
    });
    QObject::connect(view->Document(), &HtmlDocument::oncontextmenu, [&](bool &) { ++pageAsked; });
    // The event goes to the viewport, which is the widget that gets mouse events in a scroll area.
    // sendEvent returns after delivery, so the counters can be read at once.
    QContextMenuEvent e(QContextMenuEvent::Mouse, QPoint(10, 10), view->viewport()->mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(view->viewport(), &e);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);

    // Without a customizer the page hears of it, and still no menu shows.
    customizer.Attach(nullptr);
    QContextMenuEvent e2(QContextMenuEvent::Mouse, QPoint(10, 10), view->viewport()->mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(view->viewport(), &e2);
    EXPECT_EQ(raised, 1);
    // One call after two events: with the customizer attached, the first event did not reach the
    // page's own handler.
    EXPECT_EQ(pageAsked, 1);
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

TEST_F(CustomizerTest, WindowHandleIsTheBrowsersWindow)
{
    // The handle is the top-level window that holds the view, not the view itself, and it is null
    // while nothing is attached.
    EXPECT_EQ(customizer.WindowHandle(), &window);
    customizer.Attach(nullptr);
    EXPECT_EQ(customizer.WindowHandle(), nullptr);
    EXPECT_TRUE(WBCustomizer::IsRegistered());
}

// Runs check on the page-setup dialog once it is shown, then closes it.
void whenDialogShows(std::function<void(PageSetupDialog *)> check, bool accept = false)
{
    // Must be called before the dialog is opened. ShowPageSetup blocks until the dialog closes,
    // and the zero timer fires inside the dialog's own event loop. check is copied into the timer
    // because this function has returned by then.
    QTimer::singleShot(0, [check, accept] {
        auto *d = qobject_cast<PageSetupDialog *>(QApplication::activeModalWidget());
        if (!d) {
            ADD_FAILURE() << "no page-setup dialog";
            return;
        }
        check(d);
        // Closing here is what lets the blocked call return: accept makes ShowPageSetup give true,
        // reject makes it give false.
        accept ? d->accept() : d->reject();
    });
}

// Finds the first control of type W whose caption equals text exactly, mnemonic & included, or
// returns null. Tests use it to show that a translated caption is present on the right kind of
// control.
template <class W> W *childWithText(PageSetupDialog *d, const QString &text)
{
    for (QWidget *w : d->childWindows()) {
        W *x = qobject_cast<W *>(w);
        if (!x)
            continue;
        QString t;
        // A group box has a title and no text(), so the choice has to be made at compile time; an
        // ordinary if would not compile for QGroupBox.
        if constexpr (std::is_same_v<W, QGroupBox>)
            t = x->title();
        else
            t = x->text();
        if (t == text)
            return x;
    }
    return nullptr;
}

TEST_F(CustomizerTest, PageSetupReportsEveryWindowLabelBeforeItsField)
{
    QStringList reports;
    QObject::connect(&customizer, &WBCustomizer::EnumDlgWindows,
                     [&](QWidget *dlg, const QString &cls, QWidget *ctrl, const QString &text) {
                         // These checks run once for each report, so every control must come with
                         // both its dialog and itself.
                         EXPECT_NE(dlg, nullptr);
                         EXPECT_NE(ctrl, nullptr);
                         reports << cls + QLatin1Char(':') + text;
                     });
    whenDialogShows([](PageSetupDialog *) {});
    EXPECT_FALSE(customizer.ShowPageSetup());
    // Stops here when there are too few reports, since the lines below read the first one.
    ASSERT_GT(reports.size(), 20);
    // The dialog itself is reported before its controls, with its title as the text.
    EXPECT_EQ(reports.first(), QStringLiteral("#32770:Page Setup"));
    for (const char *r : {"Button:Paper", "Static:Si&ze:", "Static:&Source:", "Button:Orientation",
                          "Button:P&ortrait", "Button:L&andscape", "Button:Margins (inches)",
                          "Button:OK", "Button:Cancel", "Button:&Printer...", "Button:Headers and Footers"})
        EXPECT_TRUE(reports.contains(QString::fromUtf8(r))) << r;
    // The order is a contract with TranslatePageSetupWindow, which takes an edit field for the
    // header or footer by the label reported just before it.
    for (const char *label : {"Static:&Header", "Static:&Footer", "Static:&Left:", "Static:&Bottom:"}) {
        const qsizetype i = reports.indexOf(QString::fromUtf8(label));
        // A missing label gives -1, and i + 1 would then point at the dialog's own report. Past
        // the end of the list, value() gives an empty string and the check fails without a crash.
        ASSERT_GE(i, 0) << label;
        EXPECT_TRUE(reports.value(i + 1).startsWith(QStringLiteral("Edit:"))) << label;
    }
}

TEST_F(CustomizerTest, PageSetupDialogIsTranslated)
{
    // The translator is connected as an ordinary handler and changes each window as it is
    // reported, so the captions are already Bulgarian when the check below runs.
    QObject::connect(&customizer, &WBCustomizer::EnumDlgWindows, &modFunctions::TranslatePageSetupWindow);
    PageSetupValues before = PageSetup::current();
    // Both values start out non-empty, so the product name and the empty footer found later can
    // only come from the translation.
    before.header = QStringLiteral("&w&bPage &p of &P");
    before.footer = QStringLiteral("&u&b&d");
    PageSetup::setCurrent(before);

    whenDialogShows([](PageSetupDialog *d) {
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Форматиране на страница"));
        // The new captions carry no mnemonic, and the search is exact: "&Header", for instance,
        // has become "Начало".
        EXPECT_NE(childWithText<QPushButton>(d, QStringLiteral("Потвърди")), nullptr);
        EXPECT_NE(childWithText<QPushButton>(d, QStringLiteral("Отказ")), nullptr);
        EXPECT_NE(childWithText<QPushButton>(d, QStringLiteral("Принтер...")), nullptr);
        EXPECT_NE(childWithText<QRadioButton>(d, QStringLiteral("Портрет")), nullptr);
        EXPECT_NE(childWithText<QGroupBox>(d, QStringLiteral("Хартия")), nullptr);
        EXPECT_NE(childWithText<QGroupBox>(d, QStringLiteral("Отместване (инч)")), nullptr);
        EXPECT_NE(childWithText<QLabel>(d, QStringLiteral("Големина")), nullptr);
        EXPECT_NE(childWithText<QLabel>(d, QStringLiteral("Начало")), nullptr);
        EXPECT_NE(childWithText<QLabel>(d, QStringLiteral("Край")), nullptr);
        EXPECT_EQ(d->headerEdit()->text(), QStringLiteral("Варникор"));
        EXPECT_EQ(d->footerEdit()->text(), QString());
        // The user cannot edit the two fixed fields, yet OK still stores their text, as the checks
        // after the dialog show.
        EXPECT_FALSE(d->headerEdit()->isEnabled());
        EXPECT_FALSE(d->footerEdit()->isEnabled());
        // The margin fields keep their values and stay open.
        for (QWidget *w : d->childWindows())
            if (auto *e = qobject_cast<QLineEdit *>(w); e && e != d->headerEdit() && e != d->footerEdit()) {
                // Only the header and footer are locked; a margin field follows a different label
                // and must stay editable.
                EXPECT_TRUE(e->isEnabled());
            }
    }, true);
    EXPECT_TRUE(customizer.ShowPageSetup());
    // OK keeps the fixed header and the empty footer as the browser's values.
    EXPECT_EQ(PageSetup::current().header, QStringLiteral("Варникор"));
    // Qt treats a null and an empty string as equal, so this holds for either.
    EXPECT_EQ(PageSetup::current().footer, QString());
}

TEST_F(CustomizerTest, PrintPreviewDialogIsReportedToo)
{
    QStringList texts;
    QObject::connect(&customizer, &WBCustomizer::EnumDlgWindows,
                     [&](QWidget *, const QString &cls, QWidget *, const QString &text) { texts << cls + QLatin1Char(':') + text; });
    // Any modal window will do here. Should none appear, no reports arrive and the ASSERT below
    // fails.
    QTimer::singleShot(0, [] {
        if (QWidget *d = QApplication::activeModalWidget())
            d->close();
    });
    EXPECT_TRUE(view->ExecWB(HtmlView::OLECMDID_PRINTPREVIEW));
    ASSERT_FALSE(texts.isEmpty());
    EXPECT_TRUE(texts.first().startsWith(QStringLiteral("#32770:")));
}

// Calls the translator directly on a hand-made dialog, without a browser or customizer, so each
// report and its order are under the test's control.
TEST(PageSetupTranslationTest, OtherLanguagesAndOtherDialogs)
{
    // A dialog of an engine in another language keeps its texts and its fields stay open;
    // "OK" and "Cancel" of any dialog are translated.
    QDialog dlg;
    // dlg owns all these controls through the parent argument and deletes them when it leaves
    // scope.
    auto *label = new QLabel(QStringLiteral("&Kopfzeile"), &dlg);
    auto *edit = new QLineEdit(QStringLiteral("&w"), &dlg);
    auto *ok = new QPushButton(QStringLiteral("OK"), &dlg);
    auto *cancel = new QPushButton(QStringLiteral("Abbrechen"), &dlg);
    auto *lower = new QPushButton(QStringLiteral("ok"), &dlg);
    dlg.setWindowTitle(QStringLiteral("Seite einrichten"));
    // The order is that of real reports: the dialog, then a label right before its edit field.
    // "&Kopfzeile" is not a known label, so the field after it is not taken for the header.
    const QList<QPair<QString, QWidget *>> reports = {
        {QStringLiteral("#32770"), &dlg}, {QStringLiteral("Static"), label}, {QStringLiteral("Edit"), edit},
        {QStringLiteral("Button"), ok}, {QStringLiteral("Button"), cancel}, {QStringLiteral("Button"), lower}};
    for (const auto &[cls, w] : reports) {
        // Labels, edits and buttons all have a Qt property called "text", so one lookup serves the
        // three types; only the dialog needs its title.
        QString text = w == &dlg ? dlg.windowTitle() : w->property("text").toString();
        modFunctions::TranslatePageSetupWindow(&dlg, cls, w, text);
    }
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Seite einrichten"));
    EXPECT_EQ(label->text(), QStringLiteral("&Kopfzeile"));
    EXPECT_EQ(edit->text(), QStringLiteral("&w"));
    EXPECT_TRUE(edit->isEnabled());
    EXPECT_EQ(ok->text(), QStringLiteral("Потвърди"));
    EXPECT_EQ(cancel->text(), QStringLiteral("Abbrechen"));
    EXPECT_EQ(lower->text(), QStringLiteral("ok")); // the comparison is exact

    // The edit field right after the "&Header" label gets the product name and is disabled;
    // an edit field after another edit field is left alone.
    auto *header = new QLabel(QStringLiteral("&Header"), &dlg);
    auto *field = new QLineEdit(QStringLiteral("&w&b"), &dlg);
    auto *other = new QLineEdit(QStringLiteral("1.0"), &dlg);
    // These three calls must stay in this order. field follows the header label and is replaced,
    // while other follows an edit and keeps "1.0".
    modFunctions::TranslatePageSetupWindow(&dlg, QStringLiteral("Static"), header, header->text());
    modFunctions::TranslatePageSetupWindow(&dlg, QStringLiteral("Edit"), field, field->text());
    modFunctions::TranslatePageSetupWindow(&dlg, QStringLiteral("Edit"), other, other->text());
    EXPECT_EQ(header->text(), QStringLiteral("Начало"));
    EXPECT_EQ(field->text(), QStringLiteral("Варникор"));
    EXPECT_FALSE(field->isEnabled());
    EXPECT_EQ(other->text(), QStringLiteral("1.0"));
    EXPECT_TRUE(other->isEnabled());
}

} // namespace
