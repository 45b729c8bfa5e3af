/*
 * Runs the element and discipline stores against the application's SQLite database and checks
 * tables, indexes, the view joining both tables, and single-row lookups. Rows go in as plain SQL
 * through query() and come back through getElement, getDiscipline or the view mb_velemdisc. The
 * application log shows which statements a constructor really ran, so tests note its size first
 * and read what follows. The slots share one database and one process: the first expects to see
 * the view being built and the second expects it to exist already, so their order matters.
 */
#include "TestSupport.h"
#include "handler/disciplineHandler.h"
#include "handler/elementHandler.h"
#include "handler/sqlHandler.h"
#include "model/discipline.h"
#include "model/element.h"

namespace {
// Compared with the logged statement as a whole string, so spacing counts too. The literal 0 or 1
// in typeDisc tells which table a row came from, and the first SELECT gives the column names to
// both halves.
const QString VIEW_STATEMENT =
    "CREATE VIEW IF NOT EXISTS mb_velemdisc AS SELECT "
    "CodeElement,CodeElementEdi,CodePers,CodeActi,LibelleElem,TypePtg,PtgAuto,ordre,0 typeDisc FROM "
    "mb_element "
    "UNION ALL SELECT CodeDiscipline,CodeDisciplineEdi,CodePers,CodeActi,LibelleDisc,TypePtg,PtgAuto,ordre,1 "
    "typeDisc FROM mb_discipline";

// The error text is dropped, so failure is visible only through ok. Callers that expect a
// statement to fail must pass it.
SqlResult query(const QString& sql, const SqlParameters& params = {}, bool* ok = nullptr) {
    SqlResult result;
    SqlError error;
    const bool done = sqlHandler::getInstance()->sqlConnection()->engine()->run(sql, params, &result, &error);
    if (ok)
        *ok = done;
    return result;
}

// The log holds the marker "Requête :" as one message and the SQL as the next. The loop stops one
// short of the end so that lines[i + 1] exists: with two messages, only i = 0 is tried.
QStringList statementsSince(int before) {
    QStringList out;
    const QStringList lines = applicationLogMessagesSince(before);
    for (int i = 0; i + 1 < lines.size(); ++i)
        if (lines[i] == "Requête :")
            out << lines[i + 1];
    return out;
}

QString columnsOf(const QString& table) {
    QStringList out;
    for (const SqlRow& row :
         query("SELECT name, type, \"notnull\", pk FROM pragma_table_info(:t) ORDER BY cid", {{":t", table}})
             .data)
        out << row.text("name") + " " + row.text("type") + (row.integer("notnull") ? " NOT NULL" : "") +
                   (row.integer("pk") ? " PK" : "");
    return out.join(", ");
}

// Gives the indexed columns in key order, with "unique " in front when the index is unique. The
// table is chosen from the prefix: idx_ele_pers_acti looks in MB_ELEMENT, and a name without
// idx_ele in MB_DISCIPLINE. An absent index gives an empty text, so the comparison fails cleanly.
QString uniqueIndex(const QString& index) {
    QStringList columns;
    for (const SqlRow& row :
         query("SELECT name FROM pragma_index_info(:i) ORDER BY seqno", {{":i", index}}).data)
        columns << row.text("name");
    const SqlResult list =
        query("SELECT \"unique\" FROM pragma_index_list(:t) WHERE name = :i",
              {{":t", index.startsWith("idx_ele") ? "MB_ELEMENT" : "MB_DISCIPLINE"}, {":i", index}});
    return (list.size() == 1 && list.data[0].integer("unique") ? "unique " : "") + columns.join(",");
}
} // namespace

class TestElementDisciplineStores : public QObject {
    Q_OBJECT
private slots:
    // The home screen builds the element store, then the discipline store.
    void firstConstructionsBuildTablesAndView() {
        // Taken before the stores exist, so that the statements of both constructors are counted.
        const int before = int(applicationLogMessages().size());
        elementHandler elements;
        disciplineHandler disciplines;
        QCOMPARE(elements.nameDB, QString("MB_ELEMENT"));
        QCOMPARE(disciplines.nameDB, QString("MB_DISCIPLINE"));

        QCOMPARE(
            columnsOf("MB_ELEMENT"),
            QString(
                "id INTEGER NOT NULL PK, CodeElement TEXT NOT NULL, CodeElementEdi TEXT, CodePers TEXT NOT "
                "NULL, CodeActi TEXT NOT NULL, LibelleElem TEXT, TypePtg TEXT, PtgAuto TEXT, ordre INTEGER"));
        QCOMPARE(
            columnsOf("MB_DISCIPLINE"),
            QString(
                "id INTEGER NOT NULL PK, CodeDiscipline TEXT NOT NULL, CodeDisciplineEdi TEXT, CodePers "
                "TEXT NOT NULL, CodeActi TEXT NOT NULL, LibelleDisc TEXT, TypePtg TEXT, PtgAuto TEXT, ordre "
                "INTEGER"));
        QCOMPARE(uniqueIndex("idx_ele_pers_acti"), QString("unique CodeElement,CodePers,CodeActi"));
        QCOMPARE(uniqueIndex("idx_disc_pers_acti"), QString("unique CodeDiscipline,CodePers,CodeActi"));

        const QStringList statements = statementsSince(before);
        QCOMPARE(statements.count(VIEW_STATEMENT), 1);
        // The view reads both tables, so it is expected after the creation of MB_DISCIPLINE. The
        // pattern ends in .* because indexOf on a string list must match the whole statement.
        QVERIFY(statements.indexOf(VIEW_STATEMENT) >
                statements.indexOf(QRegularExpression("CREATE TABLE IF NOT "
                                                      "EXISTS MB_DISCIPLINE.*")));
        QCOMPARE(
            query("SELECT type FROM sqlite_master WHERE name = 'mb_velemdisc'").data.value(0).text("type"),
            QString("view"));
        // The view is tracked by the same check as the tables.
        QVERIFY(handler::isCreated("mb_velemdisc"));
    }

