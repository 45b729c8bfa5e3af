/*
 * Drives dechargementHandler through SOAP calls to a SimulatedServer and compares three views of
 * the outcome: the events the caller hears, what the server received, and how the rows of
 * MB_POINTAGE are marked. A typical test seeds a day, takes the waiting records from
 * pointageHandler and hands them to run, which waits for an event or the connection-error pop-up.
 * Records go out in batches, and a batch is marked with DateDecharg once its answer is accepted,
 * so a failure part way leaves earlier batches marked and the rest waiting. Settings, server,
 * window and frozen clock are set up anew for each test.
 */
#include "SimulatorFixture.h"
#include "TestSupport.h"
#include "UnloadFixture.h"

#include "comps/popupInfo.h"
#include "handler/dechargementHandler.h"
#include "handler/parametreHandler.h"
#include "handler/pointageHandler.h"
#include "handler/sqlHandler.h"
#include "platform/Clock.h"
#include "platform/SoapClient.h"
#include "platform/SoapFaultEvent.h"
#include "platform/SoapResultEvent.h"
#include "platform/SqlConnection.h"
#include "platform/widgets/ApplicationWindow.h"
#include "platform/widgets/View.h"
#include "platform/widgets/ViewNavigator.h"
#include "utils/PopUpUtils.h"

// The unloading of a day against the simulated intranet server.
namespace {
using Fault = SimulatedServer::Fault;

// The dates are fixed so that expected texts can be written out: DAY reaches the server as
// 04/01/2027, and MARKED, set as the current time in init, is stored as 2027-01-06 09:15:00.
const QDate DAY(2027, 1, 4);
const QDate NEXT_DAY(2027, 1, 5);
const QDateTime MARKED(QDate(2027, 1, 6), QTime(9, 15, 0), Qt::LocalTime);

// The counts add up over several runs with the same handler. listen captures this object by
// reference, so it has to exist for as long as events may arrive.
struct Heard {
    int results = 0;
    int faults = 0;
    QString faultText;
};

void listen(dechargementHandler& unloading, Heard& heard) {
    unloading.addEventListener("result", [&heard](Event&) { ++heard.results; });
    unloading.addEventListener("fault", [&heard](Event& e) {
        ++heard.faults;
        heard.faultText = static_cast<ErrorTextEvent&>(e).text();
    });
}

// The pop-up is recognised by its text. It takes the place of an event when a SOAP fault hits the
// first batch.
bool connectionErrorShown() {
    for (PopUp* p : PopUpUtils::getAllPopups())
        if (auto* info = qobject_cast<popupInfo*>(p); info && info->lab() == handler::kConnectionErrorMessage)
            return true;
    return false;
}

// The store with its selection opened up.
class Store : public pointageHandler {
public:
    using pointageHandler::recuperPointageADech;
};

// Asks the store's own selection, so it tells what the store still holds as due for that day,
// whereas unloaded below reads DateDecharg directly.
int waiting(const QDate& day) {
    Store store;
    return int(store.recuperPointageADech(day).size());
}

// Counts over all days, unlike waiting, which takes one; tests that add the two up seed a single
// day.
int unloaded() {
    return unloadQuery("SELECT COUNT(*) FROM MB_POINTAGE WHERE DateDecharg IS NOT NULL")
        .data.first()
        .value(0)
        .toInt();
}

// One entry per batch the server took in. A request that met an injected Http500 adds no entry
// here, although callCount counts it.
QList<int> batchSizes(const SimulatedServer& server) {
    QList<int> sizes;
    for (const auto& batch : server.receivedBatches())
        sizes << int(batch.size());
    return sizes;
}
} // namespace

class TestDechargementHandler : public QObject {
    Q_OBJECT
    std::unique_ptr<SimulatedServer> server;
    std::unique_ptr<ApplicationWindow> window;

