// The main window's menus, their handlers by index, the toolbar, command enabling
// and the Links and Windows menus.
#include "shell/frmMDIForm.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMdiSubWindow>
#include <QStyle>

#include "shell/Commands.h"
#include "platform/HtmlView.h"
#include "core/SettingKeys.h"
#include "shell/ToolbarPictures.h"
#include "shell/WindowArrangement.h"
#include "core/clsOptions.h"
#include "references/LinksCommands.h"
#include "references/frmDocVersions.h"
#include "references/frmDocVersionsComp.h"
#include "viewer/frmDocument.h"
#include "references/frmPrepratki.h"
#include "references/frmToPrepratki.h"
#include "platform/WindowPlaces.h"
#include "platform/modMsgBox.h"

namespace {

using Menu = MainWindowApi::Menu;

// The enumerator's value is the index into m_items, an array of seven, so the values of Menu must
// stay 0 to 6. menuItem checks the range; addItem relies on it.
int slot(Menu m)
{
    return int(m);
}

// The main window's pointer is the hourglass while a command runs.
class WaitCursor {
public:
    // Meant as a local variable: the hourglass appears on construction and goes when the scope is
    // left, early returns included. A null widget is accepted and changes nothing.
    explicit WaitCursor(QWidget *w) : m_w(w)
    {
        if (m_w)
            m_w->setCursor(Qt::WaitCursor);
    }
    ~WaitCursor()
    {
        if (m_w)
            m_w->unsetCursor();
    }

private:
    // Guarded, because a command may run long enough for the widget to be destroyed; the
    // destructor then finds null and leaves it alone.
    QPointer<QWidget> m_w;
};

// Goes by class name, so it holds whether or not frmMain already points at the window. A null
// window gives false.
bool isInfoWindow(const VForm *w)
{
    return w && w->className() == QLatin1String("frmMain");
}

// The number a text begins with (blanks skipped), 0 when it begins with none.
long long leadingNumber(const QString &text)
{
    const QString t = text.trimmed();
    // n counts the characters that belong to the number: one optional sign, then ASCII digits. "12
    // abc" gives n = 2 and so 12; "abc" and the empty text give n = 0, and the empty piece
    // converts to 0.
    qsizetype n = 0;
    if (n < t.size() && (t[n] == QLatin1Char('-') || t[n] == QLatin1Char('+')))
        ++n;
    // isDigit also accepts digits of other scripts, which the conversion would refuse; the test
    // below 128 keeps to 0 to 9.
    while (n < t.size() && t[n].isDigit() && t[n].unicode() < 128)
        ++n;
    // At most 18 characters are converted. A 64-bit number holds any 18 digits, so a long run of
    // digits cannot overflow, which toLongLong would report as 0 and the option would then read as
    // off.
    return t.left(std::min<qsizetype>(n, 18)).toLongLong();
}

// The option AutomaticUpdates: on when its leading number is not 0.
bool automaticUpdatesOn()
{
    // A missing or non-numeric text counts as 0, so it reads as off. mnuPreferences_Click writes
    // "1" and "0", which this reads back as on and off.
    return leadingNumber(ModStaticOptions::GetOptions().DBProperty(QString::fromLatin1(SettingKey::AutomaticUpdates))) != 0;
}

// The automatic-update item carries the option twice: its check mark and its tag.
void showAutomaticUpdates(QAction *item, bool on)
{
    {
        // Blocked so that setting the mark from code sends no toggled signal; the block ends
        // before the tag is written. Both must be changed together here, since
        // mnuPreferences_Click does nothing when they disagree.
        const QSignalBlocker block(item);
        item->setChecked(on);
    }
    item->setProperty("tag", on ? QStringLiteral("True") : QStringLiteral("False"));
}

// Reached from the default branches of the File and Document handlers. Separator indexes land
// there too when a caller passes them, for example 3 in either menu.
void menuNotFound(int index)
{
    modMsgBox::MessageBox(QStringLiteral("Menu not found: index=") + QString::number(index), modMsgBox::vbOKOnly);
}

// A key pressed and released on a control, handled before this returns.
void sendKey(QWidget *w, int key, Qt::KeyboardModifiers mods)
{
    // sendEvent delivers at once and takes no ownership, so both events can live on the stack.
    // They carry a key and modifiers but no text.
    QKeyEvent press(QEvent::KeyPress, key, mods);
    QCoreApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods);
    QCoreApplication::sendEvent(w, &release);
}

// Keys are plain ASCII and read as Latin-1; tooltips are Cyrillic and read as UTF-8. Swapping the
// two conversions would garble the tooltips.
struct ButtonRow {
    const char *key;      // nullptr: a separator
    const char *tooltip;
};

