/*
 * Stores, reads and purges the pointage records of one SQL table, each record belonging to a
 * person, an activity, a day and either an element or a discipline. A non-empty discipline code
 * chooses the discipline form throughout; otherwise the element code counts. Synchronous work
 * shares the single statement Stmt, so a result must be taken before the next query replaces it.
 * The asynchronous reading has its own statement, leaves its records in ListePointage and then
 * announces them by event. Both readings turn rows into records through fillFromRow() and choose
 * the record's class through recordOfKind().
 */
#include "handler/pointageHandler.h"

#include "events/sqlHandlerEvent.h"
#include "handler/BoundValues.h"
#include "handler/disciplineHandler.h"
#include "handler/elementHandler.h"
#include "model/discipline.h"
#include "model/element.h"
#include "model/ptg.h"
#include "model/ptgHoraire.h"
#include "model/ptgPresence.h"
#include "platform/SqlConnection.h"
#include "utils/dateutils/DateUtils.h"

#include "model/personne.h"

namespace {
// The columns every reader fills a record from.
const QStringList kRecordColumns = {
    QStringLiteral("CodePers"),       QStringLiteral("CodeActi"),      QStringLiteral("CodeElement"),
    QStringLiteral("CodeDisc"),       QStringLiteral("CodeCreneau"),   QStringLiteral("Termine"),
    QStringLiteral("Jour"),           QStringLiteral("Valeur"),        QStringLiteral("DateCharg"),
    QStringLiteral("DateDecharg"),    QStringLiteral("NumeroDossier"), QStringLiteral("IndicateurPrevu"),
    QStringLiteral("IndicateurReel"), QStringLiteral("HeureDeb"),      QStringLiteral("HeureFin"),
    QStringLiteral("Heudeb"),         QStringLiteral("Heufin"),        QStringLiteral("Heudeb2"),
    QStringLiteral("Heufin2"),        QStringLiteral("Heudeb3"),       QStringLiteral("Heufin3"),
    QStringLiteral("Lsheudeb"),       QStringLiteral("Lsheufin"),      QStringLiteral("Lsheudeb2"),
    QStringLiteral("Lsheufin2"),      QStringLiteral("Lsheudeb3"),     QStringLiteral("Lsheufin3")};

// Text of the error event sent when the asynchronous reading runs well but finds no row.
const QString kNoRecord = QStringLiteral("Aucun pointage trouvé.");

// An hour number that is NULL when there is no time.
QVariant hourOrNull(int hourNumber) {
    return hourNumber == 0 ? QVariant() : QVariant(hourNumber);
}
// An entered hour: NULL when none, its hour number otherwise (00:00 is 0).
QVariant enteredHour(const QDateTime& hour) {
    return hour.isValid() ? QVariant(DateUtils::getHeureToInt(hour)) : QVariant();
}
// An unfinished record is stored as NULL and not as 0, because the purge of old records selects on
// "Termine notnull": a 0 would pass that test and the record would be deleted as finished.
QVariant finishedValue(bool termine) {
    return termine ? QVariant(1) : QVariant();
}
} // namespace

pointageHandler::pointageHandler() {
    _xmlDatabasePath = QStringLiteral("model/xml/pointage.xml");
    initDatabase();
}

pointageHandler::~pointageHandler() = default;

// Runs the work inside a transaction of its own, or directly when the caller already holds one and
// passes false. The work runs even if no transaction could be begun, and its own result is then
// returned unchanged. A refused commit turns a success into false.
bool pointageHandler::runInTransaction(bool ownTransaction, const std::function<bool()>& work) {
    SqlConnection::Transaction transaction(ownTransaction ? _sqlConnection : nullptr);
    bool ok = work();
    // A failed statement had no effect: committing keeps the transaction's
    // other work, as a caller's own transaction would.
    if (transaction.begun() && !transaction.commit())
        ok = false;
    return ok;
}