    // Runs one unloading call to its first event (or the connection-error pop-up).
    void run(dechargementHandler& unloading, Heard& heard, const QList<Pointage>& list, int first = 0) {
        // Events from earlier runs are already in the sum, so one Heard can serve two unloadings.
        // A pop-up still open from an earlier run would end the wait at once.
        const int before = heard.results + heard.faults;
        unloading.loadWbsData("TAB1", list, first);
        // The pop-up is part of the condition because a fault on the first batch may raise no
        // event, and the wait would then run to its limit. A failing QVERIFY2 returns from run
        // alone; the calling test goes on to its own checks.
        QVERIFY2(waitUntil([&] { return heard.results + heard.faults > before || connectionErrorShown(); }),
                 "the unloading did not end");
        // Nothing else follows.
        QCoreApplication::processEvents();
    }

private slots:
    // The tables are built once for the class; init then calls clearUnloadTables before each test.
    void initTestCase() { buildUnloadTables(); }
    void init() {
        handler::removeWsl();
        clearUnloadTables();
        // The server comes first because PA_URL needs the address it is listening on. The 40
        // matches the largest number of children a test seeds.
        server = startSimulator(unloadScenario(40));
        QVERIFY(server);
        parametreHandler settings;
        QVERIFY(settings.setParametre("PA_URL", server->baseUrl().toString()));
        QVERIFY(settings.setParametre("PA_CODE", "TAB1"));
        QVERIFY(settings.setParametre("PA_AUTH", "false"));
        QVERIFY(settings.setParametre("PA_TYPPTG", "C"));
        window = std::make_unique<ApplicationWindow>();
        window->resize(800, 600);
        window->show();
        window->navigator()->pushView(ViewFactory([](QWidget* p) -> View* { return new View(p); }));
        // Freezes the current time, from which the unloading date of a marked record is taken.
        Clock::set(MARKED);
    }
    // Pop-ups are closed while the window still exists, and the window goes before the server.
    void cleanup() {
        Clock::reset();
        PopUpUtils::closeAllPopups();
        window.reset();
        server.reset();
    }

    void sendsInBatchesOfFiftyAndMarksEachAnsweredBatch_data() {
        QTest::addColumn<int>("children");
        QTest::addColumn<int>("first");
        QTest::addColumn<QList<int>>("batches");
        // 40 children with 3 records each make 120, cut as 50 + 50 + 20. In the last row, starting
        // from batch 1 leaves out the first 50, and the other 70 go as 50 + 20.
        QTest::newRow("120 records") << 40 << 0 << QList<int>{50, 50, 20};
        // 25 children with 2 records each fill one batch exactly; no empty second batch may
        // follow.
        QTest::newRow("exactly 50") << 25 << 0 << QList<int>{50};
        // An empty list still makes one call with an empty batch, and so ends in a result like the
        // others.
        QTest::newRow("none") << 0 << 0 << QList<int>{0};
        QTest::newRow("120 records from the second batch") << 40 << 1 << QList<int>{50, 20};
    }
    void sendsInBatchesOfFiftyAndMarksEachAnsweredBatch() {
        QFETCH(int, children);
        QFETCH(int, first);
        QFETCH(QList<int>, batches);
        seedEnteredDay(DAY, children, children == 25 ? 2 : 3);
        pointageHandler store;
        const QList<Pointage> list = store.getListePointagesADecharger(DAY);

        dechargementHandler unloading;
        Heard heard;
        listen(unloading, heard);
        run(unloading, heard, list, first);
        // One result for the whole unloading, however many batches it took.
        QCOMPARE(heard.results, 1);
        QCOMPARE(heard.faults, 0);
        QCOMPARE(batchSizes(*server), batches);
        QCOMPARE(server->callCount("TraitePointages"), int(batches.size()));

        // Every record sent is marked; those before the first batch are neither sent nor marked.
        const int skipped = std::min<int>(int(list.size()), first * dechargementHandler::TAILLE_PAGE);
        // With 120 records and first = 1, skipped is min(120, 50) = 50, which leaves 70 marked;
        // with an empty list it is 0.
        QCOMPARE(unloaded(), int(list.size()) - skipped);
        QCOMPARE(waiting(DAY), skipped);
        // The counts alone could hide the wrong 50, so each skipped record is looked up by person
        // and element.
        for (int i = 0; i < skipped; ++i)
            QCOMPARE(unloadQuery("SELECT COUNT(*) FROM MB_POINTAGE WHERE DateDecharg IS NULL AND CodePers = "
                                 ":c AND CodeElement = :e",
                                 {{":c", list[i].NumeroIndividu}, {":e", list[i].CodeElement}})
                         .data.first()
                         .value(0)
                         .toInt(),
                     1);
    }

