/*
 * Fixes the ticked picture and switches the label part on.
 */
#include "skins/MediumImageButtonSelectedSkin.h"

MediumImageButtonSelectedSkin::MediumImageButtonSelectedSkin()
    : ImageSkin(QStringLiteral("assets/bt_case_coche.svg"), true) {}
