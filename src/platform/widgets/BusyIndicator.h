#pragma once

#include <QColor>
#include <QTimer>
#include <QWidget>

// A spinning symbol telling that work is under way; it turns only while shown.
class BusyIndicator : public QWidget {
    Q_OBJECT
public:
    explicit BusyIndicator(QWidget* parent = nullptr);

    QColor symbolColor() const { return m_color; }
    void setSymbolColor(const QColor& color);
    QSize sizeHint() const override { return {50, 50}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QColor m_color = Qt::black;
    QTimer m_timer;
    int m_step = 0;
};
