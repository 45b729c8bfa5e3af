#pragma once

#include "handler/ChainedRead.h"
#include "model/critere.h"
#include "model/model.h"
#include "utils/dateutils/DateUtils.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariant>
#include <memory>

class SubListe;
class discipline;
class disciplineHandler;
class element;
class elementHandler;
class inscription;

// One activity of one child for a period (one row of MB_ACTIVITE) with its
// sub-items: elements when IsTap is 0, disciplines in numbered slots
// otherwise. Only the list that IsTap selects is ever loaded.
class Activite : public model {
public:
    // Kinds of activity (TypePtg).
    static inline const QString NORMAL = QStringLiteral("P");
    static inline const QString HORAIRE = QStringLiteral("H");

    Activite();
    ~Activite() override;

    QString CodePers;
    QString CodeActi;
    QString CodeActiEdi;
    QString LibelleActi;
    QString CodeStr;
    QString LibelleStr;
    QString CodeGRP;
    QString LibelleGRP;
    QString CodeEcole;
    QString LibelleEcole;
    QString CodeNiveau;
    QString LibelleNiveau;
    QString CodeClasse;
    QString LibelleClasse;
    QString TypePtg;
    QString TypePtgHorAvecPrev;
    int ordre = 0;
    int IsTap = 0;

    // Set as DateUtils::assignDate says: a date (QDateTime or QDate) or a
    // text read by DateUtils::strToDate; nothing (null) clears the field; any
    // other value, and a text that is no date, leave it unchanged. The
    // getters give a null QDateTime for no date.
    const QDateTime& DateDebut() const { return m_DateDebut; }
    void setDateDebut(const QVariant& value) { DateUtils::assignDate(m_DateDebut, value); }
    const QDateTime& DateFin() const { return m_DateFin; }
    void setDateFin(const QVariant& value) { DateUtils::assignDate(m_DateFin, value); }

    // Replaced by the loaders, never filled in place.
    QList<std::shared_ptr<element>> ListeElements;
    QList<std::shared_ptr<discipline>> ListeDisciplines;

    // The disciplines when IsTap is not 0, else the elements.
    QList<std::shared_ptr<SubListe>> getSubList() const;
    // The first sub-item of getSubList with this code and slot, or null.
    std::shared_ptr<SubListe> getSubElement(const QString& code, int creneau) const;
    // The first element of ListeElements with this code, or null.
    std::shared_ptr<element> getElement(const QString& code) const;
    // A blank sub-item of the activity's kind, for the grid header.
    std::shared_ptr<SubListe> newSubListe() const;

    // The child's sub-items of the day, each with its records.
    void initSubList(const QDate& day);
    void getElements(const QDate& day);
    void getDisciplines(const QDate& day);

    // The column sub-items of the day for the grid header, without records.
    void initAllSubList(const QString& codeActi, const QDate& day, const CritereList& criteres);
    void getAllElements(const QString& codeActi, const QDate& day);
    void getAllDisciplines(const QString& codeActi, const QDate& day, const CritereList& criteres);

    // A new holder; neither the day nor this activity is used.
    std::shared_ptr<inscription> getInscription(const QDate& day) const;

    // One level of the reading of a day's children: a new element (or
    // discipline) store reads the child's sub-items of the activity with
    // their records; on "result" they replace ListeElements (ListeDisciplines).
    // "result" or "error" is then dispatched from the activity.
    void loadAsynchElements(const QDate& day);
    void loadAsynchDisciplines(const QDate& day);

private:
    QDateTime m_DateDebut;
    QDateTime m_DateFin;
    ChainedRead<elementHandler> m_readElements;
    ChainedRead<disciplineHandler> m_readDisciplines;
};
