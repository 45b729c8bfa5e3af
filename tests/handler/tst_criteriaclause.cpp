/*
 * Checks the SQL condition that sqlHandler builds from chosen criteria, and the values
 * critereHandler finds for a criterion on a given day. Three small tables are rebuilt before each
 * test, and the expected results are counted from their rows. The condition is compared as text
 * with its bound values, then run in a real query. The column names of a table are remembered once
 * read, so whatever changes a table must call handler::setCreation with false before the new
 * columns are seen.
 */
#include "TestSupport.h"
#include "handler/critereHandler.h"
#include "handler/handler.h"
#include "handler/sqlHandler.h"

// Lets a CritereList be stored in a QVariant, which the data tables of Qt Test and QFETCH need.
// The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(CritereList)

namespace {
const QDate kDay(2027, 3, 1);
// Used as a criterion code. Pasted after "mb_pointage.Code" it would complete the ifnull call,
// make the condition true for all rows, then start a DROP TABLE and comment out the rest.
const QString kHostile = QStringLiteral("GRP, 'x') IN ('x') OR 1=1; DROP TABLE MB_POINTAGE; --");
// A label with both kinds of quotes and a doubled one: it is stored and searched, and has to match
// character for character.
const QString kQuoted = QStringLiteral("L'accueil \"du soir\" ''");

// A failing statement is logged with its message and does not stop the test; the comparison that
// follows has to catch it.
SqlResult run(const QString& sql, const SqlParameters& params = {}) {
    SqlResult result;
    SqlError error;
    if (!sqlHandler::getInstance()->sqlConnection()->engine()->run(sql, params, &result, &error))
        qWarning() << sql << error.message;
    return result;
}

// The displayed code equals the value code here, and the label is null unless given; it matters
// for ACTI, whose condition compares labels.
std::shared_ptr<restrictionDate> value(const QString& code, const QString& label = QString()) {
    auto v = std::make_shared<restrictionDate>();
    v->CodeRestri = code;
    v->CodeRestriEdi = code;
    v->LibelleRestri = label;
    return v;
}

// Fills the chosen values, which the condition is built from, and leaves the list of offered
// values alone.
std::shared_ptr<critere> criterion(const QString& code,
                                   const QList<std::shared_ptr<restrictionDate>>& chosen) {
    auto c = std::make_shared<critere>();
    c->setCodeCritere(code);
    c->setRestrictions(chosen);
    return c;
}

// The three tables the criteria read, with only the columns they need. The
// activity table has no CodeDisc, as older databases.
void buildFixture() {
    for (const char* table : {"MB_POINTAGE", "MB_ACTIVITE", "MB_PERSONNE"}) {
        run(QStringLiteral("DROP TABLE IF EXISTS ") + table);
        // Makes the next use of the table read its columns again; without it, columns remembered
        // from an earlier test could be used.
        handler::setCreation(table, false);
    }
    run("CREATE TABLE MB_POINTAGE (id INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, CodeElement TEXT NOT NULL, "
        "CodePers TEXT NOT NULL, CodeActi TEXT NOT NULL, Jour TEXT, CodeGRP TEXT, LibelleGRP TEXT, "
        "CodeDisc TEXT, LibelleDisc TEXT)");
    run("CREATE TABLE MB_ACTIVITE (id INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, CodeActi TEXT NOT NULL, "
        "CodeActiEdi TEXT NOT NULL, CodePers TEXT NOT NULL, LibelleActi TEXT, CodeGRP TEXT)");
    run("CREATE TABLE MB_PERSONNE (Id INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, CodePers TEXT NOT NULL, "
        "Nom TEXT NOT NULL)");
    // P4 has an activity and a record below but no row here. The values of the day leave P4 out,
    // whereas recordsKept does not join this table and keeps P4/E1.
    for (const char* pers : {"P1", "P2", "P3", "P5"})
        run("INSERT INTO MB_PERSONNE (CodePers, Nom) VALUES (:p, 'Nom')", {{":p", pers}});
    // Person, activity code, displayed code, label, group. An empty QVariant is stored as NULL: P3
    // and P5 have no group, and P5's activity has no label.
    const QList<QVariantList> activities = {
        {"P1", "A1", "CANT", "Cantine", "G1"},        {"P2", "A1", "CANT", "Cantine", "G2"},
        {"P3", "A2", "PERI", kQuoted, QVariant()},    {"P4", "A1", "CANT", "Cantine", "G1"},
        {"P5", "A3", "ETUD", QVariant(), QVariant()},
    };
    for (const auto& a : activities)
        run("INSERT INTO MB_ACTIVITE (CodePers, CodeActi, CodeActiEdi, LibelleActi, CodeGRP) "
            "VALUES (:p, :a, :e, :l, :g)",
            {{":p", a[0]}, {":a", a[1]}, {":e", a[2]}, {":l", a[3]}, {":g", a[4]}});
    const QString day = kDay.toString("yyyy-MM-dd");
    // Element, person, activity, day, group, group label, discipline. Five of the seven records
    // fall on kDay. LibelleDisc is not filled in for any of them, so a discipline has a code at
    // most.
    const QList<QVariantList> records = {
        {"E1", "P1", "A1", day, "G1", "Groupe 1", QVariant()},
        {"E1", "P1", "A1", "2027-03-02", "G1", "Groupe 1", QVariant()},
        {"E1", "P2", "A1", day, "G2", "Groupe 2", "D1"},
        {"E1", "P3", "A2", day, QVariant(), QVariant(), QVariant()},
        {"E2", "P3", "A2", day, QVariant(), QVariant(), QVariant()},
        // No such person: not a record of the day's children.
        {"E1", "P4", "A1", day, "G1", "Groupe 1", QVariant()},
        {"E1", "P5", "A3", "2027-03-02", "G1", "Groupe 1", QVariant()},
    };
    for (const auto& r : records)
        run("INSERT INTO MB_POINTAGE (CodeElement, CodePers, CodeActi, Jour, CodeGRP, LibelleGRP, CodeDisc) "
            "VALUES (:e, :p, :a, :j, :g, :l, :d)",
            {{":e", r[0]},
             {":p", r[1]},
             {":a", r[2]},
             {":j", r[3]},
             {":g", r[4]},
             {":l", r[5]},
             {":d", r[6]}});
}

// The day's records, each as person/element, kept by the clause.
QStringList recordsKept(const CriteriaClause& clause) {
    // The day is added to a copy of the clause's own parameters. The clause starts with AND and
    // ends with a space, so it fits between the WHERE condition and ORDER BY, and it names its
    // columns through the aliases mb_pointage and mb_activite, which the query must therefore
    // define.
    SqlParameters params = clause.parameters;
    params.append({":jour", kDay.toString("yyyy-MM-dd")});
    const SqlResult rows =
        run("SELECT mb_pointage.CodePers || '/' || mb_pointage.CodeElement AS k FROM MB_POINTAGE mb_pointage "
            "JOIN MB_ACTIVITE mb_activite ON mb_activite.CodePers = mb_pointage.CodePers AND "
            "mb_activite.CodeActi = mb_pointage.CodeActi WHERE mb_pointage.Jour = :jour " +
                clause.text + "ORDER BY k",
            params);
    QStringList out;
    for (const SqlRow& row : rows.data)
        out << row.text("k");
    return out;
}

// Gives 3 as long as no text under test has managed to drop one of the tables.
int tableCount() {
    return run("SELECT COUNT(*) AS n FROM sqlite_master WHERE type = 'table' AND name IN "
               "('MB_POINTAGE', 'MB_ACTIVITE', 'MB_PERSONNE')")
        .data.value(0)
        .integer("n");
}

// Criterion, value code, displayed code, label and total, in list order, so one string comparison
// covers the content and the order. An empty list gives an empty text.
QString describe(const QList<std::shared_ptr<restrictionDate>>& values) {
    QStringList out;
    for (const auto& v : values)
        out << QStringLiteral("%1|%2|%3|%4|%5")
                   .arg(v->CodeCri, v->CodeRestri, v->CodeRestriEdi, v->LibelleRestri)
                   .arg(v->total);
    return out.join(" ; ");
}
} // namespace

