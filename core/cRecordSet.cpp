/*
 * Finds rows and cells by position from 1, and cells also by name, and hands out a shared empty
 * object where there is none, so a chain of lookups needs no checks between. The rows of one query
 * result share a column map. Adding or removing a cell calls detach first, so only that row's
 * names change.
 */
#include "core/cRecordSet.h"

namespace {
const cDBItem kEmptyItem;
const cDBRow kEmptyRow;
const cDBColumn kEmptyColumn;
} // namespace

const cDBItem &cItems::Item(int position) const
{
    if (position < 1 || position > m_cells.size())
        return kEmptyItem;
    return m_cells[position - 1];
}

const cDBItem &cItems::Item(const QString &key) const
{
    const int i = m_map->find(key);
    if (i < 0 || i >= m_cells.size())
        return kEmptyItem;
    return m_cells[i];
}

void cItems::detach()
{
    if (m_map.use_count() > 1)
        m_map = std::make_shared<cColumnMap>(*m_map);
}

cDBItem &cItems::Add(const QString &value, const QString &sKey)
{
    detach();
    auto *map = const_cast<cColumnMap *>(m_map.get());
    map->names.append(sKey);
    if (!sKey.isEmpty())
        map->index.insert(sKey.toLower(), static_cast<int>(m_cells.size()));
    m_cells.append(cDBItem(value));
    return m_cells.last();
}

void cItems::Remove(int position)
{
    if (position < 1 || position > m_cells.size())
        return;
    detach();
    auto *map = const_cast<cColumnMap *>(m_map.get());
    m_cells.removeAt(position - 1);
    if (position - 1 < map->names.size())
        map->names.removeAt(position - 1);
    // Later cells move down one place, so the positions are rebuilt: removing the first of a, b, c
    // leaves b at 0 and c at 1.
    map->index.clear();
    for (int i = 0; i < map->names.size(); ++i)
        if (!map->names[i].isEmpty())
            map->index.insert(map->names[i].toLower(), i);
}

void cItems::Remove(const QString &key)
{
    const int i = m_map->find(key);
    if (i >= 0)
        Remove(i + 1);
}

const cDBRow &cRows::Item(int position) const
{
    if (position < 1 || position > m_rows.size())
        return kEmptyRow;
    return m_rows[position - 1];
}

cDBRow &cRows::Add(cItems items, const QString &)
{
    m_rows.append(cDBRow(std::move(items)));
    // The reference holds until the next Add, which may move the rows.
    return m_rows.last();
}

const cDBColumn &cColumns::Item(int position) const
{
    if (position < 1 || position > m_columns.size())
        return kEmptyColumn;
    return m_columns[position - 1];
}

cDBColumn &cColumns::Add(const QString &columnName, const QString &)
{
    m_columns.append(cDBColumn(columnName));
    return m_columns.last();
}
