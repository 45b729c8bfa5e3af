/*
 * Checks the store of attendance records against a real SQLite table: its schema, saving, the
 * synchronous and event-driven readers, and the operations on whole days. Most tests put rows in
 * with plain SQL, call the store and read the table back with plain SQL, so that neither side of
 * the store is used to prove the other. The readers also depend on the sub-item tables, whose
 * TypePtg decides which record class is built. Each test therefore begins with an empty record
 * table and one element and one discipline of the same person and activity.
 */
#include "TestSupport.h"
#include "events/sqlHandlerEvent.h"
#include "handler/disciplineHandler.h"
#include "handler/elementHandler.h"
#include "handler/pointageHandler.h"
#include "handler/sqlHandler.h"
#include "model/discipline.h"
#include "model/element.h"
#include "model/ptgHoraire.h"
#include "model/ptgPresence.h"
#include "platform/Clock.h"
#include "platform/SqlEvents.h"
#include "utils/dateutils/DateUtils.h"

namespace {
// A failed statement is logged but does not stop the test; it comes to light in the comparison
// that follows.
SqlResult query(const QString& sql, const SqlParameters& params = {}) {
    SqlResult result;
    SqlError error;
    if (!sqlHandler::getInstance()->sqlConnection()->engine()->run(sql, params, &result, &error))
        qWarning() << "test query failed:" << sql << error.message;
    return result;
}

// Without a row this is an invalid QVariant, which reads as 0 or as empty text once converted.
QVariant scalar(const QString& sql, const SqlParameters& params = {}) {
    const SqlResult r = query(sql, params);
    return r.isEmpty() ? QVariant() : r.data.first().value(0);
}

QDateTime local(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::LocalTime);
}

// Has to stay equal to the default Jour in insertRow(), since the tests look up rows inserted with
// that default through this constant.
const QDate DAY(2020, 3, 5);

// A row of MB_POINTAGE as the load leaves it; the named columns override.
void insertRow(const QVariantMap& columns) {
    // CodeDisc is left out and so becomes NULL, which makes the default row an element record. A
    // discipline row needs CodeDisc and, in these tests, an empty CodeElement.
    QVariantMap row{{"CodePers", "P1"},      {"CodeActi", "A1"},     {"CodeElement", "E1"},
                    {"NumeroDossier", "N1"}, {"Jour", "2020-03-05"}, {"IndicateurPrevu", "P"},
                    {"IndicateurReel", "A"}, {"Valeur", "v"},        {"DateCharg", "2020-03-01"}};
    // Inserting an existing key replaces its value, so an override never leads to a column being
    // named twice.
    for (auto it = columns.begin(); it != columns.end(); ++it)
        row.insert(it.key(), it.value());
    QStringList names, params;
    SqlParameters values;
    // Names, placeholders and values are built in the same pass, so they cannot get out of step
    // whatever the order of the map.
    for (auto it = row.begin(); it != row.end(); ++it) {
        names << it.key();
        params << ":" + it.key();
        values.append({":" + it.key(), it.value()});
    }
    query("INSERT INTO MB_POINTAGE (" + names.join(", ") + ") VALUES (" + params.join(", ") + ")", values);
}

// Person P1 and activity A1 are fixed, so a reader finds a kind only for records of that pair.
// TypePtg 'N' yields ptgPresence and 'O' yields ptgHoraire.
void insertSubItem(const QString& table, const QString& code, const QString& typePtg,
                   const QString& ptgAuto = "") {
    const QString codeColumn = table == "MB_ELEMENT" ? "CodeElement" : "CodeDiscipline";
    query("INSERT INTO " + table + " (" + codeColumn +
              ", CodePers, CodeActi, TypePtg, PtgAuto, ordre) VALUES (:c, 'P1', 'A1', :t, :a, 1)",
          {{":c", code}, {":t", typePtg}, {":a", ptgAuto}});
}

