/*
 * Ties a skin to a button through QObject parentage alone: the button's direct child is its skin,
 * so lookup, replacement and destruction need no separate registry. Once installed as an event
 * filter, the skin sees paint and layout events before the button does.
 */
#include "skins/ButtonSkin.h"

#include <QAbstractButton>
#include <QEvent>
#include <QPainter>

namespace {
const char* const kOwnSkin = "pointageOwnSkin";
}

void ButtonSkin::setOn(QAbstractButton* button, ButtonSkin* skin) {
    if (!button || !skin)
        return;
    // Must come before setParent(), or the lookup could return the new skin.
    delete of(button);
    skin->setParent(button);
    button->setProperty(kOwnSkin, true);
    button->installEventFilter(skin);
    skin->layoutDone();
    button->update();
}

ButtonSkin* ButtonSkin::of(const QAbstractButton* button) {
    return button ? button->findChild<ButtonSkin*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

void ButtonSkin::markOwnSkin(QWidget* button) {
    button->setProperty(kOwnSkin, true);
}

bool ButtonSkin::hasOwnSkin(const QAbstractButton* button) {
    return button->property(kOwnSkin).toBool() || of(button);
}

QAbstractButton* ButtonSkin::host() const {
    return qobject_cast<QAbstractButton*>(parent());
}

bool ButtonSkin::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parent()) {
        switch (event->type()) {
        case QEvent::Paint: {
            QPainter painter(host());
            // Returning true swallows the event, so the button's own painting never runs;
            // otherwise the break ends this painter before the button opens its own.
            if (paint(painter))
                return true;
            break;
        }
        case QEvent::Resize:
        case QEvent::Polish:
        case QEvent::StyleChange:
        case QEvent::FontChange:
        case QEvent::LayoutRequest:
            layoutDone();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}
