/*
 * Turns call arguments into a SOAP request and picks the body or fault out of a parsed answer. For
 * a request, positional arguments are first merged into the named ones, then Writer walks the
 * values beside the schema: value() opens an element, content() chooses how to fill it and calls
 * value() again for children, and simpleText() ends the recursion at plain values. Where the
 * schema gives no usable shape, generic() takes over. Reading goes through isEnvelope() and
 * bodyContent(), on which fault() builds.
 */
#include "platform/SoapEnvelope.h"

#include "platform/XmlElements.h"

#include <QBuffer>
#include <QDate>
#include <QDateTime>
#include <QTextStream>
#include <QXmlStreamWriter>

namespace {
const QString kXsi = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");

// Milliseconds appear only when they are not zero. For example, 12:00 at +02:00 becomes 10:00:00Z.
QString utcText(const QDateTime& moment) {
    const QDateTime utc = moment.toUTC();
    return utc.toString(utc.time().msec() ? QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz'Z'")
                                          : QStringLiteral("yyyy-MM-ddTHH:mm:ss'Z'"));
}

bool isListValue(const QVariant& v) {
    return v.typeId() == QMetaType::QVariantList || v.typeId() == QMetaType::QStringList;
}

bool isMapValue(const QVariant& v) {
    return v.typeId() == QMetaType::QVariantMap || v.typeId() == QMetaType::QVariantHash;
}

// Copying a hash into a map sorts its keys, so generic() writes them in a stable order.
QVariantMap mapOf(const QVariant& v) {
    if (v.typeId() == QMetaType::QVariantHash) {
        QVariantMap out;
        const QVariantHash h = v.toHash();
        for (auto it = h.begin(); it != h.end(); ++it)
            out.insert(it.key(), it.value());
        return out;
    }
    return v.toMap();
}

// Holds references only, so the stream writer and the schema must outlive it.
class Writer {
public:
    Writer(QXmlStreamWriter& w, const XmlSchema& schema) : m_w(w), m_schema(schema) {}

    // An invalid QVariant writes no element at all, while an empty string still writes an empty
    // element.
    void value(const XmlName& element, const XmlName& type, const QVariant& v) {
        if (!v.isValid())
            return;
        m_w.writeStartElement(element.ns, element.local);
        content(element, type, v);
        m_w.writeEndElement();
    }

    // Fills an element that the caller has already opened and will close. The tests run from the
    // most specific shape to the least, and each one that matches returns.
    void content(const XmlName& element, const XmlName& type, const QVariant& v) {
        if (const XmlSchema::ComplexType* ct = m_schema.complexType(type); ct && !ct->simpleContent) {
            if (const XmlSchema::Particle* item = m_schema.listItem(type); item && isListValue(v)) {
                for (const QVariant& each : v.toList())
                    value(item->element, item->type, each);
                return;
            }
            if (isMapValue(v)) {
                const QVariantMap map = mapOf(v);
                // Looping over the schema's particles rather than the map's keys gives the
                // declared order, which a sorted map would lose.
                for (const XmlSchema::Particle& p : ct->particles) {
                    const auto it = map.constFind(p.element.local);
                    if (it == map.constEnd())
                        continue;
                    // A list for an element that is not repeated goes whole to value(), where its
                    // own type may turn out to be a list wrapper.
                    if (p.repeated() && isListValue(*it)) {
                        for (const QVariant& each : it->toList())
                            value(p.element, p.type, each);
                    } else {
                        value(p.element, p.type, *it);
                    }
                }
                return;
            }
            // A record with a single child element also accepts a bare list, each item becoming
            // one such child.
            if (isListValue(v) && ct->particles.size() == 1) {
                const XmlSchema::Particle& p = ct->particles.first();
                for (const QVariant& each : v.toList())
                    value(p.element, p.type, each);
                return;
            }
        }
        // Reached by maps and lists that the declared type could not place, including those with
        // no type.
        if (isMapValue(v) || isListValue(v)) {
            generic(element, v);
            return;
        }
        // A derived simple type is formatted as its built-in base; an empty name leaves the choice
        // to the value's own type.
        const XmlName builtin = m_schema.isSimple(type) ? m_schema.builtinOf(type) : XmlName();
        m_w.writeCharacters(SoapEnvelope::simpleText(v, builtin.local));
    }

    // Undeclared content: map keys as child elements in the parent's
    // namespace, list items repeated under the parent's name.
    void generic(const XmlName& element, const QVariant& v) {
        if (isMapValue(v)) {
            const QVariantMap map = mapOf(v);
            for (auto it = map.begin(); it != map.end(); ++it) {
                const XmlName child{element.ns, it.key()};
                if (isListValue(*it)) {
                    for (const QVariant& each : it->toList())
                        value(child, {}, each);
                } else {
                    value(child, {}, *it);
                }
            }
            return;
        }
        // A list with no key of its own needs a name for its items. Under key a, the value [[1,
        // 2], [3]] gives two a elements, the first holding two item elements and the second one.
        for (const QVariant& each : v.toList())
            value({element.ns, QStringLiteral("item")}, {}, each);
    }

private:
    QXmlStreamWriter& m_w;
    const XmlSchema& m_schema;
};
} // namespace