    void serverReceivesWhatTheTabletSent() {
        seedEnteredDay(DAY, 40, 3);
        pointageHandler store;
        const QList<Pointage> list = store.getListePointagesADecharger(DAY);
        QCOMPARE(list.size(), 120);
        dechargementHandler unloading;
        Heard heard;
        listen(unloading, heard);
        run(unloading, heard, list);
        QCOMPARE(heard.results, 1);

        const QList<QVariantMap> received = server->receivedPointages();
        QCOMPARE(received.size(), list.size());
        // received[i] is compared with list[i], so the order must hold within each batch and
        // across the three.
        for (int i = 0; i < list.size(); ++i) {
            const QVariantMap sent = list[i].toSoap();
            const QVariantMap& got = received[i];
            // Origine carries the tablet code, passed as the first argument of loadWbsData, and is
            // checked apart from the fields toSoap gives.
            QCOMPARE(got.value("Origine").toString(), QString("TAB1"));
            for (auto it = sent.begin(); it != sent.end(); ++it) {
                // DateComplete arrives as ISO text and is parsed back, because that text need not
                // equal QVariant's own rendering of the date.
                if (it.key() == "DateComplete")
                    QCOMPARE(QDateTime::fromString(got.value(it.key()).toString(), Qt::ISODate),
                             it.value().toDateTime());
                else
                    QCOMPARE(got.value(it.key()).toString(), it.value().toString());
            }
        }
        // Literal values pin down the format sent, which the loop above cannot do: it takes its
        // expectations from toSoap and would follow a change there.
        QCOMPARE(received.first().value("DatePointage").toString(), QString("04/01/2027"));
        QCOMPARE(received.first().value("HeurePointage").toString(), QString("14:32:10"));
        QCOMPARE(received.first().value("IndicPresenceAbsence").toString(), QString("O"));
    }

    void answersAddUpAndRefusedRecordsAreMarkedToo() {
        seedEnteredDay(DAY, 40, 3);
        seedEnteredDay(NEXT_DAY, 4, 1);
        pointageHandler store;
        dechargementHandler unloading;
        Heard heard;
        listen(unloading, heard);
        run(unloading, heard, store.getListePointagesADecharger(DAY));
        QCOMPARE(heard.results, 1);
        // C02's three records are refused, and marked all the same.
        QCOMPARE(unloading.response.NombrePointagesTraites, 117);
        // The 120 records split into 117 processed and 3 refused, summed over the answers to three
        // batches.
        QCOMPARE(unloading.response.ErreursTraitementPointages.size(), 3);
        const ErreursTraitementPointages& refused = unloading.response.ErreursTraitementPointages.first();
        QCOMPARE(refused.LibelleErreur, QString("Inscription close"));
        QCOMPARE(refused.NomIndividu, QString("NOM2"));
        QCOMPARE(refused.NumeroDossier, QString("FC02"));
        QCOMPARE(refused.DatePointage, QString("04/01/2027"));
        QCOMPARE(waiting(DAY), 0);

        // The next day adds to the same answer.
        run(unloading, heard, store.getListePointagesADecharger(NEXT_DAY));
        QCOMPARE(heard.results, 2);
        // Four more records, one of them refused: 117 + 3 = 120 processed and 3 + 1 = 4 errors.
        // response is not emptied between two calls on the same handler.
        QCOMPARE(unloading.response.NombrePointagesTraites, 120);
        QCOMPARE(unloading.response.ErreursTraitementPointages.size(), 4);
        QCOMPARE(unloading.response.ErreursTraitementPointages.last().DatePointage, QString("05/01/2027"));
        QCOMPARE(waiting(NEXT_DAY), 0);
    }

