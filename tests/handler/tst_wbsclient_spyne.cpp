/*
 * Runs two exchanges against a service started once for the whole class, to show that download,
 * cache and decoding do not depend on the simulator's own description. The first asks for a known
 * code and leaves the description in the cache; the second asks for an unknown code and builds on
 * that file, so their order matters.
 */
#include "SpyneService.h"
#include "TestExchange.h"
#include "TestSupport.h"

#include "handler/parametreHandler.h"
#include "platform/Directories.h"
#include "platform/SoapResultEvent.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>

// The handler base's whole road (description download into the cache, the
// call, the decoded answer) against a service whose description spyne
// generates, not our simulator.
class TestWbsClientSpyne : public QObject {
    Q_OBJECT
    SpyneService service;
    QUrl base;

    // Runs one exchange to its end and gives the decoded answer, or nothing if it failed. A result
    // of another type counts as a failure. The log is watched as well, because an error before the
    // first answer reaches neither listener and would otherwise hold the wait for its full 30000.
    std::optional<TestParametres> exchange(const QString& code) {
        TestExchange ex(code);
        std::optional<TestParametres> answer;
        bool failed = false;
        ex.addEventListener("result", [&](Event& e) {
            if (const auto* p = static_cast<SoapResultEvent&>(e).resultAs<TestParametres>())
                answer = *p;
            else
                failed = true;
        });
        ex.addEventListener("fault", [&](Event&) { failed = true; });
        // Taken before the start, so that an error logged by an earlier exchange does not end this
        // wait.
        const int before = int(applicationLogMessages().size());
        ex.loadWbsData();
        const bool ended = waitUntil(
            [&] {
                return answer || failed ||
                       applicationLogMessagesSince(before)
                           .filter(QRegularExpression("^Erreur détectée"))
                           .size();
            },
            30000);
        if (!ended || !answer)
            qWarning().noquote() << applicationLogMessagesSince(before).join('\n');
        return answer;
    }

private slots:
    void initTestCase() {
        QString error;
        QVERIFY2(service.start(&error), qPrintable(error));
        base = service.baseUrl();

        // A description cached by an earlier run could name another service address, and the calls
        // would go there.
        handler::removeWsl();
        parametreHandler settings;
        QVERIFY(settings.setParametre("PA_URL", base.toString()));
        QVERIFY(settings.setParametre("PA_AUTH", "false"));
    }

    void cleanupTestCase() { service.stop(); }

    void downloadsCallsAndDecodes() {
        const std::optional<TestParametres> known = exchange("TAB1");
        QVERIFY(known);
        QCOMPARE(known->CodeTab, QStringLiteral("TAB1"));
        QCOMPARE(known->LibelleUtilisateur, QStringLiteral("Animatrice"));
        QVERIFY(known->Erreurs);
        QCOMPARE(known->Erreurs->CodeRetour, QStringLiteral("0"));
        QFile cache(Directories::storageFile("pointage.wsdl"));
        QVERIFY(cache.open(QIODevice::ReadOnly));
        // The address in the file is that of the running service, which shows that the description
        // came from it.
        QVERIFY(cache.readAll().contains(QByteArray("location=\"" + base.toString().toUtf8() +
                                                    "cgi-bin/ws.exe/cgi-bin/kal_pointages.exe\"")));

        // The second exchange reads the cached description.
        const std::optional<TestParametres> unknown = exchange("INCONNU");
        // An unknown code is still a normal answer, not a fault: CodeTab is empty and the reason
        // is carried by Erreurs, with code "2".
        QVERIFY(unknown);
        QVERIFY(unknown->CodeTab.isEmpty());
        QVERIFY(unknown->Erreurs);
        QCOMPARE(unknown->Erreurs->CodeRetour, QStringLiteral("2"));
        QCOMPARE(unknown->Erreurs->LibelleErreur, QStringLiteral("Code tablette inconnu"));
    }
};

POINTAGE_TEST_MAIN(TestWbsClientSpyne)
#include "tst_wbsclient_spyne.moc"
