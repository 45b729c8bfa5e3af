/*
 * Builds an ImageSkin on the expected-hour picture, adding no behaviour itself.
 */
#include "skins/ptgHorairePrevButtonSkin.h"

ptgHorairePrevButtonSkin::ptgHorairePrevButtonSkin()
    : ImageSkin(QStringLiteral("assets/ico_horaire_prev.svg"), false) {}
