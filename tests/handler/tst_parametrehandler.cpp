#include "TestSupport.h"
#include "handler/logHandler.h"
#include "handler/parametreHandler.h"
#include "handler/sqlHandler.h"
#include "platform/Directories.h"
#include "platform/SecretBox.h"
#include "platform/SecretStore.h"

#include <QFile>
#include <QFileInfo>

namespace {
SqlResult raw(const QString& text, const SqlParameters& params = {}) {
    SqlResult result;
    SqlError error;
    if (!sqlHandler::getInstance()->sqlConnection()->engine()->run(text, params, &result, &error))
        qWarning() << "SQL:" << error.message;
    return result;
}

QVariant storedValue(const QString& code) {
    const SqlResult r = raw("SELECT valeur FROM MB_PARAM WHERE code = :code", {{":code", code}});
    return r.isEmpty() ? QVariant() : r.data.first().value("valeur");
}

QByteArray bothLogs() {
    QByteArray all;
    for (const QString& path :
         {logHandler::getInstance()->applicationLogPath(), logHandler::getInstance()->webServiceLogPath()}) {
        QFile f(path);
        if (f.open(QIODevice::ReadOnly))
            all += f.readAll();
    }
    return all;
}
} // namespace

class TestParametreHandler : public QObject {
    Q_OBJECT
private slots:
    // Runs first, on the new database of this test.
    void newDatabaseIsSeeded() {
        parametreHandler settings;
        // The seed rows log their parameters, but not those of the login and the password.
        const QStringList log = applicationLogMessages();
        QVERIFY(log.contains(":valeur: big"));
        QVERIFY(log.contains(":code: PA_AUTH"));
        QVERIFY(!log.contains(":code: PA_AUTH_LOGIN"));
        QVERIFY(!log.contains(":valeur: tovak"));
        QVERIFY(!log.contains(":code: PA_AUTH_PASSWD"));

        const SqlResult rows = raw("SELECT code, libelle, valeur FROM MB_PARAM ORDER BY id");
        const QList<QStringList> expected = {
            {"PA_CODE", "Code du Tablet PC", ""},
            {"PA_LIBUTI", "Libelle Utilisateur", ""},
            {"PA_TYPPTG", "Type de pointage", ""},
            {"PA_TYPDEC", "Type de déchargement", ""},
            {"PA_HAULIG", "Hauteur des lignes des grilles", ""},
            {"PA_HAUPOL", "Hauteur des polices dans les grilles", ""},
            {"PA_DATCHA", "Décallage date de début chargement", ""},
            {"PA_DATPER", "Durée période chargement", ""},
            {"PA_AFFCRI", "Mode d'affichage des critères", ""},
            {"PA_URL", "URL du fichier wsdl", ""},
            {"PA_TAILLEPAGE", "Taille des pages de télépchargement des WBS", "50"},
            {"PA_LOG", "Activation des logs", "50"},
            {"PA_SIZE", "Taille des composants", "big"},
            {"PA_REFRESH", "Fréquence de rafraichissement des informations complémentaires.", "never"},
            {"PA_AUTH", "Authentification htaccess", "false"},
            {"PA_AUTH_LOGIN", "Authentification htaccess login", "tovak"},
            {"PA_AUTH_PASSWD", "Authentification htaccess passwd", ""},
        };
        QCOMPARE(rows.size(), expected.size());
        for (int i = 0; i < rows.size(); ++i) {
            const SqlRow& row = rows.data.at(i);
            QCOMPARE(row.text("code"), expected[i][0]);
            QCOMPARE(row.text("libelle"), expected[i][1]);
            if (expected[i][2].isEmpty())
                QVERIFY2(row.isNull("valeur"), qPrintable(expected[i][0]));
            else
                QCOMPARE(row.text("valeur"), expected[i][2]);
        }

        QCOMPARE(settings.getParametre("PA_CODE"), std::optional<QString>());
        QVERIFY(!settings.canConnect());
        const std::optional<QString> hscroll = settings.getParametre("PA_HSCROLL");
        QVERIFY(hscroll.has_value() && hscroll->isEmpty());
        QCOMPARE(settings.getErgoSize(), 2);
        QCOMPARE(settings.getParametre("PA_AUTH_LOGIN"), std::optional<QString>("tovak"));
        QVERIFY(settings.existParametre("PA_URL"));
        QVERIFY(!settings.existParametre("PA_HSCROLL"));
    }

