/*
 * Keeps an on/off state and redraws by swapping the whole skin whenever it is written. Taps,
 * screens and onCC all go through setSelected, which asks tovakSkin for the kind matching the
 * state and createSkin for the object.
 */
#include "comps/ptgPresenceButton.h"

#include "events/ptgChangeEvent.h"
#include "model/tovakSkin.h"
#include "skins/ImageButtonSelectedSkin.h"
#include "skins/ImageButtonSkin.h"
#include "skins/MediumImageButtonSelectedSkin.h"
#include "skins/MediumImageButtonSkin.h"
#include "skins/SmallImageButtonSelectedSkin.h"
#include "skins/SmallImageButtonSkin.h"

ptgPresenceButton::ptgPresenceButton(QWidget* parent) : ptgButton(parent) {}

ptgPresenceButton::~ptgPresenceButton() = default;

std::unique_ptr<ImageSkin> ptgPresenceButton::createSkin(CheckBoxSkin kind) {
    switch (kind) {
    case CheckBoxSkin::SmallImageButtonSkin:
        return std::make_unique<SmallImageButtonSkin>();
    case CheckBoxSkin::SmallImageButtonSelectedSkin:
        return std::make_unique<SmallImageButtonSelectedSkin>();
    case CheckBoxSkin::MediumImageButtonSkin:
        return std::make_unique<MediumImageButtonSkin>();
    case CheckBoxSkin::MediumImageButtonSelectedSkin:
        return std::make_unique<MediumImageButtonSelectedSkin>();
    case CheckBoxSkin::ImageButtonSkin:
        return std::make_unique<ImageButtonSkin>();
    case CheckBoxSkin::ImageButtonSelectedSkin:
        return std::make_unique<ImageButtonSelectedSkin>();
    }
    // A value with no case above still gets a skin; setSkin ignores null and would leave the old
    // state drawn.
    return std::make_unique<MediumImageButtonSkin>();
}

void ptgPresenceButton::setSelected(bool value) {
    m_selected = value;
    setSkin(createSkin(tovakSkin::getInstance()->getButtonSkin(m_selected)));
}

void ptgPresenceButton::onCC() {
    ptgButton::onCC();
    setSelected(m_selected);
    tovakSkin* sizes = tovakSkin::getInstance();
    // Must follow the base onCC, which lets the button expand to fill its container; the fixed
    // size overrides that.
    setFixedSize(sizes->getbuttonWidth(), sizes->getbuttonHeight());
}

void ptgPresenceButton::clic(Event& event) {
    ptgButton::clic(event);
    // Inverted before the dispatch, so listeners get the new state: a tap on an unselected box
    // sends true.
    setSelected(!m_selected);
    dispatchEvent(ptgChangeEvent(BUTTON_CLICK, m_selected, CodeActi(), CodeEle(), CodeCreneau(), true));
}
