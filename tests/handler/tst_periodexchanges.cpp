/*
 * Runs criterion and day-total loads against a simulated server and checks both ends of each
 * exchange. A test starts a load, waits for its RESULT event, then compares the request the server
 * recorded with the rows the handler stored or the response it holds. The dates handed to the
 * loads are compared again afterwards, since the next step reuses them. A new server is started
 * before each test, and the settings must point to it before a load begins.
 */
#include "SimulatorFixture.h"
#include "TestSupport.h"

#include "handler/parametreHandler.h"
#include "handler/restrictionDateHandler.h"
#include "handler/totalJourHandler.h"
#include "model/WebServices/MobileRestrictionDateRequest.h"
#include "platform/SoapResultEvent.h"
#include "simulator/SimulatorScenario.h"

#include <QJsonArray>
#include <QTimeZone>

// The criterion steps and the day totals of a load period, over real HTTP
// against the simulated server, under several time zones: each request
// carries the period shifted once, so the server reads the days the user
// chose however many steps came before; the caller's dates stay as chosen.
namespace {
// Midnight in the zone of the process, so the UTC moment depends on where the test runs. At UTC+1,
// localDay(4) is 23:00 UTC on the 3rd, and an unshifted date would name the wrong day.
QDateTime localDay(int d) {
    return QDateTime(QDate(2027, 1, d), QTime(0, 0));
}

// The labels and CodeRestriEdi repeat the codes, so a test gives nothing but the codes it expects
// to find in a request.
std::shared_ptr<critere> chosen(const QString& code, const QStringList& values) {
    auto c = std::make_shared<critere>();
    c->setCodeCritere(code);
    c->setLibelle(code);
    for (const QString& v : values) {
        auto r = std::make_shared<restrictionDate>();
        r->CodeCri = code;
        r->CodeRestri = v;
        r->CodeRestriEdi = v;
        c->addRestriction(r);
    }
    return c;
}

// Keeps the order of the list, so a comparison with the result checks the sorting as well as the
// totals.
QStringList sums(const QList<std::shared_ptr<restrictionDate>>& list) {
    QStringList out;
    for (const auto& v : list)
        out << QStringLiteral("%1|%2|%3").arg(v->CodeRestri, v->LibelleRestri).arg(v->total);
    return out;
}

// The dates of the last request of that operation, as the server read them.
QStringList sentPeriod(const SimulatedServer& server, const QString& operation) {
    // An operation that was not requested gives an empty list; the comparison then fails normally
    // instead of last() being called on an empty list.
    const auto requests = server.requests(operation);
    if (requests.isEmpty())
        return {};
    const QVariantMap args = requests.last().arguments;
    QStringList out;
    for (const char* field : {"DateDebut", "DateFin"}) {
        const QString text = args.value(QLatin1String(field)).toString();
        // A moment other than midnight UTC keeps its raw text behind " at ", so it cannot equal
        // the plain day, and the failure message shows what was sent.
        const QDateTime moment = QDateTime::fromString(text, Qt::ISODateWithMs);
        // Exactly the midnight UTC of the day: the shift was made once.
        out << SimulatorScenario::dayOf(text).toString(Qt::ISODate) +
                   (moment.toUTC().time() == QTime(0, 0) ? QString() : QStringLiteral(" at ") + text);
    }
    return out;
}
} // namespace

class TestPeriodExchanges : public QObject {
    Q_OBJECT
    std::unique_ptr<SimulatedServer> server;

    // The listener is attached before start() runs, so an answer cannot arrive unnoticed. Only
    // RESULT raises the count; an exchange that ends with another event does not satisfy the wait.
    template <class H, class Start> bool answered(H& exchange, Start start) {
        int results = 0;
        exchange.addEventListener(SoapResultEvent::RESULT, [&results](Event&) { ++results; });
        start();
        return waitUntil([&] { return results > 0; });
    }

private slots:
    // The server comes first because PA_URL is taken from its address. When a check fails here,
    // QtTest does not run the test function.
    void init() {
        handler::removeWsl();
        server = startSimulator(smallScenario());
        QVERIFY(server);
        parametreHandler settings;
        QVERIFY(settings.setParametre("PA_URL", server->baseUrl().toString()));
        QVERIFY(settings.setParametre("PA_CODE", "TAB1"));
        restrictionDateHandler store;
        store.supprimerTable();
    }
    // QtTest calls this after a failed test too, so its server does not live on into the next one.
    void cleanup() { server.reset(); }

