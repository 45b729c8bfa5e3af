/*
 * Shows an arrowed bubble beside a button and closes it when the button or the user moves on.
 * open() adds it to the window's pop-ups, place() picks the side and the geometry, and
 * layOutParts() divides that geometry between content and arrow. While it is open, a filter on the
 * whole application looks for outside presses and for changes to the button or its ancestors.
 * close() clears m_open before anything else, so the hide it causes does not close a second time.
 */
#include "platform/widgets/Callout.h"

#include "platform/widgets/PopUpManager.h"
#include "skins/PointageStyle.h"

#include <QApplication>
#include <QEvent>
#include <QLayout>
#include <QPainter>

namespace {
// Qt can report the second press of a double click as MouseButtonDblClick alone, so that type
// counts as a press too.
bool isPress(QEvent::Type type) {
    return type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick ||
           type == QEvent::TouchBegin;
}
} // namespace

Callout::Callout(QWidget* owner) : PopUp(owner) {
    // The skin draws the bubble; the area around the arrow stays clear.
    setAttribute(Qt::WA_StyledBackground, false);
    setSkin(PointageStyle::calloutSkin());
}

// Clearing m_open makes the filter inert. Teardown goes through watchButton() rather than close(),
// so no closed() is sent from here.
Callout::~Callout() {
    m_open = false;
    watchButton(false);
}

// A null skin is ignored, so m_skin stays set once the constructor has run; the size and paint
// code relies on that. The old arrow is deleted before the new skin makes its own, while the
// content area and its controls are kept.
void Callout::setSkin(std::unique_ptr<callOutBgSkin> skin) {
    if (!skin)
        return;
    delete m_arrow;
    m_skin = std::move(skin);
    m_arrow = m_skin->createChildren(*this);
    m_arrow->setDirection(m_direction);
    updateGeometry();
    layOutParts();
}

void Callout::createBaseChildren() {
    if (m_content)
        return;
    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("contentGroup"));
}

void Callout::setBackgroundColor(const QColor& color) {
    m_background = color;
    update();
}

// Content plus the inset on both sides, plus the arrow's band on the side it takes. With content
// 100x40, an inset of 8 and a band of 10, the result is 126x56 for Left or Right and 116x66
// otherwise.
QSize Callout::sizeHint() const {
    const int inset = 2 * m_skin->contentInset();
    // A widget without a layout hints -1x-1; the last expandedTo() keeps that from reducing the
    // size.
    QSize s = m_content->sizeHint().expandedTo(m_content->minimumSizeHint()).expandedTo(QSize(0, 0));
    s += QSize(inset, inset);
    const int band = m_skin->arrowSize().height();
    if (m_direction == ArrowDirection::Left || m_direction == ArrowDirection::Right)
        s.rwidth() += band;
    else
        s.rheight() += band;
    return s;
}

QSize Callout::minimumSizeHint() const {
    return sizeHint();
}

bool Callout::open(QWidget* button) {
    if (!button || !button->isVisible() || !button->isEnabled())
        return false;
    // The same button again: only the place and the remembered position are renewed, with no
    // second opened().
    if (m_open && button == m_button) {
        place();
        m_buttonPosition = buttonPosition();
        return true;
    }
    if (m_open)
        close();
    m_button = button;
    PopUpManager::addPopUp(this, button, false);
    // Set before place() and the filter; events arriving during addPopUp() are ignored because
    // m_open is still false.
    m_open = true;
    place();
    raise();
    m_buttonPosition = buttonPosition();
    watchButton(true);
    emit opened();
    return true;
}

void Callout::close() {
    if (!m_open)
        return;
    m_open = false;
    watchButton(false);
    PopUpManager::removePopUp(this);
    // A plain hide leaves the window's list of pop-ups as it was.
    if (isVisible())
        hide();
    emit closed();
}

// Measured within the window, so dragging the whole window leaves the value unchanged and the
// callout open.
QPoint Callout::buttonPosition() const {
    return m_button ? m_button->mapTo(m_button->window(), QPoint()) : QPoint();
}