    void answeredRecordIsMarkedUnloaded() {
        seedEnteredDay(DAY, 1, 2);
        // The columns start from values other than those expected afterwards: Termine has to go
        // from 1 to null, and IndicateurPrevu from A to the entered P.
        unloadQuery("UPDATE MB_POINTAGE SET Termine = 1, IndicateurReel = 'P', IndicateurPrevu = 'A'");
        pointageHandler store;
        dechargementHandler unloading;
        Heard heard;
        listen(unloading, heard);
        run(unloading, heard, store.getListePointagesADecharger(DAY));
        QCOMPARE(heard.results, 1);
        const SqlResult rows = unloadQuery(
            "SELECT DateDecharg, DatePtg, Termine, IndicateurPrevu, IndicateurReel FROM MB_POINTAGE");
        QCOMPARE(rows.size(), 2);
        for (const SqlRow& row : rows.data) {
            // The moment of marking comes from the frozen clock, not from the day of the record, 4
            // January.
            QCOMPARE(row.text("DateDecharg"), QString("2027-01-06 09:15:00"));
            QVERIFY(row.isNull("DatePtg"));
            QVERIFY(row.isNull("Termine"));
            // The planned value follows what was sent.
            QCOMPARE(row.text("IndicateurPrevu"), QString("P"));
        }
    }

    void faultOnALaterBatchReachesTheCallerAndLeavesTheRestWaiting() {
        seedEnteredDay(DAY, 40, 3);
        // The last two arguments let one request through and then fail one, so batch 2 fails and
        // the second run succeeds without clearFaults.
        server->injectFault("TraitePointages", Fault::Http500, 1, 1);
        pointageHandler store;
        dechargementHandler unloading;
        Heard heard;
        listen(unloading, heard);
        const int before = int(applicationLogMessages().size());
        run(unloading, heard, store.getListePointagesADecharger(DAY));
        QCOMPARE(heard.faults, 1);
        QCOMPARE(heard.results, 0);
        // A fault after the first batch reaches the caller as an event and shows no pop-up, unlike
        // the case in faultOnTheFirstBatchIsTheHandlerBasesOwn.
        QVERIFY(!connectionErrorShown());
        QCOMPARE(server->callCount("TraitePointages"), 2);
        QCOMPARE(unloaded(), 50);
        QCOMPARE(waiting(DAY), 70);
        // The first batch alone was answered, and its 50 records include the three refused ones:
        // 50 - 3 = 47.
        QCOMPARE(unloading.response.NombrePointagesTraites, 47);
        bool logged = false;
        for (const QString& line : applicationLogMessagesSince(before))
            logged |= line.startsWith("Erreur détectée : ");
        QVERIFY(logged);

        // The next unloading of the day sends what is left.
        run(unloading, heard, store.getListePointagesADecharger(DAY));
        QCOMPARE(heard.results, 1);
        // The list spans both runs: 50 from the first, then the remaining 70 as 50 + 20. The
        // failed request is absent from it.
        QCOMPARE(batchSizes(*server), (QList<int>{50, 50, 20}));
        QCOMPARE(waiting(DAY), 0);
    }

