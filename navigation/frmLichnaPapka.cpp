/*
 * Shows the user's folder tree beside the documents of the current folder, and turns clicks, drops
 * and edits into calls on PersonalFolder. The store is changed first and the widgets are then
 * brought in line with it. listedFolderKey names the folder the list shows; clearing it forces a
 * reload. m_filling mutes the tree's change handlers while code edits nodes, and bDialog keeps the
 * window from closing itself while its own dialogs are up. Those dialogs run events that can
 * destroy the window, so code that goes on afterwards tests a guarded pointer.
 */
#include "navigation/frmLichnaPapka.h"

#include "core/ProgramState.h"

#include <QApplication>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QSplitter>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

#include "navigation/FolderListing.h"
#include "platform/DeactivationWatch.h"
#include "platform/MainWindow.h"
#include "core/SettingKeys.h"
#include "platform/Twips.h"
#include "platform/WindowPlacement.h"
#include "core/DBFailure.h"
#include "core/cDB.h"
#include "platform/clsFontDialog.h"
#include "core/clsOptions.h"
#include "navigation/frmDocSelect.h"
#include "viewer/frmDocument.h"
#include "platform/modMsgBox.h"

namespace {

// Holds the one window of this kind. The guarded pointer turns null by itself when the window is
// deleted, so nobody has to reset it.
QPointer<frmLichnaPapka> &theWindow()
{
    static QPointer<frmLichnaPapka> w;
    return w;
}

QString txt(const char *key)
{
    return Texts::Get(QString::fromLatin1(key));
}

const PlacementKeys kPlace{QString::fromLatin1(SettingKey::OPT_LPView_TOP), QString::fromLatin1(SettingKey::OPT_LPView_LEFT),
                           QString(), QString()};

// Tree and list use the same role numbers for different data. That works because each constant is
// read only from its own kind of item. The stored name is kept apart from the node's visible text,
// so that an edit can be compared with it and undone.
constexpr int kFolderId = Qt::UserRole;        // tree: fv.id
constexpr int kFolderName = Qt::UserRole + 1;  // tree: the stored name
constexpr int kDocKey = Qt::UserRole;          // list: "V"/"D" & dvi
constexpr int kDocType = Qt::UserRole + 1;     // list: dfv.tp

} // namespace

// --- the tree's drops -------------------------------------------------------------

void FolderTreeWidget::dragEnterEvent(QDragEnterEvent *event)
{
    // Takes drags from the tree itself and from the document list, which is known by its object
    // name, so renaming that widget would stop its drops. A drag from another program has no
    // source object and is refused.
    if (event->source() == this || (event->source() && event->source()->objectName() == QLatin1String("ListView1")))
        event->acceptProposedAction();
    else
        event->ignore();
}

