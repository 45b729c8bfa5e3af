#pragma once

#include <QDateTime>
#include <QString>
#include <QVariantMap>

class SoapNode;

// One attendance value as the unloading sends it to the server (service type
// "Pointage"). Setting DateComplete also sets its two local text forms,
// DatePointage "dd/MM/yyyy" and HeurePointage "HH:mm:ss". The fields the
// tablet never fills travel empty.
class Pointage {
public:
    static inline const QString PRESENT = QStringLiteral("O");
    static inline const QString ABSENT = QStringLiteral("A");

    const QString& DatePointage() const { return m_DatePointage; }
    void setDatePointage(const QString& value) { m_DatePointage = value; }
    const QDateTime& DateComplete() const { return m_DateComplete; }
    void setDateComplete(const QDateTime& value);
    const QString& HeurePointage() const { return m_HeurePointage; }
    void setHeurePointage(const QString& value) { m_HeurePointage = value; }

    QString NumeroIndividu;
    QString TypeIndividu;
    QString CodeBarre;
    QString NumeroInscription;
    QString CodeActivite;
    QString CodeActiviteUtilisateur;
    QString CodeElement;
    QString CodeElementutilisateur;
    QString CodeDiscipline;
    QString CodeDisciplineutilisateur;
    qint32 CodeCreneau = 0;
    QString CodeIndividuCVQ;
    QString NombreUnitesDixMiliemes;
    // Hour numbers (hours x 100 + minutes); 0 sends no hour.
    qint32 HeureDebut = 0;
    qint32 HeureFin = 0;
    QString IdentifiantPointage;
    // "O" present, "A" otherwise.
    QString IndicPresenceAbsence;
    QString CodeTarif;

    // The stored entry the value was built from; never sent. The unloading
    // marks the record unloaded only while the database still holds it.
    struct Saisie {
        QString IndicateurReel;
        QString HeureDeb;
        QString HeureFin;
        QString DatePtg;
        bool operator==(const Saisie&) const = default;
    };
    Saisie saisie;

    // The record as the SOAP client writes it: field name -> value.
    QVariantMap toSoap() const;
    static Pointage fromSoap(const SoapNode& node);

private:
    QString m_DatePointage;
    QDateTime m_DateComplete;
    QString m_HeurePointage;
};