// Counts the rows matching a WHERE clause, which must start with a space since it is glued to the
// table name. An empty clause counts the whole table. Returns nullopt when the query fails, so
// that a caller can tell a failure from a true count of 0. It overwrites the text and parameters
// of Stmt.
std::optional<int> pointageHandler::count(const QString& where, const SqlParameters& parameters) {
    Stmt.setText(QStringLiteral("SELECT COUNT(*) AS num FROM ") + nameDB + where);
    for (const auto& [name, value] : parameters)
        Stmt.setParameter(name, value);
    if (!Stmt.execute() || Stmt.getResult().isEmpty())
        return std::nullopt;
    return Stmt.getResult().data.first().integer(QStringLiteral("num"));
}

// Saves one record, by INSERT or by UPDATE. With check, the rows already stored under the same key
// are counted first and any match leads to an UPDATE. Without check, the record is inserted
// straight away, so the caller must know that it is new. Pass ownTransaction as false when saving
// within a transaction already open.
bool pointageHandler::setPointage(const ptg& record, bool ownTransaction, bool check) {
    const bool isDiscipline = !record.CodeDiscipline().isEmpty();
    const QVariant jour = dayValue(record.Jour());

    // The lambda captures by reference, which holds because runInTransaction() calls it before
    // returning.
    return runInTransaction(ownTransaction, [&]() -> bool {
        int rows = 0;
        if (check) {
            // The key is person, activity, sub-item, CodeCreneau and day. For example, a record
            // stored for CodeCreneau 1 does not match one saved for CodeCreneau 2, which gives a
            // count of 0 and therefore an INSERT.
            SqlParameters key = {{QStringLiteral(":codePers"), textOrEmpty(record.CodePers())},
                                 {QStringLiteral(":codeActi"), textOrEmpty(record.CodeActi())},
                                 {QStringLiteral(":codeCreneau"), record.CodeCreneau()},
                                 {QStringLiteral(":jour"), jour}};
            QString where = QStringLiteral(" WHERE CodePers = :codePers AND CodeActi = :codeActi AND ");
            if (isDiscipline) {
                where += QStringLiteral("CodeDisc = :codeDisc");
                key.append({QStringLiteral(":codeDisc"), record.CodeDiscipline()});
            } else {
                where += QStringLiteral("CodeElement = :codeElement");
                key.append({QStringLiteral(":codeElement"), textOrEmpty(record.CodeElement())});
            }
            where += QStringLiteral(" AND CodeCreneau = :codeCreneau AND Jour = :jour");
            const std::optional<int> found = count(where, key);
            // A failed count must not pass for "no row": the code below would insert, and could
            // double a record that is already there.
            if (!found)
                return false;
            rows = *found;
        }

        // count() left its own parameters on the shared statement. They are dropped before the new
        // ones are bound, as the statement's text is assigned directly below.
        Stmt.clearParameters();
        Stmt.setParameter(QStringLiteral(":codePers"), textOrEmpty(record.CodePers()));
        Stmt.setParameter(QStringLiteral(":codeActi"), textOrEmpty(record.CodeActi()));
        Stmt.setParameter(QStringLiteral(":jour"), jour);
        Stmt.setParameter(QStringLiteral(":valeur"), boundText(record.Valeur()));
        Stmt.setParameter(QStringLiteral(":termine"), finishedValue(record.Termine()));
        // Zero means either that the count found nothing or that no check was asked for.
        if (rows == 0) {
            // The loading date is the database's current UTC day, not the record's DateCharg. The
            // parameters :heudeb and :heufin each appear twice, so one bound value fills both
            // Heudeb and HeureDeb, and another both Heufin and HeureFin.
            Stmt.text =
                QStringLiteral("INSERT INTO ") + nameDB +
                QStringLiteral(
                    " (CodePers, CodeElement, CodeDisc, CodeActi, Jour, CodeCreneau, Valeur, "
                    "NumeroDossier, IndicateurPrevu, IndicateurReel, DateCharg, Termine, LibelleDisc, "
                    "Heudeb, Heufin, Heudeb2, Heufin2, Heudeb3, Heufin3, Lsheudeb, Lsheufin, "
                    "Lsheudeb2, Lsheufin2, Lsheudeb3, Lsheufin3, HeureDeb, HeureFin) VALUES "
                    "(:codePers, :codeElement, :codeDisc, :codeActi, :jour, :codeCreneau, :valeur, "
                    ":numeroDossier, :indicateurPrevu, :indicateurReel, date('now'), :termine, NULL, "
                    ":heudeb, :heufin, :heudeb2, :heufin2, :heudeb3, :heufin3, :lsheudeb, "
                    ":lsheufin, :lsheudeb2, :lsheufin2, :lsheudeb3, :lsheufin3, :heudeb, :heufin)");
            Stmt.setParameter(QStringLiteral(":codeElement"), textOrEmpty(record.CodeElement()));
            // An element's record keeps CodeDisc NULL, while a discipline's record carries both
            // its discipline code and whatever element code it has.
            Stmt.setParameter(QStringLiteral(":codeDisc"),
                              isDiscipline ? QVariant(record.CodeDiscipline()) : QVariant());
            Stmt.setParameter(QStringLiteral(":codeCreneau"), record.CodeCreneau());
            Stmt.setParameter(QStringLiteral(":numeroDossier"), textOrEmpty(record.NumeroDossier()));
            Stmt.setParameter(QStringLiteral(":indicateurPrevu"), boundText(record.IndicateurPrevu()));
            Stmt.setParameter(QStringLiteral(":indicateurReel"), boundText(record.IndicateurReel()));
            Stmt.setParameter(QStringLiteral(":heudeb"), record.Heudeb());
            Stmt.setParameter(QStringLiteral(":heufin"), record.Heufin());
            Stmt.setParameter(QStringLiteral(":heudeb2"), record.Heudeb2());
            Stmt.setParameter(QStringLiteral(":heufin2"), record.Heufin2());
            Stmt.setParameter(QStringLiteral(":heudeb3"), record.Heudeb3());
            Stmt.setParameter(QStringLiteral(":heufin3"), record.Heufin3());
        } else {
            QString where =
                QStringLiteral(" WHERE CodePers = :codePers AND CodeActi = :codeActi AND Jour = :jour AND ");
            // A discipline's update is narrowed to one CodeCreneau, an element's is not. With rows
            // stored for 1 and 2, saving 1 changes a single row for a discipline but both rows for
            // an element.
            if (isDiscipline) {
                where += QStringLiteral("CodeDisc = :codeDisc AND CodeCreneau = :codeCreneau");
                Stmt.setParameter(QStringLiteral(":codeDisc"), record.CodeDiscipline());
                Stmt.setParameter(QStringLiteral(":codeCreneau"), record.CodeCreneau());
            } else {
                // Every row of the element on that day, duplicates included.
                where += QStringLiteral("CodeElement = :codeElement");
                Stmt.setParameter(QStringLiteral(":codeElement"), textOrEmpty(record.CodeElement()));
            }
            // Key columns and LibelleDisc are left as stored. Unlike the INSERT, this statement
            // takes DateCharg from the record and also writes DateDecharg and DatePtg.
            Stmt.text =
                QStringLiteral("UPDATE ") + nameDB +
                QStringLiteral(" SET Valeur = :valeur, NumeroDossier = :numeroDossier, "
                               "IndicateurPrevu = :indicateurPrevu, Termine = :termine, "
                               "IndicateurReel = :indicateurReel, Heudeb = :heudeb, Heufin = :heufin, "
                               "HeureFin = :heureFin, HeureDeb = :heureDeb, Heudeb2 = :heudeb2, "
                               "Heufin2 = :heufin2, Heudeb3 = :heudeb3, Heufin3 = :heufin3, "
                               "Lsheudeb = :lsheudeb, Lsheufin = :lsheufin, Lsheudeb2 = :lsheudeb2, "
                               "Lsheufin2 = :lsheufin2, Lsheudeb3 = :lsheudeb3, Lsheufin3 = :lsheufin3, "
                               "DateDecharg = :dateDecharg, DateCharg = :dateCharg, DatePtg = :datePtg") +
                where;
            // The file number column refuses NULL: an empty number stays an
            // empty text, so that the entry is saved all the same.
            Stmt.setParameter(QStringLiteral(":numeroDossier"), textOrEmpty(record.NumeroDossier()));
            Stmt.setParameter(QStringLiteral(":indicateurPrevu"), textOrNull(record.IndicateurPrevu()));
            Stmt.setParameter(QStringLiteral(":indicateurReel"), textOrNull(record.IndicateurReel()));
            Stmt.setParameter(QStringLiteral(":heudeb"), hourOrNull(record.Heudeb()));
            Stmt.setParameter(QStringLiteral(":heufin"), hourOrNull(record.Heufin()));
            // Here HeureFin and HeureDeb have parameters of their own, fed from the entered
            // date-times rather than from the Heudeb and Heufin numbers. An entry at 00:00 is
            // therefore stored as 0, and a missing one as NULL.
            Stmt.setParameter(QStringLiteral(":heureFin"), enteredHour(record.heureFin()));
            Stmt.setParameter(QStringLiteral(":heureDeb"), enteredHour(record.heureDebut()));
            Stmt.setParameter(QStringLiteral(":heudeb2"), hourOrNull(record.Heudeb2()));
            Stmt.setParameter(QStringLiteral(":heufin2"), hourOrNull(record.Heufin2()));
            Stmt.setParameter(QStringLiteral(":heudeb3"), hourOrNull(record.Heudeb3()));
            Stmt.setParameter(QStringLiteral(":heufin3"), hourOrNull(record.Heufin3()));
            Stmt.setParameter(QStringLiteral(":dateDecharg"), DateUtils::stampValue(record.DateDecharg()));
            Stmt.setParameter(QStringLiteral(":dateCharg"), dayValue(record.DateCharg()));
            Stmt.setParameter(QStringLiteral(":datePtg"), DateUtils::stampValue(record.DatePtg()));
        }
        // Both statements name these six parameters, so they are bound once for either branch.
        // They go in as plain numbers: a 0 stays 0 and does not become NULL.
        Stmt.setParameter(QStringLiteral(":lsheudeb"), record.Lsheudeb());
        Stmt.setParameter(QStringLiteral(":lsheufin"), record.Lsheufin());
        Stmt.setParameter(QStringLiteral(":lsheudeb2"), record.Lsheudeb2());
        Stmt.setParameter(QStringLiteral(":lsheufin2"), record.Lsheufin2());
        Stmt.setParameter(QStringLiteral(":lsheudeb3"), record.Lsheudeb3());
        Stmt.setParameter(QStringLiteral(":lsheufin3"), record.Lsheufin3());
        return Stmt.execute();
    });
}

