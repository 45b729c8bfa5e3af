/*
 * Stores the disciplines of a child's activity and reads them back with the time slots found in
 * the attendance records. The two reads for one child share the query of
 * prepareDisciplinesOfChild(): the direct one runs it on Stmt and loads the records at once, the
 * asynchronous one runs it on aSynchStmt and leaves the sequence to m_chain. getAllDisciplines()
 * instead merges the children into the columns of a day. Rows from these reads become objects in
 * disciplineFromRow(), which copes with queries that return no id or slot.
 */
#include "handler/disciplineHandler.h"

#include "handler/LoadedItemWriter.h"
#include "handler/ServerAnswer.h"
#include "handler/TableText.h"
#include "handler/Upsert.h"
#include "handler/pointageHandler.h"
#include "handler/sqlHandler.h"
#include "model/discipline.h"

#include <QHash>

namespace {
// Values go by position: each column name is followed by its placeholder, for the code, the Edi
// code and the label in turn.
const LoadedItemWriter::Columns kColumns = {
    QStringLiteral("CodeDiscipline"),     QStringLiteral(":codeDisc"),   QStringLiteral("CodeDisciplineEdi"),
    QStringLiteral(":codeDisciplineEdi"), QStringLiteral("LibelleDisc"), QStringLiteral(":libelleDisc")};
const QString kDisc = QStringLiteral("DISC");
const QString kGrp = QStringLiteral("GRP");
} // namespace

disciplineHandler::disciplineHandler() : m_chain(*this, QStringLiteral("Aucune discipline trouvée.")) {
    _xmlDatabasePath = QStringLiteral("model/xml/discipline.xml");
    // The view is attempted only once the table is ready. It also names mb_element, which need not
    // exist yet, because SQLite looks up a view's tables when the view is queried.
    if (initDatabase())
        createView();
}

disciplineHandler::~disciplineHandler() = default;

bool disciplineHandler::setXmlDiscipline(const XmlElement& xml, bool ownTransaction, bool check) {
    // A discipline's records always take their planned hours.
    return LoadedItemWriter::write(Stmt, _sqlConnection, nameDB, kColumns, xml, ownTransaction, check, true);
}

// Sets the text and parameters but does not run the statement, so the caller chooses the
// connection and the moment. The result has one row per discipline and slot: records in slots 1
// and 2 give two rows, two records in slot 1 give one. A discipline without a record that day does
// not appear.
void disciplineHandler::prepareDisciplinesOfChild(const QString& codePers, const QString& codeActi,
                                                  const QDate& day, TovakSQLStatement& statement) {
    static TableText text([](const QString& table) {
        return QStringLiteral("SELECT DISTINCT d.*, p.CodeCreneau AS CodeCreneau FROM ") + table +
               QStringLiteral(" d JOIN MB_POINTAGE p ON p.CodePers = d.CodePers AND p.CodeActi = "
                              "d.CodeActi AND p.CodeDisc = d.CodeDiscipline WHERE d.CodePers = :codePers "
                              "AND d.CodeActi = :codeActi AND p.Jour = :jour ORDER BY d.ordre, "
                              "p.CodeCreneau");
    });
    statement.setText(text.of(nameDB));
    statement.setParameter(QStringLiteral(":codePers"), codePers);
    statement.setParameter(QStringLiteral(":codeActi"), codeActi);
    statement.setParameter(QStringLiteral(":jour"), dateFor(day));
}

QList<std::shared_ptr<discipline>>
disciplineHandler::getDisciplines(const QString& codePers, const QString& codeActi, const QDate& day) {
    QList<std::shared_ptr<discipline>> list;
    prepareDisciplinesOfChild(codePers, codeActi, day, Stmt);
    if (!Stmt.execute())
        return list;
    const SqlResult rows = Stmt.getResult();
    for (const SqlRow& row : rows.data)
        list.append(disciplineFromRow(row));
    // The rows carry the slot but disciplineFromRow() sets no day, so the day has to be passed
    // along for the records to be found.
    for (const auto& d : list)
        d->loadPointage(day);
    return list;
}

QList<std::shared_ptr<discipline>>
disciplineHandler::getAllDisciplines(const QDate& day, const QString& codeActi, const CritereList& criteres) {
    QList<std::shared_ptr<discipline>> list;
    // Only the discipline and group criteria narrow the columns; the clause
    // names the columns of mb_pointage.
    CriteriaClause clause = sqlHandler::getCriterClauseSql(kDisc, criteres);
    const CriteriaClause group = sqlHandler::getCriterClauseSql(kGrp, criteres);
    clause.text += group.text;
    // Text and parameters must be merged together; otherwise the placeholders of the group
    // criterion would have no value in the final statement.
    clause.parameters += group.parameters;
    // MB_POINTAGE gets no alias here, since an alias would hide the table name that the criteria
    // clause uses. Grouping leaves the child out: twelve children with the same discipline, label,
    // settings and slot give one column, while a different TypePtg gives a second one. Columns are
    // ordered by their earliest start, then by slot.
    Stmt.setText(
        QStringLiteral("SELECT d.CodeDiscipline AS CodeDiscipline, d.LibelleDisc AS LibelleDisc, "
                       "d.TypePtg AS TypePtg, d.PtgAuto AS PtgAuto, mb_pointage.CodeCreneau AS "
                       "CodeCreneau FROM ") +
        nameDB +
        QStringLiteral(" d JOIN MB_POINTAGE ON mb_pointage.CodeActi = d.CodeActi AND "
                       "mb_pointage.CodePers = d.CodePers AND mb_pointage.CodeDisc = d.CodeDiscipline "
                       "WHERE d.CodeActi = :codeActi AND mb_pointage.Jour = :jour ") +
        clause.text +
        QStringLiteral("GROUP BY d.CodeDiscipline, d.LibelleDisc, d.TypePtg, d.PtgAuto, "
                       "mb_pointage.CodeCreneau ORDER BY MIN(mb_pointage.Heudeb), "
                       "mb_pointage.CodeCreneau"));
    Stmt.setParameter(QStringLiteral(":codeActi"), codeActi);
    Stmt.setParameter(QStringLiteral(":jour"), dateFor(day));
    clause.bindTo(Stmt);
    if (!Stmt.execute())
        return list;
    // These objects describe columns, not one child's disciplines, so no records are loaded into
    // them.
    for (const SqlRow& row : Stmt.getResult().data)
        list.append(disciplineFromRow(row));
    return list;
}

