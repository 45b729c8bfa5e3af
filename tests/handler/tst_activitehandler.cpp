/*
 * Checks how activities, with their elements, disciplines and time records, are written, read back
 * for a day and purged. Data comes in as answer nodes through load or loadPage, or as a filled
 * Activite, and lands in four tables of one shared database. Results are checked with raw SQL or
 * through the handlers' getters, whose lists codesOf flattens to text. Because the database
 * outlives a test, init constructs the handlers and then empties the four tables each time.
 */
#include "AnswerFixture.h"
#include "SqlRows.h"
#include "TestSupport.h"
#include "handler/activiteHandler.h"
#include "handler/disciplineHandler.h"
#include "handler/elementHandler.h"
#include "handler/pointageHandler.h"
#include "handler/sqlHandler.h"
#include "model/Activite.h"
#include "model/discipline.h"
#include "model/element.h"
#include "model/inscription.h"
#include "model/ptg.h"

namespace {
// The table name is pasted into the SQL, so pass plain literals. A result without rows reads as 0.
int count(const QString& table) {
    return run("SELECT COUNT(*) FROM " + table).data.value(0).value(0).toInt();
}

// The records of dayOfP1 fall on kDay. kOtherDay is the day after: empty in the reading tests, and
// the day of the surviving record in the purge test.
const QDate kDay(2030, 3, 5);
const QDate kOtherDay(2030, 3, 6);

using namespace LoadAnswer;

// With check, an activity already stored is updated; without it the row is simply inserted and the
// unique index refuses a duplicate. own is false when the caller already holds the transaction, as
// loadPage does.
bool load(const AnswerNode& activity, bool own = true, bool check = true) {
    return activiteHandler().setXmlActivite(answerElement(activity), own, check);
}

// Writes the activities as a page of the people load does: one transaction,
// each activity inserted without looking.
bool loadPage(const QList<AnswerNode>& activities) {
    SqlConnection* connection = sqlHandler::getInstance()->sqlConnection();
    if (!connection->begin())
        return false;
    bool ok = true;
    // load stands on the left of && so that it still runs after an earlier activity has failed.
    // With the operands swapped, one failure would skip the rest of the page.
    for (const AnswerNode& activity : activities)
        ok = load(activity, false, false) && ok;
    // The commit comes first and does not depend on ok: what was written is kept even when one
    // activity failed, and the failure is still reported.
    return connection->commit() && ok;
}

// Child P1: A1 with two elements on the day, A2 with a discipline in two slots.
QList<AnswerNode> dayOfP1() {
    // Activities and elements are listed against their order numbers: A1 has 2 and A2 has 1, E2
    // has 2 and E1 has 1. A getter that returned insertion order would therefore fail the order
    // checks. The day holds four records, one for each element and one for each slot of D1.
    return {
        activiteNode(
            "P1", "A1", "Cantine", 2, 0,
            {elementNode("P1", "A1", "E2", "Repas", 2, {pointageNode("P1", "A1", "E2", "", 0, "2030-03-05")}),
             elementNode("P1", "A1", "E1", "Goûter", 1,
                         {pointageNode("P1", "A1", "E1", "", 0, "2030-03-05")})}),
        activiteNode("P1", "A2", "Sport", 1, 1,
                     {disciplineNode("P1", "A2", "D1", "Judo", 1,
                                     {pointageNode("P1", "A2", "E0", "D1", 1, "2030-03-05", 900, 1000),
                                      pointageNode("P1", "A2", "E0", "D1", 2, "2030-03-05", 1400, 1500)})})};
}

// Each value is stored as both code and label, so a test can filter by either one. "Cantine", for
// instance, is the label of A1, not its code.
std::shared_ptr<critere> criterion(const QString& code, const QStringList& chosen) {
    auto c = std::make_shared<critere>();
    c->setCodeCritere(code);
    for (const QString& value : chosen) {
        auto v = std::make_shared<restrictionDate>();
        v->CodeRestri = value;
        v->LibelleRestri = value;
        c->addRestriction(v);
    }
    return c;
}

// Keeps the order of the lists, so one comparison covers content and sorting. An activity A1 with
// sub-items E1#0 and E2#0 becomes "A1(E1#0,E2#0)", where the number after # is the slot, 0 for
// elements.
QStringList codesOf(const QList<std::shared_ptr<Activite>>& list) {
    QStringList out;
    for (const auto& a : list) {
        QStringList subs;
        for (const auto& s : a->getSubList())
            subs << s->getId();
        out << a->CodeActi + "(" + subs.join(",") + ")";
    }
    return out;
}
} // namespace

