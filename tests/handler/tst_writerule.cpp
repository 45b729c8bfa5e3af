/*
 * Runs the stores and request records against the test database and checks what they leave in it
 * or hand back. A failed write either counts as a failure of the database or as the refusal of one
 * row, and only the second lets the remaining rows go on. The number tests feed one text to two
 * readers that must agree. Both criteria tables are dropped before each test, so a test either
 * creates an old layout itself or lets the stores build the current one. The clause test depends
 * on the remembered columns of MB_POINTAGE following the table when it is dropped and rebuilt.
 */
#include "AnswerFixture.h"
#include "SqlRows.h"
#include "TestSupport.h"
#include "handler/ServerAnswer.h"
#include "handler/Upsert.h"
#include "handler/critereHandler.h"
#include "handler/parametreHandler.h"
#include "handler/pointageHandler.h"
#include "handler/restrictionHandler.h"
#include "handler/sqlHandler.h"
#include "model/WebServices/MobileInfosCompRequest.h"
#include "model/WebServices/MobilePersonneRequest.h"
#include "platform/SoapNode.h"
#include "platform/SqlConnection.h"

#include <sqlite3.h>

// The rules that every writer and reader of server answers shares: when a
// write stops, how a whole number and the page size are read, and what a
// data reset leaves of a table.
namespace {
// One code fills both CodeRestri and CodeRestriEdi, so a test can tell its values apart by that
// code alone.
std::shared_ptr<restriction> value(const QString& cri, const QString& code, const QString& label) {
    auto v = std::make_shared<restriction>();
    v->CodeCri = cri;
    v->CodeRestri = code;
    v->CodeRestriEdi = code;
    v->LibelleRestri = label;
    return v;
}

// The values set here travel with the criterion: setCritere writes them to MB_RESTRICTION in the
// same call as the criterion's own row.
std::shared_ptr<critere> criterion(const QString& code, const critere::ValuesList& values) {
    auto c = std::make_shared<critere>();
    c->setCodeCritere(code);
    c->setLibelle("Critère " + code);
    c->setSelectCode("SC");
    c->setSelectLibelle("SL");
    c->setordre(1);
    c->setlisteRestri(values);
    return c;
}

// The text is pasted between the tags without escaping, so a data row must not contain characters
// such as < or &.
XmlElement answerWith(const QString& number) {
    return xmlElement("<r><n>" + number + "</n></r>");
}
} // namespace

class TestWriteRule : public QObject {
    Q_OBJECT
private slots:
    // Both tables are dropped, not just emptied. oldCriteriaTableStillTakesTheValues relies on
    // this, as its CREATE TABLE would fail if MB_CRITERE still existed.
    void init() {
        critereHandler criteria;
        restrictionHandler values;
        criteria.supprimerTable();
        values.supprimerTable();
    }

