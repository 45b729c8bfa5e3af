/*
 * Keeps the elements of the children's activities in their table and ties each one to its
 * attendance records. A write puts the element row in place first, then hands its records to the
 * attendance store. Two reads share one query: a blocking one on Stmt, and a chained one on
 * aSynchStmt that ends by filling ListeElement. Every row becomes an object through
 * elementFromRow, whichever query produced it. An element belongs to a day only through
 * MB_POINTAGE, which therefore decides what the day reads return and what removeElements deletes.
 */
#include "handler/elementHandler.h"

#include "handler/LoadedItemWriter.h"
#include "handler/ServerAnswer.h"
#include "handler/TableText.h"
#include "handler/Upsert.h"
#include "handler/pointageHandler.h"
#include "model/element.h"
#include "model/ptg.h"
#include "platform/SqlConnection.h"

#include <QHash>

namespace {
const LoadedItemWriter::Columns kColumns = {
    QStringLiteral("CodeElement"),     QStringLiteral(":codeElem"),   QStringLiteral("CodeElementEdi"),
    QStringLiteral(":codeElementEdi"), QStringLiteral("LibelleElem"), QStringLiteral(":libelleElem")};
// Derived from kColumns, so it must stay defined after it: constants of one source are initialised
// in the order they are written.
const QString kKey = LoadedItemWriter::keyOf(kColumns);
} // namespace

elementHandler::elementHandler() : m_chain(*this, QStringLiteral("Aucun élément trouvé.")) {
    // The path must be set before initDatabase, which loads the table definition from it and takes
    // nameDB from there.
    _xmlDatabasePath = QStringLiteral("model/xml/element.xml");
    initDatabase();
}

elementHandler::~elementHandler() = default;

bool elementHandler::setXmlElement(const XmlElement& xml, bool ownTransaction, bool check,
                                   bool copyPlannedHours) {
    return LoadedItemWriter::write(Stmt, _sqlConnection, nameDB, kColumns, xml, ownTransaction, check,
                                   copyPlannedHours);
}

// The update leaves CodeElementEdi as stored, since neither statement here names that column.
bool elementHandler::setElement(const element& record, bool ownTransaction, bool check) {
    const SqlParameters parameters = {
        {QStringLiteral(":codePers"), record.CodePers()},
        {QStringLiteral(":codeElem"), record.CodeElement()},
        {QStringLiteral(":codeActi"), record.CodeActi()},
        {QStringLiteral(":libelleElem"), record.LibelleElem()},
        {QStringLiteral(":typePtg"), record.TypePtg()},
        {QStringLiteral(":ptgAuto"), record.PtgAuto()},
        {QStringLiteral(":ordre"), record.ordre()},
    };
    const Upsert::Outcome outcome =
        Upsert(Stmt, _sqlConnection)
            .run(
                ownTransaction, check, QStringLiteral("SELECT COUNT(*) AS num FROM ") + nameDB + kKey,
                QStringLiteral("INSERT INTO ") + nameDB +
                    QStringLiteral(
                        " ( CodePers, CodeElement, CodeActi, LibelleElem, TypePtg, PtgAuto, ordre) "
                        "VALUES ( :codePers, :codeElem, :codeActi, :libelleElem, :typePtg, :ptgAuto, "
                        ":ordre)"),
                QStringLiteral("UPDATE ") + nameDB +
                    QStringLiteral(" SET TypePtg = :typePtg, PtgAuto = :ptgAuto, LibelleElem = :libelleElem, "
                                   "ordre = :ordre") +
                    kKey,
                parameters);
    // An outcome that is neither Written nor Failed returns true at once, and the records are not
    // touched.
    if (outcome != Upsert::Outcome::Written)
        return outcome != Upsert::Outcome::Failed;
    // The attendance store does not tell a refused record from a failed
    // database: every record is tried, and any that was not saved is reported.
    bool saved = true;
    // The call stands on the left of && so that it runs even when saved is already false. With
    // three records of which the second is refused, the third is still written and the result is
    // false. Null entries are skipped.
    for (const auto& pointage : record.ListePointages)
        if (pointage)
            saved = pointageHandler().setPointage(*pointage, ownTransaction, check) && saved;
    return saved;
}

// Only prepares the statement; the caller executes it. The statement passed in decides the
// connection: Stmt for the blocking read, aSynchStmt for the chained one.
void elementHandler::prepareElementsOfChild(const QString& codePers, const QString& codeActi,
                                            const QDate& day, TovakSQLStatement& statement) {
    static TableText text([](const QString& table) {
        return QStringLiteral("SELECT * FROM ") + table +
               // The codes come from the child's records of the day, so that the
               // table's index (led by CodeElement) finds the rows without a scan.
               QStringLiteral(
                   " e WHERE e.CodePers = :codePers AND e.CodeActi = :codeActi AND e.CodeElement IN "
                   "(SELECT p.CodeElement FROM MB_POINTAGE p WHERE p.CodePers = :codePers AND "
                   "p.CodeActi = :codeActi AND p.Jour = :jour) ORDER BY e.ordre");
    });
    statement.setText(text.of(nameDB));
    statement.setParameter(QStringLiteral(":codePers"), codePers);
    statement.setParameter(QStringLiteral(":codeActi"), codeActi);
    statement.setParameter(QStringLiteral(":jour"), dateFor(day));
}

