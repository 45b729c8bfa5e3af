#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The platform's protected storage for the few secrets the program keeps
// (the key that encrypts the stored password). On Linux it is the Secret
// Service, through libsecret's synchronous calls, when one answers on the
// session bus; otherwise, and always when the key file is forced (headless
// machines, tests), a file of mode 0600 per secret in the application storage
// directory. A secret already kept in a key file stays there, so that a
// Secret Service appearing later does not hide it.
class SecretStore {
public:
    enum class Backend {
        Automatic, // Secret Service when it answers, else the key file
        KeyFile,   // the key file only
    };

    static void setBackend(Backend backend);
    static Backend backend();

    // The secret kept under name: none when nothing is kept (or the storage
    // could not be read, with the reason in error).
    static std::optional<QByteArray> lookup(const QString& name, QString* error = nullptr);
    // Keeps the secret under name, replacing what was kept; false on failure.
    static bool store(const QString& name, const QByteArray& secret, QString* error = nullptr);

    // Where the key-file backend keeps the secret of that name.
    static QString keyFilePath(const QString& name);
};