void Callout::watchButton(bool on) {
    QObject::disconnect(m_buttonGone);
    if (on) {
        // The filter sits on the application because a press may land on any widget, and a move or
        // hide may come from any ancestor of the button.
        qApp->installEventFilter(this);
        // Needed beside the filter, since a destroyed button can no longer be compared with the
        // widget of an event.
        m_buttonGone = connect(m_button, &QObject::destroyed, this, [this] { close(); });
    } else if (qApp) {
        qApp->removeEventFilter(this);
    }
}

// Objects that are not widgets, such as the native window that gets a press first, never count as
// outside; the widget under the press decides.
bool Callout::pressIsOutside(QObject* watched) const {
    if (!watched->isWidgetType())
        return false;
    auto* w = static_cast<QWidget*>(watched);
    if (w == this || isAncestorOf(w))
        return false;
    // A press on the button is the button's: its tap closes or reopens.
    return !(m_button && (w == m_button || m_button->isAncestorOf(w)));
}

bool Callout::eventFilter(QObject* watched, QEvent* event) {
    if (m_open) {
        const QEvent::Type type = event->type();
        if (isPress(type) && pressIsOutside(watched)) {
            close();
        } else if ((type == QEvent::Move || type == QEvent::Hide || type == QEvent::ParentChange ||
                    type == QEvent::EnabledChange) &&
                   watched->isWidgetType() && m_button) {
            auto* w = static_cast<QWidget*>(watched);
            // An ancestor's event counts only if it really affects the button. For example, a
            // parent that moves shifts the button in the window and closes the callout, but a
            // top-level window that moves does not.
            if (w == m_button || w->isAncestorOf(m_button)) {
                const bool gone = (type == QEvent::Move && buttonPosition() != m_buttonPosition) ||
                                  (type == QEvent::Hide && !m_button->isVisible()) ||
                                  type == QEvent::ParentChange ||
                                  (type == QEvent::EnabledChange && !m_button->isEnabled());
                if (gone)
                    close();
            }
        }
    }
    // An outside press is not swallowed here: the base decides, even after close().
    return PopUp::eventFilter(watched, event);
}

bool Callout::event(QEvent* event) {
    const bool handled = PopUp::event(event);
    switch (event->type()) {
    case QEvent::Hide:
        // Hidden by anyone (closeAllPopups among them): closed.
        if (m_open)
            close();
        break;
    case QEvent::LayoutRequest:
        if (m_open)
            place();
        break;
    default:
        break;
    }
    return handled;
}

