/*
 * Adds one value label to the card's value area at construction; each setInfo overwrites its text
 * and the title.
 */
#include "comps/infoSimple.h"

#include <QLabel>
#include <QVBoxLayout>

infoSimple::infoSimple(QWidget* parent) : InfoCard(parent) {
    setObjectName(QStringLiteral("infoSimple"));
    lblValue = newValueLabel(QStringLiteral("lblValue"), this);
    valueArea()->addWidget(lblValue);
}

void infoSimple::setInfo(const infosCompGraph& info) {
    setTitle(info);
    lblValue->setText(firstValue(info));
}
