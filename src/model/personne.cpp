/*
 * Keeps a child's fields and its activities of one day, and finds attendance records through them.
 * A database row is read through the public setters, so loading a child goes through the same
 * change events as editing one. The activities come from an activity store, either at once or
 * through the chained read, under the code in m_CodePers, which must therefore be set first. The
 * lookups by code, slot or position start from ListeActivites and find nothing while it is empty,
 * whereas the file numbers are asked of the record store at each call.
 */
#include "model/personne.h"

#include "events/PropertyChangeEvent.h"
#include "handler/activiteHandler.h"
#include "handler/pointageHandler.h"
#include "model/Activite.h"
#include "model/SubListe.h"
#include "model/ptg.h"
#include "platform/SqlTypes.h"

personne::personne() = default;
personne::~personne() = default;

// The identifier lives twice, in the base record and in m_Id. The base one is written first, so a
// listener told of the change already finds it up to date.
void personne::setId(qint32 value) {
    id = value;
    PropertyChangeEvent::change(*this, m_Id, value, QStringLiteral("Id"));
}
void personne::setNom(const QString& value) {
    PropertyChangeEvent::change(*this, m_Nom, value, QStringLiteral("Nom"));
}
void personne::setCodePers(const QString& value) {
    PropertyChangeEvent::change(*this, m_CodePers, value, QStringLiteral("CodePers"));
}
void personne::setPrenom(const QString& value) {
    PropertyChangeEvent::change(*this, m_Prenom, value, QStringLiteral("Prenom"));
}
void personne::setSexe(const QString& value) {
    PropertyChangeEvent::change(*this, m_Sexe, value, QStringLiteral("Sexe"));
}
void personne::setNumDossier(const QString& value) {
    PropertyChangeEvent::change(*this, m_NumDossier, value, QStringLiteral("NumDossier"));
}
void personne::setAge(const QString& value) {
    PropertyChangeEvent::change(*this, m_Age, value, QStringLiteral("Age"));
}
void personne::setTypeIns(const QString& value) {
    PropertyChangeEvent::change(*this, m_TypeIns, value, QStringLiteral("TypeIns"));
}
void personne::setObservation(const QString& value) {
    PropertyChangeEvent::change(*this, m_Observation, value, QStringLiteral("Observation"));
}
void personne::setObservation2(const QString& value) {
    PropertyChangeEvent::change(*this, m_Observation2, value, QStringLiteral("Observation2"));
}
void personne::setRentreSeul(const QString& value) {
    PropertyChangeEvent::change(*this, m_RentreSeul, value, QStringLiteral("RentreSeul"));
}
void personne::setTelPortable(const QString& value) {
    PropertyChangeEvent::change(*this, m_TelPortable, value, QStringLiteral("TelPortable"));
}
void personne::setDateChar(const QString& value) {
    PropertyChangeEvent::change(*this, m_DateChar, value, QStringLiteral("DateChar"));
}
void personne::setPai(const QString& value) {
    PropertyChangeEvent::change(*this, m_Pai, value, QStringLiteral("Pai"));
}
void personne::setDroitImage(const QString& value) {
    PropertyChangeEvent::change(*this, m_DroitImage, value, QStringLiteral("DroitImage"));
}
void personne::setHandicape(const QString& value) {
    PropertyChangeEvent::change(*this, m_Handicape, value, QStringLiteral("Handicape"));
}
void personne::setSelected(bool value) {
    PropertyChangeEvent::change(*this, m_selected, value, QStringLiteral("selected"));
}