namespace {
// The columns of a record's row: those every reader selects, then the
// record's own date that some statements add; the enumeration follows them.
enum RowColumn {
    // These values index the position list in fillFromRow(), so their order must match kRowColumns
    // exactly: cCodePers is 0, cLsheufin3 is 26 and cDatePtg is 27. A column added to
    // kRecordColumns needs its enumerator at the same rank, or the fields after it are read from
    // the wrong columns.
    cCodePers,
    cCodeActi,
    cCodeElement,
    cCodeDisc,
    cCodeCreneau,
    cTermine,
    cJour,
    cValeur,
    cDateCharg,
    cDateDecharg,
    cNumeroDossier,
    cIndicateurPrevu,
    cIndicateurReel,
    cHeureDeb,
    cHeureFin,
    cHeudeb,
    cHeufin,
    cHeudeb2,
    cHeufin2,
    cHeudeb3,
    cHeufin3,
    cLsheudeb,
    cLsheufin,
    cLsheudeb2,
    cLsheufin2,
    cLsheudeb3,
    cLsheufin3,
    cDatePtg
};
// Built from kRecordColumns, which must stay defined higher up in this source: globals of one
// translation unit are initialised in the order of their definitions.
const QStringList kRowColumns = kRecordColumns + QStringList{QStringLiteral("DatePtg")};
} // namespace