// The order here is the order on the toolbar. A key serves as the button's objectName, as its
// picture name and as the lookup key in runToolbarKey, so a new row needs a picture and an entry
// in that table as well.
const ButtonRow kButtons[] = {
    {"InetPage", "Интернет версия"},
    {nullptr, nullptr},
    {"Save", "Запис на диск"},
    {"OpenInWord", "Отваряне в Word"},
    {"PrintPreview", "Преглед за печат"},
    {"Print", "Печат"},
    {nullptr, nullptr},
    {"GlobalSearch", "Глобално търсене"},
    {"LocalSearch", "Търсене в текущия документ"},
    {"Abrev", "Търсене по абревиатура"},
    {nullptr, nullptr},
    {"Compare", "Сравняване на редакции"},
    {"PrepratkiDO", "Препратки КЪМ текущият документ"},
    {"PrepratkiOT", "Препратки ОТ текущият документ"},
    {nullptr, nullptr},
    {"Favorites", "Лична папка"},
    {nullptr, nullptr},
    {"DVView", "Преглед по държавен вестник"},
    {"Calendar", "Срокове и важни събития"},
    {"Rechnik", "Речник на някои понятия"},
};

} // namespace

// --- menus -------------------------------------------------------------------

QAction *frmMDIForm::addItem(Menu menu, int index, const QString &caption, const QKeySequence &shortcut)
{
    // The menu must exist already: buildMenus creates all seven before it adds the first item.
    QMenu *parent = menuOf(menu);
    // The caption "-" asks for a separator. It still gets its index and its place in m_items, so
    // that the numbering of the items after it matches the cases of the handlers.
    QAction *a = caption == QLatin1String("-") ? parent->addSeparator() : parent->addAction(caption);
    a->setData(index);
    a->setObjectName(parent->objectName() + QString::number(index));
    if (!shortcut.isEmpty())
        a->setShortcut(shortcut);
    // The index is a command number, not a position: the File menu goes from 12 straight to 15,
    // and menuItem finds the exit item under 15.
    m_items[slot(menu)].insert(index, a);
    // Items report through runCommand, the same entry that other windows use, so a menu click and
    // a call from code take the same path.
    if (!a->isSeparator())
        connect(a, &QAction::triggered, this, [this, menu, index] { runCommand(menu, index); });
    return a;
}

