/*
 * Lays out a left group, a middle button and a right group in one row inside hgroup, and wires the
 * two outer buttons. The middle button takes the spare width, so the side groups stay at their
 * ends. The height is read from the skin once, at construction, and applySize() carries it to the
 * buttons, their icons and the bar.
 */
#include "comps/BottomBar.h"

#include "model/tovakSkin.h"
#include "platform/widgets/MouseEvent.h"
#include "platform/widgets/ViewNavigator.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QPushButton>

BottomBar::BottomBar(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("BottomBar"));
    setAttribute(Qt::WA_StyledBackground);
    setProperty("styleName", QStringLiteral("bot"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    hgroup = new QWidget(this);
    hgroup->setObjectName(QStringLiteral("hgroup"));
    outer->addWidget(hgroup);
    auto* row = new QHBoxLayout(hgroup);
    row->setContentsMargins(5, 5, 5, 5);
    row->setSpacing(5);

    buttonGroupLeft = new QWidget(hgroup);
    buttonGroupLeft->setObjectName(QStringLiteral("buttonGroupLeft"));
    auto* left = new QHBoxLayout(buttonGroupLeft);
    left->setContentsMargins(0, 0, 0, 0);
    precBtn = new QPushButton(QStringLiteral("Retour"), buttonGroupLeft);
    precBtn->setObjectName(QStringLiteral("precBtn"));
    precBtn->setIcon(QIcon(QStringLiteral(":/assets/undo.svg")));
    left->addWidget(precBtn);
    row->addWidget(buttonGroupLeft);

    bot = new QPushButton(hgroup);
    bot->setObjectName(QStringLiteral("bot"));
    bot->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    row->addWidget(bot, 1);

    buttonGroupRight = new QWidget(hgroup);
    buttonGroupRight->setObjectName(QStringLiteral("buttonGroupRight"));
    auto* right = new QHBoxLayout(buttonGroupRight);
    right->setContentsMargins(0, 0, 0, 0);
    nextBtn = new QPushButton(QStringLiteral("Suivant"), buttonGroupRight);
    nextBtn->setObjectName(QStringLiteral("nextBtn"));
    nextBtn->setIcon(QIcon(QStringLiteral(":/assets/next.svg")));
    // Right-to-left layout puts the icon after the text, on the side the arrow leads to.
    nextBtn->setLayoutDirection(Qt::RightToLeft);
    right->addWidget(nextBtn);
    row->addWidget(buttonGroupRight);

    // navi is a guarded pointer that starts null and returns to null when the navigator is
    // destroyed; a click then does nothing.
    connect(precBtn, &QPushButton::clicked, this, [this] {
        if (navi)
            navi->popView();
    });
    connect(nextBtn, &QPushButton::clicked, this,
            [this] { dispatchEvent(MouseEvent(QStringLiteral("onNextClick"))); });
    // m_size must be set before applySize(), which reads it.
    m_size = tovakSkin::getInstance()->getbuttonHeight();
    applySize();
}

void BottomBar::btnNextEnable(bool enabled) {
    nextBtn->setEnabled(enabled);
}

// Index 0 puts the widget before nextBtn; a negative index appends it at the end. The cast relies
// on the constructor having given the group a QHBoxLayout.
void BottomBar::insertRightElement(QWidget* widget, int index) {
    static_cast<QHBoxLayout*>(buttonGroupRight->layout())->insertWidget(index, widget);
    // A widget that was explicitly hidden before would otherwise stay invisible in the bar.
    widget->show();
}

void BottomBar::applySize() {
    for (QPushButton* b : {precBtn, bot, nextBtn}) {
        b->setFixedHeight(m_size);
        // Multiplying first keeps the integer arithmetic right: a height of 50 gives icons of 30,
        // whereas 6 / 10 alone would be 0.
        b->setIconSize(QSize(m_size * 6 / 10, m_size * 6 / 10));
    }
    // The 10 covers the row's top and bottom margins of 5, so buttons of 50 need a bar of 60;
    // change them together.
    setFixedHeight(m_size + 10);
}