void personne::readRow(const SqlRow& row) {
    // The columns read, each with its setter; a column the row lacks leaves its field as it is.
    using Setter = void (personne::*)(const QString&);
    // Paired by index with the column names below: entry 0 takes "Nom", entry 14 takes
    // "Handicape". Adding or moving a setter without doing the same to its name would put values
    // in the wrong fields.
    static const Setter setters[] = {
        &personne::setNom,        &personne::setCodePers,    &personne::setPrenom,
        &personne::setSexe,       &personne::setNumDossier,  &personne::setAge,
        &personne::setTypeIns,    &personne::setObservation, &personne::setObservation2,
        &personne::setRentreSeul, &personne::setTelPortable, &personne::setDateChar,
        &personne::setPai,        &personne::setDroitImage,  &personne::setHandicape};
    // Kept from one row to the next, one per thread, so that threads reading rows at the same time
    // share no state and need no lock.
    static thread_local SqlColumnPositions positions(
        {QStringLiteral("Nom"), QStringLiteral("CodePers"), QStringLiteral("Prenom"), QStringLiteral("Sexe"),
         QStringLiteral("NumDossier"), QStringLiteral("Age"), QStringLiteral("TypeIns"),
         QStringLiteral("Observation"), QStringLiteral("Observation2"), QStringLiteral("RentreSeul"),
         QStringLiteral("TelPortable"), QStringLiteral("DateChar"), QStringLiteral("Pai"),
         QStringLiteral("DroitImage"), QStringLiteral("Handicape"), QStringLiteral("Id")});
    const QList<int>& at = positions.of(row);
    // "Id" has no text setter and comes last among the names, so its index equals the number of
    // setters: 15 setters occupy 0 to 14, and "Id" is 15. A new column goes before it.
    const qsizetype id = std::size(setters);
    // A negative position means the row has no such column.
    if (at[id] >= 0)
        setId(row.integer(at[id]));
    for (qsizetype i = 0; i < id; ++i) {
        if (at[i] < 0)
            continue;
        // Taken out of the array before the call: GCC 12's bounds checks
        // (-fsanitize=bounds) compute a wrong index for a call made straight
        // through an array element, and the call then jumps to garbage.
        const Setter setter = setters[i];
        (this->*setter)(row.text(at[i]));
    }
}

// Fields without a column keep the defaults of a new child, for instance SEXE_MASCULIN for the
// sex.
std::shared_ptr<personne> personne::fromRow(const SqlRow& row) {
    auto child = std::make_shared<personne>();
    child->readRow(row);
    return child;
}

void personne::loadAsynchActivites(const QDate& day) {
    // Copied so that the read keeps the code and day it was started with, even if the child's code
    // changes afterwards.
    const QString code = m_CodePers;
    // The first function runs the query on the store, the second takes over its whole list once
    // the result is there. The old activities stay visible until then.
    m_read.start(
        *this, [code, day](activiteHandler& store) { store.getAsynchActivites(code, day); },
        [this](activiteHandler& store) { ListeActivites = store.ListeActivite; });
}

void personne::loadActivites(const QDate& day) {
    // The caller waits for the read, and the store is dropped as soon as its list has been
    // returned.
    ListeActivites = activiteHandler().getActivites(m_CodePers, day);
}

// Null entries are skipped, since setInscriptions can store them. The comparison is exact, case
// included.
std::shared_ptr<Activite> personne::getActivite(const QString& codeActi) const {
    for (const auto& activite : ListeActivites)
        if (activite && activite->CodeActi == codeActi)
            return activite;
    return nullptr;
}

std::shared_ptr<ptg> personne::getPointage(const QString& codeActi, const QString& codeSubItem,
                                           int creneau) const {
    const std::shared_ptr<Activite> activite = getActivite(codeActi);
    if (!activite)
        return nullptr;
    const std::shared_ptr<SubListe> item = activite->getSubElement(codeSubItem, creneau);
    if (!item)
        return nullptr;
    // The slot serves twice: above it helps choose the sub-item, here it chooses the record within
    // it.
    return item->getPointage(creneau);
}

std::optional<QStringList> personne::getDossiers() const {
    return pointageHandler().getDossiers(m_CodePers);
}

std::shared_ptr<Activite> personne::getInscriptions(int key) const {
    // The bounds are tested first because QList::at requires a valid index.
    return key >= 0 && key < ListeActivites.size() ? ListeActivites.at(key) : nullptr;
}

// With three activities, key 1 replaces the second one, while key 7 appends at position 3, not 7.
// A negative key changes nothing.
void personne::setInscriptions(const std::shared_ptr<Activite>& activite, int key) {
    if (key < 0)
        return;
    if (key < ListeActivites.size())
        ListeActivites[key] = activite;
    else
        ListeActivites.append(activite);
}
