/*
 * Shows a block in a single label, rewritten on each setInfo(), so a block without lines clears
 * the previous value.
 */
#include "comps/InfoMulti.h"

#include <QLabel>
#include <QVBoxLayout>

InfoMulti::InfoMulti(QWidget* parent) : InfoCard(parent) {
    setObjectName(QStringLiteral("InfoMulti"));
    lblValue = newValueLabel(QStringLiteral("lblValue"), this);
    valueArea()->addWidget(lblValue);
}

void InfoMulti::setInfo(const infosCompGraph& info) {
    setTitle(info);
    lblValue->setText(firstValue(info));
}
