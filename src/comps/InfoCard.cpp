/*
 * Builds the shell of a card: a header band above an empty value area, with a rounded background
 * behind both. Derived cards put their widgets into valueArea() when constructed, then fill them
 * in setInfo() with the help of setTitle() and firstValue().
 */
#include "comps/InfoCard.h"

#include "comps/RoundedRect.h"

#include <QLabel>
#include <QVBoxLayout>

InfoCard::InfoCard(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);

    // The background stays out of the layout so that it can lie under the whole card;
    // resizeEvent() gives it its size.
    background = new RoundedRect(this);
    background->setObjectName(QStringLiteral("background"));
    background->setFill(backgroundFill);
    background->setCornerRadii(CORNER_RADIUS, CORNER_RADIUS);
    background->lower();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    entete = new RoundedRect(this);
    entete->setObjectName(QStringLiteral("entete"));
    entete->setFill(enteteFill);
    entete->setCornerRadii(CORNER_RADIUS, 0);
    auto* band = new QVBoxLayout(entete);
    band->setContentsMargins(10, 6, 10, 6);
    lblTitle = new QLabel(entete);
    lblTitle->setObjectName(QStringLiteral("lblTitle"));
    // Plain text keeps characters such as < and & as received instead of reading them as markup.
    lblTitle->setTextFormat(Qt::PlainText);
    // The screen does not scroll sideways: long texts wrap at their words.
    lblTitle->setWordWrap(true);
    band->addWidget(lblTitle);
    column->addWidget(entete);

    m_valueArea = new QVBoxLayout();
    m_valueArea->setContentsMargins(10, 6, 10, 8);
    m_valueArea->setSpacing(0);
    column->addLayout(m_valueArea);
}

void InfoCard::setTitle(const infosCompGraph& info) {
    lblTitle->setText(info.libelle + QStringLiteral(" : "));
}

QLabel* InfoCard::newValueLabel(const QString& name, QWidget* parent) const {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    return label;
}

QString InfoCard::firstValue(const infosCompGraph& info) {
    // The emptiness test must come first, since first() needs a non-empty list. A null first entry
    // also gives an empty string, and later lines are not tried.
    if (info.lstInfosComp.isEmpty() || !info.lstInfosComp.first())
        return QString();
    return info.lstInfosComp.first()->Value;
}

void InfoCard::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // rect() starts at 0,0 in the card's own coordinates, which are those its child is placed in.
    background->setGeometry(rect());
}
