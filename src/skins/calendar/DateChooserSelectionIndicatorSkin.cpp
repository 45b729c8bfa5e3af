/*
 * Starts the marker light grey until a valid style colour arrives.
 */
#include "skins/calendar/DateChooserSelectionIndicatorSkin.h"

DateChooserSelectionIndicatorSkin::DateChooserSelectionIndicatorSkin()
    : DateChooserMarkerSkin(QColor(0xF0, 0xF0, 0xF0)) {}
