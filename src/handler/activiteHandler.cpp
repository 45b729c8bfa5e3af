/*
 * Moves activities between server XML, records and the database. Both write paths fill one row
 * structure and go through a shared upsert, whose outcome decides whether the sub-items are
 * written, skipped or the whole call reported as failed. Reads prepare a statement, run it and
 * turn the rows into records by column name, then let some of the records load their own
 * sub-lists. Blocking calls share one statement, so a result has to be read or copied before the
 * next run replaces it. The asynchronous load has a statement of its own and leaves its records in
 * a member list.
 */
#include "handler/activiteHandler.h"

#include "handler/OrganisationPairs.h"
#include "handler/ServerAnswer.h"
#include "handler/TableText.h"
#include "handler/Upsert.h"
#include "handler/disciplineHandler.h"
#include "handler/elementHandler.h"
#include "handler/sqlHandler.h"
#include "model/Activite.h"
#include "model/element.h"
#include "platform/SqlConnection.h"
#include "utils/dateutils/DateUtils.h"

#include <QHash>
#include <QStringList>
#include <utility>

namespace {
// A pair of columns written only when its code is not empty (OrganisationPairs.h).
struct Pair {
    // The column names go into the SQL text, the parameter names into both the text and the bound
    // list, so the two uses must agree to the letter, colon included.
    QString codeColumn, labelColumn, codeParameter, labelParameter, code, label;
};

// The common form of an activity coming from XML or from a record, so that both are written by the
// same SQL.
struct ActivityRow {
    QString codePers, codeActi, codeActiEdi, libelleActi, typePtg, typePtgHorAvecPrev;
    // Variants, as they hold what is bound: the two days as dayValue returns them, and isTap as
    // text from XML but as the record's own value from setActivite.
    QVariant dateDebut, dateFin, isTap;
    int ordre = 0;
    // Order matters: a pair's index is its bit in the mask that selects the SQL texts.
    QList<Pair> pairs;
};

// The activity's parameters are named after their columns.
Pair columnPair(const QString& codeColumn, const QString& labelColumn, const QString& code,
                const QString& label) {
    // A code column CodeStr, for example, is bound through :CodeStr.
    return {codeColumn, labelColumn, QStringLiteral(":") + codeColumn, QStringLiteral(":") + labelColumn,
            code,       label};
}

// The count, insert and update texts of an activity whose pairs of those
// positions have a code (bit i: row.pairs[i]).
Upsert::Texts textsOf(const QString& table, const QList<Pair>& pairs, quint32 given) {
    // Columns and values are matched by position alone: a column added here needs its parameter at
    // the same place in insertValues, and usually an assignment in updates.
    QStringList insertColumns = {
        QStringLiteral("CodePers"),    QStringLiteral("CodeActi"),  QStringLiteral("CodeActiEdi"),
        QStringLiteral("LibelleActi"), QStringLiteral("DateDebut"), QStringLiteral("DateFin"),
        QStringLiteral("ordre"),       QStringLiteral("TypePtg"),   QStringLiteral("TypePtgHorAvecPrev"),
        QStringLiteral("IsTap")};
    QStringList insertValues = {
        QStringLiteral(":codePers"),    QStringLiteral(":codeActi"), QStringLiteral(":codeActiEdi"),
        QStringLiteral(":libelleActi"), QStringLiteral(":dateDeb"),  QStringLiteral(":dateFin"),
        QStringLiteral(":ordre"),       QStringLiteral(":TypePtg"),  QStringLiteral(":TypePtgHorAvecPrev"),
        QStringLiteral(":IsTap")};
    // The two key columns are left out since the WHERE clause fixes them. CodeActiEdi is absent
    // too: an update keeps the value stored by the insert.
    QStringList updates = {QStringLiteral("LibelleActi = :libelleActi"),
                           QStringLiteral("DateDebut = :dateDeb"),
                           QStringLiteral("DateFin = :dateFin"),
                           QStringLiteral("ordre = :ordre"),
                           QStringLiteral("TypePtg = :TypePtg"),
                           QStringLiteral("TypePtgHorAvecPrev = :TypePtgHorAvecPrev"),
                           QStringLiteral("IsTap = :IsTap")};
    for (qsizetype i = 0; i < pairs.size(); ++i) {
        // A pair without a code adds nothing to the texts. An insert then leaves its two columns
        // to the table's defaults, and an update keeps whatever code and label the row already
        // has; an empty code does not erase them.
        if (!(given & (1u << i)))
            continue;
        const Pair& pair = pairs.at(i);
        insertColumns << pair.codeColumn << pair.labelColumn;
        insertValues << pair.codeParameter << pair.labelParameter;
        updates << pair.codeColumn + QStringLiteral(" = ") + pair.codeParameter
                << pair.labelColumn + QStringLiteral(" = ") + pair.labelParameter;
    }
    // The key is appended directly to the table name in the count and to the last assignment in
    // the update, hence its leading space. The same condition serves both, so the rows counted are
    // the rows updated.
    return Upsert::textsOf(table, QStringLiteral(" WHERE CodePers = :codePers AND CodeActi = :codeActi"),
                           insertColumns, insertValues, updates);
}

// Builds the parameters and the pair mask together, finds the texts for that shape, and hands
// everything to Upsert. The outcome goes back untouched: the callers decide what it means for the
// sub-items.
Upsert::Outcome writeRow(TovakSynchSQLStatement& statement, SqlConnection* connection, const QString& table,
                         const ActivityRow& row, bool ownTransaction, bool check) {
    // One list serves the count, the insert and the update: Upsert binds to each the parameters
    // its text names. The count takes just :codePers and :codeActi from it, and the update goes
    // without :codeActiEdi.
    SqlParameters parameters = {
        {QStringLiteral(":codePers"), row.codePers},
        {QStringLiteral(":codeActi"), row.codeActi},
        {QStringLiteral(":codeActiEdi"), row.codeActiEdi},
        {QStringLiteral(":libelleActi"), row.libelleActi},
        {QStringLiteral(":dateDeb"), row.dateDebut},
        {QStringLiteral(":dateFin"), row.dateFin},
        {QStringLiteral(":ordre"), row.ordre},
        {QStringLiteral(":TypePtg"), row.typePtg},
        {QStringLiteral(":TypePtgHorAvecPrev"), row.typePtgHorAvecPrev},
        {QStringLiteral(":IsTap"), row.isTap},
    };
    // The pairs are those of organisationPairs(), in its order, then for a
    // loaded activity its discipline: the positions of the pairs with a
    // code tell the texts apart, and a load writes thousands of one shape.
    quint32 given = 0;
    for (qsizetype i = 0; i < row.pairs.size(); ++i) {
        const Pair& pair = row.pairs.at(i);
        if (pair.code.isEmpty())
            continue;
        // Mask and parameters must be filled under the same condition: a bit set without its two
        // parameters would give a text naming values that are never bound.
        given |= 1u << i;
        parameters.append({pair.codeParameter, pair.code});
        parameters.append({pair.labelParameter, pair.label});
    }
    // Shared by all handlers and kept between calls, so a shape met again gets the same string
    // characters, by which the binding plans recognise a text quickly.
    static QHash<std::pair<QString, quint32>, Upsert::Texts> cache;
    // The low 16 bits hold the mask and the high ones the number of pairs, which leaves room for
    // 16 pairs. With codes at positions 0 and 2 of six pairs, the mask is 5 and the key 5 + 6 *
    // 65536 = 393221. The count keeps a five-pair record apart from a six-pair loaded activity,
    // whose pairs differ.
    const std::pair<QString, quint32> shape{table, given | quint32(row.pairs.size()) << 16};
    const Upsert::Texts& texts =
        Upsert::textsFor(cache, shape, [&] { return textsOf(table, row.pairs, given); });
    // The list is passed as an lvalue, which selects the overload that copies the values. The
    // reference into the cache is used up here, before another insertion could move the texts.
    return Upsert(statement, connection)
        .run(ownTransaction, check, texts.count, texts.insert, texts.update, parameters);
}
} // namespace

