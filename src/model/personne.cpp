#include "model/personne.h"

#include "handler/activiteHandler.h"
#include "handler/pointageHandler.h"
#include "model/Activite.h"
#include "model/SubListe.h"
#include "model/ptg.h"
#include "platform/SqlTypes.h"

personne::personne() = default;
personne::~personne() = default;

void personne::readRow(const SqlRow& row) {
    const auto read = [&row](const char* column, QString& field) {
        const QString name = QLatin1String(column);
        if (row.contains(name))
            field = row.text(name);
    };
    if (row.contains(QStringLiteral("Id")))
        id = Id = row.integer(QStringLiteral("Id"));
    read("Nom", Nom);
    read("CodePers", CodePers);
    read("Prenom", Prenom);
    read("Sexe", Sexe);
    read("NumDossier", NumDossier);
    read("Age", Age);
    read("TypeIns", TypeIns);
    read("Observation", Observation);
    read("Observation2", Observation2);
    read("RentreSeul", RentreSeul);
    read("TelPortable", TelPortable);
    read("DateChar", DateChar);
    read("Pai", Pai);
    read("DroitImage", DroitImage);
    read("Handicape", Handicape);
}

std::shared_ptr<personne> personne::fromRow(const SqlRow& row) {
    auto child = std::make_shared<personne>();
    child->readRow(row);
    return child;
}

void personne::loadAsynchActivites(const QDate& day) {
    const QString code = CodePers;
    m_read.start(
        *this, [code, day](activiteHandler& store) { store.getAsynchActivites(code, day); },
        [this](activiteHandler& store) { ListeActivites = store.ListeActivite; });
}

void personne::loadActivites(const QDate& day) { ListeActivites = activiteHandler().getActivites(CodePers, day); }

std::shared_ptr<Activite> personne::getActivite(const QString& codeActi) const {
    for (const auto& activite : ListeActivites)
        if (activite && activite->CodeActi == codeActi)
            return activite;
    return nullptr;
}

std::shared_ptr<ptg> personne::getPointage(const QString& codeActi, const QString& codeSubItem, int creneau) const {
    const std::shared_ptr<Activite> activite = getActivite(codeActi);
    if (!activite)
        return nullptr;
    const std::shared_ptr<SubListe> item = activite->getSubElement(codeSubItem, creneau);
    if (!item)
        return nullptr;
    return item->getPointage(creneau);
}

std::optional<QStringList> personne::getDossiers() const { return pointageHandler().getDossiers(CodePers); }

std::shared_ptr<Activite> personne::getInscriptions(int key) const {
    return key >= 0 && key < ListeActivites.size() ? ListeActivites.at(key) : nullptr;
}

void personne::setInscriptions(const std::shared_ptr<Activite>& activite, int key) {
    if (key < 0)
        return;
    if (key < ListeActivites.size())
        ListeActivites[key] = activite;
    else
        ListeActivites.append(activite);
}
