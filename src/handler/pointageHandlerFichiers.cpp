// The day files of the attendance store: one summary per day of records,
// with its counts and its state, for the day lists and the update check.
#include "handler/pointageHandler.h"

#include "handler/logHandler.h"
#include "model/fichier.h"
#include "platform/SqlEvents.h"
#include "utils/dateutils/DateUtils.h"

#include <algorithm>

namespace {
// Orders by the parsed date; days that compare equal keep the order in which the query gave them.
void sortByDay(QList<std::shared_ptr<fichier>>& days) {
    std::stable_sort(days.begin(), days.end(),
                     [](const auto& a, const auto& b) { return a->aDate_Time() < b->aDate_Time(); });
}
} // namespace

// Each SUM counts the rows where its column is set: three records of which one is finished give
// term 1 and total 3. Thanks to GROUP BY, a day without records gives no row at all instead of a
// row of zeros, and getFichierJour relies on that. With oneDay the caller must bind :jour.
QString pointageHandler::dayQueryText(bool oneDay) const {
    return QStringLiteral("SELECT Jour, SUM(CASE WHEN Termine notnull THEN 1 ELSE 0 END) term, "
                          "SUM(CASE WHEN DateCharg notnull THEN 1 ELSE 0 END) nbCharg, "
                          "SUM(CASE WHEN DatePtg notnull THEN 1 ELSE 0 END) nbPtg, "
                          "SUM(CASE WHEN DateDecharg notnull THEN 1 ELSE 0 END) nbDecharg, "
                          "count(*) total FROM ") +
           nameDB + (oneDay ? QStringLiteral(" WHERE Jour = :jour") : QString()) +
           QStringLiteral(" GROUP BY Jour ORDER BY Jour");
}

// A failed count becomes 0 here and cannot be told from a day with nothing to send; code that must
// know the difference uses countPointagesADecharger.
int pointageHandler::getNbrPointagesADecharger(const QDate& jour) {
    return countPointagesADecharger(jour).value_or(0);
}

std::optional<int> pointageHandler::countPointagesADecharger(const QDate& jour) {
    bool ok = true;
    // Counts the rows of the very selection the unloading sends, so both follow the same modes. It
    // runs on Stmt and replaces the result held there.
    const int count = int(recuperPointageADech(jour, &ok).size());
    if (!ok) {
        logHandler::getInstance()->info(QStringLiteral("Les pointages à décharger du ") + dateFor(jour) +
                                        QStringLiteral(" n'ont pu être comptés."));
        return std::nullopt;
    }
    return count;
}

std::shared_ptr<fichier> pointageHandler::fichierFromRow(const SqlRow& row, const QString* context) {
    auto day = std::make_shared<fichier>();
    // One finished record is enough to make the whole day finished.
    day->setTermine(row.integer(QStringLiteral("term")) > 0);
    day->setADate(DateUtils::strToDate(row.text(QStringLiteral("Jour"))));
    day->setTotal(row.integer(QStringLiteral("total")));
    day->setNbCharg(row.integer(QStringLiteral("nbCharg")));
    day->setNbPtg(row.integer(QStringLiteral("nbPtg")));
    day->setNbDecharg(row.integer(QStringLiteral("nbDecharg")));
    if (context)
        day->SetLabel(*context);

    // Finished over waiting over entered. A count that failed counts as
    // records waiting, so that neither a reload nor an update passes over
    // records that may not have been sent.
    const std::optional<int> pending = countPointagesADecharger(day->aDate().toLocalTime().date());
    const bool waits = !pending || *pending > 0;
    // The three tests run from weakest to strongest and a later one overwrites the state. With 5
    // loaded and 2 waiting the day passes through ETAT_POINTAGE and ends in ETAT_DECHARGEMENT; one
    // finished record would make it ETAT_TERMINE. Every day gets a state, since either this test
    // or the next one holds.
    if (day->nbCharg() > 0 || !waits) {
        day->setEtat(fichier::ETAT_POINTAGE);
        day->setIcon();
    }
    if (waits) {
        day->setEtat(fichier::ETAT_DECHARGEMENT);
        day->setIcon();
    }
    if (day->Termine()) {
        day->setEtat(fichier::ETAT_TERMINE);
        day->setIcon();
    }
    return day;
}

std::optional<QList<std::shared_ptr<fichier>>> pointageHandler::dayFiles(const QString& context) {
    Stmt.setText(dayQueryText(false));
    if (!Stmt.execute())
        return std::nullopt;
    // The result is kept in a local before the loop, because each fichierFromRow runs its count on
    // the same Stmt.
    const SqlResult rows = Stmt.getResult();
    QList<std::shared_ptr<fichier>> days;
    for (const SqlRow& row : rows.data)
        days.append(fichierFromRow(row, &context));
    sortByDay(days);
    return days;
}

QList<std::shared_ptr<fichier>> pointageHandler::getListePointages(const QString& context) {
    return dayFiles(context).value_or(QList<std::shared_ptr<fichier>>());
}

std::shared_ptr<fichier> pointageHandler::getFichierJour(const QString& context, const QDate& jour) {
    Stmt.setText(dayQueryText(true));
    Stmt.setParameter(QStringLiteral(":jour"), dayValue(jour));
    if (!Stmt.execute() || Stmt.getResult().isEmpty())
        return nullptr;
    // Copied out first for the same reason: the count in fichierFromRow executes Stmt again.
    const SqlRow row = Stmt.getResult().data.first();
    return fichierFromRow(row, &context);
}

bool pointageHandler::isPointagesADecharger() {
    // A day whose count failed is in the unloading state.
    const auto days = dayFiles(fichier::CONTEXTE_DECHARGEMENT);
    if (!days) {
        logHandler::getInstance()->info(QStringLiteral(
            "Les jours de pointage n'ont pu être lus : des pointages sont peut-être en attente."));
        return true;
    }
    // A finished day is in ETAT_TERMINE even when some of its records were never sent, so it does
    // not hold back an update.
    for (const auto& day : *days)
        if (day->etat() == fichier::ETAT_DECHARGEMENT)
            return true;
    return false;
}

QList<std::shared_ptr<fichier>> pointageHandler::getAsynchListePointages(const QString& context) {
    Q_UNUSED(context);
    aSynchStmt.setText(dayQueryText(false));
    aSynchStmt.execute(
        [this](const SQLEvent& event) {
            // The counts run on the read-write connection while the result is handled.
            QList<std::shared_ptr<fichier>> days;
            // These rows belong to the event of aSynchStmt, so the counts made on Stmt meanwhile
            // do not disturb them. The null context leaves the days without a label.
            for (const SqlRow& row : event.result().data)
                days.append(fichierFromRow(row, nullptr));
            sortByDay(days);
            // Replaced before the event goes out, so that listeners already find the new days in
            // the list.
            ListeJrsPointage = days;
            std::unique_ptr<Event> copy = event.clone();
            dispatchEvent(*copy);
        },
        [this](const SQLErrorEvent& event) {
            // On failure ListeJrsPointage is left alone and still holds the days of the last query
            // that succeeded.
            std::unique_ptr<Event> copy = event.clone();
            dispatchEvent(*copy);
        });
    return {};
}
