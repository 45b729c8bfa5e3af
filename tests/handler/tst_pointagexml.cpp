/*
 * Feeds hand-built answer records to the XML writer of the attendance store and reads the
 * resulting MB_POINTAGE rows back with plain SQL. A test takes a base record, changes a few
 * fields, passes it through write() and compares the columns as joined text in which NULL and the
 * empty text stay apart. The SQL helpers go straight to the engine of the shared connection, so
 * they see what the writer really stored and can also disturb it, by an open transaction or a full
 * database. Each test starts from an empty table, since the connection and its rows outlive a
 * single test.
 */
#include "AnswerFixture.h"
#include "TestSupport.h"
#include "handler/pointageHandler.h"
#include "handler/sqlHandler.h"

namespace {
// Runs one statement past the store's own methods. The error pointer is null and the return value
// is dropped, so a failing statement goes unnoticed here and shows only as an empty result.
SqlResult run(const QString& sql, const SqlParameters& params = {}) {
    SqlResult result;
    sqlHandler::getInstance()->sqlConnection()->engine()->run(sql, params, &result, nullptr);
    return result;
}

// The columns of the rows, each as its text, "NULL", or "''" for the empty text.
QStringList rows(const QString& columns, const QString& where = "1") {
    // The default condition "1" is true for each row in SQLite, so without a condition the whole
    // table is listed. Ordering by id gives the order of insertion, which the expected lists rely
    // on.
    QStringList out;
    for (const SqlRow& row :
         run("SELECT " + columns + " FROM MB_POINTAGE WHERE " + where + " ORDER BY id").data) {
        QStringList fields;
        // NULL is tested before the text, because a null QVariant also turns into an empty string.
        // Without that order a NULL column and an empty one would look the same, and many tests
        // here turn on that difference.
        for (const QVariant& v : row.values())
            fields << (v.isNull() ? QString("NULL") : v.toString().isEmpty() ? QString("''") : v.toString());
        out << fields.join("|");
    }
    return out;
}

int count() {
    return run("SELECT COUNT(*) FROM MB_POINTAGE").data.value(0).value(0).toInt();
}

// The base record is of the element kind: CodeElement is set and the discipline fields are empty.
// The group and the class have a label but an empty code, which lets the tests check that a label
// without its code is not stored. Tests derive variants with with() and without(), so a value
// changed here changes what many of them expect.
AnswerNode elementRecord() {
    return {"mbPointage",
            {{"CodePers", "P1"},
             {"CodeActi", "A1"},
             {"CodeElement", "E1"},
             {"CodeDiscipline", ""},
             {"LibelleDiscipline", ""},
             {"CodeCreneau", ""},
             {"Jour", "2030-03-05T00:00:00"},
             {"Valeur", "true"},
             {"NumeroDossier", "D1"},
             {"IndicateurPrevu", "P"},
             {"IndicateurReel", "A"},
             {"Heudeb", "830"},
             {"Heufin", "1130"},
             {"Heudeb2", "1400"},
             {"Heufin2", "1600"},
             {"Heudeb3", ""},
             {"Heufin3", ""},
             {"Lsheudeb", "800"},
             {"Lsheufin", "1200"},
             {"Lsheudeb2", "1330"},
             {"Lsheufin2", "1630"},
             {"Lsheudeb3", ""},
             {"Lsheufin3", ""},
             {"DateCharg", "2030-03-01T00:00:00"},
             {"DatePtg", "2030-03-05T09:10:11"},
             {"DateDecharg", "2030-03-05T18:00:00"},
             {"CodeStr", "S1"},
             {"LibelleStr", "Structure 1"},
             {"CodeGroupe", ""},
             {"LibelleGroupe", "Groupe sans code"},
             {"CodeEcole", "EC1"},
             {"LibelleEcole", "École"},
             {"CodeNiveau", "N1"},
             {"LibelleNiveau", "CM1"},
             {"CodeClasse", ""},
             {"LibelleClasse", "Classe sans code"}}};
}

// Turns the base record into a discipline one by emptying the element code and filling the
// discipline fields. The slot is a parameter because two records that differ in nothing but the
// slot must stay two rows.
AnswerNode disciplineRecord(const QString& slot, const QString& valeur) {
    return elementRecord()
        .with("CodeElement", "")
        .with("CodeDiscipline", "D1")
        .with("LibelleDiscipline", "Judo")
        .with("CodeCreneau", slot)
        .with("Valeur", valeur);
}

// The three flags in order: own lets the writer open and close its own transaction, check makes it
// look for an existing row before it writes, and copy takes the planned hours over as the entered
// ones on an insert. The result is true even when the unique index refuses the row, so a test has
// to read the table as well.
bool write(const AnswerNode& node, bool own = true, bool check = true, bool copy = true) {
    return pointageHandler().setXmlPointage(answerElement(node), own, check, copy);
}

// Asks SQLite for the day, since date('now') is in UTC. The local day of the machine could differ
// from it around midnight.
QString todayUtc() {
    return run("SELECT date('now')").data.value(0).value(0).toString();
}
} // namespace