void frmMDIForm::buildMenus()
{
    // Holds the address of each menu member, so the loop below can create the menu and store it in
    // its member in one step.
    struct Top {
        QMenu **menu;
        const char *name;
        const char *caption;
    };
    // The table's order is the order in the menu bar.
    const Top tops[] = {
        {&mnuFile, "mnuFile", "&Файл"},
        {&mnuDocument, "mnuDocument", "&Документ"},
        {&mnuLinks, "mnuLinks", "П&репратки"},
        {&mnuExtras, "mnuExtras", "Пома&гала"},
        {&mnuWindows, "mnuWindows", "Про&зорци"},
        {&mnuPreferences, "mnuPreferences", "&Настройки"},
        {&mnuHelp, "mnuHelp", "&Помощ"},
    };
    for (const Top &t : tops) {
        *t.menu = menuBar()->addMenu(QString::fromUtf8(t.caption));
        (*t.menu)->setObjectName(QString::fromLatin1(t.name));
    }

    // Builds the Ctrl shortcuts. The clipboard ones (X, C, V, A) belong to the Document menu's
    // items, which is why clipboardCommand has to switch those items off while it passes the
    // keystroke on.
    const auto ctrl = [](Qt::Key k) { return QKeySequence(Qt::CTRL | k); };
    addItem(Menu::File, 0, QStringLiteral("Актуализация от файл ..."));
    addItem(Menu::File, 1, QStringLiteral("Актуализация от Интернет"));
    addItem(Menu::File, 2, QStringLiteral("Варникор в Интернет"));
    addItem(Menu::File, 3, QStringLiteral("-"));
    addItem(Menu::File, 4, QStringLiteral("Запиши като..."));
    addItem(Menu::File, 5, QStringLiteral("Отовори в Word"));
    addItem(Menu::File, 6, QStringLiteral("-"));
    addItem(Menu::File, 7, QStringLiteral("Настройки на принтера"));
    addItem(Menu::File, 8, QStringLiteral("Преглед за печат"));
    addItem(Menu::File, 9, QStringLiteral("Печат"), ctrl(Qt::Key_P));
    addItem(Menu::File, 10, QStringLiteral("-"));
    addItem(Menu::File, 11, QStringLiteral("Отваряни документи"));
    addItem(Menu::File, 12, QStringLiteral("-"));
    addItem(Menu::File, 15, QStringLiteral("Изход"), ctrl(Qt::Key_Q));

    addItem(Menu::Document, 0, QStringLiteral("Търсене в цялата база"), ctrl(Qt::Key_G));
    addItem(Menu::Document, 1, QStringLiteral("Търсене в текущия документ"), ctrl(Qt::Key_F));
    addItem(Menu::Document, 2, QStringLiteral("Търсене по абревиатура"), ctrl(Qt::Key_B));
    addItem(Menu::Document, 3, QStringLiteral("-"));
    addItem(Menu::Document, 4, QStringLiteral("Отрежи"), ctrl(Qt::Key_X));
    addItem(Menu::Document, 5, QStringLiteral("Копирай"), ctrl(Qt::Key_C));
    addItem(Menu::Document, 6, QStringLiteral("Вмъкни"), ctrl(Qt::Key_V));
    addItem(Menu::Document, 7, QStringLiteral("Маркирай всичко"), ctrl(Qt::Key_A));
    addItem(Menu::Document, 8, QStringLiteral("-"));
    addItem(Menu::Document, 9, QStringLiteral("Бележки към документа"));

    addItem(Menu::Links, 0, QStringLiteral("Сравняване на редакции"));
    addItem(Menu::Links, 1, QStringLiteral("От други документи към текущия"));
    addItem(Menu::Links, 2, QStringLiteral("От текущия документ към други"));
    addItem(Menu::Links, 3, QStringLiteral("История на документ"));

    addItem(Menu::Extras, 0, QStringLiteral("Ново"));
    addItem(Menu::Extras, 1, QStringLiteral("-"));
    addItem(Menu::Extras, 2, QStringLiteral("Държавен вестник"));
    addItem(Menu::Extras, 3, QStringLiteral("-"));
    addItem(Menu::Extras, 4, QStringLiteral("Лична папка"));
    addItem(Menu::Extras, 5, QStringLiteral("Въведи случай"));
    addItem(Menu::Extras, 6, QStringLiteral("-"));
    addItem(Menu::Extras, 7, QStringLiteral("Как е било"));
    addItem(Menu::Extras, 8, QStringLiteral("-"));
    addItem(Menu::Extras, 9, QStringLiteral("Срокове"));
    addItem(Menu::Extras, 10, QStringLiteral("-"));
    addItem(Menu::Extras, 11, QStringLiteral("Речник"));

    addItem(Menu::Windows, 0, QStringLiteral("Подреди каскадно"));
    addItem(Menu::Windows, 1, QStringLiteral("Един до друг - хоризонтално"));
    addItem(Menu::Windows, 2, QStringLiteral("Един до друг - вертикално"));
    addItem(Menu::Windows, 3, QStringLiteral("Затвори всички"));
    addItem(Menu::Windows, 4, QStringLiteral("Затвори текущия"));
    // Made without addItem, so it has no index and menuItem cannot find it. It stays hidden until
    // fillWindowList has windows to put under it.
    m_windowListSeparator = mnuWindows->addSeparator();
    m_windowListSeparator->setVisible(false);
    // The list is rebuilt each time the menu opens, so no other code has to keep it in step with
    // windows that open, close or change their title.
    connect(mnuWindows, &QMenu::aboutToShow, this, &frmMDIForm::fillWindowList);

    QAction *automatic = addItem(Menu::Preferences, 0, QStringLiteral("Автоматично актуализиране от Интернет"));
    automatic->setCheckable(true);
    showAutomaticUpdates(automatic, automaticUpdatesOn());
    // Qt sets the new check mark before it reports the click; the handler decides
    // from the mark as it was.
    disconnect(automatic, &QAction::triggered, this, nullptr);
    // Puts the old mark back before calling the handler. With the option off, a click makes Qt set
    // the mark; it is cleared again here, the handler sees mark and tag both off, and switches
    // both on. Without this step they would differ and the handler would return with nothing
    // changed.
    connect(automatic, &QAction::triggered, this, [this, automatic](bool checked) {
        {
            const QSignalBlocker block(automatic);
            automatic->setChecked(!checked);
        }
        mnuPreferences_Click(0);
    });
    addItem(Menu::Preferences, 1, QStringLiteral("Промяна на &шрифта"));

    addItem(Menu::Help, 0, QStringLiteral("Помощ"));
    addItem(Menu::Help, 1, QStringLiteral("Инсталирай Acrobat Reader 5CE"));
    addItem(Menu::Help, 2, QStringLiteral("За програмата ..."));
}

// Returns the member as it is now, which is null until buildMenus has run. A value outside the
// enumeration gives null as well.
QMenu *frmMDIForm::menuOf(Menu menu) const
{
    switch (menu) {
    case Menu::File: return mnuFile;
    case Menu::Document: return mnuDocument;
    case Menu::Links: return mnuLinks;
    case Menu::Extras: return mnuExtras;
    case Menu::Windows: return mnuWindows;
    case Menu::Preferences: return mnuPreferences;
    case Menu::Help: return mnuHelp;
    }
    return nullptr;
}

QAction *frmMDIForm::menuItem(Menu menu, int index) const
{
    // The range is checked before indexing, so a value cast from a stray number gives null instead
    // of reading past the array. An index with no item gives null too.
    const int s = slot(menu);
    if (s < 0 || s >= 7)
        return nullptr;
    return m_items[s].value(index, nullptr);
}

