/*
 * Checks how day files take their state, icon, label and counts from the records of MB_POINTAGE,
 * and when the store says that records still wait to be unloaded. Tests insert records with
 * insertRecord(), then read the days back through getFichierJour() for one day,
 * getListePointages() for the list, or the asynchronous query that readDays() runs and that fills
 * ListeJrsPointage. The tables and the two mode settings are shared by the whole class, so init()
 * empties and resets them before each test. Two tests rename a table for a while to make a query
 * fail.
 */
#include "TestSupport.h"
#include "events/PropertyChangeEvent.h"
#include "handler/activiteHandler.h"
#include "handler/disciplineHandler.h"
#include "handler/elementHandler.h"
#include "handler/parametreHandler.h"
#include "handler/pointageHandler.h"
#include "handler/sqlHandler.h"
#include "model/fichier.h"
#include "platform/SqlEvents.h"
#include "utils/dateutils/DateUtils.h"

namespace {
// A failed statement only prints a warning, so a bad insert shows up later as a wrong count and
// not here.
SqlResult query(const QString& sql, const SqlParameters& params = {}) {
    SqlResult result;
    SqlError error;
    if (!sqlHandler::getInstance()->sqlConnection()->engine()->run(sql, params, &result, &error))
        qWarning() << "test query failed:" << sql << error.message;
    return result;
}

// The map's keys serve as both column names and placeholders: "Jour" also gives ":Jour". One loop
// fills all three lists, which keeps them in step. Only the values are bound; table and column
// names go into the SQL as they are.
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

// A record of MB_POINTAGE as the load leaves it (loaded, not entered, not
// sent, not finished), of a child of its own with its activity and element
// of presence; the named columns override.
void insertRecord(const QString& jour, const QVariantMap& columns = {}) {
    // Never reset, not even when init() empties the tables, so the codes P1, P2 and so on stay
    // unique for the whole run and no two records share a child.
    static int serial = 0;
    const QString child = QString("P%1").arg(++serial);
    insertInto("MB_PERSONNE", {{"CodePers", child}, {"TypeIns", "I"}});
    insertInto("MB_ACTIVITE", {{"CodePers", child},
                               {"CodeActi", "A1"},
                               {"CodeActiEdi", "A1"},
                               {"DateDebut", "2020-01-01"},
                               {"DateFin", "2020-12-31"},
                               {"TypePtg", "P"},
                               {"TypePtgHorAvecPrev", "N"},
                               {"IsTap", 0}});
    insertInto(
        "MB_ELEMENT",
        {{"CodeElement", "E1"}, {"CodePers", child}, {"CodeActi", "A1"}, {"TypePtg", "N"}, {"ordre", 1}});
    QVariantMap row{
        {"CodePers", child}, {"CodeActi", "A1"},       {"CodeElement", "E1"},   {"NumeroDossier", "N1"},
        {"Jour", jour},      {"IndicateurPrevu", "P"}, {"IndicateurReel", "P"}, {"DateCharg", "2020-03-01"}};
    // Replaces a default of the same name or adds a new column: {"DateCharg", QVariant()} empties
    // the loading date, {"Termine", 1} is added.
    for (auto it = columns.begin(); it != columns.end(); ++it)
        row.insert(it.key(), it.value());
    insertInto("MB_POINTAGE", row);
}

void setModes(const QString& typPtg, const QString& typDec) {
    parametreHandler settings;
    settings.setParametre("PA_TYPPTG", typPtg);
    settings.setParametre("PA_TYPDEC", typDec);
}

const QVariantMap kEntered{{"DatePtg", "2020-03-04 10:00:00"}};
// A sent record has a DateDecharg but no DatePtg, because marking a record as unloaded clears its
// entry time.
const QVariantMap kSent{{"DatePtg", QVariant()}, {"DateDecharg", "2020-03-04 18:00:00"}};
const QVariantMap kFinished{{"DatePtg", QVariant()}, {"DateDecharg", "2020-03-04 18:00:00"}, {"Termine", 1}};

// QCOMPARE on two QDateTime values compares instants, so the expected midnight has to be in local
// time like the day file's own.
QDateTime midnight(int y, int m, int d) {
    return QDateTime(QDate(y, m, d), QTime(0, 0), Qt::LocalTime);
}

QStringList days(const QList<std::shared_ptr<fichier>>& files) {
    QStringList out;
    for (const auto& f : files)
        out << f->aDate().toString("yyyy-MM-dd HH:mm");
    return out;
}

// Runs the asynchronous day query and waits for its one outcome.
QString readDays(pointageHandler& store) {
    // The outcome is kept as a word so that a failing QCOMPARE tells what happened, such as "wrong
    // class" for an event with the right name but another type.
    QString outcome;
    int outcomes = 0;
    const auto onResult = store.addEventListener("result", [&](Event& e) {
        ++outcomes;
        outcome = dynamic_cast<SQLEvent*>(&e) ? "result" : "wrong class";
    });
    const auto onError = store.addEventListener("error", [&](Event& e) {
        ++outcomes;
        outcome = dynamic_cast<SQLErrorEvent*>(&e) ? "error" : "wrong class";
    });
    // The returned list has to be empty at this point: the days arrive later, in ListeJrsPointage.
    const auto started = store.getAsynchListePointages("pointage");
    if (!started.isEmpty())
        return "list not empty at once";
    if (!waitUntil([&] { return outcomes > 0; }))
        outcome = "none";
    // The wait ends at the first outcome. One more pass of the event loop lets a second one that
    // is already queued arrive, which then counts as "several".
    QCoreApplication::processEvents();
    if (outcomes > 1)
        outcome = "several";
    // The lambdas refer to locals of this function, so they must be off the store before those
    // locals go.
    store.removeEventListener(onResult);
    store.removeEventListener(onError);
    return outcome;
}
} // namespace

