/*
 * Checks the table of kinds in a real SQLite database: its columns and index, replacement of the
 * whole list, single upserts, and what is left after refused rows, a blocked delete or a missing
 * table. Before each test init drops the table, so the handler built at the top of a test starts
 * with no kinds. Contents are compared either through listed, which flattens what the handler
 * reads, or through plain SQL run with rows, which does not depend on the handler's own reading.
 */
#include "SqlRows.h"
#include "TestSupport.h"
#include "handler/sqlHandler.h"
#include "handler/structInfosCompHandler.h"

namespace {
std::shared_ptr<structInfosComp> kind(const QString& code, const QString& label, int order = 0) {
    auto k = std::make_shared<structInfosComp>();
    k->Code = code;
    k->Libelle = label;
    k->OrderInfo = order;
    return k;
}

// Keeps the order of the list, so the tests also fix the order of reading. A kind SANTE, Santé, 4
// gives "SANTE|Santé|4". Entries are dereferenced unchecked: the list must hold no null.
QStringList listed(const StructInfosCompList& kinds) {
    QStringList out;
    for (const auto& k : kinds)
        out << QString("%1|%2|%3").arg(k->Code, k->Libelle).arg(k->OrderInfo);
    return out;
}

// What the settings exchange does with the answer's list.
void replace(structInfosCompHandler& store, const StructInfosCompList& kinds) {
    // The writer only adds or updates; without this delete, codes missing from the new list would
    // stay in the table.
    store.deleteStructInfosComp();
    store.setListeStructInfosComp(kinds);
}
} // namespace

class TestStructInfosComp : public QObject {
    Q_OBJECT
private slots:
    void init() {
        structInfosCompHandler store;
        store.supprimerTable();
    }

    void tableAsDefined() {
        structInfosCompHandler store;
        QCOMPARE(store.nameDB, QString("MB_STRUCT_INFOS_COMP"));
        // Each string is name|type|notnull|pk: "Code|TEXT|1|0" is a mandatory text column outside
        // the primary key.
        QCOMPARE(
            rows("SELECT name, type, \"notnull\", pk FROM pragma_table_info('MB_STRUCT_INFOS_COMP')"),
            QStringList({"Id|INTEGER|1|1", "Code|TEXT|1|0", "Libelle|TEXT|1|0", "OrderInfo|INTEGER|1|0"}));
        // Origin 'c' keeps the indexes made by CREATE INDEX. The 0 means not unique, so this index
        // does not stop two rows with the same code; the writer has to.
        QCOMPARE(rows("SELECT name, \"unique\" FROM pragma_index_list('MB_STRUCT_INFOS_COMP') "
                      "WHERE origin = 'c'"),
                 QStringList({"idx_str_infos_comp|0"}));
        QCOMPARE(rows("SELECT name FROM pragma_index_info('idx_str_infos_comp')"), QStringList({"Code"}));
        QCOMPARE(rows("SELECT COUNT(*) FROM MB_STRUCT_INFOS_COMP"), QStringList({"0"}));
    }

    // Each exchange replaces the kinds: the old ones go, a code met twice
    // keeps the later label and position, a missing position is 0.
    void replacedByEachExchange() {
        structInfosCompHandler store;
        replace(store, {kind("OLD", "Ancien", 1), kind("SANTE", "Santé", 4)});
        QCOMPARE(listed(store.getAllInfosComp()), QStringList({"OLD|Ancien|1", "SANTE|Santé|4"}));

        // The second SANTE changes the row of the first, which therefore keeps its place at the
        // head. Reading does not sort by position: 5, 3, 0 come back in that order. The apostrophe
        // checks that a code cannot break the SQL.
        replace(store, {kind("SANTE", "Santé", 2), kind("CONT'ACT", "Contacts", 3),
                        kind("SANTE", "Médical", 5), kind("DIVERS", "Divers")});
        QCOMPARE(listed(store.getAllInfosComp()),
                 QStringList({"SANTE|Médical|5", "CONT'ACT|Contacts|3", "DIVERS|Divers|0"}));
        // Counted in the table itself, so that a duplicate row could not be hidden by the reading.
        QCOMPARE(rows("SELECT COUNT(*) FROM MB_STRUCT_INFOS_COMP WHERE Code = 'SANTE'"), QStringList({"1"}));
        for (const auto& k : store.getAllInfosComp())
            QVERIFY(k->Id > 0);

        replace(store, {});
        QVERIFY(store.getAllInfosComp().isEmpty());
    }