void FolderTreeWidget::dragMoveEvent(QDragMoveEvent *event)
{
    // Empty space below the folders is no target; the pointer must be over a node.
    QTreeWidgetItem *target = itemAt(event->position().toPoint());
    if (!target) {
        event->ignore();
        return;
    }
    // After a move action the source view would remove the dragged rows itself. A copy action
    // leaves them alone.
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void FolderTreeWidget::dropEvent(QDropEvent *event)
{
    // The base class isn't called, so Qt adds no nodes of its own. target may be null here;
    // dropOnFolder() ignores such a drop.
    QTreeWidgetItem *target = itemAt(event->position().toPoint());
    QObject *source = event->source();
    // The store moves things; the views are rebuilt from it, never moved by Qt itself.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    if (onDrop)
        onDrop(source, target);
}

// --- the window -------------------------------------------------------------------

frmLichnaPapka::frmLichnaPapka() : VForm(QStringLiteral("frmLichnaPapka"), VForm::Floating)
{
    buildControls();
    // Registered before load() runs, so instance() finds this window even while it is loading.
    theWindow() = this;
}

frmLichnaPapka::~frmLichnaPapka() = default;

frmLichnaPapka *frmLichnaPapka::instance()
{
    // A window marked as gone counts as absent even if its object still exists, so get() makes a
    // new one and doesn't revive it.
    frmLichnaPapka *w = theWindow().data();
    return w && !w->property("vformGone").toBool() ? w : nullptr;
}

frmLichnaPapka *frmLichnaPapka::get()
{
    if (frmLichnaPapka *w = instance())
        return w;
    auto *w = new frmLichnaPapka;
    // load() may end with the window gone; the caller then gets null and must test for it.
    QPointer<frmLichnaPapka> guard(w);
    w->load();
    return guard && !guard->property("vformGone").toBool() ? guard.data() : nullptr;
}

void frmLichnaPapka::showPersonalFolder()
{
    frmLichnaPapka *w = get();
    if (!w)
        return;
    w->showForm();
    w->focusForm();
}

void frmLichnaPapka::addCaseAndShow(const QString &sTags)
{
    // AddCase() can show message boxes, and the window may not outlive them.
    QPointer<frmLichnaPapka> w = get();
    if (!w)
        return;
    w->AddCase(sTags);
    if (!w)
        return;
    w->showForm();
    w->focusForm();
    // The new case's name is open for editing once the window is up.
    QTreeWidgetItem *node = w->tvwCategories->currentItem();
    // When AddCase() made no case, the root is normally still current. It can't be renamed, so no
    // editor opens on it.
    if (node && !w->isRootNode(node))
        w->tvwCategories->editItem(node, 0);
}

void frmLichnaPapka::buildControls()
{
    // This and the other captions below are stand-bys; onLoad() calls setTexts(), which replaces
    // them.
    setWindowTitle(QStringLiteral("Списък на лични папки"));
    setWindowIcon(QIcon());
    // The design size is the smallest; the window may grow, the tree and the list with it.
    setMinimumSize(Twips::toPixels(8385), Twips::toPixels(4500));
    resize(Twips::toPixels(11400), Twips::toPixels(6300));

    tvwCategories = new FolderTreeWidget(this);
    tvwCategories->setObjectName(QStringLiteral("tvwCategories"));
    tvwCategories->setHeaderHidden(true);
    // Double click is left out of the edit triggers on purpose of its other use: it opens all
    // documents of the folder.
    tvwCategories->setEditTriggers(QAbstractItemView::SelectedClicked | QAbstractItemView::EditKeyPressed);
    tvwCategories->setDragEnabled(true);
    tvwCategories->setAcceptDrops(true);
    tvwCategories->setDropIndicatorShown(true);
    tvwCategories->setDragDropMode(QAbstractItemView::DragDrop);
    tvwCategories->setDefaultDropAction(Qt::CopyAction);
    tvwCategories->setDragDropOverwriteMode(true);
    tvwCategories->onDrop = [this](QObject *source, QTreeWidgetItem *target) { dropOnFolder(source, target); };

    txtFolderName = new QLineEdit(QStringLiteral("Нов Случай"), this);
    txtFolderName->setObjectName(QStringLiteral("txtFolderName"));
    txtFolderName->setMaxLength(PersonalFolder::MaxNameLength);
    // The filter moves the default button between "open" and "new folder" as the box gains and
    // loses the focus.
    txtFolderName->installEventFilter(this);

    lbl = new QLabel(QStringLiteral("Документи към избраната папка:"), this);
    lbl->setObjectName(QStringLiteral("lbl"));
    lbl->setTextFormat(Qt::PlainText);

    ListView1 = new QListWidget(this);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ListView1->setDragEnabled(true);
    ListView1->setDragDropMode(QAbstractItemView::DragOnly);
    ListView1->setDefaultDropAction(Qt::CopyAction);

    // The index is the slot in cmd[] that the handlers use, not the place on screen. The buttons
    // are created in the order listed, which also sets their default tab order, so "add" (3) comes
    // before "remove" (2).
    const struct {
        int index;
        const char *text;
    } buttons[] = {{0, "Нова папка"}, {1, "Изтрий"}, {3, "Добави ..."}, {2, "Премахни"}, {4, "Отказ"}};
    for (const auto &b : buttons) {
        cmd[b.index] = new QPushButton(QString::fromUtf8(b.text), this);
        cmd[b.index]->setObjectName(QStringLiteral("cmd%1").arg(b.index));
        // An auto-default button would take over Enter as soon as it has the focus. Here the
        // default changes only by explicit calls.
        cmd[b.index]->setAutoDefault(false);
    }
    cmd[2]->setEnabled(false);
    cmdOpen = new QPushButton(QStringLiteral("Отвори"), this);
    cmdOpen->setObjectName(QStringLiteral("cmdOpen"));
    cmdOpen->setDefault(true);
    cmdOpen->setEnabled(false);

    // Left: the folders and the name box; right: the documents; the buttons underneath.
    tvwCategories->setTextElideMode(Qt::ElideNone);
    // Together with the missing elision this makes the column as wide as its longest name, so deep
    // folders scroll sideways and aren't cut short.
    tvwCategories->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    tvwCategories->header()->setStretchLastSection(false);
    ListView1->setTextElideMode(Qt::ElideRight);
    auto *left = new QWidget(this);
    auto *leftLay = new QVBoxLayout(left);
    leftLay->setContentsMargins(0, 0, 0, 0);
    leftLay->addWidget(tvwCategories, 1);
    leftLay->addWidget(txtFolderName);
    auto *leftButtons = new QHBoxLayout;
    leftButtons->addWidget(cmd[0]);
    leftButtons->addWidget(cmd[1]);
    leftLay->addLayout(leftButtons);
    auto *right = new QWidget(this);
    auto *rightLay = new QVBoxLayout(right);
    rightLay->setContentsMargins(0, 0, 0, 0);
    rightLay->addWidget(lbl);
    rightLay->addWidget(ListView1, 1);
    auto *rightButtons = new QHBoxLayout;
    rightButtons->addWidget(cmd[3]);
    rightButtons->addWidget(cmd[2]);
    rightButtons->addStretch(1);
    rightButtons->addWidget(cmdOpen);
    rightButtons->addWidget(cmd[4]);
    rightLay->addLayout(rightButtons);
    auto *split = new QSplitter(Qt::Horizontal, this);
    split->setObjectName(QStringLiteral("splitFolders"));
    split->addWidget(left);
    split->addWidget(right);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 2);
    split->setChildrenCollapsible(false);
    split->setSizes({Twips::toPixels(4200), Twips::toPixels(7000)});
    auto *all = new QVBoxLayout(this);
    all->setContentsMargins(4, 4, 4, 4);
    all->addWidget(split);

    connect(cmd[0], &QPushButton::clicked, this, &frmLichnaPapka::createFolder);
    connect(cmd[1], &QPushButton::clicked, this, &frmLichnaPapka::deleteFolder);
    connect(cmd[2], &QPushButton::clicked, this, &frmLichnaPapka::removeDocuments);
    connect(cmd[3], &QPushButton::clicked, this, &frmLichnaPapka::addDocuments);
    connect(cmd[4], &QPushButton::clicked, this, [this] { unload(); });
    connect(cmdOpen, &QPushButton::clicked, this, &frmLichnaPapka::openDocuments);
    connect(txtFolderName, &QLineEdit::returnPressed, this, &frmLichnaPapka::createFolder);
    // A click on another folder raises both this signal and the next one. The second call finds
    // the folder already listed and skips the reload.
    connect(tvwCategories, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem *node) { listFolder(node); });
    connect(tvwCategories, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *node) { if (!m_filling) listFolder(node); });
    connect(tvwCategories, &QTreeWidget::itemChanged, this, &frmLichnaPapka::onItemChanged);
    // Selecting every row first makes openDocuments() open the whole folder, with its questions
    // for larger numbers.
    connect(tvwCategories, &QTreeWidget::itemDoubleClicked, this, [this] {
        ListView1->selectAll();
        openDocuments();
    });
    connect(ListView1, &QListWidget::itemSelectionChanged, this, &frmLichnaPapka::onListSelectionChanged);
    connect(ListView1, &QListWidget::itemDoubleClicked, this, &frmLichnaPapka::openDocuments);
}

