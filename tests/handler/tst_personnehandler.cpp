/*
 * Checks how children, their activities and their day records are written to SQLite and selected
 * again. Answer nodes built here go through the XML writer, and the outcome is read either by
 * plain SQL or through the handlers. The largest part concerns which children are due for new
 * information, which depends on PA_REFRESH, the kinds received, the age of the lines and the
 * child's load time. All tests share one database, so init() empties the tables and resets the
 * setting before each of them.
 */
#include "AnswerFixture.h"
#include "TestSupport.h"
#include "handler/activiteHandler.h"
#include "handler/disciplineHandler.h"
#include "handler/elementHandler.h"
#include "handler/infosCompHandler.h"
#include "handler/parametreHandler.h"
#include "handler/personneHandler.h"
#include "handler/pointageHandler.h"
#include "handler/sqlHandler.h"
#include "handler/structInfosCompHandler.h"
#include "model/Activite.h"
#include "model/personne.h"
#include "model/ptg.h"

#include <algorithm>

namespace {
// Goes straight to the engine of the shared connection, so rows can be prepared and inspected
// without relying on the handler methods being tested.
SqlResult run(const QString& sql, const SqlParameters& params = {}) {
    SqlResult result;
    sqlHandler::getInstance()->sqlConnection()->engine()->run(sql, params, &result, nullptr);
    return result;
}

// Reads only the first column, so queries join several fields with ||. A NULL is written out as
// "NULL" to tell it from an empty text.
QStringList column(const QString& sql, const SqlParameters& params = {}) {
    QStringList out;
    for (const SqlRow& row : run(sql, params).data)
        out << (row.value(0).isNull() ? QString("NULL") : row.value(0).toString());
    return out;
}

// The same day as the default of dayActivity(), so records made without a date are found by a
// reading of kDay.
const QDate kDay(2030, 3, 5);

using namespace LoadAnswer;

// A child of the people answer, with its activities.
AnswerNode personNode(const QString& code, const QString& nom, const QString& prenom,
                      const QList<AnswerNode>& activities = {}, const QString& dossier = QString()) {
    // An empty dossier argument means the default, "D-" and the code, for instance D-P1.
    // Observation is left out on purpose of the node; a test that needs it adds it with with().
    return {"mbPersonne",
            {{"CodePers", code},
             {"Nom", nom},
             {"Prenom", prenom},
             {"Sexe", "F"},
             {"Age", "7"},
             {"NumDossier", dossier.isEmpty() ? "D-" + code : dossier},
             {"TypeIns", "A"},
             {"RentreSeul", "N"},
             {"TelPortable", "0600000000"},
             {"Pai", "0"},
             {"DroitImage", "1"},
             {"Handicape", "0"}},
            {{"ListeActivites", activities}}};
}

// One activity of one element with its record of the day.
AnswerNode dayActivity(const QString& code, const QString& acti = "A1", const QString& day = "2030-03-05") {
    // The record names element E1, leaves the discipline empty and carries 0; a discipline record
    // does the reverse and carries 1. getPointage() is later asked with the same number.
    return activiteNode(
        code, acti, "Cantine", 1, 0,
        {elementNode(code, acti, "E1", "Repas", 1, {pointageNode(code, acti, "E1", "", 0, day)})});
}

// By default a stored child is updated and a new one inserted. Without check a plain insert is
// tried, and with refresh only an existing row is rewritten. True does not prove that the child's
// row was written: the tests below get true for a refused insert and for a refresh of an unknown
// child.
bool store(const AnswerNode& child, bool own = true, bool check = true, bool refresh = false) {
    return personneHandler().setXmlPersonne(answerElement(child), own, check, refresh);
}

// Keeps the order of the list; tests whose query promises no order sort the codes before
// comparing.
QStringList codesOf(const PersonneList& list) {
    QStringList out;
    for (const auto& p : list)
        out << p->CodePers();
    return out;
}

// The rows of this table define which lines of information a child must have; without them the
// refresh selection finds nobody due.
void addKind(const QString& code, int order) {
    run("INSERT INTO MB_STRUCT_INFOS_COMP (Code, Libelle, OrderInfo) VALUES (:c, :l, :o)",
        {{":c", code}, {":l", "Libellé " + code}, {":o", order}});
}

// A line of information, written `age` ago (an SQLite modifier list such as
// "'-6 day', '-1 minute'").
void addLine(const QString& codePers, const QString& kind, const QVariant& dossier, const QString& age) {
    run("INSERT INTO MB_INFOS_COMP (Code, NumeroDossier, CodePers, TypeAffichage, Libelle, OrderInfo, "
        "OrderLigne, Value, DateChar) VALUES (:k, :d, :p, 'LIBELL', 'Libellé', 1, 1, 'x', datetime('now', " +
            age + "))",
        {{":k", kind}, {":d", dossier}, {":p", codePers}});
}
} // namespace