void frmMDIForm::fillWindowList()
{
    // Deleting an action also takes it out of the menu, so last time's entries vanish before the
    // new ones are added.
    for (QAction *a : std::as_const(m_windowList))
        delete a;
    m_windowList.clear();
    QMdiSubWindow *current = mdiArea->currentSubWindow();
    int n = 0;
    for (QMdiSubWindow *sub : mdiArea->subWindowList(QMdiArea::CreationOrder)) {
        // Hidden windows, windows that are not a VForm and windows flagged vformGone are left out
        // and take no number. The info window is listed like the others.
        auto *w = qobject_cast<VForm *>(sub->widget());
        if (!sub->isVisible() || !w || w->property("vformGone").toBool())
            continue;
        ++n;
        QString caption = sub->windowTitle();
        // A single & in a menu text marks the access key and is not shown. Doubled, it appears as
        // itself: "A & B" becomes "A && B".
        caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
        // The first nine entries get their number as access key, as in "&1 Title". From the tenth
        // on the title stands alone, since an access key is a single character.
        QAction *a = mnuWindows->addAction(n < 10 ? QStringLiteral("&%1 %2").arg(n).arg(caption) : caption);
        a->setObjectName(QStringLiteral("mnuWindowsList%1").arg(n));
        if (sub == current) {
            a->setCheckable(true);
            a->setChecked(true);
        }
        // The entry outlives the opening of the menu, and its window may be closed meanwhile. The
        // guarded pointer is then null and the click does nothing.
        QPointer<QMdiSubWindow> target(sub);
        connect(a, &QAction::triggered, this, [this, target] {
            if (!target)
                return;
            // Activating a minimised window would leave it minimised, so it is restored first.
            if (target->isMinimized())
                target->showNormal();
            mdiArea->setActiveSubWindow(target);
        });
        m_windowList.append(a);
    }
    m_windowListSeparator->setVisible(n > 0);
}

// Does not look at whether the item is enabled: a caller can reach a command whose menu item is
// grey. The handlers therefore check for themselves that there is a document to work on.
void frmMDIForm::runCommand(Menu menu, int index)
{
    switch (menu) {
    case Menu::File: mnuFile_Click(index); break;
    case Menu::Document: mnuDocument_Click(index); break;
    case Menu::Links: mnuLinks_Click(index); break;
    case Menu::Extras: mnuExtras_Click(index); break;
    case Menu::Windows: mnuWindows_Click(index); break;
    case Menu::Preferences: mnuPreferences_Click(index); break;
    case Menu::Help: mnuHelp_Click(index); break;
    }
}

VForm *frmMDIForm::activeForm() const
{
    // A floating VForm with the focus wins over the MDI area. If it is flagged vformGone the
    // result is null, without falling back to the area. Any other active window, such as a message
    // box, or none at all, leads on to the area's current child.
    QWidget *aw = QApplication::activeWindow();
    if (aw && aw != this)
        if (auto *f = qobject_cast<VForm *>(aw))
            return f->property("vformGone").toBool() ? nullptr : f;
    QMdiSubWindow *sub = mdiArea ? mdiArea->currentSubWindow() : nullptr;
    auto *f = sub ? qobject_cast<VForm *>(sub->widget()) : nullptr;
    return f && !f->property("vformGone").toBool() ? f : nullptr;
}

frmDocument *frmMDIForm::activeDocumentForm() const
{
    // Follows the focus: while a floating window that is not a document is active, this gives null
    // even if a document is the current child of the MDI area. Commands that use it then do
    // nothing.
    VForm *f = activeForm();
    return f && f->className() == QLatin1String("frmDocument") ? qobject_cast<frmDocument *>(f) : nullptr;
}

// --- the handlers --------------------------------------------------------------

void frmMDIForm::mnuFile_Click(int Index)
{
    switch (Index) {
    case 0: Commands::fileUpdates(*this); return;
    case 1: Commands::internetUpdates(*this); return;
    case 2: Commands::supportSite(); return;
    case 11: Commands::openedDocuments(); return;
    case 15: {
        // The question's text comes from the options. Answering No keeps the program open;
        // ExitProgram itself does not ask again.
        const QString q = ModStaticOptions::GetOptions().DBProperty(QString::fromLatin1(SettingKey::TXT_MDI_RUSUREQUIT));
        if (modMsgBox::MessageBox(q, modMsgBox::vbYesNo, QStringLiteral("Изход")) == modMsgBox::vbNo)
            return;
        ExitProgram();
        return;
    }
    case 4:
    case 5:
    case 7:
    case 8:
    case 9: {
        // Looked up once for the five commands that need a document; without one they end
        // silently. The inner switch repeats the same five numbers, so a new document command has
        // to be added in both places.
        frmDocument *doc = activeDocumentForm();
        if (!doc)
            return;
        switch (Index) {
        case 4: Commands::saveAs(*doc); break;
        case 5: Commands::openInWord(*doc); break;
        case 7: Commands::pageSetup(*doc); break;
        case 8: Commands::printPreview(*doc); break;
        case 9: Commands::print(*doc); break;
        }
        return;
    }
    default:
        menuNotFound(Index);
    }
}

