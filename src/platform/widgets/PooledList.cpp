/*
 * Shows a view's items through a pool of rows that are rebound as the list scrolls. Changes of
 * scroll position, size, view or factory all lead to layoutPass(), which works out the visible
 * index range, keeps or rebinds rows and hides the spare ones. m_pool holds the rows made, while
 * m_bound maps the shown indexes to their rows and is rebuilt by the pass. Selection and the
 * pressed look come from an application-wide event filter, and the rows read the selection back
 * when they paint.
 */
#include "platform/widgets/PooledList.h"

#include "platform/widgets/ItemRenderer.h"

#include <QApplication>
#include <QMouseEvent>
#include <QScrollBar>
#include <QScroller>

PooledList::PooledList(QWidget* parent) : QAbstractScrollArea(parent) {
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    QScroller::grabGesture(viewport(), QScroller::TouchGesture);
    QScrollerProperties props = QScroller::scroller(viewport())->scrollerProperties();
    props.setScrollMetric(QScrollerProperties::HorizontalOvershootPolicy,
                          QVariant::fromValue(QScrollerProperties::OvershootAlwaysOff));
    QScroller::scroller(viewport())->setScrollerProperties(props);
    // Presses are seen before any widget of a row handles them.
    qApp->installEventFilter(this);
}

PooledList::~PooledList() {
    qApp->removeEventFilter(this);
    // The view is shared and may outlive the list, while its listener captures this list.
    if (m_view && m_viewListener)
        m_view->removeEventListener(m_viewListener);
}

void PooledList::setItemRenderer(RendererFactory factory) {
    m_factory = std::move(factory);
    qDeleteAll(m_pool);
    m_pool.clear();
    // The map holds pointers to the rows just deleted, so it is emptied before the pass looks at
    // it.
    m_bound.clear();
    layoutPass(true);
}

// A set height wins, then the first row's hint. The result is at least 1 in the fallbacks because
// layoutPass() divides by it.
int PooledList::rowHeight() const {
    if (m_rowHeight > 0)
        return m_rowHeight;
    if (!m_pool.isEmpty())
        return qMax(1, m_pool.first()->sizeHint().height());
    return 1;
}

void PooledList::setRowHeight(int height) {
    m_rowHeight = height;
    updateScrollRange();
    layoutPass(true);
}

void PooledList::setDataProvider(std::shared_ptr<CollectionView> view) {
    if (m_view && m_viewListener)
        m_view->removeEventListener(m_viewListener);
    m_viewListener = 0;
    m_view = std::move(view);
    if (m_view)
        m_viewListener = m_view->addEventListener(
            CollectionEvent::COLLECTION_CHANGE, [this](Event& e) { onCollectionChange(e); }, this);
    m_selectedIndex = -1;
    verticalScrollBar()->setValue(0);
    updateScrollRange();
    dispatchEvent(Event(DATA_PROVIDER_CHANGED));
    // Everything is rebound, since an index that stays visible now stands for an item of another
    // view.
    layoutPass(true);
}

void PooledList::onCollectionChange(Event& event) {
    const auto& change = static_cast<CollectionEvent&>(event);
    // The selection follows its item when items before it shift: with location 1 and count 2, a
    // selected index of 3 becomes 5, while 0 stays.
    if (change.kind() == CollectionEvent::Kind::Reset)
        m_selectedIndex = -1;
    else if (m_selectedIndex >= change.location())
        m_selectedIndex += change.count();
    updateScrollRange();
    layoutPass(true);
}

void PooledList::setSelectedIndex(int index) {
    if (index == m_selectedIndex)
        return;
    // Looked up before the index changes, so that both the row losing the selection and the one
    // gaining it repaint.
    ItemRenderer* before = rendererAt(m_selectedIndex);
    m_selectedIndex = index;
    if (before)
        before->update();
    if (ItemRenderer* now = rendererAt(index))
        now->update();
}

QVariant PooledList::selectedItem() const {
    return m_view ? m_view->getItemAt(m_selectedIndex) : QVariant();
}

int PooledList::verticalScrollPosition() const {
    return verticalScrollBar()->value();
}

void PooledList::setVerticalScrollPosition(int position) {
    // The scroll bar clamps to its range, so the range is brought up to date before the position
    // is set.
    updateScrollRange();
    verticalScrollBar()->setValue(position);
}

int PooledList::maxVerticalScrollPosition() const {
    return verticalScrollBar()->maximum();
}

void PooledList::updateScrollRange() {
    const int count = m_view ? m_view->length() : 0;
    // Twenty rows of 50 in a viewport 300 high give a maximum of 700; content shorter than the
    // viewport gives 0.
    const int content = count * rowHeight();
    const int visible = viewport()->height();
    verticalScrollBar()->setRange(0, qMax(0, content - visible));
    verticalScrollBar()->setPageStep(qMax(1, visible));
    verticalScrollBar()->setSingleStep(rowHeight());
}

ItemRenderer* PooledList::makeRenderer() {
    if (!m_factory)
        return nullptr;
    ItemRenderer* row = m_factory();
    if (!row)
        return nullptr;
    // The viewport owns the row from here on, and rowOf() recognises rows by this parent.
    row->setParent(viewport());
    m_pool.append(row);
    ++m_made;
    return row;
}

