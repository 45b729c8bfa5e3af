/*
 * Seals short texts with one symmetric key and opens them again. seal() and open() both get the
 * key from key(), which keeps it in a static after the first successful read; sealing may create a
 * missing key, opening may not. A sealed text is the prefix followed by the base64 of nonce,
 * authentication tag and ciphertext, in that order.
 */
#include "platform/SecretBox.h"

#include "platform/SecretStore.h"

#include <QByteArray>
#include <sodium.h>

const QString SecretBox::keyName = QStringLiteral("pointage-settings");

namespace {
const QString kPrefix = QStringLiteral("$sb1$");

// The key of the run, read from (or first made in) the SecretStore once.
QByteArray& cachedKey() {
    static QByteArray key;
    return key;
}

bool sodiumReady() {
    // sodium_init() returns 1 when the library was already initialised, which counts as ready;
    // just a negative result is a failure.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

std::optional<QByteArray> key(bool create, QString* error) {
    if (!sodiumReady()) {
        if (error)
            *error = QStringLiteral("libsodium indisponible");
        return std::nullopt;
    }
    QByteArray& k = cachedKey();
    // An empty cache, at the start or after forgetKey(), fails this size test and leads to the
    // store.
    if (k.size() == crypto_secretbox_KEYBYTES)
        return k;
    QString storeError;
    const std::optional<QByteArray> kept = SecretStore::lookup(SecretBox::keyName, &storeError);
    if (kept && kept->size() == crypto_secretbox_KEYBYTES) {
        k = *kept;
        return k;
    }
    // A new key is made solely when the store reports nothing kept and no error. Replacing a key
    // that is malformed or momentarily unreadable would make the values sealed under it impossible
    // to open.
    if (kept || !storeError.isEmpty() || !create) {
        if (error)
            *error = kept ? QStringLiteral("clé de chiffrement invalide")
                          : (storeError.isEmpty() ? QStringLiteral("aucune clé de chiffrement") : storeError);
        return std::nullopt;
    }
    QByteArray fresh(crypto_secretbox_KEYBYTES, '\0');
    randombytes_buf(fresh.data(), size_t(fresh.size()));
    if (!SecretStore::store(SecretBox::keyName, fresh, &storeError)) {
        if (error)
            *error = storeError;
        return std::nullopt;
    }
    // Cached once the store has accepted it, so nothing is sealed under a key that would be lost
    // with the process.
    k = fresh;
    return k;
}
} // namespace

bool SecretBox::isSealed(const QString& stored) {
    return stored.startsWith(kPrefix);
}

std::optional<QString> SecretBox::seal(const QString& plain, QString* error) {
    const std::optional<QByteArray> k = key(true, error);
    if (!k)
        return std::nullopt;
    const QByteArray message = plain.toUtf8();
    // An 8-byte text gives 24 + 16 + 8 = 48 bytes, hence 64 base64 characters after the prefix.
    QByteArray box(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + message.size(), '\0');
    auto* nonce = reinterpret_cast<unsigned char*>(box.data());
    // A fresh nonce for each sealing: the same text sealed twice gives different results, and a
    // nonce must not be reused under one key.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(
        nonce + crypto_secretbox_NONCEBYTES, reinterpret_cast<const unsigned char*>(message.constData()),
        quint64(message.size()), nonce, reinterpret_cast<const unsigned char*>(k->constData()));
    return kPrefix + QString::fromLatin1(box.toBase64());
}

std::optional<QString> SecretBox::open(const QString& stored, QString* error) {
    if (!isSealed(stored))
        return stored;
    const QByteArray box = QByteArray::fromBase64(stored.mid(kPrefix.size()).toLatin1());
    // 40 bytes is the shortest possible box, that of an empty text; the size subtractions below
    // rely on this.
    if (box.size() < qsizetype(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES)) {
        if (error)
            *error = QStringLiteral("valeur chiffrée tronquée");
        return std::nullopt;
    }
    const std::optional<QByteArray> k = key(false, error);
    if (!k)
        return std::nullopt;
    const auto* nonce = reinterpret_cast<const unsigned char*>(box.constData());
    const qsizetype cipherSize = box.size() - crypto_secretbox_NONCEBYTES;
    QByteArray message(cipherSize - crypto_secretbox_MACBYTES, '\0');
    // Fails when the tag does not match, be it from another key or altered bytes; no partial text
    // is returned.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(message.data()),
                                   nonce + crypto_secretbox_NONCEBYTES, quint64(cipherSize), nonce,
                                   reinterpret_cast<const unsigned char*>(k->constData())) != 0) {
        if (error)
            *error = QStringLiteral("déchiffrement impossible");
        return std::nullopt;
    }
    return QString::fromUtf8(message);
}

void SecretBox::forgetKey() {
    cachedKey().clear();
}
