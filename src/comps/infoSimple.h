#pragma once

#include "comps/InfoCard.h"

// The card of a "LIBELL" block: its title and its first line's value.
class infoSimple : public InfoCard {
    Q_OBJECT
public:
    explicit infoSimple(QWidget* parent = nullptr);

    QLabel* lblValue;

    void setInfo(const infosCompGraph& info) override;
};