void PooledList::bindRenderer(ItemRenderer* renderer, int index) {
    // The index goes first, so that an overridden setData() already sees the row's new place and
    // selection.
    renderer->setItemIndex(index);
    renderer->setData(m_view->getItemAt(index));
}

void PooledList::layoutPass(bool rebindAll) {
    const int count = m_view ? m_view->length() : 0;
    const int position = verticalScrollBar()->value();
    const int visibleHeight = viewport()->height();
    // This empty range stands when there is no item or no factory: the loop below is skipped and
    // the whole pool is hidden.
    int first = 0;
    int last = -1;
    if (count > 0 && m_factory) {
        // The row height may come from the first row made.
        if (m_pool.isEmpty() && m_rowHeight <= 0 && !makeRenderer())
            return;
        const int rh = rowHeight();
        first = qBound(0, position / rh, count - 1);
        // The last visible pixel decides, so a row starting just below the viewport is left out.
        // At position 120 with rows of 50 and a height of 300, first is 2 and last is 419 / 50 =
        // 8.
        last = qMin(count - 1, (position + qMax(1, visibleHeight) - 1) / rh);
    }

    // Rows whose item scrolled out (or every row, on a rebinding) are free.
    QHash<int, ItemRenderer*> kept;
    if (!rebindAll)
        for (auto it = m_bound.cbegin(); it != m_bound.cend(); ++it)
            if (it.key() >= first && it.key() <= last)
                kept.insert(it.key(), it.value());
    QList<ItemRenderer*> free;
    // Comparing pointers also frees the hidden rows: their index -1 is not in the map, which then
    // yields null.
    for (ItemRenderer* row : std::as_const(m_pool))
        if (kept.value(row->itemIndex()) != row)
            free.append(row);
    // A row rebound keeps its index where it can, so a refresh binds each
    // shown row again to the place it showed.
    m_bound.clear();
    const int rh = rowHeight();
    const int w = viewport()->width();
    for (int index = first; index <= last; ++index) {
        ItemRenderer* row = kept.value(index);
        if (!row) {
            auto same = std::find_if(free.begin(), free.end(),
                                     [index](ItemRenderer* r) { return r->itemIndex() == index; });
            if (same != free.end()) {
                row = *same;
                free.erase(same);
            } else if (!free.isEmpty()) {
                row = free.takeFirst();
            } else {
                // The pool grows here when no free row is left to reuse. A factory that gives
                // nothing ends the loop, and the rows placed so far stay.
                row = makeRenderer();
                if (!row)
                    break;
            }
            bindRenderer(row, index);
        }
        m_bound.insert(index, row);
        // Rows are placed relative to the viewport: at position 120, index 2 with height 50 sits
        // at y = -20, partly cut off at the top.
        const QRect place(0, index * rh - position, w, rh);
        if (row->geometry() != place)
            row->setGeometry(place);
        // Asked relative to the viewport, since isVisible() would be false for all rows while the
        // list itself is hidden.
        if (!row->isVisibleTo(viewport()))
            row->show();
    }
    for (ItemRenderer* row : std::as_const(free)) {
        row->hide();
        // A spare row must carry no index, or a later pass could take it for the row that already
        // shows that item.
        row->setItemIndex(-1);
        row->setDown(false);
    }
    dispatchEvent(Event(UPDATE_COMPLETE));
}

// The base implementation is not called: rows are moved by their geometry, computed from the
// scroll bar's value, so the deltas are not needed.
void PooledList::scrollContentsBy(int, int) {
    layoutPass(false);
}

void PooledList::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // The range comes first because it may clamp the scroll position that the pass reads.
    updateScrollRange();
    layoutPass(false);
}

void PooledList::showEvent(QShowEvent* event) {
    QAbstractScrollArea::showEvent(event);
    updateScrollRange();
    layoutPass(false);
}

bool PooledList::viewportEvent(QEvent* event) {
    // The viewport paints nothing: rows cover it, the rest stays the list's background.
    return QAbstractScrollArea::viewportEvent(event);
}

// Climbs from a widget inside a row to the direct child of the viewport. The viewport itself, the
// list and objects elsewhere give null.
ItemRenderer* PooledList::rowOf(QObject* object) const {
    QWidget* area = viewport();
    for (QObject* o = object; o; o = o->parent()) {
        if (o->parent() == area)
            return qobject_cast<ItemRenderer*>(o);
        if (o == this)
            return nullptr;
    }
    return nullptr;
}

// Installed on the application, this sees the events of all its widgets, so rowOf() narrows them
// to this list's rows. The event is passed on afterwards, and the row still receives its press.
bool PooledList::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type == QEvent::MouseButtonPress || type == QEvent::TouchBegin) {
        if (ItemRenderer* row = rowOf(watched); row && row->itemIndex() >= 0) {
            setSelectedIndex(row->itemIndex());
            if (m_downRow && m_downRow != row)
                m_downRow->setDown(false);
            row->setDown(true);
            m_downRow = row;
        }
    } else if ((type == QEvent::MouseButtonRelease || type == QEvent::TouchEnd ||
                type == QEvent::TouchCancel) &&
               m_downRow) {
        // Any release ends the pressed look, wherever it lands. m_downRow is a QPointer, so a row
        // deleted meanwhile reads as null.
        m_downRow->setDown(false);
        m_downRow = nullptr;
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}
