#pragma once

#include "platform/EventDispatcher.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

// A widget shown over the screens by PopUpManager: message pop-ups, wait
// indicators and callouts. A modal one dims and blurs what is behind it and
// takes every input until it is removed. Its owner is the widget it was made
// with; the manager gives it back to that owner when it is removed.
class PopUp : public QWidget, public EventDispatcher {
    Q_OBJECT
public:
    explicit PopUp(QWidget* owner = nullptr);
    ~PopUp() override;

    // Transparency of the dimming over the screen behind a modal pop-up
    // (0 clear, 1 opaque) and the radius of its blur.
    qreal modalTransparency() const { return m_modalTransparency; }
    void setModalTransparency(qreal value) { m_modalTransparency = value; }
    qreal modalTransparencyBlur() const { return m_modalTransparencyBlur; }
    void setModalTransparencyBlur(qreal value) { m_modalTransparencyBlur = value; }
    QColor modalTransparencyColor() const { return m_modalTransparencyColor; }
    void setModalTransparencyColor(const QColor& color) { m_modalTransparencyColor = color; }

    // Whether the manager lists it among the pop-ups open over its window.
    bool isRegistered() const { return m_registered; }
    bool isModal() const { return m_modal; }

    // The size the manager gives it: its size hint within its limits, with
    // the height its width needs.
    virtual QSize popUpSize() const;

signals:
    // The first showing; the pop-up builds what depends on where it stands.
    void initialized();

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    // Runs once, at the first showing.
    virtual void initializePopUp() {}
    // Re-centres the pop-up whenever the widget is resized; never withdrawn.
    void centreOnResizeOf(QWidget* widget);
    // The screen on top of the navigator of the window that holds the pop-up
    // (the window itself when it has no screen).
    QWidget* activeScreen() const;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class PopUpManager;

    qreal m_modalTransparency = 0.5;
    qreal m_modalTransparencyBlur = 3;
    QColor m_modalTransparencyColor = QColor(0xDD, 0xDD, 0xDD);
    bool m_initialized = false;
    bool m_registered = false;
    bool m_modal = false;
    QPointer<QWidget> m_owner;
    QPointer<QWidget> m_overlay;
    QList<QPointer<QWidget>> m_resizeSources;
};
