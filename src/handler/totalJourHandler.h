#pragma once

#include "handler/handler.h"
#include "model/WebServices/MobileTotalJourRequest.h"
#include "model/WebServices/MobileTotalJourResponse.h"
#include "model/critere.h"

#include <QDateTime>
#include <QString>
#include <memory>
#include <optional>

// The days of a load period with their totals (TotalJour), kept in memory
// for the day list of the loading context; nothing is stored.
//
// Events: "result" for every answer; RestrictionResponse then holds the last
// answer that carried days. Any fault is a first fault of its client and
// ends in the connection-error pop-up of the handler base.
class totalJourHandler : public handler {
public:
    totalJourHandler();
    ~totalJourHandler() override;

    // The request carries a copy of the two dates shifted once by the
    // time-zone correction; the caller's dates are left as they are.
    void loadWbsData(const QString& codeTab, const QDateTime& debut, const QDateTime& fin,
                     const CritereList& parents);
    void receptionWsdlOk() override;

    // The last answer that carried days; none before.
    const std::optional<MobileTotalJourResponse>& RestrictionResponse() const { return m_response; }
    // The request of the last call; null before.
    const MobileTotalJourRequest* request() const { return m_request.get(); }

private:
    std::unique_ptr<MobileTotalJourRequest> m_request;
    std::optional<MobileTotalJourResponse> m_response;
};
