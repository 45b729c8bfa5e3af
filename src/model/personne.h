#pragma once

#include "handler/ChainedRead.h"
#include "model/model.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>

class Activite;
class SqlRow;
class activiteHandler;
class ptg;

// A child, one row of MB_PERSONNE, identified everywhere by `CodePers`, with
// its activities of the day being shown. Every field announces its changes
// ("propertyChange").
class personne : public model {
public:
    static inline const QString SEXE_MASCULIN = QStringLiteral("M");
    static inline const QString SEXE_FEMININ = QStringLiteral("F");

    personne();
    ~personne() override;

    // The child's activities of the shown day, each with its sub-items and
    // their records; replaced by each read, never filled in place.
    QList<std::shared_ptr<Activite>> ListeActivites;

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
    // Unused: the information is read as display blocks by the information store.
    QVariant InfosComp;
    bool selected() const { return m_selected; }
    void setSelected(bool value);

    // Fills the fields that the row has a column for.
    void readRow(const SqlRow& row);
    static std::shared_ptr<personne> fromRow(const SqlRow& row);

    // One level of the reading of a day's children: a new activity store reads
    // the child's activities of the day with their sub-items and records; on
    // "result" they replace ListeActivites. "result" or "error" is then
    // dispatched from the child.
    void loadAsynchActivites(const QDate& day);
    // The same, read at once.
    void loadActivites(const QDate& day);

    // The first activity of ListeActivites with this code, or null.
    std::shared_ptr<Activite> getActivite(const QString& codeActi) const;
    // The record of that activity's sub-item for this code and slot, or null
    // as soon as a step finds nothing.
    std::shared_ptr<ptg> getPointage(const QString& codeActi, const QString& codeSubItem, int creneau) const;
    // The distinct file numbers of the child's records; none when it has none.
    std::optional<QStringList> getDossiers() const;

    // The entry of ListeActivites at that position, or null; setting a
    // position past the end appends.
    std::shared_ptr<Activite> getInscriptions(int key) const;
    void setInscriptions(const std::shared_ptr<Activite>& activite, int key);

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
    ChainedRead<activiteHandler> m_read;
};

using PersonneList = QList<std::shared_ptr<personne>>;
