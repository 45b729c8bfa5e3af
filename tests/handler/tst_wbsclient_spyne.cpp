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
    QProcess service;
    QUrl base;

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
        const QString python = QStringLiteral("/usr/bin/python3");
        QVERIFY2(QFile::exists(python),
                 "Debian's /usr/bin/python3 is needed (scripts/setup installs python3-spyne)");
        service.setProgram(python);
        service.setArguments(
            {QStringLiteral(POINTAGE_FIXTURES_DIR "/spyne_service.py"), "--port", "0", "--lifetime", "600"});
        service.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        service.start();
        QVERIFY(service.waitForStarted(10000));
        QVERIFY2(
            waitUntil([&] { return service.canReadLine() || service.state() != QProcess::Running; }, 30000),
            "the spyne service did not start");
        const QString line = QString::fromUtf8(service.readLine()).trimmed();
        const auto match = QRegularExpression(R"(^listening on (http://127\.0\.0\.1:\d+/)$)").match(line);
        QVERIFY2(match.hasMatch(), qPrintable("unexpected first line: " + line));
        base = QUrl(match.captured(1));

        handler::removeWsl();
        parametreHandler settings;
        QVERIFY(settings.setParametre("PA_URL", base.toString()));
        QVERIFY(settings.setParametre("PA_AUTH", "false"));
    }

    void cleanupTestCase() {
        if (service.state() == QProcess::NotRunning)
            return;
        service.terminate();
        if (!service.waitForFinished(10000)) {
            service.kill();
            service.waitForFinished(5000);
        }
    }

    void downloadsCallsAndDecodes() {
        const std::optional<TestParametres> known = exchange("TAB1");
        QVERIFY(known);
        QCOMPARE(known->CodeTab, QStringLiteral("TAB1"));
        QCOMPARE(known->LibelleUtilisateur, QStringLiteral("Animatrice"));
        QVERIFY(known->Erreurs);
        QCOMPARE(known->Erreurs->CodeRetour, QStringLiteral("0"));
        QFile cache(Directories::storageFile("pointage.wsdl"));
        QVERIFY(cache.open(QIODevice::ReadOnly));
        QVERIFY(cache.readAll().contains(QByteArray("location=\"" + base.toString().toUtf8() +
                                                    "cgi-bin/ws.exe/cgi-bin/kal_pointages.exe\"")));

        // The second exchange reads the cached description.
        const std::optional<TestParametres> unknown = exchange("INCONNU");
        QVERIFY(unknown);
        QVERIFY(unknown->CodeTab.isEmpty());
        QVERIFY(unknown->Erreurs);
        QCOMPARE(unknown->Erreurs->CodeRetour, QStringLiteral("2"));
        QCOMPARE(unknown->Erreurs->LibelleErreur, QStringLiteral("Code tablette inconnu"));
    }
};

POINTAGE_TEST_MAIN(TestWbsClientSpyne)
#include "tst_wbsclient_spyne.moc"
