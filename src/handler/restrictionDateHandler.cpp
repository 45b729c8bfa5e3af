/*
 * Keeps a table of a criterion's values per day, filled from a SOAP service, and sums them over a
 * period. A load clears the period, prepares the request and starts the connection;
 * receptionWsdlOk then sends that request, and the answer is written in one transaction before the
 * result event is passed on. The methods share the statement object Stmt, so a result has to be
 * read out before the next statement is set up. Period bounds reach the SQL as day texts, both
 * days included.
 */
#include "handler/restrictionDateHandler.h"

#include "handler/BoundValues.h"
#include "handler/Upsert.h"
#include "handler/logHandler.h"
#include "model/WebServices/MobileRestrictionDateRequest.h"
#include "model/WebServices/MobileRestrictionDateResponse.h"
#include "platform/SoapClient.h"
#include "platform/SoapResultEvent.h"
#include "platform/SqlConnection.h"
#include "utils/dateutils/DateUtils.h"

#include <QRegularExpression>

restrictionDateHandler::restrictionDateHandler() {
    _xmlDatabasePath = QStringLiteral("model/xml/restrictionDate.xml");
    initDatabase();
}

restrictionDateHandler::~restrictionDateHandler() = default;

void restrictionDateHandler::loadWbsData(const QString& codeTab, const QString& codeCri,
                                         const QDateTime& debut, const QDateTime& fin,
                                         const CritereList& parents) {
    // The delete takes the dates as the caller gave them; the correction below touches the request
    // only. The rows are gone before the exchange starts, so a fault or an empty answer leaves the
    // period without rows.
    remRestriction(codeCri, debut, fin);
    // Has to be set before initWbs, because receptionWsdlOk sends nothing while it is null. A
    // second load destroys the former request, so a pointer obtained earlier from request() must
    // not be kept across loads.
    m_request = std::make_unique<MobileRestrictionDateRequest>();
    m_request->CodeTab = codeTab;
    m_request->CodeCri = codeCri;
    // The correction goes on copies: the period travels on through the
    // criterion steps to the day totals, and is shifted once per request.
    m_request->DateDebut = debut;
    m_request->DateFin = fin;
    DateUtils::corrigerDecallageDate(m_request->DateDebut);
    DateUtils::corrigerDecallageDate(m_request->DateFin);
    m_request->CritereParent = parents;
    MobileRestrictionDateResponse::registerServiceTypes();
    initWbs();
}

void restrictionDateHandler::receptionWsdlOk() {
    handler::receptionWsdlOk();
    if (!m_request || !wbsConnection())
        return;
    listenWbs(SoapResultEvent::RESULT, [this](Event& event) {
        stopListeningWbs();
        // When resultAs gives null nothing is stored, yet the event is still passed on, so
        // listeners learn of the end of the exchange either way. Storing comes first so that a
        // listener reading the table finds the new rows.
        if (const auto* answer =
                static_cast<SoapResultEvent&>(event).resultAs<MobileRestrictionDateResponse>())
            storeAnswer(*answer);
        dispatchEvent(event);
    });
    listenWbsFaults();
    wbsConnection()->call(QStringLiteral("MobileRestrictionDate"), {m_request->toSoap()});
}

void restrictionDateHandler::storeAnswer(const MobileRestrictionDateResponse& answer) {
    // An absent list, an empty list and a missing connection all end here, before a transaction is
    // opened.
    if (!answer.hasListeRestrictionsDate || answer.ListeRestrictionsDate.isEmpty() || !_sqlConnection)
        return;
    SqlConnection::Transaction transaction(_sqlConnection);
    if (!transaction.begun())
        return;
    // Null entries are skipped. setRestriction gets false because the transaction opened above
    // already encloses its statements. The first failed value leaves the method, so the commit is
    // reached only when every non-null value was written.
    for (const auto& value : answer.ListeRestrictionsDate)
        if (value && !setRestriction(*value, false))
            return;
    transaction.commit();
}