// Asked for at each use and not kept. The result may be null, and the callers test it before they
// touch the store.
cDB *frmLichnaPapka::userDb() const
{
    return ProgramState::userDb();
}

cDB *frmLichnaPapka::mainDb() const
{
    return ProgramState::mainDb();
}

void frmLichnaPapka::setTexts()
{
    setWindowTitle(txt(SettingKey::TXT_FAVORITES_TITLE));
    lbl->setText(txt(SettingKey::TXT_FAVORITES_LBL));
    cmd[0]->setText(txt(SettingKey::TXT_FAVORITES_NEWFOLDER));
    cmd[1]->setText(txt(SettingKey::TXT_FAVORITES_DELETE));
    cmd[2]->setText(txt(SettingKey::TXT_FAVORITES_REMOVE));
    cmd[3]->setText(txt(SettingKey::TXT_FAVORITES_ADD));
    cmdOpen->setText(txt(SettingKey::TXT_OPEN));
    cmd[4]->setText(txt(SettingKey::TXT_CANCEL));
}

bool frmLichnaPapka::onLoad()
{
    WindowPlacement::restore(this, kPlace);
    // Without a stored place: centred over the main window.
    if (!testAttribute(Qt::WA_Moved) && VForm::mainWindow())
        move(VForm::mainWindow()->geometry().center() - rect().center());
    oFontDlg().SetToForm(this);
    setWindowIcon(QIcon());
    setTexts();
    bDialog = false;
    bDeleting = false;
    // Must come before the tree is filled, as every new folder needs a parent node to hang from.
    if (cDB *db = userDb())
        PersonalFolder(*db).ensureRoot();
    fillFolderTree();
    // Real keys start with "key", so an empty one matches no folder and the first listing always
    // loads.
    listedFolderKey.clear();
    if (tvwCategories->topLevelItemCount() > 0)
        selectAndList(tvwCategories->topLevelItem(0));
    return true;
}

void frmLichnaPapka::onUnload()
{
    WindowPlacement::save(this, kPlace);
}

// Rebuilds all nodes from the store. Every node pointer taken before the call is dead afterwards,
// so callers keep folder ids and look the nodes up again with nodeOf().
void frmLichnaPapka::fillFolderTree()
{
    m_filling = true;
    tvwCategories->clear();
    if (cDB *db = userDb()) {
        // A parent has to come before its children in the rows. With ids 1 (pid 0), 5 (pid 1) and
        // 9 (pid 5) each node finds its parent; if 9 came before 5, nodeOf(5) would give null and
        // folder 9 would not be shown.
        for (const FolderRow &f : PersonalFolder(*db).tree()) {
            auto *node = new QTreeWidgetItem;
            node->setText(0, f.nm);
            node->setToolTip(0, f.nm);
            node->setData(0, kFolderId, f.id);
            node->setData(0, kFolderName, f.nm);
            node->setFlags(node->flags() | Qt::ItemIsEditable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled);
            node->setIcon(0, style()->standardIcon(QStyle::SP_DirIcon));
            if (f.pid == 0) {
                tvwCategories->addTopLevelItem(node);
                node->setExpanded(true);
            } else if (QTreeWidgetItem *parent = nodeOf(f.pid)) {
                parent->addChild(node);
            } else {
                // The node was never added to the tree, so nothing else would free it.
                delete node;
            }
        }
    }
    m_filling = false;
}