    void refusedMarkingStopsTheUnloadingInAFault() {
        seedEnteredDay(DAY, 40, 3);
        // The commit of the second batch's marking is refused: a trigger
        // adds a row that breaks a deferred foreign key once more than 50
        // records are marked.
        unloadQuery("PRAGMA foreign_keys = ON");
        // mark_parent stays empty, so the row with parent 1 that the trigger inserts has nothing
        // to refer to. Being deferred, the key is checked at COMMIT: the updates go through and
        // the commit is what fails.
        unloadQuery("CREATE TABLE mark_parent (id INTEGER PRIMARY KEY)");
        unloadQuery("CREATE TABLE mark_guard (parent INTEGER REFERENCES mark_parent(id) DEFERRABLE "
                    "INITIALLY DEFERRED)");
        // The first batch brings the count to exactly 50 and passes; the 51st marked record, the
        // first of batch 2, sets the trigger off.
        unloadQuery(
            "CREATE TRIGGER mark_refused AFTER UPDATE ON MB_POINTAGE WHEN (SELECT COUNT(*) FROM "
            "MB_POINTAGE WHERE DateDecharg IS NOT NULL) > 50 BEGIN INSERT INTO mark_guard VALUES (1); "
            "END");
        pointageHandler store;
        dechargementHandler unloading;
        Heard heard;
        listen(unloading, heard);
        const int before = int(applicationLogMessages().size());
        run(unloading, heard, store.getListePointagesADecharger(DAY));
        // Removed before the checks, since a failing QCOMPARE returns at once and would leave the
        // trigger in place for the tests that follow.
        unloadQuery("DROP TRIGGER mark_refused");
        unloadQuery("DROP TABLE mark_guard");
        unloadQuery("DROP TABLE mark_parent");
        unloadQuery("PRAGMA foreign_keys = OFF");

        QCOMPARE(heard.faults, 1);
        QCOMPARE(heard.results, 0);
        QVERIFY(!connectionErrorShown());
        // No third batch left; the first stays marked, the second waits again.
        QCOMPARE(server->callCount("TraitePointages"), 2);
        QCOMPARE(unloaded(), 50);
        QCOMPARE(waiting(DAY), 70);
        // SQLite keeps a transaction open when its COMMIT fails on a deferred key, so it has to be
        // rolled back explicitly.
        QVERIFY(!sqlHandler::getInstance()->sqlConnection()->inTransaction());
        const QStringList lines = applicationLogMessagesSince(before);
        QVERIFY(lines.contains("Déchargement, lot 2 : marquage non enregistré, 50 pointage(s) reçu(s) par le "
                               "serveur restent en attente de déchargement."));
    }

    void aRefusedBatchIsNotMarked_data() {
        QTest::addColumn<int>("skip");
        QTest::addColumn<int>("marked");
        // skip is the number of batches answered normally before the refusals start, and each of
        // those marks 50 records.
        QTest::newRow("first batch") << 0 << 0;
        QTest::newRow("second batch") << 1 << 50;
    }
    void aRefusedBatchIsNotMarked() {
        QFETCH(int, skip);
        QFETCH(int, marked);
        seedEnteredDay(DAY, 40, 3);
        // The server cannot reach its database: CodeRetour "1" and nothing processed.
        server->injectFault("TraitePointages", Fault::CodeRetour1, skip, -1);
        pointageHandler store;
        dechargementHandler unloading;
        Heard heard;
        listen(unloading, heard);
        const int before = int(applicationLogMessages().size());
        run(unloading, heard, store.getListePointagesADecharger(DAY));
        // The refusal arrives in a regular answer and ends in a fault event even on the first
        // batch, without the pop-up that a SOAP fault brings there.
        QCOMPARE(heard.faults, 1);
        QCOMPARE(heard.results, 0);
        QVERIFY(!connectionErrorShown());
        // Sending stops at the refused batch: with skip = 1 there are 2 calls, and 120 - 50 = 70
        // records wait.
        QCOMPARE(server->callCount("TraitePointages"), skip + 1);
        QCOMPARE(unloaded(), marked);
        QCOMPARE(waiting(DAY), 120 - marked);
        // The log numbers batches from 1, so skip = 1 reads as lot 2.
        QVERIFY(applicationLogMessagesSince(before).contains(
            QString("Déchargement, lot %1 refusé par le serveur (CodeRetour 1) : Connexion à la base de "
                    "données impossible")
                .arg(skip + 1)));

        // A sound server then receives each record once.
        server->clearFaults();
        run(unloading, heard, store.getListePointagesADecharger(DAY));
        QCOMPARE(heard.results, 1);
        QSet<QString> keys;
        for (const QVariantMap& p : server->receivedPointages())
            keys.insert(p.value("NumeroIndividu").toString() + "/" + p.value("CodeElement").toString());
        // Counted over both runs: with skip = 1 that is 50 + 70 = 120. Person and element identify
        // a record, so 120 distinct keys mean that none was taken in twice.
        QCOMPARE(server->receivedPointages().size(), 120);
        QCOMPARE(keys.size(), 120);
        QCOMPARE(waiting(DAY), 0);
    }

