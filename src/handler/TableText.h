#pragma once

#include <QString>
#include <functional>
#include <utility>

// A statement text made from a table's name, made again only when the name
// changes: the reading of a day runs the same few texts once per child or
// activity, which the read-only connection then finds prepared by their
// address rather than by their characters (bench/read_day). UI thread only.
class TableText {
public:
    explicit TableText(std::function<QString(const QString& table)> make) : m_make(std::move(make)) {}

    const QString& of(const QString& table) {
        if (m_text.isNull() || table != m_table) {
            m_table = table;
            m_text = m_make(table);
        }
        return m_text;
    }

private:
    std::function<QString(const QString&)> m_make;
    QString m_table;
    QString m_text;
};
