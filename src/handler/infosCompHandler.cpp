/*
 * Loads children's complementary information page by page from the web service, stores it line by
 * line, and reads it back as display blocks. A load runs from loadWbsData() to preparePage(),
 * which opens a client; receptionWsdlOk() then sends the request and receptionPage() takes the
 * answer, preparing the next page before storing the current one. m_page, m_request and m_stopped
 * carry the state from one step to the next. Both ways of storing, from XML lines or from records,
 * end in writeLine(), and differ in the key that decides between insert and update.
 */
#include "handler/infosCompHandler.h"

#include "handler/BoundValues.h"
#include "handler/Upsert.h"
#include "handler/logHandler.h"
#include "model/WebServices/MobileInfosCompRequest.h"
#include "model/WebServices/MobileInfosCompResponse.h"
#include "platform/ProgressEvent.h"
#include "platform/SoapClient.h"
#include "platform/SoapFaultEvent.h"
#include "platform/SoapResultEvent.h"
#include "platform/SqlConnection.h"
#include "platform/WholeNumber.h"
#include "platform/XmlElements.h"

namespace {
// An absent element reads as the empty text, never as NULL.
QString textOf(const XmlElement& line, const char* name) {
    const QString value = XmlElements::childText(line, QLatin1String(name));
    // Qt tells a null QString from an empty one, and the difference can reach the database as NULL
    // against ''. The keys below compare with "=", which never matches NULL.
    return value.isNull() ? QStringLiteral("") : value;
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
    // Pages count from 1, so a page of 0 or less starts at the first one; it would otherwise give
    // a negative offset in preparePage().
    m_page = std::max<qint32>(1, page);
    // Clears the mark left by an earlier load that ended in a storage failure; with it still set,
    // receptionWsdlOk() would send nothing.
    m_stopped = false;
    // Created once, so the page size is read once per handler.
    if (!m_request)
        m_request = std::make_unique<MobileInfosCompRequest>(codeTab);
    preparePage();
}

// Fills the shared request with the children of m_page, then opens the client that will carry it.
// The request must be complete before initWbs(), because receptionWsdlOk() sends it as it stands.
void infosCompHandler::preparePage() {
    m_request->gNumPage = m_page;
    const qint64 size = m_request->TaillePage;
    // The offset is computed in 64 bits, so a high page number does not overflow. With a page size
    // of 20, page 3 starts at child 40; of 45 children it takes the last 5.
    const qint64 first = size * (m_page - 1);
    // Past the end the list is empty and the request still goes out. This happens when the
    // children fill their pages exactly: 40 children at 20 a page need a third, empty page to end
    // the load.
    m_request->listePersonne = first < m_children.size() ? m_children.mid(first, size) : PersonneList();
    MobileInfosCompResponse::registerServiceTypes();
    // One client per page.
    initWbs();
}

void infosCompHandler::receptionWsdlOk() {
    handler::receptionWsdlOk();
    // m_stopped is set when the previous page could not be stored while this client was still
    // loading its description; the prepared request is then dropped here.
    if (!m_request || !wbsConnection() || m_stopped)
        return;
    // Must come before the call: receptionPage() reads the answer as an XML tree through
    // event.xml().
    wbsConnection()->setResultFormat(QStringLiteral("MobileInfoComplementaire"),
                                     SoapClient::ResultFormat::Xml);
    // Both listeners are in place before the operation is sent, so neither its answer nor its
    // fault can go unheard.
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
    // A page that is not full is the last one. This and the page number are read before
    // preparePage(), which replaces the request's children and works on the advanced m_page.
    const bool last = m_request->listePersonne.size() < m_request->TaillePage;
    const qint32 page = m_page;
    if (last) {
        stopListeningWbs();
    } else {
        // The next page's client loads its description while this page is
        // stored; its request leaves only afterwards.
        ++m_page;
        preparePage();
    }
    if (!setXMLListeInfosComp(lines)) {
        // The page is lost: the load ends here, and the page prepared
        // meanwhile is not sent.
        m_stopped = true;
        stopListeningWbs();
        // The fault is built here because the service itself answered correctly; relayFault() logs
        // it and passes it on like a fault of the service. It names the page that was lost, not
        // m_page, which may already be the next one.
        SoapFaultEvent fault(SoapFaultEvent::Kind::BadAnswer, QStringLiteral("MobileInfoComplementaire"), 0,
                             QStringLiteral("Client.Load"),
                             QStringLiteral("la page %1 n'a pu être enregistrée").arg(page));
        relayFault(fault);
        return;
    }
    // m_page has already moved on, so m_page - 1 is the page just stored: after page 2 of 20
    // children each, the progress reads 40. The total is given as 0.
    if (last)
        dispatchEvent(event);
    else
        dispatchEvent(ProgressEvent(qint64(m_request->TaillePage) * (m_page - 1), 0));
}

bool infosCompHandler::setXMLListeInfosComp(const QList<XmlElement>& lines) {
    SqlConnection::Transaction transaction(_sqlConnection);
    if (!transaction.begun())
        return false;
    // The lines join the transaction opened above, hence false for ownTransaction. Leaving early
    // skips the commit, so the lines already written are not kept.
    for (const XmlElement& line : lines)
        if (!setXMLInfosComp(line, false))
            return false;
    return transaction.commit();
}

bool infosCompHandler::setXMLInfosComp(const XmlElement& line, bool ownTransaction) {
    infosComp record;
    record.Code = textOf(line, "Code");
    record.CodePers = textOf(line, "CodePers");
    record.NumeroDossier = textOf(line, "NumeroDossier");
    record.TypeAffichage = textOf(line, "TypeAffichage");
    record.Libelle = textOf(line, "Libelle");
    record.Value = textOf(line, "Value");
    record.OrderInfo = wholeNumber(textOf(line, "OrderInfo"));
    record.OrderLigne = wholeNumber(textOf(line, "OrderLigne"));
    // Returning true lets the rest of the page go on. A row already stored under the same key
    // keeps its old value.
    if (record.Value.isEmpty())
        return true;
    // OrderInfo is left out of the key and set by the update: when a kind's order changes from 2
    // to 5, the stored line is renumbered instead of being inserted a second time.
    const QString key = QStringLiteral(" WHERE CodePers = :codePers AND Code = :code AND NumeroDossier = "
                                       ":numeroDossier AND OrderLigne = :orderLigne");
    return writeLine(
        record, ownTransaction, key,
        QStringLiteral(" SET TypeAffichage = :typeAffichage, Libelle = :libelle, Value = :value, "
                       "OrderInfo = :orderInfo, DateChar = datetime('now')") +
            key);
}

bool infosCompHandler::setListeInfosComp(const InfosCompList& lines) {
    SqlConnection::Transaction transaction(_sqlConnection);
    if (!transaction.begun())
        return false;
    // Null entries in the list are skipped and do not fail the batch.
    for (const auto& line : lines)
        if (line && !setInfosComp(*line, false))
            return false;
    return transaction.commit();
}

bool infosCompHandler::setInfosComp(const infosComp& line, bool ownTransaction) {
    if (line.Value.isEmpty())
        return true;
    // The record's twin also keys on the kind's order, which it leaves unchanged.
    const QString key =
        QStringLiteral(" WHERE CodePers = :codePers AND Code = :code AND NumeroDossier = "
                       ":numeroDossier AND OrderInfo = :orderInfo AND OrderLigne = :orderLigne");
    return writeLine(
        line, ownTransaction, key,
        QStringLiteral(" SET TypeAffichage = :typeAffichage, Libelle = :libelle, Value = :value, "
                       "DateChar = datetime('now')") +
            key);
}

// Shared end of both setters: the key counts the existing rows, and the insert or the update
// follows from that. The assignments must already end with the key, as they are appended as is;
// without it the update would touch the whole table.
bool infosCompHandler::writeLine(const infosComp& line, bool ownTransaction, const QString& key,
                                 const QString& assignments) {
    // One set of parameters serves all three statements, so the names here must match those in the
    // callers' key and assignments.
    const SqlParameters parameters = {
        {QStringLiteral(":codePers"), textOrEmpty(line.CodePers)},
        {QStringLiteral(":code"), textOrEmpty(line.Code)},
        {QStringLiteral(":numeroDossier"), textOrEmpty(line.NumeroDossier)},
        {QStringLiteral(":orderInfo"), line.OrderInfo},
        {QStringLiteral(":orderLigne"), line.OrderLigne},
        {QStringLiteral(":typeAffichage"), textOrEmpty(line.TypeAffichage)},
        {QStringLiteral(":libelle"), textOrEmpty(line.Libelle)},
        {QStringLiteral(":value"), textOrEmpty(line.Value)},
    };
    return Upsert(Stmt, _sqlConnection)
               .run(ownTransaction, true, QStringLiteral("SELECT COUNT(*) AS num FROM ") + nameDB + key,
                    QStringLiteral("INSERT INTO ") + nameDB +
                        QStringLiteral(
                            " (Code, NumeroDossier, CodePers, TypeAffichage, Libelle, OrderInfo, "
                            "OrderLigne, Value, DateChar) VALUES (:code, :numeroDossier, :codePers, "
                            ":typeAffichage, :libelle, :orderInfo, :orderLigne, :value, "
                            "datetime('now'))"),
                    QStringLiteral("UPDATE ") + nameDB + assignments, parameters) != Upsert::Outcome::Failed;
}

// Pairs each kind with each child and inserts a line where none exists: 3 kinds and 2 children
// with one line present give 5 new rows. A line of another file number does not count as present.
// Running it again adds nothing for pairs already filled. The rows get line order 1 and an empty
// value, so getInfosComp() leaves them out.
void infosCompHandler::setEmptyInfoComp() {
    Stmt.setText(
        QStringLiteral("INSERT INTO ") + nameDB +
        QStringLiteral(" (Code, NumeroDossier, CodePers, TypeAffichage, Libelle, OrderInfo, OrderLigne, "
                       "Value, DateChar) SELECT s.Code, p.NumDossier, p.CodePers, 'LIBELL', s.Libelle, "
                       "s.OrderInfo, 1, '', datetime('now') FROM MB_STRUCT_INFOS_COMP s, MB_PERSONNE p "
                       "WHERE NOT EXISTS (SELECT 1 FROM ") +
        nameDB +
        QStringLiteral(" i WHERE i.CodePers = p.CodePers AND i.Code = s.Code AND (i.NumeroDossier IS "
                       "NULL OR i.NumeroDossier = '' OR i.NumeroDossier = p.NumDossier))"));
    Stmt.execute();
}

// Reads the lines in one sorted query and cuts them into blocks in a single pass.
InfosCompGraphList infosCompHandler::getInfosComp(const personne& child) {
    InfosCompGraphList blocks;
    if (!_sqlConnection)
        return blocks;
    SqlConnection::Transaction transaction(_sqlConnection);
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
    Stmt.setParameter(QStringLiteral(":codePers"), textOrEmpty(child.CodePers()));
    if (Stmt.execute()) {
        std::shared_ptr<infosCompGraph> block;
        QString code, dossier;
        for (const SqlRow& row : Stmt.getResult().data) {
            auto line = infosComp::fromRow(row);
            const QString lineDossier =
                line->NumeroDossier.isNull() ? QStringLiteral("") : line->NumeroDossier;
            // A block ends when the code or the file number changes, which works only because the
            // query sorts by both. Kind A with two lines for file 1 and one for file 2 gives two
            // blocks. A NULL file number counts as the empty one, here as in the sort. The block's
            // label and type come from its first line.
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
    transaction.commit();
    return blocks;
}