class TestActiviteHandler : public QObject {
    Q_OBJECT
private slots:
    void init() {
        // The home screen's order of construction.
        activiteHandler activities;
        elementHandler elements;
        disciplineHandler disciplines;
        pointageHandler records;
        // The deletes come after the constructors, because constructing a handler is what sets up
        // its table.
        for (const QString table : {"MB_ACTIVITE", "MB_ELEMENT", "MB_DISCIPLINE", "MB_POINTAGE"})
            run("DELETE FROM " + table);
    }

    void tableAsDefined() {
        QCOMPARE(activiteHandler().nameDB, QString("MB_ACTIVITE"));
        QCOMPARE(rows("SELECT name, type, \"notnull\", dflt_value FROM pragma_table_info('MB_ACTIVITE')"),
                 QStringList({"id|INTEGER|1|NULL",
                              "CodeActi|TEXT|1|NULL",
                              "CodeActiEdi|TEXT|1|NULL",
                              "CodePers|TEXT|1|NULL",
                              "LibelleActi|TEXT|0|NULL",
                              "DateDebut|TEXT|1|NULL",
                              "DateFin|TEXT|1|NULL",
                              "CodeStr|TEXT|0|NULL",
                              "LibelleStr|TEXT|0|NULL",
                              "CodeEcole|TEXT|0|NULL",
                              "LibelleEcole|TEXT|0|NULL",
                              "CodeNiveau|TEXT|0|NULL",
                              "LibelleNiveau|TEXT|0|NULL",
                              "CodeClasse|TEXT|0|NULL",
                              "LibelleClasse|TEXT|0|NULL",
                              "CodeGRP|TEXT|0|NULL",
                              "LibelleGRP|TEXT|0|NULL",
                              "TypePtg|TEXT|0|NULL",
                              "TypePtgHorAvecPrev|TEXT|0|'N'",
                              "ordre|INTEGER|0|NULL",
                              "IsTap|INTEGER|0|NULL",
                              "CodeDisc|TEXT|0|NULL",
                              "LibelleDisc|TEXT|0|NULL"}));
        // Origin 'c' selects indexes made by CREATE INDEX and leaves out those SQLite adds for
        // constraints. Only the first index is unique: a person has an activity code once, but may
        // have the same displayed code several times.
        QCOMPARE(rows("SELECT name, \"unique\" FROM pragma_index_list('MB_ACTIVITE') WHERE origin = 'c' "
                      "ORDER BY name"),
                 QStringList({"idx_act_pers|1", "idx_act_pers_codedi|0"}));
        QCOMPARE(rows("SELECT group_concat(name) FROM pragma_index_info('idx_act_pers')"),
                 QStringList{"CodePers,CodeActi"});
        QCOMPARE(rows("SELECT group_concat(name) FROM pragma_index_info('idx_act_pers_codedi')"),
                 QStringList{"CodePers,CodeActiEdi"});
        // The "DISC" criterion finds its column on the activities.
        QCOMPARE(sqlHandler::columnOf("MB_ACTIVITE", "CodeDISC"), QString("CodeDisc"));
    }

