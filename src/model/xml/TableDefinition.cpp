/*
 * Reads table definitions from XML into immutable shared objects and keeps them for the run.
 * load() finds the file and remembers the result by path, while parse() does the reading and can
 * also be used on bytes from elsewhere. Malformed XML or a wrong root is refused, but an absent
 * attribute below the root only gives an empty text.
 */
#include "model/xml/TableDefinition.h"

#include "platform/Directories.h"

#include <QDomDocument>
#include <QFile>
#include <QHash>

// The comparison is case-sensitive, although SQL column names usually are not.
bool TableDefinition::hasColumn(const QString& column) const {
    for (const Column& c : columns)
        if (c.name == column)
            return true;
    return false;
}

std::shared_ptr<const TableDefinition> TableDefinition::parse(const QByteArray& xml, QString* error) {
    QDomDocument doc;
    QString message;
    int line = 0, column = 0;
    // Filled even if the caller passes no error pointer, as only the copy into it depends on that.
    if (!doc.setContent(xml, &message, &line, &column)) {
        if (error)
            *error = QStringLiteral("%1 (ligne %2, colonne %3)").arg(message).arg(line).arg(column);
        return nullptr;
    }
    const QDomElement root = doc.documentElement();
    if (root.tagName() != QLatin1String("table") || root.attribute(QStringLiteral("name")).isEmpty()) {
        if (error)
            *error = QStringLiteral("élément racine « table » avec un nom attendu");
        return nullptr;
    }
    auto def = std::make_shared<TableDefinition>();
    def->name = root.attribute(QStringLiteral("name"));
    // Only the direct children of the table count.
    for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (e.tagName() == QLatin1String("colonne")) {
            // The braces fill the struct in the order its members are declared, so reordering
            // name, type and attribut would silently swap the values.
            def->columns.append({e.attribute(QStringLiteral("name")), e.attribute(QStringLiteral("type")),
                                 e.attribute(QStringLiteral("attribut"))});
        } else if (e.tagName() == QLatin1String("index")) {
            // Only the exact text "true" makes an index unique; "TRUE", "1" or no attribute does
            // not.
            def->indexes.append({e.attribute(QStringLiteral("name")), e.attribute(QStringLiteral("attribut")),
                                 e.attribute(QStringLiteral("unique")) == QLatin1String("true")});
        } else if (e.tagName() == QLatin1String("insert")) {
            // Each insert element is one seed row, with its cells in file order.
            QList<SeedColumn> row;
            for (QDomElement c = e.firstChildElement(QStringLiteral("colonne")); !c.isNull();
                 c = c.nextSiblingElement(QStringLiteral("colonne"))) {
                // A cell without a "valeur" child is kept with an empty text, so the row still
                // names that column.
                const QDomElement v = c.firstChildElement(QStringLiteral("valeur"));
                row.append({c.attribute(QStringLiteral("name")),
                            v.isNull() ? QStringLiteral("") : v.attribute(QStringLiteral("value"))});
            }
            def->inserts.append(row);
        }
    }
    return def;
}

std::shared_ptr<const TableDefinition> TableDefinition::load(const QString& relativePath, QString* error) {
    // Shared by all callers without a lock, so calls must come from one thread. Failures are not
    // kept: a later call tries the file again.
    static QHash<QString, std::shared_ptr<const TableDefinition>> cache;
    if (auto it = cache.constFind(relativePath); it != cache.constEnd())
        return it.value();
    QFile file(Directories::applicationFile(relativePath));
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return nullptr;
    }
    auto def = parse(file.readAll(), error);
    if (def)
        cache.insert(relativePath, def);
    return def;
}