// Copies one row into a record whose class is already chosen; the kind itself is not read here.
// Columns are found by name, so a statement may select them in another order or add others,
// provided it exposes the plain names of kRecordColumns.
void pointageHandler::fillFromRow(ptg& record, const SqlRow& row) {
    // A day's reading fills thousands of records from rows of the same few statements.
    static thread_local SqlColumnPositions positions(kRowColumns);
    // Gives, for each enumerator, the column's position in this row, or a negative number for a
    // column the statement did not select.
    const QList<int>& at = positions.of(row);
    record.setCodePers(row.text(at[cCodePers]));
    record.setCodeActi(row.text(at[cCodeActi]));
    record.setCodeElement(row.text(at[cCodeElement]));
    record.setCodeDiscipline(row.text(at[cCodeDisc]));
    record.setCodeCreneau(row.integer(at[cCodeCreneau]));
    record.setJour(row.value(at[cJour]));
    record.setValeur(row.text(at[cValeur]));
    record.setNumeroDossier(row.text(at[cNumeroDossier]));
    record.setIndicateurPrevu(row.text(at[cIndicateurPrevu]));
    record.setIndicateurReel(row.text(at[cIndicateurReel]));
    // Only a value above 0 reads back as finished, which matches the 1 written by finishedValue().
    record.setTermine(row.integer(at[cTermine]) > 0);
    record.setHeudeb(row.integer(at[cHeudeb]));
    record.setHeufin(row.integer(at[cHeufin]));
    record.setHeudeb2(row.integer(at[cHeudeb2]));
    record.setHeufin2(row.integer(at[cHeufin2]));
    record.setHeudeb3(row.integer(at[cHeudeb3]));
    record.setHeufin3(row.integer(at[cHeufin3]));
    // The raw value is handed over instead of an integer, so that NULL, meaning no entry, is still
    // distinct from 0, which is midnight.
    record._heureDebut = DateUtils::setHeureFromInt(row.value(at[cHeureDeb]));
    record._heureFin = DateUtils::setHeureFromInt(row.value(at[cHeureFin]));
    record.setLsheudeb(row.integer(at[cLsheudeb]));
    record.setLsheufin(row.integer(at[cLsheufin]));
    record.setLsheudeb2(row.integer(at[cLsheudeb2]));
    record.setLsheufin2(row.integer(at[cLsheufin2]));
    record.setLsheudeb3(row.integer(at[cLsheudeb3]));
    record.setLsheufin3(row.integer(at[cLsheufin3]));
    // DatePtg is the one optional column: getPointages() does not select it, and its records then
    // keep the DatePtg they were created with.
    if (at[cDatePtg] >= 0)
        record.setDatePtg(row.value(at[cDatePtg]));
    record.setDateCharg(row.value(at[cDateCharg]));
    record.setDateDecharg(row.value(at[cDateDecharg]));
}

