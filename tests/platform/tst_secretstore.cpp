/*
 * Exercises the keeping of named secrets in key files and the sealing of text with a key kept the
 * same way. The cases share static state, the chosen backend and the files on disk, so each uses
 * its own entry name. The sealing case ends by overwriting the key file, after which both sealing
 * and opening fail.
 */
#include "TestSupport.h"
#include "platform/SecretBox.h"
#include "platform/SecretStore.h"

#include <QFile>
#include <QFileInfo>

class TestSecretStore : public QObject {
    Q_OBJECT
private slots:
    // Runs after each case, so the switch to Automatic in one of them does not carry into the
    // next.
    void cleanup() { SecretStore::setBackend(SecretStore::Backend::KeyFile); }

    void keyFileRoundTrip() {
        QCOMPARE(SecretStore::backend(), SecretStore::Backend::KeyFile);
        QVERIFY(!SecretStore::lookup("essai").has_value());
        // The length is given because the second byte is zero: 3 raw bytes and 6 letters make 9,
        // where a plain C string would end after one.
        const QByteArray secret("\x01\x00\xffsecret", 9);
        QVERIFY(SecretStore::store("essai", secret));
        QCOMPARE(SecretStore::lookup("essai"), std::optional<QByteArray>(secret));
        const QFileInfo file(SecretStore::keyFilePath("essai"));
        QCOMPARE(file.permissions() &
                     (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
                 QFile::Permissions());
        QVERIFY(SecretStore::store("essai", "autre"));
        QCOMPARE(SecretStore::lookup("essai"), std::optional<QByteArray>("autre"));
    }

    // Without a session bus the store falls back to the key file.
    void automaticWithoutABusUsesTheKeyFile() {
        SecretStore::setBackend(SecretStore::Backend::Automatic);
        QVERIFY(qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"));
        QVERIFY(SecretStore::store("auto", "valeur"));
        QVERIFY(QFileInfo::exists(SecretStore::keyFilePath("auto")));
        QCOMPARE(SecretStore::lookup("auto"), std::optional<QByteArray>("valeur"));
    }

    void damagedKeyFileIsReported() {
        QFile f(SecretStore::keyFilePath("abime"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        QString error;
        // A file that exists but is empty gives no value, just as an absent entry does, so the
        // error text is checked as well.
        QVERIFY(!SecretStore::lookup("abime", &error).has_value());
        QVERIFY(!error.isEmpty());
    }

    void sealAndOpen() {
        const std::optional<QString> sealed = SecretBox::seal("clair");
        QVERIFY(sealed && SecretBox::isSealed(*sealed) && !sealed->contains("clair"));
        QCOMPARE(SecretBox::open(*sealed), std::optional<QString>("clair"));
        // Text that is not in the sealed form comes back unchanged instead of failing.
        QCOMPARE(SecretBox::open("pas chiffré"), std::optional<QString>("pas chiffré"));
        QVERIFY(!SecretBox::open("$sb1$AAAA").has_value());
        // A key file whose key is damaged opens nothing, and makes no new key over it.
        SecretBox::forgetKey();
        QFile key(SecretStore::keyFilePath(SecretBox::keyName));
        QVERIFY(key.open(QIODevice::WriteOnly));
        key.write("AAAA\n");
        key.close();
        QString error;
        QVERIFY(!SecretBox::open(*sealed, &error).has_value());
        QVERIFY(!SecretBox::seal("clair", &error).has_value());
        QVERIFY(!error.isEmpty());
    }
};

POINTAGE_TEST_MAIN(TestSecretStore)
#include "tst_secretstore.moc"
