#include "handler/infosCompHandler.h"

#include "handler/logHandler.h"
#include "model/WebServices/MobileInfosCompRequest.h"
#include "model/WebServices/MobileInfosCompResponse.h"
#include "platform/ProgressEvent.h"
#include "platform/SoapClient.h"
#include "platform/SoapNode.h"
#include "platform/SoapResultEvent.h"
#include "platform/SqlConnection.h"
#include "platform/XmlElements.h"

namespace {
// An absent element reads as the empty text, never as NULL.
QString textOf(const XmlElement& line, const char* name) {
    const QString value = XmlElements::childText(line, QLatin1String(name));
    return value.isNull() ? QStringLiteral("") : value;
}
QVariant text(const QString& value) {
    return value.isNull() ? QVariant(QStringLiteral("")) : QVariant(value);
}
} // namespace

infosCompHandler::infosCompHandler() {
    _xmlDatabasePath = QStringLiteral("model/xml/infosComp.xml");
    initDatabase();
}

infosCompHandler::~infosCompHandler() = default;

void infosCompHandler::loadWbsData(const QString& codeTab, const PersonneList& children, qint32 page) {
    m_children = children;
    m_codeTab = codeTab;
    m_page = std::max<qint32>(1, page);
    // Created once, so the page size is read once per handler.
    if (!m_request)
        m_request = std::make_unique<MobileInfosCompRequest>(codeTab);
    preparePage();
}

void infosCompHandler::preparePage() {
    m_request->gNumPage = m_page;
    const qint64 size = m_request->TaillePage;
    const qint64 first = size * (m_page - 1);
    m_request->listePersonne = first < m_children.size() ? m_children.mid(first, size) : PersonneList();
    MobileInfosCompResponse::registerServiceTypes();
    // One client per page.
    initWbs();
}

void infosCompHandler::receptionWsdlOk() {
    handler::receptionWsdlOk();
    if (!m_request || !wbsConnection())
        return;
    wbsConnection()->setResultFormat(QStringLiteral("MobileInfoComplementaire"),
                                     SoapClient::ResultFormat::Xml);
    listenWbsFaults();
    listenWbs(SoapResultEvent::RESULT,
              [this](Event& event) { receptionPage(static_cast<SoapResultEvent&>(event)); });
    logHandler::getInstance()->info(QStringLiteral("Load Personne, page: ") + QString::number(m_page));
    wbsConnection()->call(QStringLiteral("MobileInfoComplementaire"), {m_request->toSoap()});
}

void infosCompHandler::receptionPage(SoapResultEvent& event) {
    // An answer without the list stores nothing and goes on as a page
    // without lines, so the caller is never left waiting.
    const XmlElement list = XmlElements::descendant(event.xml(), QStringLiteral("listeInfosComp"));
    const QList<XmlElement> lines = list.isNull() ? QList<XmlElement>() : XmlElements::children(list);
    const bool last = m_request->listePersonne.size() < m_request->TaillePage;
    if (last) {
        stopListeningWbs();
    } else {
        // The next page's client loads its description while this page is
        // stored; its request leaves only afterwards.
        ++m_page;
        preparePage();
    }
    setXMLListeInfosComp(lines);
    if (last)
        dispatchEvent(event);
    else
        dispatchEvent(ProgressEvent(qint64(m_request->TaillePage) * (m_page - 1), 0));
}

void infosCompHandler::setXMLListeInfosComp(const QList<XmlElement>& lines) {
    if (!_sqlConnection)
        return;
    const bool began = _sqlConnection->begin();
    for (const XmlElement& line : lines)
        setXMLInfosComp(line, false);
    if (began)
        _sqlConnection->commit();
}