// Reads the records of one sub-item on one day and returns them at once. The list is empty when
// nothing matches, when the query fails and when the sub-item itself is not found; the caller
// cannot tell these apart.
QList<std::shared_ptr<ptg>> pointageHandler::getPointages(const QString& codePers, const QString& codeActi,
                                                          const QString& codeElement,
                                                          const QString& codeDiscipline, int creneau,
                                                          const QDate& jour) {
    QList<std::shared_ptr<ptg>> list;
    const bool isDiscipline = !codeDiscipline.isEmpty();
    // DISTINCT merges rows that are equal in all the selected columns, so exact duplicates in the
    // table yield a single record.
    Stmt.setText(QStringLiteral("SELECT DISTINCT ") + kRecordColumns.join(QStringLiteral(", ")) +
                 QStringLiteral(" FROM ") + nameDB +
                 QStringLiteral(" WHERE CodePers = :codePers AND CodeActi = :codeActi AND ") +
                 (isDiscipline ? QStringLiteral("CodeDisc") : QStringLiteral("CodeElement")) +
                 QStringLiteral(" = :code AND Jour = :jour"));
    // A creneau of 0 or less means no filter: the rows of every CodeCreneau are returned.
    if (creneau > 0) {
        Stmt.text += QStringLiteral(" AND CodeCreneau = :codeCreneau");
        Stmt.setParameter(QStringLiteral(":codeCreneau"), creneau);
    }
    Stmt.setParameter(QStringLiteral(":codePers"), codePers);
    Stmt.setParameter(QStringLiteral(":codeActi"), codeActi);
    Stmt.setParameter(QStringLiteral(":code"), isDiscipline ? codeDiscipline : codeElement);
    Stmt.setParameter(QStringLiteral(":jour"), dayValue(jour));
    if (!Stmt.execute())
        return list;
    // Held in a local object, because the handlers called below run queries of their own before
    // these rows are read.
    const SqlResult rows = Stmt.getResult();
    if (rows.isEmpty())
        return list;

    // The kind of the records is the sub-item's; without its row there is no kind to give them.
    QString typePtg;
    if (isDiscipline) {
        disciplineHandler disciplines;
        const auto sub = disciplines.getDiscipline(codePers, codeActi, codeDiscipline);
        if (!sub)
            return list;
        typePtg = sub->TypePtg();
    } else {
        elementHandler elements;
        const auto sub = elements.getElement(codePers, codeActi, codeElement);
        if (!sub)
            return list;
        typePtg = sub->TypePtg();
    }

    // The kind was looked up once for the sub-item, so it applies to all the rows.
    const bool presence = typePtg == element::TYPE_PTG_PRESENCE;
    for (const SqlRow& row : rows.data) {
        // The row is first read into a plain ptg, then copied into the class its kind calls for.
        ptg base;
        fillFromRow(base, row);
        std::shared_ptr<ptg> record = recordOfKind(typePtg, &base);
        // Only the exact text "true" marks a presence as selected. The cast is valid because
        // recordOfKind() returns a ptgPresence for this very kind.
        if (presence && record->Valeur() == QLatin1String("true"))
            static_cast<ptgPresence&>(*record).selected = true;
        list.append(std::move(record));
    }
    return list;
}

