#pragma once

#include "handler/handler.h"
#include "model/WebServices/Pointage.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class XmlElement;
class fichier;
class ptg;
class personne;
class SqlRow;

// Store of MB_POINTAGE: one attendance record per child, activity, element or
// discipline, slot and day. Saves edited records, reads them back as presence
// or hours records (also asynchronously, for the reading of a day's children),
// deletes and finishes days, finds the nearest day with records and purges
// old finished records. Days are bound as "yyyy-MM-dd" texts.
class pointageHandler : public handler {
public:
    // Unload modes, compared with PA_TYPDEC by the unload selection.
    static inline const QString PRESCENCE = QStringLiteral("R");
    static inline const QString DIFFERENCE = QStringLiteral("D");

    pointageHandler();
    ~pointageHandler() override;

    // Saves one edited record: counts the rows of its key (check on), then
    // inserts a row or updates the rows of the key. With ownTransaction off the
    // caller holds the transaction (select-all, unloading). False when a
    // statement failed, so that nothing was saved; true for an insert and for
    // an update alike.
    bool setPointage(const ptg& record, bool ownTransaction = true, bool check = true);
    // Writes one record of the people answer (pointageHandlerXml.cpp): a
    // fresh row is neither entered, nor sent, nor finished; the planned hours
    // become its entered hours with copyPlannedHours. A row the unique index
    // refuses (check off) is logged and is no failure; false only when the
    // database could not do the work.
    bool setXmlPointage(const XmlElement& record, bool ownTransaction = true, bool check = true,
                        bool copyPlannedHours = true);
    // The records of a loaded element or discipline, one after the other
    // through one store; false at the first the database could not write.
    static bool setXmlPointages(const QList<XmlElement>& records, bool ownTransaction, bool check,
                                bool copyPlannedHours);

    // The records of a sub-item on a day, as presence records when the
    // sub-item's TypePtg is "N", else as hours records. The discipline code,
    // when not empty, makes it a discipline's records; slot 0 gives every
    // slot. Read through the copy constructors: no entry stamp, not finished.
    // Empty when the sub-item's row is missing or the query failed.
    QList<std::shared_ptr<ptg>> getPointages(const QString& codePers, const QString& codeActi,
                                             const QString& codeElement, const QString& codeDiscipline,
                                             int creneau, const QDate& jour);
    QList<std::shared_ptr<ptg>> getPointagesElement(const QString& codePers, const QString& codeActi,
                                                    const QString& codeElement, int creneau,
                                                    const QDate& jour);
    QList<std::shared_ptr<ptg>> getPointagesDiscipline(const QString& codePers, const QString& codeActi,
                                                       const QString& codeDiscipline, int creneau,
                                                       const QDate& jour);

    // Read on the read-only connection; the records (of every slot of a
    // discipline) replace ListePointage. The outcome is dispatched on the
    // store: "result" (sqlHandlerEvent) when records were found, "error"
    // without an SQL error when none was, or the statement's own SQL error
    // event. Attach the listeners before calling; one read at a time.
    void getAsynchPointagesElement(const QString& codePers, const QString& codeActi,
                                   const QString& codeElement, const QDate& jour);
    void getAsynchPointagesDiscipline(const QString& codePers, const QString& codeActi,
                                      const QString& codeDiscipline, const QDate& jour);
    // The records of the last completed asynchronous read.
    QList<std::shared_ptr<ptg>> ListePointage;

    // Deletes every record of the day, finished or not, in a transaction of its own.
    bool removePointage(const QDate& jour);
    // Marks every record of the day finished, in a transaction of its own.
    bool terminePointageJour(const QDate& jour);
    // Whether at least one record of the day is finished.
    bool isTermine(const QDate& jour);
    // Whether the table holds at least one record.
    bool existPointage();
    // The nearest earlier (later) day that has records, or a null date.
    QDateTime getPrevPointage(const QDate& jour);
    QDateTime getNextPointage(const QDate& jour);
    // Finished records whose day is more than one month before today's UTC
    // date, as SQLite counts it; 0 when the count fails.
    int getOldPointageTermine();
    // Deletes those records, inside the caller's transaction if any.
    bool removeOldPointageTermine();
    // The distinct file numbers of the child's records; none when it has none.
    std::optional<QStringList> getDossiers(const QString& codePers);
    std::optional<QStringList> getDossiers(const personne& person);

