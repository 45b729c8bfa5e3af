/*
 * Turns the text of a WSDL document into the endpoint, operations and schemas a SOAP caller needs.
 * parse() reads the schemas, messages, port types and bindings into tables keyed by qualified
 * name, then picks a port and follows the references: port to binding, binding to port type,
 * operation to message, message part to element. The members are assigned only at the very end, so
 * a parse that fails leaves the earlier description as it was.
 */
#include "platform/WsdlDescription.h"

#include "platform/XmlElements.h"

#include "platform/XmlTreeBuilder.h"

#include <QHash>

namespace {
// Compares the namespace and not the prefix, so "wsdl:part" and "part" both match when their
// prefixes are bound to the same namespace.
bool is(const XmlElement& e, const QString& ns, const char* local) {
    const XmlName n = XmlElements::nameOf(e);
    return n.ns == ns && n.local == QLatin1String(local);
}

// Looks at direct children only, in document order; deeper elements of the same name are left out.
QList<XmlElement> childrenOf(const XmlElement& parent, const QString& ns, const char* local) {
    QList<XmlElement> out;
    for (XmlElement e = parent.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        if (is(e, ns, local))
            out.append(e);
    return out;
}

// Gives a null element when there is no match. Calls can be chained on it, since a null element
// has no children and its attributes give the fallback.
XmlElement firstOf(const XmlElement& parent, const QString& ns, const char* local) {
    const QList<XmlElement> all = childrenOf(parent, ns, local);
    return all.isEmpty() ? XmlElement() : all.first();
}

// A part names either an element or a type; the name that is not given stays empty.
struct Part {
    XmlName element;
    XmlName type;
};
struct BindingOperation {
    QString soapAction, style, inputUse, outputUse;
};
struct Binding {
    XmlName portType;
    bool soap11 = false;
    QString style;
    QHash<QString, BindingOperation> operations;
};
} // namespace

// The pointer leads into m_operations, so it must not be kept across another parse(). Null when no
// operation has that name; the first wins when several do.
const WsdlDescription::Operation* WsdlDescription::operation(const QString& name) const {
    for (const Operation& op : m_operations)
        if (op.name == name)
            return &op;
    return nullptr;
}

bool WsdlDescription::parse(const QByteArray& text, QString* error) {
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    QString parseError;
    // The depth and size limits are handed to the parser, so a document beyond them is refused
    // before any of it is read here.
    const std::shared_ptr<const XmlTree> doc = XmlTreeBuilder::parse(
        text, {XmlTreeBuilder::kMaxDepth, XmlTreeBuilder::kMaxDescriptionBytes}, &parseError);
    if (!doc)
        return fail(QStringLiteral("description illisible : ") + parseError);
    const XmlElement root = doc->root();
    if (!is(root, kWsdl, "definitions"))
        return fail(QStringLiteral("le document n'est pas une description WSDL (élément racine %1)")
                        .arg(XmlElements::nameOf(root).toString()));

    const QString tns = root.attribute(QStringLiteral("targetNamespace"));
    XmlSchema schema;
    for (const XmlElement& types : childrenOf(root, kWsdl, "types"))
        for (const XmlElement& s : childrenOf(types, XmlSchema::kXsd, "schema"))
            schema.addSchema(s);
    // Only after the last schema: a type may extend a base, or refer to an element, from a schema
    // declared later.
    schema.finish();

    QHash<XmlName, QList<Part>> messages;
    for (const XmlElement& m : childrenOf(root, kWsdl, "message")) {
        QList<Part> parts;
        for (const XmlElement& p : childrenOf(m, kWsdl, "part"))
            parts.append({p.hasAttribute(QStringLiteral("element"))
                              ? XmlElements::resolve(p, p.attribute(QStringLiteral("element")))
                              : XmlName(),
                          p.hasAttribute(QStringLiteral("type"))
                              ? XmlElements::resolve(p, p.attribute(QStringLiteral("type")))
                              : XmlName()});
        // Declarations carry a bare name and belong to the target namespace, while references are
        // QNames. Keying by both lets "tns:LoginRequest" find the message "LoginRequest" whatever
        // the prefix is.
        messages.insert({tns, m.attribute(QStringLiteral("name"))}, parts);
    }

    // portType -> operation -> (input message, output message), in declaration order.
    QHash<XmlName, QList<std::tuple<QString, XmlName, XmlName>>> portTypes;
    for (const XmlElement& pt : childrenOf(root, kWsdl, "portType")) {
        QList<std::tuple<QString, XmlName, XmlName>> ops;
        for (const XmlElement& op : childrenOf(pt, kWsdl, "operation")) {
            const XmlElement in = firstOf(op, kWsdl, "input");
            const XmlElement out = firstOf(op, kWsdl, "output");
            ops.append(
                {op.attribute(QStringLiteral("name")),
                 in.isNull() ? XmlName() : XmlElements::resolve(in, in.attribute(QStringLiteral("message"))),
                 out.isNull() ? XmlName()
                              : XmlElements::resolve(out, out.attribute(QStringLiteral("message")))});
        }
        portTypes.insert({tns, pt.attribute(QStringLiteral("name"))}, ops);
    }

    QHash<XmlName, Binding> bindings;
    for (const XmlElement& b : childrenOf(root, kWsdl, "binding")) {
        Binding binding;
        binding.portType = XmlElements::resolve(b, b.attribute(QStringLiteral("type")));
        const XmlElement soap = firstOf(b, kSoap11, "binding");
        binding.soap11 = !soap.isNull();
        // Without a SOAP 1.1 binding element the style reads "document" too, but soap11 is then
        // false and no port can choose this binding.
        binding.style = soap.attribute(QStringLiteral("style"), QStringLiteral("document"));
        for (const XmlElement& op : childrenOf(b, kWsdl, "operation")) {
            BindingOperation bo;
            const XmlElement soapOp = firstOf(op, kSoap11, "operation");
            bo.soapAction = soapOp.attribute(QStringLiteral("soapAction"));
            // The style of the operation wins over that of the binding, which is its default.
            bo.style = soapOp.attribute(QStringLiteral("style"), binding.style);
            const XmlElement in = firstOf(firstOf(op, kWsdl, "input"), kSoap11, "body");
            const XmlElement out = firstOf(firstOf(op, kWsdl, "output"), kSoap11, "body");
            bo.inputUse = in.attribute(QStringLiteral("use"), QStringLiteral("literal"));
            bo.outputUse = out.attribute(QStringLiteral("use"), QStringLiteral("literal"));
            binding.operations.insert(op.attribute(QStringLiteral("name")), bo);
        }
        bindings.insert({tns, b.attribute(QStringLiteral("name"))}, binding);
    }

    // The first port of a SOAP 1.1 binding that has an address.
    const Binding* chosen = nullptr;
    QUrl endpoint;
    QString service;
    for (const XmlElement& s : childrenOf(root, kWsdl, "service")) {
        for (const XmlElement& port : childrenOf(s, kWsdl, "port")) {
            const auto b =
                bindings.constFind(XmlElements::resolve(port, port.attribute(QStringLiteral("binding"))));
            const XmlElement address = firstOf(port, kSoap11, "address");
            // A port is passed over when its binding is unknown or not SOAP 1.1, or when it has no
            // SOAP 1.1 address.
            if (b == bindings.constEnd() || !b->soap11 || address.isNull())
                continue;
            const QUrl location(address.attribute(QStringLiteral("location")));
            if (!location.isValid() || location.isRelative())
                continue;
            // Points into the bindings table, which must not change from here on.
            chosen = &b.value();
            endpoint = location;
            service = s.attribute(QStringLiteral("name"));
            break;
        }
        // The break above leaves only the loop over ports; this one ends the search, so a later
        // service cannot replace the choice.
        if (chosen)
            break;
    }
    if (!chosen)
        return fail(QStringLiteral("la description ne déclare aucun port SOAP 1.1 avec une adresse"));

    QList<Operation> operations;
    // An unknown port type gives an empty list: the parse still succeeds, with no operations.
    for (const auto& [name, input, output] : portTypes.value(chosen->portType)) {
        Operation op;
        op.name = name;
        // An operation the binding does not mention gets empty strings here; its style then
        // becomes "document" below, and its empty uses do not count as "encoded".
        const BindingOperation bo = chosen->operations.value(name);
        op.soapAction = bo.soapAction;
        op.style = bo.style.isEmpty() ? QStringLiteral("document") : bo.style;
        op.inputUse = bo.inputUse;
        op.outputUse = bo.outputUse;
        const QList<Part> in = messages.value(input);
        const QList<Part> out = messages.value(output);
        // Only the first part counts. The element stays empty when the message is unknown or its
        // part gives a type, and isDocumentLiteral() is then false.
        if (!in.isEmpty())
            op.inputElement = in.first().element;
        if (!out.isEmpty())
            op.outputElement = out.first().element;
        operations.append(op);
    }

    m_targetNamespace = tns;
    m_service = service;
    m_endpoint = endpoint;
    m_operations = operations;
    m_schema = schema;
    return true;
}
