/*
 * Checks a simulated SOAP server through real requests, comparing its answers with what its
 * scenario holds. Most tests hand a server to connectTo, which loads its description into a
 * SoapClient, and then send operations with ask, which blocks until a result or fault and returns
 * XML. The tests of the package, the description address and authentication use plain HTTP and
 * need no client. Server and client are two members that the helpers share and cleanup destroys,
 * so ask needs a successful connectTo first. The last tests run the server as a separate program,
 * and one of them compares its journal with what an in-process server read of the same records.
 */
#include "SimServerProcess.h"
#include "SimulatorFixture.h"
#include "TestSupport.h"
#include "UnloadFixture.h"

#include "handler/dechargementHandler.h"
#include "handler/handler.h"
#include "handler/parametreHandler.h"
#include "handler/pointageHandler.h"
#include "platform/Clock.h"
#include "platform/widgets/ApplicationWindow.h"

#include "platform/SoapClient.h"
#include "platform/SoapFaultEvent.h"
#include "platform/SoapResultEvent.h"
#include "platform/XmlElements.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

// The simulated intranet server answers from its scenario as the service's
// operations say; the exchange tests and the demo rely on it.
namespace {
using X = XmlElements;

// One entry of a request's CritereParent list. An empty values list still yields an entry, with an
// empty Restrictions list, and that differs from sending no criterion: in
// chosenCriteriaNarrowThePeople the first matches nobody, the second leaves the people unfiltered.
QVariantMap criterion(const QString& code, const QStringList& values) {
    QVariantList chosen;
    for (const QString& v : values)
        chosen << QVariantMap{{"CodeRestri", v}};
    return {{"CodeCritere", code}, {"Restrictions", chosen}};
}

// The times are midnight in UTC, not local time, so the calendar day survives a conversion to UTC
// on the way to the server. In a zone one hour ahead, local midnight of 5 January would become
// 23:00 on the 4th.
QVariantList days(std::initializer_list<QDate> list) {
    QVariantList out;
    for (const QDate& d : list)
        out << QDateTime(d, QTime(0, 0), Qt::UTC);
    return out;
}

// Runs an unloading of the list to its end ("result" or "fault"); whether it
// ended well.
bool unload(dechargementHandler& unloading, const QList<Pointage>& list, int first = 0) {
    // Counters rather than flags, so the return value also rejects a run that announced two
    // results, or a result and a fault. If neither event comes within the 20 seconds, both stay 0
    // and the run counts as not ended well.
    int results = 0, faults = 0;
    const auto r = unloading.addEventListener("result", [&](Event&) { ++results; });
    const auto f = unloading.addEventListener("fault", [&](Event&) { ++faults; });
    // first is the index of the batch to start from: 0 sends the whole list, while the journal
    // test passes lotCourant() to resume at the batch that failed.
    unloading.loadWbsData("TAB1", list, first);
    waitUntil([&] { return results + faults > 0; }, 20000);
    // The listeners hold references to the local counters, and the caller may run the same
    // unloading object again, so they have to go before this function returns.
    unloading.removeEventListener(r);
    unloading.removeEventListener(f);
    return results == 1 && faults == 0;
}

// The records of the journal's TraitePointages lines, line by line.
QList<QJsonArray> journalBatches(const QString& journal) {
    // Batches keep the order of the journal, so an index here is the rank of the request among the
    // TraitePointages ones. Lines of other operations, such as the fetch of the description, are
    // passed over. A batch whose answer was cut is in the list too.
    QList<QJsonArray> out;
    for (const QJsonObject& line : readJournal(journal))
        if (line.value("operation") == QLatin1String("TraitePointages"))
            out << line.value("records").toArray();
    return out;
}

// Codes of the people of an answer, and of their records' days.
QStringList people(const XmlElement& answer) {
    // Order and repeats of the answer are kept, and the tests need both: one expects E2, E1, E3 in
    // just that order, and the paging test finds a child served twice by counting repeats.
    QStringList out;
    for (const XmlElement& p : X::children(X::descendant(answer, "ListePersonnes")))
        out << X::childText(p, "CodePers");
    return out;
}
} // namespace

// A test that needs a server starts its own, on a scenario it may have altered first, so injected
// faults, call counts and received records do not carry over to the next test or data row.
class TestSimulatedServer : public QObject {
    Q_OBJECT
    std::unique_ptr<SimulatedServer> server;
    std::shared_ptr<SoapClient> client;

    // Takes ownership of the server and returns false when it is null, that is when it failed to
    // start, so callers wrap the call in QVERIFY. The description is fetched here over plain HTTP
    // and counts as one call to the server, which matters for faults aimed at any operation.
    bool connectTo(std::unique_ptr<SimulatedServer> s) {
        server = std::move(s);
        if (!server)
            return false;
        client = std::make_shared<SoapClient>();
        client->loadWsdlText(httpGet(server->descriptionUrl()).body);
        return waitUntil([&] { return client->isLoaded(); });
    }

    // The answer's output element, or a null element after a fault.
    XmlElement ask(const QString& operation, const QVariantMap& request) {
        // The format is set per operation and must be Xml before the call, because the result
        // listener below reads the answer with xml().
        client->setResultFormat(operation, SoapClient::ResultFormat::Xml);
        XmlElement answer;
        bool done = false;
        const auto r = client->addEventListener(SoapResultEvent::RESULT, [&](Event& e) {
            answer = static_cast<SoapResultEvent&>(e).xml();
            done = true;
        });
        // A fault only ends the wait. It leaves answer null, just as 20 seconds without any event
        // do, so a caller can tell that no result came but not why.
        const auto f = client->addEventListener(SoapFaultEvent::FAULT, [&](Event&) { done = true; });
        client->call(operation, {request});
        waitUntil([&] { return done; }, 20000);
        // Both listeners refer to locals of this call while the client lives on for the next ask.
        // Left in place, they would write to variables that no longer exist when the next answer
        // arrives.
        client->removeEventListener(r);
        client->removeEventListener(f);
        return answer;
    }

private slots:
    // Qt Test runs this after each test function and each data row, also when a failed check has
    // returned early. The client is released before the server it talks to.
    void cleanup() {
        client.reset();
        server.reset();
    }

