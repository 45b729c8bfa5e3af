#pragma once

#include <QList>
#include <QString>
#include <memory>

// A table definition file of "model/xml/": the table's name, its columns,
// indexes and seed rows, in file order.
struct TableDefinition {
    struct Column {
        QString name, type, attribut;
        QString definition() const { return name + QLatin1Char(' ') + type + QLatin1Char(' ') + attribut; }
    };
    struct Index {
        QString name, attribut;
        bool unique = false;
    };
    struct SeedColumn {
        QString name, value;
    };

    QString name;
    QList<Column> columns;
    QList<Index> indexes;
    QList<QList<SeedColumn>> inserts;

    bool hasColumn(const QString& column) const;

    // Reads and parses a definition file of the application directory once per
    // run; later calls give the same definition without reading anything.
    // Null, with the reason in error, when the file is missing or not well-formed.
    static std::shared_ptr<const TableDefinition> load(const QString& relativePath, QString* error);
    static std::shared_ptr<const TableDefinition> parse(const QByteArray& xml, QString* error);
};
