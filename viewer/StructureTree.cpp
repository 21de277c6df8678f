/*
 * Reads the structure rows of an act version, orders them into a flat list with parents before
 * children, and puts that list into a tree widget. Build finds the root first, groups the other
 * rows by parent and walks down from the root; Fill relies on the resulting order to find each
 * parent item already made. The key and tag stored in the items are what the lookup functions read
 * back.
 */
#include "viewer/StructureTree.h"

#include <QHash>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "viewer/HtmlRules.h"
#include "core/cDB.h"

namespace StructureTree {

bool RootId(cDB &db, int32_t verid, int tid, qint64 *root)
{
    // tid becomes part of the table names, so the range is checked before any query text is made.
    if (tid < 1 || tid > 5)
        return false;
    const QString ds = QStringLiteral("ds") + QString::number(tid);
    const QVariant v = db.GetSingleValue(QStringLiteral("SELECT ") + ds + QStringLiteral(".id FROM ") + ds
                                             + QStringLiteral(" WHERE dvi=") + QString::number(verid)
                                             + QStringLiteral(" order by id ASC"),
                                         QString(), true);
    // A result that is not a number means the version has no root; *root is then left as it was.
    bool ok = false;
    const qint64 id = v.toString().toLongLong(&ok);
    if (!ok)
        return false;
    if (root)
        *root = id;
    return true;
}

QList<StructureNode> Build(cDB &db, int32_t verid, int tid)
{
    QList<StructureNode> out;
    qint64 root = 0;
    if (!RootId(db, verid, tid, &root))
        return out;
    const QString n = QString::number(tid);
    const QString ds = QStringLiteral("ds") + n;
    const QString de = QStringLiteral("de") + n;
    // The left join keeps structure rows that have no element, since their children would
    // otherwise lose their parent.
    auto rs = db.ExecQuery(QStringLiteral("SELECT ") + ds + QStringLiteral(".id as strid, pid, ") + de
                               + QStringLiteral(".id as elid, tid, ct FROM ") + ds + QStringLiteral(" LEFT JOIN ") + de
                               + QStringLiteral(" ON eid=") + de + QStringLiteral(".id WHERE dvi=")
                               + QString::number(verid) + QStringLiteral(" ORDER BY pid ASC, strid"),
                           true);
    if (!rs)
        return out;

    const QString rootId = QString::number(root);
    int rootRow = -1;
    QHash<QString, int> rowOfId;
    QHash<QString, QList<int>> childrenOf; // in query order: by structure id within a parent
    const cRows &rows = rs->Rows();
    for (int i = 1; i <= rows.Count(); ++i) {
        const cDBRow &r = rows.Item(i);
        const QString id = r[QStringLiteral("strid")];
        if (rowOfId.contains(id))
            continue; // a key only once
        rowOfId.insert(id, i);
        // The root goes into no child list, so its own pid does not matter and no cycle can attach
        // it a second time.
        if (id == rootId)
            rootRow = i;
        else
            childrenOf[r[QStringLiteral("pid")]].append(i);
    }
    if (rootRow < 0)
        return out;

    // Attach breadth-first from the root; rows never reached (no parent, or a cycle) stay out.
    QString rootText = rows.Item(rootRow)[QStringLiteral("ct")];
    rootText.replace(QChar(127), QLatin1Char(' '));
    out.append({QStringLiteral("N") + rootId, rootText, QStringLiteral("top"), -1});
    // Each entry holds a structure id and that node's index in out. The list grows while the loop
    // runs through it, and ends because a row stands in one child list at most.
    QList<QPair<QString, int>> queue{{rootId, 0}};
    for (qsizetype q = 0; q < queue.size(); ++q) {
        // The pair is copied, not referenced: the append below may move the queue's storage.
        const auto [parentId, parentIndex] = queue.at(q);
        const auto it = childrenOf.constFind(parentId);
        if (it == childrenOf.constEnd())
            continue;
        for (int row : it.value()) {
            const cDBRow &r = rows.Item(row);
            const QString id = r[QStringLiteral("strid")];
            out.append({QStringLiteral("N") + id, r[QStringLiteral("tid")], id, parentIndex});
            // The node was appended just above, so its index is the last one; its children will
            // carry it as their parent.
            queue.append({id, static_cast<int>(out.size() - 1)});
        }
    }
    return out;
}

void Fill(QTreeWidget *tree, const QList<StructureNode> &nodes)
{
    if (!tree)
        return;
    tree->setUpdatesEnabled(false);
    tree->clear();
    QList<QTreeWidgetItem *> items;
    items.reserve(nodes.size());
    QList<QTreeWidgetItem *> tops;
    for (const StructureNode &node : nodes) {
        // Items are made in list order, so a parent's index is always smaller than the present
        // size. An index outside that range makes a top-level item.
        QTreeWidgetItem *parent = node.parent >= 0 && node.parent < items.size() ? items.at(node.parent) : nullptr;
        auto *item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem();
        item->setText(0, node.text);
        item->setData(0, Qt::UserRole, node.key);
        item->setData(0, Qt::UserRole + 1, node.tag);
        if (!parent)
            tops.append(item);
        items.append(item);
    }
    // Top-level items join the tree together at the end, bringing their children with them; from
    // then on the tree owns them.
    tree->addTopLevelItems(tops);
    if (!tops.isEmpty())
        tops.first()->setExpanded(true);
    tree->setUpdatesEnabled(true);
}

QString KeyOf(const QTreeWidgetItem *item)
{
    return item ? item->data(0, Qt::UserRole).toString() : QString();
}

QString TagOf(const QTreeWidgetItem *item)
{
    return item ? item->data(0, Qt::UserRole + 1).toString() : QString();
}

QTreeWidgetItem *FindByKey(QTreeWidget *tree, const QString &key)
{
    if (!tree)
        return nullptr;
    // Walks the whole tree in display order, collapsed branches included, and stops at the first
    // exact match.
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if (KeyOf(*it) == key)
            return *it;
    return nullptr;
}

} // namespace StructureTree