    void theDemoScenarioIsAWholeSetting() {
        QVERIFY(connectTo(startDemoSimulator()));
        const SimulatorScenario& s = server->scenario();
        QVERIFY(s.childCount() >= 140 && s.childCount() <= 160);
        // Ten days out of the twelve from 4 to 15 January fit two weeks of Monday to Friday. The
        // generator test relies on the same span when it expects the last day eleven days after
        // the first.
        QCOMPARE(s.days().size(), 10);
        QCOMPARE(s.days().first(), QDate(2027, 1, 4));
        QCOMPARE(s.days().last(), QDate(2027, 1, 15));
        // Collected as sets, so the comparisons after the loop ignore order and repeats: each
        // expected value must occur at least once in the scenario, and no other value may occur.
        QSet<QString> kinds, displays;
        bool slotList = false, hoursSubItems = false;
        for (const QJsonValue& c : s.source().value("enfants").toArray()) {
            for (const QJsonValue& a : c.toObject().value("ListeActivites").toArray()) {
                const QString kind = a.toObject().value("TypePtg").toString();
                kinds << kind;
                // As the grid reads them: hours sub-items under an activity of
                // kind "P", presence sub-items only under one of kind "H".
                for (const QJsonValue& e : a.toObject().value("ListeElements").toArray()) {
                    const QString sub = e.toObject().value("TypePtg").toString();
                    // A sub-item of a kind other than "N" is accepted only under an activity of
                    // kind "P". An "O" under an "H" activity would stop the test here, with the
                    // activity's code as the message.
                    QVERIFY2(kind == "P" || sub == "N",
                             qPrintable(a.toObject().value("CodeActi").toString()));
                    hoursSubItems = hoursSubItems || sub == "O";
                }
                if (a.toObject().value("IsTap").toInt() == 1) {
                    // Slots are gathered over all the disciplines of one activity, so slot 1 in
                    // one discipline and slot 2 in another are enough to set slotList. One such
                    // activity in the whole scenario satisfies the check.
                    QSet<int> used;
                    for (const QJsonValue& d : a.toObject().value("ListeDisciplines").toArray())
                        for (const QJsonValue& p : d.toObject().value("ListePointages").toArray())
                            used << p.toObject().value("CodeCreneau").toInt();
                    slotList = slotList || used.size() > 1;
                }
            }
            for (const QJsonValue& i : c.toObject().value("infos").toArray())
                displays << i.toObject().value("TypeAffichage").toString();
        }
        QCOMPARE(kinds, (QSet<QString>{"P"}));
        QVERIFY(hoursSubItems);
        QVERIFY(slotList);
        QCOMPARE(displays, (QSet<QString>{"LIBELL", "MULTI", "GRILLE"}));

        // From here on the server's answer is checked, not the scenario's JSON. A criterion
        // without values would leave nothing to choose, hence the loop that wants at least one
        // under each.
        const XmlElement settings = ask("MobileParametre", {{"CodeTab", "TAB-DEMO"}});
        QCOMPARE(X::childText(X::descendant(settings, "Erreurs"), "CodeRetour"), QStringLiteral("0"));
        QCOMPARE(X::children(X::descendant(settings, "ListeCriteres")).size(), 4);
        QCOMPARE(X::children(X::descendant(settings, "ListStructureInfosComp")).size(), 3);
        for (const XmlElement& c : X::children(X::descendant(settings, "ListeCriteres")))
            QVERIFY(!X::children(X::child(c, "listeRestri")).isEmpty());
    }

    void peoplePagesHoldEachChildOfTheDaysOnce() {
        QVERIFY(connectTo(startDemoSimulator()));
        const QSet<QString> wanted{"2027-01-05", "2027-01-06"};
        // The expected people are worked out from the scenario's JSON, apart from the server's own
        // selection. A child belongs here as soon as one record, under an element or a discipline,
        // lies on either day; one with records on both days still counts once.
        QSet<QString> expected;
        for (const QJsonValue& c : server->scenario().source().value("enfants").toArray())
            for (const QJsonValue& a : c.toObject().value("ListeActivites").toArray())
                for (const char* list : {"ListeElements", "ListeDisciplines"})
                    for (const QJsonValue& sub : a.toObject().value(list).toArray())
                        for (const QJsonValue& p : sub.toObject().value("ListePointages").toArray())
                            for (const QJsonValue& d : p.toObject().value("jours").toArray())
                                if (wanted.contains(d.toString()))
                                    expected << c.toObject().value("CodePers").toString();
        // With 30 to a page, more than 60 children need at least three pages: 61 would come as 30,
        // 30 and 1. A smaller demo would no longer test the passage from one full page to the
        // next.
        QVERIFY(expected.size() > 60);

        QStringList seen;
        QList<int> sizes;
        // Pages count from 1, and a page of fewer than 30 people is the last one. If the total
        // were exactly 90, page 4 would come back empty and end the loop. A server that ignored
        // Page would give nine full pages, and the check on the last size would fail.
        for (int page = 1; page < 10; ++page) {
            const XmlElement answer =
                ask("MobilePersonne", {{"CodeTab", "TAB-DEMO"},
                                       {"ListeDates", days({QDate(2027, 1, 5), QDate(2027, 1, 6)})},
                                       {"Page", page},
                                       {"TaillePage", 30}});
            QVERIFY(!answer.isNull());
            const QStringList codes = people(answer);
            seen += codes;
            sizes << codes.size();
            // Every record of the page lies on an asked day.
            XmlElement list = X::descendant(answer, "ListePersonnes");
            for (const XmlElement& p : X::children(list))
                for (const XmlElement& a : X::children(X::child(p, "ListeActivites")))
                    for (const char* subs : {"ListeElements", "ListeDisciplines"})
                        for (const XmlElement& s : X::children(X::child(a, subs)))
                            for (const XmlElement& r : X::children(X::child(s, "ListePointages")))
                                QVERIFY(wanted.contains(X::childText(r, "Jour").left(10)));
            if (codes.size() < 30)
                break;
        }
        // Equal sizes mean that no code came twice, within a page or across pages. Together with
        // the next comparison this proves that each expected child came exactly once and nobody
        // else did.
        QCOMPARE(QSet<QString>(seen.begin(), seen.end()).size(), seen.size());
        QCOMPARE(QSet<QString>(seen.begin(), seen.end()), expected);
        QVERIFY(sizes.last() < 30);
    }

