#pragma once

// The structure tree of an act version: one node per structure row (ds<N>), keyed
// "N" & ds.id, nested as the act is. All nodes are made first and then attached to
// their parents, so a node whose parent comes later in the query order is kept.
// A node whose parent names no row (and its subtree) is left out.

#include <QList>
#include <QString>

#include <cstdint>

class cDB;
class QTreeWidget;
class QTreeWidgetItem;

struct StructureNode {
    QString key;    // "N" & ds.id
    QString text;   // root: the element's content; others: the designation
    QString tag;    // root: "top"; others: ds.id
    int parent = -1; // index of the parent node in the list, -1 for the root
};

namespace StructureTree {

// The root's structure id of a version (its smallest ds.id); false when the version
// has no structure rows or tid is not 1 to 5.
bool RootId(cDB &db, int32_t verid, int tid, qint64 *root);

// Every node of the version reachable from the root, parents before children, the
// children of a node in structure-id order. Empty when there is no root.
QList<StructureNode> Build(cDB &db, int32_t verid, int tid);

// Fills a tree widget from the nodes (the key in the item's data, column 0, role
// Qt::UserRole, the tag in Qt::UserRole + 1); the root is expanded.
void Fill(QTreeWidget *tree, const QList<StructureNode> &nodes);

QString KeyOf(const QTreeWidgetItem *item);
QString TagOf(const QTreeWidgetItem *item);
// The item with a key, or null.
QTreeWidgetItem *FindByKey(QTreeWidget *tree, const QString &key);

} // namespace StructureTree
