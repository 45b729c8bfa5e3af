/*
 * Keeps one table for the process, keyed by namespace and type name, where registering a name
 * again replaces its earlier entry.
 */
#include "platform/SoapTypeRegistry.h"

SoapTypeRegistry& SoapTypeRegistry::instance() {
    static SoapTypeRegistry registry;
    return registry;
}

void SoapTypeRegistry::registerType(const QString& ns, const QString& typeName, Decoder decoder) {
    m_entries.insert({ns, typeName}, Entry{false, std::move(decoder)});
}

void SoapTypeRegistry::registerList(const QString& ns, const QString& typeName) {
    m_entries.insert({ns, typeName}, Entry{true, {}});
}

void SoapTypeRegistry::unregisterType(const QString& ns, const QString& typeName) {
    m_entries.remove({ns, typeName});
}

// The pointer leads into the table itself, so use it before any further registration or removal.
const SoapTypeRegistry::Entry* SoapTypeRegistry::find(const XmlName& type) const {
    const auto it = m_entries.constFind(type);
    return it == m_entries.constEnd() ? nullptr : &it.value();
}