    // A database of an earlier version gains the discipline pair, its rows kept.
    void existingTableGainsTheDisciplineColumns() {
        run("DROP TABLE MB_ACTIVITE");
        run("CREATE TABLE MB_ACTIVITE (id INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, CodeActi TEXT NOT "
            "NULL, "
            "CodeActiEdi TEXT NOT NULL, CodePers TEXT NOT NULL, LibelleActi TEXT, DateDebut TEXT NOT NULL, "
            "DateFin TEXT NOT NULL)");
        run("INSERT INTO MB_ACTIVITE (CodeActi, CodeActiEdi, CodePers, DateDebut, DateFin) VALUES ('A1', "
            "'A1', "
            "'P1', '2030-01-01', '2030-01-31')");
        // init has already constructed a handler for this table, so the flag is cleared to make
        // the next constructor look at the table again and add what it lacks.
        handler::setCreation("MB_ACTIVITE", false);
        activiteHandler activities;
        QCOMPARE(sqlHandler::columnOf("MB_ACTIVITE", "LibelleDisc"), QString("LibelleDisc"));
        // The old row has no discipline, so it reads NULL there, while TypePtgHorAvecPrev takes
        // the column's default N.
        QCOMPARE(rows("SELECT CodeActi, CodeDisc, TypePtgHorAvecPrev FROM MB_ACTIVITE"),
                 QStringList{"A1|NULL|N"});
        // A write after the upgrade shows that the added columns are filled by the handler, not
        // merely present.
        QVERIFY(load(activiteNode("P2", "A1", "Judo", 1, 1)
                         .with("CodeDiscipline", "D1")
                         .with("LibelleDiscipline", "Judo")));
        QCOMPARE(rows("SELECT CodeDisc, LibelleDisc FROM MB_ACTIVITE WHERE CodePers = 'P2'"),
                 QStringList{"D1|Judo"});
    }

    void insertsFromTheAnswer() {
        const AnswerNode activity = activiteNode("P1", "A1", "Cantine", 3, 1)
                                        .with("CodeStr", "S1")
                                        .with("LibelleStr", "Structure")
                                        .with("CodeGroupe", "")
                                        .with("LibelleGroupe", "Groupe sans code")
                                        .with("CodeEcole", "EC1")
                                        .with("CodeNiveau", "N1")
                                        .with("LibelleNiveau", "CM1")
                                        .with("CodeDiscipline", "D1")
                                        .with("LibelleDiscipline", "Judo");
        QVERIFY(load(activity));
        // typeof is read as well because SQLite accepts text that is not a number even in a column
        // declared INTEGER.
        QCOMPARE(rows("SELECT CodePers, CodeActi, CodeActiEdi, LibelleActi, DateDebut, DateFin, TypePtg, "
                      "TypePtgHorAvecPrev, ordre, IsTap, typeof(IsTap) FROM MB_ACTIVITE"),
                 QStringList{"P1|A1|A1-edi|Cantine|2030-03-01|2030-06-30|P|N|3|1|integer"});
        // Code and label are stored as a pair that depends on the code. With both given, both are
        // kept. With a code alone, the label becomes empty text, as in EC1|''. With an empty or
        // absent code, both are NULL, so "Groupe sans code" is dropped although it was sent.
        QCOMPARE(rows("SELECT CodeStr, LibelleStr, CodeGRP, LibelleGRP, CodeEcole, LibelleEcole, CodeNiveau, "
                      "LibelleNiveau, CodeClasse, LibelleClasse, CodeDisc, LibelleDisc FROM MB_ACTIVITE"),
                 QStringList{"S1|Structure|NULL|NULL|EC1|''|N1|CM1|NULL|NULL|D1|Judo"});
    }

    void orderIsAWholeNumber_data() {
        QTest::addColumn<QString>("ordre");
        QTest::addColumn<int>("stored");
        QTest::newRow("number") << "7" << 7;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("not a number") << "abc" << 0;
        QTest::newRow("absent") << QString() << 0;
    }
    void orderIsAWholeNumber() {
        QFETCH(QString, ordre);
        QFETCH(int, stored);
        AnswerNode activity = activiteNode("P1", "A1", "Cantine", 0, 0);
        // A null QString stands for the absent attribute and removes it from the node, whereas the
        // empty string is sent as an empty attribute. Both end up as 0.
        activity = ordre.isNull() ? activity.without("ordre") : activity.with("ordre", ordre);
        QVERIFY(load(activity));
        QCOMPARE(run("SELECT ordre FROM MB_ACTIVITE").data.value(0).value(0), QVariant(qlonglong(stored)));
    }

