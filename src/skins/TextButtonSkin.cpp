/*
 * Paints just the button's elided text, and enforces a minimum size after each layout.
 */
#include "skins/TextButtonSkin.h"

#include <QAbstractButton>
#include <QPainter>

void TextButtonSkin::layoutDone() {
    QAbstractButton* button = host();
    // Each side is raised separately: 30 × 10 becomes 30 × 21. Once both reach 21 the test fails,
    // so later layouts don't set the size again.
    if (button && (button->minimumWidth() < MINIMUM_SIZE || button->minimumHeight() < MINIMUM_SIZE))
        button->setMinimumSize(qMax(button->minimumWidth(), MINIMUM_SIZE),
                               qMax(button->minimumHeight(), MINIMUM_SIZE));
}

bool TextButtonSkin::paint(QPainter& painter) {
    QAbstractButton* button = host();
    if (!button->isEnabled())
        painter.setOpacity(DISABLED_OPACITY);
    const QRect box = button->contentsRect();
    painter.setFont(button->font());
    painter.setPen(button->palette().color(QPalette::ButtonText));
    const QString shown = button->fontMetrics().elidedText(button->text(), Qt::ElideRight, box.width());
    painter.drawText(box, Qt::AlignCenter | Qt::TextSingleLine, shown);
    return true;
}