    void upsertOnItsOwn() {
        structInfosCompHandler store;
        QVERIFY(store.setStructInfosComp(*kind("A", "Un", 2)));
        QVERIFY(store.setStructInfosComp(*kind("A", "Autre", 7)));
        QVERIFY(store.setStructInfosComp(*kind("B", "Deux", 1)));
        QCOMPARE(listed(store.getAllInfosComp()), QStringList({"A|Autre|7", "B|Deux|1"}));
        // The connection is shared through the singleton: a transaction left open here would take
        // in the writes of whoever uses it next.
        QVERIFY(!sqlHandler::getInstance()->sqlConnection()->inTransaction());
    }

    // A kind without code or label is refused by the table and logged; the
    // others of the list are written.
    void incompleteKindLeftOut() {
        structInfosCompHandler store;
        const int before = applicationLogMessages().size();
        // The list counts as written although two of its five entries are refused and one is null,
        // which is skipped.
        QVERIFY(store.setListeStructInfosComp({kind("A", "Un", 1), kind(QString(), "Sans code", 2),
                                               kind("C", QString(), 3), nullptr, kind("D", "Quatre", 4)}));
        QCOMPARE(listed(store.getAllInfosComp()), QStringList({"A|Un|1", "D|Quatre|4"}));
        const QString log = applicationLogMessagesSince(before).join('\n');
        QVERIFY2(log.contains("NOT NULL"), qPrintable(log));
        QVERIFY(!sqlHandler::getInstance()->sqlConnection()->inTransaction());
    }

    // A delete that fails leaves the kinds in place; the new list is still
    // written over them.
    void failedDeleteKeepsKinds() {
        structInfosCompHandler store;
        store.setListeStructInfosComp({kind("A", "Un", 1), kind("B", "Deux", 2)});
        // RAISE(ABORT) makes the DELETE fail and undoes it, while inserts and updates still pass.
        run("CREATE TRIGGER no_delete BEFORE DELETE ON MB_STRUCT_INFOS_COMP BEGIN SELECT RAISE(ABORT, "
            "'refus'); END");
        QVERIFY(!store.deleteStructInfosComp());
        QVERIFY(!sqlHandler::getInstance()->sqlConnection()->inTransaction());
        QCOMPARE(listed(store.getAllInfosComp()), QStringList({"A|Un|1", "B|Deux|2"}));

        QVERIFY(store.setListeStructInfosComp({kind("B", "Bis", 5), kind("C", "Trois", 3)}));
        QCOMPARE(listed(store.getAllInfosComp()), QStringList({"A|Un|1", "B|Bis|5", "C|Trois|3"}));
        run("DROP TRIGGER no_delete");
    }

    // A failed read looks the same as an empty table to the caller: both give an empty list.
    void failedReadGivesNothing() {
        structInfosCompHandler store;
        store.setStructInfosComp(*kind("A", "Un", 1));
        run("DROP TABLE MB_STRUCT_INFOS_COMP");
        QVERIFY(store.getAllInfosComp().isEmpty());
        // The count finds no table: nothing is written, and, the database
        // itself being sound, the writer reports no failure.
        QVERIFY(store.setStructInfosComp(*kind("A", "Un", 1)));
        QVERIFY(!sqlHandler::getInstance()->sqlConnection()->inTransaction());
        handler::setCreation("MB_STRUCT_INFOS_COMP", false);
    }
};

POINTAGE_TEST_MAIN(TestStructInfosComp)
#include "tst_structinfoscomp.moc"
