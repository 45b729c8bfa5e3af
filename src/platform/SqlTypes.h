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
    // By position; a position out of the row (-1) reads as NULL.
    QVariant value(int index) const { return m_values.value(index); }
    QString text(int index) const { return value(index).toString(); }
    int integer(int index) const { return value(index).toInt(); }
    bool contains(const QString& column) const { return m_columns && m_columns->index.contains(column); }
    QString text(const QString& column) const { return value(column).toString(); }
    int integer(const QString& column) const { return value(column).toInt(); }
    bool isNull(const QString& column) const { return value(column).isNull(); }
    const QStringList& columns() const;
    const QVariantList& values() const { return m_values; }
    // The column set the row shares with the other rows of its result.
    const std::shared_ptr<const SqlColumns>& columnSet() const { return m_columns; }

private:
    std::shared_ptr<const SqlColumns> m_columns;
    QVariantList m_values;
};

// The positions of a fixed list of column names in the rows a reader takes,
// looked up once for each set of columns (all the rows of a prepared
// statement share theirs) rather than by name for each value read; -1 for a
// name the columns lack. One reader, one thread.
class SqlColumnPositions {
public:
    explicit SqlColumnPositions(QStringList names) : m_names(std::move(names)) {}
    // The positions, in the order of the names, for the row's columns.
    const QList<int>& of(const SqlRow& row);

private:
    QStringList m_names;
    // Held, so that another column set cannot come at the same address.
    std::shared_ptr<const SqlColumns> m_columns;
    QList<int> m_positions;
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

// A parameter's type and whether it is NULL, as QVariant::typeId and
// QVariant::isNull tell them (no value, no type, or a null pointer), read in
// the caller's line: every parameter of every statement is asked, to be bound
// and to be logged.
inline int parameterType(const QVariant& value) {
    return value.data_ptr().typeId();
}
inline bool isNullParameter(const QVariant& value) {
    const QVariant::Private& d = value.data_ptr();
    if (d.is_null || !d.typeInterface())
        return true;
    if (d.type().flags() & QMetaType::IsPointer)
        return d.get<const void*>() == nullptr;
    return false;
}

// Whether a parameter holds a text of its own: a QString kept within the
// variant itself (which no other variant then shares), not null.
inline bool holdsText(const QVariant& value) {
    const QVariant::Private& d = value.data_ptr();
    return !d.is_null && !d.is_shared && parameterType(value) == QMetaType::QString;
}
// Gives a parameter a text, written over the text it holds if any, as
// QVariant::setValue does, without making a variant: most values the writers
// bind are texts, given again to the same parameters row after row.
template <typename Text> void setParameterText(QVariant& parameter, Text&& text) {
    if (holdsText(parameter))
        *static_cast<QString*>(const_cast<void*>(parameter.constData())) = std::forward<Text>(text);
    else
        parameter = QVariant(QString(std::forward<Text>(text)));
}
// Copies a parameter's value, a text over a text in place.
inline void copyParameter(QVariant& to, const QVariant& from) {
    if (holdsText(from))
        setParameterText(to, *static_cast<const QString*>(from.constData()));
    else
        to = from;
}
