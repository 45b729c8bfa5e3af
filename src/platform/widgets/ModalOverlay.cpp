/*
 * Covers its host with a translucent colour and accepts mouse presses and releases, so they do not
 * propagate to the host. An event filter keeps it at the host's size; the host must not be null.
 */
#include "platform/widgets/ModalOverlay.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

ModalOverlay::ModalOverlay(QWidget* host, const QColor& color, qreal transparency)
    : QWidget(host), m_color(color) {
    setObjectName(QStringLiteral("modalOverlay"));
    // Clamped to the range an alpha value allows: 1.4 becomes 1, fully opaque.
    m_color.setAlphaF(qBound(0.0, transparency, 1.0));
    setGeometry(host->rect());
    host->installEventFilter(this);
}

void ModalOverlay::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), m_color);
}

void ModalOverlay::mousePressEvent(QMouseEvent* event) {
    event->accept();
}
void ModalOverlay::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
}

bool ModalOverlay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parent() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}