class TestPointageXml : public QObject {
    Q_OBJECT
private slots:
    void init() {
        // The store is constructed before the DELETE, which then leaves the test an empty table.
        // Counts and row lists can therefore name exactly the rows that the test wrote.
        pointageHandler store;
        run("DELETE FROM MB_POINTAGE");
    }

    // A fresh row is neither entered, nor sent, nor finished, whatever the answer says.
    void insertsAFreshRecord_data() {
        QTest::addColumn<bool>("copy");
        QTest::addColumn<QString>("entered");
        // Heudeb 830 and Heufin 1130 reappear as HeureDeb and HeureFin when they are copied;
        // without the copy both start at 0.
        QTest::newRow("copy planned hours") << true << "830|1130";
        QTest::newRow("hours activity") << false << "0|0";
    }
    void insertsAFreshRecord() {
        QFETCH(bool, copy);
        QFETCH(QString, entered);
        QVERIFY(write(elementRecord(), true, true, copy));
        QCOMPARE(rows("HeureDeb, HeureFin"), QStringList{entered});
        // The empty discipline code is stored as NULL, the empty slot as 0, and the day loses its
        // time part: 2030-03-05T00:00:00 becomes 2030-03-05.
        QCOMPARE(rows("CodePers, CodeActi, CodeElement, CodeDisc, CodeCreneau, Jour, Valeur, NumeroDossier, "
                      "IndicateurPrevu, IndicateurReel"),
                 QStringList{"P1|A1|E1|NULL|0|2030-03-05|true|D1|P|A"});
        // typeof tells a number from a text that prints alike: 830 is stored as an integer, while
        // the empty third period stays an empty text rather than NULL or 0.
        QCOMPARE(rows("Heudeb, Heufin, Heudeb2, Heufin2, Heudeb3, Heufin3, typeof(Heudeb), typeof(Heudeb3)"),
                 QStringList{"830|1130|1400|1600|''|''|integer|text"});
        QCOMPARE(rows("Lsheudeb, Lsheufin, Lsheudeb2, Lsheufin2, Lsheudeb3, Lsheufin3"),
                 QStringList{"800|1200|1330|1630|''|''"});
        // The answer does carry DatePtg and DateDecharg, so the NULLs here show that an insert
        // leaves them out on purpose.
        QCOMPARE(rows("DatePtg, DateDecharg, Termine, LibelleDisc"), QStringList{"NULL|NULL|NULL|NULL"});
        // The load day is the day of the insert, not the 2030-03-01 that the answer gives.
        QCOMPARE(rows("DateCharg"), QStringList{todayUtc()});
        // A code and its label are stored as a pair. "Groupe sans code" and "Classe sans code"
        // come with an empty code, so both columns of each pair are NULL.
        QCOMPARE(rows("CodeStr, LibelleStr, CodeGRP, LibelleGRP, CodeEcole, LibelleEcole, CodeNiveau, "
                      "LibelleNiveau, CodeClasse, LibelleClasse"),
                 QStringList{"S1|Structure 1|NULL|NULL|EC1|École|N1|CM1|NULL|NULL"});
    }

