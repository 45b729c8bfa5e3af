/*
 * Checks how elements and disciplines, the sub-items of an activity, are written from server
 * answers or from records and read back for a day. AnswerFixture nodes play the answer;
 * setXmlElement and setXmlDiscipline store a sub-item together with the records nested in it, and
 * the day's reads choose sub-items by those records. Reads come in two forms: one person's
 * sub-items with their records, and the columns of a whole activity, one entry per code and slot.
 * The four tables are emptied before each test, so counts and whole-table reads cover one test's
 * data.
 */
#include "AnswerFixture.h"
#include "SqlRows.h"
#include "TestSupport.h"
#include "handler/ServerAnswer.h"
#include "handler/activiteHandler.h"
#include "handler/disciplineHandler.h"
#include "handler/elementHandler.h"
#include "handler/pointageHandler.h"
#include "handler/sqlHandler.h"
#include "model/Activite.h"
#include "model/discipline.h"
#include "model/element.h"
#include "model/ptgPresence.h"

namespace {
// The table name is joined into the text because SQL cannot bind identifiers; the callers pass
// constants.
int count(const QString& table) {
    return run("SELECT COUNT(*) FROM " + table).data.value(0).value(0).toInt();
}

// The same day as the text 2030-03-05 in the nodes. Records on 2030-03-06 are those a read for
// this day must leave out.
const QDate kDay(2030, 3, 5);

using namespace LoadAnswer;

// An id joins code and slot, as in D1#2; an element reads E1#0. The order of the list is kept,
// since the tests check sorting too.
template <typename T> QStringList idsOf(const QList<std::shared_ptr<T>>& list) {
    QStringList out;
    for (const auto& item : list)
        out << item->getId();
    return out;
}

// Values go in as chosen ones through addRestriction, since these are what narrows a column list;
// listeRestri is left unset.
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

// Judo in slots 1 (afternoon) and 2 (morning) of activity A2 for P1, group G1,
// and in slot 1 for P2, group G2.
void loadJudo() {
    disciplineHandler store;
    QVERIFY(store.setXmlDiscipline(
        answerElement(disciplineNode("P1", "A2", "D1", "Judo", 1,
                                     {pointageNode("P1", "A2", "", "D1", 1, "2030-03-05", 1400, 1500),
                                      pointageNode("P1", "A2", "", "D1", 2, "2030-03-05", 900, 1000)}))));
    QVERIFY(store.setXmlDiscipline(answerElement(disciplineNode(
        "P2", "A2", "D1", "Judo", 1,
        {pointageNode("P2", "A2", "", "D1", 1, "2030-03-05", 1400, 1500).with("CodeGroupe", "G2")}))));
    // Boxe has the higher ordre but starts at 1100, between Judo at 900 and at 1400, so sorting by
    // ordre and sorting by start give different lists.
    QVERIFY(store.setXmlDiscipline(answerElement(disciplineNode(
        "P1", "A2", "D2", "Boxe", 2,
        {pointageNode("P1", "A2", "", "D2", 3, "2030-03-05", 1100, 1200).with("CodeGroupe", "G2")}))));
}
} // namespace

class TestElementDisciplineWriters : public QObject {
    Q_OBJECT
private slots:
    void init() {
        activiteHandler activities;
        elementHandler elements;
        disciplineHandler disciplines;
        pointageHandler records;
        for (const QString table : {"MB_ACTIVITE", "MB_ELEMENT", "MB_DISCIPLINE", "MB_POINTAGE"})
            run("DELETE FROM " + table);
    }

    void answerFieldsByLocalName() {
        const XmlElement item = answerElement(elementNode("P1", "A1", "E1", "Repas", 2), "a");
        QCOMPARE(item.prefix(), QString("a"));
        QCOMPARE(ServerAnswer::text(item, "LibelleElem"), QString("Repas"));
        QCOMPARE(ServerAnswer::integer(item, "ordre"), 2);
        // A missing field reads as empty text that is not null, which a NOT NULL column accepts; a
        // missing number reads as 0.
        QVERIFY(!ServerAnswer::text(item, "Absent").isNull());
        QVERIFY(ServerAnswer::text(item, "Absent").isEmpty());
        QCOMPARE(ServerAnswer::integer(item, "Absent"), 0);
        QVERIFY(ServerAnswer::items(item, "Absent").isEmpty());
        QVERIFY(ServerAnswer::text(XmlElement(), "CodePers").isEmpty());
    }

