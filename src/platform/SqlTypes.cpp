#include "platform/SqlTypes.h"

QVariant SqlRow::value(const QString& column) const {
    if (!m_columns)
        return {};
    const qsizetype i = m_columns->indexOf(column);
    return i < 0 ? QVariant() : m_values.value(i);
}

const QStringList& SqlRow::columns() const {
    static const QStringList none;
    return m_columns ? *m_columns : none;
}
