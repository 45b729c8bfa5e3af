/*
 * Fixes the empty-box picture and switches the label part on.
 */
#include "skins/MediumImageButtonSkin.h"

MediumImageButtonSkin::MediumImageButtonSkin()
    : ImageSkin(QStringLiteral("assets/bt_case_decoche.svg"), true) {}
