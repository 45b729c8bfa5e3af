#include "AnswerFixture.h"
#include "SqlRows.h"
#include "TestSupport.h"

#include "handler/infosCompHandler.h"
#include "handler/sqlHandler.h"

// The store of complementary information: lines written from the server's
// answer, the empty lines of what it did not send, and the display blocks.
namespace {
// The kinds and the children, as the settings exchange and the people load leave them.
void storeKinds(const QList<std::tuple<QString, QString, int>>& list) {
    // Dropped and created anew on each call, so the kinds of an earlier test never remain.
    run("DROP TABLE IF EXISTS MB_STRUCT_INFOS_COMP");
    run("CREATE TABLE MB_STRUCT_INFOS_COMP (Id INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, Code TEXT NOT "
        "NULL, "
        "Libelle TEXT NOT NULL, OrderInfo INTEGER NOT NULL)");
    for (const auto& [code, label, order] : list)
        run("INSERT INTO MB_STRUCT_INFOS_COMP (Code, Libelle, OrderInfo) VALUES (:c, :l, :o)",
            {{":c", code}, {":l", label}, {":o", order}});
}
// The name is the same for every child because no check here depends on it; the code and the file
// number are what the tests look at.
void storeChildren(const QList<std::pair<QString, QString>>& list) {
    run("DROP TABLE IF EXISTS MB_PERSONNE");
    run("CREATE TABLE MB_PERSONNE (Id INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, CodePers TEXT NOT NULL, "
        "Nom TEXT NOT NULL, NumDossier TEXT NOT NULL)");
    for (const auto& [code, dossier] : list)
        run("INSERT INTO MB_PERSONNE (CodePers, Nom, NumDossier) VALUES (:c, 'NOM', :d)",
            {{":c", code}, {":d", dossier}});
}

// The fields of one line in the order the tests write them: kind, child, file number, display
// type, rank of the kind, rank of the line within it, value.
struct Line {
    QString code, pers, dossier, type;
    int orderInfo, orderLigne;
    QString value;
};

// Builds one line as the server would send it. Without withDossier the file number element is left
// out altogether, which differs from sending it empty. Texts go into the XML unescaped, so test
// values must not contain markup characters.
XmlElement lineElement(const Line& l, bool withDossier = true) {
    QString xml = QStringLiteral("<mbInfosComp><Code>%1</Code><CodePers>%2</CodePers>").arg(l.code, l.pers);
    if (withDossier)
        xml += QStringLiteral("<NumeroDossier>%1</NumeroDossier>").arg(l.dossier);
    // The two numbers fill the lowest markers first, one call each, then the last call fills the
    // three texts in a single pass. The label is made from the code, giving "Libellé SANTE", so it
    // can be told from the "Santé" of the kinds table.
    xml +=
        QStringLiteral("<OrderInfo>%1</OrderInfo><OrderLigne>%2</OrderLigne><TypeAffichage>%3</TypeAffichage>"
                       "<Libelle>Libellé %4</Libelle><Value>%5</Value></mbInfosComp>")
            .arg(l.orderInfo)
            .arg(l.orderLigne)
            .arg(l.type, l.code, l.value);
    return xmlElement(xml);
}

personne child(const QString& code) {
    personne p;
    p.setCodePers(code);
    return p;
}

// Each block as "type|libelle|value,value".
QStringList blocks(const InfosCompGraphList& list) {
    QStringList out;
    for (const auto& b : list) {
        QStringList values;
        for (const auto& l : b->lstInfosComp)
            values << l->Value;
        out << b->type + "|" + b->libelle + "|" + values.join(",");
    }
    return out;
}
} // namespace

class TestInfosCompHandler : public QObject {
    Q_OBJECT
private slots:
    // The handler used here is a local one; each test constructs its own and finds the state
    // through the database.
    void init() {
        infosCompHandler store;
        store.supprimerTable();
        storeKinds({{"SANTE", "Santé", 1}, {"CONTACT", "Contacts", 2}});
        storeChildren({{"E1", "F1"}, {"E2", "F2"}});
    }

    void tableAsDefined() {
        infosCompHandler store;
        QCOMPARE(store.nameDB, QString("MB_INFOS_COMP"));
        // The schema is read from SQLite itself. Only NumeroDossier and DateChar accept NULL, and
        // neither index is unique, so the database would not refuse a duplicate line: keeping
        // lines single is up to the handler's own lookup.
        QCOMPARE(rows("SELECT name, type, \"notnull\" FROM pragma_table_info('MB_INFOS_COMP')"),
                 QStringList({"Id|INTEGER|1", "Code|TEXT|1", "NumeroDossier|TEXT|0", "CodePers|TEXT|1",
                              "TypeAffichage|TEXT|1", "Libelle|TEXT|1", "OrderInfo|INTEGER|1",
                              "OrderLigne|INTEGER|1", "Value|TEXT|1", "DateChar|TEXT|0"}));
        QCOMPARE(rows("SELECT name, \"unique\" FROM pragma_index_list('MB_INFOS_COMP') ORDER BY name"),
                 QStringList({"idx_infos_pers|0", "idx_infos_pers_code|0"}));
    }

