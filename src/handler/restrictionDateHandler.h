#pragma once

#include "handler/handler.h"
#include "model/critere.h"
#include "model/restrictionDate.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <memory>

class MobileRestrictionDateRequest;
class MobileRestrictionDateResponse;

// The values of one criterion on each day of a load period with their counts
// (MB_RESTRICTION_DATE), as the server reports them (MobileRestrictionDate),
// and their sums over a period. A day is the local calendar day of a date;
// every statement compares date(DateSel) with day texts "yyyy-MM-dd".
//
// Events: "result" once the answer is stored. Any fault is a first fault of
// its client and ends in the connection-error pop-up of the handler base.
class restrictionDateHandler : public handler {
public:
    restrictionDateHandler();
    ~restrictionDateHandler() override;

    // Deletes the criterion's rows of the period, then asks the server. The
    // request carries a copy of the two dates shifted once by the time-zone
    // correction; the caller's dates are left as they are, so that a later
    // step or exchange shifts them once only as well.
    void loadWbsData(const QString& codeTab, const QString& codeCri, const QDateTime& debut,
                     const QDateTime& fin, const CritereList& parents);
    void receptionWsdlOk() override;
    // The request of the last exchange; null before.
    const MobileRestrictionDateRequest* request() const { return m_request.get(); }

    // The criterion's values over the period, both days included, one per
    // value with its totals summed, ordered by label.
    QList<std::shared_ptr<restrictionDate>>
    getRestrictionsDates(const QString& codeCri, const QDateTime& debut, const QDateTime& fin);
    // Upsert of one value of one day. Always true: a failing statement is logged.
    bool setRestriction(const restrictionDate& value, bool ownTransaction = true);
    // Deletes the criterion's rows of the period, both days included. No
    // transaction of its own.
    bool remRestriction(const QString& codeCri, const QDateTime& debut, const QDateTime& fin);

    // The first row of that criterion and value code, any day, or null.
    std::shared_ptr<restrictionDate> getRestriction(const QString& codeCri, const QString& codeRestri);
    // A local date from the first three groups of digits of a text (year,
    // month, day); no date when there are fewer.
    static QDateTime getDate(const QString& text);

private:
    void storeAnswer(const MobileRestrictionDateResponse& answer);

    std::unique_ptr<MobileRestrictionDateRequest> m_request;
};
