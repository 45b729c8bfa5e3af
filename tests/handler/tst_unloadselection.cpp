/*
 * Checks which records the unload selection of pointageHandler returns and what the resulting
 * Pointage objects carry. Each test stores the two mode parameters with setModes, writes one
 * child, activity, sub-item and record through Fixture, then asks a Store for the records of DAY.
 * Rows go in as plain SQL over the connection that sqlHandler shares, so what is stored does not
 * depend on the handlers' own writing code. The handlers are built once in initTestCase, and init
 * empties the five tables before each test, so a selection holds one record or none.
 */
#include "TestSupport.h"
#include "handler/activiteHandler.h"
#include "handler/disciplineHandler.h"
#include "handler/elementHandler.h"
#include "handler/parametreHandler.h"
#include "handler/personneHandler.h"
#include "handler/pointageHandler.h"
#include "handler/sqlHandler.h"
#include "platform/Clock.h"
#include "platform/SqlConnection.h"

namespace {
// A failing statement is logged with its text and the engine's message, and the caller still gets
// a result. The test then goes on, so look for this warning first when a later check fails without
// an obvious reason.
SqlResult query(const QString& sql, const SqlParameters& params = {}) {
    SqlResult result;
    SqlError error;
    if (!sqlHandler::getInstance()->sqlConnection()->engine()->run(sql, params, &result, &error))
        qWarning() << "test query failed:" << sql << error.message;
    return result;
}

// Each map key serves as both column name and placeholder: {"CodePers", "P1"} adds CodePers to the
// columns, :CodePers to the values, and binds P1 to it. Names, placeholders and values are filled
// in the same pass, which keeps them aligned. Table and column names are joined in as text, so
// they must be valid SQL identifiers.
void insertInto(const QString& table, const QVariantMap& row) {
    QStringList names, params;
    SqlParameters values;
    for (auto it = row.begin(); it != row.end(); ++it) {
        names << it.key();
        params << ":" + it.key();
        values.append({":" + it.key(), it.value()});
    }
    query("INSERT INTO " + table + " (" + names.join(", ") + ") VALUES (" + params.join(", ") + ")", values);
}

// The base is taken by value, so the caller's map stays as it was. A key present in both maps
// takes the value from over, and a null there still replaces the default, which is how a case
// blanks out a column.
QVariantMap with(QVariantMap base, const QVariantMap& over) {
    for (auto it = over.begin(); it != over.end(); ++it)
        base.insert(it.key(), it.value());
    return base;
}

// Must stay equal to the Jour that Fixture::write stores, "2020-03-03", or the selections in these
// tests find nothing.
const QDate DAY(2020, 3, 3);
// An invalid QVariant, for which isNull() is true. It stands for SQL NULL in a row and for a
// parameter without a value in setModes.
const QVariant NUL;

// The store with the selection's own steps opened up.
class Store : public pointageHandler {
public:
    using pointageHandler::getRequeteDechargement;
    using pointageHandler::recuperPointageADech;
};

// One child P1 (TypeIns "I") with activity A1 and one sub-item S1, and its
// record on DAY; the maps override the defaults of each row.
struct Fixture {
    // The order of the members is part of their use: tests fill them by position, as in
    // Fixture{activite, sub, record, subTable}. An empty map leaves the defaults of its row
    // untouched.
    QVariantMap activite, sub, record;
    // Decides where the sub-item S1 lives. MB_ELEMENT gives IsTap 0, slot 0 and S1 in CodeElement;
    // another name is handled as a discipline, with IsTap 1, slot 2 and S1 in CodeDisc.
    QString subTable = "MB_ELEMENT";
    bool withPerson = true;

