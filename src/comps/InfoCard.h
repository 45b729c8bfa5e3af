#pragma once

#include "model/infosCompGraph.h"

#include <QColor>
#include <QWidget>

class QLabel;
class QVBoxLayout;
class RoundedRect;

// What the three information cards share: a card as wide as its container,
// its rounded `background`, the header band `entete` with the title
// `lblTitle`, and a place for the value below. Every part exists from the
// construction, so a card can be filled before it is shown.
class InfoCard : public QWidget {
    Q_OBJECT
public:
    static constexpr int CORNER_RADIUS = 10;

    RoundedRect* background;
    RoundedRect* entete;
    QLabel* lblTitle;
    QColor backgroundFill{0xF0, 0xF0, 0xF0};
    QColor enteteFill{0xE4, 0xF3, 0xE4};

    // Fills the card with one block.
    virtual void setInfo(const infosCompGraph& info) = 0;

protected:
    explicit InfoCard(QWidget* parent);
    // The value's place under the header band.
    QVBoxLayout* valueArea() const { return m_valueArea; }
    void setTitle(const infosCompGraph& info);
    // A value label of a card: server text shown as plain text, wrapped at
    // its words.
    QLabel* newValueLabel(const QString& name, QWidget* parent) const;
    // The first line's value; a block without lines shows nothing.
    static QString firstValue(const infosCompGraph& info);

    void resizeEvent(QResizeEvent* event) override;

private:
    QVBoxLayout* m_valueArea;
};
