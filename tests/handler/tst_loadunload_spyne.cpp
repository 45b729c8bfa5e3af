#include "SpyneService.h"
#include "TestSupport.h"
#include "UnloadFixture.h"

#include "handler/dechargementHandler.h"
#include "handler/parametreHandler.h"
#include "handler/pointageHandler.h"
#include "platform/Event.h"

// The exchanges of the attendance data against a service whose description
// and envelopes spyne generates, so that they follow what the description
// says and not what our own simulator happens to do.
namespace {
const QDate DAY(2027, 1, 4);

struct Heard {
    int results = 0;
    int faults = 0;
    QString faultText;
};

void listen(EventDispatcher& exchange, Heard& heard) {
    exchange.addEventListener("result", [&heard](Event&) { ++heard.results; });
    exchange.addEventListener("fault", [&heard](Event& e) {
        ++heard.faults;
        heard.faultText = static_cast<ErrorTextEvent&>(e).text();
    });
}

class Store : public pointageHandler {
public:
    using pointageHandler::recuperPointageADech;
};
} // namespace

class TestLoadUnloadSpyne : public QObject {
    Q_OBJECT
    SpyneService service;

private slots:
    void initTestCase() {
        QString error;
        QVERIFY2(service.start(&error), qPrintable(error));
        handler::removeWsl();
        parametreHandler settings;
        QVERIFY(settings.setParametre("PA_URL", service.baseUrl().toString()));
        QVERIFY(settings.setParametre("PA_AUTH", "false"));
        QVERIFY(settings.setParametre("PA_TYPPTG", "C"));
        buildUnloadTables();
    }
    void cleanupTestCase() { service.stop(); }
    void init() { clearUnloadTables(); }

    void unloadingInBatches() {
        seedEnteredDay(DAY, 40, 3);
        pointageHandler store;
        dechargementHandler unloading;
        Heard heard;
        listen(unloading, heard);
        unloading.loadWbsData("TAB1", store.getListePointagesADecharger(DAY));
        QVERIFY2(waitUntil([&] { return heard.results + heard.faults > 0; }, 30000), "no answer");
        QCOMPARE(heard.results, 1);
        QCOMPARE(unloading.response.NombrePointagesTraites, 117);
        QCOMPARE(unloading.response.ErreursTraitementPointages.size(), 3);
        QCOMPARE(unloading.response.ErreursTraitementPointages.first().DatePointage, QString("04/01/2027"));
        QCOMPARE(unloading.response.ErreursTraitementPointages.first().HeurePointage, QString("14:32:10"));
        QCOMPARE(unloading.response.ErreursTraitementPointages.first().NumeroDossier, QString("DC02"));
        QCOMPARE(Store().recuperPointageADech(DAY).size(), 0);
    }

    void unloadingAnswerWithoutContentEndsInAFault() {
        seedEnteredDay(DAY, 2, 1);
        pointageHandler store;
        dechargementHandler unloading;
        Heard heard;
        listen(unloading, heard);
        unloading.loadWbsData("VIDE", store.getListePointagesADecharger(DAY));
        QVERIFY2(waitUntil([&] { return heard.results + heard.faults > 0; }, 30000), "no answer");
        QCOMPARE(heard.faults, 1);
        QCOMPARE(heard.results, 0);
        QVERIFY2(heard.faultText.contains("sans contenu"), qPrintable(heard.faultText));
        QCOMPARE(unloading.response.NombrePointagesTraites, 0);
        // Nothing was marked: the day waits for the next unloading.
        QCOMPARE(Store().recuperPointageADech(DAY).size(), 2);
    }
};

POINTAGE_TEST_MAIN(TestLoadUnloadSpyne)
#include "tst_loadunload_spyne.moc"
