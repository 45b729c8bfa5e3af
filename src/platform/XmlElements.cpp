#include "platform/XmlElements.h"

QString XmlElements::localName(const QDomNode& node) {
    const QString local = node.localName();
    if (!local.isEmpty())
        return local;
    const QString name = node.nodeName();
    const qsizetype colon = name.indexOf(QLatin1Char(':'));
    return colon < 0 ? name : name.mid(colon + 1);
}

QString XmlElements::prefix(const QDomNode& node) {
    if (!node.localName().isEmpty())
        return node.prefix();
    const QString name = node.nodeName();
    const qsizetype colon = name.indexOf(QLatin1Char(':'));
    return colon < 0 ? QString() : name.left(colon);
}

QDomElement XmlElements::child(const QDomElement& parent, const QString& name) {
    for (QDomElement e = parent.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        if (localName(e) == name)
            return e;
    return {};
}

QList<QDomElement> XmlElements::children(const QDomElement& parent, const QString& name) {
    QList<QDomElement> out;
    for (QDomElement e = parent.firstChildElement(); !e.isNull(); e = e.nextSiblingElement())
        if (name.isEmpty() || localName(e) == name)
            out.append(e);
    return out;
}

QDomElement XmlElements::descendant(const QDomElement& root, const QString& name) {
    for (QDomElement e = root.firstChildElement(); !e.isNull(); e = e.nextSiblingElement()) {
        if (localName(e) == name)
            return e;
        const QDomElement below = descendant(e, name);
        if (!below.isNull())
            return below;
    }
    return {};
}

QString XmlElements::childText(const QDomElement& parent, const QString& name) {
    return child(parent, name).text();
}

QString XmlElements::namespaceOf(const QDomElement& context, const QString& prefix) {
    if (prefix == QLatin1String("xml"))
        return QStringLiteral("http://www.w3.org/XML/1998/namespace");
    const QString attribute = prefix.isEmpty() ? QStringLiteral("xmlns") : QStringLiteral("xmlns:") + prefix;
    for (QDomNode n = context; !n.isNull() && n.isElement(); n = n.parentNode()) {
        const QDomElement e = n.toElement();
        if (e.hasAttribute(attribute))
            return e.attribute(attribute);
    }
    return {};
}

XmlName XmlElements::nameOf(const QDomElement& element) {
    if (!element.localName().isEmpty())
        return {element.namespaceURI(), element.localName()};
    return {namespaceOf(element, prefix(element)), localName(element)};
}

XmlName XmlElements::resolve(const QDomElement& context, const QString& qname) {
    const QString value = qname.trimmed();
    const qsizetype colon = value.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return {namespaceOf(context, QString()), value};
    return {namespaceOf(context, value.left(colon)), value.mid(colon + 1)};
}