    void periodShiftedOnceAtEveryStep() {
        // The test does not set the zone itself, so the log has to tell under which one a failure
        // occurred.
        qInfo("time zone: %s", QTimeZone::systemTimeZoneId().constData());
        // The period travels from the load period screen through every step.
        QDateTime debut = localDay(4);
        // The same two variables go through all three loads without being set again. A handler
        // that shifted them in place would fail the comparisons after its load and send another
        // day at the next step.
        QDateTime fin = localDay(5);

        restrictionDateHandler groupes;
        QVERIFY(answered(groupes, [&] { groupes.loadWbsData("TAB1", "GRP", debut, fin, {}); }));
        QCOMPARE(sentPeriod(*server, "MobileRestrictionDate"), QStringList({"2027-01-04", "2027-01-05"}));
        QCOMPARE(debut, localDay(4));
        QCOMPARE(fin, localDay(5));
        QCOMPARE(sums(groupes.getRestrictionsDates("GRP", debut, fin)),
                 QStringList({"GRA|Les Grands|1", "PET|Les Petits|5"}));
        QCOMPARE(server->requests("MobileRestrictionDate").last().arguments.value("CodeCri").toString(),
                 QString("GRP"));

        // PET is the value picked at the first step; it narrows the activities asked for next.
        const CritereList parents{chosen("GRP", {"PET"})};
        restrictionDateHandler activites;
        QVERIFY(answered(activites, [&] { activites.loadWbsData("TAB1", "ACTI", debut, fin, parents); }));
        QCOMPARE(sentPeriod(*server, "MobileRestrictionDate"), QStringList({"2027-01-04", "2027-01-05"}));
        QCOMPARE(debut, localDay(4));
        // TAP stands before CANT, so the order is not that of the codes; it agrees with the
        // labels. The totals 2 and 3 add up to the 5 found for PET.
        QCOMPARE(sums(activites.getRestrictionsDates("ACTI", debut, fin)),
                 QStringList({"TAP|Ateliers|2", "CANT|Restauration scolaire|3"}));
        // The parent criterion went with its chosen value.
        const QVariantList sentParents =
            server->requests("MobileRestrictionDate").last().arguments.value("CritereParent").toList();
        // The size is checked before sentParents[0] is read, as QCOMPARE leaves the function on a
        // mismatch.
        QCOMPARE(sentParents.size(), 1);
        QCOMPARE(sentParents[0].toMap().value("CodeCritere").toString(), QString("GRP"));
        QCOMPARE(sentParents[0].toMap().value("Restrictions").toList().size(), 1);

        totalJourHandler totals;
        const CritereList both{chosen("GRP", {"PET"}), chosen("ACTI", {"CANT"})};
        QVERIFY(answered(totals, [&] { totals.loadWbsData("TAB1", debut, fin, both); }));
        QCOMPARE(sentPeriod(*server, "TotalJour"), QStringList({"2027-01-04", "2027-01-05"}));
        QCOMPARE(debut, localDay(4));
        QCOMPARE(fin, localDay(5));
        // Must hold before the loop below dereferences the optional response.
        QVERIFY(totals.RestrictionResponse().has_value());
        QStringList days;
        for (const auto& f : totals.RestrictionResponse()->ListeDates)
            days << QStringLiteral("%1|%2|%3")
                        .arg(f->aDate().toString(Qt::ISODate))
                        .arg(f->total())
                        .arg(f->etat());
        // Each day has to come back as local midnight, in the zone of localDay(). The totals 1 and
        // 2 add up to the 3 found for CANT over the period.
        QCOMPARE(days, QStringList({localDay(4).toString(Qt::ISODate) + "|1|0",
                                    localDay(5).toString(Qt::ISODate) + "|2|0"}));
    }

    void sameCriterionAskedTwiceReplacesItsPeriod() {
        QDateTime debut = localDay(4);
        QDateTime fin = localDay(5);
        restrictionDateHandler store;
        // A row of the 6th, outside the period, stays.
        restrictionDate sixth;
        sixth.CodeCri = "GRP";
        sixth.CodeRestri = "PET";
        sixth.CodeRestriEdi = "PET";
        sixth.LibelleRestri = "Les Petits";
        sixth.setDateSel(localDay(6));
        sixth.total = 9;
        store.setRestriction(sixth);
        // If the second answer were added to the first, PET would show 10 or appear twice instead
        // of once with 5. Each pass uses its own handler and the rows are read through another, so
        // the result must come from the shared table.
        for (int i = 0; i < 2; ++i) {
            restrictionDateHandler step;
            QVERIFY(answered(step, [&] { step.loadWbsData("TAB1", "GRP", debut, fin, {}); }));
        }
        QCOMPARE(sums(store.getRestrictionsDates("GRP", debut, fin)),
                 QStringList({"GRA|Les Grands|1", "PET|Les Petits|5"}));
        // The 9 set by hand shows that the replacement stops at the end of the period and does not
        // clear the whole criterion.
        QCOMPARE(sums(store.getRestrictionsDates("GRP", localDay(6), localDay(6))),
                 QStringList({"PET|Les Petits|9"}));
    }

    void answerWithoutListStoresNothing() {
        // Values given per day for the criterion, none of them in the period:
        // the answer carries an empty list.
        QJsonObject scenario = smallScenario();
        scenario["valeursParJour"] = QJsonArray{QJsonObject{{"CodeCri", "GRP"},
                                                            {"CodeRestri", "PET"},
                                                            {"LibelleRestri", "Les Petits"},
                                                            {"DateSel", "2027-02-01"},
                                                            {"total", 3}}};
        // Replaces the server started by init(), so PA_URL has to be written again before the
        // load.
        server = startSimulator(scenario);
        parametreHandler settings;
        settings.setParametre("PA_URL", server->baseUrl().toString());
        handler::removeWsl();
        QDateTime debut = localDay(4);
        QDateTime fin = localDay(5);
        restrictionDateHandler store;
        restrictionDate old;
        old.CodeCri = "GRP";
        old.CodeRestri = "PET";
        old.CodeRestriEdi = "PET";
        old.LibelleRestri = "Les Petits";
        old.setDateSel(localDay(4));
        // This row lies inside the period. It has to be gone after the empty answer, which shows
        // that an empty answer still replaces what was stored.
        store.setRestriction(old);
        QVERIFY(answered(store, [&] { store.loadWbsData("TAB1", "GRP", debut, fin, {}); }));
        QCOMPARE(store.getRestrictionsDates("GRP", debut, fin).size(), 0);

        totalJourHandler totals;
        // A period of one day, with the same date as start and end. Without days in the answer the
        // response stays unset, rather than set with an empty list.
        QDateTime far = localDay(20);
        QVERIFY(answered(totals, [&] { totals.loadWbsData("TAB1", far, far, {}); }));
        QVERIFY(!totals.RestrictionResponse().has_value());
    }
};

POINTAGE_TEST_MAIN(TestPeriodExchanges)
#include "tst_periodexchanges.moc"
