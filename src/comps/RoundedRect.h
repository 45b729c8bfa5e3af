#pragma once

#include <QColor>
#include <QWidget>

// A filled rectangle whose top and bottom corners have radii of their own:
// the background and the header band of the information cards.
class RoundedRect : public QWidget {
    Q_OBJECT
public:
    explicit RoundedRect(QWidget* parent = nullptr);

    QColor fill() const { return m_fill; }
    void setFill(const QColor& fill);
    void setCornerRadii(int top, int bottom);
    int topRadius() const { return m_top; }
    int bottomRadius() const { return m_bottom; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_fill = Qt::white;
    int m_top = 0;
    int m_bottom = 0;
};
