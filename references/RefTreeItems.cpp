/*
 * Builds and reads tree items that carry a key and a tag in their data roles, and acts on them.
 * add() turns RefNode trees into items, expand() later swaps a placeholder child for fetched nodes
 * through the same add(), and open() turns an item's key, parent key and tag into arguments for
 * the main window. The last two functions only arrange widgets: the tree's column and a floating
 * window's place.
 */
#include "references/RefTreeItems.h"

#include <QHeaderView>

#include "library/DocLookups.h"
#include "platform/MainWindow.h"
#include "platform/VForm.h"
#include "core/cDB.h"

#include <QGuiApplication>
#include <QScreen>

namespace RefTreeItems {

QString key(const QTreeWidgetItem *item)
{
    return item ? item->data(0, KeyRole).toString() : QString();
}

QString tag(const QTreeWidgetItem *item)
{
    return item ? item->data(0, TagRole).toString() : QString();
}

QString parentKey(const QTreeWidgetItem *item)
{
    return item ? key(item->parent()) : QString();
}

QTreeWidgetItem *add(QTreeWidget *tree, QTreeWidgetItem *parent, const RefNode &node)
{
    // The parent item, or the tree for a root, owns the new item; tree is not used for placement
    // when parent is given.
    auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(tree);
    item->setText(0, node.text);
    item->setData(0, KeyRole, node.key);
    item->setData(0, TagRole, node.tag);
    for (const RefNode &child : node.children)
        add(tree, item, child);
    // Comes after the children are added, so that a handler of the tree's itemExpanded signal
    // finds them in place.
    if (node.expanded)
        item->setExpanded(true);
    return item;
}

QTreeWidgetItem *root(const QTreeWidget *tree, const QString &k)
{
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        if (key(tree->topLevelItem(i)) == k)
            return tree->topLevelItem(i);
    return nullptr;
}

bool hasPlaceholder(const QTreeWidgetItem *item)
{
    // The empty key is tested as well as the tag, so a real entry that happens to be an only child
    // is not taken for the placeholder.
    return item && item->childCount() == 1 && key(item->child(0)).isEmpty()
           && tag(item->child(0)).contains(QLatin1String("dummy"));
}

bool expand(QTreeWidgetItem *item, const Fetch &fetch)
{
    const QString k = key(item);
    if (!k.startsWith(u'T') && !k.startsWith(u'V'))
        return false;
    if (!hasPlaceholder(item))
        return false;
    // takeChild() hands ownership to this function. While fetch runs the item has no children, so
    // a second expansion of it in that time stops at hasPlaceholder().
    QTreeWidgetItem *holder = item->takeChild(0);
    const auto children = fetch(k);
    if (!children) {
        item->addChild(holder);
        return false;
    }
    // An empty but successful answer also removes the placeholder: the entry stays childless and
    // is not fetched again.
    delete holder;
    for (const RefNode &child : *children)
        add(item->treeWidget(), item, child);
    return !children->empty();
}

std::optional<OpenArgs> openArgs(cDB &db, const QTreeWidgetItem *item)
{
    if (!item)
        return std::nullopt;
    const DateFilter filter = DateFilter::current();
    auto args = ReferenceQueries::OpenArgsFor(key(item), parentKey(item), tag(item), [&](int32_t title) {
        return DocLookups::GetDocLastVeridByTitid(db, title, filter);
    });
    // For this type the lid from OpenArgsFor is not the one to open with; it is exchanged through
    // DocumentLid, and without a result the entry opens nothing.
    if (args && args->sType == u"7") {
        const auto lid = ReferenceQueries::DocumentLid(db, args->lid, args->sType);
        if (!lid)
            return std::nullopt;
        args->lid = *lid;
    }
    return args;
}

bool open(cDB &db, const QTreeWidgetItem *item)
{
    const auto args = openArgs(db, item);
    MainWindowApi *main = MainWindow::get();
    if (!args || !main)
        return false;
    main->docNavigate({args->lid, args->sType, args->hash, args->sKeyword});
    // The opened document takes the activation, as the main window's own opening does.
    if (QWidget *top = VForm::mainWindow())
        top->activateWindow();
    return true;
}

void showWholeTexts(QTreeWidget *tree)
{
    // A stretched last section overrides its resize mode, and the first column would be that
    // section in a one-column tree, so stretching has to go off for ResizeToContents to work.
    tree->header()->setStretchLastSection(false);
    tree->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
    tree->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
}

void centreOnMain(QWidget *window)
{
    // Qt sets WA_Moved once a position has been given, also by the move() below, so a later show
    // keeps the place the window has.
    if (!window || window->testAttribute(Qt::WA_Moved))
        return;
    QRect over;
    if (QWidget *main = VForm::mainWindow(); main && main->isVisible())
        over = QRect(main->mapToGlobal(QPoint(0, 0)), main->size());
    else if (const QScreen *screen = QGuiApplication::primaryScreen())
        over = screen->availableGeometry();
    if (over.isEmpty())
        return;
    QRect r(QPoint(0, 0), window->frameSize().isEmpty() ? window->size() : window->frameSize());
    r.moveCenter(over.center());
    // Keeps the top left corner inside the area when the window is larger than it: over a main
    // window 1000 wide at x 100, a window 1200 wide would centre at x 0 and is put at 100.
    window->move(qMax(over.left(), r.left()), qMax(over.top(), r.top()));
}

} // namespace RefTreeItems
