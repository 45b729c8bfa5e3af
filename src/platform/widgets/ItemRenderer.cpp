/*
 * Builds, binds, lays out and paints one recycled list row. The children are made lazily through
 * ensureChildren(), so the virtual createChildren() of a subclass runs after its constructor has
 * finished. Binding derives the label and icon from the item and ends in relayout(); painting
 * chooses the background from the pressed flag, the index and the selection, which is read from
 * the owning list and not stored here. A left press followed by a release inside the row becomes a
 * click, sent from the label or from the row.
 */
#include "platform/widgets/ItemRenderer.h"

#include "platform/widgets/MouseEvent.h"
#include "platform/widgets/PooledList.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

ItemRenderer::ItemRenderer(QWidget* parent) : QWidget(parent) {
    // Qt does not erase the widget before paintEvent(), so drawBackground() must cover the full
    // rectangle; an override that leaves gaps would show stale pixels.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

ItemRenderer::~ItemRenderer() = default;

void ItemRenderer::ensureChildren() {
    if (m_childrenCreated)
        return;
    // Set before the call, so that a createChildren() that calls setLabel() or relayout() does not
    // enter itself again.
    m_childrenCreated = true;
    createChildren();
}

void ItemRenderer::createChildren() {
    m_iconDisplay = new QLabel(this);
    m_iconDisplay->setObjectName(QStringLiteral("iconDisplay"));
    m_iconDisplay->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_iconDisplay->hide();
    m_labelDisplay = new ItemLabel(this);
    m_labelDisplay->setObjectName(QStringLiteral("labelDisplay"));
    m_labelDisplay->setTextFormat(Qt::PlainText);
    // Presses on the label reach the row, which tells the tap's target.
    m_labelDisplay->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ItemRenderer::setData(const QVariant& data) {
    ensureChildren();
    m_data = data;
    setLabel(m_labelFunction ? m_labelFunction(data) : data.toString());
    // Without an icon function the icon display stays hidden and the label starts at the left
    // padding.
    if (m_iconFunction && m_iconDisplay) {
        const QPixmap icon = m_iconFunction(data);
        m_iconDisplay->setPixmap(icon);
        m_iconDisplay->setVisible(!icon.isNull());
    }
    relayout();
}

void ItemRenderer::setItemIndex(int index) {
    if (index == m_itemIndex)
        return;
    m_itemIndex = index;
    update();
}

PooledList* ItemRenderer::owner() const {
    // The search climbs because rows are children of the list's viewport, not of the list itself.
    for (QObject* p = parent(); p; p = p->parent())
        if (auto* list = qobject_cast<PooledList*>(p))
            return list;
    return nullptr;
}

bool ItemRenderer::isSelected() const {
    const PooledList* list = owner();
    // The test for a bound index matters: a spare row has index -1, which would equal the selected
    // index of a list without a selection.
    return list && m_itemIndex >= 0 && list->selectedIndex() == m_itemIndex;
}

void ItemRenderer::setDown(bool down) {
    if (down == m_down)
        return;
    m_down = down;
    update();
}

void ItemRenderer::setLabel(const QString& text) {
    ensureChildren();
    m_label = text;
    if (m_labelDisplay)
        m_labelDisplay->setText(text);
}

void ItemRenderer::setIconSize(int width, int height) {
    m_iconSize = QSize(width, height);
    relayout();
}

QColor ItemRenderer::backgroundColor() const {
    // Pressed wins over selected, and selected over alternation. Index 3 takes the odd colour; an
    // unbound row (-1) takes the even one.
    if (m_down)
        return m_downColor;
    if (isSelected())
        return m_selectionColor;
    return (m_itemIndex >= 0 && m_itemIndex % 2 == 1) ? m_alternatingOdd : m_alternatingEven;
}

QSize ItemRenderer::sizeHint() const {
    // The label must exist before measuring, or its height would count as 0.
    const_cast<ItemRenderer*>(this)->ensureChildren();
    return measure();
}

QSize ItemRenderer::measure() const {
    const int labelHeight = m_labelDisplay ? m_labelDisplay->sizeHint().height() : 0;
    // With the default paddings and icon the width is 10 + 16 + 5 + 10 + 100 = 141; a label 15
    // high gives a height of 16 + 20 = 36.
    return QSize(m_paddingLeft + m_iconSize.width() + 5 + m_paddingRight + 100,
                 qMax(labelHeight, m_iconSize.height()) + 20);
}

void ItemRenderer::drawBackground(QPainter& painter, int width, int height) {
    painter.fillRect(0, 0, width, height, backgroundColor());
}

void ItemRenderer::layoutContents(int width, int height) {
    int x = m_paddingLeft;
    // isVisibleTo() ignores whether the row itself is shown, because the list binds a new row
    // before showing it.
    if (m_iconDisplay && m_iconDisplay->isVisibleTo(this)) {
        m_iconDisplay->setGeometry(x, (height - m_iconSize.height()) / 2, m_iconSize.width(),
                                   m_iconSize.height());
        x += m_iconSize.width() + 5;
    }
    if (m_labelDisplay) {
        // In a row 200 wide with a visible 16-pixel icon, x is 31 and the label gets 200 - 31 - 10
        // = 159. A row too narrow for its paddings gives 0, not a negative width.
        const int w = qMax(0, width - x - m_paddingRight);
        const int h = m_labelDisplay->sizeHint().height();
        // Cut from the whole text in m_label, not from what the display shows, so a row that
        // widens gets its lost characters back.
        m_labelDisplay->setText(m_labelDisplay->fontMetrics().elidedText(m_label, Qt::ElideRight, w));
        m_labelDisplay->setGeometry(x, (height - h) / 2, w, h);
    }
}

void ItemRenderer::relayout() {
    ensureChildren();
    layoutContents(width(), height());
    update();
}

void ItemRenderer::paintEvent(QPaintEvent*) {
    ensureChildren();
    QPainter painter(this);
    drawBackground(painter, width(), height());
}

void ItemRenderer::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    ensureChildren();
    layoutContents(width(), height());
}

bool ItemRenderer::event(QEvent* event) {
    if (event->type() == QEvent::Polish)
        ensureChildren();
    return QWidget::event(event);
}

void ItemRenderer::mousePressEvent(QMouseEvent* event) {
    m_pressedHere = event->button() == Qt::LeftButton;
    event->accept();
}

void ItemRenderer::mouseReleaseEvent(QMouseEvent* event) {
    // Qt sends the release to the widget that took the press even when the pointer has left it,
    // hence the check against the row's rectangle.
    const bool tap =
        m_pressedHere && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressedHere = false;
    event->accept();
    if (!tap)
        return;
    const QPointF at = event->position();
    // The label is transparent to the mouse, so its hit is found by geometry. The position is
    // passed in the label's own coordinates: (40, 20) in the row with the label at (31, 17)
    // becomes (9, 3).
    if (m_labelDisplay && m_labelDisplay->isVisible() && m_labelDisplay->geometry().contains(at.toPoint()))
        m_labelDisplay->dispatchEvent(MouseEvent(CLICK, true, false, at - m_labelDisplay->pos()));
    else
        dispatchEvent(MouseEvent(CLICK, true, false, at));
}
