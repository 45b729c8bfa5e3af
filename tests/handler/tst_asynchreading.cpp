/*
 * Checks personneHandler's asynchronous reading by the events it sends. The tests write children
 * through the synchronous connection, let a Caller start getAsynchAllPersonne() and pump the event
 * loop until an outcome is in, then drain the read-only connection so that a late second event
 * would be noticed too. The outcomes and progress noted by the Caller, the resulting ListePersonne
 * and the application log, which holds the statements that ran, serve as evidence. The writes must
 * be committed before the reading starts, as it runs on another connection.
 */
#include "AnswerFixture.h"
#include "TestSupport.h"
#include "events/AvancementEvent.h"
#include "handler/activiteHandler.h"
#include "handler/disciplineHandler.h"
#include "handler/elementHandler.h"
#include "handler/personneHandler.h"
#include "handler/pointageHandler.h"
#include "handler/sqlHandler.h"
#include "model/Activite.h"
#include "model/discipline.h"
#include "model/element.h"
#include "model/personne.h"
#include "model/ptg.h"
#include "platform/SqlEvents.h"

// The reading of a day's children: one query at a time, child after child,
// activity after activity, sub-item after sub-item, ending in one "result" or
// one "error".
namespace {
SqlResult run(const QString& sql, const SqlParameters& params = {}) {
    SqlResult result;
    sqlHandler::getInstance()->sqlConnection()->engine()->run(sql, params, &result, nullptr);
    return result;
}

const QDate kDay(2030, 3, 5);
using namespace LoadAnswer;

AnswerNode personNode(const QString& code, const QString& nom, const QList<AnswerNode>& activities) {
    return {"mbPersonne",
            {{"CodePers", code},
             {"Nom", nom},
             {"Prenom", "Prénom " + code},
             {"Sexe", "M"},
             {"Age", "9"},
             {"NumDossier", "D-" + code},
             {"TypeIns", "A"}},
            {{"ListeActivites", activities}}};
}

AnswerNode elementsActivity(const QString& code, const QString& acti, int ordre,
                            const QStringList& elements) {
    QList<AnswerNode> items;
    // The elements get the order numbers 1, 2, 3 of their place in the list and one record each,
    // in slot 0.
    int n = 0;
    for (const QString& e : elements)
        items << elementNode(code, acti, e, "Élément " + e, ++n,
                             {pointageNode(code, acti, e, "", 0, "2030-03-05")});
    return activiteNode(code, acti, "Activité " + acti, ordre, 0, items);
}

// A day of `count` children, each with one activity of one element and its record.
void writeChildren(int count) {
    // One transaction for the whole day, so each child is written without its own and inserted
    // without looking. A QVERIFY that fails here leaves this helper only; the test goes on, marked
    // as failed.
    SqlConnection* connection = sqlHandler::getInstance()->sqlConnection();
    QVERIFY(connection->begin());
    personneHandler people;
    for (int i = 0; i < count; ++i) {
        // Padded to four digits, child 7 is P0007, so sorting by name keeps the order of writing
        // beyond ten children.
        const QString code = QString("P%1").arg(i, 4, 10, QLatin1Char('0'));
        QVERIFY(people.setXmlPersonne(
            answerElement(personNode(code, "NOM" + code, {elementsActivity(code, "A1", 1, {"E1"})})), false,
            false));
    }
    QVERIFY(connection->commit());
}

std::shared_ptr<critere> criterion(const QString& code, const QString& value) {
    auto c = std::make_shared<critere>();
    c->setCodeCritere(code);
    auto v = std::make_shared<restrictionDate>();
    v->CodeRestri = value;
    v->LibelleRestri = value;
    c->addRestriction(v);
    return c;
}

// Waits until every query started so far on the read-only connection has
// answered and its answer has been handled: the worker runs them in order.
void drainAsynchronousConnection() {
    bool done = false;
    sqlHandler::getInstance()->sqlAsynchConnection()->query(
        "SELECT 1", {}, [&](const SqlResult&, const SqlError&) { done = true; });
    QVERIFY(waitUntil([&] { return done; }));
    QCoreApplication::processEvents();
}

int statementCount() {
    // Counts the log entries that are exactly this heading; the statement's text is a separate
    // entry after it.
    return int(applicationLogMessages().count("Requête :"));
}

// The caller of a reading: a screen owning its people store, listening with
// itself as owner.
class Caller : public QObject {
public:
    // Owned by the Caller, so destroying the Caller destroys the store in the middle of its
    // reading.
    std::unique_ptr<personneHandler> store = std::make_unique<personneHandler>();
    QStringList outcomes; // "result", "error"
    QList<std::pair<qint64, qint64>> progress;
    QStringList progressChildren;
    // A clone, since the event itself belongs to the dispatch; it keeps the subclass, which lets a
    // test tell SQLErrorEvent from the store's own error.
    std::unique_ptr<Event> error;
    std::function<void(Caller*)> onProgress;

