/*
 * Checks that criteria and their permitted values survive a trip through MB_CRITERE and
 * MB_RESTRICTION, and that the in-memory objects announce their changes. The helpers build the
 * objects, critereHandler or restrictionHandler writes them, and plain SQL through rows() shows
 * what was stored, so writing is checked apart from the handlers' own reading. supprimerTable runs
 * on both tables before each test, since the expected lists name whole tables. The last two tests
 * work on the objects alone.
 */
#include "SqlRows.h"
#include "TestSupport.h"
#include "events/PropertyChangeEvent.h"
#include "handler/critereHandler.h"
#include "handler/restrictionHandler.h"
#include "handler/sqlHandler.h"

namespace {
// The displayed code is passed apart from the value code so that a test can make them differ. T is
// restrictionDate where the value is to be added as a chosen one.
template <typename T = restriction>
std::shared_ptr<T> value(const QString& cri, const QString& code, const QString& edi, const QString& label,
                         int ordre = 0) {
    auto v = std::make_shared<T>();
    v->CodeCri = cri;
    v->CodeRestri = code;
    v->CodeRestriEdi = edi;
    v->LibelleRestri = label;
    v->TypePtg = "P";
    v->ordre = ordre;
    return v;
}

// Values passed here land in listeRestri; chosen ones have to be added afterwards with
// addRestriction. SelectCode and SelectLibelle get fixed texts because their columns are NOT NULL.
std::shared_ptr<critere> criterion(const QString& code, const QString& label, int ordre,
                                   const critere::ValuesList& values = {}) {
    auto c = std::make_shared<critere>();
    c->setCodeCritere(code);
    c->setLibelle(label);
    c->setSelectCode("SC");
    c->setSelectLibelle("SL");
    c->setUnic("N");
    c->setordre(ordre);
    c->setlisteRestri(values);
    return c;
}

QStringList valuesOf(const critere::ValuesList& values) {
    QStringList out;
    for (const auto& v : values)
        out << v->CodeRestri + "|" + v->LibelleRestri;
    return out;
}
} // namespace

class TestCritere : public QObject {
    Q_OBJECT
private slots:
    void init() {
        critereHandler criteres;
        restrictionHandler values;
        criteres.supprimerTable();
        values.supprimerTable();
    }

    void tablesAsDefined() {
        critereHandler criteres;
        restrictionHandler values;
        QCOMPARE(criteres.nameDB, QString("MB_CRITERE"));
        QCOMPARE(values.nameDB, QString("MB_RESTRICTION"));
        // notnull is quoted because it is also an SQLite keyword. The flags matter to
        // refusedRowsAreMissingAndTheRestIsWritten, which counts on the database turning away a
        // null label.
        QCOMPARE(rows("SELECT name, type, \"notnull\" FROM pragma_table_info('MB_CRITERE')"),
                 QStringList({"id|INTEGER|1", "CodeCritere|TEXT|1", "Libelle|TEXT|1", "SelectCode|TEXT|1",
                              "SelectLibelle|TEXT|1", "Unic|TEXT|0", "ordre|INTEGER|0"}));
        QCOMPARE(rows("SELECT name, type, \"notnull\" FROM pragma_table_info('MB_RESTRICTION')"),
                 QStringList({"id|INTEGER|1", "CodeCri|TEXT|1", "CodeRestri|TEXT|1", "CodeRestriEdi|TEXT|1",
                              "LibelleRestri|TEXT|1", "TypePtg|TEXT|0", "ordre|INTEGER|0"}));
    }

