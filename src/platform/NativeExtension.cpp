/*
 * Keeps one table of extension pointers by name, which registration fills and lookup reads.
 */
#include "platform/NativeExtension.h"

#include <QHash>

namespace {
QHash<QString, NativeExtension*>& registry() {
    // Built at the first call, so it exists whichever caller comes first.
    static QHash<QString, NativeExtension*> extensions;
    return extensions;
}
} // namespace

NativeExtension* NativeExtension::find(const QString& name) {
    return registry().value(name, nullptr);
}

void NativeExtension::registerExtension(const QString& name, NativeExtension* extension) {
    if (extension)
        registry().insert(name, extension);
    else
        registry().remove(name);
}
