/*
 * Gives tests a simulated server inside their own process, scenarios to load into it and blocking
 * HTTP calls to question it. A scenario is a JSON object built here or read from the demo file; it
 * is loaded before the server starts, and the caller owns the server returned. The HTTP helpers
 * share one network manager and return only when the reply is finished or the wait has run out, so
 * a test reads as a plain sequence of requests and checks.
 */
#include "SimulatorFixture.h"

#include "TestSupport.h"

#include <QJsonArray>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>

// The scenario is loaded before the port is opened, so no request can meet a server without data.
// Null means that the scenario was refused, with the reason in a warning, or that the server
// didn't start; callers must check for it.
std::unique_ptr<SimulatedServer> startSimulator(const QJsonObject& scenario) {
    auto server = std::make_unique<SimulatedServer>();
    QString error;
    if (!server->loadScenario(scenario, &error)) {
        qWarning("scenario refused: %s", qPrintable(error));
        return nullptr;
    }
    if (!server->start(0))
        return nullptr;
    return server;
}

// Same order and same null results as startSimulator, with the scenario read from demo.json in the
// folder set at build time.
std::unique_ptr<SimulatedServer> startDemoSimulator() {
    auto server = std::make_unique<SimulatedServer>();
    QString error;
    if (!server->loadScenario(QStringLiteral(POINTAGE_SIMULATOR_SCENARIOS "/demo.json"), &error)) {
        qWarning("demo scenario refused: %s", qPrintable(error));
        return nullptr;
    }
    if (!server->start(0))
        return nullptr;
    return server;
}

