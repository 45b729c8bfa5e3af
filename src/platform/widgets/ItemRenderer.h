#pragma once

#include "platform/EventDispatcher.h"

#include <QColor>
#include <QLabel>
#include <QPixmap>
#include <QVariant>
#include <QWidget>
#include <functional>

class PooledList;
class QPainter;

// The label of an item renderer: a tap on it is the event "click" (bubbling)
// dispatched from the label, so a row can tell a tap on its text apart.
class ItemLabel : public QLabel, public EventDispatcher {
    Q_OBJECT
public:
    explicit ItemLabel(QWidget* parent = nullptr) : QLabel(parent) {}
};

// One row of a PooledList, bound to an item by index and recycled for other
// items as the list scrolls. It shows an icon and a label (both optional) and
// is built, measured, drawn and laid out by overridable steps:
//   createChildren()           once, before the first data, layout or paint;
//   measure()                  the row's preferred size (sizeHint);
//   setData(item)              binds the row to an item (label, icon);
//   layoutContents(w, h)       at every resize and after each binding;
//   drawBackground(p, w, h)    at every paint, beneath the children.
// The background follows the item's index, not the widget: alternating
// (alternatingColorEven for index 0, 2, ...; alternatingColorOdd otherwise),
// selectionColor for the list's selected item, downColor while pressed. The
// colours are properties the size style sheets set (qproperty-selectionColor,
// ...); the defaults are those of every size class. A tap on the row outside
// the label is the event "click" dispatched from the row (bubbling).
class ItemRenderer : public QWidget, public EventDispatcher {
    Q_OBJECT
    Q_PROPERTY(QColor alternatingColorEven READ alternatingColorEven WRITE setAlternatingColorEven)
    Q_PROPERTY(QColor alternatingColorOdd READ alternatingColorOdd WRITE setAlternatingColorOdd)
    Q_PROPERTY(QColor selectionColor READ selectionColor WRITE setSelectionColor)
    Q_PROPERTY(QColor downColor READ downColor WRITE setDownColor)
    Q_PROPERTY(QColor borderColor READ borderColor WRITE setBorderColor)
public:
    static inline const QString CLICK = QStringLiteral("click");
    using IconFunction = std::function<QPixmap(const QVariant&)>;
    using LabelFunction = std::function<QString(const QVariant&)>;

    explicit ItemRenderer(QWidget* parent = nullptr);
    ~ItemRenderer() override;

    const QVariant& data() const { return m_data; }
    // Stores the item, then label and icon from their functions, and lays
    // the row out again.
    virtual void setData(const QVariant& data);

    // Index of the item shown in the list's view; -1 when unbound.
    int itemIndex() const { return m_itemIndex; }
    void setItemIndex(int index);
    // The list that shows this row, or null.
    PooledList* owner() const;

    bool isSelected() const;
    bool isDown() const { return m_down; }
    void setDown(bool down);

    // The whole label text; the label display shows it cut to its width.
    const QString& label() const { return m_label; }
    void setLabel(const QString& text);
    ItemLabel* labelDisplay() { return m_labelDisplay; }
    QLabel* iconDisplay() { return m_iconDisplay; }

    // The default label is the item's text (QVariant::toString); no icon.
    void setLabelFunction(LabelFunction function) { m_labelFunction = std::move(function); }
    void setIconFunction(IconFunction function) { m_iconFunction = std::move(function); }
    void setIconSize(int width, int height);
    QSize iconSize() const { return m_iconSize; }

    QColor alternatingColorEven() const { return m_alternatingEven; }
    void setAlternatingColorEven(const QColor& c) { m_alternatingEven = c, update(); }
    QColor alternatingColorOdd() const { return m_alternatingOdd; }
    void setAlternatingColorOdd(const QColor& c) { m_alternatingOdd = c, update(); }
    QColor selectionColor() const { return m_selectionColor; }
    void setSelectionColor(const QColor& c) { m_selectionColor = c, update(); }
    QColor downColor() const { return m_downColor; }
    void setDownColor(const QColor& c) { m_downColor = c, update(); }
    QColor borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor& c) { m_borderColor = c, update(); }
    // The colour the background is filled with now.
    QColor backgroundColor() const;

    int paddingLeft() const { return m_paddingLeft; }
    int paddingRight() const { return m_paddingRight; }
    void setPaddings(int left, int right) { m_paddingLeft = left, m_paddingRight = right; }

    QSize sizeHint() const override;

protected:
    // The base makes the icon and label displays.
    virtual void createChildren();
    virtual QSize measure() const;
    // The base fills the background colour.
    virtual void drawBackground(QPainter& painter, int width, int height);
    // The base puts the icon at the left padding and the label after it,
    // both vertically centred, the label cut to the width left.
    virtual void layoutContents(int width, int height);
    // Runs createChildren() the first time.
    void ensureChildren();
    // Re-runs the layout at the current size.
    void relayout();

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    QVariant m_data;
    int m_itemIndex = -1;
    bool m_down = false;
    bool m_childrenCreated = false;
    bool m_pressedHere = false;
    QString m_label;
    ItemLabel* m_labelDisplay = nullptr;
    QLabel* m_iconDisplay = nullptr;
    LabelFunction m_labelFunction;
    IconFunction m_iconFunction;
    QSize m_iconSize{16, 16};
    int m_paddingLeft = 10;
    int m_paddingRight = 10;
    QColor m_alternatingEven{0xF0, 0xF0, 0xF0};
    QColor m_alternatingOdd{0xFF, 0xFF, 0xFF};
    QColor m_selectionColor{0xFF, 0xFF, 0x99};
    QColor m_downColor{0xFF, 0xFF, 0x99};
    QColor m_borderColor{0xCC, 0xCC, 0xCC};
};
