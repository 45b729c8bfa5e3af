#include "model/ptgHoraire.h"

#include "platform/Clock.h"
#if __has_include("utils/dateutils/DateUtils.h") // PENDING-DATEUTILS
#include "utils/dateutils/DateUtils.h"
#define HAS_DATEUTILS 1
#endif

ptgHoraire::ptgHoraire() = default;

ptgHoraire::ptgHoraire(const ptg& source) : ptg(source) { setIndicateurReel(source.IndicateurReel()); }

ptgHoraire::~ptgHoraire() = default;

void ptgHoraire::dechargerPointage() {
    setDateDecharg(Clock::now());
    setIndicateurPrevu(IndicateurReel());
#ifdef HAS_DATEUTILS
    setHeudeb(DateUtils::getHeureToInt(heureDebut()));
    setHeufin(DateUtils::getHeureToInt(heureFin()));
#endif
}