activiteHandler::activiteHandler() : m_chain(*this, QStringLiteral("Aucune activité trouvée.")) {
    _xmlDatabasePath = QStringLiteral("model/xml/Activite.xml");
    initDatabase();
}

activiteHandler::~activiteHandler() = default;

// False means a database failure, and the caller should stop; a row refused by the table still
// gives true. With ownTransaction the activity is committed before its sub-items are tried, so a
// false from one of them leaves the activity stored. Without it, keeping or undoing the partial
// work is up to the caller's transaction.
bool activiteHandler::setXmlActivite(const XmlElement& xml, bool ownTransaction, bool check) {
    using A = ServerAnswer;
    // Pairs are appended even when their code is empty, so that positions stay the same from one
    // activity to the next; writeRow does the filtering.
    ActivityRow row;
    row.codePers = A::text(xml, QStringLiteral("CodePers"));
    row.codeActi = A::text(xml, QStringLiteral("CodeActi"));
    row.codeActiEdi = A::text(xml, QStringLiteral("CodeActiEdi"));
    row.libelleActi = A::text(xml, QStringLiteral("LibelleActi"));
    row.typePtg = A::text(xml, QStringLiteral("TypePtg"));
    row.typePtgHorAvecPrev = A::text(xml, QStringLiteral("TypePtgHorAvecPrev"));
    // Bound as received; the column's integer affinity stores a number.
    row.isTap = A::text(xml, QStringLiteral("IsTap"));
    row.ordre = A::integer(xml, QStringLiteral("ordre"));
    // An activity without its first or last day is refused by the table
    // (both are required); its sub-items are still written.
    row.dateDebut = dayValue(DateUtils::strToDate(A::text(xml, QStringLiteral("DateDebut"))));
    row.dateFin = dayValue(DateUtils::strToDate(A::text(xml, QStringLiteral("DateFin"))));
    for (const OrganisationPair& pair : organisationPairs())
        row.pairs.append(columnPair(pair.codeColumn, pair.labelColumn, A::text(xml, pair.codeChild),
                                    A::text(xml, pair.labelChild)));
    // The activity's discipline, a pair of its own.
    row.pairs.append({QStringLiteral("CodeDisc"), QStringLiteral("LibelleDisc"),
                      QStringLiteral(":CodeDiscipline"), QStringLiteral(":LibelleDiscipline"),
                      A::text(xml, QStringLiteral("CodeDiscipline")),
                      A::text(xml, QStringLiteral("LibelleDiscipline"))});

    switch (writeRow(Stmt, _sqlConnection, nameDB, row, ownTransaction, check)) {
    case Upsert::Outcome::Failed:
        return false;
    // The count failed for a reason of the row's own: the sub-items are skipped, but true lets the
    // caller go on with its next activity.
    case Upsert::Outcome::NotCounted:
        return true;
    // Also reached when the table refused the row, for instance a duplicate inserted with check
    // off, so the sub-items below are still brought up to date.
    case Upsert::Outcome::Written:
        break;
    }

    // The planned hours are the entered hours of a fresh record, except in
    // an hours activity, where the child's own arrival and departure are awaited.
    const bool copyPlannedHours = row.typePtg != Activite::HORAIRE;
    // One store for all the activity's elements, one for its disciplines.
    const QList<XmlElement> elements = A::items(xml, QStringLiteral("ListeElements"));
    // The third argument given to the store is true whatever this call's check is: an activity
    // inserted without looking does not make its elements follow suit. The first failure ends the
    // loop and the disciplines are not reached.
    if (!elements.isEmpty()) {
        elementHandler store;
        for (const XmlElement& item : elements)
            if (!store.setXmlElement(item, ownTransaction, true, copyPlannedHours))
                return false;
    }
    const QList<XmlElement> disciplines = A::items(xml, QStringLiteral("ListeDisciplines"));
    if (!disciplines.isEmpty()) {
        disciplineHandler store;
        for (const XmlElement& item : disciplines)
            if (!store.setXmlDiscipline(item, ownTransaction, true))
                return false;
    }
    return true;
}

