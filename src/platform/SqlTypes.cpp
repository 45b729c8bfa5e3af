/*
 * Resolves column names to positions in result rows, through an index built once for each column
 * set.
 */
#include "platform/SqlTypes.h"

SqlColumns::SqlColumns(QStringList columnNames) : names(std::move(columnNames)) {
    index.reserve(names.size());
    // The names id, name, id give id 0 and name 1; the third is skipped.
    for (int i = 0; i < names.size(); ++i)
        if (!index.contains(names.at(i)))
            index.insert(names.at(i), i);
}

QVariant SqlRow::value(const QString& column) const {
    if (!m_columns)
        return {};
    const int i = m_columns->index.value(column, -1);
    return i < 0 ? QVariant() : m_values.value(i);
}

const QStringList& SqlRow::columns() const {
    static const QStringList none;
    return m_columns ? m_columns->names : none;
}

const QList<int>& SqlColumnPositions::of(const SqlRow& row) {
    // The emptiness test matters on the first call, when a row without columns matches the still
    // null m_columns.
    if (row.columnSet() == m_columns && !m_positions.isEmpty())
        return m_positions;
    m_columns = row.columnSet();
    m_positions.clear();
    m_positions.reserve(m_names.size());
    for (const QString& name : std::as_const(m_names))
        m_positions.append(m_columns ? int(m_columns->index.value(name, -1)) : -1);
    return m_positions;
}
