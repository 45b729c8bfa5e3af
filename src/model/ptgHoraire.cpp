/*
 * Applies the entry rules of an hours record. Each setter derives the presence indicator from the
 * hour it is given, then has the base class store an accepted hour, or a neighbouring minute when
 * arrival and departure would cross. One HourEntry spans the whole setter, so a failed save undoes
 * hours, indicator and stamps together.
 */
#include "model/ptgHoraire.h"

#include "events/HoraireChangeEvent.h"
#include "platform/Clock.h"
#include "utils/dateutils/DateUtils.h"

ptgHoraire::ptgHoraire() = default;

ptgHoraire::ptgHoraire(const ptg& source) : ptg(source) {
    setIndicateurReel(source.IndicateurReel());
}

ptgHoraire::~ptgHoraire() = default;

void ptgHoraire::dechargerPointage() {
    setDateDecharg(Clock::now());
    setIndicateurPrevu(IndicateurReel());
    setHeudeb(DateUtils::getHeureToInt(heureDebut()));
    setHeufin(DateUtils::getHeureToInt(heureFin()));
}

void ptgHoraire::setHeureDebut(const QDateTime& value) {
    // Opened before the indicator is touched, since a failed save goes back to the state seen at
    // this opening. The entry of the base setter called below nests inside it.
    const HourEntry entry(*this, HoraireChangeEvent::DEBUT);
    if (refuseMidnight(value, HoraireChangeEvent::DEBUT))
        return;
    const QString ptgAuto = subItemPtgAuto();
    if (value.isValid())
        setIndicateurReel(PRESENT);
    else if (!_heureFin.isValid() || m_ptgAuto == QLatin1String("F"))
        setIndicateurReel(ABSENT);

    if (arrivalAccepted(value, ptgAuto)) {
        ptg::setHeureDebut(value);
        setDatePtg(Clock::now());
        setDateDecharg(QVariant());
        savePointage();
        raiseHoraireChange(value, HoraireChangeEvent::DEBUT);
    } else if (n(value) >= n(_heureFin)) {
        // Once refused, an arrival at 17:00 against a departure at 16:30 compares 1700 with 1630:
        // 16:29 is stored and the message names 16:30.
        const QDateTime fin = _heureFin;
        // A departure at 00:01 leaves no earlier hour to take.
        const QDateTime nearest = DateUtils::dateAdd(DateUtils::MINUTES, -1, fin);
        if (!isMidnight(nearest))
            ptg::setHeureDebut(nearest);
        raiseHoraireErreur(MSG_DEBUT_APRES_FIN + DateUtils::afficherHeure(fin), HoraireChangeEvent::DEBUT);
    } else {
        raiseHoraireErreur(MSG_ANNULER_DEBUT, HoraireChangeEvent::DEBUT);
    }
}

void ptgHoraire::setHeureFin(const QDateTime& value) {
    const HourEntry entry(*this, HoraireChangeEvent::FIN);
    if (refuseMidnight(value, HoraireChangeEvent::FIN))
        return;
    if (value.isValid())
        setIndicateurReel(PRESENT);
    else if (!_heureDebut.isValid() || m_ptgAuto == QLatin1String("O"))
        setIndicateurReel(ABSENT);

    // Tested first, so that the branches below can count on a valid arrival; clearing a departure
    // without an arrival ends here too.
    if (!_heureDebut.isValid()) {
        // The indicator set above reaches the table with the next save.
        raiseHoraireErreur(MSG_FIN_SANS_DEBUT, HoraireChangeEvent::FIN);
    } else if (!value.isValid() || n(value) >= n(_heureDebut)) {
        ptg::setHeureFin(value);
        raiseHoraireChange(value, HoraireChangeEvent::FIN);
        setDatePtg(Clock::now());
        setDateDecharg(QVariant());
        savePointage();
    } else {
        const QDateTime debut = _heureDebut;
        // Compares times of day only, whatever the day of the record: arrival 9:00 and clock 8:00
        // give 900 >= 800, hence the empty message.
        const bool debutAVenir = n(debut) >= n(Clock::now());
        // An arrival at 23:59 leaves no later hour to take.
        const QDateTime nearest = DateUtils::dateAdd(DateUtils::MINUTES, 1, debut);
        if (!isMidnight(nearest))
            ptg::setHeureFin(nearest);
        if (debutAVenir)
            raiseHoraireErreur(QString(""), HoraireChangeEvent::FIN);
        else
            raiseHoraireErreur(MSG_FIN_AVANT_DEBUT + DateUtils::afficherHeure(debut),
                               HoraireChangeEvent::FIN);
    }
}