    // A later load with a new label and order updates the element in place.
    void elementSentAgainIsUpdated() {
        elementHandler store;
        QVERIFY(store.setXmlElement(answerElement(elementNode("P1", "A1", "E1", "Repas", 1))));
        // The id is kept from before the second write, to tell an update in place from a new row.
        const QStringList id = rows("SELECT id FROM MB_ELEMENT");
        // An empty field in a later answer counts as a value: it replaces the displayed code
        // stored before with empty text.
        const AnswerNode again = elementNode("P1", "A1", "E1", "Déjeuner", 5)
                                     .with("CodeElementEdi", "")
                                     .with("TypePtg", "O")
                                     .with("PtgAuto", "F");
        QVERIFY(store.setXmlElement(answerElement(again)));
        QCOMPARE(rows("SELECT id FROM MB_ELEMENT"), id);
        QCOMPARE(
            rows("SELECT CodePers, CodeActi, CodeElement, CodeElementEdi, LibelleElem, TypePtg, PtgAuto, "
                 "ordre FROM MB_ELEMENT"),
            QStringList{"P1|A1|E1|''|Déjeuner|O|F|5"});
    }

    void disciplineSentAgainIsUpdated() {
        disciplineHandler store;
        QVERIFY(store.setXmlDiscipline(answerElement(disciplineNode("P1", "A2", "D1", "Judo", 1))));
        QVERIFY(store.setXmlDiscipline(answerElement(disciplineNode("P1", "A2", "D1", "Judo club", 3))));
        QCOMPARE(rows("SELECT CodeDiscipline, CodeDisciplineEdi, LibelleDisc, ordre FROM MB_DISCIPLINE"),
                 QStringList{"D1|D1-edi|Judo club|3"});
    }

    // Inserted without looking, a stored sub-item is refused by its unique
    // index (logged, no failure) and its records are still written.
    void subItemWrittenWithoutLooking() {
        elementHandler store;
        QVERIFY(store.setXmlElement(answerElement(elementNode("P1", "A1", "E1", "Repas", 1))));
        const int before = int(applicationLogMessages().size());
        QVERIFY(store.setXmlElement(
            answerElement(elementNode("P1", "A1", "E1", "Autre", 1,
                                      {pointageNode("P1", "A1", "E1", "", 0, "2030-03-05")})),
            true, false));
        QVERIFY(applicationLogMessagesSince(before).join("\n").contains("UNIQUE constraint failed"));
        // The label stays Repas, since the refused insert does not turn into an update.
        QCOMPARE(rows("SELECT LibelleElem FROM MB_ELEMENT"), QStringList{"Repas"});
        QCOMPARE(count("MB_POINTAGE"), 1);
    }

    void subItemsWithoutFields() {
        // With no field at all, the codes become empty text and ordre becomes 0; the rows are
        // stored and not refused.
        QVERIFY(elementHandler().setXmlElement(answerElement({"mbElement", {}, {}})));
        QVERIFY(disciplineHandler().setXmlDiscipline(answerElement({"mbDiscipline", {}, {}})));
        QCOMPARE(rows("SELECT CodeElement, CodePers, ordre FROM MB_ELEMENT"), QStringList{"''|''|0"});
        QCOMPARE(count("MB_DISCIPLINE"), 1);
    }