    void firstWriteInsertsThenUpdates() {
        parametreHandler settings;
        QVERIFY(settings.setParametre("PA_HSCROLL", "false"));
        SqlResult rows = raw("SELECT libelle, valeur FROM MB_PARAM WHERE code = 'PA_HSCROLL'");
        QCOMPARE(rows.size(), 1);
        QVERIFY(rows.data.first().isNull("libelle"));
        QCOMPARE(rows.data.first().text("valeur"), QString("false"));
        QVERIFY(settings.setParametre("PA_HSCROLL", "true"));
        rows = raw("SELECT valeur FROM MB_PARAM WHERE code = 'PA_HSCROLL'");
        QCOMPARE(rows.size(), 1);
        QCOMPARE(settings.getParametre("PA_HSCROLL"), std::optional<QString>("true"));
        QVERIFY(settings.existParametre("PA_HSCROLL"));
        // A later store sees the same table: nothing is kept in memory.
        QCOMPARE(parametreHandler().getParametre("PA_HSCROLL"), std::optional<QString>("true"));
    }

    void noValueAndEmptyText() {
        parametreHandler settings;
        QVERIFY(settings.setParametre("PA_LIBUTI", "Animateur"));
        QVERIFY(settings.setParametre("PA_LIBUTI", std::nullopt));
        QVERIFY(storedValue("PA_LIBUTI").isNull());
        QCOMPARE(settings.getParametre("PA_LIBUTI"), std::optional<QString>());
        QVERIFY(settings.setParametre("PA_LIBUTI", ""));
        QCOMPARE(settings.getParametre("PA_LIBUTI"), std::optional<QString>(""));
        QVERIFY(!storedValue("PA_LIBUTI").isNull());
    }

    void ergoSize_data() {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("size");
        QTest::newRow("small") << QVariant("small") << 0;
        QTest::newRow("medium") << QVariant("medium") << 1;
        QTest::newRow("big") << QVariant("big") << 2;
        QTest::newRow("empty") << QVariant("") << 1;
        QTest::newRow("other text") << QVariant("huge") << -1;
        QTest::newRow("other case") << QVariant("Big") << -1;
        QTest::newRow("no value") << QVariant() << -1;
    }
    void ergoSize() {
        QFETCH(QVariant, value);
        QFETCH(int, size);
        parametreHandler settings;
        QVERIFY(settings.setParametre("PA_SIZE", value.isNull() ? std::optional<QString>()
                                                                : std::optional<QString>(value.toString())));
        QCOMPARE(settings.getErgoSize(), size);
    }

    void canConnect_data() {
        QTest::addColumn<QVariant>("code");
        QTest::addColumn<QVariant>("url");
        QTest::addColumn<bool>("expected");
        QTest::newRow("both set") << QVariant("TAB01") << QVariant("http://intranet/") << true;
        QTest::newRow("unknown tablet code") << QVariant("INCONNU") << QVariant("http://intranet/") << true;
        QTest::newRow("empty text counts as a value") << QVariant("") << QVariant("http://intranet/") << true;
        QTest::newRow("no code") << QVariant() << QVariant("http://intranet/") << false;
        QTest::newRow("no address") << QVariant("TAB01") << QVariant() << false;
    }
    void canConnect() {
        QFETCH(QVariant, code);
        QFETCH(QVariant, url);
        QFETCH(bool, expected);
        auto opt = [](const QVariant& v) {
            return v.isNull() ? std::optional<QString>() : std::optional<QString>(v.toString());
        };
        parametreHandler settings;
        QVERIFY(settings.setParametre("PA_CODE", opt(code)));
        QVERIFY(settings.setParametre("PA_URL", opt(url)));
        QCOMPARE(settings.canConnect(), expected);
    }