// Tries below, above, right, then left, comparing only the bubble's height or width with the room
// there. The direction is the way the arrow points, so Up means the bubble is below the button.
void Callout::place() {
    QWidget* host = parentWidget();
    if (!host || !m_button || m_placing)
        return;
    // setGeometry() can bring on a layout request, which event() turns into another place(); the
    // flag stops that nesting.
    m_placing = true;
    const QRect b(m_button->mapTo(host, QPoint()), m_button->size());
    const QSize arrow = m_skin->arrowSize();
    const int band = arrow.height();
    const int inset = 2 * m_skin->contentInset();
    const QSize wanted = m_content->sizeHint().expandedTo(m_content->minimumSizeHint()) + QSize(inset, inset);
    const int W = host->width();
    const int H = host->height();

    const int below = H - (b.bottom() + 1) - band;
    const int above = b.top() - band;
    const int right = W - (b.right() + 1) - band;
    const int left = b.left() - band;
    ArrowDirection d;
    if (wanted.height() <= below)
        d = ArrowDirection::Up;
    else if (wanted.height() <= above)
        d = ArrowDirection::Down;
    else if (wanted.width() <= right)
        d = ArrowDirection::Left;
    else if (wanted.width() <= left)
        d = ArrowDirection::Right;
    else {
        // On equal room the earlier side in the same order wins: below 40, above 60, right 60 and
        // left 20 give Down.
        const int most = qMax(qMax(below, above), qMax(right, left));
        d = most == below   ? ArrowDirection::Up
            : most == above ? ArrowDirection::Down
            : most == right ? ArrowDirection::Left
                            : ArrowDirection::Right;
    }

    QRect g;
    const bool vertical = d == ArrowDirection::Up || d == ArrowDirection::Down;
    // Example: host 800x600, button 60x30 at (700, 100), wanted 200x150, arrow 20 wide with a band
    // of 10. The room below is 460, so the direction is Up. The centre, 730, asks for x = 630,
    // which is held to 600, and the geometry is (600, 130, 200, 160). The arrow offset is 730 -
    // 600 - 10 = 120, so it still points at 730.
    if (vertical) {
        const int w = qMin(wanted.width(), W);
        const int h = qMax(0, qMin(wanted.height(), H - band));
        const int x = qBound(0, (b.x() + b.width() / 2) - w / 2, W - w);
        int y = d == ArrowDirection::Up ? b.bottom() + 1 : b.top() - band - h;
        // When the host is smaller than the band the upper limit would be negative; qMax keeps the
        // qBound range valid.
        y = qBound(0, y, qMax(0, H - h - band));
        g = QRect(x, y, w, h + band);
        m_arrowOffset =
            qBound(0, (b.x() + b.width() / 2) - x - arrow.width() / 2, qMax(0, w - arrow.width()));
    } else {
        const int w = qMax(0, qMin(wanted.width(), W - band));
        const int h = qMin(wanted.height(), H);
        const int y = qBound(0, (b.y() + b.height() / 2) - h / 2, H - h);
        int x = d == ArrowDirection::Left ? b.right() + 1 : b.left() - band - w;
        x = qBound(0, x, qMax(0, W - w - band));
        g = QRect(x, y, w + band, h);
        m_arrowOffset =
            qBound(0, (b.y() + b.height() / 2) - y - arrow.width() / 2, qMax(0, h - arrow.width()));
    }
    m_direction = d;
    m_arrow->setDirection(d);
    setGeometry(g);
    layOutParts();
    m_placing = false;
}

// The arrow reaches past its band into the bubble by the overlap and is raised above it. With a
// band of 10 and an overlap of 1, an Up arrow covers rows 0 to 10 and the bubble starts at row 10.
void Callout::layOutParts() {
    if (!m_content || !m_arrow)
        return;
    const int band = m_skin->arrowSize().height();
    const int along = m_skin->arrowSize().width();
    const int overlap = m_arrow->overlap();
    const QRect bubble = bubbleRect();
    QRect arrow;
    switch (m_direction) {
    case ArrowDirection::Up:
        arrow = QRect(m_arrowOffset, 0, along, band + overlap);
        break;
    case ArrowDirection::Down:
        arrow = QRect(m_arrowOffset, height() - band - overlap, along, band + overlap);
        break;
    case ArrowDirection::Left:
        arrow = QRect(0, m_arrowOffset, band + overlap, along);
        break;
    case ArrowDirection::Right:
        arrow = QRect(width() - band - overlap, m_arrowOffset, band + overlap, along);
        break;
    case ArrowDirection::None:
        break;
    }
    const int inset = m_skin->contentInset();
    m_content->setGeometry(bubble.adjusted(inset, inset, -inset, -inset));
    m_arrow->setGeometry(arrow);
    m_arrow->raise();
}

void Callout::resizeEvent(QResizeEvent* event) {
    PopUp::resizeEvent(event);
    layOutParts();
}

void Callout::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    m_skin->drawBubble(painter, bubbleRect(), m_background);
}

// The widget without the arrow's band. QRect's bottom and right are inclusive, hence the -1: a
// height of 160 with a band of 10 gives bottom 149, a bubble 150 high.
QRect Callout::bubbleRect() const {
    QRect bubble = rect();
    const int band = m_skin->arrowSize().height();
    switch (m_direction) {
    case ArrowDirection::Up:
        bubble.setTop(band);
        break;
    case ArrowDirection::Down:
        bubble.setBottom(height() - band - 1);
        break;
    case ArrowDirection::Left:
        bubble.setLeft(band);
        break;
    case ArrowDirection::Right:
        bubble.setRight(width() - band - 1);
        break;
    case ArrowDirection::None:
        break;
    }
    return bubble;
}
