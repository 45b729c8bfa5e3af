#pragma once

#include <QString>
#include <optional>

// Encryption of a secret kept in the database (the basic-authentication
// password). The value is sealed with libsodium's secretbox under a random key
// that lives in the SecretStore, never beside the data; a sealed value is a
// text marked by its prefix, so that a value kept in clear by an earlier
// version is told from it and still read as it is.
class SecretBox {
public:
    // Name of the key in the SecretStore.
    static const QString keyName;

    // Whether a stored text is a sealed value.
    static bool isSealed(const QString& stored);
    // The sealed text of plain; none when the key cannot be had (error says why).
    static std::optional<QString> seal(const QString& plain, QString* error = nullptr);
    // The plain text of a sealed value; none when it cannot be opened. A text
    // without the mark is returned as it is.
    static std::optional<QString> open(const QString& stored, QString* error = nullptr);

    // Drops the key kept in memory, so that the next use reads the store again.
    static void forgetKey();
};
