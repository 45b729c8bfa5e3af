/*
 * Keeps a stack of factories with their data, and one live view for the top entry. Push, pop and
 * replace change m_entries and then call showTop(), which discards the old view, makes the new
 * one, attaches it and may slide it in beside a picture of the old. A covered screen survives just
 * as its factory and data, so whatever it needs on return must have gone through View::setData().
 * showTop(), finishTransition() and the resize filter share m_active, m_snapshot and m_animation.
 */
#include "platform/widgets/ViewNavigator.h"

#include "platform/widgets/ActionBar.h"
#include "platform/widgets/View.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>
#include <QVariantAnimation>

bool ViewNavigator::s_transitions = true;
// Reads as null once that navigator is destroyed, so mainNavigator() can be null.
QPointer<ViewNavigator> ViewNavigator::s_main;

ViewNavigator::ViewNavigator(QWidget* parent) : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_actionBar = new ActionBar(this);
    m_content = new QWidget(this);
    m_content->setObjectName(QStringLiteral("viewArea"));
    column->addWidget(m_actionBar);
    column->addWidget(m_content, 1);
    // The content area has no layout; the filter gives the active view its size instead.
    m_content->installEventFilter(this);
}

ViewNavigator::~ViewNavigator() {
    finishTransition();
    // The bar and the active view are children, deleted after this body, so both still exist here.
    m_actionBar->release();
}

void ViewNavigator::setTransitionsEnabled(bool enabled) {
    s_transitions = enabled;
}
bool ViewNavigator::transitionsEnabled() {
    return s_transitions;
}
ViewNavigator* ViewNavigator::mainNavigator() {
    return s_main;
}
void ViewNavigator::setMainNavigator(ViewNavigator* navigator) {
    s_main = navigator;
}

void ViewNavigator::pushView(const ViewFactory& factory, const ScreenData& data) {
    if (!factory)
        return;
    m_entries.append({factory, data});
    showTop(m_entries.size() > 1 ? Direction::Forward : Direction::None);
}

void ViewNavigator::popView() {
    // The first screen stays: a stack of one is left as it is.
    if (m_entries.size() <= 1)
        return;
    m_entries.removeLast();
    showTop(Direction::Back);
}

void ViewNavigator::popToFirstView() {
    if (m_entries.size() <= 1)
        return;
    // From five entries this goes to the first in one slide, without making the screens between.
    m_entries.resize(1);
    showTop(Direction::Back);
}

void ViewNavigator::replaceView(const ViewFactory& factory, const ScreenData& data, Direction direction) {
    if (!factory)
        return;
    if (m_entries.isEmpty()) {
        pushView(factory, data);
        return;
    }
    m_entries.last() = {factory, data};
    showTop(direction);
}

void ViewNavigator::viewDataChanged(View* view) {
    // A replaced view lives on until its deferred deletion, and must not write its data into the
    // entry that is now on top.
    if (view == m_active && !m_entries.isEmpty())
        m_entries.last().data = view->data();
}

QRect ViewNavigator::contentRect() const {
    return QRect(QPoint(0, 0), m_content->size());
}

void ViewNavigator::showTop(Direction direction) {
    // Ends a slide still running, so the current view is at its resting place before its picture
    // is taken.
    finishTransition();
    // Worked out now because m_active is cleared below.
    const bool slide =
        s_transitions && direction != Direction::None && isVisible() && m_active && m_active->isVisible();

    // The covered or removed screen goes; a picture of it slides out.
    if (View* old = m_active) {
        if (slide) {
            m_snapshot = new QLabel(m_content);
            m_snapshot->setPixmap(old->grab());
            m_snapshot->setGeometry(contentRect());
            m_snapshot->show();
        }
        m_actionBar->release();
        // The old view can still emit signals before its deletion; they no longer reach the
        // navigator.
        disconnect(old, nullptr, this, nullptr);
        old->hide();
        // Later, since the screen may be inside one of its own handlers.
        old->deleteLater();
        m_active = nullptr;
    }

    if (m_entries.isEmpty()) {
        m_actionBar->showContentOf(nullptr);
        emit viewChanged();
        return;
    }
    // A copy, because the view's hooks may push or pop during attach() and so change the list
    // under a reference.
    const Entry entry = m_entries.last();
    View* view = entry.factory.create(m_content);
    if (!view) {
        m_entries.removeLast();
        emit viewChanged();
        return;
    }
    // Covers a factory that did not use the parent it was given.
    view->setParent(m_content);
    view->setGeometry(contentRect());
    // Set before attach(), so that setData() in a hook passes the check in viewDataChanged(), and
    // a push from a hook finds this view as the one to discard.
    m_active = view;
    view->attach(this, entry.data);
    if (m_active != view)
        return; // the screen moved the stack on while it was made
    m_actionBar->showContentOf(view);
    // Connected after the hooks have run, so titles and contents set in them do not refill the bar
    // one by one.
    connect(view, &View::titleChanged, this, [this, view] {
        if (view == m_active)
            m_actionBar->showContentOf(view);
    });
    connect(view, &View::actionBarContentChanged, this, [this, view] {
        if (view == m_active)
            m_actionBar->showContentOf(view);
    });
    view->show();

    if (slide && m_snapshot) {
        const int width = m_content->width();
        const int sign = direction == Direction::Forward ? 1 : -1;
        view->move(sign * width, 0);
        m_snapshot->raise();
        view->raise();
        auto* animation = new QVariantAnimation(this);
        animation->setStartValue(0.0);
        animation->setEndValue(1.0);
        animation->setDuration(250);
        animation->setEasingCurve(QEasingCurve::OutCubic);
        // With a width of 800 and v at 0.25, shift is 200: going forward the picture is at -200
        // and the view at 600, going back they are at 200 and -600. The two stay edge to edge
        // throughout.
        connect(animation, &QVariantAnimation::valueChanged, this, [this, width, sign](const QVariant& v) {
            const int shift = int(v.toDouble() * width);
            if (m_snapshot)
                m_snapshot->move(-sign * shift, 0);
            if (m_active)
                m_active->move(sign * (width - shift), 0);
        });
        connect(animation, &QVariantAnimation::finished, this, &ViewNavigator::finishTransition);
        m_animation = animation;
        animation->start();
    } else if (m_snapshot) {
        delete m_snapshot;
    }
    emit viewChanged();
}

void ViewNavigator::finishTransition() {
    if (m_animation) {
        QVariantAnimation* animation = m_animation;
        // Cleared before stop(), so a call back into this function would not end the same
        // animation twice. Its deletion is deferred because this function also runs from the
        // animation's own finished() signal.
        m_animation = nullptr;
        animation->stop();
        animation->deleteLater();
    }
    if (m_snapshot) {
        m_snapshot->hide();
        m_snapshot->deleteLater();
    }
    m_snapshot = nullptr;
    // Puts the view at its final place when a slide is cut short.
    if (m_active)
        m_active->setGeometry(contentRect());
}

bool ViewNavigator::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_content && event->type() == QEvent::Resize) {
        // The running slide was set up with the old width, so it is ended, which also fits the
        // view to the new size.
        if (m_animation)
            finishTransition();
        else if (m_active)
            m_active->setGeometry(contentRect());
    }
    return QWidget::eventFilter(watched, event);
}
