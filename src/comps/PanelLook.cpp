/*
 * Gives a widget its panel look in one call, through a shadow effect and a style sheet, each
 * replacing the one the widget had before.
 */
#include "comps/PanelLook.h"

#include <QColor>
#include <QGraphicsDropShadowEffect>
#include <QWidget>

void dressAsPanel(QWidget* panel, const QString& selector, const QString& extraRules) {
    auto* shadow = new QGraphicsDropShadowEffect(panel);
    shadow->setOffset(7, 7);
    shadow->setBlurRadius(12);
    shadow->setColor(QColor(0, 0, 0, 110));
    panel->setGraphicsEffect(shadow);
    // extraRules come last, so at equal specificity they win over the rules before them.
    panel->setStyleSheet(
        selector +
        QStringLiteral(" { background-color: white; border: 1px solid #CCCCCC; border-radius: 5px; }"
                       "QLabel#panelTitle { background-color: #E4F3E4; border-top-left-radius: 5px;"
                       " border-top-right-radius: 5px; }") +
        extraRules);
}
