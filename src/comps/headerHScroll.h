#pragma once

#include "comps/header.h"

class QScrollArea;

// The header bar of a day wider than the screen: the bar of header (field,
// titles, column buttons, counts, select-all, "inputChange", enabling,
// lines) whose activity blocks sit side by side in g, a group scrolled
// sideways under a bar always shown, while the filter group gr keeps at
// least 400 pixels. Each change of g's position goes to the screen
// (lstPersView), which moves the rows; the screen moves the bar back in step
// with setHorizontalScrollPosition.
class headerHScroll : public header {
    Q_OBJECT
public:
    static constexpr int FILTER_WIDTH = 400;

    explicit headerHScroll(QWidget* parent = nullptr);
    ~headerHScroll() override;

    QWidget* gr() const { return m_gr; }
    QWidget* g() const { return m_g; }
    QScrollArea* scroller() const { return m_scroller; }
    // The width of the blocks side by side: one header column per column of
    // the rows, so the bar's columns and the rows' cells agree at every position.
    int totalWidthAct() const { return m_totalWidthAct; }

    double horizontalScrollPosition() const;
    void setHorizontalScrollPosition(double position) override;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void afficherElements() override;
    void placeChildren() override;

private:
    // Shares the bar's width between the filter group and the scroller; from
    // the first layout pass on that gives the filter group 400, it keeps 400.
    void shareWidth(bool layoutPass);
    void horizontalScrollChange();

    QWidget* m_gr = nullptr;
    QWidget* m_g = nullptr;
    QScrollArea* m_scroller = nullptr;
    int m_totalWidthAct = 0;
    bool m_filterFixed = false;
};
