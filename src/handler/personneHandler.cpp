#include "handler/personneHandler.h"

#include "events/AvancementEvent.h"
#include "handler/ServerAnswer.h"
#include "handler/Upsert.h"
#include "handler/activiteHandler.h"
#include "handler/infosCompHandler.h"
#include "handler/logHandler.h"
#include "handler/parametreHandler.h"
#include "handler/sqlHandler.h"
#include "handler/structInfosCompHandler.h"
#include "platform/SqlConnection.h"

#include <QHash>
#include <QMap>

namespace {
// The text matched literally by LIKE ... ESCAPE '\'.
QString likeLiteral(const QString& text) {
    // Puts a backslash before each character that LIKE would interpret, and before the backslash
    // itself since it is the escape character: "5%_a" becomes "5\%\_a". The result only works in a
    // pattern that declares ESCAPE '\'.
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c == QLatin1Char('\\') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            out.append(QLatin1Char('\\'));
        out.append(c);
    }
    return out;
}

// The refresh period of PA_REFRESH as a modifier of SQLite's datetime().
QString refreshPeriod() {
    const QString refresh = parametreHandler().getParametre(QStringLiteral("PA_REFRESH")).value_or(QString());
    // The default also covers a missing, NULL or unknown setting, and gives "-10000 day", some 27
    // years. "hebdo" gives "-6 day". "all" gives "-0 day", which leaves the limit at the present
    // moment, so no load time in the past is recent enough.
    int days = 10000;
    if (refresh == QLatin1String("hebdo"))
        days = 6;
    else if (refresh == QLatin1String("all"))
        days = 0;
    return QStringLiteral("-%1 day").arg(days);
}

// The fields of a child of the people answer, in the order of the insert.
const char* const kFields[] = {"Nom",     "Prenom",      "Sexe",         "Age",        "NumDossier",
                               "TypeIns", "Observation", "Observation2", "RentreSeul", "TelPortable",
                               "Pai",     "DroitImage",  "Handicape"};

// The fields of a loaded child with their parameters, and the texts that
// write them, built once for the table: the engine and the binding plans know
// a text run before by the address of its characters.
struct LoadTexts : Upsert::Texts {
    QList<std::pair<QString, QString>> fields;
};

const LoadTexts& loadTextsOf(const QString& table) {
    static QHash<QString, LoadTexts> cache;
    auto found = cache.constFind(table);
    if (found != cache.constEnd())
        return found.value();
    LoadTexts texts;
    QStringList columns = {QStringLiteral("CodePers")}, values = {QStringLiteral(":codePers")}, updates;
    for (const char* field : kFields) {
        const QString name = QLatin1String(field);
        const QString parameter = QLatin1Char(':') + name;
        texts.fields.append({name, parameter});
        columns.append(name);
        values.append(parameter);
        updates.append(name + QStringLiteral(" = ") + parameter);
    }
    // The load stamps each child with the time it was loaded.
    columns.append(QStringLiteral("DateChar"));
    values.append(QStringLiteral("datetime('now')"));
    updates.append(QStringLiteral("DateChar = datetime('now')"));
    static_cast<Upsert::Texts&>(texts) =
        Upsert::textsOf(table, QStringLiteral(" WHERE CodePers = :codePers"), columns, values, updates);
    return cache.insert(table, texts).value();
}
} // namespace

personneHandler::personneHandler() : m_chain(*this, QStringLiteral("Aucune personne trouvée.")) {
    _xmlDatabasePath = QStringLiteral("model/xml/personne.xml");
    initDatabase();
}

personneHandler::~personneHandler() = default;

// Gives one record per row and keeps the order of the result, so an ORDER BY in the query carries
// over to the list.
PersonneList personneHandler::childrenOf(const SqlResult& result) const {
    PersonneList list;
    list.reserve(result.size());
    for (const SqlRow& row : result.data)
        list.append(personne::fromRow(row));
    return list;
}