class TestCriteriaClause : public QObject {
    Q_OBJECT
private slots:
    // Runs before each data row as well, so each row starts from the same records.
    void init() { buildFixture(); }

    // An empty "only" selects getClauseSql, otherwise getCriterClauseSql is asked for that one
    // code. Placeholders are named by the criterion's place in the list, then the value's place:
    // the second value of the first criterion is :cri0_1.
    void clauseTextAndValues_data() {
        QTest::addColumn<CritereList>("criteres");
        QTest::addColumn<QString>("only");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QVariantList>("values");
        const CritereList grpAndActi = {criterion("GRP", {value("G1")}),
                                        criterion("ACTI", {value("PERI", kQuoted)})};

        QTest::newRow("no criterion") << CritereList() << QString() << QString() << QVariantList();
        QTest::newRow("one criterion, two values")
            << CritereList{criterion("GRP", {value("G1"), value("G2")})} << QString()
            << "AND ifnull(mb_pointage.CodeGRP, 'VIDE') IN (:cri0_0, :cri0_1) " << QVariantList{"G1", "G2"};
        // For ACTI the bound value is the label, not the code PERI, and it is compared with the
        // activity table.
        QTest::newRow("several criteria, ACTI compares labels")
            << grpAndActi << QString()
            << "AND ifnull(mb_pointage.CodeGRP, 'VIDE') IN (:cri0_0) "
               "AND ifnull(mb_activite.LibelleActi, 'VIDE') IN (:cri1_0) "
            << QVariantList{"G1", kQuoted};
        // ACTI is second in the list and stays :cri1_0 even when asked for alone, so clauses built
        // separately from one list do not reuse each other's names.
        QTest::newRow("only ACTI keeps its place in the names")
            << grpAndActi << "ACTI"
            << "AND ifnull(mb_activite.LibelleActi, 'VIDE') IN (:cri1_0) " << QVariantList{kQuoted};
        // A criterion that is not in the list adds no condition at all, unlike one whose column
        // does not exist, which gives "AND 0".
        QTest::newRow("only DISC, absent") << grpAndActi << "DISC" << QString() << QVariantList();
        QTest::newRow("code in another case, column as the table spells it")
            << CritereList{criterion("grp", {value("G1")})} << QString()
            << "AND ifnull(mb_pointage.CodeGRP, 'VIDE') IN (:cri0_0) " << QVariantList{"G1"};
        // SQLite accepts an empty IN list and takes it as false, so a criterion without chosen
        // values keeps no record.
        QTest::newRow("no chosen value")
            << CritereList{criterion("DISC", {})} << QString()
            << "AND ifnull(mb_pointage.CodeDisc, 'VIDE') IN () " << QVariantList();
    }
    void clauseTextAndValues() {
        QFETCH(CritereList, criteres);
        QFETCH(QString, only);
        QFETCH(QString, text);
        QFETCH(QVariantList, values);
        const CriteriaClause clause = only.isEmpty() ? sqlHandler::getClauseSql(criteres)
                                                     : sqlHandler::getCriterClauseSql(only, criteres);
        QCOMPARE(clause.text, text);
        QVariantList bound;
        // Compares the values in binding order; whether their names fit the placeholders shows
        // when clauseKeepsTheMatchingRecords runs the clause.
        for (const auto& [name, v] : clause.parameters)
            bound << v;
        QCOMPARE(bound, values);
    }