    // The planned hours become the entered hours of a fresh record, except for
    // the elements of an hours activity.
    void kindOfActivityDecidesTheEnteredHours_data() {
        QTest::addColumn<QString>("typePtg");
        QTest::addColumn<QStringList>("entered");
        // Entries read code|start|end. Under H the element's record starts at 0|0, while the
        // discipline keeps 900 to 1000. A kind the handler does not know, such as X, behaves like
        // P. The element node passes no hours, so 830 and 1130 come from the fixture.
        QTest::newRow("hours activity") << "H" << QStringList({"E1|0|0", "D1|900|1000"});
        QTest::newRow("normal activity") << "P" << QStringList({"E1|830|1130", "D1|900|1000"});
        QTest::newRow("other kind") << "X" << QStringList({"E1|830|1130", "D1|900|1000"});
    }
    void kindOfActivityDecidesTheEnteredHours() {
        QFETCH(QString, typePtg);
        QFETCH(QStringList, entered);
        QVERIFY(load(activiteNode("P1", "A1", "Cantine", 1, 0,
                                  {elementNode("P1", "A1", "E1", "Repas", 1,
                                               {pointageNode("P1", "A1", "E1", "", 0, "2030-03-05")})},
                                  typePtg)));
        QVERIFY(load(
            activiteNode("P1", "A2", "Sport", 1, 1,
                         {disciplineNode("P1", "A2", "D1", "Judo", 1,
                                         {pointageNode("P1", "A2", "", "D1", 1, "2030-03-05", 900, 1000)})},
                         typePtg)));
        // An element's record has NULL in CodeDisc, so ifnull falls back to its element code.
        // Sorting by id gives the order of writing, A1's record before A2's.
        QCOMPARE(
            rows("SELECT ifnull(CodeDisc, CodeElement), HeureDeb, HeureFin FROM MB_POINTAGE ORDER BY id"),
            entered);
    }

    // The load inserts without looking: a stored activity keeps its row,
    // and its sub-items are written all the same.
    void storedActivityKeepsItsRowAndGetsItsSubItems() {
        QVERIFY(load(activiteNode("P1", "A1", "Cantine", 1, 0)));
        // Remembers the length of the log so that only messages of the second load are searched.
        const int before = int(applicationLogMessages().size());
        // loadPage returns true although the insert of A1 is refused: the duplicate is written to
        // the log and does not count as a failure. That is what lets a page be loaded over
        // existing rows.
        QVERIFY(
            loadPage({activiteNode("P1", "A1", "Nouveau libellé", 9, 0,
                                   {elementNode("P1", "A1", "E1", "Repas", 1,
                                                {pointageNode("P1", "A1", "E1", "", 0, "2030-03-05")})})}));
        QVERIFY(applicationLogMessagesSince(before).join("\n").contains("UNIQUE constraint failed"));
        QCOMPARE(rows("SELECT LibelleActi, ordre FROM MB_ACTIVITE"), QStringList{"Cantine|1"});
        QCOMPARE(count("MB_ELEMENT"), 1);
        QCOMPARE(count("MB_POINTAGE"), 1);
    }

    void secondLoadOfTheSameAnswer() {
        for (int pass = 0; pass < 2; ++pass)
            QVERIFY(loadPage(dayOfP1()));
        // Two passes leave the rows of one. D1 is a single discipline row although it has two
        // slots; the slots show only in the records, two for D1 and one each for E1 and E2.
        QCOMPARE(count("MB_ACTIVITE"), 2);
        QCOMPARE(count("MB_ELEMENT"), 2);
        QCOMPARE(count("MB_DISCIPLINE"), 1);
        QCOMPARE(count("MB_POINTAGE"), 4);
    }

    // Written with the check: the activity is updated, its displayed code kept.
    void updateKeepsTheDisplayedCode() {
        QVERIFY(load(activiteNode("P1", "A1", "Cantine", 1, 0)));
        // The default check makes this an update of the same person and activity. "AUTRE" is
        // ignored, while label, order and structure are overwritten; S2 comes without a label, so
        // LibelleStr becomes empty text.
        QVERIFY(load(
            activiteNode("P1", "A1", "Restaurant", 4, 0).with("CodeActiEdi", "AUTRE").with("CodeStr", "S2")));
        QCOMPARE(rows("SELECT CodeActiEdi, LibelleActi, ordre, CodeStr, LibelleStr FROM MB_ACTIVITE"),
                 QStringList{"A1-edi|Restaurant|4|S2|''"});
    }

