#pragma once

#include "model/ptg.h"

// The record of a sub-item of kind "N": a check box, present or absent.
class ptgPresence : public ptg {
public:
    ptgPresence();
    // See ptg(const ptg&); the tick follows the copied entered indicator.
    explicit ptgPresence(const ptg& source);
    ptgPresence(const ptgPresence& source) : ptgPresence(static_cast<const ptg&>(source)) {}
    ~ptgPresence() override;

    // Storing the entered indicator ticks the record for "P" or "true" and
    // unticks it for anything else.
    void setIndicateurReel(const QString& value) override;
    // Sent: unload stamp now, the expected value takes the entered one, and in
    // entry mode "P" the entered value starts again from absent.
    void dechargerPointage() override;

    bool isSelected() const { return selected; }
    bool isPrevSelected() const { return IndicateurPrevu() == PRESENT; }

    // Whether the check box is ticked. Readers set it directly; the entry
    // rules go through the setters.
    bool selected = false;
};