// Writes a record under the same return rules as setXmlActivite. It has no discipline pair, so an
// update leaves the stored CodeDisc and LibelleDisc alone, and of the sub-lists it writes just
// ListeElements.
bool activiteHandler::setActivite(const Activite& activite, bool ownTransaction, bool check) {
    ActivityRow row;
    row.codePers = activite.CodePers;
    row.codeActi = activite.CodeActi;
    row.codeActiEdi = activite.CodeActiEdi;
    row.libelleActi = activite.LibelleActi;
    row.typePtg = activite.TypePtg;
    row.typePtgHorAvecPrev = activite.TypePtgHorAvecPrev;
    row.isTap = activite.IsTap;
    row.ordre = activite.ordre;
    row.dateDebut = dayValue(activite.DateDebut());
    row.dateFin = dayValue(activite.DateFin());
    // The record's pairs, in the order of organisationPairs().
    const std::pair<QString, QString> values[] = {{activite.CodeStr, activite.LibelleStr},
                                                  {activite.CodeGRP, activite.LibelleGRP},
                                                  {activite.CodeEcole, activite.LibelleEcole},
                                                  {activite.CodeNiveau, activite.LibelleNiveau},
                                                  {activite.CodeClasse, activite.LibelleClasse}};
    // The values above are matched to these pairs by index, so organisationPairs() may hold no
    // more than five entries, in that order; a pair added there needs its values added here as
    // well.
    const QList<OrganisationPair>& pairs = organisationPairs();
    for (qsizetype i = 0; i < pairs.size(); ++i)
        row.pairs.append(
            columnPair(pairs[i].codeColumn, pairs[i].labelColumn, values[i].first, values[i].second));
    switch (writeRow(Stmt, _sqlConnection, nameDB, row, ownTransaction, check)) {
    case Upsert::Outcome::Failed:
        return false;
    case Upsert::Outcome::NotCounted:
        return true;
    case Upsert::Outcome::Written:
        break;
    }
    // Null entries are skipped. Here the caller's check is passed on, unlike in the XML path.
    for (const auto& e : activite.ListeElements)
        if (e && !elementHandler().setElement(*e, ownTransaction, check))
            return false;
    return true;
}