QTreeWidgetItem *frmLichnaPapka::nodeOf(int32_t id) const
{
    // Walks the nodes at every depth. The iterator ends with a null item, which stops the loop.
    for (QTreeWidgetItemIterator it(tvwCategories); *it; ++it)
        if ((*it)->data(0, kFolderId).toInt() == id)
            return *it;
    return nullptr;
}

int32_t frmLichnaPapka::selectedFolderId() const
{
    const QTreeWidgetItem *node = tvwCategories->currentItem();
    // 0 means that no folder is current. It can't be mistaken for a top folder's id, since 0 is
    // the pid that marks a folder as having no parent.
    return node ? node->data(0, kFolderId).toInt() : 0;
}

bool frmLichnaPapka::isRootNode(const QTreeWidgetItem *node) const
{
    return node && !node->parent();
}

// Makes node current and lists it exactly once: the signal from setCurrentItem() is muted, and the
// listing is called directly. The direct call is also needed when node is already current, because
// no signal comes then.
void frmLichnaPapka::selectAndList(QTreeWidgetItem *node)
{
    if (!node)
        return;
    m_filling = true;
    tvwCategories->setCurrentItem(node);
    m_filling = false;
    listFolder(node);
}

void frmLichnaPapka::listFolder(QTreeWidgetItem *node)
{
    if (!node)
        return;
    const QString key = QStringLiteral("key") + QString::number(node->data(0, kFolderId).toInt());
    // The label uses the stored name, not the node's text, so a name that is still being edited or
    // was rejected doesn't show up here.
    lbl->setText(txt(SettingKey::TXT_FAVORITES_LBL) + QStringLiteral(" `") + node->data(0, kFolderName).toString()
                 + QStringLiteral("`"));
    // The list is reloaded only for another folder. After a change to the current folder's
    // documents, listedFolderKey has to be cleared first, or the old rows stay.
    if (key != listedFolderKey) {
        listedFolderKey = key;
        ListView1->setUpdatesEnabled(false);
        ListView1->clear();
        cDB *user = userDb();
        cDB *main = mainDb();
        // Both databases are needed: the user's holds what is filed, the main one supplies the row
        // texts. Without either the list stays empty.
        if (user && main) {
            const FolderListing::Words words = FolderListing::Words::fromSettings();
            for (const FiledDocument &doc : PersonalFolder(*user).documents(node->data(0, kFolderId).toInt())) {
                auto *item = new QListWidgetItem(FolderListing::rowText(*main, doc, words), ListView1);
                item->setToolTip(item->text());
                // Key and type travel with the row, so that selectedDocuments() and
                // openDocuments() can work from the widget without asking the store again.
                item->setData(kDocKey, doc.key());
                item->setData(kDocType, doc.tp);
            }
        }
        ListView1->setUpdatesEnabled(true);
    }
    // "Open" depends on the folder having documents, while "remove" depends on a selection.
    cmdOpen->setEnabled(ListView1->count() > 0);
    // Called directly because clearing and refilling the list need not report a selection change.
    onListSelectionChanged();
}

void frmLichnaPapka::onListSelectionChanged()
{
    cmd[2]->setEnabled(!ListView1->selectedItems().isEmpty());
}

// Shows a message box with bDialog set. Without it changeEvent() would take the box for another
// window of the program and unload this one. The answer sits in a local variable, so it can be
// returned even if the window was destroyed meanwhile.
int frmLichnaPapka::message(const QString &text, int flags, const QString &title)
{
    QPointer<frmLichnaPapka> self(this);
    bDialog = true;
    const int r = modMsgBox::MessageBox(text, flags, title);
    if (self)
        bDialog = false;
    return r;
}

void frmLichnaPapka::nameTooLong()
{
    message(Texts::Replace(txt(SettingKey::TXT_FAVORITES_NAMETOOLONG), QStringLiteral("%s"),
                           QString::number(PersonalFolder::MaxNameLength)),
            modMsgBox::vbExclamation, QString::fromLatin1(modMsgBox::kAppTitleMarker));
}

// Starts with a line break so that it can be appended to a message as it is; empty without a user
// database.
QString frmLichnaPapka::failureReason() const
{
    cDB *db = userDb();
    return db ? QStringLiteral("\r\n") + DBFailure::Explain(*db, QStringLiteral("personal folder")) : QString();
}

void frmLichnaPapka::writeFailed()
{
    message(txt(SettingKey::TXT_FAVORITES_WRITEERR) + failureReason(), modMsgBox::vbCritical, QStringLiteral("Грешка"));
}

