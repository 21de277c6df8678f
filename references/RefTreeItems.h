#pragma once

// The reference tree on a QTreeWidget: entries of ReferenceQueries made into items
// (key and tag kept in the item's data), the lazy expansion through the placeholder
// child, and the opening of an entry through the main window's document opener.

#include <QString>
#include <QTreeWidget>

#include <functional>
#include <optional>
#include <vector>

#include "library/ReferenceQueries.h"

class cDB;

namespace RefTreeItems {

inline constexpr int KeyRole = Qt::UserRole;
inline constexpr int TagRole = Qt::UserRole + 1;

QString key(const QTreeWidgetItem *item);
QString tag(const QTreeWidgetItem *item);
// The key of the item's parent ("" for a root or none).
QString parentKey(const QTreeWidgetItem *item);

// A new item of node (and its children) under parent, or as a root of tree when parent is null.
QTreeWidgetItem *add(QTreeWidget *tree, QTreeWidgetItem *parent, const RefNode &node);
// The first root whose key is key (null when none).
QTreeWidgetItem *root(const QTreeWidget *tree, const QString &key);

// True when item's only child is its placeholder (it was never expanded).
bool hasPlaceholder(const QTreeWidgetItem *item);
// Replaces the placeholder of an act ("T") or version ("V") entry by what fetch gives;
// when fetch fails the placeholder goes back, so that a later expansion tries again.
// Other entries, and entries expanded once, are left alone. True when children came.
using Fetch = std::function<std::optional<std::vector<RefNode>>(const QString &key)>;
bool expand(QTreeWidgetItem *item, const Fetch &fetch);

// The arguments the entry opens with (ReferenceQueries::OpenArgsFor on the program's
// state, a stored PDF form through its stored file); nullopt when it opens nothing.
std::optional<OpenArgs> openArgs(cDB &db, const QTreeWidgetItem *item);
// Opens the entry through MainWindow::get()->docNavigate and activates the main window;
// false when nothing was opened.
bool open(cDB &db, const QTreeWidgetItem *item);

// The tree's column grows with its longest entry, so that long titles scroll sideways
// instead of being cut.
void showWholeTexts(QTreeWidget *tree);

// Centres a floating window over the main window (or the screen) when it has no place yet.
void centreOnMain(QWidget *window);

} // namespace RefTreeItems
