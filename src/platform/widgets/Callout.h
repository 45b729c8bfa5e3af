#pragma once

#include "platform/widgets/PopUp.h"
#include "skins/callOutBgSkin.h"

#include <QPointer>
#include <memory>

// A bubble with an arrow, opened beside a button and standing over the
// window among the other pop-ups, never modal: the screen behind stays
// usable. Its controls go in contentGroup() (give that a layout).
//
//   auto* callout = new Callout(button);          // owned by the button
//   new QHBoxLayout(callout->contentGroup());     // then add the controls
//   callout->open(button);                        // beside it, arrow towards it
//
// Placement: below the button when the bubble fits there, else above, else
// on the right, else on the left, else on the side with the most room; the
// bubble is kept whole inside the window (shrunk to it when larger) and the
// arrow points at the button's centre as far as the bubble's edge allows.
//
// It closes, and sends no event of the event model (only the Qt signal
// closed()), on close(), on a press anywhere but inside it or on its button
// (the button's own tap decides), on PopUpUtils::closeAllPopups, when it is
// hidden, and when its button is hidden, disabled, re-parented, destroyed
// or moved in the window after the opening. Open it on a shown button that
// already has its place (activate the container's layout first): a later
// move closes it.
//
// Standing among the window's children, its controls' events bubble to the
// window only, never through the screen or the grid under it.
class Callout : public PopUp {
    Q_OBJECT
    // The bubble's fill; the size style sheets may set it
    // (qproperty-backgroundColor). The arrow stays white.
    Q_PROPERTY(QColor backgroundColor READ backgroundColor WRITE setBackgroundColor)
public:
    using ArrowDirection = ptgCallOutArrow::Direction;

    explicit Callout(QWidget* owner = nullptr);
    ~Callout() override;

    QWidget* contentGroup() const { return m_content; }

    // False, showing nothing, when the button is null, hidden or disabled.
    // Opening it again on the same button only places it again.
    bool open(QWidget* button);
    void close();
    bool isOpen() const { return m_open; }
    QWidget* button() const { return m_button; }

    ArrowDirection arrowDirection() const { return m_direction; }
    // The skin's arrow part (named "arrow").
    ptgCallOutArrow* arrow() const { return m_arrow; }
    const callOutBgSkin* skin() const { return m_skin.get(); }
    void setSkin(std::unique_ptr<callOutBgSkin> skin);

    QColor backgroundColor() const { return m_background; }
    void setBackgroundColor(const QColor& color);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    // Part of the skin's building: the content area, made once.
    void createBaseChildren();

signals:
    void opened();
    void closed();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void place();
    void layOutParts();
    QRect bubbleRect() const;
    void watchButton(bool on);
    bool pressIsOutside(QObject* watched) const;
    QPoint buttonPosition() const;

    std::unique_ptr<callOutBgSkin> m_skin;
    QWidget* m_content = nullptr;
    ptgCallOutArrow* m_arrow = nullptr;
    QColor m_background = QColor(0xFFFFFF);
    QPointer<QWidget> m_button;
    QList<QPointer<QWidget>> m_watched;
    QMetaObject::Connection m_buttonGone;
    QPoint m_buttonPosition;
    ArrowDirection m_direction = ArrowDirection::None;
    // Where the arrow's base starts along the bubble's edge.
    int m_arrowOffset = 0;
    bool m_open = false;
    bool m_placing = false;
};
