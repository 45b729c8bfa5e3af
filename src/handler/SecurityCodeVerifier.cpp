/*
 * Makes and checks the lines of a code list, relying on libsodium for the password hashes.
 * makeEntry() produces a line that accepts() can read back: a hash, followed by two days when the
 * code has a period. Both refuse to work when libsodium cannot start, giving an empty entry or
 * false.
 */
#include "handler/SecurityCodeVerifier.h"

#include "platform/Directories.h"

#include <QFile>
#include <QStringList>
#include <sodium.h>

namespace {
const QString kDay = QStringLiteral("yyyy-MM-dd");

bool sodiumReady() {
    // sodium_init() returns 1 when already initialised, so only a negative result is a failure.
    static const bool ready = sodium_init() >= 0;
    return ready;
}
} // namespace

QString SecurityCodeVerifier::codesFilePath() {
    return Directories::storageFile(QStringLiteral("securite.codes"));
}

QString SecurityCodeVerifier::makeEntry(const QString& code, const QDate& first, const QDate& last) {
    if (!sodiumReady())
        return {};
    char hash[crypto_pwhash_STRBYTES];
    const QByteArray utf8 = code.toUtf8();
    // The salt is random and stored in the hash with the cost settings: the same code gives a
    // different entry each time, and verifying needs only the string.
    if (crypto_pwhash_str(hash, utf8.constData(), quint64(utf8.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return {};
    QString entry = QString::fromLatin1(hash);
    if (first.isValid() && last.isValid())
        entry += QLatin1Char(' ') + first.toString(kDay) + QLatin1Char(' ') + last.toString(kDay);
    return entry;
}

bool SecurityCodeVerifier::accepts(const QString& code, const QDate& day, const QString& filePath) {
    if (!sodiumReady())
        return false;
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray utf8 = code.toUtf8();
    bool accepted = false;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QStringList fields =
            QString::fromLatin1(raw).simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // Blank lines and lines of two or more than three fields are skipped before any hashing.
        if (fields.isEmpty() || fields.size() == 2 || fields.size() > 3)
            continue;
        const QByteArray hash = fields[0].toLatin1();
        const bool match =
            crypto_pwhash_str_verify(hash.constData(), utf8.constData(), quint64(utf8.size())) == 0;
        bool inPeriod = true;
        if (fields.size() == 3) {
            const QDate first = QDate::fromString(fields[1], kDay);
            const QDate last = QDate::fromString(fields[2], kDay);
            // With 2024-03-01 and 2024-03-31, March 31 passes and April 1 does not; an unreadable
            // day refuses the entry.
            inPeriod = first.isValid() && last.isValid() && first <= day && day <= last;
        }
        accepted = accepted || (match && inPeriod);
    }
    return accepted;
}
