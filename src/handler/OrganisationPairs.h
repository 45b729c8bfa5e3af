#pragma once

#include <QList>
#include <QString>

// The organisation pairs that an activity and an attendance record carry
// (structure, group, school, level, class): the code and label children of
// the server's answer and the columns they are written into. A pair is
// written only when its code is not empty; left out, it keeps its values on
// update and stays NULL on insert.
struct OrganisationPair {
    QString codeChild, labelChild, codeColumn, labelColumn;
};

const QList<OrganisationPair>& organisationPairs();