    // Writes the rows the record refers to before the record itself. They are tied together by the
    // codes P1, A1 and S1, so overriding one of these codes in a single map breaks the link.
    void write() const {
        if (withPerson)
            insertInto("MB_PERSONNE", {{"CodePers", "P1"},
                                       {"Nom", "MARTIN"},
                                       {"NumDossier", "N1"},
                                       {"Age", "7 ans"},
                                       {"Sexe", "F"},
                                       {"TypeIns", "I"}});
        // The case's map is applied after IsTap has been derived from subTable, so a case can
        // still replace it, as "C IsTap 2" does. The period covers the whole of 2020, so it cannot
        // be the reason why the day after DAY finds nothing.
        insertInto("MB_ACTIVITE", with({{"CodePers", "P1"},
                                        {"CodeActi", "A1"},
                                        {"CodeActiEdi", "A1"},
                                        {"DateDebut", "2020-01-01"},
                                        {"DateFin", "2020-12-31"},
                                        {"TypePtg", "P"},
                                        {"TypePtgHorAvecPrev", "N"},
                                        {"IsTap", subTable == "MB_ELEMENT" ? 0 : 1}},
                                       activite));
        // The two sub-item tables name their key column differently; the other columns written
        // here are the same for both.
        const QString code = subTable == "MB_ELEMENT" ? "CodeElement" : "CodeDiscipline";
        insertInto(subTable, with({{code, "S1"},
                                   {"CodePers", "P1"},
                                   {"CodeActi", "A1"},
                                   {"TypePtg", "N"},
                                   {"PtgAuto", NUL},
                                   {"ordre", 1}},
                                  sub));
        // Left alone, this is an entered presence that was also planned, with no unload date. For
        // a discipline CodeElement holds "X", which matches no sub-item written here, so CodeDisc
        // alone can lead to S1.
        QVariantMap r{{"CodePers", "P1"},
                      {"CodeActi", "A1"},
                      {"CodeElement", subTable == "MB_ELEMENT" ? "S1" : "X"},
                      {"CodeDisc", subTable == "MB_ELEMENT" ? NUL : QVariant("S1")},
                      {"CodeCreneau", subTable == "MB_ELEMENT" ? 0 : 2},
                      {"NumeroDossier", "N1"},
                      {"Jour", "2020-03-03"},
                      {"IndicateurPrevu", "P"},
                      {"IndicateurReel", "P"},
                      {"DatePtg", "2020-03-03 14:32:10"}};
        insertInto("MB_POINTAGE", with(r, record));
    }
};

// A null argument is passed on as std::nullopt, which keeps "no value" apart from an empty string.
// init() does not touch these parameters, so each test has to set its own modes before it selects.
void setModes(const QVariant& typPtg, const QVariant& typDec) {
    parametreHandler parametres;
    parametres.setParametre("PA_TYPPTG",
                            typPtg.isNull() ? std::nullopt : std::optional<QString>(typPtg.toString()));
    parametres.setParametre("PA_TYPDEC",
                            typDec.isNull() ? std::nullopt : std::optional<QString>(typDec.toString()));
}
} // namespace

