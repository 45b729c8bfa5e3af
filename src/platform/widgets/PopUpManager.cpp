/*
 * Keeps, per host window, an ordered list of the pop-ups standing on it, and works out from that
 * list which modal pop-up is on top, how far the screens are blurred and which input is dropped.
 * Adding, removing, hiding, showing or destroying a pop-up changes the list or its visible part,
 * after which updateModality() brings the blur of that host up to date. The single instance is
 * made at first use and filters the events of the whole application, so the application object
 * must exist before the first call.
 */
#include "platform/widgets/PopUpManager.h"

#include "platform/widgets/ModalOverlay.h"
#include "platform/widgets/PopUp.h"
#include "platform/widgets/SnapshotBlurEffect.h"
#include "platform/widgets/ViewNavigator.h"

#include <QApplication>
#include <QEvent>
#include <QGraphicsBlurEffect>
#include <QWidget>

namespace {
// Marks the blur effects set by updateModality(), which tells them by this name from an effect a
// widget already had and casts on the strength of it.
const char* const kBlurName = "popUpBlur";

// Lists what a modal pop-up keeps from the widgets under it. Paint, resize, timer and other events
// are not in the list, so covered screens go on updating themselves.
bool isInputEvent(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::ContextMenu:
    case QEvent::Gesture:
        return true;
    default:
        return false;
    }
}
} // namespace

PopUpManager* PopUpManager::instance() {
    static PopUpManager* manager = [] {
        auto* created = new PopUpManager();
        created->setParent(QCoreApplication::instance());
        // A filter on the application object sees an event before the widget it is meant for,
        // which is what lets eventFilter() drop it.
        QCoreApplication::instance()->installEventFilter(created);
        return created;
    }();
    return manager;
}

void PopUpManager::setDefaultHost(QWidget* window) {
    instance()->m_defaultHost = window;
}

// Tries the host that was set, the main navigator's window, the active window, then the first
// visible top-level widget; null when there is none of these. A set host that has been destroyed
// reads as null and falls through.
QWidget* PopUpManager::defaultHost() {
    if (QWidget* host = instance()->m_defaultHost)
        return host;
    if (ViewNavigator* navigator = ViewNavigator::mainNavigator())
        return navigator->window();
    if (QWidget* active = QApplication::activeWindow())
        return active;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible())
            return w;
    return nullptr;
}

QWidget* PopUpManager::hostFor(QWidget* over) {
    return over ? over->window() : defaultHost();
}

QList<PopUp*> PopUpManager::popUpsOf(QWidget* window) {
    QList<PopUp*> out;
    if (!window)
        return out;
    // value() returns an empty list for an unknown window without adding an entry, and pointers to
    // destroyed pop-ups are skipped.
    for (const auto& p : instance()->m_popups.value(window))
        if (p)
            out.append(p);
    return out;
}

void PopUpManager::addPopUp(PopUp* popup, QWidget* over, bool modal) {
    if (!popup)
        return;
    QWidget* host = hostFor(over);
    if (!host || host == popup)
        return;
    PopUpManager* self = instance();
    // Adding a registered pop-up again first ends its old registration, so it is listed once, at
    // the top. Removal also hands it back to its owner, if it has one, so the parent read next is
    // that owner and not the former host.
    if (popup->m_registered)
        removePopUp(popup);

    QWidget* owner = popup->parentWidget();
    popup->m_owner = owner == host ? nullptr : owner;
    popup->m_modal = modal;
    if (modal) {
        // The veil is raised here and the pop-up further down, which leaves the veil above earlier
        // pop-ups and below its own.
        auto* overlay = new ModalOverlay(host, popup->modalTransparencyColor(), popup->modalTransparency());
        overlay->show();
        overlay->raise();
        popup->m_overlay = overlay;
    }
    // Changing the parent hides a widget, hence the show() that follows.
    popup->setParent(host);
    popup->m_registered = true;
    // removePopUp() leaves an emptied list in the hash, so a host used before is found here and
    // not connected a second time.
    if (!self->m_popups.contains(host))
        connect(host, &QObject::destroyed, self, [self, host] { self->m_popups.remove(host); });
    self->m_popups[host].append(popup);
    // A pop-up whose owner goes goes with it.
    if (QWidget* o = popup->m_owner)
        self->m_ownerWatch.insert(popup, connect(o, &QObject::destroyed, popup, [popup] {
                                      removePopUp(popup);
                                      popup->deleteLater();
                                  }));
    popup->show();
    popup->raise();
    popup->resize(popup->popUpSize());
    // Has to follow show(), because updateModality() passes over pop-ups that are not visible to
    // the host.
    self->updateModality(host);
    if (modal)
        popup->setFocus(Qt::PopupFocusReason);
}

// Centres in the parent, which is the host once addPopUp() has run. In a host 800 wide, a pop-up
// of 300 goes to x = 250; one of 1000 would go to -100 and is held at 0, so its left edge stays in
// view.
void PopUpManager::centerPopUp(PopUp* popup) {
    if (!popup)
        return;
    QWidget* host = popup->parentWidget();
    if (!host)
        return;
    const QSize size = popup->popUpSize();
    popup->resize(size);
    popup->move(qMax(0, (host->width() - size.width()) / 2), qMax(0, (host->height() - size.height()) / 2));
}