    void linesWrittenByTheirKey() {
        infosCompHandler store;
        store.setXMLListeInfosComp({lineElement({"SANTE", "E1", "F1", "LIBELL", 1, 1, "Asthme"}),
                                    lineElement({"SANTE", "E1", "F1", "LIBELL", 1, 2, ""}),
                                    lineElement({"CONTACT", "E1", "", "GRILLE", 2, 1, "Mère"}, false)});
        QCOMPARE(rows("SELECT Code, NumeroDossier, CodePers, TypeAffichage, OrderInfo, OrderLigne, Value, "
                      "DateChar IS NOT NULL FROM MB_INFOS_COMP ORDER BY Id"),
                 QStringList({"SANTE|F1|E1|LIBELL|1|1|Asthme|1", "CONTACT|''|E1|GRILLE|2|1|Mère|1"}));
        // The same key again updates the line.
        QVERIFY(store.setXMLInfosComp(lineElement({"SANTE", "E1", "F1", "MULTI", 3, 1, "Asthme sévère"})));
        QCOMPARE(rows("SELECT TypeAffichage, OrderInfo, Value FROM MB_INFOS_COMP WHERE Code = 'SANTE'"),
                 QStringList({"MULTI|3|Asthme sévère"}));
        // Another file number is another line.
        store.setXMLInfosComp(lineElement({"SANTE", "E1", "F9", "LIBELL", 1, 1, "Allergie"}));
        QCOMPARE(run("SELECT COUNT(*) AS n FROM MB_INFOS_COMP").data.first().integer("n"), 3);
    }

    void emptyLinesForWhatWasNotSent() {
        infosCompHandler store;
        store.setXMLListeInfosComp({lineElement({"SANTE", "E1", "F1", "LIBELL", 1, 1, "Asthme"}),
                                    lineElement({"CONTACT", "E2", "", "LIBELL", 2, 1, "Père"})});
        store.setEmptyInfoComp();
        QCOMPARE(rows("SELECT Code, NumeroDossier, CodePers, TypeAffichage, Libelle, OrderInfo, OrderLigne, "
                      "Value FROM MB_INFOS_COMP WHERE Value = '' ORDER BY CodePers, Code"),
                 QStringList({"CONTACT|F1|E1|LIBELL|Contacts|2|1|''", "SANTE|F2|E2|LIBELL|Santé|1|1|''"}));
        // Written once: a second pass finds every pair covered.
        store.setEmptyInfoComp();
        QCOMPARE(run("SELECT COUNT(*) AS n FROM MB_INFOS_COMP").data.first().integer("n"), 4);
        // Empty lines are never shown.
        QCOMPARE(blocks(store.getInfosComp(child("E1"))), QStringList({"LIBELL|Libellé SANTE|Asthme"}));
    }

    void blocksSplitOnKindAndFile() {
        infosCompHandler store;
        // Lines of two files of one kind with the same line orders, sent mixed.
        store.setXMLListeInfosComp({
            lineElement({"CONTACT", "E1", "F2", "GRILLE", 2, 1, "Tante"}),
            lineElement({"CONTACT", "E1", "F1", "GRILLE", 2, 1, "Mère"}),
            lineElement({"CONTACT", "E1", "F1", "GRILLE", 2, 2, "Père"}),
            lineElement({"CONTACT", "E1", "F2", "GRILLE", 2, 2, "Oncle"}),
            lineElement({"SANTE", "E1", "F1", "LIBELL", 1, 1, "Asthme"}),
            lineElement({"GONE", "E1", "F1", "LIBELL", 0, 1, "Kind no longer sent"}),
            lineElement({"SANTE", "E2", "F2", "LIBELL", 1, 1, "Other child"}),
        });
        // Blocks come by order of the kind, then by file number, and values by line order within a
        // block, whatever order they were sent in. GONE is absent from the kinds table, so its
        // line is stored but not shown, and the line of E2 stays out.
        QCOMPARE(blocks(store.getInfosComp(child("E1"))),
                 QStringList({"LIBELL|Libellé SANTE|Asthme", "GRILLE|Libellé CONTACT|Mère,Père",
                              "GRILLE|Libellé CONTACT|Tante,Oncle"}));
        QCOMPARE(store.getInfosComp(child("E3")).size(), 0);
    }

    void recordsKeyedWithTheirOrder() {
        infosCompHandler store;
        infosComp line;
        line.Code = "SANTE";
        line.CodePers = "E1";
        line.NumeroDossier = "F1";
        line.TypeAffichage = "LIBELL";
        line.Libelle = "Santé";
        line.OrderInfo = 1;
        line.OrderLigne = 1;
        line.Value = "Asthme";
        // Copies of the same line that differ in one field each: the first in the order of the
        // kind, the second in having no value.
        auto moved = std::make_shared<infosComp>(line);
        moved->OrderInfo = 2;
        auto empty = std::make_shared<infosComp>(line);
        empty->Value = "";
        store.setListeInfosComp({std::make_shared<infosComp>(line), moved, empty});
        // Records that differ only in OrderInfo are two rows here, whereas the XML path updates
        // the order in place. The record with an empty value is not written.
        QCOMPARE(rows("SELECT OrderInfo, Value FROM MB_INFOS_COMP ORDER BY Id"),
                 QStringList({"1|Asthme", "2|Asthme"}));
        line.Value = "Asthme sévère";
        // Still carries OrderInfo 1, so only the first row takes the new value and the moved one
        // keeps "Asthme".
        store.setInfosComp(line);
        QCOMPARE(rows("SELECT OrderInfo, Value FROM MB_INFOS_COMP ORDER BY Id"),
                 QStringList({"1|Asthme sévère", "2|Asthme"}));
    }
};

POINTAGE_TEST_MAIN(TestInfosCompHandler)
#include "tst_infoscomphandler.moc"