// A slot ending in _data supplies rows to the slot of the same name. QtTest calls init() before
// each row, so no row sees what an earlier one stored.
class TestPersonneHandler : public QObject {
    Q_OBJECT
private slots:
    void init() {
        // The home screen's order of construction, and the two tables of information.
        personneHandler people;
        activiteHandler activities;
        elementHandler elements;
        disciplineHandler disciplines;
        pointageHandler records;
        infosCompHandler lines;
        structInfosCompHandler kinds;
        // Only the rows go; the tables and their indexes stay for the next test.
        for (const QString table : {"MB_PERSONNE", "MB_ACTIVITE", "MB_ELEMENT", "MB_DISCIPLINE",
                                    "MB_POINTAGE", "MB_INFOS_COMP", "MB_STRUCT_INFOS_COMP"})
            run("DELETE FROM " + table);
        // Some tests set "all" or another value, which would otherwise carry over to the next
        // test.
        parametreHandler().setParametre("PA_REFRESH", QString("never"));
    }

    void tableAsDefined() {
        QCOMPARE(personneHandler().nameDB, QString("MB_PERSONNE"));
        QStringList columns;
        for (const SqlRow& row :
             run("SELECT name, type, \"notnull\", pk FROM pragma_table_info('MB_PERSONNE')").data)
            columns << row.text("name") + " " + row.text("type") +
                           (row.integer("notnull") ? " NOT NULL" : "") + (row.integer("pk") ? " PK" : "");
        QCOMPARE(columns,
                 QStringList({"Id INTEGER NOT NULL PK", "CodePers TEXT NOT NULL", "Nom TEXT NOT NULL",
                              "Prenom TEXT", "NumDossier TEXT NOT NULL", "Age TEXT NOT NULL",
                              "TypeIns TEXT NOT NULL", "Observation TEXT", "Observation2 TEXT",
                              "RentreSeul TEXT", "TelPortable TEXT", "Sexe TEXT NOT NULL", "DateChar TEXT",
                              "Pai TEXT", "DroitImage TEXT", "Handicape TEXT"}));
        QStringList indexes;
        // Origin 'c' keeps the indexes made by CREATE INDEX and leaves out those SQLite builds for
        // a constraint. group_concat gathers the columns of one index into one text, such as
        // "Nom,Prenom".
        for (const SqlRow& row :
             run("SELECT l.name, l.\"unique\", group_concat(i.name) FROM pragma_index_list('MB_PERSONNE') l, "
                 "pragma_index_info(l.name) i WHERE l.origin = 'c' GROUP BY l.name ORDER BY l.name")
                 .data)
            indexes << row.value(0).toString() + (row.value(1).toInt() ? " unique " : " ") +
                           row.value(2).toString();
        QCOMPARE(indexes,
                 QStringList({"idx_pers_CodePers unique CodePers", "idx_pers_nom_prenom Nom,Prenom"}));
        // A second row with a stored code is refused by the table.
        QVERIFY(store(personNode("P1", "DUPONT", "Jean")));
        // With check off the handler does not look for the stored row, so the unique index on
        // CodePers has to refuse the second one.
        QVERIFY(store(personNode("P1", "AUTRE", "Nom"), true, false));
        QCOMPARE(column("SELECT Nom FROM MB_PERSONNE"), QStringList({"DUPONT"}));
    }

    void namesForCompletion() {
        store(personNode("P2", "MARTIN", ""));
        store(personNode("P1", "DUPONT", "Jean"));
        // P2 has an empty first name and P3 has none at all; both cases must give the name
        // followed by a space.
        store(personNode("P3", "DURAND", "Léa").without("Prenom"));
        // A child without first name gives its name and one space; the query
        // sorts nothing (SQLite may read them through the name index).
        QStringList names = personneHandler().getListeNomsPersonnes();
        std::sort(names.begin(), names.end());
        QCOMPARE(names, QStringList({"DUPONT Jean", "DURAND ", "MARTIN "}));
    }