// Lists the activities clocked on a day across the children who meet the criteria, one record per
// distinct activity. An empty list means either that nothing matched or that the query failed.
QList<std::shared_ptr<Activite>> activiteHandler::getAllActivites(const QDate& day,
                                                                  const CritereList& criteres) {
    QList<std::shared_ptr<Activite>> list;
    // The criteria clause names the columns of mb_pointage and mb_activite.
    const CriteriaClause clause = sqlHandler::getClauseSql(criteres);
    // Grouping merges the rows of several children into one. Their ordre may differ, so the
    // smallest decides: an activity with ordre 3 for one child and 1 for another sorts as 1. The
    // criteria text is placed straight between the day condition and GROUP BY, so it must continue
    // the WHERE clause.
    Stmt.setText(
        QStringLiteral("SELECT mb_activite.CodeActi AS CodeActi, mb_activite.CodeActiEdi AS CodeActiEdi, "
                       "mb_activite.LibelleActi AS LibelleActi, mb_activite.TypePtg AS TypePtg, "
                       "mb_activite.IsTap AS IsTap FROM MB_ACTIVITE JOIN MB_POINTAGE ON "
                       "mb_pointage.CodePers = mb_activite.CodePers AND mb_pointage.CodeActi = "
                       "mb_activite.CodeActi WHERE mb_pointage.Jour = :jour ") +
        clause.text +
        QStringLiteral("GROUP BY mb_activite.CodeActi, mb_activite.CodeActiEdi, mb_activite.LibelleActi, "
                       "mb_activite.TypePtg, mb_activite.IsTap ORDER BY MIN(mb_activite.ordre)"));
    // Parameters come after setText, which clears those of the previous query.
    Stmt.setParameter(QStringLiteral(":jour"), dateFor(day));
    clause.bindTo(Stmt);
    if (!Stmt.execute())
        return list;
    // A copy, so the loop keeps its rows even if Stmt runs again and resets its result while the
    // sub-lists load.
    const SqlResult rows = Stmt.getResult();
    for (const SqlRow& row : rows.data) {
        auto activite = activiteFromRow(row);
        activite->initAllSubList(activite->CodeActi, day, criteres);
        list.append(activite);
    }
    return list;
}

