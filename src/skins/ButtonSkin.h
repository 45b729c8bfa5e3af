#pragma once

#include <QObject>

class QAbstractButton;
class QPainter;

// A skin put on an ordinary button from outside: it hears the button's
// layout (resize, polish, style change) and may draw the button in place of
// the button's own painting. One per button, owned by it; setOn() replaces
// the one it had. A button that draws itself in another way (the grid's
// image buttons) says so with markOwnSkin() before it is first shown; the
// application's style then gives it none (see PointageStyle).
class ButtonSkin : public QObject {
    Q_OBJECT
public:
    static void setOn(QAbstractButton* button, ButtonSkin* skin);
    static ButtonSkin* of(const QAbstractButton* button);
    static void markOwnSkin(QWidget* button);
    // A skin of its own, put on it or drawn by itself.
    static bool hasOwnSkin(const QAbstractButton* button);

    QAbstractButton* host() const;

protected:
    ButtonSkin() = default;
    // After each layout of the host.
    virtual void layoutDone() {}
    // Draws the whole button and returns true, or returns false to leave
    // the drawing to the button.
    virtual bool paint(QPainter& painter) = 0;

    bool eventFilter(QObject* watched, QEvent* event) override;
};
