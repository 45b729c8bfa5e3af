#pragma once

#include "platform/WsdlDescription.h"
#include "platform/XmlName.h"
#include "platform/XmlTree.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <any>
#include <memory>
#include <optional>

class SoapNode;
// A decoded list: its items, each decoded by its own type.
using SoapList = QList<std::any>;

// One element of a SOAP answer with the service type the description gives
// it, read by local name whatever prefix. Record decoders receive it; an
// answer element of a type that nobody registered decodes to its node.
class SoapNode {
public:
    struct Context {
        std::shared_ptr<const WsdlDescription> description;
    };

    SoapNode() = default;
    SoapNode(const XmlElement& element, const XmlName& type, std::shared_ptr<const Context> context)
        : m_element(element), m_type(type), m_context(std::move(context)) {}

    bool isNull() const { return m_element.isNull(); }
    // xsi:nil="true"
    bool isNil() const;
    const XmlElement& element() const { return m_element; }
    QString name() const;
    // The type from xsi:type, else the declared one (empty when unknown).
    XmlName type() const;
    // Every answer decoder reads texts by this one rule: an element present
    // but empty gives the empty text, an absent or nil one a null text (which
    // a store binds as NULL).
    QString text() const;

    bool has(const QString& field) const { return !child(field).isNull(); }
    SoapNode child(const QString& field) const;
    // The children of that name (all of them when the name is empty).
    QList<SoapNode> children(const QString& field = QString()) const;

    // Field values; an absent field gives a null text (as text() says), 0 or false.
    QString text(const QString& field) const { return child(field).text(); }
    qint32 toInt(const QString& field) const { return toInt32(text(field)); }
    double toDouble(const QString& field) const;
    bool toBool(const QString& field) const;
    // An xsd:dateTime or xsd:date; invalid when absent or unreadable.
    QDateTime toDateTime(const QString& field) const;
    // A number cut toward zero to a 32-bit integer; 0 when it is not one.
    static qint32 toInt32(const QString& text);

    // By the registered decoder of its type; a list type gives a SoapList;
    // a simple value its text (QString); an unregistered record its node;
    // a nil or absent element an empty std::any.
    std::any decode() const;
    std::any decode(const QString& field) const { return child(field).decode(); }
    // The items of this node as a list (its child elements).
    SoapList decodeItems() const;
    // The items of a list field: a wrapper element or repeated elements.
    SoapList decodeList(const QString& field) const;

    template <class T> std::optional<T> as() const {
        const std::any a = decode();
        if (const T* p = std::any_cast<T>(&a))
            return *p;
        return std::nullopt;
    }
    template <class T> std::optional<T> as(const QString& field) const {
        return child(field).template as<T>();
    }
    // Items that decode to T; others are left out.
    template <class T> QList<T> list(const QString& field) const { return only<T>(decodeList(field)); }
    template <class T> QList<T> items() const { return only<T>(decodeItems()); }

private:
    template <class T> static QList<T> only(const SoapList& values) {
        QList<T> out;
        for (const std::any& v : values)
            if (const T* p = std::any_cast<T>(&v))
                out.append(*p);
        return out;
    }
    const XmlSchema* schema() const;
    XmlName declaredChildType(const QString& field) const;

    XmlElement m_element;
    XmlName m_type;
    std::shared_ptr<const Context> m_context;
};
