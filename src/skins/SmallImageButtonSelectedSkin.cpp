/*
 * Fixes the small ticked picture and switches the label part on.
 */
#include "skins/SmallImageButtonSelectedSkin.h"

SmallImageButtonSelectedSkin::SmallImageButtonSelectedSkin()
    : ImageSkin(QStringLiteral("assets/bt_case_coche_small.svg"), true) {}