    void activityWithoutItsDaysIsNotStored() {
        // DateDebut is mandatory in the table. The load still returns true and writes the element
        // and the record, so sub-item rows can exist without an activity row.
        QVERIFY(load(activiteNode("P1", "A1", "Cantine", 1, 0,
                                  {elementNode("P1", "A1", "E1", "Repas", 1,
                                               {pointageNode("P1", "A1", "E1", "", 0, "2030-03-05")})})
                         .without("DateDebut")));
        QCOMPARE(count("MB_ACTIVITE"), 0);
        QCOMPARE(count("MB_ELEMENT"), 1);
        QCOMPARE(count("MB_POINTAGE"), 1);
    }

    void columnActivitiesOfADay() {
        QVERIFY(loadPage(dayOfP1()));
        // Another child with the same activity, the same label: still one column activity.
        QVERIFY(
            loadPage({activiteNode("P2", "A1", "Cantine", 2, 0,
                                   {elementNode("P2", "A1", "E3", "Collation", 0,
                                                {pointageNode("P2", "A1", "E3", "", 0, "2030-03-05")})})}));
        activiteHandler store;
        // A2 comes first because its order 1 is below A1's 2. A1 merges the elements of P1 and P2
        // and sorts them by their own order: E3 has 0, E1 has 1, E2 has 2. D1 appears once for
        // each slot.
        QCOMPARE(codesOf(store.getAllActivites(kDay, {})),
                 QStringList({"A2(D1#1,D1#2)", "A1(E3#0,E1#0,E2#0)"}));
        const auto all = store.getAllActivites(kDay, {});
        QCOMPARE(all[0]->CodeActiEdi, QString("A2-edi"));
        QCOMPARE(all[0]->LibelleActi, QString("Sport"));
        QCOMPARE(all[0]->IsTap, 1);
        // A column activity stands for all children who share it, so it names no person.
        QCOMPARE(all[0]->CodePers, QString());
        QVERIFY(all[1]->getSubList().first()->getPointage(0) == nullptr); // column sub-items carry no records

        QVERIFY(store.getAllActivites(kOtherDay, {}).isEmpty());
        QVERIFY(store.getAllActivites(kDay, {criterion("GRP", {"G9"})}).isEmpty());
        // The criterion matches the label, so Sport drops out and A1 keeps its merged sub-items.
        QCOMPARE(codesOf(store.getAllActivites(kDay, {criterion("ACTI", {"Cantine"})})),
                 QStringList{"A1(E3#0,E1#0,E2#0)"});

        // A child whose row for that code differs gives a second column activity.
        run("UPDATE MB_ACTIVITE SET LibelleActi = 'Cantine bis' WHERE CodePers = 'P2'");
        // Grouping looks at more than the code: A2, A1 as "Cantine" and A1 as "Cantine bis" make
        // three.
        QCOMPARE(store.getAllActivites(kDay, {}).size(), 3);
    }

    void childActivitiesOfADay() {
        QVERIFY(loadPage(dayOfP1()));
        const auto list = activiteHandler().getActivites("P1", kDay);
        // Sorted like the columns of a day, but here the sub-items belong to one child and carry
        // their records.
        QCOMPARE(codesOf(list), QStringList({"A2(D1#1,D1#2)", "A1(E1#0,E2#0)"}));
        QCOMPARE(list[0]->DateDebut().date(), QDate(2030, 3, 1));
        QCOMPARE(list[0]->DateFin().date(), QDate(2030, 6, 30));
        // The discipline code alone is not enough, since D1 occurs twice on the day. Slot 1 runs
        // from 900 to 1000 and slot 2 from 1400 to 1500, so a start of 1400 proves that the right
        // one was found.
        const auto slot2 = list[0]->getSubElement("D1", 2);
        QVERIFY(slot2);
        QVERIFY(slot2->getPointage(2));
        QCOMPARE(slot2->getPointage(2)->Heudeb(), 1400);
        QCOMPARE(list[1]->getSubElement("E2", 0)->getPointage(0)->CodeElement(), QString("E2"));
        QVERIFY(activiteHandler().getActivites("P1", kOtherDay).isEmpty());
        QVERIFY(activiteHandler().getActivites("P9", kDay).isEmpty());
    }