bool restrictionDateHandler::setRestriction(const restrictionDate& value, bool ownTransaction) {
    // The day is not part of this text; the count and the update each add it. The same value code
    // on two days therefore makes two rows, which getRestrictionsDates later sums.
    const QString key = QStringLiteral(" WHERE CodeCri = :codeCri AND CodeRestri = :codeRestri");
    const SqlParameters parameters = {
        {QStringLiteral(":codeCri"), boundText(value.CodeCri)},
        {QStringLiteral(":codeRestri"), boundText(value.CodeRestri)},
        {QStringLiteral(":libelleRestri"), boundText(value.LibelleRestri)},
        {QStringLiteral(":day"), dayValue(value.DateSel())},
        {QStringLiteral(":codeRestriEdi"), boundText(value.CodeRestriEdi)},
        {QStringLiteral(":total"), value.total},
        {QStringLiteral(":typePtg"), boundText(value.TypePtg)},
        {QStringLiteral(":ordre"), value.ordre},
    };
    return Upsert(Stmt, _sqlConnection)
               .run(ownTransaction, true,
                    QStringLiteral("SELECT COUNT(*) AS num FROM ") + nameDB + key +
                        QStringLiteral(" AND LibelleRestri = :libelleRestri AND date(DateSel) = :day"),
                    QStringLiteral("INSERT INTO ") + nameDB +
                        QStringLiteral(" (CodeCri, CodeRestri, CodeRestriEdi, DateSel, total, LibelleRestri, "
                                       "TypePtg, ordre) VALUES (:codeCri, :codeRestri, :codeRestriEdi, :day, "
                                       ":total, :libelleRestri, :typePtg, :ordre)"),
                    QStringLiteral("UPDATE ") + nameDB +
                        QStringLiteral(
                            " SET total = :total, LibelleRestri = :libelleRestri, TypePtg = :typePtg, "
                            "CodeRestriEdi = :codeRestriEdi, ordre = :ordre") +
                        key + QStringLiteral(" AND date(DateSel) = :day"),
                    parameters) != Upsert::Outcome::Failed;
}

bool restrictionDateHandler::remRestriction(const QString& codeCri, const QDateTime& debut,
                                            const QDateTime& fin) {
    // Day texts in the form yyyy-MM-dd sort as the dates do, which is what makes BETWEEN work on
    // them: "2024-02-29" comes before "2024-03-01". With debut and fin on the same day, exactly
    // that day is deleted.
    Stmt.setText(QStringLiteral("DELETE FROM ") + nameDB +
                 QStringLiteral(" WHERE CodeCri = :codeCri AND date(DateSel) BETWEEN :debut AND :fin"));
    Stmt.setParameter(QStringLiteral(":codeCri"), boundText(codeCri));
    Stmt.setParameter(QStringLiteral(":debut"), dayValue(debut));
    Stmt.setParameter(QStringLiteral(":fin"), dayValue(fin));
    Stmt.execute();
    return true;
}

QList<std::shared_ptr<restrictionDate>> restrictionDateHandler::getRestrictionsDates(const QString& codeCri,
                                                                                     const QDateTime& debut,
                                                                                     const QDateTime& fin) {
    QList<std::shared_ptr<restrictionDate>> values;
    // One row comes back per combination of the grouped columns: totals of 3 on one day and 5 on
    // the next give a single value with 8. A value code stored under two labels gives two entries.
    // CodeRestriEdi is not grouped, so max picks one where the days differ. ifnull turns the sum
    // of a group holding only null totals into 0.
    Stmt.setText(
        QStringLiteral("SELECT CodeCri, CodeRestri, max(CodeRestriEdi) AS CodeRestriEdi, LibelleRestri, "
                       "TypePtg, ordre, ifnull(sum(total), 0) AS total FROM ") +
        nameDB +
        QStringLiteral(" WHERE CodeCri = :codeCri AND date(DateSel) BETWEEN :debut AND :fin GROUP BY "
                       "CodeCri, CodeRestri, LibelleRestri, TypePtg, ordre ORDER BY LibelleRestri"));
    Stmt.setParameter(QStringLiteral(":codeCri"), boundText(codeCri));
    Stmt.setParameter(QStringLiteral(":debut"), dayValue(debut));
    Stmt.setParameter(QStringLiteral(":fin"), dayValue(fin));
    if (Stmt.execute())
        for (const SqlRow& row : Stmt.getResult().data)
            values.append(restrictionDate::fromRow(row));
    return values;
}

std::shared_ptr<restrictionDate> restrictionDateHandler::getRestriction(const QString& codeCri,
                                                                        const QString& codeRestri) {
    Stmt.setText(
        QStringLiteral("SELECT * FROM ") + nameDB +
        QStringLiteral(" WHERE CodeCri = :codeCri AND CodeRestri = :codeRestri ORDER BY id LIMIT 1"));
    Stmt.setParameter(QStringLiteral(":codeCri"), boundText(codeCri));
    Stmt.setParameter(QStringLiteral(":codeRestri"), boundText(codeRestri));
    // A failed statement and an empty result both give null, so the caller cannot tell them apart;
    // the check also guards the call to first(), which needs a non-empty list.
    if (!Stmt.execute() || Stmt.getResult().isEmpty())
        return nullptr;
    return restrictionDate::fromRow(Stmt.getResult().data.first());
}

QDateTime restrictionDateHandler::getDate(const QString& text) {
    QList<qint64> groups;
    auto it = QRegularExpression(QStringLiteral("\\d+")).globalMatch(text);
    // Stops at the third group, so a time after the date is ignored. Digits without separators
    // form a single group: "20240315" gives no date.
    while (it.hasNext() && groups.size() < 3)
        groups.append(it.next().captured().toLongLong());
    if (groups.size() < 3)
        return QDateTime();
    // The month is passed counted from zero: "2024-03-15" is handed on as 2024, 2, 15.
    return DateUtils::fromLocalFields(groups[0], groups[1] - 1, groups[2]);
}