    // What the demo offers beyond the plain road: a tablet of its own in
    // entry mode "C", records the server refuses, one child with two files.
    void theDemoHasASecondTabletRefusalsAndAChildWithTwoFiles() {
        QVERIFY(connectTo(startDemoSimulator()));
        for (const auto& [tablet, mode] : {std::pair{"TAB-DEMO", "P"}, std::pair{"TAB-02", "C"}})
            QCOMPARE(X::descendant(ask("MobileParametre", {{"CodeTab", tablet}}), "TypePtg").text(),
                     QString(mode));

        // One record of each refused child on an activity of theirs, and one record the server takes.
        const QJsonArray rules = server->scenario().source().value("refus").toArray();
        QVERIFY(rules.size() >= 2);
        // Indexed by person code for the lookups in record below, and walked again at the end of
        // the test to find the child with two files.
        QMap<QString, QJsonObject> children;
        for (const QJsonValue& c : server->scenario().source().value("enfants").toArray())
            children.insert(c.toObject().value("CodePers").toString(), c.toObject());
        QVariantList batch;
        QStringList why;
        // Builds a record on the person's first activity with the given code. An empty code
        // accepts the person's first activity whatever it is, which serves rules that name only a
        // person. An unknown person or an activity the person does not have gives an invalid
        // QVariant, which the loop over the rules checks before sending.
        auto record = [&](const QString& person, const QString& activity) {
            for (const QJsonValue& a : children.value(person).value("ListeActivites").toArray()) {
                const QJsonObject act = a.toObject();
                if (!activity.isEmpty() && act.value("CodeActi").toString() != activity)
                    continue;
                return QVariant(QVariantMap{{"NumeroIndividu", person},
                                            {"CodeActivite", act.value("CodeActi").toString()},
                                            {"CodeElement", "REPAS"},
                                            {"DatePointage", "04/01/2027"},
                                            {"HeurePointage", "12:00:00"},
                                            {"IndicPresenceAbsence", "O"}});
            }
            return QVariant();
        };
        for (const QJsonValue& r : rules) {
            const QJsonObject rule = r.toObject();
            const QVariant refused =
                record(rule.value("NumeroIndividu").toString(), rule.value("CodeActivite").toString());
            QVERIFY2(refused.isValid(), qPrintable(rule.value("NumeroIndividu").toString()));
            batch << refused;
            why << rule.value("LibelleErreur").toString();
        }
        // The acceptable record goes last, so the count of 1 below shows that the refusals before
        // it do not stop the rest of the batch from being handled.
        batch << record("E20001", "CANT");
        const XmlElement result = X::descendant(
            ask("TraitePointages", {{"Origine", "TAB-DEMO"}, {"Pointage", batch}}), "TraitePointagesResult");
        QCOMPARE(X::childText(result, "NombrePointagesTraites"), QStringLiteral("1"));
        QStringList answered;
        for (const XmlElement& e : X::children(X::child(result, "ErreursTraitementPointages")))
            answered << X::childText(e, "LibelleErreur");
        // Compared as ordered lists: there must be one error for each refused record, in the order
        // in which the records were sent, carrying the wording of its rule.
        QCOMPARE(answered, why);

        // The child's records name two files, and each file has lines of information.
        QStringList twoFiles;
        for (const QJsonObject& c : children) {
            // A record without a NumeroDossier of its own falls back on the child's NumDossier. A
            // child of file 1 with one plain record and one record naming file 2 therefore has the
            // files 1 and 2.
            QSet<QString> files;
            for (const QJsonValue& a : c.value("ListeActivites").toArray())
                for (const char* list : {"ListeElements", "ListeDisciplines"})
                    for (const QJsonValue& sub : a.toObject().value(list).toArray())
                        for (const QJsonValue& p : sub.toObject().value("ListePointages").toArray())
                            files << p.toObject()
                                         .value("NumeroDossier")
                                         .toString(c.value("NumDossier").toString());
            if (files.size() < 2)
                continue;
            twoFiles << c.value("CodePers").toString();
            QSet<QString> informed;
            for (const QJsonValue& i : c.value("infos").toArray())
                informed << i.toObject().value("NumeroDossier").toString();
            // The information lines may name further files, but each file used by a record must be
            // among them.
            QVERIFY(informed.contains(files));
        }
        QCOMPARE(twoFiles.size(), 1);
    }

