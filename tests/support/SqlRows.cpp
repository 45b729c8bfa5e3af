/*
 * Sends statements straight to the engine behind the sqlHandler singleton's connection; rows()
 * builds on run() and flattens the result to text that a test can compare.
 */
#include "SqlRows.h"

#include "handler/sqlHandler.h"
#include "platform/SqlConnection.h"

#include <QtGlobal>

SqlResult run(const QString& sql, const SqlParameters& params) {
    SqlResult result;
    SqlError error;
    if (!sqlHandler::getInstance()->sqlConnection()->engine()->run(sql, params, &result, &error))
        qWarning("%s: %s", qPrintable(sql), qPrintable(error.message));
    return result;
}

QStringList rows(const QString& sql) {
    QStringList out;
    for (const SqlRow& row : run(sql).data) {
        QStringList fields;
        // Null is tested first, as a null value also converts to an empty text. The values 5, null
        // and empty give "5|NULL|''".
        for (const QVariant& v : row.values())
            fields << (v.isNull()               ? QStringLiteral("NULL")
                       : v.toString().isEmpty() ? QStringLiteral("''")
                                                : v.toString());
        out << fields.join(QLatin1Char('|'));
    }
    return out;
}
