#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>
#include <memory>

// The column names of a result, shared by its rows, with a lookup by name
// (the first column of a name wins, as a plain search would find it).
struct SqlColumns {
    explicit SqlColumns(QStringList columnNames);
    QStringList names;
    QHash<QString, int> index;
};

// One row of a query result; a NULL column reads as a null QVariant.
class SqlRow {
public:
    SqlRow() = default;
    SqlRow(std::shared_ptr<const SqlColumns> columns, QVariantList values)
        : m_columns(std::move(columns)), m_values(std::move(values)) {}

    QVariant value(const QString& column) const;
    QVariant value(int index) const { return m_values.value(index); }
    bool contains(const QString& column) const { return m_columns && m_columns->index.contains(column); }
    QString text(const QString& column) const { return value(column).toString(); }
    int integer(const QString& column) const { return value(column).toInt(); }
    bool isNull(const QString& column) const { return value(column).isNull(); }
    const QStringList& columns() const;
    const QVariantList& values() const { return m_values; }

private:
    std::shared_ptr<const SqlColumns> m_columns;
    QVariantList m_values;
};

struct SqlError {
    int code = 0;
    QString message;
    QString details;
    bool isSet() const { return code != 0; }
};

struct SqlResult {
    QList<SqlRow> data;
    qint64 rowsAffected = 0;
    qint64 lastInsertRowID = 0;
    bool isEmpty() const { return data.isEmpty(); }
    int size() const { return int(data.size()); }
};

// Named parameters as the caller set them, each name with its leading colon.
using SqlParameters = QList<std::pair<QString, QVariant>>;
