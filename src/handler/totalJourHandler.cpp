/*
 * Asks the server for the days of a period in two stages. loadWbsData builds the request and
 * starts the connection; the call itself leaves from receptionWsdlOk, which sends the request kept
 * in m_request. The answer is stored in m_response when it carries days, and the result event is
 * passed on either way.
 */
#include "handler/totalJourHandler.h"

#include "platform/SoapClient.h"
#include "platform/SoapResultEvent.h"
#include "utils/dateutils/DateUtils.h"

totalJourHandler::totalJourHandler() = default;
totalJourHandler::~totalJourHandler() = default;

void totalJourHandler::loadWbsData(const QString& codeTab, const QDateTime& debut, const QDateTime& fin,
                                   const CritereList& parents) {
    m_request = std::make_unique<MobileTotalJourRequest>();
    m_request->CodeTab = codeTab;
    // Shifted here, on copies, like every period the server receives: the
    // criterion steps before leave the period as the user chose it.
    m_request->DateDebut = debut;
    m_request->DateFin = fin;
    DateUtils::corrigerDecallageDate(m_request->DateDebut);
    DateUtils::corrigerDecallageDate(m_request->DateFin);
    m_request->CritereParent = parents;
    // The types are mapped before the connection starts, so that the answer can be read as a
    // MobileTotalJourResponse.
    MobileTotalJourResponse::registerServiceTypes();
    initWbs();
}

void totalJourHandler::receptionWsdlOk() {
    handler::receptionWsdlOk();
    // Without a request or a connection there is nothing to send, and no listener is left behind.
    if (!m_request || !wbsConnection())
        return;
    listenWbsFaults();
    listenWbs(SoapResultEvent::RESULT, [this](Event& event) {
        // The listeners go before the event is passed on, so a receiver that starts another load
        // does not meet those of this call.
        stopListeningWbs();
        const auto* answer = static_cast<SoapResultEvent&>(event).resultAs<MobileTotalJourResponse>();
        // An answer without days leaves the earlier one in place: after a load with 5 days and
        // then an empty one, m_response still holds the 5.
        if (answer && answer->hasListeDates && !answer->ListeDates.isEmpty())
            m_response = *answer;
        dispatchEvent(event);
    });
    wbsConnection()->call(QStringLiteral("TotalJour"), {m_request->toSoap()});
}
