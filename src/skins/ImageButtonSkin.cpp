/*
 * Fixes the empty-box picture and switches the label part on.
 */
#include "skins/ImageButtonSkin.h"

ImageButtonSkin::ImageButtonSkin() : ImageSkin(QStringLiteral("assets/bt_case_decoche.svg"), true) {}
