#pragma once

// The categories of the search window's tree: the root of the default category tab
// (the tab whose ae is 'Y' comes first) and every category below it, parents first.

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

class cDB;

namespace SearchCategories {

struct Node {
    int32_t id = 0;
    int32_t pid = 0;
    QString nm;
};

struct Tree {
    bool ok = false;             // false when the tab query failed (the tree stays as it was)
    std::optional<Node> root;    // none when there is no category tab
    QList<Node> children;        // categories with pid >= the root's id, ordered by pid, py
};

Tree load(cDB &db);

} // namespace SearchCategories