// Makes a folder under the current one from the text in the name box. The store comes first, and a
// node appears only for an id that it returned. A blank name, no current folder or no database
// ends the call silently.
void frmLichnaPapka::createFolder()
{
    QTreeWidgetItem *parent = tvwCategories->currentItem();
    const QString name = txtFolderName->text();
    cDB *db = userDb();
    if (name.trimmed().isEmpty() || !parent || !db)
        return;
    if (name.size() > PersonalFolder::MaxNameLength) {
        nameTooLong();
        return;
    }
    // Starts as Refused, so only an outcome the store reports as Failed brings up an error. A
    // refusal passes without a message.
    PersonalFolder::Result outcome = PersonalFolder::Result::Refused;
    const auto id = PersonalFolder(*db).createFolder(parent->data(0, kFolderId).toInt(), name, &outcome);
    if (!id) {
        if (outcome == PersonalFolder::Result::Failed)
            message(txt(SettingKey::TXT_FAVORITES_DBERR) + failureReason(), modMsgBox::vbCritical, QStringLiteral("Error"));
        return;
    }
    QTreeWidgetItem *node = addFolderNode(parent, *id, name);
    txtFolderName->clear();
    selectAndList(node);
    // An editor can only open in a visible window. addCaseAndShow() for that reason opens its own
    // after showing the window.
    if (isVisible()) {
        tvwCategories->setFocus();
        tvwCategories->editItem(node, 0);
    }
}

// Adds a node for a folder that is already stored under id. It spares a full rebuild, so the other
// node pointers stay valid. The parent is expanded so that the new node can be seen and edited.
QTreeWidgetItem *frmLichnaPapka::addFolderNode(QTreeWidgetItem *parent, int32_t id, const QString &name)
{
    m_filling = true;
    auto *node = new QTreeWidgetItem;
    node->setText(0, name);
    node->setData(0, kFolderId, id);
    node->setData(0, kFolderName, name);
    node->setFlags(node->flags() | Qt::ItemIsEditable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled);
    node->setIcon(0, style()->standardIcon(QStyle::SP_DirIcon));
    parent->addChild(node);
    parent->setExpanded(true);
    m_filling = false;
    return node;
}

// Runs after every change to a node, whether typed by the user or made by code. By then the tree
// already shows the new text, so each way out that doesn't store the name must put the old one
// back.
void frmLichnaPapka::onItemChanged(QTreeWidgetItem *item, int column)
{
    if (m_filling || !item || column != 0)
        return;
    const QString stored = item->data(0, kFolderName).toString();
    const QString typed = item->text(0);
    // Also stops changes that aren't renames, such as a new icon or tooltip.
    if (typed == stored)
        return;
    auto restore = [&] {
        // Setting the text raises the same signal again; the flag keeps this method from running
        // inside itself.
        m_filling = true;
        item->setText(0, stored);
        m_filling = false;
    };
    cDB *db = userDb();
    // The root keeps its name, and blank names are turned down without a message.
    if (!db || isRootNode(item) || typed.trimmed().isEmpty()) {
        restore();
        return;
    }
    if (typed.size() > PersonalFolder::MaxNameLength) {
        // Restored before the message, because the box runs events and item may not exist any more
        // when it closes.
        restore();
        nameTooLong();
        return;
    }
    const PersonalFolder::Result r = PersonalFolder(*db).renameFolder(item->data(0, kFolderId).toInt(), typed);
    if (r == PersonalFolder::Result::Done) {
        m_filling = true;
        // The new name becomes the one later edits are compared with. Without this, typing the old
        // name again would count as no change and would never reach the store.
        item->setData(0, kFolderName, typed);
        m_filling = false;
        if (item == tvwCategories->currentItem())
            lbl->setText(txt(SettingKey::TXT_FAVORITES_LBL) + QStringLiteral(" `") + typed + QStringLiteral("`"));
        return;
    }
    // The old name comes back for a refusal as well as a failure, but only a failure is reported.
    restore();
    if (r == PersonalFolder::Result::Failed)
        writeFailed();
}

void frmLichnaPapka::deleteFolder()
{
    bDeleting = true;
    QTreeWidgetItem *node = tvwCategories->currentItem();
    cDB *db = userDb();
    if (!node || isRootNode(node) || !db) {
        bDeleting = false;
        return;
    }
    QPointer<frmLichnaPapka> self(this);
    const int answer = message(txt(SettingKey::TXT_FAVORITES_RUSURE_DELFOLDER), modMsgBox::vbOKCancel | modMsgBox::vbQuestion,
                               QString::fromLatin1(modMsgBox::kAppTitleMarker));
    if (!self)
        return;
    if (answer == modMsgBox::vbOK) {
        // Taken before the rebuild below, which destroys all nodes. The id is still good
        // afterwards and finds the parent's new node.
        const int32_t parentId = node->parent()->data(0, kFolderId).toInt();
        const bool failed =
            PersonalFolder(*db).deleteFolder(node->data(0, kFolderId).toInt()) == PersonalFolder::Result::Failed;
        if (failed) {
            writeFailed();
            if (!self)
                return;
        }
        // The tree is rebuilt after a failure too, so it shows what the store really holds.
        fillFolderTree();
        listedFolderKey.clear();
        if (QTreeWidgetItem *parent = nodeOf(parentId))
            selectAndList(parent);
        else if (tvwCategories->topLevelItemCount() > 0)
            selectAndList(tvwCategories->topLevelItem(0));
    }
    bDeleting = false;
}

