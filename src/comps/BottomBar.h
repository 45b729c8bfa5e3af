#pragma once

#include "platform/EventDispatcher.h"
#include "platform/widgets/ScreenData.h"
#include "platform/widgets/ViewFactory.h"

#include <QPointer>
#include <QWidget>

class QHBoxLayout;
class QPushButton;
class ViewNavigator;

// The bar at the foot of the workflow screens: back, a middle button the
// screens use as a status line, and next. Back pops the screen at once; next
// only raises "onNextClick": the screen opens `nextPage` itself.
class BottomBar : public QWidget, public EventDispatcher {
    Q_OBJECT
public:
    explicit BottomBar(QWidget* parent = nullptr);

    QWidget* hgroup;
    QWidget* buttonGroupLeft;
    QPushButton* precBtn;
    QPushButton* bot;
    // Screens put their own buttons here before `nextBtn`, and may take it out.
    QWidget* buttonGroupRight;
    QPushButton* nextBtn;

    QPointer<ViewNavigator> navi;
    ViewFactory nextPage;
    ScreenData nextPageParam;

    void btnNextEnable(bool enabled);
    // The button height of the size class, which the bar's layout uses.
    int size() const { return m_size; }

    void insertRightElement(QWidget* widget, int index = 0);

private:
    void applySize();

    int m_size = 50;
};
