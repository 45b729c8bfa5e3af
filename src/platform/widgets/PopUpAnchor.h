#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

// Shows a widget over the window right under another one (its anchor), as
// wide as the anchor, above the window's other widgets; hides it again. The
// shown widget lives in the anchor's window while it is shown, and goes back
// to its owner when hidden.
class PopUpAnchor : public QObject {
    Q_OBJECT
public:
    PopUpAnchor(QWidget* anchor, QWidget* popUp, QWidget* owner);
    ~PopUpAnchor() override;

    bool displayPopUp() const { return m_shown; }
    // Shows (at that height) or hides the pop-up.
    void open(int height);
    void close();
    QWidget* popUp() const { return m_popUp; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void place(int height);

    QPointer<QWidget> m_anchor;
    QPointer<QWidget> m_popUp;
    QPointer<QWidget> m_owner;
    bool m_shown = false;
};
