#pragma once

#include "comps/ptgView.h"

#include <QPointer>
#include <QString>
#include <memory>

class BottomBar;
class CollectionView;
class PooledList;
class QPushButton;
class WaitIndicator;
class ptgPresenceButton;

// Base of the workflow screens that choose items in a list (the day list,
// the criterion steps): the list over the bottom bar, the home button and
// the select-all check box in the action bar, the wait indicator, and the
// taps and swipes that the screen answers.
class ptgListeView : public ptgView {
    Q_OBJECT
public:
    // The list, named by the screen; its rows are the list line height high.
    PooledList* liste;
    std::shared_ptr<CollectionView> listView;
    ptgPresenceButton* selAll;
    BottomBar* botBar;
    QPushButton* homeButton;
    QPointer<WaitIndicator> waitIndicator;

    // A tap on the row of that index (the list has selected it).
    virtual void rowTapped(int index) = 0;
    // A tap on the select-all check box, which has already inverted.
    virtual void selAll_click() = 0;
    // The next button's tap.
    virtual void gotoNextView() = 0;
    // -1 for a swipe to the left, +1 to the right.
    virtual void handleSwipe(int offsetX) = 0;

protected:
    ptgListeView(const QString& listName, QWidget* parent);
    void creationComplete() override;

    // With its text set before it is placed, so that it shows centred and
    // never with the default text first.
    void showWaitIndicator(const QString& text = QString());
    void closeWaitIndicator();
};