    void viewIsBuiltOncePerRun() {
        // Relies on the slot above having built the view in this process.
        const int before = int(applicationLogMessages().size());
        disciplineHandler again;
        QVERIFY(statementsSince(before).filter("mb_velemdisc").isEmpty());
    }

    void viewListsElementsThenDisciplines() {
        elementHandler elements;
        disciplineHandler disciplines;
        // The stores are built first so that both tables exist, then rows left by other slots are
        // cleared.
        query("DELETE FROM MB_ELEMENT");
        query("DELETE FROM MB_DISCIPLINE");
        query(
            "INSERT INTO MB_ELEMENT (CodeElement, CodeElementEdi, CodePers, CodeActi, LibelleElem, TypePtg, "
            "PtgAuto, ordre) VALUES ('E1', 'C1', 'P1', 'A1', 'Cantine', 'N', '', 2)");
        query(
            "INSERT INTO MB_DISCIPLINE (CodeDiscipline, CodeDisciplineEdi, CodePers, CodeActi, LibelleDisc, "
            "TypePtg, PtgAuto, ordre) VALUES ('D1', NULL, 'P1', 'A2', 'Judo', 'O', 'F', 1)");
        // The element has ordre 2 and the discipline 1, yet the element is expected first: the
        // rows follow the two halves of the view, not ordre.
        const SqlResult rows = query("SELECT * FROM mb_velemdisc");
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.data[0].columns(),
                 QStringList({"CodeElement", "CodeElementEdi", "CodePers", "CodeActi", "LibelleElem",
                              "TypePtg", "PtgAuto", "ordre", "typeDisc"}));
        QCOMPARE(rows.data[0].text("CodeElement"), QString("E1"));
        QCOMPARE(rows.data[0].integer("typeDisc"), 0);
        QCOMPARE(rows.data[1].text("CodeElement"), QString("D1"));
        // The discipline's LibelleDisc is read under the element's column name.
        QCOMPARE(rows.data[1].text("LibelleElem"), QString("Judo"));
        QCOMPARE(rows.data[1].text("PtgAuto"), QString("F"));
        QCOMPARE(rows.data[1].integer("typeDisc"), 1);
    }

    void rowLookups() {
        elementHandler elements;
        disciplineHandler disciplines;
        query("DELETE FROM MB_ELEMENT");
        query("DELETE FROM MB_DISCIPLINE");
        // The ids 7 and 9 are set by hand so that the lookups can be checked to carry the row's
        // own id.
        query("INSERT INTO MB_ELEMENT (id, CodeElement, CodeElementEdi, CodePers, CodeActi, LibelleElem, "
              "TypePtg, "
              "PtgAuto, ordre) VALUES (7, 'E1', '', 'P1', 'A1', 'Cantine', 'O', 'F', 3)");
        // Same code and activity for another person: the unique index allows it because CodePers
        // is part of the key.
        query("INSERT INTO MB_ELEMENT (CodeElement, CodePers, CodeActi) VALUES ('E1', 'P2', 'A1')");
        query("INSERT INTO MB_DISCIPLINE (id, CodeDiscipline, CodeDisciplineEdi, CodePers, CodeActi, "
              "LibelleDisc, "
              "TypePtg, PtgAuto, ordre) VALUES (9, 'D2', 'JU', 'P1', 'A2', 'Judo', 'N', NULL, 4)");

        // Lookups take person, activity, then code, while the index lists the code first.
        const auto e = elements.getElement("P1", "A1", "E1");
        QVERIFY(e);
        QCOMPARE(e->id, 7);
        // The identifier is the code, "#" and the slot; an element has slot 0.
        QCOMPARE(e->getId(), QString("E1#0"));
        QCOMPARE(e->getCodeEdi(), QString("E1")); // empty displayed code
        QCOMPARE(e->CodePers(), QString("P1"));
        QCOMPARE(e->CodeActi(), QString("A1"));
        QCOMPARE(e->LibelleElem(), QString("Cantine"));
        QCOMPARE(e->TypePtg(), QString("O"));
        QCOMPARE(e->PtgAuto(), QString("F"));
        QCOMPARE(e->ordre(), 3);
        QVERIFY(e->ListePointages.isEmpty());
        QCOMPARE(elements.getElement("P2", "A1", "E1")->CodePers(), QString("P2"));
        // Matching two of the three keys is not enough: E1 exists for P1, but in A1 and not in A2.
        QVERIFY(!elements.getElement("P1", "A2", "E1"));
        QVERIFY(!elements.getElement("P1", "A1", "E9"));

        const auto d = disciplines.getDiscipline("P1", "A2", "D2");
        QVERIFY(d);
        QCOMPARE(d->id, 9);
        // MB_DISCIPLINE has no slot column, so a discipline read by its key alone gets slot 0.
        QCOMPARE(d->getCreneau(), 0);
        QCOMPARE(d->getId(), QString("D2#0"));
        QCOMPARE(d->getCodeEdi(), QString("JU"));
        QCOMPARE(d->LibelleDisc(), QString("Judo"));
        QCOMPARE(d->TypePtg(), QString("N"));
        // PtgAuto was stored as NULL and reads back as an empty text.
        QCOMPARE(d->PtgAuto(), QString());
        QCOMPARE(d->ordre(), 4);
        QVERIFY(!disciplines.getDiscipline("P1", "A1", "D2"));
    }

    void codesWithQuotesAreValuesNotSql() {
        elementHandler elements;
        query("DELETE FROM MB_ELEMENT");
        // The doubled quote is SQL escaping; the stored code is E'1.
        query("INSERT INTO MB_ELEMENT (CodeElement, CodePers, CodeActi) VALUES ('E''1', 'P1', 'A1')");
        // Pasted into the statement, this text would make the condition true for the stored row.
        // Bound as a value, it is just a code that no row has.
        QVERIFY(!elements.getElement("P1", "A1", "x' OR '1'='1"));
        QVERIFY(elements.getElement("P1", "A1", "E'1"));
        QCOMPARE(query("SELECT COUNT(*) AS n FROM MB_ELEMENT").data[0].integer("n"), 1);
    }

    void disciplineSlotComesFromTheRecordsJoinedIn() {
        // Stands in for the records table: joining its single row adds a CodeCreneau of 3 to the
        // discipline's columns, and disciplineFromRow turns D2 into "D2#3".
        query("CREATE TEMP TABLE slots (CodeCreneau INTEGER)");
        query("INSERT INTO slots VALUES (3)");
        query("DELETE FROM MB_DISCIPLINE");
        query("INSERT INTO MB_DISCIPLINE (CodeDiscipline, CodePers, CodeActi) VALUES ('D2', 'P1', 'A2')");
        const SqlResult rows = query("SELECT d.*, s.CodeCreneau FROM MB_DISCIPLINE d, slots s");
        QCOMPARE(disciplineHandler::disciplineFromRow(rows.data[0])->getId(), QString("D2#3"));
        // A temporary table lasts as long as the connection, which the other slots share.
        query("DROP TABLE slots");
    }

    // The data reset drops MB_ELEMENT but neither MB_DISCIPLINE nor the view.
    void viewWorksAgainOnceTheElementTableIsBuiltAgain() {
        {
            elementHandler elements;
            QVERIFY(elements.supprimerTable());
        }
        bool ok = true;
        // SQLite keeps a view whose table is gone, but reading it fails. This is the one statement
        // here that is meant to fail, hence ok.
        query("SELECT * FROM mb_velemdisc", {}, &ok);
        QVERIFY(!ok);
        QCOMPARE(query("SELECT type FROM sqlite_master WHERE name = 'mb_velemdisc'").size(), 1);

        const int before = int(applicationLogMessages().size());
        elementHandler rebuilt;
        disciplineHandler disciplines;
        // Rebuilding the table is enough: a view finds its tables by name when it is read, so it
        // need not be created again.
        QVERIFY(statementsSince(before).filter("mb_velemdisc").isEmpty());
        query("INSERT INTO MB_ELEMENT (CodeElement, CodePers, CodeActi) VALUES ('E5', 'P1', 'A1')");
        // Limited to elements because MB_DISCIPLINE was not emptied and may still hold rows of
        // earlier slots.
        const SqlResult rows = query("SELECT CodeElement FROM mb_velemdisc WHERE typeDisc = 0", {}, &ok);
        QVERIFY(ok);
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows.data[0].text("CodeElement"), QString("E5"));
    }
};

POINTAGE_TEST_MAIN(TestElementDisciplineStores)
#include "tst_elementdisciplinestores.moc"
