#pragma once

#include <QObject>
#include <QPoint>
#include <QPointer>

class QWidget;

// Horizontal swipes over a screen: a press on the screen or one of its
// controls, then a release far enough to the side and mostly sideways. The
// presses and releases still reach the controls; a swipe only adds its own
// notice. Made with the screen as parent, it goes with it.
class SwipeGesture : public QObject {
    Q_OBJECT
public:
    // The shortest sideways travel, in pixels, that counts as a swipe.
    static constexpr int kMinDistance = 60;

    explicit SwipeGesture(QWidget* area);
    ~SwipeGesture() override;

signals:
    // -1 for a swipe to the left, +1 for one to the right.
    void swiped(int offsetX);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_area;
    QPoint m_start;
    bool m_pressed = false;
};