void frmMDIForm::mnuDocument_Click(int Index)
{
    switch (Index) {
    case 0: Commands::globalSearch(); return;
    case 1:
        if (frmDocument *doc = activeDocumentForm())
            Commands::findInDocument(*this, *doc);
        return;
    case 2: Commands::abbreviations(); return;
    case 4:
    case 5:
    case 6:
    case 7: clipboardCommand(Index); return;
    case 9: {
        // The notes belong to the main window's active child, whatever has the focus.
        QMdiSubWindow *sub = mdiArea->currentSubWindow();
        // Goes through the area and not through activeDocumentForm, which would give null while a
        // floating window has the focus.
        auto *doc = sub ? qobject_cast<frmDocument *>(sub->widget()) : nullptr;
        if (doc && !doc->property("vformGone").toBool())
            Commands::notes(*doc);
        return;
    }
    default:
        menuNotFound(Index);
    }
}

void frmMDIForm::clipboardCommand(int item)
{
    // Expects an item from 4 to 7, in the order cut, copy, paste, select all. With no control
    // focused there is nothing to act on.
    QWidget *focus = QApplication::focusWidget();
    if (!focus)
        return;
    HtmlView *view = nullptr;
    // The focus may sit on a widget inside the page, so the search climbs the parents until it
    // meets an HtmlView or runs out.
    for (QWidget *p = focus; p && !view; p = p->parentWidget())
        view = qobject_cast<HtmlView *>(p);
    // Paste (6) is the one command a page gets as a keystroke, because a page may hold input
    // fields; the other three go to it as direct commands.
    if (view && item != 6) {
        // A page: cut copies only, select all selects the page.
        view->ExecWB(item == 7 ? HtmlView::OLECMDID_SELECTALL : HtmlView::OLECMDID_COPY);
        return;
    }
    static const int keys[4] = {Qt::Key_X, Qt::Key_C, Qt::Key_V, Qt::Key_A};
    // The keystroke goes to the control, not back to these items' own shortcuts.
    QList<QPointer<QAction>> off;
    // Only items that are enabled now are switched off and remembered, so one that setProfile had
    // disabled stays disabled afterwards.
    for (int i = 4; i <= 7; ++i)
        if (QAction *a = menuItem(Menu::Document, i); a && a->isEnabled()) {
            a->setEnabled(false);
            off.append(a);
        }
    // item - 4 turns the menu index into a place in keys: item 6, paste, gives keys[2], which is
    // V. When the focus is inside a page the key goes to the page, otherwise to the focused
    // control itself.
    sendKey(view ? static_cast<QWidget *>(view) : focus, keys[item - 4], Qt::ControlModifier);
    for (const QPointer<QAction> &a : off)
        if (a)
            a->setEnabled(true);
}

void frmMDIForm::mnuLinks_Click(int Index)
{
    if (Index < 0 || Index > 3)
        return;
    // Covers the whole handler, so the pointer is reset on every return, including the one for no
    // document.
    WaitCursor wait(this);
    frmDocument *doc = activeDocumentForm();
    if (!doc)
        return;
    // The references folder's commands: each acts on an act version only.
    const QString key = doc->Tag;
    // The handler does not test the key's type; setProfile greys these items unless the key begins
    // with "V", but a call through runCommand arrives here regardless.
    switch (Index) {
    case 0: LinksCommands::openComparisonFor(key); break;
    case 1: LinksCommands::openReferencesToFor(key); break;
    case 2: LinksCommands::openReferencesFromFor(key); break;
    case 3: LinksCommands::openHistoryFor(key); break;
    }
}

void frmMDIForm::mnuExtras_Click(int Index)
{
    // Separator indexes (1, 3, 6, 8 and 10) and unknown ones fall to the default and are ignored,
    // unlike in the File and Document menus.
    switch (Index) {
    case 0: Commands::newDocuments(); break;
    case 2: Commands::stateGazette(); break;
    case 4: Commands::personalFolder(); break;
    case 5: Commands::addCase(); break;
    case 7: Commands::asOfDate(*this); break;
    case 9: Commands::deadlines(*this); break;
    case 11: Commands::dictionary(); break;
    default: break;
    }
}

void frmMDIForm::mnuWindows_Click(int Index)
{
    switch (Index) {
    case 0: cascadeWindows(); break;
    case 1: tileHorizontally(); break;
    case 2: tileVertically(); break;
    case 3: takeOffChildren(); break;
    case 4: {
        // The info window is recognised both by its class name and by the frmMain pointer, and
        // this command leaves it open. A floating window that has the focus is the one closed.
        VForm *w = activeForm();
        if (w && !isInfoWindow(w) && w != frmMain)
            w->unload();
        break;
    }
    default: break;
    }
}

