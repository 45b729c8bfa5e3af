/*
 * Shows a pop-up directly below an anchor widget, at the anchor's width, and hands it back to its
 * owner on closing. While it is shown, an event filter on the anchor places it again after a move
 * or resize.
 */
#include "platform/widgets/PopUpAnchor.h"

#include <QEvent>

PopUpAnchor::PopUpAnchor(QWidget* anchor, QWidget* popUp, QWidget* owner)
    : QObject(owner), m_anchor(anchor), m_popUp(popUp), m_owner(owner) {
    if (m_anchor)
        m_anchor->installEventFilter(this);
}

// A pop-up still shown in the window goes with its owner.
PopUpAnchor::~PopUpAnchor() {
    // A pop-up whose parent is the owner is left to Qt, which deletes children with their parent.
    if (m_popUp && m_popUp->parentWidget() != m_owner)
        delete m_popUp;
}

void PopUpAnchor::open(int height) {
    if (!m_anchor || !m_popUp)
        return;
    QWidget* window = m_anchor->window();
    // Reparenting comes before placing, because the geometry is relative to the parent, and before
    // show(), because setParent() hides the widget.
    if (m_popUp->parentWidget() != window)
        m_popUp->setParent(window);
    place(height);
    m_popUp->show();
    m_popUp->raise();
    m_shown = true;
}

void PopUpAnchor::close() {
    if (!m_popUp)
        return;
    m_popUp->hide();
    if (m_owner && m_popUp->parentWidget() != m_owner)
        m_popUp->setParent(m_owner);
    m_popUp->hide();
    m_shown = false;
}

void PopUpAnchor::place(int height) {
    QWidget* window = m_anchor->window();
    // An anchor 30 high at (20, 100) in the window puts the pop-up at (20, 130).
    const QPoint below = m_anchor->mapTo(window, QPoint(0, m_anchor->height()));
    m_popUp->setGeometry(below.x(), below.y(), m_anchor->width(), height);
}

bool PopUpAnchor::eventFilter(QObject* watched, QEvent* event) {
    // The pop-up follows its anchor.
    if (watched == m_anchor && m_shown && (event->type() == QEvent::Move || event->type() == QEvent::Resize))
        place(m_popUp->height());
    return QObject::eventFilter(watched, event);
}
