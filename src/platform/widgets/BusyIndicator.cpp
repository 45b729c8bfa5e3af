/*
 * Draws a ring of spokes and moves the darkest one on at each tick of a timer; the show and hide
 * events start and stop that timer, so a hidden indicator asks for no repaints.
 */
#include "platform/widgets/BusyIndicator.h"

#include <QPainter>
#include <QtMath>

namespace {
constexpr int kSpokes = 12;
}

BusyIndicator::BusyIndicator(QWidget* parent) : QWidget(parent) {
    // Twelve steps of 80 ms make a full turn in just under a second.
    m_timer.setInterval(80);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_step = (m_step + 1) % kSpokes;
        update();
    });
}

void BusyIndicator::setSymbolColor(const QColor& color) {
    m_color = color;
    update();
}

void BusyIndicator::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    m_timer.start();
}

void BusyIndicator::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    m_timer.stop();
}

void BusyIndicator::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal side = qMin(width(), height());
    painter.translate(width() / 2.0, height() / 2.0);
    const qreal outer = side / 2.0;
    const qreal inner = outer * 0.45;
    QPen pen(m_color);
    pen.setWidthF(qMax(2.0, side / 12.0));
    pen.setCapStyle(Qt::RoundCap);
    for (int i = 0; i < kSpokes; ++i) {
        QColor c = m_color;
        // The spoke at the current step is darkest, the ones behind it fade.
        const int age = (m_step - i + kSpokes) % kSpokes;
        // At step 2, spoke 11 has age 3 and opacity 0.8; the oldest, age 11, keeps about 0.27.
        c.setAlphaF(1.0 - 0.8 * age / kSpokes);
        pen.setColor(c);
        painter.setPen(pen);
        const qreal angle = 2 * M_PI * i / kSpokes;
        const QPointF dir(qCos(angle), qSin(angle));
        // Shortened by the pen's width so that the round cap stays inside the widget.
        painter.drawLine(dir * inner, dir * (outer - pen.widthF()));
    }
}