class TestUnloadSelection : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs this once, ahead of the first init(). Whatever the handlers' constructors set
    // up is therefore in place when the tables are first emptied.
    void initTestCase() {
        personneHandler people;
        activiteHandler activites;
        elementHandler elements;
        disciplineHandler disciplines;
        pointageHandler store;
    }
    // Runs before each data row too, not just before each test function, so a record left by one
    // row cannot be counted in the next.
    void init() {
        for (const char* table : {"MB_PERSONNE", "MB_ACTIVITE", "MB_ELEMENT", "MB_DISCIPLINE", "MB_POINTAGE"})
            query(QString("DELETE FROM ") + table);
    }
    // Runs even when a check has ended the test early, so a time fixed with Clock::set does not
    // leak into the next test.
    void cleanup() { Clock::reset(); }

    // A row gives the two modes, the sub-item table, the overrides for activity, sub-item and
    // record, and whether the record must be found. The values must follow the order of the
    // columns. Where a row says none, Fixture's entered presence applies.
    void selectionFollowsTheModesAndTheHoursRules_data() {
        QTest::addColumn<QVariant>("typPtg");
        QTest::addColumn<QVariant>("typDec");
        QTest::addColumn<QString>("subTable");
        QTest::addColumn<QVariantMap>("activite");
        QTest::addColumn<QVariantMap>("sub");
        QTest::addColumn<QVariantMap>("record");
        QTest::addColumn<bool>("selected");

        const QVariantMap none;
        // Turns S1 into a sub-item with hours but leaves PtgAuto at Fixture's NULL. hoursAuto("")
        // sets an empty string instead, so the two can be tested apart.
        const QVariantMap hours{{"TypePtg", "O"}};
        auto hoursAuto = [](const QVariant& a) { return QVariantMap{{"TypePtg", "O"}, {"PtgAuto", a}}; };
        // DatePtg is what marks a record as entered; without it the record exists but nobody has
        // entered it yet.
        const QVariantMap notEntered{{"DatePtg", NUL}};
        const QVariantMap absent{{"IndicateurReel", "A"}};
        const QVariantMap onlyDeb{{"HeureDeb", 800}, {"HeureFin", NUL}};
        const QVariantMap onlyFin{{"HeureDeb", NUL}, {"HeureFin", 1700}};
        const QVariantMap both{{"HeureDeb", 800}, {"HeureFin", 1700}};
        // Both nulls are written out, so the case does not depend on what the columns hold by
        // default.
        const QVariantMap noHours{{"HeureDeb", NUL}, {"HeureFin", NUL}};
        const QString E = "MB_ELEMENT", D = "MB_DISCIPLINE";

        // Entry mode C: every entered record, whatever PA_TYPDEC.
        QTest::newRow("C entered absent presence")
            << QVariant("C") << QVariant("R") << E << none << none << absent << true;
        QTest::newRow("C not entered")
            << QVariant("C") << QVariant("D") << E << none << none << notEntered << false;
        QTest::newRow("C already unloaded") << QVariant("C") << NUL << E << none << none
                                            << QVariantMap{{"DateDecharg", "2020-03-03 15:00:00"}} << false;
        // In mode C a single hour holds the record back when PtgAuto is NULL or empty, but not
        // when it is F with a departure or O with an arrival. No hours at all still pass with
        // NULL, while the value X selects nothing even with both hours set.
        QTest::newRow("C hours, N, both")
            << QVariant("C") << NUL << E << none << hoursAuto("N") << both << true;
        QTest::newRow("C hours, NULL, none") << QVariant("C") << NUL << E << none << hours << noHours << true;
        QTest::newRow("C hours, NULL, arrival only")
            << QVariant("C") << NUL << E << none << hours << onlyDeb << false;
        QTest::newRow("C hours, empty, departure only")
            << QVariant("C") << NUL << E << none << hoursAuto("") << onlyFin << false;
        QTest::newRow("C hours, F, departure only")
            << QVariant("C") << NUL << E << none << hoursAuto("F") << onlyFin << true;
        QTest::newRow("C hours, O, arrival only")
            << QVariant("C") << NUL << E << none << hoursAuto("O") << onlyDeb << true;
        QTest::newRow("C hours, other PtgAuto")
            << QVariant("C") << NUL << E << none << hoursAuto("X") << both << false;
        QTest::newRow("C discipline") << QVariant("C") << NUL << D << none << none << none << true;
        QTest::newRow("C IsTap 2") << QVariant("C") << NUL << D << QVariantMap{{"IsTap", 2}} << none << none
                                   << false;

        // Unload mode R: entered presents and entered hours.
        QTest::newRow("R present") << QVariant("P") << QVariant("R") << E << none << none << none << true;
        QTest::newRow("R absent") << QVariant("P") << QVariant("R") << E << none << none << absent << false;
        QTest::newRow("R present not entered")
            << QVariant("P") << QVariant("R") << E << none << none << notEntered << false;
        // Mode R is stricter than C about hours. With F the arrival alone is enough and with O the
        // departure alone is; an arrival alone fails for both N and O, although mode C accepts the
        // O case.
        QTest::newRow("R hours, F, arrival only")
            << QVariant("P") << QVariant("R") << E << none << hoursAuto("F") << onlyDeb << true;
        QTest::newRow("R hours, N, arrival only")
            << QVariant("P") << QVariant("R") << E << none << hoursAuto("N") << onlyDeb << false;
        QTest::newRow("R hours, O, arrival only")
            << QVariant("P") << QVariant("R") << E << none << hoursAuto("O") << onlyDeb << false;
        QTest::newRow("R hours, O, departure only")
            << QVariant("P") << QVariant("R") << E << none << hoursAuto("O") << onlyFin << true;
        QTest::newRow("R hours, NULL, none")
            << QVariant("P") << QVariant("R") << E << none << hours << noHours << false;
        // Zero is a real hour here, so a missing hour has to be recognised by NULL. A condition
        // such as HeureDeb > 0 would lose this record.
        QTest::newRow("R hours at midnight count as set")
            << QVariant("P") << QVariant("R") << E << none << hours
            << QVariantMap{{"HeureDeb", 0}, {"HeureFin", 0}} << true;
        // For a sub-item with hours, the hours decide and not the presence value. The same "A" on
        // a plain sub-item is refused in "R absent".
        QTest::newRow("R hours absent but hours set")
            << QVariant("P") << QVariant("R") << E << none << hours
            << QVariantMap{{"HeureDeb", 800}, {"HeureFin", 1700}, {"IndicateurReel", "A"}} << true;

        // Unload mode D: differing presences, entered or not, and entered hours.
        QTest::newRow("D differs, never entered")
            << QVariant("P") << QVariant("D") << E << none << none
            << QVariantMap{{"DatePtg", NUL}, {"IndicateurReel", "A"}} << true;
        QTest::newRow("D same value") << QVariant("P") << QVariant("D") << E << none << none << none << false;
        // A missing planned value counts as no difference. That is also how SQL behaves, where
        // comparing NULL with 'A' by <> does not give true.
        QTest::newRow("D no planned value")
            << QVariant("P") << QVariant("D") << E << none << none
            << QVariantMap{{"IndicateurPrevu", NUL}, {"IndicateurReel", "A"}} << false;
        QTest::newRow("D already unloaded")
            << QVariant("P") << QVariant("D") << E << none << none
            << QVariantMap{{"IndicateurReel", "A"}, {"DateDecharg", "2020-03-03 15:00:00"}} << false;
        QTest::newRow("D hours, N, both")
            << QVariant("P") << QVariant("D") << E << none << hoursAuto("N") << both << true;
        QTest::newRow("D hours, N, arrival only")
            << QVariant("P") << QVariant("D") << E << none << hoursAuto("N") << onlyDeb << false;
        QTest::newRow("D hours not entered")
            << QVariant("P") << QVariant("D") << E << none << hours << with(both, notEntered) << false;
        // The activity's TypePtgHorAvecPrev "O" lifts the need for a difference: planned and
        // actual are both "P", which "D same value" refuses, yet this record goes. It must have
        // been entered though, unlike the differing presence that opens the D cases.
        QTest::newRow("D hours-with-planned activity, same value")
            << QVariant("P") << QVariant("D") << E << QVariantMap{{"TypePtgHorAvecPrev", "O"}} << none
            << noHours << true;
        QTest::newRow("D hours-with-planned activity, not entered")
            << QVariant("P") << QVariant("D") << E << QVariantMap{{"TypePtgHorAvecPrev", "O"}} << none
            << notEntered << false;
        // "Z" is neither the plain "N" nor the hours "O". Such a sub-item is selected through the
        // activity's setting; without that setting, the next row refuses it even though its
        // presence differs.
        QTest::newRow("D other sub-item kind, hours-with-planned")
            << QVariant("P") << QVariant("D") << E << QVariantMap{{"TypePtgHorAvecPrev", "O"}}
            << QVariantMap{{"TypePtg", "Z"}} << none << true;
        QTest::newRow("D other sub-item kind") << QVariant("P") << QVariant("D") << E << none
                                               << QVariantMap{{"TypePtg", "Z"}} << absent << false;

        // Any other combination selects nothing.
        QTest::newRow("P with another unload mode")
            << QVariant("P") << QVariant("X") << E << none << none << absent << false;
        QTest::newRow("P with no unload mode")
            << QVariant("P") << NUL << E << none << none << absent << false;
        // The result is the same as for "R present", so mode R does not rely on PA_TYPPTG holding
        // "P".
        QTest::newRow("no entry mode, R") << NUL << QVariant("R") << E << none << none << none << true;
    }
    void selectionFollowsTheModesAndTheHoursRules() {
        QFETCH(QVariant, typPtg);
        QFETCH(QVariant, typDec);
        QFETCH(QString, subTable);
        QFETCH(QVariantMap, activite);
        QFETCH(QVariantMap, sub);
        QFETCH(QVariantMap, record);
        QFETCH(bool, selected);

        setModes(typPtg, typDec);
        Fixture f{activite, sub, record, subTable};
        f.write();
        Store store;
        // Starts as false so that the later check proves the call set it. Without that check, a
        // failed statement would look the same as a row that rightly expects no record.
        bool ok = false;
        QCOMPARE(store.recuperPointageADech(DAY, &ok).size(), selected ? 1 : 0);
        QVERIFY(ok);
        // The count is checked again on the finished list, so a record lost on its way to becoming
        // a Pointage is noticed as well.
        QCOMPARE(store.getListePointagesADecharger(DAY).size(), selected ? 1 : 0);
        // Another day finds nothing.
        QCOMPARE(store.recuperPointageADech(DAY.addDays(1)).size(), 0);
    }

    void modesThatSelectNothingRunNoStatement() {
        setModes("P", "X");
        Fixture{}.write();
        Store store;
        QVERIFY(store.getRequeteDechargement(DAY).isEmpty());
        // The mark is taken after Fixture's own INSERT into MB_POINTAGE, which would otherwise be
        // found by the search below. Only lines logged during the list call are examined.
        const int before = applicationLogMessages().size();
        QVERIFY(store.getListePointagesADecharger(DAY).isEmpty());
        for (const QString& line : applicationLogMessagesSince(before))
            QVERIFY2(!line.contains("MB_POINTAGE", Qt::CaseInsensitive), qPrintable(line));
    }

    void missingChildActivityOrSubItemIsNeverSelected_data() {
        QTest::addColumn<QString>("drop");
        QTest::newRow("child") << "DELETE FROM MB_PERSONNE";
        QTest::newRow("activity") << "DELETE FROM MB_ACTIVITE";
        QTest::newRow("sub-item") << "DELETE FROM MB_ELEMENT";
    }
    // In mode C the default record is selected, so an empty list can come only from the row
    // deleted after write().
    void missingChildActivityOrSubItemIsNeverSelected() {
        QFETCH(QString, drop);
        setModes("C", NUL);
        Fixture{}.write();
        query(drop);
        Store store;
        QVERIFY(store.getListePointagesADecharger(DAY).isEmpty());
    }

    void payloadOfAnEnteredRecord() {
        setModes("C", NUL);
        // Entered the next morning: the day is the record's, the time the entry's.
        Fixture{{}, {}, {{"DatePtg", "2020-03-04 14:32:10"}, {"HeureDeb", 745}, {"HeureFin", 945}}}.write();
        Store store;
        const QList<Pointage> list = store.getListePointagesADecharger(DAY);
        QCOMPARE(list.size(), 1);
        const Pointage& p = list.first();
        QCOMPARE(p.DatePointage(), QString("03/03/2020"));
        QCOMPARE(p.HeurePointage(), QString("14:32:10"));
        // DateComplete joins the two halves in local time: the entry of 4 March at 14:32:10 for
        // the day of 3 March becomes 3 March, 14:32:10.
        QCOMPARE(p.DateComplete(), QDateTime(DAY, QTime(14, 32, 10), Qt::LocalTime));
        QCOMPARE(p.NumeroIndividu, QString("P1"));
        QCOMPARE(p.TypeIndividu, QString("I"));
        QCOMPARE(p.CodeActivite, QString("A1"));
        QCOMPARE(p.CodeElement, QString("S1"));
        // An element record leaves the discipline blank. Comparing with QString() accepts a null
        // and an empty string alike.
        QCOMPARE(p.CodeDiscipline, QString());
        QCOMPARE(p.CodeCreneau, 0);
        // The table's "P" for a presence goes out as "O", whereas "A" for an absence keeps its
        // letter.
        QCOMPARE(p.IndicPresenceAbsence, QString("O"));
        // A normal activity sends its hours as entered, outside the slot too.
        QCOMPARE(p.HeureDebut, 745);
        QCOMPARE(p.HeureFin, 945);
        for (const QString& unfilled :
             {p.CodeBarre, p.NumeroInscription, p.CodeActiviteUtilisateur, p.CodeElementutilisateur,
              p.CodeDisciplineutilisateur, p.CodeIndividuCVQ, p.NombreUnitesDixMiliemes,
              p.IdentifiantPointage, p.CodeTarif})
            QVERIFY(unfilled.isEmpty());
    }

    void payloadOfADisciplineRecord() {
        setModes("C", NUL);
        Fixture f;
        f.subTable = "MB_DISCIPLINE";
        f.write();
        Store store;
        const QList<Pointage> list = store.getListePointagesADecharger(DAY);
        QCOMPARE(list.size(), 1);
        QCOMPARE(list.first().CodeDiscipline, QString("S1"));
        // Fixture gives disciplines slot 2, so a slot that was not read from the record would not
        // pass as the 0 used for elements.
        QCOMPARE(list.first().CodeCreneau, 2);
    }

    // The absence outweighs the stored hours: 800 and 1700 are in the record, but both go out as
    // 0. The record is still selected because its sub-item is of type "N", where mode C asks just
    // for an entry.
    void absentRecordSendsNoHours() {
        setModes("C", NUL);
        Fixture{{}, {}, {{"IndicateurReel", "A"}, {"HeureDeb", 800}, {"HeureFin", 1700}}}.write();
        Store store;
        const QList<Pointage> list = store.getListePointagesADecharger(DAY);
        QCOMPARE(list.size(), 1);
        QCOMPARE(list.first().IndicPresenceAbsence, QString("A"));
        QCOMPARE(list.first().HeureDebut, 0);
        QCOMPARE(list.first().HeureFin, 0);
    }

    // The expected values follow the larger of arrival and slot start, and the smaller of
    // departure and slot end, with a missing value counting as 0. So 745 and 945 in a slot from
    // 800 to 930 give 800 and 930.
    void hoursActivityKeepsHoursWithinTheSlot_data() {
        QTest::addColumn<QVariant>("heureDeb");
        QTest::addColumn<QVariant>("heureFin");
        QTest::addColumn<QVariant>("lsheudeb");
        QTest::addColumn<QVariant>("lsheufin");
        QTest::addColumn<int>("debut");
        QTest::addColumn<int>("fin");
        QTest::newRow("both outside")
            << QVariant(745) << QVariant(945) << QVariant(800) << QVariant(930) << 800 << 930;
        QTest::newRow("both inside") << QVariant(815) << QVariant(915) << QVariant(800) << QVariant(930)
                                     << 815 << 915;
        QTest::newRow("no arrival is raised to the start")
            << NUL << QVariant(915) << QVariant(830) << QVariant(930) << 830 << 915;
        // With no planned end, the smaller of 1000 and 0 is 0, so the departure disappears while
        // the arrival of 815 is kept.
        QTest::newRow("departure without a planned end is dropped")
            << QVariant(815) << QVariant(1000) << QVariant(800) << NUL << 815 << 0;
        QTest::newRow("no slot, no hours") << NUL << NUL << NUL << NUL << 0 << 0;
    }
    void hoursActivityKeepsHoursWithinTheSlot() {
        QFETCH(QVariant, heureDeb);
        QFETCH(QVariant, heureFin);
        QFETCH(QVariant, lsheudeb);
        QFETCH(QVariant, lsheufin);
        QFETCH(int, debut);
        QFETCH(int, fin);
        setModes("C", NUL);
        // The activity's type "H" is what brings the slot into play; with type "P" the hours pass
        // unchanged in payloadOfAnEnteredRecord. The sub-item stays of type "N", so even the case
        // without hours is selected.
        Fixture{
            {{"TypePtg", "H"}},
            {},
            {{"HeureDeb", heureDeb}, {"HeureFin", heureFin}, {"Lsheudeb", lsheudeb}, {"Lsheufin", lsheufin}}}
            .write();
        Store store;
        const QList<Pointage> list = store.getListePointagesADecharger(DAY);
        QCOMPARE(list.size(), 1);
        QCOMPARE(list.first().HeureDebut, debut);
        QCOMPARE(list.first().HeureFin, fin);
        // The table keeps what was entered.
        QCOMPARE(query("SELECT HeureDeb FROM MB_POINTAGE").data.first().value(0), heureDeb);
    }

    void neverEnteredRecordTakesTheCurrentTime() {
        // The fixed moment is six days after DAY, so the checks can tell the two sources apart:
        // the date must still be the record's, and just the time, 10:11:12, comes from the clock.
        Clock::set(QDateTime(QDate(2020, 3, 9), QTime(10, 11, 12), Qt::LocalTime));
        // Mode D is needed here, since modes C and R refuse a record that was never entered.
        setModes("P", "D");
        Fixture{{}, {}, {{"DatePtg", NUL}, {"IndicateurReel", "A"}}}.write();
        Store store;
        const QList<Pointage> list = store.getListePointagesADecharger(DAY);
        QCOMPARE(list.size(), 1);
        QCOMPARE(list.first().DatePointage(), QString("03/03/2020"));
        QCOMPARE(list.first().HeurePointage(), QString("10:11:12"));
        QCOMPARE(list.first().IndicPresenceAbsence, QString("A"));
    }

    // Renaming a table the selection reads makes its statement fail, which is a different case
    // from finding no record. ok starts as true so that the check proves the call cleared it.
    void failedSelectionGivesNothingAndSaysSo() {
        setModes("C", NUL);
        Fixture{}.write();
        query("ALTER TABLE MB_PERSONNE RENAME TO MB_PERSONNE_AWAY");
        Store store;
        bool ok = true;
        QVERIFY(store.recuperPointageADech(DAY, &ok).isEmpty());
        QVERIFY(!ok);
        // This call has no flag to pass on, so its caller sees the same empty list for a failure
        // as for a day with nothing to unload.
        QVERIFY(store.getListePointagesADecharger(DAY).isEmpty());
        // init() deletes from MB_PERSONNE by name, so a test run after this one needs the table
        // back under that name.
        query("ALTER TABLE MB_PERSONNE_AWAY RENAME TO MB_PERSONNE");
    }
};

POINTAGE_TEST_MAIN(TestUnloadSelection)
#include "tst_unloadselection.moc"