// Creates the record class for a kind, as a copy of source or blank when source is null. Any kind
// other than presence, an empty one included, gives a ptgHoraire; the casts in both readings rely
// on this two-way split.
std::shared_ptr<ptg> pointageHandler::recordOfKind(const QString& typePtg, const ptg* source) {
    if (typePtg == element::TYPE_PTG_PRESENCE)
        return source ? std::make_shared<ptgPresence>(*source) : std::make_shared<ptgPresence>();
    return source ? std::make_shared<ptgHoraire>(*source) : std::make_shared<ptgHoraire>();
}

QList<std::shared_ptr<ptg>> pointageHandler::getPointagesElement(const QString& codePers,
                                                                 const QString& codeActi,
                                                                 const QString& codeElement, int creneau,
                                                                 const QDate& jour) {
    // The empty discipline code is what selects the element form of the query.
    return getPointages(codePers, codeActi, codeElement, QString(), creneau, jour);
}

QList<std::shared_ptr<ptg>> pointageHandler::getPointagesDiscipline(const QString& codePers,
                                                                    const QString& codeActi,
                                                                    const QString& codeDiscipline,
                                                                    int creneau, const QDate& jour) {
    // codeDiscipline must not be empty here, since getPointages() would then search by element.
    return getPointages(codePers, codeActi, QString(), codeDiscipline, creneau, jour);
}

void pointageHandler::getAsynchPointagesElement(const QString& codePers, const QString& codeActi,
                                                const QString& codeElement, const QDate& jour) {
    getAsynchPointages(codePers, codeActi, codeElement, QString(), jour);
}

void pointageHandler::getAsynchPointagesDiscipline(const QString& codePers, const QString& codeActi,
                                                   const QString& codeDiscipline, const QDate& jour) {
    getAsynchPointages(codePers, codeActi, QString(), codeDiscipline, jour);
}