QStringList personneHandler::getListeNomsPersonnes() {
    QStringList names;
    Stmt.setText(QStringLiteral("SELECT Nom, Prenom FROM ") + nameDB);
    if (!Stmt.execute())
        return names;
    for (const SqlRow& row : Stmt.getResult().data)
        names.append(row.text(QStringLiteral("Nom")) + QLatin1Char(' ') + row.text(QStringLiteral("Prenom")));
    return names;
}

PersonneList personneHandler::getPersonnesRecherchees(const QString& texte) {
    // SQLite's upper() on both sides folds the same letters (ASCII only).
    const QString pattern = QStringLiteral(" LIKE '%' || upper(:texte) || '%' ESCAPE '\\'");
    Stmt.setText(QStringLiteral("SELECT * FROM ") + nameDB + QStringLiteral(" WHERE upper(Nom)") + pattern +
                 QStringLiteral(" OR upper(Prenom)") + pattern +
                 QStringLiteral(" OR upper(Nom || ' ' || Prenom)") + pattern +
                 QStringLiteral(" ORDER BY nom, prenom"));
    Stmt.setParameter(QStringLiteral(":texte"), likeLiteral(texte));
    if (!Stmt.execute())
        return {};
    return childrenOf(Stmt.getResult());
}

void personneHandler::getAsynchAllPersonne(const QDate& jour, const CritereList& criteres) {
    m_jour = jour;
    // The criteria clause names the columns of mb_pointage and mb_activite.
    const CriteriaClause clause = sqlHandler::getClauseSql(criteres);
    aSynchStmt.setText(
        QStringLiteral("SELECT * FROM ") + nameDB +
        QStringLiteral(" WHERE EXISTS (SELECT 1 FROM MB_ACTIVITE JOIN MB_POINTAGE ON mb_pointage.CodePers = "
                       "mb_activite.CodePers AND mb_pointage.CodeActi = mb_activite.CodeActi WHERE "
                       "mb_activite.CodePers = ") +
        nameDB + QStringLiteral(".CodePers AND mb_pointage.Jour = :jour ") + clause.text +
        QStringLiteral(") ORDER BY nom, prenom"));
    aSynchStmt.setParameter(QStringLiteral(":jour"), dateFor(jour));
    clause.bindTo(aSynchStmt);
    logHandler::getInstance()->info(QStringLiteral("Début du chargement SQL des personnes"));
    m_chain.run(
        aSynchStmt, &personne::fromRow, [jour](personne& child) { child.loadAsynchActivites(jour); },
        [this](const PersonneList& children) { ListePersonne = children; },
        [this](int position, const PersonneList& children) { childDone(position, children); });
}

void personneHandler::childDone(int position, const PersonneList& children) {
    // About one event per hundredth of the list; none below 100 children.
    const int step = int(children.size()) / 100;
    // The zero test must come first, as the remainder by a zero step is undefined.
    if (step == 0 || position % step != 0)
        return;
    AvancementEvent progress(position, children.size(), children.at(position));
    dispatchEvent(progress);
}

PersonneList personneHandler::getAllPersonne(const QDate& jour, const CritereList& criteres) {
    logHandler::getInstance()->info(QStringLiteral("Début du chargement SQL des personnes"));
    const CriteriaClause clause = sqlHandler::getClauseSql(criteres);
    Stmt.setText(
        QStringLiteral("SELECT * FROM ") + nameDB +
        QStringLiteral(
            " WHERE EXISTS (SELECT 1 FROM MB_ACTIVITE JOIN MB_ELEMENT ON mb_element.CodePers = "
            "mb_activite.CodePers AND mb_element.CodeActi = mb_activite.CodeActi JOIN MB_POINTAGE ON "
            "mb_pointage.CodePers = mb_element.CodePers AND mb_pointage.CodeActi = "
            "mb_element.CodeActi AND mb_pointage.CodeElement = mb_element.CodeElement WHERE "
            "mb_activite.CodePers = ") +
        nameDB + QStringLiteral(".CodePers AND mb_pointage.Jour = :jour ") + clause.text +
        QStringLiteral(") ORDER BY nom, prenom"));
    Stmt.setParameter(QStringLiteral(":jour"), dateFor(jour));
    clause.bindTo(Stmt);
    PersonneList children;
    if (Stmt.execute())
        children = childrenOf(Stmt.getResult());
    for (const auto& child : children)
        child->loadActivites(jour);
    logHandler::getInstance()->info(QStringLiteral("Fin du chargement SQL des personnes"));
    return children;
}

