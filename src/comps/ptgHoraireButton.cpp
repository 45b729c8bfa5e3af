/*
 * Stamps each tap with the clock's time and sends it on with the cell's codes. The constructor,
 * onCC and callers all choose the skin through setPrevu, which replaces the base's default one.
 */
#include "comps/ptgHoraireButton.h"

#include "events/HoraireChangeEvent.h"
#include "platform/Clock.h"
#include "skins/ptgHoraireButtonSkin.h"
#include "skins/ptgHorairePrevButtonSkin.h"

ptgHoraireButton::ptgHoraireButton(QWidget* parent) : ptgButton(parent) {
    resize(INITIAL_SIZE, INITIAL_SIZE);
    setPrevu(false);
}

ptgHoraireButton::~ptgHoraireButton() = default;

void ptgHoraireButton::setPrevu(bool value) {
    m_prevu = value;
    if (value)
        setSkin(std::make_unique<ptgHorairePrevButtonSkin>());
    else
        setSkin(std::make_unique<ptgHoraireButtonSkin>());
}

void ptgHoraireButton::onCC() {
    ptgButton::onCC();
    setPrevu(m_prevu);
}

void ptgHoraireButton::clic(Event&) {
    if (!isEnabled())
        return;
    // Stored before the dispatch, so a listener that calls heure() gets the same time as the event
    // carries.
    m_heure = Clock::now();
    dispatchEvent(
        HoraireChangeEvent(HORAIRE_CLICK, m_heure, m_typeHeure, CodeActi(), CodeEle(), CodeCreneau(), true));
}
