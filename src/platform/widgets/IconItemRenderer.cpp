/*
 * Adds a message line and a right-hand decorator to the base row, and binds the row again when its
 * item reports a change. setData() fills both parts from the stored functions, which measure() and
 * layoutContents() then take into account. A function set later has no effect until the next
 * setData().
 */
#include "platform/widgets/IconItemRenderer.h"

#include <QFontMetrics>

IconItemRenderer::IconItemRenderer(QWidget* parent) : ItemRenderer(parent) {}

IconItemRenderer::~IconItemRenderer() {
    // The listener captures this, so it must be removed before the row goes.
    unwatch();
}

void IconItemRenderer::createChildren() {
    ItemRenderer::createChildren();
    m_messageDisplay = new QLabel(this);
    m_messageDisplay->setObjectName(QStringLiteral("messageDisplay"));
    m_messageDisplay->setTextFormat(Qt::PlainText);
    m_messageDisplay->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_decoratorDisplay = new QLabel(this);
    m_decoratorDisplay->setObjectName(QStringLiteral("decoratorDisplay"));
    m_decoratorDisplay->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_decoratorDisplay->setAlignment(Qt::AlignCenter);
}

void IconItemRenderer::setTextSizes(int labelPixels, int messagePixels) {
    ensureChildren();
    for (auto [display, pixels] : {std::pair<QLabel*, int>{labelDisplay(), labelPixels},
                                   std::pair<QLabel*, int>{m_messageDisplay, messagePixels}}) {
        if (pixels <= 0)
            continue;
        QFont font = display->font();
        font.setPixelSize(pixels);
        display->setFont(font);
    }
    relayout();
}

void IconItemRenderer::unwatch() {
    // Asks the watch function again for the current item, so it must give the same dispatcher as
    // when the listener was added.
    if (m_watchFunction)
        if (EventDispatcher* item = m_watchFunction(data()))
            item->removeListenersOf(this);
}

void IconItemRenderer::setData(const QVariant& item) {
    ensureChildren();
    // Must come before the base takes the new item, while data() still gives the old one.
    unwatch();
    m_message = m_messageFunction ? m_messageFunction(item) : QString();
    m_messageDisplay->setText(m_message);
    m_messageDisplay->setVisible(!m_message.isEmpty());
    const QPixmap decorator = m_decoratorFunction ? m_decoratorFunction(item) : QPixmap();
    m_decoratorDisplay->setPixmap(decorator);
    m_decoratorDisplay->setVisible(!decorator.isNull());
    ItemRenderer::setData(item);
    if (m_watchFunction)
        if (EventDispatcher* record = m_watchFunction(item))
            record->addEventListener(
                QStringLiteral("propertyChange"), [this](Event&) { setData(data()); }, this);
}

QSize IconItemRenderer::measure() const {
    QSize size = ItemRenderer::measure();
    if (m_messageDisplay && !m_message.isEmpty())
        size.rheight() += m_messageDisplay->sizeHint().height();
    return size;
}

// With width 300, right padding 10 and a decorator 16 wide, right goes 290, 274, 269. The base is
// given 279, so that the padding is not taken off twice.
void IconItemRenderer::layoutContents(int width, int height) {
    int right = width - paddingRight();
    if (m_decoratorDisplay && !m_decoratorDisplay->pixmap().isNull()) {
        const QSize d = m_decoratorDisplay->pixmap().deviceIndependentSize().toSize();
        right -= d.width();
        m_decoratorDisplay->setGeometry(right, (height - d.height()) / 2, d.width(), d.height());
        right -= 5;
    }
    // The base places the icon and the label within what the decorator leaves.
    ItemRenderer::layoutContents(right + paddingRight(), height);
    if (!m_messageDisplay || m_message.isEmpty())
        return;
    QLabel* label = labelDisplay();
    const int x = label->x();
    const int w = qMax(0, right - x);
    const int lh = label->sizeHint().height();
    const int mh = m_messageDisplay->sizeHint().height();
    // Centres label and message as one block: height 60 with lines of 20 and 16 puts them at 12
    // and 32.
    const int top = (height - lh - mh) / 2;
    label->setGeometry(x, top, w, lh);
    // Shortened from the full m_message each time, so a widened row gets its text back.
    m_messageDisplay->setText(m_messageDisplay->fontMetrics().elidedText(m_message, Qt::ElideRight, w));
    m_messageDisplay->setGeometry(x, top + lh, w, mh);
}