    void oneActivity() {
        QVERIFY(loadPage(dayOfP1()));
        const auto a = activiteHandler().getActivite("P1", "A1");
        QVERIFY(a);
        QCOMPARE(a->LibelleActi, QString("Cantine"));
        QCOMPARE(a->ordre, 2);
        // Only the activity's own row is read: A1 has two stored elements, yet the list stays
        // empty.
        QVERIFY(a->ListeElements.isEmpty());
        QVERIFY(!activiteHandler().getActivite("P1", "A9"));
        // Checked after a hit and a miss, because a transaction left open by a read would make the
        // next BEGIN fail.
        QVERIFY(!sqlHandler::getInstance()->sqlConnection()->inTransaction());
    }

    // Before a load the chosen day is emptied, then what no record refers to.
    void purgeKeepsWhatHasRecordsOnAnotherDay() {
        QVERIFY(loadPage(dayOfP1()));
        // Gives E1 a second record, one day later. The rows of A1 and E1 are already stored and
        // stay as they are.
        QVERIFY(
            loadPage({activiteNode("P1", "A1", "Cantine", 2, 0,
                                   {elementNode("P1", "A1", "E1", "Goûter", 1,
                                                {pointageNode("P1", "A1", "E1", "", 0, "2030-03-06")})})}));
        // Records go first, since an element or activity can be removed only when no record refers
        // to it. Here E1's record on the next day remains, which keeps E1 and A1, while E2 and A2
        // have nothing left and go.
        QVERIFY(pointageHandler().removePointage(kDay));
        QVERIFY(elementHandler().removeElements());
        QVERIFY(activiteHandler().removeActivites());
        QCOMPARE(rows("SELECT CodeActi FROM MB_ACTIVITE"), QStringList{"A1"});
        QCOMPARE(rows("SELECT CodeElement FROM MB_ELEMENT"), QStringList{"E1"});
        QCOMPARE(count("MB_DISCIPLINE"), 1); // disciplines are never purged

        // This takes the last record, so the same two purges now empty both tables.
        QVERIFY(pointageHandler().removePointage(kOtherDay));
        QVERIFY(elementHandler().removeElements());
        QVERIFY(activiteHandler().removeActivites());
        QCOMPARE(count("MB_ACTIVITE"), 0);
        QCOMPARE(count("MB_ELEMENT"), 0);
    }

    void purgeThatCannotRunIsReported() {
        QVERIFY(loadPage(dayOfP1()));
        // Without records every activity and element is due for removal, so a false result cannot
        // mean that there was nothing to do.
        run("DELETE FROM MB_POINTAGE");
        // SQLite does not nest BEGIN, so this open transaction keeps the purges from starting
        // their own.
        run("BEGIN");
        // The results are held in variables and checked after the ROLLBACK. A failing QVERIFY
        // leaves the test at once, and in between it would leave the transaction open for the
        // tests that follow.
        const bool elements = elementHandler().removeElements();
        const bool activities = activiteHandler().removeActivites();
        run("ROLLBACK");
        QVERIFY(!elements);
        QVERIFY(!activities);
        QCOMPARE(count("MB_ACTIVITE"), 2);
    }

