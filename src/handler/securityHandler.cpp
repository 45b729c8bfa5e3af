/*
 * Switches a persisted security mode on or off according to a typed code, and reads it back.
 */
#include "handler/securityHandler.h"

#include "handler/SecurityCodeVerifier.h"
#include "platform/Clock.h"
#include "platform/PersistedStore.h"

bool securityHandler::isModeSecurite() {
    return PersistedStore::boolValue(SECURITY_MODE_PROPERTY);
}

bool securityHandler::isWellFormed(const QString& text) {
    if (text.size() != 12)
        return false;
    // Compares code units, so lower-case letters and digits of other scripts are refused.
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (!((u >= u'0' && u <= u'9') || (u >= u'A' && u <= u'Z')))
            return false;
    }
    return true;
}

bool securityHandler::isMotPasseSecurite(const QString& text) {
    // The list is consulted only for a well-formed text. A refused text also turns off a mode that
    // was on.
    const bool verdict = isWellFormed(text) && SecurityCodeVerifier::accepts(text, Clock::today());
    PersistedStore::setValue(SECURITY_MODE_PROPERTY, verdict);
    return verdict;
}

void securityHandler::cancelSecurite() {
    PersistedStore::setValue(SECURITY_MODE_PROPERTY, false);
}
