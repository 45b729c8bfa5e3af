#include "model/ptgHoraire.h"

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
