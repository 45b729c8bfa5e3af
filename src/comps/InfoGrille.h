#pragma once

#include "comps/InfoCard.h"

#include <QLabel>

// One row of the "GRILLE" card's list: one label, 30 high, no space around.
class InfoGrilleInnerClass0 : public QLabel {
    Q_OBJECT
public:
    static constexpr int ROW_HEIGHT = 30;
    explicit InfoGrilleInnerClass0(const QString& text, QWidget* parent = nullptr);
};

// The card of a "GRILLE" block: its title and every line's value, one row
// each in the lines' order. The list grows to show every row; the screen
// that stacks the cards scrolls.
class InfoGrille : public InfoCard {
    Q_OBJECT
public:
    explicit InfoGrille(QWidget* parent = nullptr);

    QWidget* lstValue;
    // The rows shown, first line on top.
    QList<InfoGrilleInnerClass0*> rows() const;

    void setInfo(const infosCompGraph& info) override;

private:
    QVBoxLayout* m_rows;
};