// An element record of P1, A1, E1 on DAY, every number set.
ptgPresence elementRecord() {
    // The numbers all differ, so two swapped columns would be noticed: the third slot's end, for
    // instance, is 1202 while the second's is 1201.
    ptgPresence r;
    r.setCodePers("P1");
    r.setCodeActi("A1");
    r.setCodeElement("E1");
    r.setNumeroDossier("N1");
    r.setJour(DAY);
    r.setValeur("v");
    r.setIndicateurPrevu("P");
    r.setIndicateurReel("P");
    r.setHeudeb(800);
    r.setHeufin(1700);
    r.setHeudeb2(801);
    r.setHeufin2(1701);
    r.setHeudeb3(802);
    r.setHeufin3(1702);
    r.setLsheudeb(900);
    r.setLsheufin(1200);
    r.setLsheudeb2(901);
    r.setLsheufin2(1201);
    r.setLsheudeb3(902);
    r.setLsheufin3(1202);
    return r;
}

// Keeps the element code E1 of the base record. A test whose stored discipline rows have an empty
// CodeElement clears it first.
ptgPresence disciplineRecord(int creneau) {
    ptgPresence r = elementRecord();
    r.setCodeDiscipline("D1");
    r.setCodeCreneau(creneau);
    return r;
}

// Gives an empty map unless exactly one row matches. A missing key also reads as null, so a null
// check on the result means something only beside a check of a real value.
QVariantMap rowOf(const QString& where = "1") {
    const SqlResult r = query("SELECT * FROM MB_POINTAGE WHERE " + where);
    QVariantMap out;
    if (r.size() == 1)
        for (const QString& c : r.data.first().columns())
            out.insert(c, r.data.first().value(c));
    return out;
}

int rowCount(const QString& where = "1") {
    return scalar("SELECT COUNT(*) FROM MB_POINTAGE WHERE " + where).toInt();
}

// Besides the event's own type, the field takes the words "none", "several" and "wrong class", so
// one comparison in the test covers every way a read can go wrong.
struct Outcome {
    QString type;
    bool sqlError = false;
    bool bubbles = false, cancelable = false;
};

// Runs one asynchronous read and waits for its one outcome.
Outcome readAsynch(pointageHandler& store, const std::function<void()>& start) {
    Outcome outcome;
    int outcomes = 0;
    const auto onResult = store.addEventListener("result", [&](Event& e) {
        ++outcomes;
        outcome.type = e.type();
        outcome.bubbles = e.bubbles();
        outcome.cancelable = e.cancelable();
        // A result of another class must not pass for a good one, so its type is overwritten with
        // text that no test expects.
        if (!dynamic_cast<sqlHandlerEvent*>(&e))
            outcome.type = "wrong class";
    });
    const auto onError = store.addEventListener("error", [&](Event& e) {
        ++outcomes;
        outcome.type = e.type();
        // Tells the database's own error event from the plain "error" the store dispatches when it
        // finds no record.
        outcome.sqlError = dynamic_cast<SQLErrorEvent*>(&e) != nullptr;
    });
    // The read starts only once both listeners are attached, so an outcome dispatched immediately
    // is not missed.
    start();
    if (!waitUntil([&] { return outcomes > 0; }))
        outcome.type = "none";
    // Nothing else arrives afterwards.
    QCoreApplication::processEvents();
    if (outcomes > 1)
        outcome.type = "several";
    // The listeners refer to locals of this function. Left on the store, they would write to dead
    // variables at its next event.
    store.removeEventListener(onResult);
    store.removeEventListener(onError);
    return outcome;
}
} // namespace

