/*
 * Fixes the picture path and flag that ImageSkin is built with.
 */
#include "skins/ptgHoraireButtonSkin.h"

ptgHoraireButtonSkin::ptgHoraireButtonSkin() : ImageSkin(QStringLiteral("assets/ico_horaire.svg"), false) {}