    // scripts/demo writes the scenario of the week it runs; the committed
    // file is the generator's own output for its default Monday.
    void theDemoGeneratorStartsOnTheGivenMonday_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QDate>("first"); // null: refused
        QTest::addColumn<bool>("sameAsCommitted");
        QTest::newRow("default") << QStringList{} << QDate(2027, 1, 4) << true;
        // This fortnight crosses the end of the year: eleven days after 28 December 2026 is 8
        // January 2027, so the generator's date arithmetic is tried over a change of month and
        // year.
        QTest::newRow("another Monday")
            << QStringList{"--first-day", "2026-12-28"} << QDate(2026, 12, 28) << false;
        QTest::newRow("not a Monday") << QStringList{"--first-day", "2026-12-29"} << QDate() << false;
        QTest::newRow("not a day") << QStringList{"--first-day", "lundi"} << QDate() << false;
    }
    void theDemoGeneratorStartsOnTheGivenMonday() {
        QFETCH(QStringList, arguments);
        QFETCH(QDate, first);
        QFETCH(bool, sameAsCommitted);
        const QString python = QStringLiteral("/usr/bin/python3");
        // The interpreter is looked for at this one path and not through PATH. Where it is missing
        // the test is skipped, not failed.
        if (!QFile::exists(python))
            QSKIP("Debian's /usr/bin/python3 is needed (scripts/setup installs it)");
        QTemporaryDir dir;
        const QString output = dir.filePath("demo.json");
        QProcess generator;
        generator.start(python,
                        QStringList{QStringLiteral(POINTAGE_SIMULATOR_SCENARIOS "/generate_demo.py")} +
                            arguments + QStringList{output});
        QVERIFY(generator.waitForFinished(30000));
        // Both the Tuesday and the word that is no date have a null first day and take this
        // branch. It returns early because everything below needs the written file, which a
        // refusal must not leave behind.
        if (!first.isValid()) {
            QCOMPARE(generator.exitCode(), 2);
            QVERIFY(!QFile::exists(output));
            return;
        }
        QCOMPARE(generator.exitCode(), 0);
        QFile written(output), committed(QStringLiteral(POINTAGE_SIMULATOR_SCENARIOS "/demo.json"));
        QVERIFY(written.open(QIODevice::ReadOnly) && committed.open(QIODevice::ReadOnly));
        const QByteArray text = written.readAll(), demo = committed.readAll();
        // The comparison is byte for byte, so spacing and key order count as well. After a change
        // to the generator that alters its output, the committed demo.json has to be generated
        // again. For another Monday the two texts must differ.
        QCOMPARE(text == demo, sameAsCommitted);
        // Starting a server on the generated text also shows that it loads as a scenario, which
        // comparing the bytes alone could not tell for a week other than the committed one.
        QVERIFY(connectTo(startSimulator(QJsonDocument::fromJson(text).object())));
        const QList<QDate> days = server->scenario().days();
        QCOMPARE(days.size(), 10);
        QCOMPARE(days.first(), first);
        QCOMPARE(days.last(), first.addDays(11));
        // The same children, whatever the week.
        QCOMPARE(QJsonDocument::fromJson(text).object().value("enfants").toArray().size(),
                 QJsonDocument::fromJson(demo).object().value("enfants").toArray().size());
    }

    // The expected codes are in the order of the server's answer, which is not that of the codes.
    // With two criteria a child has to meet both, and a criterion with no value chosen excludes
    // everyone.
    void chosenCriteriaNarrowThePeople_data() {
        QTest::addColumn<QVariantList>("criteria");
        QTest::addColumn<QStringList>("codes");
        QTest::newRow("none") << QVariantList{} << QStringList{"E2", "E1", "E3"};
        QTest::newRow("group") << QVariantList{criterion("GRP", {"GRA"})} << QStringList{"E2"};
        QTest::newRow("activity") << QVariantList{criterion("ACTI", {"TAP"})} << QStringList{"E1"};
        QTest::newRow("two criteria") << QVariantList{criterion("GRP", {"PET"}), criterion("ACTI", {"CANT"})}
                                      << QStringList{"E1", "E3"};
        QTest::newRow("no value chosen") << QVariantList{criterion("GRP", {})} << QStringList{};
    }
    void chosenCriteriaNarrowThePeople() {
        QFETCH(QVariantList, criteria);
        QFETCH(QStringList, codes);
        QVERIFY(connectTo(startSimulator(smallScenario())));
        // A page size of 0 asks for everybody at once: the row without criteria gets all three
        // children on page 1.
        const XmlElement answer =
            ask("MobilePersonne", {{"CodeTab", "TAB1"},
                                   {"ListeDates", days({QDate(2027, 1, 4), QDate(2027, 1, 5)})},
                                   {"CritereParent", criteria},
                                   {"Page", 1},
                                   {"TaillePage", 0}});
        QCOMPARE(people(answer), codes);
    }

    void disciplinesComeWithTheirSlots() {
        QVERIFY(connectTo(startSimulator(smallScenario())));
        const XmlElement answer =
            ask("MobilePersonne", {{"CodeTab", "TAB1"},
                                   {"ListeDates", days({QDate(2027, 1, 5)})},
                                   {"CritereParent", QVariantList{criterion("ACTI", {"TAP"})}},
                                   {"Page", 1},
                                   {"TaillePage", 50}});
        const XmlElement activity = X::descendant(answer, "mbActivite");
        QCOMPARE(X::childText(activity, "IsTap"), QStringLiteral("1"));
        // An activity with IsTap set carries ListeDisciplines in place of ListeElements. The
        // element must be missing altogether, not merely empty.
        QVERIFY(!X::hasChild(activity, "ListeElements"));
        const QList<XmlElement> disciplines = X::children(X::child(activity, "ListeDisciplines"));
        QCOMPARE(disciplines.size(), 1);
        QStringList slotList;
        for (const XmlElement& r : X::children(X::child(disciplines.first(), "ListePointages")))
            slotList << X::childText(r, "CodeCreneau") + "@" + X::childText(r, "Heudeb") + ":" +
                            X::childText(r, "CodeDiscipline") + ":" + X::childText(r, "CodeGroupe");
        // One discipline on one day gives two records, which differ in their slot and its start.
        // Joining the fields into one string per record lets a single comparison check values,
        // number and order.
        QCOMPARE(slotList, (QStringList{"1@1330:JUDO:PET", "2@1440:JUDO:PET"}));
    }

    void criterionValuesPerDayCountTheRecords() {
        QVERIFY(connectTo(startSimulator(smallScenario())));
        const XmlElement answer = ask("MobileRestrictionDate", {{"CodeTab", "TAB1"},
                                                                {"CodeCri", "GRP"},
                                                                {"DateDebut", QDate(2027, 1, 4)},
                                                                {"DateFin", QDate(2027, 1, 5)}});
        QStringList values;
        for (const XmlElement& v : X::children(X::descendant(answer, "ListeRestrictionsDate")))
            values << X::childText(v, "DateSel").left(10) + " " + X::childText(v, "CodeRestri") + " " +
                          X::childText(v, "LibelleRestri") + " " + X::childText(v, "total");
        // The totals count records, not children: PET reaches 4 on the 5th although the scenario
        // has three children on these days. A value without records on a day is left out instead
        // of being given as 0, which is why GRA is missing on the 5th.
        QCOMPARE(values, (QStringList{"2027-01-04 GRA Les Grands 1", "2027-01-04 PET Les Petits 1",
                                      "2027-01-05 PET Les Petits 4"}));
    }

    void criterionValuesPerDayMayBeFixedByTheScenario() {
        QJsonObject scenario = smallScenario();
        QJsonArray fixed;
        for (const auto& [day, total] : {std::pair{"2027-01-04", 4}, {"2027-01-05", 0}, {"2027-01-06", 6}})
            fixed.append(QJsonObject{{"CodeCri", "GRP"},
                                     {"CodeRestri", "V"},
                                     {"LibelleRestri", "Valeur V"},
                                     {"DateSel", day},
                                     {"total", total}});
        // Values given under this key replace the counting of records. Both ends of the asked
        // range are included: 5 to 6 January returns the totals 0 and 6 and leaves out the 4 of
        // the day before. Unlike a counted value, a fixed total of 0 is still answered.
        scenario.insert("valeursParJour", fixed);
        QVERIFY(connectTo(startSimulator(scenario)));
        const XmlElement answer = ask("MobileRestrictionDate", {{"CodeTab", "TAB1"},
                                                                {"CodeCri", "GRP"},
                                                                {"DateDebut", QDate(2027, 1, 5)},
                                                                {"DateFin", QDate(2027, 1, 6)}});
        QStringList totals;
        for (const XmlElement& v : X::children(X::descendant(answer, "ListeRestrictionsDate")))
            totals << X::childText(v, "CodeRestriEdi") + X::childText(v, "total");
        QCOMPARE(totals, (QStringList{"V0", "V6"}));
    }

    void informationLinesOfTheAskedChildren() {
        QVERIFY(connectTo(startSimulator(smallScenario())));
        const XmlElement answer =
            ask("MobileInfoComplementaire",
                {{"CodeTab", "TAB1"},
                 {"listePersonne", QVariantList{QVariantMap{{"CodePers", "E1"}, {"Nom", "MARTIN"}},
                                                QVariantMap{{"CodePers", "E2"}}}},
                 {"gNumPage", 1},
                 {"TaillePage", 50}});
        const QList<XmlElement> lines = X::children(X::descendant(answer, "listeInfosComp"));
        // Two children are asked for and one line comes back, so a child without information adds
        // no empty line.
        QCOMPARE(lines.size(), 1);
        QCOMPARE(X::childText(lines.first(), "CodePers"), QStringLiteral("E1"));
        QCOMPARE(X::childText(lines.first(), "Value"), QStringLiteral("Asthme"));
        // The server's log of requests shows that both children arrived, so the single line above
        // does not come from a child lost while the request was written or read.
        QCOMPARE(server->requests("MobileInfoComplementaire")
                     .first()
                     .arguments.value("listePersonne")
                     .toList()
                     .size(),
                 2);
    }

    void unloadingRecordsAreKeptAndRefusalsExplained() {
        QJsonObject scenario = smallScenario();
        // The rule names no activity, so it also catches the record of E2 on CANT in the batch
        // below.
        scenario.insert("refus", QJsonArray{QJsonObject{{"NumeroIndividu", "E2"},
                                                        {"LibelleErreur", "Inscription close"}}});
        QVERIFY(connectTo(startSimulator(scenario)));
        QVariantList batch;
        for (const char* person : {"E1", "E2", "E9"})
            batch << QVariantMap{{"NumeroIndividu", person},    {"CodeActivite", "CANT"},
                                 {"CodeElement", "REPAS"},      {"DatePointage", "04/01/2027"},
                                 {"HeurePointage", "12:00:00"}, {"IndicPresenceAbsence", "O"}};
        const XmlElement answer = ask("TraitePointages", {{"Origine", "TAB1"}, {"Pointage", batch}});
        const XmlElement result = X::descendant(answer, "TraitePointagesResult");
        QCOMPARE(X::childText(result, "NombrePointagesTraites"), QStringLiteral("1"));
        QStringList refused;
        for (const XmlElement& e : X::children(X::child(result, "ErreursTraitementPointages")))
            refused << X::childText(e, "NomIndividu") + "/" + X::childText(e, "LibelleActivite") + "/" +
                           X::childText(e, "LibelleElement") + "/" + X::childText(e, "LibelleErreur");
        // The errors follow the order of the batch. E9 is not in the scenario, so its name and
        // both labels are empty and only the three separators stand before the message.
        QCOMPARE(refused, (QStringList{"DUBOIS/Restauration scolaire/Repas/Inscription close",
                                       "///Individu inconnu"}));
        QCOMPARE(server->receivedBatches().size(), 1);
        // Refused records are kept as well: all three are here although only one was handled.
        // Index 1 is the refused record of E2, and it carries the Origine that was sent once,
        // beside the list.
        QCOMPARE(server->receivedPointages().size(), 3);
        QCOMPARE(server->receivedPointages().at(1).value("Origine").toString(), QStringLiteral("TAB1"));
    }

    void theVersionAnswerAnnouncesThePackage() {
        QVERIFY(connectTo(startSimulator(smallScenario())));
        const XmlElement answer =
            ask("MobileMAJ", {{"CodeTab", "TAB1"}, {"NumVersion", "1.0.0"}, {"Environnement", 1}});
        const XmlElement sup = X::descendant(answer, "VersionSup");
        QCOMPARE(X::childText(sup, "NumVersion"), QStringLiteral("1.1.0"));
        QCOMPARE(X::childText(sup, "TailleFichier"), QStringLiteral("3000"));
        QCOMPARE(X::childText(sup, "NomFichier"), QStringLiteral("pointage-1.1.0.deb"));
        // The scenario sets no complement, so the element is left out of the answer. The package
        // test below inserts one to try the other way of asking for the document.
        QVERIFY(!X::hasChild(sup, "ComplementUrlRecupDoc"));
        QCOMPARE(X::childText(X::descendant(answer, "VersionMin"), "NumVersion"), QStringLiteral("1.0.0"));
        QCOMPARE(X::childText(X::descendant(answer, "MobileMAJResult"), "baseRetour"),
                 QStringLiteral("KALVORO"));
    }

    void thePackageIsServedForTheAnnouncedVersion_data() {
        QTest::addColumn<QByteArray>("form");
        QTest::addColumn<QString>("complement");
        QTest::addColumn<QString>("query");
        QTest::addColumn<int>("status");
        const QByteArray right = "Connexion=KALVORO&base=KALVORO&schemaDos=KAL&Dossier=APPLIS&Piece=12";
        QTest::newRow("form fields") << right << QString() << QString() << 200;
        // Differs from the accepted form in its last field alone, 13 instead of 12, so the 404
        // comes from that one value.
        QTest::newRow("another document")
            << QByteArray("Connexion=KALVORO&base=KALVORO&schemaDos=KAL&Dossier=APPLIS&Piece=13") << QString()
            << QString() << 404;
        QTest::newRow("encrypted parameters") << QByteArray() << "p=Zx81kQ"
                                              << "p=Zx81kQ" << 200;
        QTest::newRow("empty complement") << QByteArray() << ""
                                          << "" << 200;
        QTest::newRow("wrong encrypted parameters") << QByteArray() << "p=Zx81kQ"
                                                    << "p=other" << 404;
    }
    void thePackageIsServedForTheAnnouncedVersion() {
        QFETCH(QByteArray, form);
        QFETCH(QString, complement);
        QFETCH(QString, query);
        QFETCH(int, status);
        QJsonObject scenario = smallScenario();
        // A null QString in the table leaves the scenario's version as it is, whereas any non-null
        // one is inserted, even an empty one. The query column is read in the same way further
        // down.
        if (!complement.isNull()) {
            QJsonObject version = scenario.value("version").toObject();
            QJsonObject sup = version.value("VersionSup").toObject();
            sup.insert("ComplementUrlRecupDoc", complement);
            // toObject() returns copies, so each changed level has to be put back into the one
            // above it: VersionSup into version, then version into the scenario. Without these two
            // inserts the complement would never reach the server.
            version.insert("VersionSup", sup);
            scenario.insert("version", version);
        }
        server = startSimulator(scenario);
        QVERIFY(server);
        QUrl url = server->documentUrl();
        if (!query.isNull())
            url = QUrl(url.toString() + "?" + query);
        const HttpAnswer answer = httpPost(url, form, "application/x-www-form-urlencoded");
        QCOMPARE(answer.status, status);
        if (status == 200) {
            // The same size that the version answer announces as TailleFichier, so a program that
            // checks its download against the announcement finds them equal.
            QCOMPARE(answer.body.size(), 3000);
            QCOMPARE(answer.body, server->scenario().package());
        }
    }

    void authenticationGuardsEveryAddress() {
        QJsonObject scenario = smallScenario();
        scenario.insert("authentification", QJsonObject{{"login", "tovak"}, {"password", "pw-demo"}});
        server = startSimulator(scenario);
        QVERIFY(server);
        const HttpAnswer refused = httpGet(server->descriptionUrl());
        QCOMPARE(refused.status, 401);
        QVERIFY(refused.body.contains("401"));
        // HTTP Basic authentication: the header is the word Basic followed by the Base64 form of
        // login, colon and password. Each address is asked with and without it and otherwise in
        // the same way, so the header alone makes the difference between 401 and 200.
        const QList<QPair<QByteArray, QByteArray>> credentials{
            {"Authorization", "Basic " + QByteArray("tovak:pw-demo").toBase64()}};
        QCOMPARE(httpGet(server->descriptionUrl(), credentials).status, 200);
        const QByteArray form = "Connexion=KALVORO&base=KALVORO&schemaDos=KAL&Dossier=APPLIS&Piece=12";
        QCOMPARE(httpPost(server->documentUrl(), form, "application/x-www-form-urlencoded").status, 401);
        QCOMPARE(
            httpPost(server->documentUrl(), form, "application/x-www-form-urlencoded", credentials).status,
            200);
    }

    void theDescriptionAddressFailsOnRequest_data() {
        QTest::addColumn<int>("fault");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("start");
        // The enum goes through the table as an int and is cast back in the test. This row and the
        // next both return an HTML page and differ in their status: a page sent with 200 can only
        // be told from a description by its content.
        QTest::newRow("html page") << int(SimulatedServer::Fault::NotWsdl) << 200 << QByteArray("<html>");
        QTest::newRow("server error") << int(SimulatedServer::Fault::Http500) << 500 << QByteArray("<html>");
        QTest::newRow("malformed") << int(SimulatedServer::Fault::MalformedXml) << 200 << QByteArray("<?xml");
    }
    void theDescriptionAddressFailsOnRequest() {
        QFETCH(int, fault);
        QFETCH(int, status);
        QFETCH(QByteArray, start);
        server = startSimulator(smallScenario());
        // Injected without a count, the fault hits just the next fetch; the second one gets the
        // real description. The failed fetch counts as a call too, hence the 2 at the end.
        server->injectFault(SimulatedServer::kDescription, SimulatedServer::Fault(fault));
        const HttpAnswer failed = httpGet(server->descriptionUrl());
        QCOMPARE(failed.status, status);
        QVERIFY(failed.body.startsWith(start));
        const HttpAnswer next = httpGet(server->descriptionUrl());
        QCOMPARE(next.status, 200);
        QVERIFY(next.body.contains("definitions"));
        QCOMPARE(server->callCount(SimulatedServer::kDescription), 2);
    }

    void faultsOfAScenarioFileHitTheirCalls_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("skip");
        QTest::addColumn<int>("times");
        // Whether each of three calls of the target got its result.
        QTest::addColumn<QList<bool>>("answered");
        // skip is the number of calls let through first and times the number hit after them, with
        // -1 for no end. Here the first call passes, the second fails and the third passes again.
        QTest::newRow("second call") << "MobileRestrictionDate"
                                     << "Http500" << 1 << 1 << QList<bool>{true, false, true};
        QTest::newRow("every call") << "MobileRestrictionDate"
                                    << "SoapFault" << 0 << -1 << QList<bool>{false, false, false};
        QTest::newRow("answer without content") << "MobileRestrictionDate"
                                                << "EmptyAnswer" << 0 << 2 << QList<bool>{false, false, true};
        QTest::newRow("another operation") << "TotalJour"
                                           << "Drop" << 0 << -1 << QList<bool>{true, true, true};
        // The description fetched first is one of the calls of "*".
        QTest::newRow("any operation") << "*"
                                       << "MalformedXml" << 2 << 1 << QList<bool>{true, false, true};
    }
    void faultsOfAScenarioFileHitTheirCalls() {
        QFETCH(QString, target);
        QFETCH(QString, fault);
        QFETCH(int, skip);
        QFETCH(int, times);
        QFETCH(QList<bool>, answered);
        QTemporaryDir dir;
        QJsonObject scenario = smallScenario();
        scenario.insert(
            "pannes",
            QJsonArray{QJsonObject{{"target", target}, {"fault", fault}, {"skip", skip}, {"times", times}}});
        // Built by hand instead of with startSimulator so that the scenario is read from a file on
        // disk, the way the separate program gets it.
        auto loaded = std::make_unique<SimulatedServer>();
        QString error;
        QVERIFY2(loaded->loadScenario(writeScenario(scenario, dir.path()), &error), qPrintable(error));
        QVERIFY(loaded->start(0));
        QVERIFY(connectTo(std::move(loaded)));
        QList<bool> got;
        // A fault leaves the answer null and an answer without content lacks the list, so both
        // count as not answered. Testing only for a null answer would not look at what the answer
        // holds.
        for (int call = 0; call < 3; ++call)
            got << !X::descendant(ask("MobileRestrictionDate", {{"CodeTab", "TAB1"},
                                                                {"CodeCri", "GRP"},
                                                                {"DateDebut", QDate(2027, 1, 4)},
                                                                {"DateFin", QDate(2027, 1, 5)}}),
                                  "ListeRestrictionsDate")
                        .isNull();
        QCOMPARE(got, answered);
        // Calls hit by a fault are counted like the others, and the fetch of the description is
        // not counted under this operation.
        QCOMPARE(server->callCount("MobileRestrictionDate"), 3);
    }

    void aFaultThatCannotHitIsRefused_data() {
        QTest::addColumn<QJsonObject>("panne");
        QTest::addColumn<QString>("named");
        QTest::newRow("unknown fault")
            << QJsonObject{{"target", "TotalJour"}, {"fault", "Tremblement"}} << "Tremblement";
        // One letter more than the real operation TotalJour. Such a fault could never hit a call,
        // and a test built on it would pass without testing anything, so the scenario is refused
        // when it is loaded.
        QTest::newRow("unknown target")
            << QJsonObject{{"target", "TotalJours"}, {"fault", "Drop"}} << "TotalJours";
        QTest::newRow("no target") << QJsonObject{{"fault", "Drop"}} << "Drop";
    }
    void aFaultThatCannotHitIsRefused() {
        QFETCH(QJsonObject, panne);
        QFETCH(QString, named);
        QJsonObject scenario = smallScenario();
        scenario.insert("pannes", QJsonArray{panne});
        SimulatedServer refusing;
        QString error;
        // One bad entry makes the whole load fail, before any start. The message must name the
        // offending word, or the fault when it is the target that is missing.
        QVERIFY(!refusing.loadScenario(scenario, &error));
        QVERIFY2(error.contains(named), qPrintable(error));
    }

    // An unloading of three batches whose second answer is cut, then run
    // again from that batch: the program's journal holds each request's
    // records as the server reads them.
    void theProgramJournalsTheRecordsOfEachRequest() {
        // Declared first and so destroyed last among the locals, after the server program and the
        // unloading object.
        const std::unique_ptr<ApplicationWindow> window = openMainWindow();
        buildUnloadTables();
        clearUnloadTables();
        seedEnteredDay(QDate(2027, 1, 4), 40, 3);
        parametreHandler settings;
        settings.setParametre("PA_CODE", "TAB1");
        settings.setParametre("PA_AUTH", "false");
        settings.setParametre("PA_TYPPTG", "C");
        Clock::set(QDateTime(QDate(2027, 1, 6), QTime(9, 15)));
        const QList<Pointage> list = pointageHandler().getListePointagesADecharger(QDate(2027, 1, 4));
        // 40 children with 3 records each. Sent 50 at a time they make batches of 50, 50 and 20,
        // the sizes on which the cut and the checks at the end depend.
        QCOMPARE(list.size(), 120);

        // What the in-process server reads of the same records.
        server = startSimulator(unloadScenario(40));
        QVERIFY(server);
        settings.setParametre("PA_URL", server->baseUrl().toString());
        handler::removeWsl();
        {
            dechargementHandler unloading;
            QVERIFY(unload(unloading, list));
        }
        QList<QJsonObject> expected;
        // Turned into JSON objects because the journal is read back as JSON; the two lists can
        // then be compared directly.
        for (const QVariantMap& r : server->receivedPointages())
            expected << QJsonObject::fromVariantMap(r);
        QCOMPARE(expected.size(), 120);
        // Puts the records back to not unloaded after the successful first run, so the second run
        // starts from the same table.
        unloadQuery("UPDATE MB_POINTAGE SET DateDecharg = NULL");

        QTemporaryDir dir;
        QJsonObject scenario = unloadScenario(40);
        // skip 1 lets the first batch through and the answer to the second is cut. No times is
        // given and one call is hit: the third and fourth requests get their answers.
        scenario.insert("pannes", QJsonArray{QJsonObject{
                                      {"target", "TraitePointages"}, {"fault", "CutAnswer"}, {"skip", 1}}});
        const QString journal = dir.filePath("journal.jsonl");
        SimServerProcess program;
        QVERIFY2(program.start(writeScenario(scenario, dir.path()), journal), qPrintable(program.error()));
        settings.setParametre("PA_URL", program.url().toString());
        handler::removeWsl();
        dechargementHandler unloading;
        QVERIFY(!unload(unloading, list));
        // Written as each request came, while the program runs.
        QList<QJsonArray> batches = journalBatches(journal);
        // The server had read and journalled the second batch before its answer was cut, and the
        // unloading stopped there without sending the third.
        QCOMPARE(batches.size(), 2);
        // The first line being the description shows that it was fetched anew from this program
        // and not kept from the server of the first run.
        QCOMPARE(readJournal(journal).first().value("operation").toString(), QStringLiteral("wsdl"));
        // The same unloading object still points at the batch that failed, so this run sends that
        // batch again and then the last one: two requests, which bring the journal to four.
        QVERIFY(unload(unloading, list, unloading.lotCourant()));
        program.stop();

        batches = journalBatches(journal);
        QCOMPARE(batches.size(), 4);
        QList<int> sizes;
        QList<QJsonObject> answered;
        for (int b = 0; b < batches.size(); ++b) {
            sizes << int(batches[b].size());
            // Index 1 is the batch whose answer was cut, and index 2 repeats it. Leaving one of
            // the two out gives 50 + 50 + 20 = 120 records, which must equal the first run's in
            // content and order.
            if (b != 1)
                for (const QJsonValue& r : batches[b])
                    answered << r.toObject();
        }
        QCOMPARE(sizes, (QList<int>{50, 50, 50, 20}));
        // The cut batch went twice, as it was.
        QCOMPARE(batches[1], batches[2]);
        QCOMPARE(answered, expected);
        QCOMPARE(answered.first().value("Origine").toString(), QStringLiteral("TAB1"));
        QCOMPARE(answered.first().value("HeurePointage").toString(), QStringLiteral("14:32:10"));
        Clock::reset();
    }

    void theProgramServesTheDemo() {
        QProcess program;
        program.setProgram(QStringLiteral(POINTAGE_SIMSERVER));
        // Port 0 lets the system pick a free port, so test runs side by side do not collide. The
        // port actually used is read from the line the program prints.
        program.setArguments(
            {"--port", "0", "--scenario", QStringLiteral(POINTAGE_SIMULATOR_SCENARIOS "/demo.json")});
        // Error output goes straight to the test's own, which keeps messages visible and leaves
        // only standard output to be read here.
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start();
        QVERIFY(program.waitForStarted(10000));
        // Also ends when the program has exited, so a failed start is noticed at once instead of
        // after 20 seconds. The line is then empty and the match below fails.
        QVERIFY(
            waitUntil([&] { return program.canReadLine() || program.state() != QProcess::Running; }, 20000));
        const QString line = QString::fromUtf8(program.readLine()).trimmed();
        const auto match = QRegularExpression(R"(^listening on http://127\.0\.0\.1:(\d+)/$)").match(line);
        QVERIFY2(match.hasMatch(), qPrintable(line));
        const QString port = match.captured(1);
        const HttpAnswer wsdl =
            httpGet(QUrl("http://127.0.0.1:" + port + "/cgi-bin/ws.exe/cgi-bin/kal_pointages.exe?wsdl"));
        // The program is stopped before the answer is checked, so that a failing check does not
        // leave it running. If it ignores the request for 10 seconds, the comma expression kills
        // it, waits, and yields false so that the test still fails.
        program.terminate();
        QVERIFY(program.waitForFinished(10000) || (program.kill(), program.waitForFinished(5000), false));
        QCOMPARE(wsdl.status, 200);
        // A client sends its calls to the address named in the description, so that address must
        // carry the port in use and not a fixed one.
        QVERIFY(wsdl.body.contains("location=\"http://127.0.0.1:" + port.toUtf8() +
                                   "/cgi-bin/ws.exe/cgi-bin/kal_pointages.exe\""));
    }

    void theProgramRefusesABadScenario() {
        QProcess program;
        program.start(QStringLiteral(POINTAGE_SIMSERVER), {"--port", "0", "--scenario", "/nonexistent.json"});
        // With a scenario it cannot read the program must end by itself instead of listening, and
        // name the file on its error output so that the user knows which path was wrong.
        QVERIFY(program.waitForFinished(10000));
        QCOMPARE(program.exitCode(), 1);
        QVERIFY(program.readAllStandardError().contains("nonexistent.json"));
    }
};

POINTAGE_TEST_MAIN(TestSimulatedServer)
#include "tst_simulatedserver.moc"