// True when at least one document window is open, which is all the picker needs to have something
// to list.
bool frmLichnaPapka::areod()
{
    return !FormRegistry::byClass(QStringLiteral("frmDocument")).isEmpty();
}

// Looks only at the rows on screen, so it answers for the folder now listed and not for the whole
// store.
bool frmLichnaPapka::isListed(const QString &key) const
{
    for (int i = 0; i < ListView1->count(); ++i)
        if (ListView1->item(i)->data(kDocKey).toString() == key)
            return true;
    return false;
}

// Files open documents chosen in the picker into the current folder. With the root current, a new
// folder with the default name is made first and takes its place.
void frmLichnaPapka::addDocuments()
{
    QPointer<frmLichnaPapka> self(this);
    if (!areod()) {
        message(txt(SettingKey::TXT_FAVORITES_FIRSTOPEN), modMsgBox::vbOKOnly, QString::fromLatin1(modMsgBox::kAppTitleMarker));
        return;
    }
    if (isRootNode(tvwCategories->currentItem())) {
        txtFolderName->setText(txt(SettingKey::TXT_FAVORITES_NEWFOLDER));
        createFolder();
        if (!self)
            return;
    }
    QTreeWidgetItem *node = tvwCategories->currentItem();
    if (!node)
        return;
    // The picker isn't shown through message(), so the flag that keeps this window open has to be
    // set and cleared by hand.
    bDialog = true;
    // The active document starts selected.
    QString active;
    if (MainWindowApi *mdi = MainWindow::get())
        if (VForm *doc = mdi->activeDocument())
            active = doc->Tag;
    const QList<PickedDocument> picked = frmDocSelect::pick(node->data(0, kFolderName).toString(), active);
    if (!self)
        return;
    bDialog = false;
    cDB *db = userDb();
    // Read again, since events ran while the picker was up. If making a new folder failed above,
    // the root is still current here and nothing is filed.
    node = tvwCategories->currentItem();
    if (node && !isRootNode(node) && db) {
        QList<FiledDocument> docs;
        for (const PickedDocument &p : picked) {
            bool ok = false;
            // The number follows the prefix letter: "V123" becomes {123, "1"}, and "D45" with tag
            // "3" becomes {45, "3"}. Keys without a number and documents already in the list are
            // passed over.
            const int32_t n = p.key.mid(1).toInt(&ok);
            if (!ok || isListed(p.key))
                continue;
            // A version key keeps its type; the store keys "V" by tp "1".
            docs.append({n, p.key.startsWith(QLatin1Char('V')) ? QStringLiteral("1") : p.tag});
        }
        if (!PersonalFolder(*db).fileDocuments(node->data(0, kFolderId).toInt(), docs)) {
            writeFailed();
            if (!self)
                return;
        }
    }
    // Reloads even if nothing was picked or the write failed, so the rows match the store again.
    listedFolderKey.clear();
    listFolder(tvwCategories->currentItem());
}

// Turns the selected rows back into the store's form, in list order and not in the order they were
// clicked. Rows whose key holds no number are left out.
QList<FiledDocument> frmLichnaPapka::selectedDocuments() const
{
    QList<FiledDocument> out;
    for (int i = 0; i < ListView1->count(); ++i) {
        const QListWidgetItem *item = ListView1->item(i);
        if (!item->isSelected())
            continue;
        const QString key = item->data(kDocKey).toString();
        bool ok = false;
        const int32_t n = key.mid(1).toInt(&ok);
        if (ok)
            out.append({n, key.startsWith(QLatin1Char('V')) ? QStringLiteral("1") : item->data(kDocType).toString()});
    }
    return out;
}

void frmLichnaPapka::removeDocuments()
{
    if (ListView1->count() == 0 || ListView1->selectedItems().isEmpty())
        return;
    QPointer<frmLichnaPapka> self(this);
    const int answer = message(txt(SettingKey::TXT_FAVORITES_RUSURE_REMDOCS), modMsgBox::vbOKCancel | modMsgBox::vbQuestion,
                               QString::fromLatin1(modMsgBox::kAppTitleMarker));
    if (!self || answer != modMsgBox::vbOK)
        return;
    // The selection is read only after the user has agreed. A failed removal is reported, and the
    // list is reloaded in either case.
    if (cDB *db = userDb())
        if (!PersonalFolder(*db).removeDocuments(selectedFolderId(), selectedDocuments())) {
            writeFailed();
            if (!self)
                return;
        }
    listedFolderKey.clear();
    listFolder(tvwCategories->currentItem());
}