QString SoapEnvelope::simpleText(const QVariant& v, const QString& xsdType) {
    const bool integral = xsdType == QLatin1String("int") || xsdType == QLatin1String("long") ||
                          xsdType == QLatin1String("short") || xsdType == QLatin1String("integer") ||
                          xsdType == QLatin1String("byte") || xsdType.startsWith(QLatin1String("unsigned")) ||
                          xsdType.endsWith(QLatin1String("Integer"));
    switch (v.typeId()) {
    case QMetaType::QDateTime: {
        const QDateTime moment = v.toDateTime();
        // The day is taken after conversion to UTC, so 00:30 on 2 May at +02:00 is written as 1
        // May.
        if (xsdType == QLatin1String("date"))
            return moment.toUTC().date().toString(Qt::ISODate);
        return utcText(moment);
    }
    case QMetaType::QDate: {
        const QDate day = v.toDate();
        // A bare date has no zone to convert from, so it becomes midnight UTC of the same day.
        if (xsdType == QLatin1String("dateTime"))
            return day.toString(Qt::ISODate) + QStringLiteral("T00:00:00Z");
        return day.toString(Qt::ISODate);
    }
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::Double:
    case QMetaType::Float:
        // The cast drops the fraction, 3.9 giving 3, and avoids exponent notation such as 1e+06,
        // which XSD integer types do not allow.
        if (integral)
            return QString::number(static_cast<qint64>(v.toDouble()));
        return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
    default:
        return v.toString();
    }
}

QByteArray SoapEnvelope::request(const WsdlDescription& description,
                                 const WsdlDescription::Operation& operation, const QVariantList& positional,
                                 const QVariantMap& named) {
    const XmlSchema& schema = description.schema();
    const XmlSchema::Particle* wrapper = schema.element(operation.inputElement);
    const XmlName wrapperType = wrapper ? wrapper->type : XmlName();
    QVariantMap arguments = named;
    if (const XmlSchema::ComplexType* ct = schema.complexType(wrapperType)) {
        // A positional argument replaces a named one of the same element, and surplus ones are
        // dropped: with children a and b, the values 1, 2, 3 give a=1 and b=2.
        for (int i = 0; i < positional.size() && i < ct->particles.size(); ++i)
            arguments.insert(ct->particles.at(i).element.local, positional.at(i));
    }

    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QXmlStreamWriter w(&buffer);
    w.writeStartDocument();
    // Namespaces written before the first start element are declared on Envelope, so the elements
    // below reuse these prefixes.
    w.writeNamespace(kEnvelope, QStringLiteral("soap"));
    w.writeNamespace(XmlSchema::kXsd, QStringLiteral("xsd"));
    w.writeNamespace(kXsi, QStringLiteral("xsi"));
    // XML cannot bind a prefix to an empty namespace.
    if (!operation.inputElement.ns.isEmpty())
        w.writeNamespace(operation.inputElement.ns, QStringLiteral("tns"));
    w.writeStartElement(kEnvelope, QStringLiteral("Envelope"));
    w.writeStartElement(kEnvelope, QStringLiteral("Body"));
    Writer writer(w, schema);
    w.writeStartElement(operation.inputElement.ns, operation.inputElement.local);
    // The wrapper element is already open, so content() is called directly; value() would nest a
    // second one.
    if (schema.complexType(wrapperType)) {
        writer.content(operation.inputElement, wrapperType, arguments);
    } else {
        // No declaration of the wrapper: the positional arguments have no
        // names to go by, so only named ones are written.
        writer.generic(operation.inputElement, arguments);
    }
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndElement();
    w.writeEndDocument();
    return out;
}

// The namespace must match too, so a SOAP 1.2 envelope is not recognised.
bool SoapEnvelope::isEnvelope(const XmlElement& root) {
    return root.namespaceURI() == kEnvelope && root.localName() == QLatin1String("Envelope");
}

// A null result can mean no envelope, no Body or an empty Body.
XmlElement SoapEnvelope::bodyContent(const XmlElement& root) {
    if (!isEnvelope(root))
        return {};
    // Searching by name passes over a Header that comes before the Body.
    for (XmlElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        if (e.namespaceURI() == kEnvelope && e.localName() == QLatin1String("Body"))
            return e.firstChildElement();
    return {};
}

// Callers should test present, since the texts can be empty even in a real fault.
SoapEnvelope::Fault SoapEnvelope::fault(const XmlElement& root) {
    Fault f;
    const XmlElement content = bodyContent(root);
    if (content.isNull() || content.namespaceURI() != kEnvelope ||
        content.localName() != QLatin1String("Fault"))
        return f;
    f.present = true;
    f.code = content.child(QStringLiteral("faultcode")).text().trimmed();
    f.string = content.child(QStringLiteral("faultstring")).text().trimmed();
    // Detail may hold nested elements, so its markup is kept instead of its text alone.
    const XmlElement detail = content.child(QStringLiteral("detail"));
    if (!detail.isNull())
        f.detail = detail.innerXml().trimmed();
    return f;
}
