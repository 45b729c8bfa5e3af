#pragma once

#include "platform/SqlTypes.h"

#include <QDate>
#include <QJsonObject>
#include <QString>

// Database states and a server for the unloading tests.

// Runs a statement on the read-write connection; warns when it fails.
SqlResult unloadQuery(const QString& sql, const SqlParameters& params = {});
// Builds the tables the unload selection reads.
void buildUnloadTables();
// Empties them.
void clearUnloadTables();
// `children` children C01, C02... each with one activity "ACT" of `elements`
// presence elements E1, E2..., and one record per element on the day,
// entered present at 14:32:10 and not yet unloaded: children x elements
// records to send under entry mode "C".
void seedEnteredDay(const QDate& day, int children, int elements);
// A scenario of the simulated server that knows those children and refuses
// every record of C02.
QJsonObject unloadScenario(int children);