void frmLichnaPapka::openDocuments()
{
    // The rows are copied first: the window may unload itself while the documents open.
    struct Row {
        // The id handed to the main window, which openId() works out from the filed number and
        // type. It need not be the number in the key.
        int32_t lid;
        QString key;
        QString type;
    };
    QList<Row> rows;
    cDB *main = mainDb();
    for (int i = 0; i < ListView1->count(); ++i) {
        const QListWidgetItem *item = ListView1->item(i);
        if (!item->isSelected())
            continue;
        const QString key = item->data(kDocKey).toString();
        const QString type = item->data(kDocType).toString();
        bool ok = false;
        const int32_t n = key.mid(1).toInt(&ok);
        if (!ok)
            continue;
        // Without the main database the filed number itself is used. A negative id means there is
        // nothing to open, and the row is skipped.
        const int32_t lid = main ? PersonalFolder::openId(*main, {n, type}) : n;
        if (lid < 0)
            continue;
        rows.append({lid, key, type});
    }
    const int n = countSelectedItems();
    QPointer<frmLichnaPapka> self(this);
    // Up to three documents open without a question, four or five after one. With 7 selected the
    // user is asked first, three open, and a second question names the remaining 7 - 3 = 4.
    if (n > 3) {
        const int answer = message(Texts::Replace(txt(SettingKey::TXT_FAVORITES_RUSURE_TOOMANY), QStringLiteral("%s"),
                                                  QString::number(n)),
                                   modMsgBox::vbOKCancel, txt(SettingKey::TXT_FAVORITES_OPENMULTDOCS));
        if (answer != modMsgBox::vbOK)
            return;
    }
    int count = 0;
    // The loop uses only local copies unless self is still set, because opening a document can
    // take the activation away and unload this window midway.
    for (const Row &r : rows) {
        ++count;
        // The main window is fetched anew for each row, as opening a document runs other code in
        // between.
        if (MainWindowApi *m = MainWindow::get())
            m->docNavigate({r.lid, r.type, QStringLiteral("top"), QString()});
        if (count == 3 && n > 5) {
            const QString text = Texts::Replace(txt(SettingKey::TXT_FAVORITES_RUSURE_MORETOLOAD), QStringLiteral("%s"),
                                                QString::number(n - 3));
            // The window may have gone when a document window took the activation.
            const int answer = self ? self->message(text, modMsgBox::vbOKCancel, txt(SettingKey::TXT_QUESTION))
                                    : modMsgBox::MessageBox(text, modMsgBox::vbOKCancel, txt(SettingKey::TXT_QUESTION));
            if (answer != modMsgBox::vbOK)
                return;
        }
    }
}

// With no view given it counts the rows of ListView1. A view without a selection model counts as
// 0.
int frmLichnaPapka::countSelectedItems(const QAbstractItemView *lV) const
{
    const QAbstractItemView *view = lV ? lV : ListView1;
    if (!view->selectionModel())
        return 0;
    return int(view->selectionModel()->selectedRows().size());
}

// Handles two kinds of drop. A folder dragged within the tree is moved under the target, and
// documents dragged from the list are moved into it. What was dragged isn't read from the event:
// it is the current folder or the selected rows.
void frmLichnaPapka::dropOnFolder(QObject *source, QTreeWidgetItem *target)
{
    cDB *db = userDb();
    if (!db || !target || !source)
        return;
    PersonalFolder store(*db);
    const int32_t targetId = target->data(0, kFolderId).toInt();
    QTreeWidgetItem *selected = tvwCategories->currentItem();
    if (source == tvwCategories) {
        if (!selected || isRootNode(selected))
            return;
        const int32_t dragged = selected->data(0, kFolderId).toInt();
        const PersonalFolder::Result moved = store.moveFolder(dragged, targetId);
        // A failure is reported, a refused move changes nothing and says nothing, and only a
        // completed one rebuilds the tree.
        if (moved == PersonalFolder::Result::Failed)
            writeFailed();
        else if (moved == PersonalFolder::Result::Done) {
            fillFolderTree();
            listedFolderKey.clear();
            // The rebuild has destroyed target, so the folder is looked up again by its id.
            if (QTreeWidgetItem *node = nodeOf(targetId)) {
                node->setExpanded(true);
                selectAndList(node);
            }
        }
        return;
    }
    if (source == ListView1) {
        // Dropping documents on the folder they are already in does nothing.
        if (!selected || targetId == selected->data(0, kFolderId).toInt())
            return;
        const QList<FiledDocument> docs = selectedDocuments();
        if (docs.isEmpty())
            return;
        // A document that the target already holds stays where it is.
        QList<FiledDocument> moving;
        bool already = false;
        // Example: A, B and C are dragged to a folder that holds B. A and C go into moving and are
        // moved; B stays in its old folder and the user is told about it.
        const QList<FiledDocument> held = store.documents(targetId);
        for (const FiledDocument &d : docs) {
            if (held.contains(d))
                already = true;
            else
                moving.append(d);
        }
        QPointer<frmLichnaPapka> self(this);
        bool moved = !moving.isEmpty();
        if (moved && store.moveDocuments(selected->data(0, kFolderId).toInt(), targetId, moving)
                         == PersonalFolder::Result::Failed) {
            // Marks the move as not done, so the view stays on the source folder at the end.
            moved = false;
            writeFailed();
            if (!self)
                return;
        }
        if (already)
            message(txt(SettingKey::TXT_FAVORITES_EXISTS), modMsgBox::vbInformation,
                    QString::fromLatin1(modMsgBox::kAppTitleMarker));
        if (!self)
            return;
        // Cleared in both cases. After a move the target is shown; otherwise the current folder is
        // listed anew, which also covers the case that the target held everything.
        listedFolderKey.clear();
        if (moved)
            selectAndList(nodeOf(targetId));
        else
            listFolder(tvwCategories->currentItem());
    }
}