bool infosCompHandler::setXMLInfosComp(const XmlElement& line, bool ownTransaction) {
    infosComp record;
    record.Code = textOf(line, "Code");
    record.CodePers = textOf(line, "CodePers");
    record.NumeroDossier = textOf(line, "NumeroDossier");
    record.TypeAffichage = textOf(line, "TypeAffichage");
    record.Libelle = textOf(line, "Libelle");
    record.Value = textOf(line, "Value");
    record.OrderInfo = SoapNode::toInt32(textOf(line, "OrderInfo"));
    record.OrderLigne = SoapNode::toInt32(textOf(line, "OrderLigne"));
    if (record.Value.isEmpty() || !_sqlConnection)
        return true;

    const bool began = ownTransaction && _sqlConnection->begin();
    Stmt.clearParameters();
    Stmt.text =
        QStringLiteral("SELECT COUNT(*) AS num FROM ") + nameDB +
        QStringLiteral(" WHERE CodePers = :codePers AND Code = :code AND NumeroDossier = :numeroDossier "
                       "AND OrderLigne = :orderLigne");
    Stmt.setParameter(QStringLiteral(":codePers"), text(record.CodePers));
    Stmt.setParameter(QStringLiteral(":code"), text(record.Code));
    Stmt.setParameter(QStringLiteral(":numeroDossier"), text(record.NumeroDossier));
    Stmt.setParameter(QStringLiteral(":orderLigne"), record.OrderLigne);
    if (Stmt.execute() && !Stmt.getResult().isEmpty()) {
        const bool exists = Stmt.getResult().data.first().value(QStringLiteral("num")).toLongLong() > 0;
        Stmt.clearParameters();
        if (!exists)
            Stmt.text =
                QStringLiteral("INSERT INTO ") + nameDB +
                QStringLiteral(" (Code, NumeroDossier, CodePers, TypeAffichage, Libelle, OrderInfo, "
                               "OrderLigne, Value, DateChar) VALUES (:code, :numeroDossier, :codePers, "
                               ":typeAffichage, :libelle, :orderInfo, :orderLigne, :value, "
                               "datetime('now'))");
        else
            Stmt.text =
                QStringLiteral("UPDATE ") + nameDB +
                QStringLiteral(" SET TypeAffichage = :typeAffichage, Libelle = :libelle, Value = :value, "
                               "OrderInfo = :orderInfo, DateChar = datetime('now') WHERE CodePers = "
                               ":codePers AND Code = :code AND NumeroDossier = :numeroDossier AND "
                               "OrderLigne = :orderLigne");
        Stmt.setParameter(QStringLiteral(":code"), text(record.Code));
        Stmt.setParameter(QStringLiteral(":numeroDossier"), text(record.NumeroDossier));
        Stmt.setParameter(QStringLiteral(":codePers"), text(record.CodePers));
        Stmt.setParameter(QStringLiteral(":typeAffichage"), text(record.TypeAffichage));
        Stmt.setParameter(QStringLiteral(":libelle"), text(record.Libelle));
        Stmt.setParameter(QStringLiteral(":orderInfo"), record.OrderInfo);
        Stmt.setParameter(QStringLiteral(":orderLigne"), record.OrderLigne);
        Stmt.setParameter(QStringLiteral(":value"), text(record.Value));
        Stmt.execute();
    }
    if (began)
        _sqlConnection->commit();
    return true;
}

void infosCompHandler::setListeInfosComp(const InfosCompList& lines) {
    if (!_sqlConnection)
        return;
    const bool began = _sqlConnection->begin();
    for (const auto& line : lines)
        if (line)
            setInfosComp(*line, false);
    if (began)
        _sqlConnection->commit();
}