    // A write the database refuses is reported, and the old value stays.
    void failedWriteReturnsFalse() {
        parametreHandler settings;
        QVERIFY(settings.setParametre("PA_TAILLEPAGE", "50"));
        raw("CREATE TRIGGER refuse_write BEFORE UPDATE ON MB_PARAM BEGIN SELECT RAISE(ABORT, 'refus'); END");
        const int before = int(applicationLogMessages().size());
        QVERIFY(!settings.setParametre("PA_TAILLEPAGE", "100"));
        raw("DROP TRIGGER refuse_write");
        QCOMPARE(settings.getParametre("PA_TAILLEPAGE"), std::optional<QString>("50"));
        QVERIFY(applicationLogMessagesSince(before).join('\n').contains("refus"));
        QVERIFY(!sqlHandler::getInstance()->sqlConnection()->inTransaction());
        QVERIFY(settings.setParametre("PA_TAILLEPAGE", "100"));
    }

    // The cached service description belongs to the address it came from.
    void aNewAddressDropsTheCachedDescription_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("kept");
        QTest::newRow("the same address") << "http://intranet/" << true;
        QTest::newRow("another address") << "http://autre/" << false;
    }
    void aNewAddressDropsTheCachedDescription() {
        QFETCH(QString, address);
        QFETCH(bool, kept);
        parametreHandler settings;
        QVERIFY(settings.setParametre("PA_URL", "http://intranet/"));
        const QString cache = Directories::storageFile(handler::kWsdlCacheFile);
        QFile file(cache);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<definitions/>");
        file.close();
        QVERIFY(settings.setParametre("PA_URL", address));
        QCOMPARE(QFile::exists(cache), kept);
        QFile::remove(cache);
    }

    void passwordIsEncryptedAtRest() {
        const QString password = QStringLiteral("Mot-de-passe é 42!");
        parametreHandler settings;
        QVERIFY(settings.setParametre("PA_AUTH_PASSWD", password));
        QCOMPARE(settings.getParametre("PA_AUTH_PASSWD"), std::optional<QString>(password));

        const QString row = storedValue("PA_AUTH_PASSWD").toString();
        QVERIFY(!row.isEmpty());
        QVERIFY(!row.contains(password));
        QVERIFY(!row.contains(QString::fromLatin1(password.toUtf8().toBase64())));
        QVERIFY(SecretBox::isSealed(row));
        // A second write seals it anew, under a fresh nonce.
        QVERIFY(settings.setParametre("PA_AUTH_PASSWD", password));
        QVERIFY(storedValue("PA_AUTH_PASSWD").toString() != row);

        // The key is in the key file of the storage directory, readable by its owner only, and not in the
        // database.
        const QFileInfo keyFile(SecretStore::keyFilePath(SecretBox::keyName));
        QVERIFY(keyFile.exists());
        QCOMPARE(keyFile.permissions() &
                     ~(QFile::ReadUser | QFile::WriteUser | QFile::ReadOwner | QFile::WriteOwner),
                 QFile::Permissions());
        QFile key(keyFile.filePath());
        QVERIFY(key.open(QIODevice::ReadOnly));
        const QByteArray keyText = key.readAll().trimmed();
        QFile db(sqlHandler::getInstance()->databasePath());
        QVERIFY(db.open(QIODevice::ReadOnly));
        QVERIFY(!db.readAll().contains(keyText));

        // The key outlives the run: a fresh read of the store opens the value.
        SecretBox::forgetKey();
        QCOMPARE(parametreHandler().getParametre("PA_AUTH_PASSWD"), std::optional<QString>(password));

        QVERIFY(settings.setParametre("PA_AUTH_PASSWD", std::nullopt));
        QCOMPARE(settings.getParametre("PA_AUTH_PASSWD"), std::optional<QString>());
    }

    void passwordKeptInClearByAnEarlierVersion() {
        raw("UPDATE MB_PARAM SET valeur = :v WHERE code = 'PA_AUTH_PASSWD'", {{":v", "ancien-mdp"}});
        parametreHandler settings;
        QCOMPARE(settings.getParametre("PA_AUTH_PASSWD"), std::optional<QString>("ancien-mdp"));
        QVERIFY(settings.setParametre("PA_AUTH_PASSWD", "ancien-mdp"));
        QVERIFY(SecretBox::isSealed(storedValue("PA_AUTH_PASSWD").toString()));
        QCOMPARE(settings.getParametre("PA_AUTH_PASSWD"), std::optional<QString>("ancien-mdp"));
    }

    void undecryptablePasswordReadsAsNoValue_data() {
        QTest::addColumn<bool>("keyLost");
        QTest::newRow("damaged value") << false;
        QTest::newRow("key lost") << true;
    }
    void undecryptablePasswordReadsAsNoValue() {
        QFETCH(bool, keyLost);
        parametreHandler settings;
        QVERIFY(settings.setParametre("PA_AUTH_PASSWD", "perdu-123"));
        QString sealed = storedValue("PA_AUTH_PASSWD").toString();
        if (keyLost) {
            SecretBox::forgetKey();
            QVERIFY(QFile::remove(SecretStore::keyFilePath(SecretBox::keyName)));
        } else {
            sealed[sealed.size() / 2] = sealed.at(sealed.size() / 2) == QChar('A') ? QChar('B') : QChar('A');
            raw("UPDATE MB_PARAM SET valeur = :v WHERE code = 'PA_AUTH_PASSWD'", {{":v", sealed}});
        }
        const int before = int(applicationLogMessages().size());
        QCOMPARE(settings.getParametre("PA_AUTH_PASSWD"), std::optional<QString>());
        const QString added = applicationLogMessagesSince(before).join('\n');
        QVERIFY(added.contains("ne peut pas être déchiffré"));
        QVERIFY(!added.contains(sealed));
        // A new password can be entered again.
        QVERIFY(settings.setParametre("PA_AUTH_PASSWD", "nouveau-456"));
        QCOMPARE(settings.getParametre("PA_AUTH_PASSWD"), std::optional<QString>("nouveau-456"));
    }

    // Neither the login nor the password, nor the Base64 form of the
    // authentication header, is ever written to a log.
    void secretsNeverReachTheLogs() {
        const QString login = QStringLiteral("agent.secret");
        const QString password = QStringLiteral("Pw-9f8e7d");
        {
            parametreHandler settings;
            QVERIFY(settings.setParametre("PA_AUTH", "true"));
            QVERIFY(settings.setParametre("PA_AUTH_LOGIN", login));
            QVERIFY(settings.setParametre("PA_AUTH_PASSWD", password));
            QCOMPARE(settings.getParametre("PA_AUTH_LOGIN"), std::optional<QString>(login));
            QCOMPARE(settings.getParametre("PA_AUTH_PASSWD"), std::optional<QString>(password));
        }
        const QByteArray logs = bothLogs();
        QVERIFY(!logs.isEmpty());
        QVERIFY(!logs.contains(login.toUtf8()));
        QVERIFY(!logs.contains(password.toUtf8()));
        QVERIFY(!logs.contains(password.toUtf8().toBase64()));
        QVERIFY(!logs.contains((login + ":" + password).toUtf8().toBase64()));
        QVERIFY(!logs.contains(storedValue("PA_AUTH_PASSWD").toString().toUtf8()));
        // The statements themselves are still logged.
        QVERIFY(applicationLogMessages().contains("UPDATE MB_PARAM SET valeur = :valeur WHERE code = :code"));
    }

    // A user and password typed into the server address are kept (the
    // address works as typed) but the logged parameter of the write leaves
    // them out.
    void addressUserInformationNeverLogged_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("logged");
        QTest::newRow("user and password") << "http://agent.x:Pw-77a@intranet.exemple:8080/kalvoro/"
                                           << "http://intranet.exemple:8080/kalvoro/";
        QTest::newRow("user only") << "https://agent.x@intranet.exemple/"
                                   << "https://intranet.exemple/";
        QTest::newRow("none") << "http://intranet.exemple/kalvoro/"
                              << "http://intranet.exemple/kalvoro/";
    }
    void addressUserInformationNeverLogged() {
        QFETCH(QString, typed);
        QFETCH(QString, logged);
        const int before = int(applicationLogMessages().size());
        parametreHandler settings;
        QVERIFY(settings.setParametre("PA_URL", typed));
        QCOMPARE(settings.getParametre("PA_URL"), std::optional<QString>(typed));
        QVERIFY(applicationLogMessagesSince(before).contains(":valeur: " + logged));
        const QByteArray logs = bothLogs();
        QVERIFY(!logs.contains("agent.x"));
        QVERIFY(!logs.contains("Pw-77a"));
    }
};

POINTAGE_TEST_MAIN(TestParametreHandler)
#include "tst_parametrehandler.moc"
