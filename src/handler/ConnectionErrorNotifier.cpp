/*
 * Keeps the one notifier of the process, created empty on first use.
 */
#include "handler/ConnectionErrorNotifier.h"

namespace {
std::unique_ptr<ConnectionErrorNotifier>& current() {
    static std::unique_ptr<ConnectionErrorNotifier> notifier;
    return notifier;
}
} // namespace

void ConnectionErrorNotifier::install(std::unique_ptr<ConnectionErrorNotifier> notifier) {
    // Destroys the notifier installed before, so pointers from installed() must not be kept across
    // this call.
    current() = std::move(notifier);
}

ConnectionErrorNotifier* ConnectionErrorNotifier::installed() {
    return current().get();
}
