/*
 * Turns navigation keys into a new selected row, then scrolls just far enough to show it; other
 * keys go to the base list.
 */
#include "org/tessaloom/components/ListAutoComplete.h"

#include "platform/widgets/ItemRenderer.h"

#include <QKeyEvent>

ListAutoComplete::ListAutoComplete(QWidget* parent) : PooledList(parent) {
    setObjectName(QStringLiteral("list"));
    setFocusPolicy(Qt::NoFocus);
    viewport()->setFocusPolicy(Qt::NoFocus);
    setRowHeight(ROW_HEIGHT);
}

bool ListAutoComplete::navigate(int key) {
    const int count = dataProvider() ? dataProvider()->length() : 0;
    // A viewport of 264 pixels gives pages of 6 rows; page down then goes from no selection to row
    // 5, and next to 11 or the last row.
    const int page = qMax(1, viewport()->height() / ROW_HEIGHT);
    const int current = selectedIndex();
    int next = current;
    switch (key) {
    case Qt::Key_Up:
        next = current - 1;
        break;
    case Qt::Key_Down:
        next = current + 1;
        break;
    case Qt::Key_Home:
        next = 0;
        break;
    case Qt::Key_End:
        next = count - 1;
        break;
    case Qt::Key_PageUp:
        next = current - page;
        break;
    case Qt::Key_PageDown:
        next = current < 0 ? page - 1 : current + page;
        break;
    default:
        return false;
    }
    // Leaves before the bound below, whose upper end would be -1.
    if (count == 0)
        return true;
    next = qBound(0, next, count - 1);
    setSelectedIndex(next);
    showIndex(next);
    return true;
}

// Row 7 at position 0 in 264 pixels ends at 352, so the list scrolls to 88.
void ListAutoComplete::showIndex(int index) {
    const int top = index * ROW_HEIGHT;
    const int shown = viewport()->height();
    const int position = verticalScrollPosition();
    if (top < position)
        setVerticalScrollPosition(top);
    else if (top + ROW_HEIGHT > position + shown)
        setVerticalScrollPosition(top + ROW_HEIGHT - shown);
}

void ListAutoComplete::keyPressEvent(QKeyEvent* event) {
    if (navigate(event->key()))
        event->accept();
    else
        PooledList::keyPressEvent(event);
}
