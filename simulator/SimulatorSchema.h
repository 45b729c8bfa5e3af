#pragma once

#include <QDomElement>
#include <QHash>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QUrl>

// The service as the simulated intranet server publishes it: its record
// types, its operations and its WSDL description, built from one table so
// that the description and the answers cannot drift apart.
class SimulatorSchema {
public:
    static inline const QString kNamespace = QStringLiteral("Tovak:Kalvoro:ServicesKalvoro");

    struct Field {
        QString name;
        QString type; // "string", "int", "double", "dateTime" or a type of the table
    };
    struct Operation {
        QString name;
        QString requestType;
        QString responseType;
        QString soapAction() const { return kNamespace + QLatin1Char('/') + name; }
        // Document/literal wrapped: the input wrapper is named after the
        // operation and holds one argument; the output wrapper holds one result.
        QString argumentElement() const { return requestType; }
        QString outputElement() const { return name + QStringLiteral("Response"); }
        QString resultElement() const { return name + QStringLiteral("Result"); }
    };

    static const SimulatorSchema& instance();

    const QList<Operation>& operations() const { return m_operations; }
    const Operation* operation(const QString& name) const;

    bool isSimple(const QString& type) const;
    bool isList(const QString& type) const { return m_listItems.contains(type); }
    QString itemType(const QString& listType) const { return m_listItems.value(listType); }
    QList<Field> fields(const QString& recordType) const { return m_records.value(recordType); }

    // The WSDL text, declaring the given address as the service's endpoint.
    QByteArray wsdl(const QUrl& endpoint) const;

    // Appends a value as the element of the given type, in the service's
    // default namespace: a record from a JSON object (its fields in the type's
    // order, absent ones left out), a list from an array (one element per
    // item, named after the item's type), a simple value as escaped text. An
    // element without content is written empty (<X/>). Days ("yyyy-MM-dd") of
    // dateTime fields travel as midnight UTC.
    void write(QString& out, const QString& element, const QString& type, const QJsonValue& value) const;

    // A record's fields written apart (UTF-8), each with its place in the
    // type's order, so that a record whose lists change from answer to answer
    // writes its own fields once.
    using WrittenFields = QList<std::pair<int, QByteArray>>;
    WrittenFields writeFields(const QString& recordType, const QJsonObject& object) const;
    int fieldIndex(const QString& recordType, const QString& field) const {
        return m_fieldIndex.value(recordType).value(field, -1);
    }

    // Appends a record's element straight into an answer: its fields written
    // apart, with the lists the caller appends in between, each at its place
    // in the type's order. A list is an Appender without fields of its own.
    // Closed without content, the element is written empty (<X/>).
    class Appender {
    public:
        Appender(QByteArray& out, QByteArrayView element);
        Appender(QByteArray& out, QByteArrayView element, const WrittenFields& fields);
        // Appends the fields placed before the given one.
        void upTo(int fieldIndex);
        void close();

    private:
        QByteArray& m_out;
        QByteArrayView m_element;
        const WrittenFields* m_fields = nullptr;
        qsizetype m_next = 0;
        qsizetype m_start = 0;
    };

    // Reads an element of the given type back into JSON, children by local name.
    QJsonValue read(const QDomElement& element, const QString& type) const;

private:
    SimulatorSchema();
    // The fields of a record type present in an object, in the type's order.
    QList<std::pair<int, QJsonValue>> present(const QString& recordType, const QJsonObject& object) const;
    void record(const QString& name, const QList<Field>& fields) {
        m_records.insert(name, fields);
        QHash<QString, int>& index = m_fieldIndex[name];
        for (int i = 0; i < fields.size(); ++i)
            index.insert(fields[i].name, i);
        m_order << name;
    }
    void list(const QString& name, const QString& item) {
        m_listItems.insert(name, item);
        m_order << name;
    }

    QHash<QString, QList<Field>> m_records;
    // Position of each field in its record type, to write a record's fields
    // in the type's order without looking each one up in the object.
    QHash<QString, QHash<QString, int>> m_fieldIndex;
    QHash<QString, QString> m_listItems;
    QStringList m_order;
    QList<Operation> m_operations;
};