    // A record with the fields of a row read from MB_POINTAGE; the entered
    // hours are set past the hour rules.
    static void fillFromRow(ptg& record, const SqlRow& row);
    // A record of the kind its sub-item's TypePtg gives (presence, else
    // hours): empty, or a copy of source (which, as every copy of a record,
    // leaves its time of taking and its finished mark behind).
    static std::shared_ptr<ptg> recordOfKind(const QString& typePtg, const ptg* source = nullptr);

    // ---- Day files (pointageHandlerFichiers.cpp) ----
    // A day's records that the unloading would send under the current entry
    // and unload modes; 0 when they could not be counted.
    int getNbrPointagesADecharger(const QDate& jour);
    // The day files of every day that has records, labelled for the context
    // ("pointage", "dechargement", "chargement"), earliest day first; empty
    // when the query failed.
    QList<std::shared_ptr<fichier>> getListePointages(const QString& context);
    // Returns an empty list at once. The day files of every day that has
    // records, unlabelled, earliest first, then replace ListeJrsPointage and
    // the query's "result" event (SQLEvent) is dispatched on the store, also
    // when no day was found; a failed query dispatches its "error" event
    // (SQLErrorEvent) unchanged. One query at a time on a store.
    QList<std::shared_ptr<fichier>> getAsynchListePointages(const QString& context = QString());
    // The day file of that day, labelled for the context; null when the day
    // has no records or the query failed.
    std::shared_ptr<fichier> getFichierJour(const QString& context, const QDate& jour);
    // Whether a day that is not finished has records waiting to be unloaded.
    // A query or a count that failed answers true: an update must never go
    // ahead over records that may not have been sent.
    bool isPointagesADecharger();
    // The day files of the last completed asynchronous day query.
    QList<std::shared_ptr<fichier>> ListeJrsPointage;

private:
    // The count of the unload selection for a day, none when it failed.
    std::optional<int> countPointagesADecharger(const QDate& jour);
    // The aggregate of the day files, over every day or over the bound :jour.
    QString dayQueryText(bool oneDay) const;
    // A day file from a row of the aggregate, labelled when a context is given.
    std::shared_ptr<fichier> fichierFromRow(const SqlRow& row, const QString* context);
    // The synchronous day files; none when the query failed.
    std::optional<QList<std::shared_ptr<fichier>>> dayFiles(const QString& context);

    QDateTime nearestDay(const QDate& jour, bool before);
    void getAsynchPointages(const QString& codePers, const QString& codeActi, const QString& codeElement,
                            const QString& codeDiscipline, const QDate& jour);
    std::optional<int> count(const QString& where, const SqlParameters& parameters);
    bool runInTransaction(bool ownTransaction, const std::function<bool()>& work);

public:
    // ---- Unload selection (pointageHandlerDechargement.cpp) ----
    // The day's records to send, as the unloading sends them, in the order of
    // the selection; empty when nothing is to send or the selection failed.
    QList<Pointage> getListePointagesADecharger(const QDate& jour);
    // What the record of a value of the unloading holds now, found by the
    // value's key; none when it is gone, already unloaded or unreadable.
    std::optional<Pointage::Saisie> saisieActuelle(const Pointage& value);

protected:
    // The selection of the day's records to send under the current entry
    // mode (PA_TYPPTG) and unload mode (PA_TYPDEC), read at each call; its one
    // parameter is the day, ":jour". Empty when the modes select nothing.
    QString getRequeteDechargement(const QDate& jour);
    // The rows of that selection; none when the modes select nothing (no
    // statement is run), when it finds nothing or when it failed. `ok`, when
    // given, tells a failure apart from nothing to send.
    QList<SqlRow> recuperPointageADech(const QDate& jour, bool* ok = nullptr);
};