// Built once per run, after the table; the statement keeps a view that exists.
void disciplineHandler::createView() {
    // Without a connection the method leaves before setting the flag, so a later handler can still
    // create the view.
    if (isCreated(VIEW_NAME) || !_sqlConnection)
        return;
    // UNION ALL pairs columns by position and takes the names from the first SELECT, so a
    // discipline's code is read as CodeElement and its label as LibelleElem. typeDisc tells the
    // two apart: 0 for an element, 1 for a discipline. Both column lists must stay in the same
    // order, and a changed definition does not reach a database that already has the view.
    Stmt.setText(QStringLiteral("CREATE VIEW IF NOT EXISTS mb_velemdisc AS SELECT "
                                "CodeElement,CodeElementEdi,CodePers,CodeActi,LibelleElem,TypePtg,PtgAuto,"
                                "ordre,0 typeDisc FROM mb_element "
                                "UNION ALL SELECT "
                                "CodeDiscipline,CodeDisciplineEdi,CodePers,CodeActi,LibelleDisc,TypePtg,"
                                "PtgAuto,ordre,1 typeDisc FROM "
                                "mb_discipline"));
    Stmt.execute();
    setCreation(VIEW_NAME, true);
}

// Null stands both for a failed query and for a discipline that is not stored. No attendance
// record is involved, so the discipline is found even without any.
std::shared_ptr<discipline> disciplineHandler::getDiscipline(const QString& codePers, const QString& codeActi,
                                                             const QString& codeDiscipline) {
    Stmt.setText(QStringLiteral("SELECT * FROM ") + nameDB +
                 QStringLiteral(
                     " WHERE CodePers = :codePers AND CodeActi = :codeActi AND CodeDiscipline = :codeDisc"));
    Stmt.setParameter(QStringLiteral(":codePers"), codePers);
    Stmt.setParameter(QStringLiteral(":codeActi"), codeActi);
    Stmt.setParameter(QStringLiteral(":codeDisc"), codeDiscipline);
    if (!Stmt.execute() || Stmt.getResult().isEmpty())
        return nullptr;
    return disciplineFromRow(Stmt.getResult().data.first());
}

std::shared_ptr<discipline> disciplineHandler::disciplineFromRow(const SqlRow& row) {
    // These constants index the name list below, so both must keep the same order and change
    // together.
    enum { cId, cCode, cCodeEdi, cCodePers, cCodeActi, cLibelle, cTypePtg, cPtgAuto, cOrdre, cCreneau };
    static thread_local SqlColumnPositions positions(
        {QStringLiteral("id"), QStringLiteral("CodeDiscipline"), QStringLiteral("CodeDisciplineEdi"),
         QStringLiteral("CodePers"), QStringLiteral("CodeActi"), QStringLiteral("LibelleDisc"),
         QStringLiteral("TypePtg"), QStringLiteral("PtgAuto"), QStringLiteral("ordre"),
         QStringLiteral("CodeCreneau")});
    const QList<int>& at = positions.of(row);
    auto d = std::make_shared<discipline>();
    // A negative position means the query did not return that column. getAllDisciplines() selects
    // no id, and the object then keeps its initial one.
    if (at[cId] >= 0)
        d->id = row.integer(at[cId]);
    d->setCodeDiscipline(row.text(at[cCode]));
    d->setCodeDisciplineEdi(row.text(at[cCodeEdi]));
    d->setCodePers(row.text(at[cCodePers]));
    d->setCodeActi(row.text(at[cCodeActi]));
    d->setLibelleDisc(row.text(at[cLibelle]));
    d->setTypePtg(row.text(at[cTypePtg]));
    d->setPtgAuto(row.text(at[cPtgAuto]));
    d->setOrdre(row.integer(at[cOrdre]));
    // Slot 0 stands for a row read without a slot column.
    d->setCodeCreneau(at[cCreneau] >= 0 ? row.integer(at[cCreneau]) : 0);
    return d;
}

void disciplineHandler::getAsynchDisciplines(const QString& codePers, const QString& codeActi,
                                             const QDate& day) {
    // The separate statement keeps this read apart from the direct ones, which overwrite the text
    // and parameters of Stmt.
    prepareDisciplinesOfChild(codePers, codeActi, day, aSynchStmt);
    // The chain receives how to build an item, how to start loading its records and where to put
    // the finished list. The day is captured by value because the callbacks may run after this
    // method has returned, when the caller's date may be gone.
    m_chain.run(
        aSynchStmt, &disciplineHandler::disciplineFromRow,
        [day](discipline& item) { item.loadAsynchPointage(day); },
        [this](const QList<std::shared_ptr<discipline>>& rows) { ListeDiscipline = rows; });
}
