#pragma once

#include "platform/XmlName.h"
#include "platform/XmlTree.h"

#include <QList>
#include <QString>

// Reading the elements of a server answer or a description by local name,
// whatever prefix the server chose.
class XmlElements {
public:
    static QString localName(const XmlElement& element) { return element.localName(); }
    static QString prefix(const XmlElement& element) { return element.prefix(); }
    // The first child element of that local name, or a null element.
    static XmlElement child(const XmlElement& parent, const QString& localName) {
        return parent.child(localName);
    }
    // The child elements of that local name, or all of them when it is empty.
    static QList<XmlElement> children(const XmlElement& parent, const QString& localName = QString()) {
        return parent.children(localName);
    }
    // The first element of that local name below the root (the root excluded), in document order.
    static XmlElement descendant(const XmlElement& root, const QString& localName) {
        return root.descendant(localName);
    }
    // The text of the first child of that name by the one rule of the
    // answers' readers: the empty text when it is present but empty, a null
    // text when it is absent.
    static QString childText(const XmlElement& parent, const QString& localName) {
        return parent.fieldText(localName);
    }
    static bool hasChild(const XmlElement& parent, const QString& localName) {
        return !parent.child(localName).isNull();
    }

    // The namespace of a prefix in scope at an element, the qualified name
    // of an element, and a QName value such as "tns:Type".
    static QString namespaceOf(const XmlElement& context, const QString& prefix) {
        return context.namespaceOf(prefix);
    }
    static XmlName nameOf(const XmlElement& element) { return {element.namespaceURI(), element.localName()}; }
    static XmlName resolve(const XmlElement& context, const QString& qname);
};
