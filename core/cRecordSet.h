#pragma once

// The result of a query: rows of cells keyed by column name, and the columns.
// Every value is a text; SQL NULL is a null QString (isNull()), an empty text "".

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

// The column names of one result, shared by all its rows.
struct cColumnMap {
    QStringList names;
    QHash<QString, int> index;   // lower-case name -> position from 0

    int find(const QString &key) const
    {
        auto it = index.constFind(key.toLower());
        return it == index.constEnd() ? -1 : *it;
    }
};

class cDBItem {
public:
    cDBItem() = default;
    explicit cDBItem(QString value) : m_value(std::move(value)) {}
    // The cell's text; a null QString for SQL NULL.
    const QString &Value() const { return m_value; }

private:
    QString m_value;
};

class cDBColumn {
public:
    cDBColumn() = default;
    explicit cDBColumn(QString name) : ColumnName(std::move(name)) {}
    QString ColumnName;
};

// The cells of one row, keyed by column name (letter case ignored) and reachable by position from 1.
class cItems {
public:
    cItems() : m_map(std::make_shared<cColumnMap>()) {}
    cItems(std::shared_ptr<const cColumnMap> map, QList<cDBItem> cells) : m_map(std::move(map)), m_cells(std::move(cells)) {}

    int Count() const { return static_cast<int>(m_cells.size()); }
    // Position from 1. A missing position gives an empty item.
    const cDBItem &Item(int position) const;
    const cDBItem &Item(const QString &key) const;
    const cDBItem &Item(const char *key) const { return Item(QString::fromUtf8(key)); }
    bool Contains(const QString &key) const { return m_map->find(key) >= 0; }
    // Adds a cell under sKey ("" for none); returns it.
    cDBItem &Add(const QString &value, const QString &sKey);
    void Remove(int position);
    void Remove(const QString &key);

    QList<cDBItem>::const_iterator begin() const { return m_cells.cbegin(); }
    QList<cDBItem>::const_iterator end() const { return m_cells.cend(); }

private:
    void detach();
    std::shared_ptr<const cColumnMap> m_map;
    QList<cDBItem> m_cells;
};

class cDBRow {
public:
    cDBRow() = default;
    explicit cDBRow(cItems items) : m_items(std::move(items)) {}
    const cItems &Items() const { return m_items; }
    cItems &Items() { return m_items; }
    void setItems(cItems items) { m_items = std::move(items); }
    // Shorthands for Items().Item(...).Value().
    const QString &operator[](const QString &key) const { return m_items.Item(key).Value(); }
    const QString &operator[](const char *key) const { return m_items.Item(key).Value(); }
    const QString &at(int position) const { return m_items.Item(position).Value(); }

private:
    cItems m_items;
};

class cRows {
public:
    int Count() const { return static_cast<int>(m_rows.size()); }
    // Position from 1. A missing position gives an empty row.
    const cDBRow &Item(int position) const;
    cDBRow &Add(cItems items, const QString &sKey = QString());
    QList<cDBRow>::const_iterator begin() const { return m_rows.cbegin(); }
    QList<cDBRow>::const_iterator end() const { return m_rows.cend(); }
    void reserve(qsizetype n) { m_rows.reserve(n); }

private:
    QList<cDBRow> m_rows;
};

class cColumns {
public:
    int Count() const { return static_cast<int>(m_columns.size()); }
    const cDBColumn &Item(int position) const;
    cDBColumn &Add(const QString &columnName, const QString &sKey = QString());
    QList<cDBColumn>::const_iterator begin() const { return m_columns.cbegin(); }
    QList<cDBColumn>::const_iterator end() const { return m_columns.cend(); }

private:
    QList<cDBColumn> m_columns;
};

class cRecordSet {
public:
    const cRows &Rows() const { return m_rows; }
    cRows &Rows() { return m_rows; }
    const cColumns &Columns() const { return m_columns; }
    cColumns &Columns() { return m_columns; }

private:
    cRows m_rows;
    cColumns m_columns;
};
