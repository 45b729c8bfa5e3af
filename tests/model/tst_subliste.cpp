/*
 * Exercises the two sub-item classes, element and discipline, through what they share as SubListe:
 * the id, the displayed code and the lookup of a record by slot. The lookup tests fill
 * ListePointages by hand, set the kind of the sub-item, then ask getPointage for a slot. A hit
 * needs both the slot and the record's class to fit, and a miss is a null pointer.
 */
#include "TestSupport.h"
#include "model/discipline.h"
#include "model/element.h"
#include "model/ptgHoraire.h"
#include "model/ptgPresence.h"

namespace {
// Returns the record under its base type, so presence and hours records can share a list and a
// test needs a dynamic cast to tell them apart. Kind must derive from ptg.
template <typename Kind> std::shared_ptr<ptg> record(int creneau, const QString& pers = "P1") {
    auto r = std::make_shared<Kind>();
    r->setCodeCreneau(creneau);
    r->setCodePers(pers);
    return r;
}
} // namespace

class TestSubListe : public QObject {
    Q_OBJECT
private slots:
    void idsAndDisplayedCodes() {
        element e;
        e.setCodeElement("E1");
        e.setLibelleElem("Cantine");
        // The id joins the code and the slot with '#'. No slot has been set yet, so it counts as
        // 0.
        QCOMPARE(e.getId(), QString("E1#0"));
        QCOMPARE(e.getCode(), QString("E1"));
        QCOMPARE(e.getCreneau(), 0);
        QCOMPARE(e.getLibell(), QString("Cantine"));
        QCOMPARE(e.getCodeEdi(), QString("E1")); // no displayed code
        // An empty displayed code counts as none, and the plain code is given instead.
        e.setCodeElementEdi("");
        QCOMPARE(e.getCodeEdi(), QString("E1"));
        e.setCodeElementEdi("CAN");
        QCOMPARE(e.getCodeEdi(), QString("CAN"));

        discipline d;
        d.setCodeDiscipline("D2");
        d.setCodeCreneau(3);
        d.setLibelleDisc("Judo");
        QCOMPARE(d.getId(), QString("D2#3"));
        QCOMPARE(d.getCode(), QString("D2"));
        QCOMPARE(d.getCreneau(), 3);
        QCOMPARE(d.getLibell(), QString("Judo"));
        d.setCodeDisciplineEdi("");
        QCOMPARE(d.getCodeEdi(), QString("D2"));
        d.setCodeDisciplineEdi("JU");
        QCOMPARE(d.getCodeEdi(), QString("JU"));
    }

    void getPointageWithoutRecords() {
        element e;
        e.setTypePtg(element::TYPE_PTG_PRESENCE);
        QVERIFY(!e.getPointage(0));
        // The sole record is in slot 1, so slots 0 and 2 on either side of it must both miss: the
        // match is exact.
        e.ListePointages = {record<ptgPresence>(1)};
        QVERIFY(!e.getPointage(0)); // no record of that slot
        QVERIFY(!e.getPointage(2));
    }

    void getPointageChoosesTheSlot() {
        discipline d;
        d.setTypePtg(discipline::TYPE_PTG_PRESENCE);
        const auto slot1 = record<ptgPresence>(1);
        const auto slot2 = record<ptgPresence>(2);
        d.ListePointages = {slot1, slot2};
        QCOMPARE(d.getPointage(2), slot2);
        QCOMPARE(d.getPointage(1), slot1);
        d.setCodeCreneau(2);
        QCOMPARE(d.getPointage(d.getCreneau()), slot2);
    }

    void getPointageGivesTheFirstOfTwoRecordsOfTheSlot() {
        element e;
        e.setTypePtg(element::TYPE_PTG_HORAIRE);
        const auto first = record<ptgHoraire>(0, "first");
        // Both records fit slot 0, so the list order decides. The person codes merely tell the two
        // apart, while the comparison is on the pointers.
        e.ListePointages = {first, record<ptgHoraire>(0, "second")};
        QCOMPARE(e.getPointage(0), first);
    }

    void getPointageTypesTheRecordByTheSubItemsKind_data() {
        QTest::addColumn<QString>("typePtg");
        QTest::addColumn<bool>("presenceRecord");
        QTest::addColumn<bool>("found");
        QTest::newRow("N, presence record") << "N" << true << true;
        QTest::newRow("N, hours record") << "N" << false << false;
        QTest::newRow("O, hours record") << "O" << false << true;
        QTest::newRow("O, presence record") << "O" << true << false;
        // Just "N" asks for a presence record; an empty kind is looked up like "O".
        QTest::newRow("empty kind, hours record") << "" << false << true;
    }
    void getPointageTypesTheRecordByTheSubItemsKind() {
        QFETCH(QString, typePtg);
        QFETCH(bool, presenceRecord);
        QFETCH(bool, found);
        element e;
        e.setTypePtg(typePtg);
        // Both branches have the same type, shared_ptr to ptg, because record() hides the concrete
        // class.
        e.ListePointages = {presenceRecord ? record<ptgPresence>(0) : record<ptgHoraire>(0)};
        const std::shared_ptr<ptg> got = e.getPointage(0);
        QCOMPARE(bool(got), found);
        if (got) {
            QCOMPARE(got, e.ListePointages.first());
            QCOMPARE(bool(std::dynamic_pointer_cast<ptgPresence>(got)), typePtg == "N");
            QCOMPARE(bool(std::dynamic_pointer_cast<ptgHoraire>(got)), typePtg != "N");
        }
    }

    void kindSetInMemoryIsWhatCounts() {
        // The grid turns the sub-items of an activity of hours type to presence.
        discipline d;
        d.setTypePtg(discipline::TYPE_PTG_HORAIRE);
        d.ListePointages = {record<ptgPresence>(0)};
        QVERIFY(!d.getPointage(0));
        // The record stays the same and is now found, so the kind is applied at the lookup and not
        // when the list is filled.
        d.setTypePtg(discipline::TYPE_PTG_PRESENCE);
        QVERIFY(std::dynamic_pointer_cast<ptgPresence>(d.getPointage(0)));
    }

    void subItemsAreTreatedAlike() {
        std::vector<std::shared_ptr<SubListe>> items{std::make_shared<element>(),
                                                     std::make_shared<discipline>()};
        for (const auto& item : items) {
            item->setTypePtg("N");
            item->setPtgAuto("F");
            QCOMPARE(item->TypePtg(), QString("N"));
            QCOMPARE(item->PtgAuto(), QString("F"));
        }
    }
};

POINTAGE_TEST_MAIN(TestSubListe)
#include "tst_subliste.moc"