    void clauseKeepsTheMatchingRecords_data() {
        QTest::addColumn<CritereList>("criteres");
        QTest::addColumn<QStringList>("kept");
        QTest::newRow("none") << CritereList() << QStringList{"P1/E1", "P2/E1", "P3/E1", "P3/E2", "P4/E1"};
        QTest::newRow("GRP G2") << CritereList{criterion("GRP", {value("G2")})} << QStringList{"P2/E1"};
        // A missing group is read as VIDE, so choosing VIDE keeps both records of P3, next to P2
        // for G2.
        QTest::newRow("VIDE keeps records without value")
            << CritereList{criterion("GRP", {value("VIDE"), value("G2")})}
            << QStringList{"P2/E1", "P3/E1", "P3/E2"};
        QTest::newRow("ACTI label with quotes, exactly")
            << CritereList{criterion("ACTI", {value("PERI", kQuoted)})} << QStringList{"P3/E1", "P3/E2"};
        // The text is only the beginning of the stored label: the comparison is an equality, not a
        // search by prefix.
        QTest::newRow("ACTI label nearly the same")
            << CritereList{criterion("ACTI", {value("PERI", "L'accueil")})} << QStringList();
        QTest::newRow("value holding quotes and SQL")
            << CritereList{criterion("GRP", {value("G1' OR '1'='1")})} << QStringList();
        // Values within one criterion are alternatives, while the criteria must all hold: a group
        // of G1 or G2, and the label Cantine.
        QTest::newRow("two criteria") << CritereList{criterion("GRP", {value("G1"), value("G2")}),
                                                     criterion("ACTI", {value("CANT", "Cantine")})}
                                      << QStringList{"P1/E1", "P2/E1", "P4/E1"};
        QTest::newRow("criterion without value keeps nothing")
            << CritereList{criterion("GRP", {})} << QStringList();
        QTest::newRow("hostile code keeps nothing")
            << CritereList{criterion(kHostile, {value("G1")})} << QStringList();
    }
    void clauseKeepsTheMatchingRecords() {
        QFETCH(CritereList, criteres);
        QFETCH(QStringList, kept);
        QCOMPARE(recordsKept(sqlHandler::getClauseSql(criteres)), kept);
        QCOMPARE(tableCount(), 3);
        // All seven records must still be there after the clause has run.
        QCOMPARE(run("SELECT COUNT(*) AS n FROM MB_POINTAGE").data.value(0).integer("n"), 7);
    }

