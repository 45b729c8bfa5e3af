#pragma once

#include "comps/InfoCard.h"

// The card of a "MULTI" block: its title and its first line's value, which
// wraps at words over as many lines as it needs.
class InfoMulti : public InfoCard {
    Q_OBJECT
public:
    explicit InfoMulti(QWidget* parent = nullptr);

    QLabel* lblValue;

    void setInfo(const infosCompGraph& info) override;
};
