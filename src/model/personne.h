#pragma once

#include "model/model.h"

#include <QList>
#include <QString>
#include <memory>

class SqlRow;

// A child, one row of MB_PERSONNE, identified everywhere by `CodePers`.
// Every field announces its changes ("propertyChange").
class personne : public model {
public:
    static inline const QString SEXE_MASCULIN = QStringLiteral("M");
    static inline const QString SEXE_FEMININ = QStringLiteral("F");

    qint32 Id() const { return m_Id; }
    void setId(qint32 value);
    const QString& Nom() const { return m_Nom; }
    void setNom(const QString& value);
    const QString& CodePers() const { return m_CodePers; }
    void setCodePers(const QString& value);
    const QString& Prenom() const { return m_Prenom; }
    void setPrenom(const QString& value);
    const QString& Sexe() const { return m_Sexe; }
    void setSexe(const QString& value);
    const QString& NumDossier() const { return m_NumDossier; }
    void setNumDossier(const QString& value);
    const QString& Age() const { return m_Age; }
    void setAge(const QString& value);
    const QString& TypeIns() const { return m_TypeIns; }
    void setTypeIns(const QString& value);
    const QString& Observation() const { return m_Observation; }
    void setObservation(const QString& value);
    const QString& Observation2() const { return m_Observation2; }
    void setObservation2(const QString& value);
    const QString& RentreSeul() const { return m_RentreSeul; }
    void setRentreSeul(const QString& value);
    const QString& TelPortable() const { return m_TelPortable; }
    void setTelPortable(const QString& value);
    const QString& DateChar() const { return m_DateChar; }
    void setDateChar(const QString& value);
    const QString& Pai() const { return m_Pai; }
    void setPai(const QString& value);
    const QString& DroitImage() const { return m_DroitImage; }
    void setDroitImage(const QString& value);
    const QString& Handicape() const { return m_Handicape; }
    void setHandicape(const QString& value);
    bool selected() const { return m_selected; }
    void setSelected(bool value);

    // Fills the fields that the row has a column for.
    void readRow(const SqlRow& row);
    static std::shared_ptr<personne> fromRow(const SqlRow& row);

private:
    qint32 m_Id = 0;
    QString m_Nom = QStringLiteral("");
    QString m_CodePers = QStringLiteral("");
    QString m_Prenom = QStringLiteral("");
    QString m_Sexe = SEXE_MASCULIN;
    QString m_NumDossier;
    QString m_Age;
    QString m_TypeIns;
    QString m_Observation;
    QString m_Observation2;
    QString m_RentreSeul;
    QString m_TelPortable;
    QString m_DateChar;
    QString m_Pai;
    QString m_DroitImage;
    QString m_Handicape;
    bool m_selected = false;
};

using PersonneList = QList<std::shared_ptr<personne>>;