void frmMDIForm::mnuPreferences_Click(int Index)
{
    switch (Index) {
    case 0: {
        QAction *item = menuItem(Menu::Preferences, 0);
        if (!item)
            return;
        // The tag holds the state last shown by showAutomaticUpdates. If the check mark differs
        // from it, the mark was changed some other way and the click is not taken as a toggle.
        const bool tag = item->property("tag").toString().compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
        if (tag != item->isChecked())
            return;
        // The new state is the opposite of the mark, stored first and shown afterwards. From off:
        // "1" is written, then the mark is set and the tag becomes "True".
        const bool on = !item->isChecked();
        ModStaticOptions::GetOptions().setDBProperty(QString::fromLatin1(SettingKey::AutomaticUpdates),
                                                     on ? QStringLiteral("1") : QStringLiteral("0"));
        showAutomaticUpdates(item, on);
        break;
    }
    case 1: Commands::fontSettings(*this); break;
    default: break;
    }
}

void frmMDIForm::AutomaticInternetUpdates()
{
    QAction *item = menuItem(Menu::Preferences, 0);
    if (!item)
        return;
    // Reads the option again, since buildMenus took its value when the menu was made. The mark set
    // here then decides whether the update runs.
    showAutomaticUpdates(item, automaticUpdatesOn());
    // Once the start-up has ended.
    if (item->isChecked())
        QTimer::singleShot(0, this, [this] { mnuFile_Click(1); });
}

void frmMDIForm::mnuHelp_Click(int Index)
{
    switch (Index) {
    case 0: Commands::help(); break;
    case 1: Commands::installPdfReader(); break;
    case 2: Commands::about(); break;
    default: break;
    }
}

// --- toolbar -------------------------------------------------------------------

void frmMDIForm::fillToolbar()
{
    // Removes just the actions this method marked earlier, so a second call does not double the
    // buttons, while the spacer and whatever follows it stay. actions() returns a copy of the
    // list, which makes removing during the loop possible.
    for (QAction *a : Toolbar1->actions())
        if (a->property("toolbarButton").toBool() || a->property("toolbarSeparator").toBool()) {
            Toolbar1->removeAction(a);
            a->deleteLater();
        }
    for (const ButtonRow &row : kButtons) {
        if (!row.key) {
            // Inserting before the spacer each time puts a new entry after the previous one, so
            // the table's order is kept.
            QAction *sep = Toolbar1->insertSeparator(toolbarSpacer);
            sep->setProperty("toolbarSeparator", true);
            continue;
        }
        const QString key = QString::fromLatin1(row.key);
        auto *a = new QAction(ToolbarPictures::icon(key), QString::fromUtf8(row.tooltip), Toolbar1);
        a->setObjectName(key);
        a->setToolTip(QString::fromUtf8(row.tooltip));
        a->setProperty("toolbarButton", true);
        // New buttons start with their normal picture and enabled. After a refill setProfile or
        // refreshProfile must run again to grey those that need a document.
        a->setProperty("picture", key);
        Toolbar1->insertAction(toolbarSpacer, a);
    }
}

QAction *frmMDIForm::toolbarButton(const QString &key) const
{
    // The mark is tested as well as the name, so another action on the toolbar that happens to
    // share the name is not returned.
    for (QAction *a : Toolbar1->actions())
        if (a->property("toolbarButton").toBool() && a->objectName() == key)
            return a;
    return nullptr;
}

void frmMDIForm::setButtonPicture(const QString &key, bool normal)
{
    QAction *a = toolbarButton(key);
    if (!a)
        return;
    // The picture name doubles as the button's state: "Save" is normal and "SaveGray" is grey.
    // Toolbar1_ButtonClick tests for that ending, so a key itself must not end in "Gray".
    const QString picture = normal ? key : key + QStringLiteral("Gray");
    // Already in the wanted state: the icon is not loaded again. This matters because setProfile
    // runs on every change of the active child.
    if (a->property("picture").toString() == picture)
        return;
    a->setProperty("picture", picture);
    a->setIcon(ToolbarPictures::icon(picture));
    // A grey button takes no clicks (and its pointer stays as it is).
    a->setEnabled(normal);
}

void frmMDIForm::Toolbar1_ButtonClick(QAction *Button)
{
    // The grey test belongs to clicks alone; runToolbarKey carries out a key whatever the button
    // looks like.
    if (!Button || Button->property("picture").toString().endsWith(QLatin1String("Gray")))
        return;
    WaitCursor wait(this);
    runToolbarKey(Button->objectName());
}