// Three children spread so that each day has its own list: the canteen has E1 and E2 on
// 2027-01-04, then E1 and E3 on 2027-01-05. E2 alone is in group GRA, and E1 alone has the second
// activity and an information line. Tests that count children or rows depend on this spread, so a
// change here changes their expected numbers.
QJsonObject smallScenario() {
    const QJsonObject org{{"CodeStr", "PERI"},   {"LibelleStr", "Accueils périscolaires"},
                          {"CodeEcole", "ECJF"}, {"LibelleEcole", "École Jules Ferry"},
                          {"CodeGroupe", "PET"}, {"LibelleGroupe", "Les Petits"}};
    // Starts from a copy of `org` and replaces its group, so the shared object keeps PET for later
    // uses. DateDebut and DateFin cover both days whatever `days` holds: E2 has an activity that
    // runs to 2027-01-05 but is expected only on 2027-01-04.
    auto cantine = [&](const QJsonArray& days, const QString& group) {
        QJsonObject a = org;
        a.insert("CodeGroupe", group);
        a.insert("LibelleGroupe", group == "PET" ? "Les Petits" : "Les Grands");
        a.insert("CodeActi", "CANT");
        a.insert("LibelleActi", "Restauration scolaire");
        a.insert("DateDebut", "2027-01-04");
        a.insert("DateFin", "2027-01-05");
        a.insert("TypePtg", "P");
        a.insert("IsTap", 0);
        a.insert("ordre", 1);
        a.insert("ListeElements", QJsonArray{QJsonObject{
                                      {"CodeElement", "REPAS"},
                                      {"LibelleElem", "Repas"},
                                      {"TypePtg", "N"},
                                      {"ordre", 1},
                                      {"ListePointages",
                                       QJsonArray{QJsonObject{{"jours", days}, {"IndicateurPrevu", "P"}}}}}});
        return a;
    };
    // Copied from `org` without a change of group, so this activity stays in PET, like the canteen
    // of E1, the one child that has it.
    QJsonObject tap = org;
    tap.insert("CodeActi", "TAP");
    tap.insert("LibelleActi", "Ateliers");
    tap.insert("DateDebut", "2027-01-04");
    tap.insert("DateFin", "2027-01-05");
    tap.insert("TypePtg", "P");
    tap.insert("IsTap", 1);
    tap.insert("ordre", 2);
    // Two slots on the same day, told apart by CodeCreneau 1 and 2; the second starts at 1440,
    // after the first ends at 1430. Nothing is planned on 2027-01-04, although the activity's
    // dates include it.
    tap.insert(
        "ListeDisciplines",
        QJsonArray{QJsonObject{
            {"CodeDiscipline", "JUDO"},
            {"LibelleDisc", "Judo"},
            {"TypePtg", "N"},
            {"ListePointages",
             QJsonArray{
                 QJsonObject{{"Jour", "2027-01-05"}, {"CodeCreneau", 1}, {"Heudeb", 1330}, {"Heufin", 1430}},
                 QJsonObject{
                     {"Jour", "2027-01-05"}, {"CodeCreneau", 2}, {"Heudeb", 1440}, {"Heufin", 1540}}}}}});
    // Codes, names and file numbers differ from child to child, so a test can find a child by any
    // of them.
    const QJsonArray children{
        QJsonObject{
            {"CodePers", "E1"},
            {"Nom", "MARTIN"},
            {"Prenom", "Léa"},
            {"Sexe", "F"},
            {"Age", "7 ans"},
            {"NumDossier", "F1"},
            {"TypeIns", "ENF"},
            {"ListeActivites", QJsonArray{cantine(QJsonArray{"2027-01-04", "2027-01-05"}, "PET"), tap}},
            {"infos", QJsonArray{QJsonObject{{"Code", "SANTE"},
                                             {"TypeAffichage", "LIBELL"},
                                             {"Libelle", "Santé"},
                                             {"OrderInfo", 1},
                                             {"OrderLigne", 1},
                                             {"Value", "Asthme"}}}}},
        QJsonObject{{"CodePers", "E2"},
                    {"Nom", "DUBOIS"},
                    {"Prenom", "Hugo"},
                    {"Sexe", "M"},
                    {"Age", "9 ans"},
                    {"NumDossier", "F2"},
                    {"TypeIns", "ENF"},
                    {"ListeActivites", QJsonArray{cantine(QJsonArray{"2027-01-04"}, "GRA")}}},
        QJsonObject{{"CodePers", "E3"},
                    {"Nom", "PETIT"},
                    {"Prenom", "Jade"},
                    {"Sexe", "F"},
                    {"Age", "6 ans"},
                    {"NumDossier", "F3"},
                    {"TypeIns", "ENF"},
                    {"ListeActivites", QJsonArray{cantine(QJsonArray{"2027-01-05"}, "PET")}}},
    };
    // The SANTE code declared under structuresInfosComp is the one that the information line of E1
    // carries; the two must change together. The version block offers 1.1.0 above a minimum of
    // 1.0.0.
    return QJsonObject{
        {"tablettes", QJsonArray{QJsonObject{{"CodeTab", "TAB1"}, {"LibelleUtilisateur", "Animatrice"}}}},
        {"parametres", QJsonObject{{"TypePtg", "P"},
                                   {"TypeDechar", "R"},
                                   {"DureePeriode", "S"},
                                   {"AffichageCritere", "L"},
                                   {"HauteurLigne", 2.9},
                                   {"HauteurPolice", 14},
                                   {"DecallageCharg", 1}}},
        {"criteres", QJsonArray{QJsonObject{{"CodeCritere", "GRP"},
                                            {"Libelle", "Groupe"},
                                            {"SelectCode", "CodeGRP"},
                                            {"SelectLibelle", "LibelleGRP"},
                                            {"Unic", "N"},
                                            {"ordre", 1}}}},
        {"structuresInfosComp",
         QJsonArray{QJsonObject{{"Code", "SANTE"}, {"Libelle", "Santé"}, {"OrderInfo", 1}}}},
        {"version", QJsonObject{{"VersionMin", QJsonObject{{"NumVersion", "1.0.0"}}},
                                {"VersionSup", QJsonObject{{"NumVersion", "1.1.0"},
                                                           {"NomFichier", "pointage-1.1.0.deb"},
                                                           {"RowID", "7"},
                                                           {"DosGED", "APPLIS"},
                                                           {"NumDocGED", "12"}}},
                                {"schemaDos", "KAL"},
                                {"baseRetour", "KALVORO"},
                                {"paquet", QJsonObject{{"taille", 3000}}}}},
        {"enfants", children},
    };
}

