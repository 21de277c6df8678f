/*
 * Shows the groups that a derived class supplies and opens the chosen entry in the main window.
 * Loading sets the texts and then calls fill, which stores a key and a document type in each
 * entry's data; updateOpen and cmdOpen_Click read them back. The enabled state of cmdOpen is the
 * common gate for the button, the double click and Enter. After opening an entry the window
 * unloads itself, so code that follows such a call must not assume it still exists.
 */
#include "navigation/DocumentListWindow.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPointer>
#include <QVBoxLayout>

#include "platform/MainWindow.h"
#include "platform/DeactivationWatch.h"
#include "core/SettingKeys.h"
#include "platform/Twips.h"
#include "platform/clsFontDialog.h"
#include "core/clsOptions.h"

DocumentListWindow::DocumentListWindow(const QString &className, const QString &caption)
    : VForm(className, VForm::Floating)
{
    setWindowTitle(caption);
    setWindowIcon(QIcon());
    resize(Twips::toPixels(8595), Twips::toPixels(4665));
    auto *v = new QVBoxLayout(this);
    TreeView1 = new QTreeWidget(this);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setHeaderHidden(true);
    TreeView1->setRootIsDecorated(true);
    v->addWidget(TreeView1, 1);
    auto *row = new QHBoxLayout;
    row->addStretch(1);
    // The texts given here stand until onLoad replaces them with those from Texts.
    cmdOpen = new QPushButton(QStringLiteral("Отвори"), this);
    cmdOpen->setObjectName(QStringLiteral("cmdOpen"));
    cmdOpen->setDefault(true);
    cmdOpen->setEnabled(false);
    Command1 = new QPushButton(QStringLiteral("Отказ"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    row->addWidget(cmdOpen);
    row->addWidget(Command1);
    v->addLayout(row);
    connect(cmdOpen, &QPushButton::clicked, this, &DocumentListWindow::cmdOpen_Click);
    connect(Command1, &QPushButton::clicked, this, [this] { unload(); });
    connect(TreeView1, &QTreeWidget::currentItemChanged, this, &DocumentListWindow::updateOpen);
    connect(TreeView1, &QTreeWidget::itemClicked, this, &DocumentListWindow::updateOpen);
    // A double click also arrives for group headings, for which updateOpen has disabled the
    // button.
    connect(TreeView1, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (cmdOpen->isEnabled())
            cmdOpen_Click();
    });
}

bool DocumentListWindow::onLoad()
{
    oFontDlg().SetToForm(this);
    setWindowIcon(QIcon());
    cmdOpen->setText(Texts::Get(QString::fromLatin1(SettingKey::TXT_OPEN)));
    Command1->setText(Texts::Get(QString::fromLatin1(SettingKey::TXT_CANCEL)));
    // Centred on the main window.
    if (QWidget *owner = VForm::mainWindow())
        move(owner->geometry().center() - rect().center());
    // Called here and not in the constructor, since fill uses pure virtual methods that the
    // derived class provides only once it is constructed.
    fill();
    return true;
}

void DocumentListWindow::fill()
{
    bEmpty = false;
    // Nothing is painted until updates are switched on again below; a return added in between
    // would leave the tree frozen.
    TreeView1->setUpdatesEnabled(false);
    TreeView1->clear();
    beforeFill();
    bool ok = false;
    const QList<ListGroup> groups = readGroups(ok);
    bool first = true;
    for (const ListGroup &g : groups) {
        auto *group = new QTreeWidgetItem(TreeView1, QStringList{g.text});
        group->setData(0, Qt::UserRole, g.key);
        for (const ListEntry &e : g.entries) {
            auto *entry = new QTreeWidgetItem(group, QStringList{e.text});
            entry->setData(0, Qt::UserRole, e.key);
            entry->setData(0, Qt::UserRole + 1, e.tag);
            entry->setToolTip(0, e.text);
        }
        // Only the first group starts open; it is also the one whose first entry gets selected
        // below.
        group->setExpanded(first);
        first = false;
    }
    // The line with the empty text is an ordinary item whose key "RT" does not start with "K", so
    // bEmpty is what keeps it from being opened.
    if (TreeView1->topLevelItemCount() == 0) {
        auto *line = new QTreeWidgetItem(TreeView1, QStringList{emptyText()});
        line->setData(0, Qt::UserRole, QStringLiteral("RT"));
        line->setData(0, Qt::UserRole + 1, QStringLiteral("KN0"));
        bEmpty = true;
    }
    TreeView1->setUpdatesEnabled(true);
    // The newest entry starts chosen, so that Enter opens it.
    if (!bEmpty && TreeView1->topLevelItem(0)->childCount() > 0)
        TreeView1->setCurrentItem(TreeView1->topLevelItem(0)->child(0));
    TreeView1->setFocus();
    // Needed even without a selection change: with an empty list nothing was selected, and bEmpty
    // may have changed.
    updateOpen();
}

void DocumentListWindow::updateOpen()
{
    const QTreeWidgetItem *node = TreeView1->currentItem();
    // Keys starting with "K" belong to group headings, which cannot be opened.
    cmdOpen->setEnabled(node && !bEmpty && !node->data(0, Qt::UserRole).toString().startsWith(QLatin1Char('K')));
}

void DocumentListWindow::cmdOpen_Click()
{
    const QTreeWidgetItem *node = TreeView1->currentItem();
    if (!node || bEmpty)
        return;
    const QString key = node->data(0, Qt::UserRole).toString();
    const QString type = node->data(0, Qt::UserRole + 1).toString();
    bool ok = false;
    // The first letter is dropped, so "T345" gives id 345. The letter is not passed on; the type
    // from the second role tells the opener what the number means.
    const int32_t id = key.mid(1).toInt(&ok);
    if (key.startsWith(QLatin1Char('K')) || !ok)
        return;
    // docNavigate may run code that destroys this window, so the pointer is tested before unload.
    // The key and type were copied beforehand, and node is not used after the call. Without a main
    // window the list simply unloads.
    QPointer<DocumentListWindow> self(this);
    if (MainWindowApi *m = MainWindow::get())
        m->docNavigate({id, type, QStringLiteral("top"), QString()});
    if (self)
        unload();
}

void DocumentListWindow::changeEvent(QEvent *event)
{
    VForm::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || isActiveWindow())
        return;
    // No active window means that another program came to the front; the list then stays open.
    QWidget *active = QApplication::activeWindow();
    if (!active || active == this || isAncestorOf(active))
        return;
    QPointer<DocumentListWindow> self(this);
    // The check runs later, when the window may be gone or active again, or a modal dialog may be
    // up, so the conditions are tested afresh.
    DeactivationWatch::whenSettled(this, [self] {
        if (self && !self->isActiveWindow() && QApplication::activeWindow() && !QApplication::activeModalWidget())
            self->unload();
    });
}

void DocumentListWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        unload();
        return;
    }
    // Enter opens, as the default button of a dialog does.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && cmdOpen->isEnabled()) {
        cmdOpen_Click();
        return;
    }
    // Enter with nothing to open also ends up here.
    VForm::keyPressEvent(event);
}