    void hostileCodeNeverReachesTheStatement() {
        const int before = int(applicationLogMessages().size());
        const CriteriaClause clause =
            sqlHandler::getClauseSql({criterion(kHostile, {value("G1")}), criterion("GRP", {value("G2")})});
        // The first criterion has no column, so it becomes "AND 0" and binds nothing. The second
        // still counts from its place in the list, hence :cri1_0 as the one parameter.
        QCOMPARE(clause.text, QString("AND 0 AND ifnull(mb_pointage.CodeGRP, 'VIDE') IN (:cri1_0) "));
        QCOMPARE(clause.parameters.size(), 1);
        QVERIFY(applicationLogMessagesSince(before).contains(
            "Critère sans colonne dans MB_POINTAGE, aucun pointage retenu : " + kHostile));
    }

    void columnsAreReadOncePerTableUntilRebuilt() {
        const QString schemaRead = "SELECT name FROM pragma_table_info(:table)";
        const int before = int(applicationLogMessages().size());
        // STR has no column yet. This call reads the schema, and the GRP call after it must do
        // without a second read, which the count of 1 in the log shows.
        QCOMPARE(sqlHandler::getClauseSql({criterion("STR", {value("S1")})}).text, QString("AND 0 "));
        QCOMPARE(sqlHandler::getClauseSql({criterion("GRP", {value("G1")})}).text.left(38),
                 QString("AND ifnull(mb_pointage.CodeGRP, 'VIDE'"));
        QCOMPARE(applicationLogMessagesSince(before).count(schemaRead), 1);

        // A rebuilt table is read again.
        run("ALTER TABLE MB_POINTAGE ADD COLUMN CodeStr TEXT");
        // The column now exists, but the remembered list is still in use, so the answer does not
        // change until setCreation discards that list.
        QCOMPARE(sqlHandler::getClauseSql({criterion("STR", {value("S1")})}).text, QString("AND 0 "));
        handler::setCreation("MB_POINTAGE", false);
        QCOMPARE(sqlHandler::getClauseSql({criterion("STR", {value("S1")})}).text,
                 QString("AND ifnull(mb_pointage.CodeStr, 'VIDE') IN (:cri0_0) "));
        QCOMPARE(applicationLogMessagesSince(before).count(schemaRead), 2);
    }