PersonneList personneHandler::getAllPersonneRqInfoComp() {
    // Both tables of the information exist before they are read.
    structInfosCompHandler kindsStore;
    infosCompHandler linesStore;
    const QString infos = linesStore.nameDB;

    SqlConnection::Transaction transaction(_sqlConnection);

    Stmt.setText(QStringLiteral("select Code, Libelle from ") + kindsStore.nameDB +
                 QStringLiteral(" order by OrderInfo"));
    QStringList kinds;
    if (Stmt.execute())
        for (const SqlRow& row : Stmt.getResult().data)
            kinds.append(row.text(QStringLiteral("Code")));
    if (kinds.isEmpty()) {
        transaction.commit();
        return {};
    }

    Stmt.clearParameters();
    QStringList names;
    for (int i = 0; i < kinds.size(); ++i) {
        const QString name = QStringLiteral(":code%1").arg(i);
        names.append(name);
        Stmt.setParameter(name, kinds.at(i));
    }
    Stmt.text = QStringLiteral("DELETE FROM ") + infos + QStringLiteral(" WHERE Code NOT IN (") +
                names.join(QStringLiteral(", ")) + QStringLiteral(")");
    Stmt.execute();

    const QString period = refreshPeriod();
    QMap<QString, std::shared_ptr<personne>> due;
    auto collect = [&] {
        if (Stmt.execute())
            for (const auto& child : childrenOf(Stmt.getResult()))
                due.insert(child->CodePers(), child);
    };
    for (const QString& kind : std::as_const(kinds)) {
        Stmt.setText(
            QStringLiteral("SELECT * FROM ") + nameDB +
            QStringLiteral(" p WHERE NOT EXISTS (SELECT 1 FROM ") + infos +
            QStringLiteral(" i WHERE i.CodePers = p.CodePers AND i.Code = :codeStructInfo AND "
                           "(i.NumeroDossier IS NULL OR i.NumeroDossier = '' OR i.NumeroDossier = "
                           "p.NumDossier) AND i.DateChar IS NOT NULL AND i.DateChar > datetime('now', "
                           ":periode))"));
        Stmt.setParameter(QStringLiteral(":codeStructInfo"), kind);
        Stmt.setParameter(QStringLiteral(":periode"), period);
        collect();
    }
    Stmt.setText(QStringLiteral("SELECT * FROM ") + nameDB +
                 QStringLiteral(" WHERE DateChar IS NULL OR NOT (DateChar > datetime('now', :periode))"));
    Stmt.setParameter(QStringLiteral(":periode"), period);
    collect();

    transaction.commit();
    return due.values();
}

PersonneList personneHandler::getAllPersonneWOInfoComp() {
    infosCompHandler linesStore;
    Stmt.setText(QStringLiteral("SELECT * FROM ") + nameDB +
                 QStringLiteral(" p WHERE NOT EXISTS (SELECT 1 FROM ") + linesStore.nameDB +
                 QStringLiteral(" i WHERE i.CodePers = p.CodePers AND (i.NumeroDossier IS NULL OR "
                                "i.NumeroDossier = '' OR i.NumeroDossier = p.NumDossier))"));
    if (!Stmt.execute())
        return {};
    return childrenOf(Stmt.getResult());
}

std::shared_ptr<personne> personneHandler::getPersonne(const QString& codePers) {
    Stmt.setText(QStringLiteral("SELECT * FROM ") + nameDB + QStringLiteral(" WHERE CodePers = :codePers"));
    Stmt.setParameter(QStringLiteral(":codePers"), codePers);
    if (!Stmt.execute() || Stmt.getResult().isEmpty())
        return nullptr;
    return personne::fromRow(Stmt.getResult().data.first());
}