    void childElementsOfADay() {
        elementHandler store;
        QVERIFY(store.setXmlElement(answerElement(elementNode(
            "P1", "A1", "E2", "Repas", 2, {pointageNode("P1", "A1", "E2", "", 0, "2030-03-05")}))));
        QVERIFY(store.setXmlElement(answerElement(elementNode(
            "P1", "A1", "E1", "Goûter", 1, {pointageNode("P1", "A1", "E1", "", 0, "2030-03-05")}))));
        QVERIFY(store.setXmlElement(answerElement(elementNode(
            "P1", "A1", "E3", "Étude", 0, {pointageNode("P1", "A1", "E3", "", 0, "2030-03-06")}))));
        const auto list = store.getElements("P1", "A1", kDay);
        // E3 has the lowest ordre, 0, but its record is on the 6th, so it is left out. The other
        // two come sorted by ordre, not in the order they were written.
        QCOMPARE(idsOf(list), QStringList({"E1#0", "E2#0"}));
        QCOMPARE(list[0]->getCodeEdi(), QString("E1-edi"));
        // The element's record was written with slot 0 and is fetched under that number; for
        // disciplines the slot is 1 or more.
        QVERIFY(std::dynamic_pointer_cast<ptgPresence>(list[0]->getPointage(0)));
        QCOMPARE(list[0]->getPointage(0)->NumeroDossier(), QString("D-P1"));
        QVERIFY(store.getElements("P1", "A9", kDay).isEmpty());
    }

    // One discipline per slot; the synchronous read gives each its slot's records only.
    void disciplinesInTwoSlots() {
        loadJudo();
        disciplineHandler store;
        const auto list = store.getDisciplines("P1", "A2", kDay);
        // P1 has Judo in two slots, which gives two objects with the same code. P2's record in
        // slot 1 must not be mixed in, hence the sizes of 1 below.
        QCOMPARE(idsOf(list), QStringList({"D1#1", "D1#2", "D2#3"}));
        QCOMPARE(list[0]->ListePointages.size(), 1);
        QCOMPARE(list[0]->getPointage(1)->Heudeb(), 1400);
        QCOMPARE(list[1]->ListePointages.size(), 1);
        QCOMPARE(list[1]->getPointage(2)->Heudeb(), 900);
        // Asked for without a day, the discipline comes back with slot 0, tied to neither of its
        // two slots.
        QCOMPARE(store.getDiscipline("P1", "A2", "D1")->getCreneau(), 0);

        // The columns follow the planned start of the records.
        const auto columns = store.getAllDisciplines(kDay, "A2", {});
        // The starts are 900, 1100 and 1400. P1 and P2 both have Judo in slot 1, and that makes
        // one column.
        QCOMPARE(idsOf(columns), QStringList({"D1#2", "D2#3", "D1#1"}));
        QVERIFY(columns[0]->ListePointages.isEmpty());
        QCOMPARE(columns[0]->LibelleDisc(), QString("Judo"));

        Activite activity;
        activity.IsTap = 1;
        activity.CodePers = "P1";
        activity.CodeActi = "A2";
        activity.getDisciplines(kDay);
        // Sub-items are found by code and slot together: slot 3 exists, but it belongs to D2.
        QVERIFY(activity.getSubElement("D1", 1) && activity.getSubElement("D1", 2));
        QVERIFY(!activity.getSubElement("D1", 3));
    }

    // Only the discipline and group criteria narrow the column disciplines.
    void columnDisciplinesUnderCriteria_data() {
        QTest::addColumn<CritereList>("criteres");
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("none") << CritereList{} << QStringList({"D1#2", "D2#3", "D1#1"});
        QTest::newRow("discipline") << CritereList{criterion("DISC", {"D2"})} << QStringList{"D2#3"};
        // G2 holds P1's Boxe at 1100 and P2's Judo at 1400, hence D2#3 before D1#1.
        QTest::newRow("group") << CritereList{criterion("GRP", {"G2"})} << QStringList({"D2#3", "D1#1"});
        // Judo within G1 is P1's: slot 2 at 900, then slot 1 at 1400.
        QTest::newRow("both") << CritereList{criterion("DISC", {"D1"}), criterion("GRP", {"G1"})}
                              << QStringList({"D1#2", "D1#1"});
        QTest::newRow("other criteria ignored")
            << CritereList{criterion("ACTI", {"Rien"}), criterion("STR", {"S9"})}
            << QStringList({"D1#2", "D2#3", "D1#1"});
        // Spliced into the SQL text, this value would make the condition true and bring columns
        // back; taken as a plain value it matches no discipline.
        QTest::newRow("quotes are values")
            << CritereList{criterion("DISC", {"D1' OR '1'='1"})} << QStringList{};
    }
    void columnDisciplinesUnderCriteria() {
        QFETCH(CritereList, criteres);
        QFETCH(QStringList, ids);
        loadJudo();
        QCOMPARE(idsOf(disciplineHandler().getAllDisciplines(kDay, "A2", criteres)), ids);
    }