    // Each expected value ends with its number of records that day. For GRP, P1 gives G1 one and
    // P2 gives G2 one, P3's two records go under VIDE, and P4 is not counted. A missing label is
    // shown as "Sans" and the criterion code.
    void valuesOfTheDay_data() {
        QTest::addColumn<QDate>("day");
        QTest::addColumn<QString>("code");
        QTest::addColumn<CritereList>("parents");
        QTest::addColumn<QString>("values");
        QTest::newRow("GRP, records without value under VIDE")
            << kDay << "GRP" << CritereList()
            << "GRP|G1|G1|Groupe 1|1 ; GRP|G2|G2|Groupe 2|1 ; GRP|VIDE|VIDE|Sans GRP|2";
        QTest::newRow("ACTI") << kDay << "ACTI" << CritereList()
                              << "ACTI|CANT|CANT|Cantine|2 ; ACTI|PERI|PERI|" + kQuoted + "|2";
        // A parent criterion is looked up in the activity table: P3's activity has no group, which
        // leaves PERI with its two records.
        QTest::newRow("parent GRP VIDE filters the activities")
            << kDay << "ACTI" << CritereList{criterion("GRP", {value("VIDE")})}
            << "ACTI|PERI|PERI|" + kQuoted + "|2";
        // Here a parent ACTI compares the displayed code and ignores the label, the opposite of
        // the clause from getClauseSql.
        QTest::newRow("parent ACTI by displayed code")
            << kDay << "GRP" << CritereList{criterion("ACTI", {value("CANT", "autre libellé")})}
            << "GRP|G1|G1|Groupe 1|1 ; GRP|G2|G2|Groupe 2|1";
        QTest::newRow("parent value with quotes matches nothing")
            << kDay << "GRP" << CritereList{criterion("GRP", {value("G1' OR '1'='1")})} << QString();
        // D1 has a code but no label. The three under VIDE are P1's record and P3's two.
        QTest::newRow("DISC on the records")
            << kDay << "DISC" << CritereList() << "DISC|D1|D1|Sans DISC|1 ; DISC|VIDE|VIDE|Sans DISC|3";
        QTest::newRow("activity without label, day without record")
            << QDate(2027, 3, 2) << "ACTI" << CritereList()
            << "ACTI|CANT|CANT|Cantine|1 ; ACTI|ETUD|ETUD|Sans ACTI|1";
        QTest::newRow("day without records") << QDate(2027, 3, 5) << "GRP" << CritereList() << QString();
        // MB_POINTAGE has CodeDisc but MB_ACTIVITE does not. As parents are checked on the
        // activities, nothing is returned, even though a record with D1 exists.
        QTest::newRow("parent DISC, activities without CodeDisc")
            << kDay << "GRP" << CritereList{criterion("DISC", {value("D1")})} << QString();
        QTest::newRow("hostile asked code") << kDay << kHostile << CritereList() << QString();
        QTest::newRow("hostile parent code")
            << kDay << "GRP" << CritereList{criterion(kHostile, {value("G1")})} << QString();
    }
    void valuesOfTheDay() {
        QFETCH(QDate, day);
        QFETCH(QString, code);
        QFETCH(CritereList, parents);
        QFETCH(QString, values);
        critereHandler store;
        const auto found = store.getCritereParJour(day, code, parents);
        QCOMPARE(describe(found), values);
        for (const auto& v : found) {
            // Each value found carries the asked day at midnight and starts unselected, whatever
            // the parents were.
            QCOMPARE(v->DateSel(), QDateTime(day, QTime(0, 0)));
            QVERIFY(!v->selected());
        }
        QCOMPARE(tableCount(), 3);
    }

    // Statements are written to the application log when run, so a log without the start of the
    // values query shows that the search stopped at the missing column instead of running and
    // finding no rows.
    void missingColumnIsLogged() {
        critereHandler store;
        const int before = int(applicationLogMessages().size());
        QVERIFY(store.getCritereParJour(kDay, "GRP", {criterion("DISC", {value("D1")})}).isEmpty());
        const QStringList lines = applicationLogMessagesSince(before);
        QVERIFY(lines.contains("Critère sans colonne dans MB_ACTIVITE, aucune valeur lue : DISC"));
        // Not run at all.
        for (const QString& line : lines)
            QVERIFY(!line.startsWith("SELECT :code AS CodeCri"));
    }
};

POINTAGE_TEST_MAIN(TestCriteriaClause)
#include "tst_criteriaclause.moc"