    void writesFromARecord() {
        Activite a;
        a.CodePers = "P1";
        a.CodeActi = "A1";
        a.CodeActiEdi = "C1";
        a.LibelleActi = "Cantine";
        a.setDateDebut(QDate(2030, 3, 1));
        // The date setters take a QDate as well as ISO text, and both are stored in the same
        // yyyy-MM-dd form.
        a.setDateFin("2030-06-30");
        a.CodeGRP = "G1";
        a.LibelleGRP = "Groupe";
        a.TypePtg = Activite::NORMAL;
        a.ordre = 2;
        auto e = std::make_shared<element>();
        e->setCodePers("P1");
        e->setCodeActi("A1");
        e->setCodeElement("E1");
        e->setLibelleElem("Repas");
        e->setTypePtg("N");
        a.ListeElements = {e};
        // The elements in ListeElements are written along with the activity, as the MB_ELEMENT row
        // below shows.
        QVERIFY(activiteHandler().setActivite(a));
        // Fields that were not set follow two rules: CodeStr becomes NULL, while IsTap is stored
        // as the integer 0.
        QCOMPARE(rows("SELECT CodeActiEdi, DateDebut, DateFin, CodeGRP, LibelleGRP, CodeStr, IsTap, "
                      "typeof(IsTap) FROM MB_ACTIVITE"),
                 QStringList{"C1|2030-03-01|2030-06-30|G1|Groupe|NULL|0|integer"});
        QCOMPARE(rows("SELECT CodeElement, LibelleElem FROM MB_ELEMENT"), QStringList{"E1|Repas"});
        a.LibelleActi = "Restaurant";
        // The same person and activity code again, so the row is updated and no second one
        // appears.
        QVERIFY(activiteHandler().setActivite(a));
        QCOMPARE(rows("SELECT LibelleActi FROM MB_ACTIVITE"), QStringList{"Restaurant"});
    }

    void subItemsOfTheRecord() {
        Activite a;
        auto e1 = std::make_shared<element>();
        e1->setCodeElement("E1");
        auto e2 = std::make_shared<element>();
        e2->setCodeElement("E2");
        auto d = std::make_shared<discipline>();
        d->setCodeDiscipline("E2");
        d->setCodeCreneau(2);
        a.ListeElements = {e1, e2};
        a.ListeDisciplines = {d};

        // IsTap is still 0, so the sub-items are the two elements. The discipline has the same
        // code E2 but slot 2, which is why looking up E2 in slot 2 finds nothing yet.
        QCOMPARE(a.getSubList().size(), 2);
        QVERIFY(a.getSubElement("E2", 0) == e2);
        QVERIFY(!a.getSubElement("E2", 2));
        QVERIFY(a.getElement("E2") == e2);
        QVERIFY(std::dynamic_pointer_cast<element>(a.newSubListe()));

        a.IsTap = 2; // any value but 0 means disciplines
        QCOMPARE(a.getSubList().size(), 1);
        // The same two lookups now answer the other way round, since getSubElement searches only
        // the list that IsTap selects. getElement looks among the elements in either case.
        QVERIFY(a.getSubElement("E2", 2) == d);
        QVERIFY(!a.getSubElement("E2", 0));
        QVERIFY(a.getElement("E2") == e2);
        QVERIFY(std::dynamic_pointer_cast<discipline>(a.newSubListe()));

        const auto holder = a.getInscription(kDay);
        // The holder has an Activite of its own, so the list assigned to it below does not change
        // a. It starts without elements, and its day stays unset although kDay was passed.
        QVERIFY(holder->activite && holder->activite.get() != &a);
        QCOMPARE(holder->affichage, inscription::AFF_STD);
        QVERIFY(!holder->jour.isValid());
        QCOMPARE(holder->getNbElement(), 0);
        holder->activite->ListeElements = {e1, e2};
        // Positions count from 0, so 1 is e2. A position past the end, such as 5, gives a null
        // pointer.
        QVERIFY(holder->getElement(1) == e2 && holder->setElement(1) == e2);
        QVERIFY(!holder->getElement(5));
    }

    void datesOfTheRecord() {
        Activite a;
        a.setDateDebut("2030-03-01");
        QCOMPARE(a.DateDebut().date(), QDate(2030, 3, 1));
        // Text that cannot be read as a date and a plain number are both ignored, and the date set
        // before them stays.
        a.setDateDebut("pas une date");
        a.setDateDebut(42);
        QCOMPARE(a.DateDebut().date(), QDate(2030, 3, 1));
        a.setDateDebut(QDateTime(QDate(2030, 4, 2), QTime(10, 0)));
        QCOMPARE(a.DateDebut().date(), QDate(2030, 4, 2));
        // Setting the start never touches the end, which remains invalid until it is given a
        // value.
        QVERIFY(!a.DateFin().isValid());
    }
};

POINTAGE_TEST_MAIN(TestActiviteHandler)
#include "tst_activitehandler.moc"
