/*
 * Builds a category tree from a single query and keeps the matching list of expanded categories as
 * text. Each row is hung under its parent through a hash of the nodes already placed, and the key
 * and category id are stored in the item's data roles. The list string belongs to the caller: the
 * fill reads it to decide what to expand, and addExpanded and removeExpanded edit it between
 * fills.
 */
#include "navigation/CategoryTree.h"

#include "core/cDB.h"
#include "core/cRecordSet.h"

#include <QApplication>
#include <QHash>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QStyle>

CategoryTreeView::CategoryTreeView(QWidget *parent) : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("tvCats"));
    setHeaderHidden(true);
    setColumnCount(1);
    setRootIsDecorated(true);
    setUniformRowHeights(true);
    // A double click leaves the branch as it is.
    setExpandsOnDoubleClick(false);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

QTreeWidgetItem *CategoryTreeView::node(const QString &key) const
{
    // The search goes through the nested levels too, and the loop then compares the stored key,
    // not the name shown. The list is built anew for each call, so the cost grows with the tree.
    const QList<QTreeWidgetItem *> found = findItems(QStringLiteral("*"), Qt::MatchWildcard | Qt::MatchRecursive);
    for (QTreeWidgetItem *it : found)
        if (it->data(0, KeyRole).toString() == key)
            return it;
    return nullptr;
}

namespace {

// A small folder or list picture drawn once.
QIcon drawImage(const QString &key)
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    if (key == QLatin1String("ListDocs")) {
        p.setPen(QColor(0x2c, 0x5d, 0x9a));
        p.setBrush(Qt::white);
        p.drawRect(3, 1, 10, 14);
        for (int y = 4; y <= 12; y += 3)
            p.drawLine(5, y, 11, y);
    } else {
        // A key other than "ListDocs" and "Opened" gets the closed folder.
        const bool open = key == QLatin1String("Opened");
        p.setPen(QColor(0x8a, 0x6d, 0x00));
        p.setBrush(QColor(0xf2, 0xc8, 0x4b));
        p.drawRect(1, 4, 13, 10);
        p.drawRect(1, 2, 6, 2);
        if (open) {
            p.setBrush(QColor(0xfa, 0xe0, 0x8c));
            QPolygon flap;
            flap << QPoint(3, 8) << QPoint(15, 8) << QPoint(13, 14) << QPoint(1, 14);
            p.drawPolygon(flap);
        }
    }
    return QIcon(pm);
}

} // namespace

QIcon CategoryTreeView::image(const QString &key)
{
    // Shared by all trees for the life of the program. Pixmaps need the running GUI application,
    // so the first call must come after it exists, on its thread.
    static QHash<QString, QIcon> cache;
    auto it = cache.find(key);
    if (it == cache.end())
        it = cache.insert(key, drawImage(key));
    return *it;
}

void CategoryTreeView::mousePressEvent(QMouseEvent *event)
{
    // Sent before the base class acts, because its handling can change the current item and emit
    // signals; a slot can thus note the button first.
    emit mouseButtonDown(event->button());
    QTreeWidget::mousePressEvent(event);
}

namespace CategoryTree {

void fillTreeMegaFast(cDB &db, CategoryTreeView *tree, int32_t lid, QString &sList)
{
    const QString root = QString::number(lid);
    // The id limit only narrows the read. Rows of other branches with higher ids still arrive and
    // drop out below, when their parent is not found; a descendant with an id below the root's
    // would not be read.
    auto rs = db.ExecQuery(QStringLiteral("SELECT id, nm, pid FROM cs WHERE id >= %1 ORDER BY pid, py").arg(root), false);
    if (rs) {
        // Parents sort before their children; a row whose parent is not placed is skipped.
        QHash<QString, QTreeWidgetItem *> placed;
        QList<QTreeWidgetItem *> expand;
        // Slots connected to the tree do not run while nodes are added and expanded; the block
        // lasts until the end of this branch.
        const QSignalBlocker block(tree);
        for (const cDBRow &row : rs->Rows()) {
            const QString id = row[QStringLiteral("id")].trimmed();
            QTreeWidgetItem *item = nullptr;
            if (id == root) {
                if (placed.contains(id))
                    continue;
                item = new QTreeWidgetItem(tree);
                item->setData(0, CategoryTreeView::TagRole, QString());
                expand << item;
            } else {
                QTreeWidgetItem *parent = placed.value(QStringLiteral("N") + row[QStringLiteral("pid")].trimmed());
                if (!parent || placed.contains(QStringLiteral("N") + id))
                    continue;
                // The parent owns the item and appends it last, so siblings keep the py order of
                // the query.
                item = new QTreeWidgetItem(parent);
                item->setData(0, CategoryTreeView::TagRole, id);
                // The commas on both sides make the match exact: in ",12,40," category 40 is found
                // and category 4 is not.
                if (sList.contains(QLatin1Char(',') + id + QLatin1Char(',')))
                    expand << item;
            }
            item->setText(0, row[QStringLiteral("nm")]);
            item->setData(0, CategoryTreeView::KeyRole, QStringLiteral("N") + id);
            item->setIcon(0, CategoryTreeView::image(QStringLiteral("Closed")));
            placed.insert(QStringLiteral("N") + id, item);
        }
        // Child counts are final only once all rows are placed, so leaves are found in a second
        // pass.
        for (QTreeWidgetItem *it : std::as_const(placed))
            if (it->childCount() == 0)
                it->setIcon(0, CategoryTreeView::image(QStringLiteral("ListDocs")));
        for (QTreeWidgetItem *it : std::as_const(expand)) {
            it->setExpanded(true);
            // The root has no parent and keeps its picture; a listed category without children
            // keeps "ListDocs".
            if (it->childCount() > 0 && it->parent())
                it->setIcon(0, CategoryTreeView::image(QStringLiteral("Opened")));
        }
    }
    // Done after the fill, so a first fill with an empty list expands just the root. For lid 12
    // the list becomes ",12,", even when the query failed.
    if (sList.isEmpty())
        sList = QLatin1Char(',') + root + QLatin1Char(',');
}

void addExpanded(QString &sList, const QString &id)
{
    // The list is started by the first fill; before it, the entry starts it.
    if (sList.isEmpty())
        sList = QStringLiteral(",");
    // Neighbours share one comma: adding 40 and then 41 to an empty list gives ",40,41,". Repeats
    // are not checked here.
    sList += id + QLatin1Char(',');
}

void removeExpanded(QString &sList, const QString &id)
{
    const QString entry = QLatin1Char(',') + id + QLatin1Char(',');
    // One pass can miss a repeat, because neighbours share a comma: ",40,40," becomes ",40," and
    // only the second pass leaves ",". That lone comma is not empty, so a later fill does not put
    // the root back.
    while (sList.contains(entry))
        sList.replace(entry, QStringLiteral(","));
}

} // namespace CategoryTree
