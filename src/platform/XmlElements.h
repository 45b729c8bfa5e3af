#pragma once

#include "platform/XmlName.h"

#include <QDomElement>
#include <QList>
#include <QString>

// Reading the elements of a server answer or a description by local name,
// whatever prefix the server chose. Works on documents parsed with or
// without namespace processing.
class XmlElements {
public:
    static QString localName(const QDomNode& node);
    static QString prefix(const QDomNode& node);
    // The first child element of that local name, or a null element.
    static QDomElement child(const QDomElement& parent, const QString& localName);
    // The child elements of that local name, or all of them when it is empty.
    static QList<QDomElement> children(const QDomElement& parent, const QString& localName = QString());
    // The first element of that local name below the root (the root excluded), depth first.
    static QDomElement descendant(const QDomElement& root, const QString& localName);
    // The text of the first child of that name; empty when it is absent.
    static QString childText(const QDomElement& parent, const QString& localName);
    static bool hasChild(const QDomElement& parent, const QString& localName) {
        return !child(parent, localName).isNull();
    }

    // For documents parsed without namespace processing, where the xmlns
    // attributes stay: the namespace of a prefix in scope at an element, the
    // qualified name of an element, and a QName value such as "tns:Type".
    static QString namespaceOf(const QDomElement& context, const QString& prefix);
    static XmlName nameOf(const QDomElement& element);
    static XmlName resolve(const QDomElement& context, const QString& qname);
};