    // The copy flag only applies to an insert; an update writes the planned
    // hours into the entered ones, each empty value as NULL.
    void updatesTheRecordOfTheKey_data() {
        QTest::addColumn<bool>("copy");
        QTest::newRow("copy on") << true;
        QTest::newRow("copy off") << false;
    }
    void updatesTheRecordOfTheKey() {
        QFETCH(bool, copy);
        // The first write does not copy the hours, so HeureDeb starts at 0. The 900 found there
        // later can then only come from the update.
        QVERIFY(write(elementRecord(), true, true, false));
        // Marks the row as finished by hand, to check further down that an update leaves this flag
        // alone.
        run("UPDATE MB_POINTAGE SET Termine = 1");
        const AnswerNode again = elementRecord()
                                     .with("Heudeb", "900")
                                     .with("Heufin", "")
                                     .with("IndicateurReel", "")
                                     .with("Lsheufin2", "")
                                     .with("CodeNiveau", "N2")
                                     .with("LibelleNiveau", "CM2")
                                     .with("CodeClasse", "")
                                     .with("LibelleClasse", "Autre")
                                     .with("Valeur", "false");
        QVERIFY(write(again, true, true, copy));
        // Still one row: none of the changed fields belongs to the key by which the existing row
        // is found.
        QCOMPARE(count(), 1);
        // The emptied Heufin becomes NULL in both columns. The same empty value would have been
        // stored as an empty text by an insert.
        QCOMPARE(rows("Heudeb, HeureDeb, Heufin, HeureFin"), QStringList{"900|900|NULL|NULL"});
        QCOMPARE(rows("Valeur, IndicateurPrevu, IndicateurReel, Termine"), QStringList{"false|P|NULL|1"});
        QCOMPARE(rows("Heudeb2, Heufin2, Heudeb3, Heufin3"), QStringList{"1400|1600|NULL|NULL"});
        QCOMPARE(rows("Lsheudeb, Lsheufin, Lsheudeb2, Lsheufin2, Lsheudeb3, Lsheufin3"),
                 QStringList{"800|1200|1330|NULL|NULL|NULL"});
        // The stamps of the answer, through the stamp writer; its load day as a day text.
        QCOMPARE(rows("DatePtg, DateDecharg, DateCharg"),
                 QStringList{"2030-03-05 09:10:11|2030-03-05 18:00:00|2030-03-01"});
        QCOMPARE(rows("CodeNiveau, LibelleNiveau, CodeClasse, LibelleClasse, CodeStr"),
                 QStringList{"N2|CM2|NULL|NULL|S1"});

        // Without an entry stamp in the answer the stored one stays; without the other dates they go.
        QVERIFY(
            write(again.with("DatePtg", "").with("DateDecharg", "").without("DateCharg"), true, true, copy));
        // The stored 09:10:11 survives the empty DatePtg. The unloading stamp is empty and the
        // load day is missing altogether, and both end up as NULL.
        QCOMPARE(rows("DatePtg, DateDecharg, DateCharg"), QStringList{"2030-03-05 09:10:11|NULL|NULL"});
    }

    // A field that is absent from the answer is treated like an empty one. The first write inserts
    // and gives the empty text, the second finds the row and updates it to NULL.
    void missingPlannedStart() {
        const AnswerNode record = elementRecord().without("Heudeb");
        QVERIFY(write(record));
        QCOMPARE(rows("Heudeb, HeureDeb"), QStringList{"''|''"});
        QVERIFY(write(record));
        QCOMPARE(rows("Heudeb, HeureDeb"), QStringList{"NULL|NULL"});
    }

    // An empty file number is kept as the empty text: the column refuses
    // NULL, which would lose the whole update.
    void emptyFileNumberDoesNotLoseTheUpdate() {
        QVERIFY(write(elementRecord()));
        // The file number changes from D1 to empty and the row is still found, so it takes no part
        // in the key. The new Valeur proves that the rest of the update went through.
        QVERIFY(write(elementRecord().with("NumeroDossier", "").with("Valeur", "false")));
        QCOMPARE(rows("NumeroDossier, Valeur"), QStringList{"''|false"});
    }

    // Records of other shapes one after the other (other organisation codes,
    // with or without an entry stamp, discipline or element) each write
    // their own values and nothing of the record before.
    void recordsOfShapesInTurnKeepTheirOwnValues() {
        // Empties the structure and school codes but leaves their labels filled. Values left over
        // from the first record, or labels stored without a code, would show up in the comparison
        // below.
        const AnswerNode second = elementRecord()
                                      .with("CodePers", "P2")
                                      .with("CodeStr", "")
                                      .with("CodeEcole", "")
                                      .with("DatePtg", "")
                                      .with("Heudeb", "700");
        const AnswerNode third = disciplineRecord("1", "v3")
                                     .with("CodePers", "P3")
                                     .with("CodeNiveau", "")
                                     .with("CodeStr", "S3")
                                     .with("LibelleStr", "Structure 3");
        for (const AnswerNode& record : {elementRecord(), second, third})
            QVERIFY(write(record));
        // Goes back to the shape of the second record after a third of another shape, this time as
        // an update: P2 changes from 700 to 900, while P1 and P3 keep their 830.
        QVERIFY(write(second.with("Heudeb", "900")));
        QCOMPARE(rows("CodePers, CodeStr, LibelleStr, CodeEcole, LibelleEcole, CodeNiveau, LibelleNiveau, "
                      "CodeDisc, Valeur, Heudeb"),
                 QStringList({"P1|S1|Structure 1|EC1|École|N1|CM1|NULL|true|830",
                              "P2|NULL|NULL|NULL|NULL|N1|CM1|NULL|true|900",
                              "P3|S3|Structure 3|EC1|École|NULL|NULL|D1|v3|830"}));
    }

    // The first pass inserts the two rows and the second updates them. The slot must belong to the
    // key: if it did not, the record of slot 2 would overwrite the one of slot 1 and a single row
    // would remain.
    void disciplineRecordsOfTwoSlots() {
        for (int pass = 0; pass < 2; ++pass) {
            QVERIFY(write(disciplineRecord("1", QString("v1-%1").arg(pass)), false, true));
            QVERIFY(write(disciplineRecord("2", QString("v2-%1").arg(pass)), false, true));
        }
        QCOMPARE(rows("CodeElement, CodeDisc, LibelleDisc, CodeCreneau, Valeur"),
                 QStringList({"''|D1|Judo|1|v1-1", "''|D1|Judo|2|v2-1"}));
    }