class TestPointageHandler : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // The handlers are built before init() runs for the first time, because its statements
        // need their tables.
        elementHandler elements;
        disciplineHandler disciplines;
        pointageHandler store;
        QCOMPARE(store.nameDB, QString("MB_POINTAGE"));
    }
    void init() {
        query("DELETE FROM MB_POINTAGE");
        query("DELETE FROM MB_ELEMENT");
        query("DELETE FROM MB_DISCIPLINE");
        insertSubItem("MB_ELEMENT", "E1", "N");
        insertSubItem("MB_DISCIPLINE", "D1", "N");
    }
    void cleanup() {
        // The triggers live in the database and would go on refusing writes in later tests if the
        // test that created them stopped halfway.
        query("DROP TRIGGER IF EXISTS refuse_update");
        query("DROP TRIGGER IF EXISTS refuse_insert");
        Clock::reset();
    }

    void tableHasEveryColumnAndItsIndexes() {
        QStringList columns;
        // Sorting by cid keeps the columns in declaration order, so the comparison covers the
        // order as well as the types. The name notnull is quoted because it is an SQL keyword in
        // SQLite.
        for (const SqlRow& row : query("SELECT name, type, \"notnull\", dflt_value, pk FROM "
                                       "pragma_table_info('MB_POINTAGE') ORDER BY cid")
                                     .data)
            columns << row.text("name") + " " + row.text("type") +
                           (row.integer("notnull") ? " NOT NULL" : "") +
                           (row.isNull("dflt_value") ? "" : " default " + row.text("dflt_value")) +
                           (row.integer("pk") ? " PK" : "");
        QCOMPARE(
            columns.join(", "),
            QString(
                "id INTEGER NOT NULL PK, CodeElement TEXT NOT NULL, CodeDisc TEXT, CodePers TEXT NOT NULL, "
                "CodeActi TEXT NOT NULL, NumeroDossier TEXT NOT NULL, Jour TEXT, CodeCreneau INT default "
                "0, Valeur TEXT, IndicateurPrevu TEXT, IndicateurReel TEXT, HeureDeb INT, HeureFin INT, "
                "Heudeb INT, Termine INT, Heufin INT, Heudeb2 INT, Heufin2 INT, Heudeb3 INT, Heufin3 INT, "
                "Lsheudeb INT, Lsheufin INT, Lsheudeb2 INT, Lsheufin2 INT, Lsheudeb3 INT, Lsheufin3 INT, "
                "DateCharg TEXT, DateDecharg TEXT, DatePtg TEXT, CodeStr TEXT, LibelleStr TEXT, "
                "CodeEcole TEXT, LibelleEcole TEXT, CodeNiveau TEXT, LibelleNiveau TEXT, CodeClasse "
                "TEXT, LibelleClasse TEXT, CodeGRP TEXT, LibelleGRP TEXT, LibelleDisc TEXT"));

        QStringList indexes;
        // Origin 'c' keeps the indexes made by CREATE INDEX and leaves out those SQLite adds by
        // itself for constraints.
        for (const SqlRow& index : query("SELECT name, \"unique\" FROM pragma_index_list('MB_POINTAGE') "
                                         "WHERE origin = 'c' ORDER BY name")
                                       .data) {
            QStringList on;
            for (const SqlRow& c :
                 query("SELECT name FROM pragma_index_info(:i) ORDER BY seqno", {{":i", index.text("name")}})
                     .data)
                on << c.text("name");
            indexes << index.text("name") + (index.integer("unique") ? " unique " : " ") + on.join(",");
        }
        // SQLite treats NULLs in a unique index as different from one another. Since element
        // records have a NULL CodeDisc, this index holds back duplicates of disciplines only.
        QCOMPARE(indexes, QStringList({"idx_ptg_jour Jour",
                                       "idx_ptg_pers_acti_elem_jour unique "
                                       "CodePers,CodeActi,CodeElement,CodeDisc,CodeCreneau,Jour",
                                       "idx_ptg_pers_acti_jour CodePers,CodeActi,Jour"}));
    }

    // The insert takes the planned hours as entered ones, today's UTC date as
    // load day and no stamps; saving again updates that one row in place.
    void saveInsertsThenUpdatesInPlace() {
        pointageHandler store;
        ptgPresence r = elementRecord();
        // Set to 8:30 on purpose: the insert ignores the entered hour and stores the planned 800
        // in HeureDeb. The DatePtg set next is likewise left NULL.
        r._heureDebut = local(2020, 3, 5, 8, 30);
        r.setDatePtg(local(2020, 3, 5, 9, 0));
        QVERIFY(store.setPointage(r));
        QVariantMap row = rowOf();
        QCOMPARE(row.value("CodeElement").toString(), QString("E1"));
        QVERIFY(row.value("CodeDisc").isNull());
        QCOMPARE(row.value("CodeCreneau").toInt(), 0);
        QCOMPARE(row.value("HeureDeb").toInt(), 800);
        QCOMPARE(row.value("HeureFin").toInt(), 1700);
        QCOMPARE(row.value("DateCharg").toString(), scalar("SELECT date('now')").toString());
        QVERIFY(row.value("DatePtg").isNull());
        QVERIFY(row.value("DateDecharg").isNull());
        // Unfinished is stored as NULL, not 0, both by the insert and by the update further down;
        // only a finished record gets a 1.
        QVERIFY(row.value("Termine").isNull());
        QVERIFY(row.value("LibelleDisc").isNull());
        QCOMPARE(row.value("Lsheufin3").toInt(), 1202);

        // 00:00 is an hour (0), no departure is NULL; a planned 0 is NULL, a slot bound 0 stays 0.
        r._heureDebut = local(2020, 3, 5, 0, 0);
        r._heureFin = QDateTime();
        r.setHeudeb(0);
        r.setLsheudeb(0);
        r.setIndicateurReel("");
        // Half past midnight local time would fall on another day or hour if the stamp were
        // converted to UTC in most zones, so the text compared below shows it is stored as local
        // time.
        r.setDatePtg(local(2020, 3, 5, 0, 30, 15));
        r.setDateDecharg(local(2020, 3, 6, 23, 59, 59));
        r.setDateCharg(local(2020, 3, 2));
        QVERIFY(store.setPointage(r));
        QCOMPARE(rowCount(), 1);
        row = rowOf();
        // Compared as a QVariant because toInt() would also turn NULL into 0 and hide the
        // difference between midnight and no hour.
        QCOMPARE(row.value("HeureDeb"), QVariant(0));
        QVERIFY(row.value("HeureFin").isNull());
        QVERIFY(row.value("Heudeb").isNull());
        QCOMPARE(row.value("Lsheudeb"), QVariant(0));
        QVERIFY(row.value("IndicateurReel").isNull());
        QVERIFY(row.value("Termine").isNull());
        QCOMPARE(row.value("DatePtg").toString(), QString("2020-03-05 00:30:15"));
        QCOMPARE(row.value("DateDecharg").toString(), QString("2020-03-06 23:59:59"));
        QCOMPARE(row.value("DateCharg").toString(), QString("2020-03-02"));

        r.setTermine(true);
        QVERIFY(store.setPointage(r));
        QCOMPARE(rowOf().value("Termine"), QVariant(1));
    }

    // The file number column refuses NULL: an empty one is kept as empty text,
    // so that the entry still reaches the table.
    void emptyFileNumberDoesNotLoseTheUpdate() {
        insertRow({{"NumeroDossier", ""}});
        ptgPresence r = elementRecord();
        // The stored row has the empty file number too. If the save turned the empty text into
        // NULL, the column would refuse the whole update and the indicator would remain 'A'.
        r.setNumeroDossier("");
        r.setIndicateurReel("P");
        QVERIFY(pointageHandler().setPointage(r));
        QCOMPARE(rowOf().value("IndicateurReel").toString(), QString("P"));
        QCOMPARE(rowOf().value("NumeroDossier").toString(), QString(""));
    }

    void checkOffDuplicatesElementsButNotDisciplines() {
        pointageHandler store;
        // With false as third argument the save inserts without first updating a matching row. The
        // second identical element record therefore becomes a second row, as its NULL CodeDisc
        // keeps the unique index out of play.
        QVERIFY(store.setPointage(elementRecord(), true, false));
        QVERIFY(store.setPointage(elementRecord(), true, false));
        QCOMPARE(rowCount("CodeDisc IS NULL"), 2);

        ptgPresence first = disciplineRecord(1);
        first.setValeur("first");
        QVERIFY(store.setPointage(first, true, false));
        ptgPresence second = disciplineRecord(1);
        second.setValeur("second");
        // Refused by the unique index: reported, and the first row stays as it was.
        QVERIFY(!store.setPointage(second, true, false));
        QCOMPARE(rowCount("CodeDisc = 'D1'"), 1);
        QCOMPARE(scalar("SELECT Valeur FROM MB_POINTAGE WHERE CodeDisc = 'D1'").toString(), QString("first"));
    }

    void updateReachesTheRowsOfTheKey() {
        // Same person, activity, element and day as the record saved below, so one save changes
        // both this row and the next.
        insertRow({{"Valeur", "a"}});
        insertRow({{"Valeur", "b"}}); // a duplicate element record
        insertRow({{"Valeur", "other day"}, {"Jour", "2020-03-06"}});
        insertRow({{"CodeElement", ""}, {"CodeDisc", "D1"}, {"CodeCreneau", 1}, {"Valeur", "slot 1"}});
        insertRow({{"CodeElement", ""}, {"CodeDisc", "D1"}, {"CodeCreneau", 2}, {"Valeur", "slot 2"}});
        pointageHandler store;
        ptgPresence e = elementRecord();
        e.setValeur("saved");
        QVERIFY(store.setPointage(e));
        QCOMPARE(rowCount("CodeDisc IS NULL AND Valeur = 'saved'"), 2);
        QCOMPARE(rowCount("Valeur = 'other day'"), 1);

        ptgPresence d = disciplineRecord(2);
        // The slot rows were inserted with an empty CodeElement, so the record has to match them
        // in that as well.
        d.setCodeElement("");
        d.setValeur("saved 2");
        QVERIFY(store.setPointage(d));
        QCOMPARE(rowCount("CodeDisc = 'D1' AND Valeur = 'slot 1'"), 1);
        QCOMPARE(rowCount("CodeDisc = 'D1' AND Valeur = 'saved 2' AND CodeCreneau = 2"), 1);
        // Still the five rows inserted above: both saves found something to update and added
        // nothing.
        QCOMPARE(rowCount(), 5);
    }

    // A save whose statement fails says so; the caller's transaction keeps its other work.
    void failedSaveIsReported() {
        insertRow({});
        // ABORT undoes only the failing statement and leaves an open transaction usable, which the
        // second half of the test depends on.
        query("CREATE TRIGGER refuse_update BEFORE UPDATE ON MB_POINTAGE BEGIN SELECT RAISE(ABORT, 'refus'); "
              "END");
        query("CREATE TRIGGER refuse_insert BEFORE INSERT ON MB_POINTAGE WHEN NEW.Valeur = 'refused' BEGIN "
              "SELECT "
              "RAISE(ABORT, 'refus'); END");
        pointageHandler store;
        QVERIFY(!store.setPointage(elementRecord()));
        // A save that runs its own transaction must also close it on failure, or the begin() below
        // would meet one already open.
        QVERIFY(!sqlHandler::getInstance()->sqlConnection()->inTransaction());

        ptgPresence other = elementRecord();
        other.setCodeElement("E2");
        ptgPresence refused = elementRecord();
        refused.setCodeElement("E3");
        refused.setValeur("refused");
        SqlConnection* connection = sqlHandler::getInstance()->sqlConnection();
        QVERIFY(connection->begin());
        // False as second argument leaves the transaction to the caller. No row exists for E2, so
        // the update touches nothing, the row trigger does not fire and the insert goes through.
        QVERIFY(store.setPointage(other, false));
        QVERIFY(!store.setPointage(refused, false));
        QVERIFY(connection->commit());
        QCOMPARE(rowCount("CodeElement = 'E2'"), 1);
        QCOMPARE(rowCount("CodeElement = 'E3'"), 0);
        // The refused record carried 'P', so the 'A' shows that the stored row was not altered by
        // the failed update.
        QCOMPARE(rowCount("CodeElement = 'E1' AND IndicateurReel = 'A'"), 1);
    }

    void synchronousReaderBuildsTheSubItemsKind() {
        insertRow({{"CodeElement", "E1"},
                   {"IndicateurReel", "A"},
                   {"Valeur", "true"},
                   {"DatePtg", "2020-03-05 09:00:00"},
                   {"DateDecharg", "2020-03-06 18:00:00"},
                   {"Termine", 1},
                   {"HeureDeb", 830},
                   {"HeureFin", 0},
                   {"Heudeb", 800},
                   {"Lsheufin", 1200}});
        pointageHandler store;
        QList<std::shared_ptr<ptg>> list = store.getPointagesElement("P1", "A1", "E1", 0, DAY);
        QCOMPARE(list.size(), 1);
        auto presence = std::dynamic_pointer_cast<ptgPresence>(list.first());
        QVERIFY(presence);
        QVERIFY(presence->selected); // Valeur "true" ticks it
        // The row has both Termine and DatePtg filled, yet this reader leaves them unset; the
        // asynchronous reader below does hand them over.
        QVERIFY(!presence->Termine());
        QVERIFY(!presence->DatePtg().isValid());
        QCOMPARE(presence->DateDecharg(), local(2020, 3, 6, 18));
        QCOMPARE(presence->Jour(), local(2020, 3, 5));
        QCOMPARE(DateUtils::getHeureToInt(presence->heureDebut()), 830);
        // HeureFin is 0 in the row, and the reader returns that as no departure rather than as
        // midnight.
        QVERIFY(!presence->heureFin().isValid());
        QCOMPARE(presence->Heudeb(), 800);
        QCOMPARE(presence->Lsheufin(), 1200);

        // The stored record stays the same. Changing only the sub-item's type makes the next read
        // build the other class, so the kind is looked up at each read.
        query("UPDATE MB_ELEMENT SET TypePtg = 'O'");
        list = store.getPointagesElement("P1", "A1", "E1", 0, DAY);
        QCOMPARE(list.size(), 1);
        auto hours = std::dynamic_pointer_cast<ptgHoraire>(list.first());
        QVERIFY(hours);
        QCOMPARE(hours->ptgAuto(), QString());

        // No sub-item row: no kind, no records.
        QVERIFY(store.getPointagesElement("P1", "A1", "E9", 0, DAY).isEmpty());
        // Even with a matching record the list stays empty, because MB_ELEMENT has no E9 to give
        // the kind.
        insertRow({{"CodeElement", "E9"}});
        QVERIFY(store.getPointagesElement("P1", "A1", "E9", 0, DAY).isEmpty());
    }

    void disciplineSlots() {
        insertRow({{"CodeElement", ""}, {"CodeDisc", "D1"}, {"CodeCreneau", 1}});
        insertRow({{"CodeElement", ""}, {"CodeDisc", "D1"}, {"CodeCreneau", 2}});
        insertRow({{"CodeElement", ""}, {"CodeDisc", "D1"}, {"CodeCreneau", 2}, {"Jour", "2020-03-06"}});
        pointageHandler store;
        QList<int> creneaux;
        for (const auto& r : store.getPointagesDiscipline("P1", "A1", "D1", 0, DAY))
            creneaux << r->CodeCreneau();
        // Sorted so that the check does not rest on the order in which the rows come back.
        std::sort(creneaux.begin(), creneaux.end());
        QCOMPARE(creneaux, QList<int>({1, 2}));
        // Slot 0 in the call above meant every slot of the day, giving 1 and 2; any other number,
        // as here, selects that slot alone. The row of 6 March is left out by the day.
        const auto two = store.getPointagesDiscipline("P1", "A1", "D1", 2, DAY);
        QCOMPARE(two.size(), 1);
        QCOMPARE(two.first()->CodeCreneau(), 2);
        QCOMPARE(two.first()->CodeDiscipline(), QString("D1"));

        discipline d;
        d.setCodePers("P1");
        d.setCodeActi("A1");
        d.setCodeDiscipline("D1");
        d.setTypePtg("N");
        d.setCodeCreneau(2);
        // The model object passes on its own slot, 2, so it receives one record and not both of
        // the day.
        d.loadPointage(DAY);
        QCOMPARE(d.ListePointages.size(), 1);
        QVERIFY(d.getPointage(2));
        element e;
        e.setCodePers("P1");
        e.setCodeActi("A1");
        e.setCodeElement("E1");
        e.loadPointage(DAY);
        // The day holds only discipline rows, whose CodeElement is empty, so the element E1 must
        // not pick them up.
        QVERIFY(e.ListePointages.isEmpty());
    }

    void asynchronousReader() {
        query("UPDATE MB_DISCIPLINE SET TypePtg = 'O', PtgAuto = 'F'");
        insertRow({{"IndicateurReel", "A"},
                   {"Valeur", "true"},
                   {"DatePtg", "2020-03-05 09:00:00"},
                   {"Termine", 1}});
        insertRow({{"CodeElement", ""}, {"CodeDisc", "D1"}, {"CodeCreneau", 1}, {"HeureDeb", 900}});
        insertRow({{"CodeElement", ""}, {"CodeDisc", "D1"}, {"CodeCreneau", 2}});

        pointageHandler store;
        // E1 still has type 'N' from init(), so presence records are expected here, while D1 was
        // switched to 'O' above and yields hours.
        Outcome outcome = readAsynch(store, [&] { store.getAsynchPointagesElement("P1", "A1", "E1", DAY); });
        QCOMPARE(outcome.type, QString("result"));
        QVERIFY(outcome.bubbles && outcome.cancelable);
        QCOMPARE(store.ListePointage.size(), 1);
        auto presence = std::dynamic_pointer_cast<ptgPresence>(store.ListePointage.first());
        QVERIFY(presence);
        QVERIFY(!presence->selected); // only the entered indicator ticks it here
        QVERIFY(presence->Termine());
        QCOMPARE(presence->DatePtg(), local(2020, 3, 5, 9));

        outcome = readAsynch(store, [&] { store.getAsynchPointagesDiscipline("P1", "A1", "D1", DAY); });
        QCOMPARE(outcome.type, QString("result"));
        QCOMPARE(store.ListePointage.size(), 2); // every slot
        for (const auto& r : store.ListePointage) {
            auto hours = std::dynamic_pointer_cast<ptgHoraire>(r);
            QVERIFY(hours);
            QCOMPARE(hours->ptgAuto(), QString("F"));
            QCOMPARE(hours->CodeDiscipline(), QString("D1"));
        }

        // No row: an "error" of the store's own, and an empty list.
        outcome =
            readAsynch(store, [&] { store.getAsynchPointagesElement("P1", "A1", "E1", QDate(2020, 3, 7)); });
        // The list held two records from the previous read; a read that finds nothing must clear
        // it, not leave the old ones in place.
        QCOMPARE(outcome.type, QString("error"));
        QVERIFY(!outcome.sqlError);
        QVERIFY(store.ListePointage.isEmpty());

        // A failing query: the statement's own error event, passed on.
        query("ALTER TABLE MB_ELEMENT RENAME TO MB_ELEMENT_AWAY");
        outcome = readAsynch(store, [&] { store.getAsynchPointagesElement("P1", "A1", "E1", DAY); });
        // The name is restored before the checks, because a failed check leaves the function at
        // once and every later test needs MB_ELEMENT.
        query("ALTER TABLE MB_ELEMENT_AWAY RENAME TO MB_ELEMENT");
        QCOMPARE(outcome.type, QString("error"));
        QVERIFY(outcome.sqlError);
    }

    void dayOperations() {
        pointageHandler store;
        QVERIFY(!store.existPointage());
        QVERIFY(!store.getPrevPointage(DAY).isValid());
        insertRow({{"Jour", "2020-03-02"}});
        insertRow({{"Jour", "2020-03-05"}, {"Termine", 1}});
        insertRow({{"Jour", "2020-03-05"}, {"CodeElement", "E2"}});
        insertRow({{"Jour", "2020-03-09"}});
        QVERIFY(store.existPointage());

        // The day asked about is never its own neighbour: from 5 March the answers are 2 and 9
        // March. At either end of the stored days the result is an invalid date.
        QCOMPARE(store.getPrevPointage(DAY), local(2020, 3, 2));
        QCOMPARE(store.getNextPointage(DAY), local(2020, 3, 9));
        QVERIFY(!store.getPrevPointage(QDate(2020, 3, 2)).isValid());
        QVERIFY(!store.getNextPointage(QDate(2020, 3, 9)).isValid());
        // The starting day need not have records itself: nothing is stored for 3 March, and the
        // search still finds the 5th.
        QCOMPARE(store.getNextPointage(QDate(2020, 3, 3)), local(2020, 3, 5));

        QVERIFY(!store.isTermine(QDate(2020, 3, 9)));
        QVERIFY(store.terminePointageJour(QDate(2020, 3, 9)));
        QVERIFY(store.isTermine(QDate(2020, 3, 9)));
        QCOMPARE(scalar("SELECT Termine FROM MB_POINTAGE WHERE Jour = '2020-03-09'"), QVariant(1));

        // Finished and waiting records alike.
        QVERIFY(store.removePointage(DAY));
        // Both rows of 5 March go, the finished one and the waiting one, which leaves those of 2
        // and 9 March.
        QCOMPARE(rowCount("Jour = '2020-03-05'"), 0);
        QCOMPARE(rowCount(), 2);
        QVERIFY(!sqlHandler::getInstance()->sqlConnection()->inTransaction());
    }

    // The boundary is SQLite's own: exactly one month before today's UTC date stays.
    void purgeOfOldFinishedRecords() {
        const QString boundary = scalar("SELECT date('now', '-1 month')").toString();
        // The modifiers apply from left to right, so this is the day before the boundary even at a
        // month's end. For 31 March 2023, going back a month gives 31 February, which SQLite turns
        // into 3 March, and one day less is 2 March.
        const QString before = scalar("SELECT date('now', '-1 month', '-1 day')").toString();
        insertRow({{"Jour", boundary}, {"Termine", 1}});
        insertRow({{"Jour", before}, {"Termine", 1}, {"CodeElement", "E2"}});
        insertRow({{"Jour", before}, {"CodeElement", "E3"}}); // not finished
        pointageHandler store;
        // Of the three rows only E2 is both finished and older than the boundary, so the count is
        // 1 and the purge below leaves two.
        QCOMPARE(store.getOldPointageTermine(), 1);
        QVERIFY(store.removeOldPointageTermine());
        QCOMPARE(rowCount(), 2);
        QCOMPARE(rowCount("CodeElement = 'E2'"), 0);
        QCOMPARE(store.getOldPointageTermine(), 0);
    }

    void fileNumbers() {
        pointageHandler store;
        // A person without records gives no value at all, not an empty list, so callers must test
        // for it before they read the value.
        QVERIFY(!store.getDossiers("P1").has_value());
        insertRow({{"NumeroDossier", "N1"}});
        insertRow({{"NumeroDossier", "N1"}, {"CodeElement", "E2"}});
        insertRow({{"NumeroDossier", "N2"}, {"CodeElement", "E3"}});
        insertRow({{"NumeroDossier", "N3"}, {"CodePers", "P2"}});
        // N1 appears on two rows but is expected once, and N3 belongs to another person and is
        // left out.
        QStringList dossiers = store.getDossiers("P1").value();
        dossiers.sort();
        QCOMPARE(dossiers, QStringList({"N1", "N2"}));
    }
};

POINTAGE_TEST_MAIN(TestPointageHandler)
#include "tst_pointagehandler.moc"
