/*
 * Keeps a pop-up in step with PopUpManager, which is told when it is shown, hidden or destroyed.
 * While registered, the pop-up also resizes itself when its content asks and is centred again when
 * a watched widget changes size. m_registered gates these reactions and is only read here.
 */
#include "platform/widgets/PopUp.h"

#include "platform/widgets/PopUpManager.h"
#include "platform/widgets/View.h"
#include "platform/widgets/ViewNavigator.h"

#include <QEvent>
#include <QPainter>
#include <QStyleOption>

PopUp::PopUp(QWidget* owner) : QWidget(owner) {
    setAttribute(Qt::WA_StyledBackground);
    // A child of its owner until it is shown over the window: never shown with it.
    hide();
}

PopUp::~PopUp() {
    PopUpManager::forget(this);
}

// A pop-up stands outside any layout: when its content asks for another
// size (a longer message), it takes it around the same centre.
bool PopUp::event(QEvent* event) {
    // The base runs first: on a first showing it calls showEvent(), so initializePopUp() is done
    // before the manager hears of it.
    const bool handled = QWidget::event(event);
    if ((event->type() == QEvent::Show || event->type() == QEvent::Hide) && m_registered)
        PopUpManager::visibilityChanged(this);
    if (event->type() == QEvent::LayoutRequest && m_registered) {
        // Taken before resizing. A pop-up of 200 x 100 at (100, 100) that grows to a height of 140
        // moves to (100, 80), 20 more on either side.
        const QPoint centre = geometry().center();
        const QSize size = popUpSize();
        if (size != this->size()) {
            resize(size);
            move(centre - rect().center());
        }
    }
    return handled;
}

void PopUp::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!m_initialized) {
        // Set before the hook, so a showing caused from within it does not run it twice; the
        // signal follows once the hook's work is done.
        m_initialized = true;
        initializePopUp();
        emit initialized();
    }
}

void PopUp::paintEvent(QPaintEvent*) {
    QStyleOption option;
    option.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
}

void PopUp::centreOnResizeOf(QWidget* widget) {
    if (!widget)
        return;
    // Held as a QPointer: a destroyed source turns null and no longer matches.
    m_resizeSources.append(widget);
    widget->installEventFilter(this);
}

bool PopUp::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Resize && m_registered) {
        for (const auto& source : m_resizeSources)
            if (source == watched) {
                PopUpManager::centerPopUp(this);
                break;
            }
    }
    return QWidget::eventFilter(watched, event);
}

QSize PopUp::popUpSize() const {
    // The minimum is applied last and so wins over the maximum. The height is then computed for
    // the final width, as wrapped text needs.
    QSize s = sizeHint().expandedTo(minimumSizeHint()).boundedTo(maximumSize()).expandedTo(minimumSize());
    if (hasHeightForWidth())
        s.setHeight(qBound(minimumHeight(), heightForWidth(s.width()), maximumHeight()));
    return s;
}

QWidget* PopUp::activeScreen() const {
    QWidget* host = parentWidget() ? parentWidget()->window() : nullptr;
    ViewNavigator* navigator = host ? host->findChild<ViewNavigator*>() : nullptr;
    // A window without a navigator falls back to the main one, then to the window itself, which is
    // null for a pop-up without a parent.
    if (!navigator)
        navigator = ViewNavigator::mainNavigator();
    if (navigator && navigator->activeView())
        return navigator->activeView();
    return host;
}