    // Written without looking: the unique index refuses a second discipline
    // record (logged, no failure) but not a second element record, whose
    // CodeDisc is NULL.
    void insertWithoutLooking() {
        QVERIFY(write(disciplineRecord("1", "first")));
        // Marks the end of the log, so that the search below covers just what the refused insert
        // wrote.
        const int before = int(applicationLogMessages().size());
        QVERIFY(write(disciplineRecord("1", "second"), true, false));
        QCOMPARE(rows("Valeur"), QStringList{"first"});
        QVERIFY(applicationLogMessagesSince(before).join("\n").contains("UNIQUE constraint failed"));

        // SQLite treats NULLs in a unique index as different from one another, so two element
        // records that are equal in all other columns can both be stored. Looking first is what
        // keeps element records single.
        QVERIFY(write(elementRecord(), true, false));
        QVERIFY(write(elementRecord(), true, false));
        QCOMPARE(rows("Valeur", "CodeDisc IS NULL"), QStringList({"true", "true"}));
    }

    // Fields are found by their local name whatever the prefix; values are
    // bound, quotes and all.
    void readsFieldsWhateverThePrefix_data() {
        QTest::addColumn<QString>("prefix");
        QTest::newRow("ns1") << "ns1";
        QTest::newRow("other prefix") << "tns";
        QTest::newRow("no prefix") << "";
    }
    void readsFieldsWhateverThePrefix() {
        QFETCH(QString, prefix);
        // The person code holds both kinds of quotes and a whole statement. Put into the SQL text
        // it would end the literal early; as a bound value it comes back character for character.
        const AnswerNode record = elementRecord().with("CodePers", "P'1\"); DROP TABLE MB_POINTAGE; --");
        QVERIFY(pointageHandler().setXmlPointage(answerElement(record, prefix)));
        QCOMPARE(rows("CodePers, CodeElement, Jour, Heudeb, LibelleEcole"),
                 QStringList{"P'1\"); DROP TABLE MB_POINTAGE; --|E1|2030-03-05|830|École"});
    }

    void recordWithoutFields() {
        // A record with no fields still gives a row. Person, element and file number become the
        // empty text, discipline and day NULL.
        QVERIFY(write({"mbPointage", {}, {}}));
        QCOMPARE(rows("CodePers, CodeElement, CodeDisc, Jour, NumeroDossier"),
                 QStringList{"''|''|NULL|NULL|''"});
    }

    void failedBeginIsReported() {
        run("BEGIN"); // a transaction the store's connection does not know of
        // SQLite refuses a BEGIN inside an open transaction, so the writer cannot start its own
        // and must return false.
        const bool ok = write(elementRecord());
        // The rollback comes before the checks because a failing QVERIFY leaves the function at
        // once, and the open transaction would then reach into the next test.
        run("ROLLBACK");
        QVERIFY(!ok);
        QCOMPARE(count(), 0);
    }

    void fullDiskIsReported_data() {
        QTest::addColumn<bool>("own");
        QTest::newRow("own transaction") << true;
        QTest::newRow("caller's transaction") << false;
    }
    void fullDiskIsReported() {
        QFETCH(bool, own);
        SqlConnection* connection = sqlHandler::getInstance()->sqlConnection();
        const int pages = run("PRAGMA page_count").data.value(0).value(0).toInt();
        // Limits the database to the pages it has now. A write that needs a further page then
        // fails with SQLite's "database or disk is full".
        run(QString("PRAGMA max_page_count = %1").arg(pages));
        if (!own)
            QVERIFY(connection->begin());
        const int before = int(applicationLogMessages().size());
        // The value of 200000 characters spreads over many pages. A normal record might still fit
        // into free space of the existing ones and would not trigger the failure.
        const bool ok = write(elementRecord().with("Valeur", QString(200000, 'x')), own);
        // With own set to false the transaction belongs to the caller, so the test has to end it
        // itself.
        if (!own)
            connection->rollback();
        // Raised again before the checks, so that a failing one does not leave the limit in place
        // for later tests.
        run("PRAGMA max_page_count = 1073741823");
        QVERIFY(applicationLogMessagesSince(before).join("\n").contains("database or disk is full"));
        // Unlike a row refused by the unique index, a full database is reported as a failure,
        // whoever owns the transaction.
        QVERIFY(!ok);
        QVERIFY(!connection->inTransaction());
        QCOMPARE(count(), 0);
    }
};

POINTAGE_TEST_MAIN(TestPointageXml)
#include "tst_pointagexml.moc"