bool infosCompHandler::setInfosComp(const infosComp& line, bool ownTransaction) {
    if (line.Value.isEmpty() || !_sqlConnection)
        return true;
    const bool began = ownTransaction && _sqlConnection->begin();
    const QString key =
        QStringLiteral(" WHERE CodePers = :codePers AND Code = :code AND NumeroDossier = "
                       ":numeroDossier AND OrderInfo = :orderInfo AND OrderLigne = :orderLigne");
    Stmt.clearParameters();
    Stmt.text = QStringLiteral("SELECT COUNT(*) AS num FROM ") + nameDB + key;
    Stmt.setParameter(QStringLiteral(":codePers"), text(line.CodePers));
    Stmt.setParameter(QStringLiteral(":code"), text(line.Code));
    Stmt.setParameter(QStringLiteral(":numeroDossier"), text(line.NumeroDossier));
    Stmt.setParameter(QStringLiteral(":orderInfo"), line.OrderInfo);
    Stmt.setParameter(QStringLiteral(":orderLigne"), line.OrderLigne);
    if (Stmt.execute() && !Stmt.getResult().isEmpty()) {
        const bool exists = Stmt.getResult().data.first().value(QStringLiteral("num")).toLongLong() > 0;
        if (!exists)
            Stmt.text =
                QStringLiteral("INSERT INTO ") + nameDB +
                QStringLiteral(" (Code, NumeroDossier, CodePers, TypeAffichage, Libelle, OrderInfo, "
                               "OrderLigne, Value, DateChar) VALUES (:code, :numeroDossier, :codePers, "
                               ":typeAffichage, :libelle, :orderInfo, :orderLigne, :value, "
                               "datetime('now'))");
        else
            Stmt.text =
                QStringLiteral("UPDATE ") + nameDB +
                QStringLiteral(" SET TypeAffichage = :typeAffichage, Libelle = :libelle, Value = :value, "
                               "DateChar = datetime('now')") +
                key;
        Stmt.setParameter(QStringLiteral(":typeAffichage"), text(line.TypeAffichage));
        Stmt.setParameter(QStringLiteral(":libelle"), text(line.Libelle));
        Stmt.setParameter(QStringLiteral(":value"), text(line.Value));
        Stmt.execute();
    }
    if (began)
        _sqlConnection->commit();
    return true;
}

void infosCompHandler::setEmptyInfoComp() {
    Stmt.clearParameters();
    Stmt.text =
        QStringLiteral("INSERT INTO ") + nameDB +
        QStringLiteral(" (Code, NumeroDossier, CodePers, TypeAffichage, Libelle, OrderInfo, OrderLigne, "
                       "Value, DateChar) SELECT s.Code, p.NumDossier, p.CodePers, 'LIBELL', s.Libelle, "
                       "s.OrderInfo, 1, '', datetime('now') FROM MB_STRUCT_INFOS_COMP s, MB_PERSONNE p "
                       "WHERE NOT EXISTS (SELECT 1 FROM ") +
        nameDB +
        QStringLiteral(" i WHERE i.CodePers = p.CodePers AND i.Code = s.Code AND (i.NumeroDossier IS "
                       "NULL OR i.NumeroDossier = '' OR i.NumeroDossier = p.NumDossier))");
    Stmt.execute();
}

InfosCompGraphList infosCompHandler::getInfosComp(const personne& child) {
    InfosCompGraphList blocks;
    if (!_sqlConnection)
        return blocks;
    const bool began = _sqlConnection->begin();
    Stmt.clearParameters();
    // Lines of one kind and file stay together, whatever their line orders,
    // so a kind's block is never cut by another file's lines.
    Stmt.text =
        QStringLiteral("SELECT i.Id, i.Code, i.NumeroDossier, i.CodePers, i.TypeAffichage, i.Libelle, "
                       "i.OrderInfo, i.OrderLigne, i.Value, i.DateChar FROM ") +
        nameDB +
        QStringLiteral(" i INNER JOIN MB_STRUCT_INFOS_COMP s ON s.Code = i.Code WHERE i.CodePers = "
                       ":codePers AND i.Value <> '' ORDER BY s.OrderInfo, i.Code, "
                       "ifnull(i.NumeroDossier, ''), i.OrderLigne, i.Id");
    Stmt.setParameter(QStringLiteral(":codePers"), text(child.CodePers()));
    if (Stmt.execute()) {
        std::shared_ptr<infosCompGraph> block;
        QString code, dossier;
        for (const SqlRow& row : Stmt.getResult().data) {
            auto line = infosComp::fromRow(row);
            const QString lineDossier =
                line->NumeroDossier.isNull() ? QStringLiteral("") : line->NumeroDossier;
            if (!block || line->Code != code || lineDossier != dossier) {
                block = std::make_shared<infosCompGraph>();
                block->libelle = line->Libelle;
                block->type = line->TypeAffichage;
                blocks.append(block);
                code = line->Code;
                dossier = lineDossier;
            }
            block->lstInfosComp.append(line);
        }
    }
    if (began)
        _sqlConnection->commit();
    return blocks;
}
