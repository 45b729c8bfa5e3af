#include "comps/headerHScroll.h"

#include "comps/GridScreen.h"
#include "platform/widgets/HorizontalScrollPolicy.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QScroller>
#include <cmath>

headerHScroll::headerHScroll(QWidget* parent) : header(parent) {
    setObjectName(QStringLiteral("headerHScroll"));
}

headerHScroll::~headerHScroll() = default;

void headerHScroll::afficherElements() {
    m_gr = buildFilterGroup(FILTER_WIDTH);
    m_gr->setObjectName(QStringLiteral("gr"));
    // The bar's own right margin is 0: the last column ends at its right edge.
    m_layout->setContentsMargins(0, 0, 0, 0);

    m_scroller = new QScrollArea(this);
    m_scroller->setObjectName(QStringLiteral("scroller"));
    // One of the two scrollers of the program that scroll sideways.
    m_scroller->setProperty(HorizontalScrollPolicy::PROPERTY, "on");
    m_scroller->setFrameShape(QFrame::NoFrame);
    m_scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_scroller->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroller->setWidgetResizable(true);
    m_scroller->viewport()->setAutoFillBackground(false);
    QScroller::grabGesture(m_scroller->viewport(), QScroller::TouchGesture);
    QScrollerProperties props = QScroller::scroller(m_scroller->viewport())->scrollerProperties();
    for (auto policy :
         {QScrollerProperties::HorizontalOvershootPolicy, QScrollerProperties::VerticalOvershootPolicy})
        props.setScrollMetric(policy, QVariant::fromValue(QScrollerProperties::OvershootAlwaysOff));
    QScroller::scroller(m_scroller->viewport())->setScrollerProperties(props);

    m_g = new QWidget;
    m_g->setObjectName(QStringLiteral("g"));
    m_g->setAutoFillBackground(false);
    auto* blocks = new QHBoxLayout(m_g);
    blocks->setContentsMargins(0, 0, 0, 0);
    blocks->setSpacing(0);
    m_totalWidthAct = 0;
    for (QWidget* block : buildBlocks()) {
        blocks->addWidget(block);
        m_totalWidthAct += block->minimumWidth();
    }
    blocks->addStretch(1);
    m_scroller->setWidget(m_g);
    m_scroller->setStyleSheet(
        QStringLiteral("QScrollArea#scroller, QWidget#g { background: transparent; border: none; }"));

    connect(m_scroller->horizontalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { horizontalScrollChange(); });
    shareWidth(false);
    updateGeometry();
}

double headerHScroll::horizontalScrollPosition() const {
    return m_scroller ? m_scroller->horizontalScrollBar()->value() : 0;
}

void headerHScroll::setHorizontalScrollPosition(double position) {
    if (m_scroller)
        m_scroller->horizontalScrollBar()->setValue(int(std::lround(position)));
}

void headerHScroll::horizontalScrollChange() {
    // The first layout may move g before the screen has set itself.
    if (GridScreen* screen = lstPersView())
        screen->dispatchHorizontalScrollEvent(horizontalScrollPosition());
}

QSize headerHScroll::sizeHint() const {
    if (!m_scroller)
        return header::sizeHint();
    const int blocks = m_g->sizeHint().height() + m_scroller->horizontalScrollBar()->sizeHint().height();
    return QSize(FILTER_WIDTH + m_totalWidthAct, qMax(m_gr->sizeHint().height(), blocks));
}

QSize headerHScroll::minimumSizeHint() const {
    // The bar takes the width the screen has: the columns scroll instead.
    return QSize(0, sizeHint().height());
}

void headerHScroll::placeChildren() {
    shareWidth(true);
}

void headerHScroll::shareWidth(bool layoutPass) {
    if (!m_scroller)
        return;
    const int w = width();
    const int h = height();
    if (m_totalWidthAct <= 0) {
        // No activity: the field alone, no columns to share with.
        m_gr->setGeometry(0, 0, w, h);
        m_scroller->setGeometry(w, 0, 0, h);
        return;
    }
    int scrollerW = m_totalWidthAct;
    int filterW = w - scrollerW;
    if (m_totalWidthAct + FILTER_WIDTH > w) {
        // Only a layout pass counts: before it the bar has no width of its own.
        m_filterFixed = m_filterFixed || layoutPass;
        filterW = FILTER_WIDTH;
        scrollerW = qMax(0, w - FILTER_WIDTH);
    }
    if (m_filterFixed)
        filterW = FILTER_WIDTH;
    // Right-aligned, as the rows' cells are.
    m_scroller->setGeometry(w - scrollerW, 0, scrollerW, h);
    m_gr->setGeometry(w - scrollerW - filterW, 0, filterW, h);
}