// Prepares the query without running it, on the base statement type, so that the blocking and
// asynchronous loads send the same SQL.
void activiteHandler::prepareActivitesOfChild(const QString& codePers, const QDate& day,
                                              TovakSQLStatement& statement) {
    // EXISTS rather than a join: a child with three MB_POINTAGE rows for one activity that day
    // still gets the activity once.
    static TableText text([](const QString& table) {
        return QStringLiteral("SELECT * FROM ") + table +
               QStringLiteral(" a WHERE a.CodePers = :codePers AND EXISTS (SELECT 1 FROM MB_POINTAGE p "
                              "WHERE p.CodePers = a.CodePers AND p.CodeActi = a.CodeActi AND p.Jour = "
                              ":jour) ORDER BY a.ordre");
    });
    statement.setText(text.of(nameDB));
    statement.setParameter(QStringLiteral(":codePers"), codePers);
    statement.setParameter(QStringLiteral(":jour"), dateFor(day));
}

// As in getAllActivites, an empty list stands for no activity or a failed query. The sub-lists are
// loaded once all the rows have become records.
QList<std::shared_ptr<Activite>> activiteHandler::getActivites(const QString& codePers, const QDate& day) {
    QList<std::shared_ptr<Activite>> list;
    prepareActivitesOfChild(codePers, day, Stmt);
    if (!Stmt.execute())
        return list;
    const SqlResult rows = Stmt.getResult();
    for (const SqlRow& row : rows.data)
        list.append(activiteFromRow(row));
    for (const auto& activite : list)
        activite->initSubList(day);
    return list;
}

// Null covers three cases the caller cannot tell apart: no transaction, a failed query, no such
// row. The record comes without its sub-lists loaded.
std::shared_ptr<Activite> activiteHandler::getActivite(const QString& codePers, const QString& codeActi) {
    SqlConnection::Transaction transaction(_sqlConnection);
    if (!transaction.begun())
        return nullptr;
    Stmt.setText(QStringLiteral("SELECT * FROM ") + nameDB +
                 QStringLiteral(" WHERE CodePers = :codePers AND CodeActi = :codeActi"));
    Stmt.setParameter(QStringLiteral(":codePers"), codePers);
    Stmt.setParameter(QStringLiteral(":codeActi"), codeActi);
    const bool ok = Stmt.execute();
    // Ends the transaction whether the query succeeded or not. The rows are already held by Stmt,
    // so they can be read afterwards, and a failed commit does not discard what was read.
    transaction.commit();
    if (!ok || Stmt.getResult().isEmpty())
        return nullptr;
    return activiteFromRow(Stmt.getResult().data.first());
}

// Deletes the activities for which the same child has no clocking left on any day. False means
// that the transaction or the database failed.
bool activiteHandler::removeActivites() {
    SqlConnection::Transaction transaction(_sqlConnection);
    if (!transaction.begun())
        return false;
    // The outer columns carry the table name because a bare CodePers inside the subquery would be
    // that of p, making the comparison true for any clocking. An SQL error that is not a database
    // failure counts as success here and goes on to the commit.
    const bool ok = Upsert::execute(
        Stmt,
        QStringLiteral("DELETE FROM ") + nameDB +
            QStringLiteral(" WHERE NOT EXISTS (SELECT 1 FROM MB_POINTAGE p WHERE p.CodePers = ") + nameDB +
            QStringLiteral(".CodePers AND p.CodeActi = ") + nameDB + QStringLiteral(".CodeActi)"),
        {});
    if (!ok)
        return false;
    return transaction.commit();
}