    Caller() {
        store->addEventListener(
            "result", [this](Event&) { outcomes << "result"; }, this);
        store->addEventListener(
            "error",
            [this](Event& e) {
                outcomes << "error";
                error = e.clone();
            },
            this);
        store->addEventListener(
            "progress",
            [this](Event& e) {
                auto& p = static_cast<AvancementEvent&>(e);
                progress << std::make_pair(p.bytesLoaded(), p.bytesTotal());
                // A missing child is noted as an empty code, so that this list and progress keep
                // the same length.
                progressChildren << (p.Perso ? p.Perso->CodePers() : QString());
                // Comes last because the hook may destroy this Caller; after it no member may be
                // touched.
                if (onProgress)
                    onProgress(this);
            },
            this);
    }

    void read(const QDate& day, const CritereList& criteres = {}) {
        store->getAsynchAllPersonne(day, criteres);
    }
    bool waitOutcome() {
        // Allows 60 seconds. Draining afterwards gives a wrong second outcome time to arrive, so
        // comparing outcomes with a single entry really proves that there was one.
        if (!waitUntil([&] { return !outcomes.isEmpty(); }, 60000))
            return false;
        drainAsynchronousConnection();
        return true;
    }
};
} // namespace

class TestAsynchReading : public QObject {
    Q_OBJECT
private slots:
    void init() {
        personneHandler people;
        activiteHandler activities;
        elementHandler elements;
        disciplineHandler disciplines;
        pointageHandler records;
        for (const QString table :
             {"MB_PERSONNE", "MB_ACTIVITE", "MB_ELEMENT", "MB_DISCIPLINE", "MB_POINTAGE"})
            run("DELETE FROM " + table);
    }

    // A child with two activities, disciplines first and elements second;
    // a discipline held in two slots; depth first, each list read once.
    void readsTheWholeTreeInOrder() {
        // A2 has order 1 and A1 order 2, so the disciplines come first within P1. P2 is written
        // second but is called ABEL and must be read before MARTIN.
        const AnswerNode sport =
            activiteNode("P1", "A2", "Sport", 1, 1,
                         {disciplineNode("P1", "A2", "D1", "Judo", 1,
                                         {pointageNode("P1", "A2", "", "D1", 1, "2030-03-05", 900, 1000),
                                          pointageNode("P1", "A2", "", "D1", 2, "2030-03-05", 1400, 1500)})});
        personneHandler people;
        QVERIFY(people.setXmlPersonne(answerElement(
            personNode("P1", "MARTIN", {sport, elementsActivity("P1", "A1", 2, {"E1", "E2"})}))));
        QVERIFY(people.setXmlPersonne(
            answerElement(personNode("P2", "ABEL", {elementsActivity("P2", "A1", 1, {"E1"})}))));
        // A record of another day adds nothing.
        QVERIFY(people.setXmlPersonne(answerElement(personNode(
            "P3", "ZOLA",
            {activiteNode("P3", "A1", "Cantine", 1, 0,
                          {elementNode("P3", "A1", "E1", "Repas", 1,
                                       {pointageNode("P3", "A1", "E1", "", 0, "2030-03-06")})})}))));

        Caller caller;
        const int before = applicationLogMessages().size();
        caller.read(kDay);
        QVERIFY(caller.waitOutcome());
        QCOMPARE(caller.outcomes, QStringList({"result"}));
        // Two children are below the hundred from which progress is sent.
        QVERIFY(caller.progress.isEmpty());

        const PersonneList& children = caller.store->ListePersonne;
        QCOMPARE(children.size(), 2);
        QCOMPARE(children[0]->CodePers(), QString("P2"));
        QCOMPARE(children[1]->CodePers(), QString("P1"));
        const auto& p1 = children[1];
        QCOMPARE(p1->ListeActivites.size(), 2);
        QCOMPARE(p1->ListeActivites[0]->CodeActi, QString("A2"));
        QCOMPARE(p1->ListeActivites[1]->CodeActi, QString("A1"));
        const auto& disciplines = p1->ListeActivites[0]->ListeDisciplines;
        QCOMPARE(disciplines.size(), 2);
        for (int slot = 1; slot <= 2; ++slot) {
            const auto& d = disciplines[slot - 1];
            QCOMPARE(d->getId(), QString("D1#%1").arg(slot));
            // The records are read by discipline code, not by slot, so both D1#1 and D1#2 hold the
            // two records; getCreneau() says which of them is the item's own.
            QCOMPARE(d->ListePointages.size(), 2);
            QVERIFY(d->getPointage(d->getCreneau()));
            QCOMPARE(d->getPointage(d->getCreneau())->CodeCreneau(), slot);
        }
        QCOMPARE(p1->getPointage("A2", "D1", 2)->CodeCreneau(), 2);
        const auto& elements = p1->ListeActivites[1]->ListeElements;
        QCOMPARE(elements.size(), 2);
        QCOMPARE(elements[0]->CodeElement(), QString("E1"));
        QCOMPARE(elements[1]->ListePointages.size(), 1);
        QVERIFY(p1->ListeActivites[1]->ListeDisciplines.isEmpty());
        QVERIFY(children[0]->getPointage("A1", "E1", 0));

        // The statements in the order they ran, one after the other.
        QStringList order;
        const QStringList lines = applicationLogMessagesSince(before);
        QVERIFY(lines.contains("Début du chargement SQL des personnes"));
        // The heading is followed by the statement in the next entry, hence the bound of i + 1.
        // Record queries are recognised by their join, the others by the table they read.
        for (int i = 0; i + 1 < lines.size(); ++i) {
            if (lines[i] != "Requête :")
                continue;
            const QString text = lines[i + 1];
            const QString code = lines.value(i + 2).section(": ", 1);
            if (text.startsWith("SELECT * FROM MB_PERSONNE"))
                order << "children";
            else if (text.startsWith("SELECT * FROM MB_ACTIVITE"))
                order << "activities";
            else if (text.contains("FROM MB_DISCIPLINE d"))
                order << "disciplines";
            else if (text.startsWith("SELECT * FROM MB_ELEMENT"))
                order << "elements";
            else if (text.contains("INNER JOIN MB_DISCIPLINE"))
                order << "records of a discipline";
            else if (text.contains("INNER JOIN MB_ELEMENT"))
                order << "records of an element";
        }
        // Eleven statements: one for the children, three for P2 with its single element, seven for
        // P1 with two slots and two elements. P3 causes none, as the first query already leaves it
        // out.
        QCOMPARE(order,
                 QStringList({"children", "activities", "elements", "records of an element", "activities",
                              "disciplines", "records of a discipline", "records of a discipline", "elements",
                              "records of an element", "records of an element"}));
    }