class TestDayFiles : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // The people table is built by its own store; the unload selection
        // reads only the child's code and registration type.
        query("CREATE TABLE IF NOT EXISTS MB_PERSONNE (CodePers TEXT, TypeIns TEXT)");
        // Nothing else in this class creates MB_ACTIVITE, MB_ELEMENT or MB_POINTAGE; constructing
        // the handlers has to leave them in place for init() and the inserts.
        activiteHandler activites;
        elementHandler elements;
        disciplineHandler disciplines;
        pointageHandler store;
        QCOMPARE(store.nameDB, QString("MB_POINTAGE"));
    }
    // Qt Test also calls this before each data row, so the records of one row do not add to those
    // of the next.
    void init() {
        for (const char* table : {"MB_PERSONNE", "MB_ACTIVITE", "MB_ELEMENT", "MB_POINTAGE"})
            query(QString("DELETE FROM ") + table);
        // Entry mode C: every entered record not yet sent is to unload.
        setModes("C", "R");
    }

    void newDayFileWaitsForLoading() {
        fichier day;
        QCOMPARE(day.etat(), fichier::ETAT_ATTENTE_CHARGEMENT);
        QCOMPARE(day.icon(), fichier::imgAttenteChargement);
        QVERIFY(!day.selected());
        QVERIFY(!day.Termine());
        QCOMPARE(day.total(), 0);
        QVERIFY(!day.aDate().isValid());
        // The four state icons ship with the application.
        for (const QString& icon : {fichier::imgAttenteChargement, fichier::imgPointage,
                                    fichier::imgDechargement, fichier::imgTermine})
            QVERIFY2(!QIcon(icon).pixmap(32, 32).isNull(), qPrintable(icon));
    }

    void iconFollowsTheState_data() {
        QTest::addColumn<int>("etat");
        QTest::addColumn<QString>("icon");
        QTest::newRow("0") << 0 << fichier::imgAttenteChargement;
        QTest::newRow("1") << 1 << fichier::imgPointage;
        QTest::newRow("2") << 2 << fichier::imgDechargement;
        QTest::newRow("3") << 3 << fichier::imgTermine;
        // Outside the four states the icon stays what it was.
        QTest::newRow("7") << 7 << fichier::imgTermine;
    }
    void iconFollowsTheState() {
        QFETCH(int, etat);
        QFETCH(QString, icon);
        fichier day;
        // Starting from the finished state gives row 7 an icon to keep: setIcon() then meets a
        // state without an icon of its own and must leave imgTermine in place.
        day.setEtat(fichier::ETAT_TERMINE);
        day.setIcon();
        day.setEtat(etat);
        day.setIcon();
        QCOMPARE(day.icon(), icon);
    }

    // Six setter calls are expected to give five events, because the second setSelected(true)
    // changes nothing and must stay silent.
    void fieldChangesRedrawTheRow() {
        fichier day;
        QStringList changed;
        day.addEventListener(PropertyChangeEvent::PROPERTY_CHANGE,
                             [&](Event& e) { changed << static_cast<PropertyChangeEvent&>(e).property(); });
        day.setSelected(true);
        day.setSelected(true);
        day.setEtat(fichier::ETAT_POINTAGE);
        day.setIcon();
        day.setTotal(12);
        day.setInfo("x");
        QCOMPARE(changed, QStringList({"selected", "etat", "icon", "total", "info"}));
    }

    void loadingLabelCountsChildren() {
        // Records of that day wait to be unloaded: the loading context does not count them.
        insertRecord("2020-03-03", {{"DatePtg", "2020-03-03 10:00:00"}});
        fichier day;
        day.setADate(midnight(2020, 3, 3));
        // Set by hand and different from the single record in the table, so the 12 in the info can
        // only come from this field.
        day.setTotal(12);
        day.SetLabel("chargement");
        QCOMPARE(day.label(), QString("Mardi 3 Mars 2020"));
        QCOMPARE(day.info(), QString("12 enfant(s)"));
    }

    void otherContextKeepsTheInfo() {
        fichier day;
        day.setADate(midnight(2021, 1, 1));
        day.setInfo("avant");
        day.SetLabel("autre");
        QCOMPARE(day.label(), QString("Vendredi 1 Janvier 2021"));
        QCOMPARE(day.info(), QString("avant"));
    }

    void dayFilesCarryTheDaysCounts() {
        // Inserted out of order: the days come out earliest first.
        insertRecord("2020-03-06");
        // 4 March gets three records: one entered but not loaded, one loaded, sent and finished,
        // and one only loaded. That makes total 3, nbCharg 2, nbPtg 1 and nbDecharg 1, and the one
        // finished record is enough to make the whole day finished.
        insertRecord("2020-03-04", {{"DateCharg", QVariant()}, {"DatePtg", "2020-03-04 09:00:00"}});
        insertRecord("2020-03-04", {{"DateDecharg", "2020-03-04 18:00:00"}, {"Termine", 1}});
        insertRecord("2020-03-04");
        insertRecord("2020-02-28");
        pointageHandler store;
        const auto files = store.getListePointages("chargement");
        QCOMPARE(days(files), QStringList({"2020-02-28 00:00", "2020-03-04 00:00", "2020-03-06 00:00"}));
        const fichier& d = *files.at(1);
        QCOMPARE(d.total(), 3);
        QCOMPARE(d.nbCharg(), 2);
        QCOMPARE(d.nbPtg(), 1);
        QCOMPARE(d.nbDecharg(), 1);
        QVERIFY(d.Termine());
        QVERIFY(!files.at(0)->Termine());
        QCOMPARE(d.label(), QString("Mercredi 4 Mars 2020"));
        QCOMPARE(d.info(), QString("3 enfant(s)"));
        QVERIFY(!d.selected());
    }

    void oneDaysFile() {
        insertRecord("2020-03-04");
        insertRecord("2020-03-05");
        insertRecord("2020-03-05");
        pointageHandler store;
        // A day without records gives a null pointer and not an empty file, so callers have to
        // test the result.
        QVERIFY(!store.getFichierJour("pointage", QDate(2020, 3, 6)));
        const auto day = store.getFichierJour("chargement", QDate(2020, 3, 5));
        QVERIFY(day);
        QCOMPARE(day->aDate(), midnight(2020, 3, 5));
        QCOMPARE(day->total(), 2);
        QCOMPARE(day->info(), QString("2 enfant(s)"));
        QVERIFY(!day->selected());
    }

    // Each row pairs the records of 4 March and an entry mode with the state, icon and info texts
    // they should lead to. In both texts the first number counts the records waiting to be
    // unloaded and the second all records of the day, so one entered, one loaded and one sent
    // record give "1/3".
    void dayStateFromItsRecords_data() {
        QTest::addColumn<QList<QVariantMap>>("records");
        QTest::addColumn<QString>("typPtg");
        QTest::addColumn<int>("etat");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("pointage");
        QTest::addColumn<QString>("dechargement");
        const QVariantMap loaded;
        const QVariantMap notLoaded{{"DateCharg", QVariant()}};
        QTest::newRow("entered") << QList<QVariantMap>{loaded, loaded} << "C" << fichier::ETAT_POINTAGE
                                 << fichier::imgPointage << "0/2 pointage(s)"
                                 << "0/2 pointage(s) à décharger";
        QTest::newRow("not loaded, nothing to send")
            << QList<QVariantMap>{notLoaded} << "C" << fichier::ETAT_POINTAGE << fichier::imgPointage
            << "0/1 pointage(s)"
            << "0/1 pointage(s) à décharger";
        QTest::newRow("all sent") << QList<QVariantMap>{kSent, kSent} << "C" << fichier::ETAT_POINTAGE
                                  << fichier::imgPointage << "0/2 pointage(s)"
                                  << "0/2 pointage(s) à décharger";
        QTest::newRow("waiting over entered")
            << QList<QVariantMap>{kEntered, loaded, kSent} << "C" << fichier::ETAT_DECHARGEMENT
            << fichier::imgDechargement << "1/3 pointage(s)"
            << "1/3 pointage(s) à décharger";
        // Loading plays no part in the selection: a record with a DatePtg waits even when its
        // DateCharg is empty, hence 1/1.
        QTest::newRow("waiting, not loaded")
            << QList<QVariantMap>{{{"DateCharg", QVariant()}, {"DatePtg", "2020-03-04 10:00:00"}}} << "C"
            << fichier::ETAT_DECHARGEMENT << fichier::imgDechargement << "1/1 pointage(s)"
            << "1/1 pointage(s) à décharger";
        // Entered records that the modes select for nothing.
        QTest::newRow("modes select nothing")
            << QList<QVariantMap>{kEntered, kEntered} << "P" << fichier::ETAT_POINTAGE << fichier::imgPointage
            << "0/2 pointage(s)"
            << "0/2 pointage(s) à décharger";
        // One finished, three entered and six merely loaded records make ten. The three waiting
        // ones still show as 3/10, but the finished state wins over the unloading state.
        QList<QVariantMap> ten{kFinished, kEntered, kEntered, kEntered};
        while (ten.size() < 10)
            ten << loaded;
        QTest::newRow("finished over waiting")
            << ten << "C" << fichier::ETAT_TERMINE << fichier::imgTermine << "3/10 pointage(s)"
            << "3/10 pointage(s) à décharger";
    }
    void dayStateFromItsRecords() {
        QFETCH(QList<QVariantMap>, records);
        QFETCH(QString, typPtg);
        QFETCH(int, etat);
        QFETCH(QString, icon);
        QFETCH(QString, pointage);
        QFETCH(QString, dechargement);
        // Replaces the modes set by init(). With C as the entry mode the entered records are
        // selected even beside X; with P none are.
        setModes(typPtg, "X");
        for (const QVariantMap& record : records)
            insertRecord("2020-03-04", record);
        // This second day must stay in the entry state whatever the first one holds, which shows
        // that the counts are kept per day.
        insertRecord("2020-03-05");
        pointageHandler store;

        const auto day = store.getFichierJour("pointage", QDate(2020, 3, 4));
        QVERIFY(day);
        QCOMPARE(day->etat(), etat);
        QCOMPARE(day->icon(), icon);
        QCOMPARE(day->label(), QString("Mercredi 4 Mars 2020"));
        QCOMPARE(day->info(), pointage);
        QCOMPARE(store.getFichierJour("dechargement", QDate(2020, 3, 4))->info(), dechargement);

        // The list, and the asynchronous query further down, must agree with the single-day call,
        // so a rule changed in one route alone fails here.
        const auto all = store.getListePointages("dechargement");
        QCOMPARE(all.size(), 2);
        QCOMPARE(all.first()->etat(), etat);
        QCOMPARE(all.first()->info(), dechargement);
        QCOMPARE(all.last()->etat(), fichier::ETAT_POINTAGE);

        QCOMPARE(readDays(store), QString("result"));
        QCOMPARE(store.ListeJrsPointage.size(), 2);
        QCOMPARE(store.ListeJrsPointage.first()->etat(), etat);
        QCOMPARE(store.ListeJrsPointage.first()->icon(), icon);

        // Records wait for the update check only on a day that is not finished.
        QCOMPARE(store.isPointagesADecharger(), etat == fichier::ETAT_DECHARGEMENT);
    }

    void failedCountMeansRecordsWait() {
        insertRecord("2020-03-04", kSent);
        insertRecord("2020-03-05", kFinished);
        pointageHandler store;
        QVERIFY(!store.isPointagesADecharger());
        // The selection cannot run; the day query still can.
        query("ALTER TABLE MB_PERSONNE RENAME TO MB_PERSONNE_MOVED");
        QVERIFY(store.isPointagesADecharger());
        const auto days = store.getListePointages("pointage");
        // Renamed back before the comparisons below, because a failing QCOMPARE leaves the
        // function at once.
        query("ALTER TABLE MB_PERSONNE_MOVED RENAME TO MB_PERSONNE");
        QCOMPARE(days.size(), 2);
        // When the selection fails, the day is treated as waiting although its text still says
        // 0/1. The finished day below keeps its state, which ranks higher.
        QCOMPARE(days.first()->etat(), fichier::ETAT_DECHARGEMENT);
        QCOMPARE(days.first()->info(), QString("0/1 pointage(s)"));
        QCOMPARE(days.last()->etat(), fichier::ETAT_TERMINE);
    }

    void asynchronousDayQuery() {
        pointageHandler store;
        // No day: an empty list and the ordinary result.
        store.ListeJrsPointage.append(std::make_shared<fichier>());
        // The file appended above must be gone afterwards: an empty result replaces the old list.
        QCOMPARE(readDays(store), QString("result"));
        QVERIFY(store.ListeJrsPointage.isEmpty());

        insertRecord("2020-03-06");
        insertRecord("2020-03-02", {{"Termine", 1}});
        insertRecord("2020-03-06");
        QCOMPARE(readDays(store), QString("result"));
        QCOMPARE(days(store.ListeJrsPointage), QStringList({"2020-03-02 00:00", "2020-03-06 00:00"}));
        QCOMPARE(store.ListeJrsPointage.at(1)->total(), 2);
        QCOMPARE(store.ListeJrsPointage.at(0)->etat(), fichier::ETAT_TERMINE);
        // Unlabelled: the caller labels them.
        QVERIFY(store.ListeJrsPointage.at(0)->label().isEmpty());
        QVERIFY(!store.hasEventListener("result") && !store.hasEventListener("error"));
    }

    // With MB_POINTAGE renamed, getListePointages() shows the failure only as an empty list and
    // getFichierJour() as a null pointer, which it also gives for a day without records. The
    // asynchronous query is the one that reports it, through its error event.
    void failedDayQueries() {
        insertRecord("2020-03-05");
        pointageHandler store;
        store.ListeJrsPointage.append(std::make_shared<fichier>());
        query("ALTER TABLE MB_POINTAGE RENAME TO MB_POINTAGE_MOVED");
        QVERIFY(store.getListePointages("pointage").isEmpty());
        QVERIFY(!store.getFichierJour("pointage", QDate(2020, 3, 5)));
        // Whether records wait cannot be told: an update must not go ahead.
        QVERIFY(store.isPointagesADecharger());
        QCOMPARE(readDays(store), QString("error"));
        // The error path leaves ListeJrsPointage alone, so the file appended above is still there,
        // whereas an empty success would have cleared it.
        QCOMPARE(store.ListeJrsPointage.size(), 1);
        query("ALTER TABLE MB_POINTAGE_MOVED RENAME TO MB_POINTAGE");
    }
};

POINTAGE_TEST_MAIN(TestDayFiles)
#include "tst_dayfiles.moc"
