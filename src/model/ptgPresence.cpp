#include "model/ptgPresence.h"

#include "handler/parametreHandler.h"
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
    parametreHandler parametres;
    if (parametres.getParametre(QStringLiteral("PA_TYPPTG")).value_or(QString()) == QLatin1String("P"))
        setIndicateurReel(ABSENT);
}
