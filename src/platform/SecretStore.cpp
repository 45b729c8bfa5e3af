/*
 * Keeps secrets either in the Secret Service or in one key file per name. lookup() and store()
 * both look for an existing key file first and use it if there is one; failing that, in automatic
 * mode, they ask the service and fall back to the file when it gives no answer or refuses the
 * secret. Both places hold the secret as base64 text. The chosen backend is one static value
 * shared by the whole process.
 */
#include "platform/SecretStore.h"

#include "platform/Directories.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// libsecret's headers use the name "signals", which Qt defines as a macro.
#undef signals
#include <libsecret/secret.h>
// Gives the Qt macro back to the code that follows.
#define signals Q_SIGNALS

namespace {
SecretStore::Backend& currentBackend() {
    static SecretStore::Backend backend = SecretStore::Backend::Automatic;
    return backend;
}

const SecretSchema* schema() {
    static const SecretSchema s = {
        "org.pointage.Secret",
        SECRET_SCHEMA_NONE,
        {{"name", SECRET_SCHEMA_ATTRIBUTE_STRING}, {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
        0,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr,
        nullptr};
    return &s;
}

// Whether a session bus can be reached at all: without one libsecret would
// try to start a bus of its own.
bool sessionBusReachable() {
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    // Without an explicit address, the bus is looked for at its customary socket in the user's
    // runtime directory.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo::exists(QDir(runtime).filePath(QStringLiteral("bus")));
}

void setError(QString* error, const QString& text) {
    if (error)
        *error = text;
}

// Outcome of asking the Secret Service: no answer from it, or its answer.
struct ServiceAnswer {
    // Tells a service that holds nothing under the name (true, no secret) from one that could not
    // be asked (false); lookup() tries the key file in the second case alone.
    bool answered = false;
    std::optional<QByteArray> secret;
};

ServiceAnswer serviceLookup(const QString& name) {
    ServiceAnswer out;
    if (!sessionBusReachable())
        return out;
    GError* gerror = nullptr;
    const QByteArray key = name.toUtf8();
    gchar* value = secret_password_lookup_sync(schema(), nullptr, &gerror, "name", key.constData(), nullptr);
    // A null value is ambiguous on its own: it means "not found" or "failed", and the error
    // pointer decides which.
    if (gerror) {
        g_error_free(gerror);
        return out;
    }
    out.answered = true;
    if (value) {
        // libsecret passwords are null-terminated text, whereas a random key may contain zero
        // bytes; base64 carries it whole, 32 bytes becoming 44 characters.
        out.secret = QByteArray::fromBase64(QByteArray(value));
        secret_password_free(value);
    }
    return out;
}

bool serviceStore(const QString& name, const QByteArray& secret) {
    if (!sessionBusReachable())
        return false;
    GError* gerror = nullptr;
    const QByteArray key = name.toUtf8();
    const QByteArray label = QByteArrayLiteral("pointage ") + key;
    QByteArray encoded = secret.toBase64();
    const gboolean ok =
        secret_password_store_sync(schema(), SECRET_COLLECTION_DEFAULT, label.constData(),
                                   encoded.constData(), nullptr, &gerror, "name", key.constData(), nullptr);
    // Overwrites this copy of the secret before its memory is released.
    encoded.fill('\0');
    if (gerror) {
        g_error_free(gerror);
        return false;
    }
    return ok;
}

std::optional<QByteArray> fileLookup(const QString& name, QString* error) {
    QFile file(SecretStore::keyFilePath(name));
    // A missing file is no error: the caller sees none with an empty error text, which SecretBox
    // takes as leave to create a key. An unreadable or empty file does set the error.
    if (!file.exists())
        return std::nullopt;
    if (!file.open(QIODevice::ReadOnly)) {
        setError(error, file.errorString());
        return std::nullopt;
    }
    const QByteArray secret = QByteArray::fromBase64(file.readAll().trimmed());
    if (secret.isEmpty()) {
        setError(error, QStringLiteral("fichier de clé vide ou illisible"));
        return std::nullopt;
    }
    return secret;
}

bool fileStore(const QString& name, const QByteArray& secret, QString* error) {
    const QString path = SecretStore::keyFilePath(name);
    // The secret is written beside its final place and renamed over it at the end, so a failure
    // midway leaves the previous key file intact. A leftover temporary file is unlinked first,
    // since O_EXCL refuses an existing one.
    const QString temporary = path + QStringLiteral(".new");
    const QByteArray native = QFile::encodeName(temporary);
    ::unlink(native.constData());
    // Created with mode 0600 from the start: the key is never readable by others.
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd < 0) {
        setError(error, QString::fromLocal8Bit(strerror(errno)));
        return false;
    }
    QByteArray encoded = secret.toBase64() + '\n';
    bool ok = ::write(fd, encoded.constData(), size_t(encoded.size())) == encoded.size();
    encoded.fill('\0');
    // The system call stands before "&& ok" so that it runs even after a failed write; close()
    // below likewise frees the descriptor in every case.
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    if (ok)
        ok = ::rename(native.constData(), QFile::encodeName(path).constData()) == 0;
    if (!ok) {
        setError(error, QString::fromLocal8Bit(strerror(errno)));
        ::unlink(native.constData());
    }
    return ok;
}
} // namespace

void SecretStore::setBackend(Backend backend) {
    currentBackend() = backend;
}

SecretStore::Backend SecretStore::backend() {
    return currentBackend();
}

QString SecretStore::keyFilePath(const QString& name) {
    return Directories::storageFile(name + QStringLiteral(".key"));
}

std::optional<QByteArray> SecretStore::lookup(const QString& name, QString* error) {
    // An existing key file wins even in automatic mode, and the service is not asked.
    if (currentBackend() == Backend::KeyFile || QFileInfo::exists(keyFilePath(name)))
        return fileLookup(name, error);
    const ServiceAnswer answer = serviceLookup(name);
    if (answer.answered)
        return answer.secret;
    return fileLookup(name, error);
}

bool SecretStore::store(const QString& name, const QByteArray& secret, QString* error) {
    // Follows the same rule as lookup(): a secret sent to the service while a key file exists
    // would be hidden by that file.
    if (currentBackend() == Backend::Automatic && !QFileInfo::exists(keyFilePath(name)) &&
        serviceStore(name, secret))
        return true;
    return fileStore(name, secret, error);
}
