#pragma once

#include <QString>

class SqlConnection;
class TovakSynchSQLStatement;
class XmlElement;

// What the writers of a loaded element and of a loaded discipline share: the
// row of the item by the child, the activity and its code, counted, inserted
// or updated, then its attendance records. The two differ only by the names
// of their code, edition code and label (the answer's fields are named as
// the columns).
class LoadedItemWriter {
public:
    struct Columns {
        QString code, codeParameter;
        QString codeEdi, codeEdiParameter;
        QString label, labelParameter;
    };

    // The key of an item's row in its table.
    static QString keyOf(const Columns& columns);
    // False only when the database could not do the work.
    static bool write(TovakSynchSQLStatement& statement, SqlConnection* connection, const QString& table,
                      const Columns& columns, const XmlElement& xml, bool ownTransaction, bool check,
                      bool copyPlannedHours);
};
