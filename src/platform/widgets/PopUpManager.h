#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>

class PopUp;
class QWidget;

// Shows pop-ups over the one application window. A pop-up stands among the
// window's own children above the screens; a modal one has a veil that dims
// the window, blurs the screens and keeps every input from them. Nothing
// waits for an answer: owners listen to their pop-up's events.
class PopUpManager : public QObject {
    Q_OBJECT
public:
    // Over the window of `over`, or the application window when null.
    static void addPopUp(PopUp* popup, QWidget* over = nullptr, bool modal = false);
    static void centerPopUp(PopUp* popup);
    // Hides and unregisters it, and hands it back to the widget it was made
    // with (the window keeps one that was made without).
    static void removePopUp(PopUp* popup);

    // The registered pop-ups of a window, lowest first.
    static QList<PopUp*> popUpsOf(QWidget* window);
    static QWidget* hostFor(QWidget* over);
    static void setDefaultHost(QWidget* window);
    static QWidget* defaultHost();

    // A hidden modal pop-up neither dims nor blocks, until shown again.
    static void visibilityChanged(PopUp* popup);
    // A pop-up being destroyed leaves the window as if removed.
    static void forget(PopUp* popup);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    PopUpManager() = default;
    static PopUpManager* instance();
    void updateModality(QWidget* host);
    // Ends a pop-up's registration: its owner is no longer watched and its
    // overlay goes. Returns the host it stands on, if any.
    QWidget* unregister(PopUp* popup);
    bool allows(QWidget* host, QWidget* receiver) const;

    QHash<QWidget*, QList<QPointer<PopUp>>> m_popups;
    QHash<PopUp*, QMetaObject::Connection> m_ownerWatch;
    QPointer<QWidget> m_defaultHost;
};
