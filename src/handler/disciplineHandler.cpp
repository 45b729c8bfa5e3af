#include "handler/disciplineHandler.h"

#include "model/discipline.h"

disciplineHandler::disciplineHandler() {
    _xmlDatabasePath = QStringLiteral("model/xml/discipline.xml");
    if (initDatabase())
        createView();
}

disciplineHandler::~disciplineHandler() = default;

// Built once per run, after the table; the statement keeps a view that exists.
void disciplineHandler::createView() {
    if (isCreated(VIEW_NAME) || !_sqlConnection)
        return;
    Stmt.clearParameters();
    Stmt.text = QStringLiteral("CREATE VIEW IF NOT EXISTS mb_velemdisc AS SELECT "
                               "CodeElement,CodeElementEdi,CodePers,CodeActi,LibelleElem,TypePtg,PtgAuto,"
                               "ordre,0 typeDisc FROM mb_element "
                               "UNION ALL SELECT "
                               "CodeDiscipline,CodeDisciplineEdi,CodePers,CodeActi,LibelleDisc,TypePtg,"
                               "PtgAuto,ordre,1 typeDisc FROM "
                               "mb_discipline");
    Stmt.execute();
    setCreation(VIEW_NAME, true);
}

std::shared_ptr<discipline> disciplineHandler::getDiscipline(const QString& codePers, const QString& codeActi,
                                                             const QString& codeDiscipline) {
    Stmt.clearParameters();
    Stmt.text =
        QStringLiteral("SELECT * FROM ") + nameDB +
        QStringLiteral(" WHERE CodePers = :codePers AND CodeActi = :codeActi AND CodeDiscipline = :codeDisc");
    Stmt.setParameter(QStringLiteral(":codePers"), codePers);
    Stmt.setParameter(QStringLiteral(":codeActi"), codeActi);
    Stmt.setParameter(QStringLiteral(":codeDisc"), codeDiscipline);
    if (!Stmt.execute() || Stmt.getResult().isEmpty())
        return nullptr;
    return disciplineFromRow(Stmt.getResult().data.first());
}

std::shared_ptr<discipline> disciplineHandler::disciplineFromRow(const SqlRow& row) {
    auto d = std::make_shared<discipline>();
    if (row.contains(QStringLiteral("id")))
        d->id = row.integer(QStringLiteral("id"));
    d->setCodeDiscipline(row.text(QStringLiteral("CodeDiscipline")));
    d->setCodeDisciplineEdi(row.text(QStringLiteral("CodeDisciplineEdi")));
    d->setCodePers(row.text(QStringLiteral("CodePers")));
    d->setCodeActi(row.text(QStringLiteral("CodeActi")));
    d->setLibelleDisc(row.text(QStringLiteral("LibelleDisc")));
    d->setTypePtg(row.text(QStringLiteral("TypePtg")));
    d->setPtgAuto(row.text(QStringLiteral("PtgAuto")));
    d->setOrdre(row.integer(QStringLiteral("ordre")));
    d->setCodeCreneau(row.contains(QStringLiteral("CodeCreneau")) ? row.integer(QStringLiteral("CodeCreneau"))
                                                                  : 0);
    return d;
}
