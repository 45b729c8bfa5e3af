#include "model/ptgPresence.h"

#if __has_include("handler/parametreHandler.h") // PENDING-SETTINGS
#include "handler/parametreHandler.h"
#define HAS_SETTINGS 1
#endif
#include "platform/Clock.h"

ptgPresence::ptgPresence() = default;

ptgPresence::ptgPresence(const ptg& source) : ptg(source) {
    setIndicateurReel(source.IndicateurReel());
}

ptgPresence::~ptgPresence() = default;

void ptgPresence::setIndicateurReel(const QString& value) {
    ptg::setIndicateurReel(value);
    selected = value == PRESENT || value == QLatin1String("true");
}

void ptgPresence::dechargerPointage() {
    setDateDecharg(Clock::now());
    setIndicateurPrevu(IndicateurReel());
#ifdef HAS_SETTINGS
    parametreHandler parametres;
    if (parametres.getParametre(QStringLiteral("PA_TYPPTG")) == QLatin1String("P"))
        setIndicateurReel(ABSENT);
#endif
}
