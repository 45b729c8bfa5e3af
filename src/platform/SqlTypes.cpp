#include "platform/SqlTypes.h"

SqlColumns::SqlColumns(QStringList columnNames) : names(std::move(columnNames)) {
    index.reserve(names.size());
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
