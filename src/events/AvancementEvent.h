#pragma once

#include "platform/ProgressEvent.h"

#include <memory>

class personne;

// Progress of the reading of a day's children: the child whose activities
// have just been read (Perso), its position from 0 as the amount loaded and
// the number of children as the total. Bubbles, cancelable.
class AvancementEvent : public ProgressEvent {
public:
    AvancementEvent(qint64 position, qint64 total, std::shared_ptr<personne> perso)
        : ProgressEvent(position, total), Perso(std::move(perso)) {}

    std::shared_ptr<personne> Perso;

    std::unique_ptr<Event> clone() const override { return std::make_unique<AvancementEvent>(*this); }
};
