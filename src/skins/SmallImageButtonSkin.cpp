/*
 * Fixes the small empty-box picture and switches the label part on.
 */
#include "skins/SmallImageButtonSkin.h"

SmallImageButtonSkin::SmallImageButtonSkin()
    : ImageSkin(QStringLiteral("assets/bt_case_decoche_small.svg"), true) {}
