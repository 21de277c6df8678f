/*
 * Loads the category tree in two steps: the first tab row gives the root, whose id then bounds the
 * query for the other categories. ok tells only that the tab query ran, so it stays true without a
 * root or children.
 */
#include "search/SearchCategories.h"

#include "core/cDB.h"

namespace SearchCategories {

Tree load(cDB &db)
{
    Tree t;
    auto tabs = db.ExecQuery(QStringLiteral("SELECT cs.nm AS nm, rid AS id FROM cts LEFT JOIN cs ON rid=cs.id ORDER BY ae DESC"),
                             true);
    if (!tabs)
        return t;
    t.ok = true;
    if (tabs->Rows().Count() == 0)
        return t;
    const cItems &first = tabs->Rows().Item(1).Items();
    bool ok = false;
    Node root;
    root.id = first.Item("id").Value().toInt(&ok);
    if (!ok)
        return t;
    root.nm = first.Item("nm").Value();
    t.root = root;
    // A range, not a walk down the tree: root 10 takes in pid 10 and 14 but not 9, whatever branch
    // they belong to.
    auto rows = db.ExecQuery(QStringLiteral("SELECT id, nm, pid FROM cs WHERE pid >= ") + QString::number(root.id)
                                 + QStringLiteral(" ORDER BY pid, py"),
                             true);
    if (!rows)
        return t;
    for (const cDBRow &r : rows->Rows()) {
        Node n;
        bool okId = false, okPid = false;
        n.id = r.Items().Item("id").Value().toInt(&okId);
        n.pid = r.Items().Item("pid").Value().toInt(&okPid);
        n.nm = r.Items().Item("nm").Value();
        if (okId && okPid)
            t.children.append(n);
    }
    return t;
}

} // namespace SearchCategories
