#pragma once

#include "handler/handler.h"
#include "model/WebServices/Pointage.h"
#include "model/WebServices/TraitePointagesRequest.h"
#include "model/WebServices/TraitePointagesResponse.h"

#include <QList>
#include <QString>

// The unloading of one day's records: the list goes to the server's
// TraitePointages in batches of TAILLE_PAGE on one web-service client, and
// the records of each answered batch are marked unloaded in one transaction
// before the next batch leaves. The answers add up in `response` over every
// batch and every day sent with the same handler.
//
// Events on the handler: "result" (the last batch's answer) once every batch
// is answered and marked; "fault" when a batch after the first of the call
// fails or an answer has no content. A failure of the first batch (or of the
// description) is the handler base's: the connection-error pop-up, no event.
class dechargementHandler : public handler {
public:
    static constexpr int TAILLE_PAGE = 50;

    dechargementHandler();
    ~dechargementHandler() override;

    // Sends the list from batch `premierLot` on (0 for a whole day) for the
    // tablet code; returns at once.
    void loadWbsData(const QString& codeTab, const QList<Pointage>& liste, int premierLot = 0);
    void receptionWsdlOk() override;

    // What the server said of every batch sent with this handler.
    TraitePointagesResponse response;

    // The batch being sent (from 0).
    int lotCourant() const { return m_lot; }

private:
    void setRequestBatch(int lot);
    void sendBatch();
    void onAnswer(Event& event);
    void onFault(Event& event);
    // Marks the batch's records unloaded in one transaction; false, with the
    // count of records that stay waiting logged, when it could not be committed.
    bool marquerLot(int lot);

    QString m_codeTab;
    QList<Pointage> m_liste;
    int m_lot = 0;
    TraitePointagesRequest m_request;
};
