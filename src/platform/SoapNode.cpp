/*
 * Turns the elements of a SOAP answer into typed values, each node pairing an XML element with a
 * type name and a shared context that leads to the service description. Types flow downwards: a
 * node's type comes from its xsi:type or from what its parent looked up in the schema, and child
 * and children hand that on. decode chooses between nothing, a list, a registered decoder's value,
 * plain text and the node itself, and recurses through decodeItems. Nothing here changes a node,
 * so reads may come in any order.
 */
#include "platform/SoapNode.h"

#include "platform/SoapTypeRegistry.h"
#include "platform/WholeNumber.h"
#include "platform/XmlElements.h"

#include <cmath>
#include <limits>

namespace {
const QString kXsi = QStringLiteral("http://www.w3.org/2001/XMLSchema-instance");
} // namespace

const XmlSchema* SoapNode::schema() const {
    return m_context && m_context->description ? &m_context->description->schema() : nullptr;
}

bool SoapNode::isNil() const {
    const QString nil = m_element.attributeNS(kXsi, QStringLiteral("nil"));
    return nil == QLatin1String("true") || nil == QLatin1String("1");
}

// An absent or nil element gives a null string, a present but empty one a non-null empty string,
// so isNull() on the result tells them apart.
QString SoapNode::text() const {
    if (isNull() || isNil())
        return QString();
    const QString value = m_element.text();
    return value.isNull() ? QStringLiteral("") : value;
}

QString SoapNode::name() const {
    return XmlElements::localName(m_element);
}

// The type written in the answer wins over the declared one. "tns:Order" splits into prefix "tns"
// and local name "Order"; a name without prefix takes the default namespace, or failing that the
// element's own.
XmlName SoapNode::type() const {
    const QString declared = m_element.attributeNS(kXsi, QStringLiteral("type"));
    if (!declared.isEmpty()) {
        const qsizetype colon = declared.indexOf(QLatin1Char(':'));
        const QString prefix = colon < 0 ? QString() : declared.left(colon);
        const QString local = colon < 0 ? declared : declared.mid(colon + 1);
        QString ns = m_element.namespaceOf(prefix);
        if (ns.isEmpty() && prefix.isEmpty())
            ns = m_element.namespaceURI();
        return {ns, local};
    }
    return m_type;
}

XmlName SoapNode::declaredChildType(const QString& field) const {
    if (const XmlSchema* s = schema()) {
        const XmlName t = type();
        if (const XmlSchema::Particle* p = s->particle(t, field))
            return p->type;
        if (const XmlSchema::Particle* item = s->listItem(t); item && item->element.local == field)
            return item->type;
    }
    return {};
}

SoapNode SoapNode::child(const QString& field) const {
    if (m_element.isNull())
        return {};
    const XmlElement e = XmlElements::child(m_element, field);
    if (e.isNull())
        return {};
    return SoapNode(e, declaredChildType(field), m_context);
}

QList<SoapNode> SoapNode::children(const QString& field) const {
    QList<SoapNode> out;
    // Each type is looked up by the child's own name, because decodeItems calls this without a
    // field.
    for (const XmlElement& e : XmlElements::children(m_element, field))
        out.append(SoapNode(e, declaredChildType(XmlElements::localName(e)), m_context));
    return out;
}

qint32 SoapNode::toInt32(const QString& text) {
    return wholeNumber(text);
}

double SoapNode::toDouble(const QString& field) const {
    bool ok = false;
    const double d = text(field).trimmed().toDouble(&ok);
    return ok ? d : 0.0;
}

bool SoapNode::toBool(const QString& field) const {
    const QString t = text(field).trimmed();
    return t == QLatin1String("true") || t == QLatin1String("1");
}

QDateTime SoapNode::toDateTime(const QString& field) const {
    const QString t = text(field).trimmed();
    QDateTime moment = QDateTime::fromString(t, Qt::ISODateWithMs);
    // A text such as "2024-03-05Z" is no full date-time, so its first ten characters are read as a
    // date at local midnight. If that fails too, the result is invalid.
    if (!moment.isValid())
        moment = QDateTime(QDate::fromString(t.left(10), Qt::ISODate), QTime(0, 0));
    return moment;
}

std::any SoapNode::decode() const {
    if (m_element.isNull() || isNil())
        return {};
    XmlName t = type();
    if (t.isEmpty()) {
        // Without a declaration, an element named after its type (the items
        // of a list) finds its record by its own name.
        QString ns = m_element.namespaceURI();
        if (ns.isEmpty() && m_context && m_context->description)
            ns = m_context->description->targetNamespace();
        t = {ns, name()};
    }
    const SoapTypeRegistry& registry = SoapTypeRegistry::instance();
    const SoapTypeRegistry::Entry* entry = registry.find(t);
    // A type left without a namespace, as by an unknown prefix, gets a second try in the
    // description's own.
    if (!entry && t.ns.isEmpty() && m_context && m_context->description)
        entry = registry.find({m_context->description->targetNamespace(), t.local});
    if (entry) {
        if (entry->list)
            return decodeItems();
        // The decoder receives a node carrying the resolved type, so that its lookups of child
        // types start from the right record.
        if (entry->decoder)
            return entry->decoder(SoapNode(m_element, t, m_context));
    }
    const XmlSchema* s = schema();
    if (s && s->listItem(t))
        return decodeItems();
    if ((s && s->isSimple(t)) || m_element.firstChildElement().isNull())
        return text();
    return SoapNode(m_element, t, m_context);
}

// A nil item still adds an empty entry, which keeps the positions of the others.
SoapList SoapNode::decodeItems() const {
    SoapList out;
    for (const SoapNode& item : children())
        out.append(item.decode());
    return out;
}

SoapList SoapNode::decodeList(const QString& field) const {
    const QList<SoapNode> found = children(field);
    if (found.isEmpty())
        return {};
    const XmlSchema* s = schema();
    const XmlSchema::Particle* p = s ? s->particle(type(), field) : nullptr;
    // Repeated elements are the items themselves. A single one not declared as repeated may be a
    // wrapper or a lone item, which the steps below settle from its decoded value.
    if ((p && p->repeated()) || found.size() > 1) {
        SoapList out;
        for (const SoapNode& item : found)
            out.append(item.decode());
        return out;
    }
    const std::any value = found.first().decode();
    if (const SoapList* list = std::any_cast<SoapList>(&value))
        return *list;
    // Undeclared: a wrapper whose children all bear one name holds the items.
    if (std::any_cast<SoapNode>(&value)) {
        const QList<SoapNode> inner = found.first().children();
        bool oneName = !inner.isEmpty();
        for (const SoapNode& n : inner)
            oneName = oneName && n.name() == inner.first().name();
        if (oneName)
            return found.first().decodeItems();
    }
    return {value};
}
