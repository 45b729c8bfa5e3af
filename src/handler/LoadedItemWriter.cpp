/*
 * Writes one answer record to its table, then hands the record's attendance list on. write() reads
 * the fields through ServerAnswer and binds them under the parameter names given in Columns.
 * Upsert then gets a count, an insert and an update text, all sharing the key clause from keyOf().
 * Only a row reported as Written leads on to the attendance records.
 */
#include "handler/LoadedItemWriter.h"

#include "handler/ServerAnswer.h"
#include "handler/Upsert.h"
#include "handler/pointageHandler.h"

#include <QHash>

QString LoadedItemWriter::keyOf(const Columns& c) {
    return QStringLiteral(" WHERE CodePers = :codePers AND ") + c.code + QStringLiteral(" = ") +
           c.codeParameter + QStringLiteral(" AND CodeActi = :codeActi");
}

bool LoadedItemWriter::write(TovakSynchSQLStatement& statement, SqlConnection* connection,
                             const QString& table, const Columns& c, const XmlElement& xml,
                             bool ownTransaction, bool check, bool copyPlannedHours) {
    using A = ServerAnswer;
    // A field absent from the answer is bound as empty text, or as 0 for ordre, not as NULL. The
    // names here must match those in the texts below.
    const SqlParameters parameters = {
        {QStringLiteral(":codePers"), A::text(xml, QStringLiteral("CodePers"))},
        {c.codeParameter, A::text(xml, c.code)},
        {c.codeEdiParameter, A::text(xml, c.codeEdi)},
        {QStringLiteral(":codeActi"), A::text(xml, QStringLiteral("CodeActi"))},
        {c.labelParameter, A::text(xml, c.label)},
        {QStringLiteral(":typePtg"), A::text(xml, QStringLiteral("TypePtg"))},
        {QStringLiteral(":ptgAuto"), A::text(xml, QStringLiteral("PtgAuto"))},
        {QStringLiteral(":ordre"), A::integer(xml, QStringLiteral("ordre"))},
    };
    // Built once for each table.
    static QHash<QString, Upsert::Texts> cache;
    // The table name alone is the cache key, so a table must keep the same Columns at every call.
    // CodePers, the code and CodeActi are inserted but not updated, since they select the row.
    const Upsert::Texts& texts = Upsert::textsFor(cache, table, [&] {
        return Upsert::textsOf(
            table, keyOf(c),
            {QStringLiteral("CodePers"), c.code, c.codeEdi, QStringLiteral("CodeActi"), c.label,
             QStringLiteral("TypePtg"), QStringLiteral("PtgAuto"), QStringLiteral("ordre")},
            {QStringLiteral(":codePers"), c.codeParameter, c.codeEdiParameter, QStringLiteral(":codeActi"),
             c.labelParameter, QStringLiteral(":typePtg"), QStringLiteral(":ptgAuto"),
             QStringLiteral(":ordre")},
            {QStringLiteral("TypePtg = :typePtg"), QStringLiteral("PtgAuto = :ptgAuto"),
             c.label + QStringLiteral(" = ") + c.labelParameter,
             c.codeEdi + QStringLiteral(" = ") + c.codeEdiParameter, QStringLiteral("ordre = :ordre")});
    });
    const Upsert::Outcome outcome =
        Upsert(statement, connection)
            .run(ownTransaction, check, texts.count, texts.insert, texts.update, parameters);
    // Failed gives false; another outcome without a write gives true, and the attendance records
    // are left alone.
    if (outcome != Upsert::Outcome::Written)
        return outcome != Upsert::Outcome::Failed;
    return pointageHandler::setXmlPointages(A::items(xml, QStringLiteral("ListePointages")), ownTransaction,
                                            check, copyPlannedHours);
}