bool personneHandler::setXmlPersonne(const XmlElement& child, bool ownTransaction, bool check, bool refresh) {
    const QString codePers = ServerAnswer::text(child, QStringLiteral("CodePers"));
    // The same strings are passed at each call for this table, which is what lets a statement be
    // recognised from one child to the next; building them here would lose that.
    const LoadTexts& texts = loadTextsOf(nameDB);
    SqlParameters parameters;
    parameters.reserve(1 + texts.fields.size());
    parameters.append({QStringLiteral(":codePers"), codePers});
    for (const auto& [name, parameter] : texts.fields)
        parameters.append({parameter, ServerAnswer::text(child, name)});
    const QString& count = texts.count;
    const QString& insert = texts.insert;
    const QString& update = texts.update;
    // A child due for a refresh is rewritten, never inserted.
    switch (Upsert(Stmt, _sqlConnection)
                .run(ownTransaction, check, count, refresh ? update : insert, update, parameters)) {
    case Upsert::Outcome::Failed:
        return false;
    case Upsert::Outcome::NotCounted:
        // Ends before the activities, so none of them is written for this child, yet the caller
        // sees no failure and goes on.
        return true;
    case Upsert::Outcome::Written:
        break;
    }

    // Comes after the child's own row. The first activity that fails ends the method with false,
    // and the following ones are not tried.
    activiteHandler activities;
    for (const XmlElement& item : ServerAnswer::items(child, QStringLiteral("ListeActivites")))
        if (!activities.setXmlActivite(item, ownTransaction, check))
            return false;

    // Comes last, so a child whose row or activities could not be written keeps its lines. The
    // local store is not used by name: it is constructed so that the table exists before the
    // DELETE.
    if (refresh) {
        // Every line of the child goes, whatever its file number.
        infosCompHandler linesStore;
        if (!Upsert::execute(Stmt, QStringLiteral("DELETE from mb_infos_comp WHERE CodePers = :codePers"),
                             parameters))
            return false;
    }
    return true;
}

bool personneHandler::setPersonne(const personne& record, bool ownTransaction, bool check) {
    const QList<std::pair<QString, QString>> fields = {
        {QStringLiteral("Nom"), record.Nom()},
        {QStringLiteral("Prenom"), record.Prenom()},
        {QStringLiteral("Sexe"), record.Sexe()},
        {QStringLiteral("Age"), record.Age()},
        {QStringLiteral("NumDossier"), record.NumDossier()},
        {QStringLiteral("TypeIns"), record.TypeIns()},
        {QStringLiteral("Observation"), record.Observation()},
        {QStringLiteral("Observation2"), record.Observation2()},
        {QStringLiteral("RentreSeul"), record.RentreSeul()},
        {QStringLiteral("TelPortable"), record.TelPortable()},
        {QStringLiteral("Pai"), record.Pai()},
        {QStringLiteral("DroitImage"), record.DroitImage()},
        {QStringLiteral("Handicape"), record.Handicape()},
    };
    SqlParameters parameters = {{QStringLiteral(":codePers"), record.CodePers()}};
    QStringList columns = {QStringLiteral("CodePers")}, values = {QStringLiteral(":codePers")}, updates;
    for (const auto& [name, value] : fields) {
        const QString parameter = QLatin1Char(':') + name;
        parameters.append({parameter, value});
        columns.append(name);
        values.append(parameter);
        updates.append(name + QStringLiteral(" = ") + parameter);
    }
    const Upsert::Texts texts =
        Upsert::textsOf(nameDB, QStringLiteral(" WHERE CodePers = :codePers"), columns, values, updates);
    switch (Upsert(Stmt, _sqlConnection)
                .run(ownTransaction, check, texts.count, texts.insert, texts.update, parameters)) {
    case Upsert::Outcome::Failed:
        return false;
    case Upsert::Outcome::NotCounted:
        return true;
    case Upsert::Outcome::Written:
        break;
    }
    activiteHandler activities;
    for (const auto& activite : record.ListeActivites)
        if (activite && !activities.setActivite(*activite, ownTransaction, check))
            return false;
    return true;
}
