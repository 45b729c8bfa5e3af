/*
 * Prepares both sides of an unloading test: rows in the local database and a JSON scenario for the
 * simulated server. The two agree because both take their codes from childCode() and write the
 * file number as "F" plus that code. Tables have to be built before they are seeded or cleared,
 * and all statements go through unloadQuery() on the shared connection of sqlHandler.
 */
#include "UnloadFixture.h"

#include "handler/activiteHandler.h"
#include "handler/disciplineHandler.h"
#include "handler/elementHandler.h"
#include "handler/personneHandler.h"
#include "handler/pointageHandler.h"
#include "handler/sqlHandler.h"
#include "platform/SqlConnection.h"

#include <QDebug>
#include <QJsonArray>

SqlResult unloadQuery(const QString& sql, const SqlParameters& params) {
    SqlResult result;
    SqlError error;
    // A failed statement does not stop the test: it leaves a warning in the output, and the caller
    // still gets the result object.
    if (!sqlHandler::getInstance()->sqlConnection()->engine()->run(sql, params, &result, &error))
        qWarning() << "test query failed:" << sql << error.message;
    return result;
}

void buildUnloadTables() {
    // The handlers are built for what their constructors do to the database; the objects
    // themselves go at the closing brace.
    personneHandler people;
    activiteHandler activites;
    elementHandler elements;
    disciplineHandler disciplines;
    pointageHandler store;
}

void clearUnloadTables() {
    for (const char* table : {"MB_PERSONNE", "MB_ACTIVITE", "MB_ELEMENT", "MB_DISCIPLINE", "MB_POINTAGE"})
        unloadQuery(QString("DELETE FROM ") + table);
}

namespace {
QString childCode(int i) {
    // Padded to two digits: 1 gives C01 and 12 gives C12, while 100 gives C100.
    return QString("C%1").arg(i, 2, 10, QChar('0'));
}
} // namespace

void seedEnteredDay(const QDate& day, int children, int elements) {
    const QString jour = day.toString("yyyy-MM-dd");
    SqlConnection* connection = sqlHandler::getInstance()->sqlConnection();
    // One transaction holds the whole day, so the many small inserts are not committed one by one.
    connection->begin();
    for (int c = 1; c <= children; ++c) {
        const QString code = childCode(c);
        // OR IGNORE skips a row that clashes with a unique key, so a second day can be seeded for
        // children already there.
        unloadQuery(
            "INSERT OR IGNORE INTO MB_PERSONNE (CodePers, Nom, NumDossier, Age, TypeIns, Sexe) VALUES "
            "(:c, :c, 'F' || :c, '7 ans', 'ENF', 'F')",
            {{":c", code}});
        unloadQuery("INSERT OR IGNORE INTO MB_ACTIVITE (CodePers, CodeActi, CodeActiEdi, DateDebut, DateFin, "
                    "TypePtg, TypePtgHorAvecPrev, IsTap) VALUES (:c, 'ACT', 'ACT', '2020-01-01', "
                    "'2030-12-31', 'P', 'N', 0)",
                    {{":c", code}});
        for (int e = 1; e <= elements; ++e) {
            const QString element = QString("E%1").arg(e);
            unloadQuery("INSERT OR IGNORE INTO MB_ELEMENT (CodeElement, CodePers, CodeActi, TypePtg, ordre) "
                        "VALUES (:e, :c, 'ACT', 'N', :o)",
                        {{":e", element}, {":c", code}, {":o", e}});
            // A plain INSERT, so a clash here shows up as a warning instead of being skipped. Two
            // children with three elements give six of these rows.
            unloadQuery("INSERT INTO MB_POINTAGE (CodePers, CodeActi, CodeElement, NumeroDossier, Jour, "
                        "IndicateurPrevu, IndicateurReel, Valeur, DateCharg, DatePtg) VALUES (:c, 'ACT', :e, "
                        "'F' || :c, :j, 'A', 'P', 'true', '2020-01-01', :j || ' 14:32:10')",
                        {{":c", code}, {":e", element}, {":j", jour}});
        }
    }
    connection->commit();
}

QJsonObject unloadScenario(int children) {
    QJsonArray enfants;
    for (int c = 1; c <= children; ++c)
        enfants.append(QJsonObject{{"CodePers", childCode(c)},
                                   {"Nom", "NOM" + QString::number(c)},
                                   {"Prenom", "Prénom " + QString::number(c)},
                                   {"NumDossier", "F" + childCode(c)},
                                   {"TypeIns", "ENF"}});
    // The refusal names C02 whatever the count, so with one child it concerns a code that is
    // absent from "enfants".
    return QJsonObject{
        {"tablettes", QJsonArray{QJsonObject{{"CodeTab", "TAB1"}, {"LibelleUtilisateur", "Animatrice"}}}},
        {"refus", QJsonArray{QJsonObject{{"NumeroIndividu", "C02"}, {"LibelleErreur", "Inscription close"}}}},
        {"enfants", enfants}};
}
