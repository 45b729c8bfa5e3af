#include "TestSupport.h"
#include "handler/handler.h"
#include "handler/sqlHandler.h"

namespace {
// The smallest usable handler: a definition file, the inherited build, and a way to run SQL on the
// inherited statement.
class testStore : public handler {
public:
    explicit testStore(const QString& file = "model/xml/test_table.xml") {
        // Must be set before initDatabase(), which builds the table from this definition.
        _xmlDatabasePath = file;
        initDatabase();
    }
    SqlResult query(const QString& sql) {
        // The statement object is reused, so parameters of the previous query are cleared before
        // the new text is set.
        Stmt.clearParameters();
        Stmt.text = sql;
        Stmt.execute();
        return Stmt.getResult();
    }
};

// Each logged statement follows a "Requête :" message; stopping one before the end keeps lines[i +
// 1] inside the list.
QStringList statementsSince(int before) {
    QStringList out;
    const QStringList lines = applicationLogMessagesSince(before);
    for (int i = 0; i + 1 < lines.size(); ++i)
        if (lines[i] == "Requête :")
            out << lines[i + 1];
    return out;
}
} // namespace

class TestHandler : public QObject {
    Q_OBJECT
private slots:
    void firstConstructionBuildsIndexesAndSeeds() {
        const int before = int(applicationLogMessages().size());
        testStore store;
        QVERIFY(store.isUsable());
        QCOMPARE(store.nameDB, QString("MB_TEST"));
        const QStringList statements = statementsSince(before);
        // The table creation must be the first statement, since the indexes and seeds depend on
        // it.
        QCOMPARE(statements.value(0), QString("CREATE TABLE IF NOT EXISTS MB_TEST( id INTEGER PRIMARY KEY "
                                              "AUTOINCREMENT NOT NULL, CodePers TEXT NOT NULL, Jour TEXT , "
                                              "Etat TEXT default 'N') "));
        QVERIFY(statements.contains("CREATE UNIQUE INDEX idx_test_pers on MB_TEST ( CodePers) "));
        // The two spaces are where UNIQUE stands in the other index; the text is compared exactly.
        QVERIFY(statements.contains("CREATE  INDEX idx_test_jour on MB_TEST ( Jour, CodePers) "));
        QVERIFY(statements.contains("INSERT INTO MB_TEST ( CodePers, Jour) VALUES ( :CodePers, :Jour)"));
        const QStringList lines = applicationLogMessagesSince(before);
        // A table that was just created already has its columns, so none may be reported as
        // missing.
        QCOMPARE(lines.count("  Cette colonne n'existe pas."), 0);
        QCOMPARE(lines.count("Recherche de la colonne : Jour"), 1);

        const SqlResult rows = store.query("SELECT CodePers, Jour, Etat FROM MB_TEST ORDER BY id");
        QCOMPARE(rows.size(), 2);
        // A seed column without a value holds the empty text; the default applies to the others.
        QCOMPARE(rows.data[0].value("Jour"), QVariant(QString("")));
        QCOMPARE(rows.data[0].text("Etat"), QString("N"));
        QCOMPARE(rows.data[1].text("Jour"), QString("2027-01-04"));
    }

    void secondConstructionRunsNoSql() {
        testStore first;
        // Taken after the first store, so that only the second constructor is measured. It must
        // still know its table name, though it logs nothing.
        const int before = int(applicationLogMessages().size());
        testStore second;
        QVERIFY(second.isUsable());
        QCOMPARE(second.nameDB, QString("MB_TEST"));
        QCOMPARE(applicationLogMessagesSince(before), QStringList());
    }

    void missingColumnIsAddedAndFullTableNotSeeded() {
        testStore store;
        store.supprimerTable();
        store.query(
            "CREATE TABLE MB_TEST (id INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, CodePers TEXT NOT NULL)");
        store.query("INSERT INTO MB_TEST (CodePers) VALUES ('OLD')");
        const int before = int(applicationLogMessages().size());
        testStore rebuilt;
        const QStringList lines = applicationLogMessagesSince(before);
        const int searchJour = int(lines.indexOf("Recherche de la colonne : Jour"));
        QVERIFY(searchJour >= 0);
        QCOMPARE(lines.value(searchJour + 1), QString("  Cette colonne n'existe pas."));
        QCOMPARE(lines.count("  Cette colonne n'existe pas."), 2);
        QVERIFY(statementsSince(before).contains("ALTER table MB_TEST ADD COLUMN Etat TEXT default 'N'"));
        const SqlResult rows = rebuilt.query("SELECT CodePers, Etat FROM MB_TEST");
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.data[0].text("CodePers"), QString("OLD"));
        QCOMPARE(rows.data[0].text("Etat"), QString("N"));
    }

    void droppedTableIsBuiltAndSeededAgain() {
        testStore store;
        QVERIFY(store.supprimerTable());
        QVERIFY(!handler::isCreated("MB_TEST"));
        testStore again;
        QVERIFY(handler::isCreated("MB_TEST"));
        // A rebuilt table is empty, so both seed rows are inserted again.
        QCOMPARE(again.query("SELECT COUNT(*) AS n FROM MB_TEST").data[0].integer("n"), 2);
    }

    void badDefinitionFilesMakeTheHandlerUnusable_data() {
        QTest::addColumn<QString>("file");
        QTest::newRow("missing") << "model/xml/absent.xml";
        QTest::newRow("not well-formed") << "model/xml/test_broken.xml";
    }
    void badDefinitionFilesMakeTheHandlerUnusable() {
        QFETCH(QString, file);
        const int before = int(applicationLogMessages().size());
        testStore store(file);
        QVERIFY(!store.isUsable());
        QVERIFY(store.nameDB.isEmpty());
        const QStringList lines = applicationLogMessagesSince(before);
        // One message in total: the reading error is logged and no SQL is run after it.
        QCOMPARE(lines.size(), 1);
        QVERIFY(lines[0].startsWith("Erreur de lecture du fichier de définition " + file));
        // No table name was read from the file, and dropping the table reports false.
        QVERIFY(!store.supprimerTable());
    }
};

POINTAGE_TEST_MAIN(TestHandler)
#include "tst_handler.moc"
