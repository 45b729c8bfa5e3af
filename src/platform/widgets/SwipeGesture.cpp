/*
 * Filters the mouse events of the whole application and turns a left press and release within the
 * area into swiped(), letting both events through.
 */
#include "platform/widgets/SwipeGesture.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>
#include <cstdlib>

SwipeGesture::SwipeGesture(QWidget* area) : QObject(area), m_area(area) {
    // The controls of the screen take the presses: watch them all.
    qApp->installEventFilter(this);
}

SwipeGesture::~SwipeGesture() {
    qApp->removeEventFilter(this);
}

bool SwipeGesture::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease)
        return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!m_area || !widget || !m_area->isVisible() || (widget != m_area && !m_area->isAncestorOf(widget)))
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton)
        return false;
    const QPoint at = mouse->globalPosition().toPoint();
    if (type == QEvent::MouseButtonPress) {
        m_start = at;
        m_pressed = true;
        return false;
    }
    if (!m_pressed)
        return false;
    // A release that a control ignores is offered to its parent as well and passes here again;
    // clearing the flag makes the swipe count once.
    m_pressed = false;
    const int dx = at.x() - m_start.x();
    const int dy = at.y() - m_start.y();
    // A dx of -80 with a dy of 30 emits -1, since 80 > 60; with a dy of 40 it emits nothing, since
    // 80 is not greater than 80.
    if (std::abs(dx) >= kMinDistance && std::abs(dx) > 2 * std::abs(dy))
        emit swiped(dx < 0 ? -1 : 1);
    return false;
}