    void aRecordChangedBeforeTheAnswerStaysWaiting() {
        seedEnteredDay(DAY, 40, 3);
        // The record is entered again while its first value is on its way:
        // the server answers after the change.
        const auto change =
            connect(server.get(), &SimulatedServer::requestHandled, this, [](const QString& target) {
                // The target is checked so that another call to the server would not touch the
                // record.
                if (target == "TraitePointages")
                    unloadQuery(
                        "UPDATE MB_POINTAGE SET IndicateurReel = 'A', DatePtg = '2027-01-06 09:14:00' "
                        "WHERE CodePers = 'C01' AND CodeElement = 'E2' AND DateDecharg IS NULL");
            });
        pointageHandler store;
        dechargementHandler unloading;
        Heard heard;
        listen(unloading, heard);
        const int before = int(applicationLogMessages().size());
        run(unloading, heard, store.getListePointagesADecharger(DAY));
        // Cut off before the second run, whose request must leave the record as it is.
        disconnect(change);
        QCOMPARE(heard.results, 1);
        QCOMPARE(unloaded(), 119);
        // Marking empties DatePtg, as answeredRecordIsMarkedUnloaded shows, so a record that still
        // has it and no DateDecharg is one the marking passed over.
        const SqlResult kept = unloadQuery(
            "SELECT IndicateurReel FROM MB_POINTAGE WHERE DateDecharg IS NULL AND DatePtg IS NOT NULL");
        QCOMPARE(kept.size(), 1);
        QCOMPARE(kept.data.first().text("IndicateurReel"), QString("A"));
        QVERIFY(applicationLogMessagesSince(before).contains(
            "Déchargement, lot 1 : 1 pointage(s) modifié(s) depuis leur envoi restent en attente de "
            "déchargement."));

        // The next unloading sends the value the server has not seen.
        server->clearRecords();
        // One record of the 120 is left. The server's list was just emptied, so the size checked
        // below counts the second run alone.
        const QList<Pointage> rest = store.getListePointagesADecharger(DAY);
        QCOMPARE(rest.size(), 1);
        run(unloading, heard, rest);
        QCOMPARE(server->receivedPointages().size(), 1);
        QCOMPARE(server->receivedPointages().first().value("IndicPresenceAbsence").toString(), QString("A"));
        QCOMPARE(waiting(DAY), 0);
    }

    void faultOnTheFirstBatchIsTheHandlerBasesOwn() {
        seedEnteredDay(DAY, 40, 3);
        server->injectFault("TraitePointages", Fault::SoapFault);
        pointageHandler store;
        dechargementHandler unloading;
        Heard heard;
        listen(unloading, heard);
        run(unloading, heard, store.getListePointagesADecharger(DAY));
        QVERIFY(connectionErrorShown());
        // Neither event is raised, so a caller listening for these two alone hears nothing.
        QCOMPARE(heard.results + heard.faults, 0);
        QCOMPARE(unloaded(), 0);
    }

    void unreadableLaterAnswerEndsInAFault() {
        seedEnteredDay(DAY, 40, 3);
        // Two answers pass and the third is cut short, so 100 records are marked and the last
        // batch of 20 waits.
        server->injectFault("TraitePointages", Fault::CutAnswer, 2, 1);
        pointageHandler store;
        dechargementHandler unloading;
        Heard heard;
        listen(unloading, heard);
        run(unloading, heard, store.getListePointagesADecharger(DAY));
        QCOMPARE(heard.faults, 1);
        QCOMPARE(unloaded(), 100);
        QCOMPARE(waiting(DAY), 20);
    }
};

POINTAGE_TEST_MAIN(TestDechargementHandler)
#include "tst_dechargementhandler.moc"