// The flag is cleared first, so a nested removePopUp() or forget() returns at once. The entry in
// m_popups is left for the caller to remove.
QWidget* PopUpManager::unregister(PopUp* popup) {
    QWidget* host = popup->parentWidget();
    popup->m_registered = false;
    // A pop-up without a watched owner yields an empty connection, which tests false.
    if (auto c = m_ownerWatch.take(popup))
        disconnect(c);
    if (popup->m_overlay)
        delete popup->m_overlay;
    return host;
}

void PopUpManager::removePopUp(PopUp* popup) {
    if (!popup || !popup->m_registered)
        return;
    PopUpManager* self = instance();
    QWidget* host = self->unregister(popup);
    popup->hide();
    if (host)
        self->m_popups[host].removeAll(popup);
    if (QWidget* owner = popup->m_owner)
        popup->setParent(owner);
    // With modal A under modal B, removing B makes A the top one and the blur takes A's radius;
    // with no modal pop-up left the blur goes.
    if (host)
        self->updateModality(host);
}

void PopUpManager::visibilityChanged(PopUp* popup) {
    QWidget* host = popup->parentWidget();
    if (popup->m_overlay && host) {
        // isVisibleTo() asks about the pop-up's own state, so hiding the whole window does not
        // count as hiding the pop-up.
        popup->m_overlay->setVisible(popup->isVisibleTo(host));
        if (popup->m_overlay->isVisible())
            popup->m_overlay->stackUnder(popup);
    }
    if (host)
        instance()->updateModality(host);
}

// Does the bookkeeping of removePopUp() without hiding the pop-up or giving it a new parent, as it
// is being destroyed.
void PopUpManager::forget(PopUp* popup) {
    if (!popup->m_registered)
        return;
    PopUpManager* self = instance();
    QWidget* host = self->unregister(popup);
    if (host) {
        self->m_popups[host].removeAll(popup);
        self->updateModality(host);
    }
}

// The screens behind the top modal pop-up are blurred by its radius.
void PopUpManager::updateModality(QWidget* host) {
    // The last match in the list wins: with A modal, B plain and C modal but hidden, A is the top.
    PopUp* top = nullptr;
    for (const auto& p : m_popups.value(host))
        if (p && p->m_modal && p->isVisibleTo(host))
            top = p;
    for (QObject* child : host->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        // Pop-ups and veils are children of the host as well, and must stay sharp.
        if (!w || qobject_cast<PopUp*>(w) || qobject_cast<ModalOverlay*>(w))
            continue;
        QGraphicsEffect* effect = w->graphicsEffect();
        const bool ours = effect && effect->objectName() == QLatin1String(kBlurName);
        if (top && top->modalTransparencyBlur() > 0) {
            // A widget holds one graphics effect, and setting another deletes the first, so a
            // widget with an effect of its own keeps it and is not blurred.
            if (!effect) {
                auto* blur = new SnapshotBlurEffect(w);
                blur->setObjectName(QLatin1String(kBlurName));
                blur->setBlurHints(QGraphicsBlurEffect::PerformanceHint);
                w->setGraphicsEffect(blur);
                effect = blur;
            }
            if (effect->objectName() == QLatin1String(kBlurName)) {
                auto* blur = static_cast<SnapshotBlurEffect*>(effect);
                blur->setBlurRadius(top->modalTransparencyBlur());
                // Another pop-up on top: the picture behind it is taken again.
                blur->invalidate();
            }
        } else if (ours) {
            // Setting null also deletes the effect.
            w->setGraphicsEffect(nullptr);
        }
    }
}

// For a list of A modal, B modal and C plain, all visible, topModal is 1: B, C and their child
// widgets get input, A does not. Without a visible modal pop-up everything is allowed.
bool PopUpManager::allows(QWidget* host, QWidget* receiver) const {
    const QList<QPointer<PopUp>> list = m_popups.value(host);
    int topModal = -1;
    for (int i = 0; i < list.size(); ++i)
        if (list[i] && list[i]->m_modal && list[i]->isVisibleTo(host))
            topModal = i;
    if (topModal < 0)
        return true;
    for (int i = topModal; i < list.size(); ++i)
        if (list[i] && (list[i] == receiver || list[i]->isAncestorOf(receiver)))
            return true;
    return false;
}

// While a modal pop-up is open, input meant for anything under it is dropped.
bool PopUpManager::eventFilter(QObject* watched, QEvent* event) {
    // This runs for every event of the application, so the cheap tests come first.
    if (!isInputEvent(event->type()) || !watched->isWidgetType() || m_popups.isEmpty())
        return false;
    auto* receiver = static_cast<QWidget*>(watched);
    QWidget* host = receiver->window();
    // A widget that is a window of its own, such as a combo box's open list, is its own host here
    // and keeps its input unless pop-ups were added to it.
    if (!m_popups.contains(host))
        return false;
    return !allows(host, receiver);
}
