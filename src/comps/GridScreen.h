#pragma once

// What the list of rows and the header bar need of the attendance screen that
// holds them: bringing the scrolling header bar to a horizontal position
// (the screen passes it on to the list with no source row).
class GridScreen {
public:
    virtual ~GridScreen() = default;
    virtual void dispatchHorizontalScrollEvent(double position) = 0;
};

// A row whose cells scroll sideways: the list of rows reads and sets its
// position to keep every row in step.
class HorizontalScrollRow {
public:
    virtual ~HorizontalScrollRow() = default;
    virtual double horizontalScrollPosition() const = 0;
    virtual void setHorizontalScrollPosition(double position) = 0;
};