namespace {
// Waits up to 20 seconds for the reply, then copies what it holds before handing it to
// deleteLater. A request that got no HTTP answer, such as a refused connection, has no status
// attribute and gives status 0. The result of the wait isn't checked, so after a timeout the
// answer holds just what had arrived.
HttpAnswer wait(QNetworkReply* reply) {
    HttpAnswer answer;
    waitUntil([reply] { return reply->isFinished(); }, 20000);
    answer.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer.body = reply->readAll();
    answer.headers = reply->rawHeaderPairs();
    reply->deleteLater();
    return answer;
}

// Made at the first request, with the application as parent: a QCoreApplication must exist by
// then, and the manager is deleted with it rather than during static destruction.
QNetworkAccessManager& manager() {
    static QNetworkAccessManager* m = new QNetworkAccessManager(QCoreApplication::instance());
    return *m;
}
} // namespace

// Setting a raw header replaces an earlier one of the same name, so with duplicates in the list
// the last value is sent.
HttpAnswer httpGet(const QUrl& url, const QList<QPair<QByteArray, QByteArray>>& headers) {
    QNetworkRequest request(url);
    for (const auto& [k, v] : headers)
        request.setRawHeader(k, v);
    return wait(manager().get(request));
}

// Content-Type is set before the caller's headers, so an entry of that name in `headers` wins over
// the `contentType` argument.
HttpAnswer httpPost(const QUrl& url, const QByteArray& body, const QByteArray& contentType,
                    const QList<QPair<QByteArray, QByteArray>>& headers) {
    QNetworkRequest request(url);
    request.setRawHeader("Content-Type", contentType);
    for (const auto& [k, v] : headers)
        request.setRawHeader(k, v);
    return wait(manager().post(request, body));
}

// The period comes from the ends of the list: 2027-01-04 and 2027-01-05 give DateDebut and DateFin
// in that order. The days must therefore be sorted, and there must be at least one. No group is
// set; callers that need one add it, as peopleScenario does.
QJsonObject canteenActivity(const QJsonArray& days) {
    return QJsonObject{
        {"CodeActi", "CANT"},
        {"LibelleActi", "Restauration scolaire"},
        {"DateDebut", days.first()},
        {"DateFin", days.last()},
        {"TypePtg", "P"},
        {"IsTap", 0},
        {"ordre", 1},
        {"ListeElements",
         QJsonArray{QJsonObject{
             {"CodeElement", "REPAS"},
             {"LibelleElem", "Repas"},
             {"TypePtg", "N"},
             {"ordre", 1},
             {"ListePointages", QJsonArray{QJsonObject{{"jours", days}, {"IndicateurPrevu", "P"}}}}}}}};
}

// Makes as many similar children as asked, for tests where the number matters more than the
// details. It sets no "parametres", "criteres" or "version", unlike smallScenario. Zero children
// gives an empty "enfants" array.
QJsonObject peopleScenario(int children) {
    QJsonArray enfants;
    for (int c = 1; c <= children; ++c) {
        // Padded to three digits, so 7 gives K007 and codes sort in creation order up to K999;
        // 1000 gives K1000, which sorts before K101.
        const QString code = QString("K%1").arg(c, 3, 10, QChar('0'));
        QJsonObject cantine = canteenActivity(QJsonArray{"2027-01-04", "2027-01-05"});
        // Odd numbers go to PET and even ones to GRA: 5 children give 3 in PET and 2 in GRA.
        cantine["CodeGroupe"] = c % 2 ? "PET" : "GRA";
        cantine["LibelleGroupe"] = c % 2 ? "Les Petits" : "Les Grands";
        enfants.append(QJsonObject{{"CodePers", code},
                                   {"Nom", "NOM" + QString::number(c)},
                                   {"Prenom", "Prénom " + QString::number(c)},
                                   {"Sexe", "F"},
                                   {"NumDossier", "F" + code},
                                   {"TypeIns", "ENF"},
                                   {"ListeActivites", QJsonArray{cantine}}});
    }
    return QJsonObject{
        {"tablettes", QJsonArray{QJsonObject{{"CodeTab", "TAB1"}, {"LibelleUtilisateur", "Animatrice"}}}},
        {"structuresInfosComp",
         QJsonArray{QJsonObject{{"Code", "SANTE"}, {"Libelle", "Santé"}, {"OrderInfo", 1}}}},
        {"enfants", enfants}};
}