void frmMDIForm::runToolbarKey(const QString &key)
{
    using Action = void (*)(frmMDIForm *);
    // Built at the first call and kept for the program's life. The lambdas capture nothing, so
    // they convert to plain function pointers and receive the window as an argument. Some keys,
    // such as "Quit" and "od", have no button in kButtons; they serve callers that pass a key
    // directly.
    static const QMap<QString, Action> table = {
        {QStringLiteral("Save"), [](frmMDIForm *m) {
             if (frmDocument *doc = m->activeDocumentForm())
                 Commands::saveAs(*doc);
         }},
        {QStringLiteral("Print"), [](frmMDIForm *m) {
             if (frmDocument *doc = m->activeDocumentForm())
                 Commands::print(*doc);
         }},
        {QStringLiteral("PrintPreview"), [](frmMDIForm *m) { m->mnuFile_Click(8); }},
        {QStringLiteral("OpenInWord"), [](frmMDIForm *m) { m->mnuFile_Click(5); }},
        {QStringLiteral("InetPage"), [](frmMDIForm *m) { m->mnuFile_Click(2); }},
        {QStringLiteral("InternetPage"), [](frmMDIForm *m) { m->mnuFile_Click(2); }},
        {QStringLiteral("UpdateFromFile"), [](frmMDIForm *m) { m->mnuFile_Click(0); }},
        {QStringLiteral("UpdateFromInet"), [](frmMDIForm *m) { m->mnuFile_Click(1); }},
        {QStringLiteral("od"), [](frmMDIForm *m) { m->mnuFile_Click(11); }},
        {QStringLiteral("Quit"), [](frmMDIForm *m) { m->mnuFile_Click(15); }},
        {QStringLiteral("GlobalSearch"), [](frmMDIForm *) { Commands::globalSearch(); }},
        {QStringLiteral("LocalSearch"), [](frmMDIForm *m) { m->mnuDocument_Click(1); }},
        {QStringLiteral("Abrev"), [](frmMDIForm *m) { m->mnuDocument_Click(2); }},
        {QStringLiteral("Compare"), [](frmMDIForm *m) { m->mnuLinks_Click(0); }},
        {QStringLiteral("PrepratkiDO"), [](frmMDIForm *m) { m->mnuLinks_Click(1); }},
        {QStringLiteral("PrepratkiOT"), [](frmMDIForm *m) { m->mnuLinks_Click(2); }},
        {QStringLiteral("DocHistory"), [](frmMDIForm *m) { m->mnuLinks_Click(3); }},
        {QStringLiteral("Favorites"), [](frmMDIForm *) { Commands::personalFolder(); }},
        {QStringLiteral("WhatsNew"), [](frmMDIForm *m) { m->mnuExtras_Click(0); }},
        {QStringLiteral("DVView"), [](frmMDIForm *m) { m->mnuExtras_Click(2); }},
        {QStringLiteral("Sluchaj"), [](frmMDIForm *m) { m->mnuExtras_Click(5); }},
        {QStringLiteral("TimeFilter"), [](frmMDIForm *m) { m->mnuExtras_Click(7); }},
        {QStringLiteral("Calendar"), [](frmMDIForm *m) { m->mnuExtras_Click(9); }},
        {QStringLiteral("Rechnik"), [](frmMDIForm *m) { m->mnuExtras_Click(11); }},
    };
    const auto it = table.constFind(key);
    if (it != table.constEnd())
        (*it)(this);
}

// --- command enabling ------------------------------------------------------------

void frmMDIForm::setItemEnabled(Menu menu, int index, bool enabled)
{
    if (QAction *a = menuItem(menu, index))
        a->setEnabled(enabled);
}

void frmMDIForm::setProfile(bool bDocument)
{
    // The current child is asked here again, so a minimised window switches the commands off even
    // if the caller passed true.
    QMdiSubWindow *sub = mdiArea ? mdiArea->currentSubWindow() : nullptr;
    if (sub && sub->isMinimized())
        bDocument = false;
    auto *w = sub ? qobject_cast<VForm *>(sub->widget()) : nullptr;
    // The test is for a capital V at the start. A document with the key "V12" gets the Links items
    // and their three buttons; one whose key begins otherwise keeps saving and printing but has
    // these grey.
    const bool version = w && w->Tag.startsWith(QLatin1Char('V'));
    // These numbers are the indexes given in buildMenus. If an item moves there, the lists here
    // must follow, as an index without an item is passed over silently.
    for (int i : {9, 8, 4, 5, 7})
        setItemEnabled(Menu::File, i, bDocument);
    for (int i : {1, 9, 5, 4, 6, 7})
        setItemEnabled(Menu::Document, i, bDocument);
    setItemEnabled(Menu::Windows, 4, bDocument);
    for (int i : {3, 1, 2, 0})
        setItemEnabled(Menu::Links, i, bDocument && version);
    // Buttons that mirror the menu items above; they must follow the same conditions, or a button
    // and its item would disagree.
    setButtonPicture(QStringLiteral("Save"), bDocument);
    setButtonPicture(QStringLiteral("Print"), bDocument);
    setButtonPicture(QStringLiteral("Compare"), bDocument && version);
    setButtonPicture(QStringLiteral("LocalSearch"), bDocument);
    setButtonPicture(QStringLiteral("PrepratkiDO"), bDocument && version);
    setButtonPicture(QStringLiteral("PrepratkiOT"), bDocument && version);
    setButtonPicture(QStringLiteral("OpenInWord"), bDocument);
    setButtonPicture(QStringLiteral("PrintPreview"), bDocument);
}