// Starts the reading and reports through events: sqlHandlerEvent::RESULT once ListePointage is
// filled, or an error event. The kind comes from a join with the sub-item's table, which spares
// the second query that getPointages() makes. Being an inner join, it drops records whose sub-item
// has no row, and they end up reported as not found.
void pointageHandler::getAsynchPointages(const QString& codePers, const QString& codeActi,
                                         const QString& codeElement, const QString& codeDiscipline,
                                         const QDate& jour) {
    const bool isDiscipline = !codeDiscipline.isEmpty();
    // One text per kind of sub-item for the whole run: the reading of a day
    // runs it once per sub-item.
    static const auto textOf = [](const QString& table, bool discipline) {
        QStringList columns;
        // Both joined tables have columns such as CodePers, hence the "p." prefix. The alias
        // restores the plain name under which fillFromRow() looks the column up.
        for (const QString& column : kRecordColumns)
            columns.append(QStringLiteral("p.") + column + QStringLiteral(" AS ") + column);
        columns.append(QStringLiteral("p.DatePtg AS DatePtg"));
        columns.append(QStringLiteral("s.TypePtg AS TypePtg"));
        columns.append(QStringLiteral("s.PtgAuto AS ptgAuto"));
        return QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) + QStringLiteral(" FROM ") +
               table +
               (discipline
                    ? QStringLiteral(
                          " p INNER JOIN MB_DISCIPLINE s ON s.CodePers = p.CodePers AND s.CodeActi = "
                          "p.CodeActi AND s.CodeDiscipline = p.CodeDisc WHERE p.CodeDisc = :code")
                    : QStringLiteral(
                          " p INNER JOIN MB_ELEMENT s ON s.CodePers = p.CodePers AND s.CodeActi = "
                          "p.CodeActi AND s.CodeElement = p.CodeElement WHERE p.CodeElement = :code")) +
               QStringLiteral(" AND p.CodePers = :codePers AND p.CodeActi = :codeActi AND p.Jour = :jour");
    };
    // Each text is built on the first call from nameDB as it stands then; a later change of nameDB
    // would not reach it.
    static const QString elementText = textOf(nameDB, false);
    static const QString disciplineText = textOf(nameDB, true);
    aSynchStmt.setText(isDiscipline ? disciplineText : elementText);
    aSynchStmt.setParameter(QStringLiteral(":code"), isDiscipline ? codeDiscipline : codeElement);
    aSynchStmt.setParameter(QStringLiteral(":codePers"), codePers);
    aSynchStmt.setParameter(QStringLiteral(":codeActi"), codeActi);
    aSynchStmt.setParameter(QStringLiteral(":jour"), dayValue(jour));

    // The callbacks hold a bare this, so the handler must stay alive until the statement has
    // answered.
    aSynchStmt.execute(
        [this](const SQLEvent& event) {
            // Replaced before the rows are looked at, so that an empty answer does not leave the
            // records of an earlier reading in place.
            ListePointage = QList<std::shared_ptr<ptg>>();
            const SqlResult& rows = event.result();
            if (rows.isEmpty()) {
                // Finding nothing is sent under the same event type as an SQL error; only the text
                // sets it apart for a listener.
                ErrorTextEvent none(SQLErrorEvent::ERROR, kNoRecord);
                dispatchEvent(none);
                return;
            }
            static thread_local SqlColumnPositions positions(
                {QStringLiteral("TypePtg"), QStringLiteral("ptgAuto")});
            for (const SqlRow& row : rows.data) {
                // Position 0 is TypePtg and position 1 is ptgAuto, in the order given to the
                // position list above.
                const QList<int>& at = positions.of(row);
                const QString typePtg = row.text(at[0]);
                std::shared_ptr<ptg> record = recordOfKind(typePtg);
                // Only ptgHoraire receives the ptgAuto value, and every kind but presence is a
                // ptgHoraire, which makes the cast valid.
                if (typePtg != element::TYPE_PTG_PRESENCE)
                    static_cast<ptgHoraire&>(*record).setPtgAuto(row.text(at[1]));
                fillFromRow(*record, row);
                ListePointage.append(std::move(record));
            }
            // Sent after the loop, so listeners find ListePointage complete.
            sqlHandlerEvent done(sqlHandlerEvent::RESULT, true, true);
            dispatchEvent(done);
        },
        [this](const SQLErrorEvent& event) {
            // The event received is const while dispatchEvent() needs one it can modify, so a
            // clone is sent on. ListePointage is not touched on this path.
            std::unique_ptr<Event> copy = event.clone();
            dispatchEvent(*copy);
        });
}

// Deletes the records of the day for all persons, finished or not.
bool pointageHandler::removePointage(const QDate& jour) {
    return runInTransaction(true, [&] {
        Stmt.setText(QStringLiteral("DELETE FROM ") + nameDB + QStringLiteral(" WHERE Jour = :jour"));
        Stmt.setParameter(QStringLiteral(":jour"), dayValue(jour));
        return Stmt.execute();
    });
}

