/*
 * Runs the loading of people and the unloading of entered attendance against a separate service
 * process, then checks events, counters and tables. The service is started once for the whole
 * class, while the tables are cleared and the page size set to 3 before each test. Loads fill the
 * tables through personneHandler; unloads take their list from pointageHandler, send it through
 * dechargementHandler and leave the outcome in its response. The tab codes passed to loadWbsData
 * select how the service behaves, such as repeating a page or answering without content.
 */
#include "SpyneService.h"
#include "TestSupport.h"
#include "UnloadFixture.h"

#include "handler/dechargementHandler.h"
#include "handler/parametreHandler.h"
#include "handler/personneHandler.h"
#include "handler/pointageHandler.h"
#include "handler/sqlHandler.h"
#include "platform/Event.h"
#include "platform/ProgressEvent.h"
#include "utils/dateutils/DateUtils.h"

// The exchanges of the attendance data against a service whose description
// and envelopes spyne generates, so that they follow what the description
// says and not what our own simulator happens to do.
namespace {
const QDate DAY(2027, 1, 4);

// Counts both endings separately, so a test can show that one came exactly once and the other not
// at all; faultText keeps the text of the last fault.
struct Heard {
    int results = 0;
    int faults = 0;
    QString faultText;
};

// The cast is unchecked: it relies on these exchanges sending their "fault" as an ErrorTextEvent.
// The heard object is held by reference and must stay alive while events can arrive.
void listen(EventDispatcher& exchange, Heard& heard) {
    exchange.addEventListener("result", [&heard](Event&) { ++heard.results; });
    exchange.addEventListener("fault", [&heard](Event& e) {
        ++heard.faults;
        heard.faultText = static_cast<ErrorTextEvent&>(e).text();
    });
}

// Turns each day into local midnight and passes it through the correction of DateUtils before it
// goes into the request. The check on Jour after the load shows that the server still read the
// intended day.
QList<QDateTime> shifted(const QList<QDate>& days) {
    QList<QDateTime> out;
    for (const QDate& d : days) {
        QDateTime day(d, QTime(0, 0));
        out << DateUtils::corrigerDecallageDate(day);
    }
    return out;
}

// The argument is pasted after FROM, so it may carry a WHERE clause as well as a table name. COUNT
// always returns one row, which makes first() valid even on an empty table.
int count(const QString& table) {
    return unloadQuery("SELECT COUNT(*) FROM " + table).data.first().value(0).toInt();
}

// Opens up an inherited method so that tests can ask which entries of a day still wait to be
// unloaded.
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
        // The address and the other settings here hold for all tests; only the page size is
        // written again in init.
        parametreHandler settings;
        QVERIFY(settings.setParametre("PA_URL", service.baseUrl().toString()));
        QVERIFY(settings.setParametre("PA_AUTH", "false"));
        QVERIFY(settings.setParametre("PA_TYPPTG", "C"));
        buildUnloadTables();
    }
    void cleanupTestCase() { service.stop(); }
    void init() {
        clearUnloadTables();
        parametreHandler settings;
        QVERIFY(settings.setParametre("PA_TAILLEPAGE", "3"));
    }

    void loadPageByPageThenUnloadWhatWasEntered() {
        personneHandler people;
        Heard heard;
        listen(people, heard);
        QList<qint64> progress;
        people.addEventListener(ProgressEvent::PROGRESS,
                                [&](Event& e) { progress << static_cast<ProgressEvent&>(e).bytesLoaded(); });
        people.loadWbsData("TAB1", shifted({DAY, DAY.addDays(1)}), {});
        // Either ending stops the wait, so a fault is reported by the next comparison at once
        // instead of after the 30 seconds.
        QVERIFY2(waitUntil([&] { return heard.results + heard.faults > 0; }, 30000), "no answer");
        QCOMPARE(heard.results, 1);
        // Seven children at three per page come as 3, 3 and 1. The progress is a running total
        // that includes the last, short page.
        QCOMPARE(progress, (QList<qint64>{3, 6, 7}));
        QCOMPARE(count("MB_PERSONNE"), 7);
        QCOMPARE(count("MB_ACTIVITE"), 7);
        // One attendance row per child and day: 7 children over 2 days make 14, of which 7 belong
        // to the first day.
        QCOMPARE(count("MB_POINTAGE"), 14);
        // The days the server read are the tablet's own.
        QCOMPARE(count("MB_POINTAGE WHERE Jour = '2027-01-04'"), 7);

        // Gives each row of the first day an entry time, as if it had been filled in on the
        // tablet; the second day stays without one.
        unloadQuery("UPDATE MB_POINTAGE SET DatePtg = Jour || ' 08:40:00' WHERE Jour = '2027-01-04'");
        pointageHandler store;
        dechargementHandler unloading;
        Heard unloaded;
        listen(unloading, unloaded);
        unloading.loadWbsData("TAB1", store.getListePointagesADecharger(DAY));
        QVERIFY2(waitUntil([&] { return unloaded.results + unloaded.faults > 0; }, 30000), "no answer");
        QCOMPARE(unloaded.results, 1);
        // The seven entries split into 6 accepted and 1 refused. The refusal carries the time set
        // above, which shows that it travelled to the server and back.
        QCOMPARE(unloading.response.NombrePointagesTraites, 6);
        QCOMPARE(unloading.response.ErreursTraitementPointages.size(), 1);
        QCOMPARE(unloading.response.ErreursTraitementPointages.first().NumeroDossier, QString("DS002"));
        QCOMPARE(unloading.response.ErreursTraitementPointages.first().HeurePointage, QString("08:40:00"));
    }

    void serverIgnoringThePageEndsTheLoad() {
        personneHandler people;
        Heard heard;
        listen(people, heard);
        const int before = int(applicationLogMessages().size());
        people.loadWbsData("SANSPAGE", shifted({DAY}), {});
        QVERIFY2(waitUntil([&] { return heard.results + heard.faults > 0; }, 30000), "no answer");
        // The load is not whole: a fault, the page stored kept.
        QCOMPARE(heard.results, 0);
        QCOMPARE(heard.faults, 1);
        QCOMPARE(count("MB_PERSONNE"), 3);
        // The second answer repeats the first, and that is what stops the load; the three children
        // of page 1 are stored once.
        QCOMPARE(applicationLogMessagesSince(before).count(
                     "Page identique à la précédente, fin du chargement, page: 2"),
                 1);
    }

    void pagesPastTheBoundAreNeverAsked() {
        personneHandler people;
        Heard heard;
        listen(people, heard);
        const int before = int(applicationLogMessages().size());
        // The last argument is the page to start from. Starting one below the limit reaches it in
        // two requests instead of running through every page.
        people.loadWbsData("SANSFIN", shifted({DAY}), {}, personneHandler::kMaxPages - 1);
        QVERIFY2(waitUntil([&] { return heard.results + heard.faults > 0; }, 30000), "no answer");
        QCOMPARE(heard.results, 0);
        QCOMPARE(heard.faults, 1);
        // Two pages of three children were stored, those numbered kMaxPages - 1 and kMaxPages, and
        // they stay although the load ends in a fault.
        QCOMPARE(count("MB_PERSONNE"), 6);
        const QStringList lines = applicationLogMessagesSince(before);
        QVERIFY(lines.contains(QString("Load Personne, page: %1").arg(personneHandler::kMaxPages)));
        QVERIFY(!lines.contains(QString("Load Personne, page: %1").arg(personneHandler::kMaxPages + 1)));
        QVERIFY(lines.contains(QString("Nombre maximal de pages atteint, fin du chargement, page: %1")
                                   .arg(personneHandler::kMaxPages)));
    }

    void unloadingInBatches() {
        // Seeds 120 entries, 40 times 3, which the counts below must account for in full: 117
        // accepted and 3 refused.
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
        // Refused entries no longer wait either: the server has answered for them, so nothing of
        // this day would be sent again.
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
        // The counter stays at zero, so an empty answer is not taken for a treated batch.
        QCOMPARE(unloading.response.NombrePointagesTraites, 0);
        // Nothing was marked: the day waits for the next unloading.
        QCOMPARE(Store().recuperPointageADech(DAY).size(), 2);
    }
};

POINTAGE_TEST_MAIN(TestLoadUnloadSpyne)
#include "tst_loadunload_spyne.moc"