    void columnElementsIgnoreCriteria() {
        elementHandler store;
        QVERIFY(store.setXmlElement(answerElement(elementNode(
            "P1", "A1", "E2", "Repas", 2, {pointageNode("P1", "A1", "E2", "", 0, "2030-03-05")}))));
        QVERIFY(store.setXmlElement(answerElement(elementNode(
            "P2", "A1", "E2", "Repas", 2, {pointageNode("P2", "A1", "E2", "", 0, "2030-03-05")}))));
        QVERIFY(store.setXmlElement(answerElement(elementNode(
            "P2", "A1", "E1", "Goûter", 1, {pointageNode("P2", "A1", "E1", "", 0, "2030-03-06")}))));
        // Two persons have E2 on this day and it appears once; E1 has a record on the 6th alone
        // and stays out.
        QCOMPARE(idsOf(store.getAllElements(kDay, "A1")), QStringList{"E2#0"});
        Activite activity;
        // No record here was given group G9, so a list narrowed by group would come back empty.
        activity.initAllSubList("A1", kDay, {criterion("GRP", {"G9"})});
        QCOMPARE(idsOf(activity.ListeElements), QStringList{"E2#0"});
        QCOMPARE(activity.ListeElements[0]->LibelleElem(), QString("Repas"));
        // A column stands for the whole activity, so it carries no person.
        QVERIFY(activity.ListeElements[0]->CodePers().isEmpty());
    }

    void elementsPurge() {
        elementHandler store;
        QVERIFY(store.setXmlElement(answerElement(elementNode(
            "P1", "A1", "E1", "Repas", 1, {pointageNode("P1", "A1", "E1", "", 0, "2030-03-05")}))));
        QVERIFY(store.setXmlElement(answerElement(elementNode(
            "P1", "A1", "E2", "Goûter", 1, {pointageNode("P1", "A1", "E2", "", 0, "2030-03-06")}))));
        loadJudo();
        // Records have to go first: removeElements drops the elements left without a record, so
        // run earlier it would keep E1. E2 stays because of its record on the 6th.
        QVERIFY(pointageHandler().removePointage(kDay));
        QVERIFY(store.removeElements());
        QCOMPARE(rows("SELECT CodeElement FROM MB_ELEMENT"), QStringList{"E2"});
        // Disciplines are not touched, although their records were all on the purged day: Judo for
        // P1, Judo for P2 and Boxe for P1 remain.
        QCOMPARE(count("MB_DISCIPLINE"), 3);
    }

    void elementFromARecord() {
        auto record = std::make_shared<ptgPresence>();
        record->setCodePers("P1");
        record->setCodeActi("A1");
        record->setCodeElement("E1");
        record->setJour(kDay);
        record->setNumeroDossier("D1");
        element e;
        e.setCodePers("P1");
        e.setCodeActi("A1");
        e.setCodeElement("E1");
        e.setCodeElementEdi("EDI");
        e.setLibelleElem("Repas");
        e.setTypePtg("N");
        e.setOrdre(4);
        e.ListePointages = {record};
        QVERIFY(elementHandler().setElement(e));
        // Written a second time with a new label to pass through the update as well; one element
        // and one record must remain.
        e.setLibelleElem("Déjeuner");
        QVERIFY(elementHandler().setElement(e));
        // The displayed code is not written from a record.
        QCOMPARE(rows("SELECT CodeElementEdi, LibelleElem, TypePtg, ordre FROM MB_ELEMENT"),
                 QStringList{"NULL|Déjeuner|N|4"});
        QCOMPARE(rows("SELECT CodePers, CodeElement, Jour FROM MB_POINTAGE"),
                 QStringList{"P1|E1|2030-03-05"});
    }
};

POINTAGE_TEST_MAIN(TestElementDisciplineWriters)
#include "tst_elementdisciplinewriters.moc"
