/*
 * Covers its parent with a picture until the timer begun by start() has run out and dismiss() has
 * been called, in either order. Both routes lead to finishIfDue(), which hides the widget and
 * emits finished() once. A filter on the parent keeps the cover at the parent's size.
 */
#include "platform/widgets/SplashScreen.h"

#include <QEvent>
#include <QPainter>

SplashScreen::SplashScreen(const QPixmap& picture, int minimumMs, QWidget* parent)
    : QWidget(parent), m_picture(picture), m_minimumMs(minimumMs) {
    setObjectName(QStringLiteral("splashScreen"));
    m_timer.setSingleShot(true);
    // Never shorter than its minimum.
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_elapsed = true;
        finishIfDue();
    });
    if (parent) {
        setGeometry(parent->rect());
        parent->installEventFilter(this);
    }
    hide();
}

void SplashScreen::start() {
    show();
    raise();
    m_timer.start(m_minimumMs);
}

void SplashScreen::dismiss() {
    m_dismissed = true;
    finishIfDue();
}

void SplashScreen::finishIfDue() {
    // Whichever condition comes first stops here and waits for the other; m_done stops a repeated
    // dismiss() from emitting finished() again.
    if (m_done || !m_dismissed || !m_elapsed)
        return;
    m_done = true;
    hide();
    emit finished();
}

void SplashScreen::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (m_picture.isNull())
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // A 400 x 200 picture in an 800 x 600 window is scaled to 800 x 400 and drawn at y = (600 -
    // 400) / 2 = 100.
    const QSize fitted = m_picture.size().scaled(size(), Qt::KeepAspectRatio);
    const QRect target(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
    painter.drawPixmap(target, m_picture);
}

bool SplashScreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parent() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}