    void writeReadAndUpdateCriteria() {
        critereHandler store;
        // The value code x differs from the displayed code G1, so the stored row tells which of
        // the two was kept.
        auto grp = criterion("GRP", "Groupe", 2, {value("GRP", "x", "G1", "Groupe 1", 1)});
        grp->addRestriction(value<restrictionDate>("GRP", "G0", "G0", "Choisi"));
        QVERIFY(store.setCritere(*grp, true));
        QVERIFY(
            store.setCritere(*criterion("ACTI", "Activité", 1, {value("ACTI", "C", "C", "Cantine")}), true));
        QCOMPARE(rows("SELECT CodeCritere, Libelle, SelectCode, SelectLibelle, Unic, ordre FROM MB_CRITERE "
                      "ORDER BY id"),
                 QStringList({"GRP|Groupe|SC|SL|N|2", "ACTI|Activité|SC|SL|N|1"}));
        // The chosen values first, then the others; the displayed code is stored as the value code.
        QCOMPARE(rows("SELECT CodeCri, CodeRestri, CodeRestriEdi, LibelleRestri, TypePtg, ordre FROM "
                      "MB_RESTRICTION "
                      "ORDER BY id"),
                 QStringList({"GRP|G0|G0|Choisi|P|0", "GRP|G1|G1|Groupe 1|P|1", "ACTI|C|C|Cantine|P|0"}));

        // A second exchange updates by code and by displayed code.
        auto again = criterion("GRP", "Groupes", 3, {value("GRP", "G1", "G1", "Groupe un", 4)});
        QVERIFY(store.setCritere(*again, true));
        // GRP still precedes ACTI by id, so its row was changed in place and not deleted and
        // inserted anew.
        QCOMPARE(rows("SELECT CodeCritere, Libelle, ordre FROM MB_CRITERE ORDER BY id"),
                 QStringList({"GRP|Groupes|3", "ACTI|Activité|1"}));
        // G0 was not in the second exchange and stays; G1 takes the new label and moves from order
        // 1 to 4.
        QCOMPARE(rows("SELECT CodeRestri, LibelleRestri, ordre FROM MB_RESTRICTION WHERE CodeCri = 'GRP' "
                      "ORDER BY id"),
                 QStringList({"G0|Choisi|0", "G1|Groupe un|4"}));

        const CritereList all = store.getAllCritere();
        QCOMPARE(all.size(), 2);
        // Reading sorts by ordre: ACTI with 1 precedes GRP with 3, the reverse of the id order.
        QCOMPARE(all[0]->CodeCritere(), QString("ACTI"));
        QCOMPARE(all[1]->CodeCritere(), QString("GRP"));
        QCOMPARE(all[1]->Libelle(), QString("Groupes"));
        QCOMPARE(valuesOf(all[1]->listeRestri()), QStringList({"G0|Choisi", "G1|Groupe un"}));
        // That a value was chosen is not read back: G0 went in through addRestriction and returns
        // in listeRestri.
        QVERIFY(all[1]->Restrictions().isEmpty());
        QVERIFY(all[1]->id > 0);

        auto one = store.getCritere("GRP");
        QVERIFY(one);
        QCOMPARE(one->SelectLibelle(), QString("SL"));
        QCOMPARE(one->ordre(), 3);
        QVERIFY(!store.getCritere("DISC"));
        QVERIFY(!sqlHandler::getInstance()->sqlConnection()->inTransaction());
    }

    void settingsExchangeReplacesCriteriaAndKeepsValues() {
        critereHandler store;
        QVERIFY(
            store.setCritere(*criterion("GRP", "Groupe", 1, {value("GRP", "G1", "G1", "Groupe 1")}), true));
        // As the settings exchange does it: one transaction of its own, writers without theirs.
        SqlConnection* db = sqlHandler::getInstance()->sqlConnection();
        QVERIFY(db->begin());
        QVERIFY(store.deleteCritere());
        QVERIFY(store.setCritere(*criterion("ACTI", "Activité", 1), false));
        QVERIFY(db->commit());
        QCOMPARE(rows("SELECT CodeCritere FROM MB_CRITERE"), QStringList({"ACTI"}));
        restrictionHandler values;
        // deleteCritere empties the criteria alone: GRP is gone while its value G1 can still be
        // read by criterion code.
        QCOMPARE(valuesOf(values.getAllRestrictionsCritere("GRP")), QStringList({"G1|Groupe 1"}));

        // Writers without their own transaction leave it to the caller's.
        QVERIFY(db->begin());
        QVERIFY(
            store.setCritere(*criterion("DISC", "Discipline", 2, {value("DISC", "D", "D", "Danse")}), false));
        // The rollback has to take back both the DISC row and its value D; a writer that committed
        // by itself would leave them behind.
        db->rollback();
        QCOMPARE(rows("SELECT CodeCritere FROM MB_CRITERE"), QStringList({"ACTI"}));
        QVERIFY(values.getAllRestrictionsCritere("DISC").isEmpty());
    }

    void refusedRowsAreMissingAndTheRestIsWritten() {
        critereHandler store;
        // QString() is a null string and ends up as NULL, whereas "" is stored as empty text. The
        // criterion and G2 therefore break the NOT NULL rule, while G1 and G3 pass.
        auto noLabel = criterion("GRP", QString(), 1,
                                 {value("GRP", "G1", "G1", "Groupe 1"), value("GRP", "G2", "G2", QString()),
                                  value("GRP", "G3", "G3", "")});
        const int before = int(applicationLogMessages().size());
        QVERIFY(store.setCritere(*noLabel, true));
        // One message for the criterion and one for G2. setCritere still returned true, so a
        // refused row shows in the log and not in the result.
        QVERIFY(
            applicationLogMessagesSince(before).filter("Erreur SQL : NOT NULL constraint failed").size() ==
            2);
        QCOMPARE(rows("SELECT COUNT(*) FROM MB_CRITERE"), QStringList({"0"}));
        // An empty label is a label; an absent one is not.
        QCOMPARE(rows("SELECT CodeRestri, LibelleRestri FROM MB_RESTRICTION ORDER BY id"),
                 QStringList({"G1|Groupe 1", "G3|''"}));
    }