std::shared_ptr<Activite> activiteHandler::activiteFromRow(const SqlRow& row) {
    // These values index the name list below, so both must change together and in the same order:
    // cCodeStr is 7, and CodeStr is the eighth name. The order of the query's own columns does not
    // matter.
    enum {
        cId,
        cCodePers,
        cCodeActi,
        cCodeActiEdi,
        cLibelleActi,
        cDateDebut,
        cDateFin,
        cCodeStr,
        cLibelleStr,
        cCodeEcole,
        cLibelleEcole,
        cCodeNiveau,
        cLibelleNiveau,
        cCodeClasse,
        cLibelleClasse,
        cCodeGRP,
        cLibelleGRP,
        cTypePtg,
        cTypePtgHorAvecPrev,
        cOrdre,
        cIsTap
    };
    // Kept between calls so the names are not rebuilt for every row, and one per thread so that
    // two threads converting rows share no state.
    static thread_local SqlColumnPositions positions({QStringLiteral("id"),
                                                      QStringLiteral("CodePers"),
                                                      QStringLiteral("CodeActi"),
                                                      QStringLiteral("CodeActiEdi"),
                                                      QStringLiteral("LibelleActi"),
                                                      QStringLiteral("DateDebut"),
                                                      QStringLiteral("DateFin"),
                                                      QStringLiteral("CodeStr"),
                                                      QStringLiteral("LibelleStr"),
                                                      QStringLiteral("CodeEcole"),
                                                      QStringLiteral("LibelleEcole"),
                                                      QStringLiteral("CodeNiveau"),
                                                      QStringLiteral("LibelleNiveau"),
                                                      QStringLiteral("CodeClasse"),
                                                      QStringLiteral("LibelleClasse"),
                                                      QStringLiteral("CodeGRP"),
                                                      QStringLiteral("LibelleGRP"),
                                                      QStringLiteral("TypePtg"),
                                                      QStringLiteral("TypePtgHorAvecPrev"),
                                                      QStringLiteral("ordre"),
                                                      QStringLiteral("IsTap")});
    const QList<int>& at = positions.of(row);
    auto a = std::make_shared<Activite>();
    // A query may leave out id, as getAllActivites does; the record then keeps its default.
    if (at[cId] >= 0)
        a->id = row.integer(at[cId]);
    a->CodePers = row.text(at[cCodePers]);
    a->CodeActi = row.text(at[cCodeActi]);
    a->CodeActiEdi = row.text(at[cCodeActiEdi]);
    a->LibelleActi = row.text(at[cLibelleActi]);
    a->setDateDebut(row.text(at[cDateDebut]));
    a->setDateFin(row.text(at[cDateFin]));
    a->CodeStr = row.text(at[cCodeStr]);
    a->LibelleStr = row.text(at[cLibelleStr]);
    a->CodeEcole = row.text(at[cCodeEcole]);
    a->LibelleEcole = row.text(at[cLibelleEcole]);
    a->CodeNiveau = row.text(at[cCodeNiveau]);
    a->LibelleNiveau = row.text(at[cLibelleNiveau]);
    a->CodeClasse = row.text(at[cCodeClasse]);
    a->LibelleClasse = row.text(at[cLibelleClasse]);
    a->CodeGRP = row.text(at[cCodeGRP]);
    a->LibelleGRP = row.text(at[cLibelleGRP]);
    a->TypePtg = row.text(at[cTypePtg]);
    a->TypePtgHorAvecPrev = row.text(at[cTypePtgHorAvecPrev]);
    a->ordre = row.integer(at[cOrdre]);
    a->IsTap = row.integer(at[cIsTap]);
    return a;
}

// Uses aSynchStmt, so blocking queries on Stmt do not replace the text or parameters of this load.
void activiteHandler::getAsynchActivites(const QString& codePers, const QDate& day) {
    prepareActivitesOfChild(codePers, day, aSynchStmt);
    // The day is captured by value, since the callback may run after this call's reference
    // argument is gone. The last callback writes to this handler, which must still exist when the
    // rows arrive.
    m_chain.run(
        aSynchStmt, &activiteHandler::activiteFromRow,
        [day](Activite& activite) {
            // Any non-zero IsTap loads disciplines and zero loads elements, never both.
            if (activite.IsTap != 0)
                activite.loadAsynchDisciplines(day);
            else
                activite.loadAsynchElements(day);
        },
        [this](const QList<std::shared_ptr<Activite>>& rows) { ListeActivite = rows; });
}