    void progress_data() {
        QTest::addColumn<int>("children");
        QTest::addColumn<QList<qint64>>("positions");
        QList<qint64> all100, even250;
        // The expected positions fit a step of children / 100 in whole numbers: 99 gives 0 and no
        // events, 100 gives 1, 250 gives 2 and so 125 events from 0 to 248.
        for (int i = 0; i < 100; ++i)
            all100 << i;
        for (int i = 0; i < 250; i += 2)
            even250 << i;
        QTest::newRow("99 children: none") << 99 << QList<qint64>();
        QTest::newRow("100 children: each") << 100 << all100;
        QTest::newRow("250 children: every second") << 250 << even250;
    }
    void progress() {
        QFETCH(int, children);
        QFETCH(QList<qint64>, positions);
        writeChildren(children);
        Caller caller;
        caller.read(kDay);
        QVERIFY(caller.waitOutcome());
        QCOMPARE(caller.outcomes, QStringList({"result"}));
        QCOMPARE(caller.store->ListePersonne.size(), children);
        QList<qint64> seen;
        // loaded is the position of the completed child counted from 0, so the last event of 100
        // children says 99 and not 100; the end is told by result.
        for (const auto& [loaded, total] : caller.progress) {
            seen << loaded;
            QCOMPARE(total, qint64(children));
        }
        QCOMPARE(seen, positions);
        // Each event carries the child just completed, its activities read.
        for (int i = 0; i < caller.progress.size(); ++i)
            QCOMPARE(caller.progressChildren[i], caller.store->ListePersonne[int(positions[i])]->CodePers());
    }

    void noRecordOnTheDay() {
        // 120 children would be enough for progress events if they had records on the day read. An
        // empty day is answered with error, not with an empty result.
        writeChildren(120);
        Caller caller;
        caller.read(kDay.addDays(1));
        QVERIFY(caller.waitOutcome());
        QCOMPARE(caller.outcomes, QStringList({"error"}));
        QVERIFY(caller.progress.isEmpty());
        // The store's own error, not a database failure.
        QVERIFY(!dynamic_cast<SQLErrorEvent*>(caller.error.get()));
    }

