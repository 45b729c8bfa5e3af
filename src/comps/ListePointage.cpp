#include "comps/ListePointage.h"

#include "comps/GridScreen.h"
#include "platform/widgets/ItemRenderer.h"

#include <QScrollBar>
#include <QWheelEvent>
#include <cmath>

namespace {
// Sets a flag for the lifetime of a scope and restores its former value on
// every way out.
class FlagGuard {
public:
    explicit FlagGuard(bool& flag) : m_flag(flag), m_before(flag) { m_flag = true; }
    ~FlagGuard() { m_flag = m_before; }
    FlagGuard(const FlagGuard&) = delete;
    FlagGuard& operator=(const FlagGuard&) = delete;

private:
    bool& m_flag;
    bool m_before;
};
} // namespace

ListePointage::ListePointage(QWidget* parent) : PooledList(parent) {
    setObjectName(QStringLiteral("ListePointage"));
}

ListePointage::~ListePointage() = default;

GridScreen* ListePointage::lstPersView() const {
    if (m_screenObject.isNull() && m_screen && dynamic_cast<QObject*>(m_screen))
        return nullptr;
    return m_screen;
}

void ListePointage::setLstPersView(GridScreen* screen) {
    m_screen = screen;
    m_screenObject = dynamic_cast<QObject*>(screen);
}

void ListePointage::dispatchLabelClickEvent() {
    dispatchEvent(rendererClickEvent());
}

void ListePointage::dispatchHorizontalScrollEvent(QObject* source, double position) {
    if (m_inProgress)
        return;
    FlagGuard guard(m_inProgress);
    m_horizontalPosition = position;
    const QObjectList children = rowArea()->children();
    for (QObject* child : children) {
        if (child == source)
            continue;
        if (auto* row = dynamic_cast<HorizontalScrollRow*>(child);
            row && row->horizontalScrollPosition() != position)
            row->setHorizontalScrollPosition(position);
    }
    if (source)
        if (GridScreen* screen = lstPersView())
            screen->dispatchHorizontalScrollEvent(position);
}

void ListePointage::bindRenderer(ItemRenderer* renderer, int index) {
    PooledList::bindRenderer(renderer, index);
    // A row made or bound later joins the columns where the others stand;
    // its own change notice is not a user's scroll and is not broadcast.
    if (auto* row = dynamic_cast<HorizontalScrollRow*>(renderer);
        row && row->horizontalScrollPosition() != m_horizontalPosition) {
        FlagGuard guard(m_inProgress);
        row->setHorizontalScrollPosition(m_horizontalPosition);
    }
}

void ListePointage::applyWheel(double delta) {
    QScrollBar* bar = verticalScrollBar();
    const int limit = qMax(0, bar->maximum());
    const int current = bar->value();
    const int next = int(std::lround(current - delta * WHEEL_STEP));
    if (next >= 0 && next <= limit)
        bar->setValue(next);
    else if (delta > 0 && next < 0)
        bar->setValue(0);
    else if (delta < 0 && next > limit)
        bar->setValue(limit);
}

void ListePointage::wheelEvent(QWheelEvent* event) {
    // Reached for a wheel turned anywhere over the list: its rows take no
    // wheel. Qt's own scroll adds nothing to the list's rule.
    const QPoint steps = event->angleDelta();
    if (steps.y() != 0)
        applyWheel(steps.y() / 120.0);
    event->accept();
}