    void sameDisplayedCodeIsOneValue() {
        restrictionHandler values;
        // Criterion code plus displayed code identify a value: the second write finds GRP with G1
        // and replaces the label, although its value code is B and not A.
        QVERIFY(values.setRestriction(*value("GRP", "A", "G1", "Premier"), true));
        QVERIFY(values.setRestriction(*value("GRP", "B", "G1", "Second"), true));
        QCOMPARE(rows("SELECT CodeRestri, CodeRestriEdi, LibelleRestri FROM MB_RESTRICTION"),
                 QStringList({"G1|G1|Second"}));
        auto found = values.getRestriction("GRP", "G1");
        QVERIFY(found);
        QCOMPARE(found->LibelleRestri, QString("Second"));
        QVERIFY(!values.getRestriction("GRP", "G2"));
        QVERIFY(!values.getRestriction("DISC", "G1"));
    }

    void hostileTextsAreStoredAsData() {
        const QString code = "GRP'; DROP TABLE MB_RESTRICTION; --";
        const QString label = "L'accueil \"du soir\" ''";
        critereHandler store;
        // Written twice so that the quotes pass through the update as well as the insert; one
        // criterion with one value must remain.
        QVERIFY(store.setCritere(*criterion(code, label, 1, {value(code, label, label, label)}), true));
        QVERIFY(store.setCritere(*criterion(code, label, 1, {value(code, label, label, label)}), true));
        QCOMPARE(rows("SELECT COUNT(*) FROM sqlite_master WHERE name IN ('MB_CRITERE', 'MB_RESTRICTION')"),
                 QStringList({"2"}));
        auto found = store.getCritere(code);
        QVERIFY(found);
        QCOMPARE(found->Libelle(), label);
        const CritereList all = store.getAllCritere();
        QCOMPARE(all.size(), 1);
        QCOMPARE(valuesOf(all[0]->listeRestri()), QStringList({label + "|" + label}));
    }

    void changesAreAnnounced() {
        auto v = std::make_shared<restrictionDate>();
        QStringList seen;
        v->addEventListener(PropertyChangeEvent::PROPERTY_CHANGE, [&](Event& e) {
            auto& change = static_cast<PropertyChangeEvent&>(e);
            seen << change.property() + "=" + change.newValue().toString();
        });
        // A new value is unselected, so this first call changes nothing and announces nothing. Of
        // the four calls, two are real changes.
        v->setSelected(false);
        v->setSelected(true);
        v->setSelected(true);
        v->setSelected(false);
        QCOMPARE(seen, QStringList({"selected=true", "selected=false"}));

        critere c;
        seen.clear();
        c.addEventListener(PropertyChangeEvent::PROPERTY_CHANGE,
                           [&](Event& e) { seen << static_cast<PropertyChangeEvent&>(e).property(); });
        c.setLibelle("Groupe");
        c.setLibelle("Groupe");
        c.setordre(2);
        c.addRestriction(v);
        // The repeated label is announced once.
        QCOMPARE(seen, QStringList({"Libelle", "ordre", "Restrictions"}));
        QCOMPARE(c.Restrictions().size(), 1);
    }

    void dayOfAValue() {
        restrictionDate v;
        v.setDateSel(QString("2027-03-01 00:00:00"));
        QCOMPARE(v.DateSel(), QDateTime(QDate(2027, 3, 1), QTime(0, 0)));
        // Null and empty text leave the day already set, 1 March, untouched.
        v.setDateSel(QString());
        v.setDateSel(QString(""));
        QCOMPARE(v.DateSel(), QDateTime(QDate(2027, 3, 1), QTime(0, 0)));
        v.setDateSel(QString("2027-03-04"));
        QCOMPARE(v.DateSel(), QDateTime(QDate(2027, 3, 4), QTime(0, 0)));
    }
};

// The test class is declared in a .cpp file, so the output of moc has to be included after it for
// Q_OBJECT to link.
POINTAGE_TEST_MAIN(TestCritere)
#include "tst_critere.moc"
