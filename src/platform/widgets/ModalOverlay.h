#pragma once

#include <QColor>
#include <QWidget>

// The veil under a modal pop-up: it covers the whole window, dims it and
// takes the presses meant for the screen behind.
class ModalOverlay : public QWidget {
    Q_OBJECT
public:
    ModalOverlay(QWidget* host, const QColor& color, qreal transparency);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QColor m_color;
};
