#pragma once

#include <QString>

// The administrator's security mode of the run, kept under the persisted
// key "securite", so that clearing the store turns it off.
class securityHandler {
public:
    static inline const QString SECURITY_MODE_PROPERTY = QStringLiteral("securite");

    static bool isModeSecurite();
    // Checks the text as an access code, form first, then the deployment's
    // list; stores the verdict under the key and returns it. Logs nothing.
    static bool isMotPasseSecurite(const QString& text);
    static void cancelSecurite();

    // Exactly 12 characters, each 0-9 or A-Z.
    static bool isWellFormed(const QString& text);

    securityHandler() = delete;
};
