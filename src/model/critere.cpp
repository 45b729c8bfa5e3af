#include "model/critere.h"

#include "events/PropertyChangeEvent.h"
#include "platform/SoapNode.h"
#include "platform/SqlTypes.h"

void critere::setCodeCritere(const QString& value) {
    PropertyChangeEvent::change(*this, m_CodeCritere, value, QStringLiteral("CodeCritere"));
}
void critere::setLibelle(const QString& value) {
    PropertyChangeEvent::change(*this, m_Libelle, value, QStringLiteral("Libelle"));
}
void critere::setSelectCode(const QString& value) {
    PropertyChangeEvent::change(*this, m_SelectCode, value, QStringLiteral("SelectCode"));
}
void critere::setSelectLibelle(const QString& value) {
    PropertyChangeEvent::change(*this, m_SelectLibelle, value, QStringLiteral("SelectLibelle"));
}
void critere::setUnic(const QString& value) {
    PropertyChangeEvent::change(*this, m_Unic, value, QStringLiteral("Unic"));
}
void critere::setUnique(const QString& value) {
    PropertyChangeEvent::change(*this, m_Unique, value, QStringLiteral("Unique"));
}
void critere::setordre(int value) {
    PropertyChangeEvent::change(*this, m_ordre, value, QStringLiteral("ordre"));
}

void critere::setRestrictions(const RestrictionsList& values) {
    PropertyChangeEvent::change(*this, m_Restrictions, values, QStringLiteral("Restrictions"));
}

// Appends to a copy and passes that to setRestrictions, so that the change is announced with the
// old list still in the field. With two values chosen, a third makes a new list of three and the
// field is replaced once. Appending to m_Restrictions itself would announce nothing. Duplicates
// are kept.
void critere::addRestriction(const std::shared_ptr<restrictionDate>& value) {
    RestrictionsList values = m_Restrictions;
    values.append(value);
    setRestrictions(values);
}

void critere::setlisteRestri(const ValuesList& values) {
    PropertyChangeEvent::change(*this, m_listeRestri, values, QStringLiteral("listeRestri"));
}

std::shared_ptr<critere> critere::fromRow(const SqlRow& row) {
    auto value = std::make_shared<critere>();
    // A row read without the id column leaves the id at its initial value.
    if (row.contains(QStringLiteral("id")))
        value->id = row.integer(QStringLiteral("id"));
    value->m_CodeCritere = row.text(QStringLiteral("CodeCritere"));
    value->m_Libelle = row.text(QStringLiteral("Libelle"));
    value->m_SelectCode = row.text(QStringLiteral("SelectCode"));
    value->m_SelectLibelle = row.text(QStringLiteral("SelectLibelle"));
    value->m_Unic = row.text(QStringLiteral("Unic"));
    value->m_ordre = row.integer(QStringLiteral("ordre"));
    // Unique and listeRestri keep their defaults here; fromSoap fills both.
    return value;
}

std::shared_ptr<critere> critere::fromSoap(const SoapNode& node) {
    auto value = std::make_shared<critere>();
    value->m_CodeCritere = node.text(QStringLiteral("CodeCritere"));
    value->m_Libelle = node.text(QStringLiteral("Libelle"));
    value->m_SelectCode = node.text(QStringLiteral("SelectCode"));
    value->m_SelectLibelle = node.text(QStringLiteral("SelectLibelle"));
    value->m_Unic = node.text(QStringLiteral("Unic"));
    value->m_Unique = node.text(QStringLiteral("Unique"));
    value->m_ordre = node.toInt(QStringLiteral("ordre"));
    value->m_listeRestri = node.list<std::shared_ptr<restriction>>(QStringLiteral("listeRestri"));
    return value;
}
