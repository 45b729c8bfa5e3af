#pragma once

#include "platform/XmlName.h"

#include <QHash>
#include <QString>
#include <any>
#include <functional>

class SoapNode;

// Service type names mapped to the records the SOAP client decodes them
// into. Exchanges register their answer's types before they call; the
// registrations hold for the whole run. A type registered as a list decodes
// to a SoapList of its items, each decoded by its own type.
class SoapTypeRegistry {
public:
    using Decoder = std::function<std::any(const SoapNode&)>;
    struct Entry {
        bool list = false;
        Decoder decoder;
    };

    static SoapTypeRegistry& instance();

    void registerType(const QString& ns, const QString& typeName, Decoder decoder);
    // T::fromSoap(const SoapNode&) gives the record (a value or a shared_ptr).
    template <class T> void registerClass(const QString& ns, const QString& typeName) {
        registerType(ns, typeName, [](const SoapNode& node) { return std::any(T::fromSoap(node)); });
    }
    void registerList(const QString& ns, const QString& typeName);
    void unregisterType(const QString& ns, const QString& typeName);
    void clear() { m_entries.clear(); }

    const Entry* find(const XmlName& type) const;

private:
    QHash<XmlName, Entry> m_entries;
};