// Marks all the day's records as finished, whoever they belong to. SQLite stores true as 1, the
// same value setPointage() writes.
bool pointageHandler::terminePointageJour(const QDate& jour) {
    return runInTransaction(true, [&] {
        Stmt.setText(QStringLiteral("UPDATE ") + nameDB +
                     QStringLiteral(" SET Termine = true WHERE Jour = :jour"));
        Stmt.setParameter(QStringLiteral(":jour"), dayValue(jour));
        return Stmt.execute();
    });
}

// One finished record is enough: a day with 1 finished out of 10 answers true. A failed count is
// read as 0 and so answers false.
bool pointageHandler::isTermine(const QDate& jour) {
    return count(QStringLiteral(" WHERE Jour = :jour AND Termine = true"),
                 {{QStringLiteral(":jour"), dayValue(jour)}})
               .value_or(0) > 0;
}

// Tells whether the table holds at least one record; a failed count also answers false.
bool pointageHandler::existPointage() {
    return count(QString(), {}).value_or(0) > 0;
}

// Finds the closest day with records strictly before or after the given one. With records on the
// 3rd, 5th and 8th, starting from the 5th gives the 3rd or the 8th, never the 5th itself. The sort
// puts the closest day first, so only the first row is read. Returns an invalid QDateTime when
// there is no such day or the query fails.
QDateTime pointageHandler::nearestDay(const QDate& jour, bool before) {
    Stmt.setText(QStringLiteral("SELECT DISTINCT Jour FROM ") + nameDB +
                 (before ? QStringLiteral(" WHERE date(Jour) < date(:jour) ORDER BY date(Jour) DESC")
                         : QStringLiteral(" WHERE date(Jour) > date(:jour) ORDER BY date(Jour) ASC")));
    Stmt.setParameter(QStringLiteral(":jour"), dayValue(jour));
    if (!Stmt.execute() || Stmt.getResult().isEmpty())
        return QDateTime();
    return DateUtils::strToDate(Stmt.getResult().data.first().text(QStringLiteral("Jour")));
}

QDateTime pointageHandler::getPrevPointage(const QDate& jour) {
    return nearestDay(jour, true);
}

QDateTime pointageHandler::getNextPointage(const QDate& jour) {
    return nearestDay(jour, false);
}

namespace {
// Finished records whose day lies more than one month before today's UTC date.
const QString kOldFinished =
    QStringLiteral(" WHERE Termine notnull AND date(Jour) < date('now', '-1 month')");
} // namespace

// Counts the records that removeOldPointageTermine() would delete. If today is 15 March in UTC,
// the limit is 15 February: a finished record of 14 February counts, one of the 15th does not. A
// failed count gives 0.
int pointageHandler::getOldPointageTermine() {
    return count(kOldFinished, {}).value_or(0);
}

// Uses the same condition as the count above, so the two must keep sharing kOldFinished. The
// statement runs without runInTransaction(), unlike the other deletion by day.
bool pointageHandler::removeOldPointageTermine() {
    Stmt.setText(QStringLiteral("DELETE FROM ") + nameDB + kOldFinished);
    return Stmt.execute();
}

// Lists the distinct file numbers found in a person's records. It returns nullopt both on failure
// and when the person has no record, so a list that is returned has at least one entry. That entry
// may be an empty text, since setPointage() saves records without a number that way.
std::optional<QStringList> pointageHandler::getDossiers(const QString& codePers) {
    Stmt.setText(QStringLiteral("SELECT DISTINCT NumeroDossier FROM ") + nameDB +
                 QStringLiteral(" WHERE CodePers = :codePers"));
    Stmt.setParameter(QStringLiteral(":codePers"), codePers);
    if (!Stmt.execute() || Stmt.getResult().isEmpty())
        return std::nullopt;
    QStringList dossiers;
    for (const SqlRow& row : Stmt.getResult().data)
        dossiers.append(row.text(QStringLiteral("NumeroDossier")));
    return dossiers;
}

std::optional<QStringList> pointageHandler::getDossiers(const personne& person) {
    return getDossiers(person.CodePers());
}