    void databaseFailures_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("failure");
        QTest::newRow("busy") << SQLITE_BUSY << true;
        // Extended SQLite codes keep the primary code in their low byte: SQLITE_BUSY_SNAPSHOT is
        // 517, and 517 & 255 is 5, SQLITE_BUSY. Both forms must get the same verdict.
        QTest::newRow("busy snapshot") << SQLITE_BUSY_SNAPSHOT << true;
        QTest::newRow("write error") << SQLITE_IOERR_WRITE << true;
        QTest::newRow("database moved") << SQLITE_READONLY_DBMOVED << true;
        QTest::newRow("locked") << SQLITE_LOCKED << true;
        QTest::newRow("full") << SQLITE_FULL << true;
        QTest::newRow("corrupt") << SQLITE_CORRUPT << true;
        QTest::newRow("no connection") << -1 << true;
        // From here on the codes concern a single statement or row. The database itself still
        // works, so a writer may carry on with the next row.
        QTest::newRow("not null") << SQLITE_CONSTRAINT_NOTNULL << false;
        QTest::newRow("unique") << SQLITE_CONSTRAINT_UNIQUE << false;
        QTest::newRow("trigger") << SQLITE_CONSTRAINT_TRIGGER << false;
        QTest::newRow("missing column") << SQLITE_ERROR << false;
        QTest::newRow("none") << 0 << false;
    }
    void databaseFailures() {
        QFETCH(int, code);
        QFETCH(bool, failure);
        SqlError error;
        error.code = code;
        QCOMPARE(Upsert::isDatabaseFailure(error), failure);
    }

    // The three calls of begin nest to depth 3 and the rollback ends the innermost level. Both
    // commits that follow, at depth 2 and then at depth 1, must return false, and after the last
    // one no transaction is open.
    void innerCommitAfterAnInnerRollbackFails() {
        SqlConnection* rw = sqlHandler::getInstance()->sqlConnection();
        QVERIFY(rw->begin());
        QVERIFY(rw->begin());
        QVERIFY(rw->begin());
        rw->rollback();
        // The writer between the two tells its caller that its work is lost.
        QVERIFY(!rw->commit());
        QVERIFY(!rw->commit());
        QVERIFY(!rw->inTransaction());
    }

    void oldCriteriaTableStillTakesTheValues() {
        // A table of an earlier version without columns that can no longer
        // be added (NOT NULL without default): the criterion is refused, its
        // values are written.
        run("CREATE TABLE MB_CRITERE (id INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, CodeCritere TEXT NOT "
            "NULL, "
            "Libelle TEXT NOT NULL)");
        run("INSERT INTO MB_CRITERE (CodeCritere, Libelle) VALUES ('ACTI', 'Activité')");
        // The store is constructed after the old table exists, so it meets that table instead of
        // building its own.
        critereHandler criteria;
        // The count of 0 proves that the store could not add SelectCode. Without this check the
        // test could pass on a table that had been brought up to date.
        QCOMPARE(rows("SELECT COUNT(*) FROM pragma_table_info('MB_CRITERE') WHERE name = 'SelectCode'"),
                 QStringList({"0"}));
        // The answer is true although the criterion's row is refused: a missing column is
        // SQLITE_ERROR, which databaseFailures lists as no failure of the database.
        QVERIFY(criteria.setCritere(
            *criterion("GRP", {value("GRP", "G1", "Groupe 1"), value("GRP", "G2", "Groupe 2")}), true));
        QCOMPARE(rows("SELECT CodeCritere FROM MB_CRITERE"), QStringList({"ACTI"}));
        QCOMPARE(rows("SELECT CodeRestri, LibelleRestri FROM MB_RESTRICTION ORDER BY id"),
                 QStringList({"G1|Groupe 1", "G2|Groupe 2"}));
    }

    void refusedValueStopsNeitherItsCriterionNorTheNext() {
        critereHandler criteria;
        restrictionHandler values;
        // RAISE(ABORT) undoes the one INSERT and leaves the surrounding transaction open, so the
        // commit below can still succeed. It reports SQLITE_CONSTRAINT_TRIGGER, a refusal and not
        // a database failure.
        run("CREATE TRIGGER refuse_value BEFORE INSERT ON MB_RESTRICTION WHEN NEW.CodeRestri = 'X' BEGIN "
            "SELECT RAISE(ABORT, 'refus'); END");
        SqlConnection* rw = sqlHandler::getInstance()->sqlConnection();
        // As the settings exchange writes them: in one transaction of its own.
        QVERIFY(rw->begin());
        // The refused value X stands first in the list, so finding G1 in the table shows that the
        // loop went on after the refusal.
        QVERIFY(criteria.setCritere(
            *criterion("GRP", {value("GRP", "X", "Refusé"), value("GRP", "G1", "Un")}), false));
        QVERIFY(criteria.setCritere(*criterion("ACTI", {value("ACTI", "A1", "Activité")}), false));
        QVERIFY(rw->commit());
        run("DROP TRIGGER refuse_value");
        QCOMPARE(rows("SELECT CodeCritere FROM MB_CRITERE ORDER BY id"), QStringList({"GRP", "ACTI"}));
        QCOMPARE(rows("SELECT CodeCri, CodeRestri FROM MB_RESTRICTION ORDER BY id"),
                 QStringList({"GRP|G1", "ACTI|A1"}));
    }

    void wholeNumbers_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("number");
        QTest::newRow("whole") << "2" << 2;
        QTest::newRow("point zero") << "2.0" << 2;
        QTest::newRow("fraction cut") << "37.9" << 37;
        // Rounding down would give -4 here; the cut drops the fraction and gives -3.
        QTest::newRow("negative cut toward zero") << "-3.5" << -3;
        QTest::newRow("blanks") << " 12 " << 12;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("not a number") << "abc" << 0;
        // 1e12 does not fit in 32 bits and reads as the largest value, 2147483647, instead of
        // wrapping round to an unrelated number.
        QTest::newRow("beyond 32 bits") << "1e12" << std::numeric_limits<qint32>::max();
    }
    void wholeNumbers() {
        QFETCH(QString, text);
        QFETCH(int, number);
        // The stores' reading of an answer and the service records' decoding agree.
        QCOMPARE(ServerAnswer::integer(answerWith(text), "n"), number);
        QCOMPARE(SoapNode::toInt32(text), number);
    }

    void pageSizeOfBothPagedExchanges_data() {
        QTest::addColumn<QString>("setting");
        QTest::addColumn<int>("size");
        QTest::newRow("fraction cut") << "37.9" << 37;
        QTest::newRow("point zero") << "2.0" << 2;
        QTest::newRow("30") << "30" << 30;
        // A size of 0 or less falls back to 50. The empty text and "abc" both read as 0, so they
        // take the same way, while 37.9 is cut to 37 and kept.
        QTest::newRow("0") << "0" << 50;
        QTest::newRow("empty") << "" << 50;
        QTest::newRow("not a number") << "abc" << 50;
        QTest::newRow("below 0") << "-5" << 50;
    }
    void pageSizeOfBothPagedExchanges() {
        QFETCH(QString, setting);
        QFETCH(int, size);
        parametreHandler settings;
        // The setting is stored before the two requests are built, because they have their
        // TaillePage as soon as they are constructed.
        QVERIFY(settings.setParametre("PA_TAILLEPAGE", setting));
        QCOMPARE(MobilePersonneRequest().TaillePage, size);
        QCOMPARE(MobileInfosCompRequest("TAB1").TaillePage, size);
    }

    void criteriaClauseAfterADataReset() {
        const critere::RestrictionsList chosen = {std::make_shared<restrictionDate>()};
        chosen.first()->CodeRestri = "G1";
        auto grp = std::make_shared<critere>();
        grp->setCodeCritere("GRP");
        grp->setRestrictions(chosen);

        // The clause has read a table of an earlier version, without the group.
        pointageHandler records;
        run("DROP TABLE MB_POINTAGE");
        run("CREATE TABLE MB_POINTAGE (id INTEGER PRIMARY KEY, CodePers TEXT)");
        // The columns of a table are remembered between calls. Dropping it by plain SQL does not
        // go through the store, so the memory has to be cleared by hand.
        sqlHandler::forgetColumns("MB_POINTAGE");
        // The old table has no column CodeGRP to compare with, so the clause becomes a condition
        // that no row meets instead of an SQL error.
        QCOMPARE(sqlHandler::getClauseSql({grp}).text, QString("AND 0 "));

        // The reset drops it; the next store builds it as defined.
        QVERIFY(records.supprimerTable());
        pointageHandler rebuilt;
        // The chosen code goes in as the parameter :cri0_0 and not as text, and a row without a
        // group is compared as 'VIDE'.
        QCOMPARE(sqlHandler::getClauseSql({grp}).text,
                 QString("AND ifnull(mb_pointage.CodeGRP, 'VIDE') IN (:cri0_0) "));
    }
};

POINTAGE_TEST_MAIN(TestWriteRule)
#include "tst_writerule.moc"
