#pragma once

#include "model/model.h"
#include "model/restriction.h"
#include "model/restrictionDate.h"

#include <QList>
#include <QString>
#include <memory>

class SqlRow;
class SoapNode;

// One filter criterion of the tablet. Its code names the columns it filters
// (Code + code on the attendance records and activities; "ACTI" the activity
// itself). Every field announces its changes ("propertyChange").
class critere : public model {
public:
    static inline const QString ACTI = QStringLiteral("ACTI");

    using RestrictionsList = QList<std::shared_ptr<restrictionDate>>;
    using ValuesList = QList<std::shared_ptr<restriction>>;

    const QString& CodeCritere() const { return m_CodeCritere; }
    void setCodeCritere(const QString& value);
    const QString& Libelle() const { return m_Libelle; }
    void setLibelle(const QString& value);
    const QString& SelectCode() const { return m_SelectCode; }
    void setSelectCode(const QString& value);
    const QString& SelectLibelle() const { return m_SelectLibelle; }
    void setSelectLibelle(const QString& value);
    const QString& Unic() const { return m_Unic; }
    void setUnic(const QString& value);
    // Carried with the record, never stored.
    const QString& Unique() const { return m_Unique; }
    void setUnique(const QString& value);
    int ordre() const { return m_ordre; }
    void setordre(int value);

    // The values chosen in the criterion step, in the order chosen.
    const RestrictionsList& Restrictions() const { return m_Restrictions; }
    void setRestrictions(const RestrictionsList& values);
    void addRestriction(const std::shared_ptr<restrictionDate>& value);

    // Every value of the criterion.
    const ValuesList& listeRestri() const { return m_listeRestri; }
    void setlisteRestri(const ValuesList& values);

    static std::shared_ptr<critere> fromRow(const SqlRow& row);
    // A criterion of the settings answer ("mbCritere") with its values
    // (decoded by the type registered for "mbRestrCritere"); an absent text
    // stays null, so that the table refuses a criterion without its label.
    static std::shared_ptr<critere> fromSoap(const SoapNode& node);

private:
    QString m_CodeCritere;
    QString m_Libelle;
    QString m_SelectCode;
    QString m_SelectLibelle;
    QString m_Unic;
    QString m_Unique;
    int m_ordre = 0;
    RestrictionsList m_Restrictions;
    ValuesList m_listeRestri;
};

// The chosen criteria, as they travel from one criterion step to the next.
using CritereList = QList<std::shared_ptr<critere>>;
