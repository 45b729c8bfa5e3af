#include "model/personne.h"

#include "events/PropertyChangeEvent.h"
#include "platform/SqlTypes.h"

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
    if (row.contains(QStringLiteral("Id")))
        setId(row.integer(QStringLiteral("Id")));
    const auto read = [this, &row](const char* column, void (personne::*setter)(const QString&)) {
        const QString name = QLatin1String(column);
        if (row.contains(name))
            (this->*setter)(row.text(name));
    };
    read("Nom", &personne::setNom);
    read("CodePers", &personne::setCodePers);
    read("Prenom", &personne::setPrenom);
    read("Sexe", &personne::setSexe);
    read("NumDossier", &personne::setNumDossier);
    read("Age", &personne::setAge);
    read("TypeIns", &personne::setTypeIns);
    read("Observation", &personne::setObservation);
    read("Observation2", &personne::setObservation2);
    read("RentreSeul", &personne::setRentreSeul);
    read("TelPortable", &personne::setTelPortable);
    read("DateChar", &personne::setDateChar);
    read("Pai", &personne::setPai);
    read("DroitImage", &personne::setDroitImage);
    read("Handicape", &personne::setHandicape);
}

std::shared_ptr<personne> personne::fromRow(const SqlRow& row) {
    auto child = std::make_shared<personne>();
    child->readRow(row);
    return child;
}
