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
// its activities of the day being shown.
class personne : public model {
public:
    static inline const QString SEXE_MASCULIN = QStringLiteral("M");
    static inline const QString SEXE_FEMININ = QStringLiteral("F");

    personne();
    ~personne() override;

    // The child's activities of the shown day, each with its sub-items and
    // their records; replaced by each read, never filled in place.
    QList<std::shared_ptr<Activite>> ListeActivites;

    qint32 Id = 0;
    QString Nom = QStringLiteral("");
    QString CodePers = QStringLiteral("");
    QString Prenom = QStringLiteral("");
    QString Sexe = SEXE_MASCULIN;
    QString NumDossier;
    QString Age;
    QString TypeIns;
    QString Observation;
    QString Observation2;
    QString RentreSeul;
    QString TelPortable;
    QString DateChar;
    QString Pai;
    QString DroitImage;
    QString Handicape;
    // Unused: the information is read as display blocks by the information store.
    QVariant InfosComp;
    bool selected = false;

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
    ChainedRead<activiteHandler> m_read;
};

using PersonneList = QList<std::shared_ptr<personne>>;
