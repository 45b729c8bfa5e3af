#pragma once

#include "platform/SqlTypes.h"

#include <QString>
#include <QStringList>

// What a data-layer test reads of the database file: statements run on the
// read-write connection as they are, outside the statements' log.

// Runs the statement; an error is printed as a warning and gives no rows.
SqlResult run(const QString& sql, const SqlParameters& params = {});
// The rows of a query, each as its fields' texts joined by "|": "NULL" for no
// value, "''" for the empty text.
QStringList rows(const QString& sql);
