#include "handler/elementHandler.h"

#include "model/element.h"

elementHandler::elementHandler() {
    _xmlDatabasePath = QStringLiteral("model/xml/element.xml");
    initDatabase();
}

elementHandler::~elementHandler() = default;

std::shared_ptr<element> elementHandler::getElement(const QString& codePers, const QString& codeActi,
                                                    const QString& codeElement) {
    Stmt.clearParameters();
    Stmt.text =
        QStringLiteral("SELECT * FROM ") + nameDB +
        QStringLiteral(" WHERE CodePers = :codePers AND CodeActi = :codeActi AND CodeElement = :codeElem");
    Stmt.setParameter(QStringLiteral(":codePers"), codePers);
    Stmt.setParameter(QStringLiteral(":codeActi"), codeActi);
    Stmt.setParameter(QStringLiteral(":codeElem"), codeElement);
    if (!Stmt.execute() || Stmt.getResult().isEmpty())
        return nullptr;
    return elementFromRow(Stmt.getResult().data.first());
}

std::shared_ptr<element> elementHandler::elementFromRow(const SqlRow& row) {
    auto e = std::make_shared<element>();
    if (row.contains(QStringLiteral("id")))
        e->id = row.integer(QStringLiteral("id"));
    e->setCodeElement(row.text(QStringLiteral("CodeElement")));
    e->setCodeElementEdi(row.text(QStringLiteral("CodeElementEdi")));
    e->setCodePers(row.text(QStringLiteral("CodePers")));
    e->setCodeActi(row.text(QStringLiteral("CodeActi")));
    e->setLibelleElem(row.text(QStringLiteral("LibelleElem")));
    e->setTypePtg(row.text(QStringLiteral("TypePtg")));
    e->setPtgAuto(row.text(QStringLiteral("PtgAuto")));
    e->setOrdre(row.integer(QStringLiteral("ordre")));
    return e;
}
