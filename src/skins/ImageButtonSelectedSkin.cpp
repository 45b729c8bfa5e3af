/*
 * Fixes the ticked picture and switches the label part on.
 */
#include "skins/ImageButtonSelectedSkin.h"

ImageButtonSelectedSkin::ImageButtonSelectedSkin()
    : ImageSkin(QStringLiteral("assets/bt_case_coche.svg"), true) {}