    void criteriaFilterEveryChildOut() {
        writeChildren(3);
        Caller filtered;
        // The fixture's activities carry G1, as the second half shows. Nobody left after filtering
        // counts like an empty day: error, and no result.
        filtered.read(kDay, {criterion("GRP", "G9")});
        QVERIFY(filtered.waitOutcome());
        QCOMPARE(filtered.outcomes, QStringList({"error"}));

        Caller kept;
        kept.read(kDay, {criterion("GRP", "G1")});
        QVERIFY(kept.waitOutcome());
        QCOMPARE(kept.outcomes, QStringList({"result"}));
        QCOMPARE(kept.store->ListePersonne.size(), 3);
    }

    // The records of the last sub-item of the last child cannot be read: one
    // "error", the database's own, and no "result".
    void sqlErrorAtTheDeepestLevel() {
        writeChildren(3);
        // ZOLA sorts after the NOM names, A2 has the higher order and its discipline is the sole
        // one, so the failing query is the last of the reading and the ones before it succeed.
        personneHandler people;
        QVERIFY(people.setXmlPersonne(answerElement(personNode(
            "Z9", "ZOLA",
            {elementsActivity("Z9", "A1", 1, {"E1"}),
             activiteNode("Z9", "A2", "Sport", 2, 1,
                          {disciplineNode("Z9", "A2", "D1", "Judo", 1,
                                          {pointageNode("Z9", "A2", "", "D1", 1, "2030-03-05")})})}))));
        // Only the records of a discipline read this column.
        run("ALTER TABLE MB_DISCIPLINE RENAME COLUMN PtgAuto TO PtgAutoAilleurs");
        Caller caller;
        caller.read(kDay);
        const bool answered = caller.waitOutcome();
        // Restored before the checks: a failing check returns at once, and the renamed column
        // would break the tests after this one.
        run("ALTER TABLE MB_DISCIPLINE RENAME COLUMN PtgAutoAilleurs TO PtgAuto");
        QVERIFY(answered);
        QCOMPARE(caller.outcomes, QStringList({"error"}));
        auto* sqlError = dynamic_cast<SQLErrorEvent*>(caller.error.get());
        QVERIFY(sqlError);
        QVERIFY2(sqlError->error().message.contains("PtgAuto"), qPrintable(sqlError->error().message));
        QVERIFY(applicationLogMessages().join("\n").contains("Erreur SQL : "));
        // Three children had been read by then, but a failed reading leaves no partial list
        // behind.
        QVERIFY(caller.store->ListePersonne.isEmpty());
    }

    // A screen closed mid-read: the reading stops and nothing calls into it.
    void callerGoneMidRead_data() {
        QTest::addColumn<bool>("insideItsListener");
        QTest::newRow("between two events") << false;
        QTest::newRow("from its own progress listener") << true;
    }
    void callerGoneMidRead() {
        QFETCH(bool, insideItsListener);
        writeChildren(250);
        int calls = 0;
        auto caller = std::make_unique<Caller>();
        // Becomes null by itself when the Caller is destroyed, without keeping it alive.
        QPointer<QObject> alive = caller.get();
        if (insideItsListener)
            caller->onProgress = [&](Caller* c) {
                // With 250 children 125 progress events are due, so the fifth is far from the end
                // and more queries are still to come.
                if (c->progress.size() == 5)
                    caller.reset();
            };
        else
            caller->onProgress = [&](Caller*) { ++calls; };
        caller->read(kDay);
        if (!insideItsListener) {
            QVERIFY(waitUntil([&] { return calls >= 5; }));
            caller.reset();
        }
        // In the listener case the Caller dies during this wait; in the other case it is gone
        // already.
        QVERIFY(waitUntil([&] { return alive.isNull(); }));
        // Both counts are taken after the Caller's end. The first drain lets the query in flight
        // come back, the second would catch one more that its answer had started. The SELECT 1 of
        // the drain adds nothing to the count.
        const int callsWhenGone = calls;
        const int statements = statementCount();
        drainAsynchronousConnection();
        drainAsynchronousConnection();
        QCOMPARE(calls, callsWhenGone);
        // Nothing more was read: the query in flight was dropped unlogged.
        QCOMPARE(statementCount(), statements);
        QVERIFY(!applicationLogMessages().join("\n").contains("UNCAUGHT"));
        QVERIFY(!applicationLogMessages().join("\n").contains("ERROR EVENT"));

        // The connection serves the next reading as usual.
        Caller next;
        next.read(kDay);
        QVERIFY(next.waitOutcome());
        QCOMPARE(next.outcomes, QStringList({"result"}));
        QCOMPARE(next.store->ListePersonne.size(), 250);
    }
};

POINTAGE_TEST_MAIN(TestAsynchReading)
#include "tst_asynchreading.moc"