    void search_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("found");
        // Byte order puts capitals before small letters, so "dupont" (P2) comes last and far from
        // "DUPONT" (P1). X comes before the underscore, which places LEXGOFF (P6) ahead of LE_GOFF
        // (P4).
        const QStringList all = {"P7", "P5", "P1", "P6", "P4", "P3", "P8", "P2"};
        QTest::newRow("empty text finds everybody, by name in byte order") << "" << all;
        QTest::newRow("lower case finds upper case") << "dupont" << QStringList({"P1", "P2"});
        QTest::newRow("first name") << "JEAN" << QStringList({"P1"});
        // The text runs across the space between name and first name, so it finds "DUPONT Jean"
        // but not "dupont marie".
        QTest::newRow("name and first name") << "dupont j" << QStringList({"P1"});
        QTest::newRow("inside a word") << "pon" << QStringList({"P1", "P2"});
        QTest::newRow("% matches itself") << "%" << QStringList({"P5"});
        QTest::newRow("_ matches itself") << "_" << QStringList({"P4"});
        // As a LIKE wildcard the underscore would also accept the X of LEXGOFF and bring in P6.
        QTest::newRow("_ is no single-letter wildcard") << "le_g" << QStringList({"P4"});
        QTest::newRow("quote") << "'" << QStringList({"P3"});
        QTest::newRow("quote inside") << "o'b" << QStringList({"P3"});
        // The C++ literal is a single backslash, which must not act as an escape character in the
        // search.
        QTest::newRow("backslash matches itself") << "\\" << QStringList({"P7"});
        // By default SQLite ignores case for ASCII letters only, so É does not match the é of
        // "bélorgey" or "élodie".
        QTest::newRow("accented letters are not folded") << "ÉLO" << QStringList();
        QTest::newRow("accented letters as typed") << "élo" << QStringList({"P8"});
        QTest::newRow("nothing") << "zzz" << QStringList();
    }
    void search() {
        QFETCH(QString, text);
        QFETCH(QStringList, found);
        // The children are chosen in pairs that differ by one trait, such as LE_GOFF and LEXGOFF,
        // so a wrong match shows up as an extra code.
        for (const AnswerNode& child :
             {personNode("P1", "DUPONT", "Jean"), personNode("P2", "dupont", "marie"),
              personNode("P3", "O'BRIEN", "Kevin"), personNode("P4", "LE_GOFF", "Anne"),
              personNode("P5", "CENT%POUR", "Luc"), personNode("P6", "LEXGOFF", "Paul"),
              personNode("P7", "BACK\\SLASH", "Zoé"), personNode("P8", "bélorgey", "élodie")})
            QVERIFY(store(child));
        QCOMPARE(codesOf(personneHandler().getPersonnesRecherchees(text)), found);
    }

    void storeInsertsThenUpdates() {
        QVERIFY(store(personNode("P1", "DUPONT", "Jean", {dayActivity("P1")})));
        // In SQLite, || gives NULL as soon as one part is NULL. The full text with nothing between
        // A and N shows that a missing Observation is stored as empty text.
        QCOMPARE(
            column("SELECT CodePers || '|' || Nom || '|' || Prenom || '|' || Sexe || '|' || Age || '|' || "
                   "NumDossier || '|' || TypeIns || '|' || Observation || '|' || RentreSeul || '|' || Pai "
                   "FROM MB_PERSONNE"),
            QStringList({"P1|DUPONT|Jean|F|7|D-P1|A||N|0"}));
        // The load time is SQLite's UTC now.
        QCOMPARE(
            column(
                "SELECT DateChar BETWEEN datetime('now', '-1 minute') AND datetime('now') FROM MB_PERSONNE"),
            QStringList({"1"}));
        QCOMPARE(column("SELECT CodeActi FROM MB_ACTIVITE WHERE CodePers = 'P1'"), QStringList({"A1"}));
        QCOMPARE(column("SELECT COUNT(*) FROM MB_POINTAGE WHERE CodePers = 'P1'"), QStringList({"1"}));

        // DateChar counts whole seconds, so two quick stores could carry the same time. An old
        // date makes the renewal by the second store visible.
        run("UPDATE MB_PERSONNE SET DateChar = '2000-01-01 00:00:00'");
        QVERIFY(store(personNode("P1", "DUPONT", "Jeanne").with("Observation", "Allergie")));
        QCOMPARE(
            column("SELECT Prenom || '|' || Observation || '|' || (DateChar > '2000-01-01 00:00:00') FROM "
                   "MB_PERSONNE"),
            QStringList({"Jeanne|Allergie|1"}));
    }

    // The people load writes without the check: a stored child stays as it
    // was, its activities are written all the same.
    void storedChildWithoutCheckKeepsItsRow() {
        QVERIFY(store(personNode("P1", "DUPONT", "Jean", {dayActivity("P1")})));
        run("UPDATE MB_PERSONNE SET DateChar = '2000-01-01 00:00:00'");
        // Remembers the length of the log so that only messages of the next store are searched,
        // not those of earlier tests.
        const int before = applicationLogMessages().size();
        // The refused insert is logged, yet the call returns true and goes on to the activities.
        QVERIFY(store(personNode("P1", "CHANGE", "Nom", {dayActivity("P1", "A2")}), false, false, false));
        QVERIFY(applicationLogMessagesSince(before).join("\n").contains("Erreur SQL : "));
        QCOMPARE(column("SELECT Nom || '|' || DateChar FROM MB_PERSONNE"),
                 QStringList({"DUPONT|2000-01-01 00:00:00"}));
        // A2 joins A1, so storing a child's new activities here does not remove those it already
        // had.
        QCOMPARE(column("SELECT CodeActi FROM MB_ACTIVITE ORDER BY CodeActi"), QStringList({"A1", "A2"}));
    }

    // A child due for a refresh is rewritten and loses every line of its
    // information, whatever their file number; nobody else's.
    void refreshRewritesAndDropsTheChildsLines() {
        QVERIFY(store(personNode("P1", "DUPONT", "Jean")));
        QVERIFY(store(personNode("P2", "MARTIN", "Paul")));
        // The three lines of P1 carry its own file number, another one and NULL. A deletion by
        // file number would leave two of them behind, so it has to go by CodePers.
        addLine("P1", "K1", "D-P1", "'-1 day'");
        addLine("P1", "K1", "D-OTHER", "'-1 day'");
        addLine("P1", "K2", QVariant(), "'-1 day'");
        addLine("P2", "K1", "D-P2", "'-1 day'");
        // The refresh flag makes this an update although check is off, unlike the refused insert
        // of the test above.
        QVERIFY(store(personNode("P1", "DUPONT", "Jean-Paul", {dayActivity("P1")}), false, false, true));
        QCOMPARE(column("SELECT Prenom FROM MB_PERSONNE WHERE CodePers = 'P1'"), QStringList({"Jean-Paul"}));
        QCOMPARE(column("SELECT CodePers FROM MB_INFOS_COMP"), QStringList({"P2"}));
        QCOMPARE(column("SELECT COUNT(*) FROM MB_ACTIVITE WHERE CodePers = 'P1'"), QStringList({"1"}));
        // Refresh never inserts: a child not stored yet is not written.
        QVERIFY(store(personNode("P9", "NOUVEAU", "X"), false, false, true));
        // The store of P9 returned true, so only the count shows that nothing was inserted.
        QCOMPARE(column("SELECT COUNT(*) FROM MB_PERSONNE WHERE CodePers = 'P9'"), QStringList({"0"}));
    }

    void refreshSelection_data() {
        QTest::addColumn<QString>("refresh");
        QTest::addColumn<QString>("lineAge"); // empty: no line
        QTest::addColumn<QVariant>("lineDossier");
        QTest::addColumn<QString>("childAge"); // empty: no load time
        QTest::addColumn<bool>("due");
        // The number personNode() gives to P1, so a line carrying it belongs to the child's own
        // file.
        const QVariant own("D-P1");
        // One minute is within the limits of "hebdo" and "never", so in those rows only the other
        // age can make the child due.
        const QString fresh = "'-1 minute'";
        // The minute on either side of the limit leaves room for the running time of the test; a
        // line exactly 6 days old could fall on either side.
        QTest::newRow("hebdo: line just under 6 days") << "hebdo"
                                                       << "'-6 day', '+1 minute'" << own << fresh << false;
        QTest::newRow("hebdo: line just over 6 days") << "hebdo"
                                                      << "'-6 day', '-1 minute'" << own << fresh << true;
        // The child's own load time is held to the same limit as its lines: here the line is fresh
        // and only the child grows old.
        QTest::newRow("hebdo: child loaded just under 6 days")
            << "hebdo" << fresh << own << "'-6 day', '+1 minute'" << false;
        QTest::newRow("hebdo: child loaded just over 6 days")
            << "hebdo" << fresh << own << "'-6 day', '-1 minute'" << true;
        // An age of zero is still due, so "all" does not depend on any time having passed.
        QTest::newRow("all: everything just written") << "all"
                                                      << "'+0 second'" << own << "'+0 second'" << true;
        // "never" is in fact a limit of 10000 days; a line older than that makes the child due
        // again.
        QTest::newRow("never: line just under 10000 days")
            << "never"
            << "'-10000 day', '+1 minute'" << own << fresh << false;
        QTest::newRow("never: line just over 10000 days")
            << "never"
            << "'-10000 day', '-1 minute'" << own << fresh << true;
        // At 300 days the "hebdo" limit would make the child due, so this result shows that the
        // long limit applies.
        QTest::newRow("other value counts as never") << "mensuel"
                                                     << "'-300 day'" << own << "'-300 day'" << false;
        QTest::newRow("never: no line of the kind") << "never"
                                                    << "" << own << fresh << true;
        // A fresh line under D-X does not count for a child whose file is D-P1, so the kind is
        // taken as missing.
        QTest::newRow("never: a line of another file")
            << "never" << fresh << QVariant("D-X") << fresh << true;
        // A line without a file number counts for the child by its code alone, whether the number
        // is empty or, as in the next row, NULL.
        QTest::newRow("never: a line of no file (empty)")
            << "never" << fresh << QVariant("") << fresh << false;
        QTest::newRow("never: a line of no file (NULL)") << "never" << fresh << QVariant() << fresh << false;
        // A missing load time makes the child due even though its line is fresh.
        QTest::newRow("never: child without load time") << "never" << fresh << own << "" << true;
    }
    void refreshSelection() {
        QFETCH(QString, refresh);
        QFETCH(QString, lineAge);
        QFETCH(QVariant, lineDossier);
        QFETCH(QString, childAge);
        QFETCH(bool, due);
        parametreHandler().setParametre("PA_REFRESH", refresh);
        // One kind has to exist, otherwise nobody would be due whatever the ages are.
        addKind("K1", 1);
        QVERIFY(store(personNode("P1", "DUPONT", "Jean")));
        // Storing the child has just set DateChar to now, so the wanted age can only be written
        // afterwards.
        run(childAge.isEmpty() ? QString("UPDATE MB_PERSONNE SET DateChar = NULL")
                               : "UPDATE MB_PERSONNE SET DateChar = datetime('now', " + childAge + ")");
        if (!lineAge.isEmpty())
            addLine("P1", "K1", lineDossier, lineAge);
        QCOMPARE(codesOf(personneHandler().getAllPersonneRqInfoComp()),
                 due ? QStringList({"P1"}) : QStringList());
    }

    // A child is due when one kind lacks its line; each child comes once.
    void refreshSelectionOverSeveralKinds() {
        addKind("K2", 2);
        addKind("K1", 1);
        for (const QString code : {"P1", "P2", "P3"})
            QVERIFY(store(personNode(code, "NOM" + code, "X")));
        // P1 has a line for both kinds and P2 lacks K2. P3 lacks both kinds and has no load time
        // either, yet must appear once; a repeated code would survive the sort and fail the
        // comparison.
        addLine("P1", "K1", "D-P1", "'-1 day'");
        addLine("P1", "K2", "D-P1", "'-1 day'");
        addLine("P2", "K1", "D-P2", "'-1 day'");
        run("UPDATE MB_PERSONNE SET DateChar = NULL WHERE CodePers = 'P3'");
        QStringList due = codesOf(personneHandler().getAllPersonneRqInfoComp());
        std::sort(due.begin(), due.end());
        QCOMPARE(due, QStringList({"P2", "P3"}));
    }

    void refreshSelectionDropsLinesOfKindsNoLongerReceived() {
        addKind("K1", 1);
        QVERIFY(store(personNode("P1", "DUPONT", "Jean")));
        addLine("P1", "K1", "D-P1", "'-1 day'");
        addLine("P1", "OLD", "D-P1", "'-1 day'");
        // This selection also deletes: it removes lines whose kind is not in MB_STRUCT_INFOS_COMP.
        // The call therefore has to come before the table is read.
        QVERIFY(personneHandler().getAllPersonneRqInfoComp().isEmpty());
        QCOMPARE(column("SELECT Code FROM MB_INFOS_COMP"), QStringList({"K1"}));
    }

    // With no kind received nothing is deleted and nobody is due, even "all".
    void refreshSelectionWithoutKinds() {
        parametreHandler().setParametre("PA_REFRESH", QString("all"));
        QVERIFY(store(personNode("P1", "DUPONT", "Jean")));
        // With an empty table of kinds this line would look outdated like any other. It must stay,
        // so that missing kinds do not wipe the stored information.
        addLine("P1", "OLD", "D-P1", "'-30 day'");
        QVERIFY(personneHandler().getAllPersonneRqInfoComp().isEmpty());
        QCOMPARE(column("SELECT COUNT(*) FROM MB_INFOS_COMP"), QStringList({"1"}));
    }

    void childrenWithoutInformation() {
        for (const QString code : {"P1", "P2", "P3"})
            QVERIFY(store(personNode(code, "NOM" + code, "X")));
        addLine("P1", "K1", "D-P1", "'-1 day'");
        // The line of P2 is filed under D-X while the child's number is D-P2, so P2 counts as
        // having none. No kind is added in this test; this selection works without them.
        addLine("P2", "K1", "D-X", "'-1 day'");
        QStringList without = codesOf(personneHandler().getAllPersonneWOInfoComp());
        std::sort(without.begin(), without.end());
        QCOMPARE(without, QStringList({"P2", "P3"}));
    }

    // The synchronous reading of a day and the look-ups on a child.
    void childOfADayAndItsLookups() {
        // A second activity for the same child, recorded through a discipline and under another
        // file number, so that the look-ups meet both sorts of record.
        const AnswerNode sport = activiteNode(
            "P1", "A2", "Sport", 2, 1,
            {disciplineNode(
                "P1", "A2", "D1", "Judo", 1,
                {pointageNode("P1", "A2", "", "D1", 1, "2030-03-05").with("NumeroDossier", "D-SECOND")})});
        QVERIFY(store(personNode("P1", "DUPONT", "Jean", {dayActivity("P1"), sport})));
        QVERIFY(store(personNode("P2", "ABEL", "Luc", {dayActivity("P2", "A1", "2030-03-06")})));
        QVERIFY(store(personNode("P3", "SANS", "Pointage")));

        personneHandler people;
        // P2 has its record on the 6th and P3 has none, so only P1 belongs to this day.
        const PersonneList day = people.getAllPersonne(kDay, {});
        QCOMPARE(codesOf(day), QStringList({"P1"}));
        const auto& child = day.first();
        QCOMPARE(child->ListeActivites.size(), 2);
        QVERIFY(child->getActivite("A1"));
        QVERIFY(!child->getActivite("A9"));
        // The second argument takes an element code with 0 and a discipline code with 1. The code
        // and the number must both fit: D1 asked with 2 finds nothing.
        const std::shared_ptr<ptg> record = child->getPointage("A1", "E1", 0);
        QVERIFY(record);
        QCOMPARE(record->CodeElement(), QString("E1"));
        QVERIFY(child->getPointage("A2", "D1", 1));
        QVERIFY(!child->getPointage("A2", "D1", 2));
        QVERIFY(!child->getPointage("A1", "E9", 0));

        // The list has no set order, so it is sorted before the comparison.
        QStringList dossiers = child->getDossiers().value_or(QStringList());
        std::sort(dossiers.begin(), dossiers.end());
        QCOMPARE(dossiers, QStringList({"D-P1", "D-SECOND"}));
        // P3 was stored with the number D-P3 but without activities. It gives no value at all, so
        // the child's own number alone is not enough.
        QVERIFY(!people.getPersonne("P3")->getDossiers().has_value());
        QCOMPARE(people.getPersonne("P2")->Nom(), QString("ABEL"));
        // An unknown code gives a null pointer, which callers have to test before use.
        QVERIFY(!people.getPersonne("P9"));
    }

    // The record twin of the answer writer leaves the load time alone.
    void storeFromARecord() {
        personne child;
        child.setCodePers("P1");
        child.setNom("DUPONT");
        child.setPrenom("Jean");
        child.setNumDossier("D1");
        child.setAge("8");
        child.setTypeIns("A");
        // The first call inserts the child and the second, with the same code, updates it; the new
        // first name in the single row proves both.
        QVERIFY(personneHandler().setPersonne(child));
        child.setPrenom("Jeanne");
        QVERIFY(personneHandler().setPersonne(child));
        // Sexe is never set on this record, so the M comes from a default. ifnull is needed
        // because a NULL DateChar would turn the whole joined text into NULL.
        QCOMPARE(column("SELECT Prenom || '|' || Sexe || '|' || ifnull(DateChar, 'NULL') FROM MB_PERSONNE"),
                 QStringList({"Jeanne|M|NULL"}));
    }
};

POINTAGE_TEST_MAIN(TestPersonneHandler)
#include "tst_personnehandler.moc"
