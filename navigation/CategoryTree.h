#pragma once

// The category tree of one tab of the info window, filled from table cs in one query,
// and the lists of the categories the user has expanded (",12,40,41,").

#include <QIcon>
#include <QString>
#include <QTreeWidget>

#include <cstdint>

class cDB;

// The tree of the info window. Tag is the page selector: "info", "help" or a category id.
class CategoryTreeView : public QTreeWidget {
    Q_OBJECT
public:
    explicit CategoryTreeView(QWidget *parent = nullptr);

    QString Tag;

    // Columns of the node data.
    static constexpr int KeyRole = Qt::UserRole;       // "N" & id
    static constexpr int TagRole = Qt::UserRole + 1;   // id, "" for the root

    // The node whose key is key, or null.
    QTreeWidgetItem *node(const QString &key) const;

    // The pictures "Closed", "Opened", "ListDocs".
    static QIcon image(const QString &key);

signals:
    // The mouse button that went down on the tree (before the click is handled).
    void mouseButtonDown(Qt::MouseButton button);

protected:
    void mousePressEvent(QMouseEvent *event) override;
};

namespace CategoryTree {

// Adds the subtree of root category lid to tree, nodes keyed "N" & id; categories
// whose id is in sList are expanded; a leaf gets the picture "ListDocs". An empty
// sList becomes "," & lid & ",". Rows that cannot be placed (their parent is not in
// the subtree) are left out.
void fillTreeMegaFast(cDB &db, CategoryTreeView *tree, int32_t lid, QString &sList);

// An expanded category joins the list; a collapsed one leaves it (every entry of it).
void addExpanded(QString &sList, const QString &id);
void removeExpanded(QString &sList, const QString &id);

} // namespace CategoryTree
