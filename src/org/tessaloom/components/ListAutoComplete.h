#pragma once

#include "platform/widgets/PooledList.h"

class QKeyEvent;

// The drop-down list of the search field. It never takes the keyboard focus,
// which stays in the field: the field hands it the navigation keys, and each
// key it receives moves its selection once and shows the row selected.
class ListAutoComplete : public PooledList {
    Q_OBJECT
public:
    static constexpr int ROW_HEIGHT = 44;
    explicit ListAutoComplete(QWidget* parent = nullptr);

    // Up, down, home, end, page up and page down: true when the key moved
    // the selection (or would have, on an empty list).
    bool navigate(int key);
    // Scrolls so that the row of that index is shown whole.
    void showIndex(int index);

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