void frmMDIForm::setSluchaj(bool bCase)
{
    // False does not mean off: it means "find out", and an open document window then still turns
    // both items on. childUnloaded uses it that way.
    bool on = bCase;
    if (!on)
        on = !FormRegistry::byClass(QStringLiteral("frmDocument")).isEmpty();
    setItemEnabled(Menu::Extras, 5, on);
    setItemEnabled(Menu::Windows, 3, on);
}

void frmMDIForm::refreshProfile()
{
    QMdiSubWindow *sub = mdiArea ? mdiArea->currentSubWindow() : nullptr;
    // A child that is not a document, such as the info window, or one flagged vformGone, switches
    // the document commands off. So does an empty area.
    auto *w = sub ? qobject_cast<VForm *>(sub->widget()) : nullptr;
    setProfile(w && w->className() == QLatin1String("frmDocument") && !w->property("vformGone").toBool());
}

void frmMDIForm::onSubWindowActivated(QMdiSubWindow *sub)
{
    // A floating window of the program taking the focus leaves the area without an
    // active child, but its current child stays what it was.
    if (!sub && mdiArea->currentSubWindow())
        return;
    // A child is activated many times in its life. The unique connections keep one link per
    // signal, so a single change does not run the slots several times.
    if (sub) {
        // Minimising or restoring the current child switches the commands too.
        connect(sub, &QMdiSubWindow::windowStateChanged, this, &frmMDIForm::refreshProfile, Qt::UniqueConnection);
        if (auto *w = qobject_cast<VForm *>(sub->widget()))
            connect(w, &VForm::unloaded, this, &frmMDIForm::childUnloaded, Qt::UniqueConnection);
    }
    refreshProfile();
}

void frmMDIForm::childUnloaded()
{
    // Once the window has left the area and the registry.
    QTimer::singleShot(0, this, [this] {
        // With the last document gone from the registry, setSluchaj(false) finds none and switches
        // both of its items off.
        refreshProfile();
        setSluchaj(false);
    });
}

// --- Windows menu ----------------------------------------------------------------

void frmMDIForm::arrange(int how)
{
    // Collects the windows to place, in the order they were opened. Hidden, minimised and
    // vformGone windows and the info window keep their places; if nothing is left the method ends.
    QList<QMdiSubWindow *> subs;
    for (QMdiSubWindow *sub : mdiArea->subWindowList(QMdiArea::CreationOrder)) {
        auto *w = qobject_cast<VForm *>(sub->widget());
        if (!sub->isVisible() || sub->isMinimized() || !w || isInfoWindow(w) || w == frmMain
            || w->property("vformGone").toBool())
            continue;
        subs.append(sub);
    }
    if (subs.isEmpty())
        return;
    // In a cascade the current window comes last, on top.
    QMdiSubWindow *current = mdiArea->currentSubWindow();
    // With A, B and C open and A current the order becomes B, C, A. If the current window was not
    // collected, removeOne finds nothing and the order stays.
    if (how == 0 && subs.removeOne(current))
        subs.append(current);
    // Child windows are positioned relative to the area's viewport, so the rectangle starts at 0,0
    // and not at the area's place in the main window.
    const QRect area(QPoint(0, 0), mdiArea->viewport()->size());
    QList<QRect> places;
    if (how == 0) {
        // The offset handed to the cascade is a title bar plus a frame, measured on the first
        // window and used for all.
        const int title = WindowPlaces::titleBarHeight(subs.first());
        const int frame = subs.first()->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, subs.first());
        places = WindowArrangement::cascade(int(subs.size()), area, title + frame);
    } else if (how == 1) {
        places = WindowArrangement::tileHorizontally(int(subs.size()), area);
    } else {
        places = WindowArrangement::tileVertically(int(subs.size()), area);
    }
    // Places and windows are matched by position; the second bound guards against getting fewer
    // places than windows.
    for (qsizetype i = 0; i < subs.size() && i < places.size(); ++i) {
        // A maximised window is brought back to normal first, so that the rectangle applies to a
        // normal window.
        if (subs[i]->isMaximized())
            subs[i]->showNormal();
        subs[i]->setGeometry(places[i]);
        // Raising in list order stacks the windows, and the last one, the current window if it was
        // collected, ends up on top.
        if (how == 0)
            subs[i]->raise();
    }
}

void frmMDIForm::cascadeWindows()
{
    arrange(0);
}

void frmMDIForm::tileHorizontally()
{
    arrange(1);
}

void frmMDIForm::tileVertically()
{
    arrange(2);
}
