#pragma once

#include "handler/handler.h"
#include "model/critere.h"
#include "model/restrictionDate.h"

#include <QDate>
#include <QList>
#include <memory>

// The filter criteria received with the settings (MB_CRITERE), one row per
// criterion code, and the criterion values of a day's local records.
class critereHandler : public handler {
public:
    critereHandler();

    // The first criterion with this code, or null. Opens a transaction of its own.
    std::shared_ptr<critere> getCritere(const QString& code);
    // Deletes every criterion; their values stay in MB_RESTRICTION.
    bool deleteCritere();
    // Upsert of the criterion by its code, then of its chosen values and of
    // every value it carries. False when the database failed; a criterion
    // refused by the table (a missing label) is logged and its values are
    // still written.
    bool setCritere(const critere& criterion, bool ownTransaction = true);
    // Every criterion in step order, each with its stored values.
    CritereList getAllCritere();
    // The values of the criterion among the day's records, with their counts,
    // under the values chosen for the parent criteria. Records without value
    // come under "VIDE", labelled "Sans " + code. Empty when a code names no
    // column of the tables.
    QList<std::shared_ptr<restrictionDate>> getCritereParJour(const QDate& day, const QString& code,
                                                              const CritereList& parents);
};
