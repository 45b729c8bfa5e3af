#pragma once

#include "handler/handler.h"
#include "model/restriction.h"

#include <QList>
#include <memory>

// The values of the criteria received with the settings (MB_RESTRICTION).
// Values are only added or updated: a value the server no longer sends stays.
class restrictionHandler : public handler {
public:
    restrictionHandler();

    // The first value with this criterion code and displayed code, or null.
    std::shared_ptr<restriction> getRestriction(const QString& codeCri, const QString& codeRestriEdi);
    // Every value of the criterion, in the order the table holds them.
    QList<std::shared_ptr<restriction>> getAllRestrictionsCritere(const QString& codeCri);
    // Upsert by criterion code and displayed code. False when the database
    // failed; a value refused by the table (a missing code or label) is logged
    // and counts as written.
    bool setRestriction(const restriction& value, bool ownTransaction = true);
};