// Makes a new folder directly under the root and files documents in it: those named by sTags or,
// when that is empty, all open documents with a numeric key. It tells the caller nothing; the
// current node shows the outcome.
void frmLichnaPapka::AddCase(const QString &sTags)
{
    cDB *user = userDb();
    cDB *main = mainDb();
    if (!user || !main)
        return;
    QTreeWidgetItem *root = tvwCategories->topLevelItemCount() > 0 ? tvwCategories->topLevelItem(0) : nullptr;
    // Makes the root current, so a call that ends early leaves no other folder selected.
    if (root)
        selectAndList(root);
    const QString defaultName = txt(SettingKey::TXT_FAVORITES_NEWFOLDER);
    // A name the user has already typed is used; only a blank box gets the default.
    if (txtFolderName->text().trimmed().isEmpty())
        txtFolderName->setText(defaultName);
    const QString name = txtFolderName->text();
    if (!root || name.trimmed().isEmpty())
        return;
    if (name.size() > PersonalFolder::MaxNameLength) {
        nameTooLong();
        return;
    }
    QList<FiledDocument> docs;
    if (!sTags.isEmpty()) {
        docs = PersonalFolder::resolveKeys(*main, sTags);
    } else {
        for (VForm *f : FormRegistry::byClass(QStringLiteral("frmDocument"))) {
            auto *doc = qobject_cast<frmDocument *>(f);
            bool ok = false;
            // A null window or a key without a number leaves ok false, and the window is skipped.
            const int32_t n = doc ? doc->Tag.mid(1).toInt(&ok) : 0;
            if (!ok)
                continue;
            docs.append({n, doc->Tag.startsWith(QLatin1Char('V')) ? QStringLiteral("1") : doc->sType});
        }
    }
    // The folder and its documents are one change: written whole, or nothing of it.
    PersonalFolder::Result outcome = PersonalFolder::Result::Refused;
    // A refusal ends silently and a failure with a message. In both cases the tree is left as it
    // was, since the node is added only for a returned id.
    const auto id = PersonalFolder(*user).createCase(name, docs, &outcome);
    if (!id) {
        if (outcome == PersonalFolder::Result::Failed)
            writeFailed();
        return;
    }
    QTreeWidgetItem *node = addFolderNode(root, *id, name);
    txtFolderName->clear();
    selectAndList(node);
    listedFolderKey.clear();
    listFolder(tvwCategories->currentItem());
}

// Unloads the window once the user goes on to another window of the program. When another program
// takes over, activeWindow() is null and this window stays.
void frmLichnaPapka::changeEvent(QEvent *event)
{
    VForm::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || isActiveWindow() || bDialog)
        return;
    // Another window of the program took the activation (not another program, not a
    // dialog of this window).
    QWidget *active = QApplication::activeWindow();
    if (!active || active == this || isAncestorOf(active))
        return;
    QPointer<frmLichnaPapka> self(this);
    // Activation can pass through several windows before it comes to rest, so the decision waits.
    // All conditions are tested again then: a dialog may have opened, the focus may be back, or
    // the window may be gone.
    DeactivationWatch::whenSettled(this, [self] {
        if (self && !self->bDialog && !self->isActiveWindow() && QApplication::activeWindow())
            self->unload();
    });
}

void frmLichnaPapka::keyPressEvent(QKeyEvent *event)
{
    // Nothing has to be saved on Escape, as folder and document changes reach the store when they
    // are made.
    if (event->key() == Qt::Key_Escape) {
        unload();
        return;
    }
    // Enter opens the chosen documents (in the name box it makes the folder instead).
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !txtFolderName->hasFocus()
        && cmdOpen->isEnabled()) {
        openDocuments();
        return;
    }
    VForm::keyPressEvent(event);
}

// Keeps Enter tied to where the user is: "new folder" is the default button while the name box has
// the focus, "open" otherwise. The old default is switched off before the new one is set. The
// event itself always goes on to the base class.
bool frmLichnaPapka::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == txtFolderName) {
        if (event->type() == QEvent::FocusIn) {
            cmdOpen->setDefault(false);
            cmd[0]->setDefault(true);
        } else if (event->type() == QEvent::FocusOut) {
            cmd[0]->setDefault(false);
            cmdOpen->setDefault(true);
        }
    }
    return VForm::eventFilter(watched, event);
}
