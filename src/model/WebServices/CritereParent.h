#pragma once

#include "model/critere.h"

#include <QVariantList>

// The criteria already chosen, as the requests of the criterion values and
// of the day totals carry them: each criterion with its chosen values in
// `Restrictions`.
class CritereParent {
public:
    CritereParent() = delete;
    static QVariantList toSoap(const CritereList& criteria);
    static QVariantMap toSoap(const restrictionDate& value);
};