// A failed query and a day without elements both give an empty list.
QList<std::shared_ptr<element>> elementHandler::getElements(const QString& codePers, const QString& codeActi,
                                                            const QDate& day) {
    QList<std::shared_ptr<element>> list;
    prepareElementsOfChild(codePers, codeActi, day, Stmt);
    if (!Stmt.execute())
        return list;
    const SqlResult rows = Stmt.getResult();
    for (const SqlRow& row : rows.data)
        list.append(elementFromRow(row));
    for (const auto& e : list)
        e->loadPointage(day);
    return list;
}

// Children sharing a code give one column as long as label, type and automatic flag agree; a
// different label makes a second column. MIN(e.ordre) places it: with orders 3 and 1 for two
// children, the column sorts as 1. The rows carry no id, child, activity or order.
QList<std::shared_ptr<element>> elementHandler::getAllElements(const QDate& day, const QString& codeActi) {
    QList<std::shared_ptr<element>> list;
    Stmt.setText(
        QStringLiteral("SELECT e.CodeElement AS CodeElement, e.LibelleElem AS LibelleElem, e.TypePtg AS "
                       "TypePtg, e.PtgAuto AS PtgAuto FROM ") +
        nameDB +
        QStringLiteral(" e WHERE e.CodeActi = :codeActi AND EXISTS (SELECT 1 FROM MB_POINTAGE p WHERE "
                       "p.CodeActi = e.CodeActi AND p.CodeElement = e.CodeElement AND p.CodePers = "
                       "e.CodePers AND p.Jour = :jour) GROUP BY e.CodeElement, e.LibelleElem, "
                       "e.TypePtg, e.PtgAuto ORDER BY MIN(e.ordre)"));
    Stmt.setParameter(QStringLiteral(":codeActi"), codeActi);
    Stmt.setParameter(QStringLiteral(":jour"), dateFor(day));
    if (!Stmt.execute())
        return list;
    for (const SqlRow& row : Stmt.getResult().data)
        list.append(elementFromRow(row));
    return list;
}

bool elementHandler::removeElements() {
    SqlConnection::Transaction transaction(_sqlConnection);
    if (!transaction.begun())
        return false;
    // The DELETE has no alias, so the outer row is named through the table. Left unqualified,
    // CodePers would mean the column of p itself, and the comparison would no longer tie the
    // record to the element.
    const bool ok = Upsert::execute(
        Stmt,
        QStringLiteral("DELETE FROM ") + nameDB +
            QStringLiteral(" WHERE NOT EXISTS (SELECT 1 FROM MB_POINTAGE p WHERE p.CodePers = ") + nameDB +
            QStringLiteral(".CodePers AND p.CodeActi = ") + nameDB +
            QStringLiteral(".CodeActi AND p.CodeElement = ") + nameDB + QStringLiteral(".CodeElement)"),
        {});
    if (!ok)
        return false;
    return transaction.commit();
}

// Null stands for a failed query as well as for an unknown code.
std::shared_ptr<element> elementHandler::getElement(const QString& codePers, const QString& codeActi,
                                                    const QString& codeElement) {
    Stmt.setText(
        QStringLiteral("SELECT * FROM ") + nameDB +
        QStringLiteral(" WHERE CodePers = :codePers AND CodeActi = :codeActi AND CodeElement = :codeElem"));
    Stmt.setParameter(QStringLiteral(":codePers"), codePers);
    Stmt.setParameter(QStringLiteral(":codeActi"), codeActi);
    Stmt.setParameter(QStringLiteral(":codeElem"), codeElement);
    if (!Stmt.execute() || Stmt.getResult().isEmpty())
        return nullptr;
    return elementFromRow(Stmt.getResult().data.first());
}

std::shared_ptr<element> elementHandler::elementFromRow(const SqlRow& row) {
    // The enumerators index the list of names below, so both must keep the same order; a new
    // column goes at the same place in each.
    enum { cId, cCode, cCodeEdi, cCodePers, cCodeActi, cLibelle, cTypePtg, cPtgAuto, cOrdre };
    static thread_local SqlColumnPositions positions(
        {QStringLiteral("id"), QStringLiteral("CodeElement"), QStringLiteral("CodeElementEdi"),
         QStringLiteral("CodePers"), QStringLiteral("CodeActi"), QStringLiteral("LibelleElem"),
         QStringLiteral("TypePtg"), QStringLiteral("PtgAuto"), QStringLiteral("ordre")});
    const QList<int>& at = positions.of(row);
    auto e = std::make_shared<element>();
    // A negative position means the row lacks the column. The id then keeps its default, as for
    // the rows of getAllElements.
    if (at[cId] >= 0)
        e->id = row.integer(at[cId]);
    e->setCodeElement(row.text(at[cCode]));
    e->setCodeElementEdi(row.text(at[cCodeEdi]));
    e->setCodePers(row.text(at[cCodePers]));
    e->setCodeActi(row.text(at[cCodeActi]));
    e->setLibelleElem(row.text(at[cLibelle]));
    e->setTypePtg(row.text(at[cTypePtg]));
    e->setPtgAuto(row.text(at[cPtgAuto]));
    e->setOrdre(row.integer(at[cOrdre]));
    return e;
}

void elementHandler::getAsynchElements(const QString& codePers, const QString& codeActi, const QDate& day) {
    prepareElementsOfChild(codePers, codeActi, day, aSynchStmt);
    // The day is captured by value because the loading may run after this method has returned.
    // ListeElement is replaced as a whole by the last callback, so it holds the previous read
    // until then.
    m_chain.run(
        aSynchStmt, &elementHandler::elementFromRow, [day](element& item) { item.loadAsynchPointage(day); },
        [this](const QList<std::shared_ptr<element>>& rows) { ListeElement = rows; });
}
