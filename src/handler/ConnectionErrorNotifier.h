#pragma once

#include <QString>
#include <functional>
#include <memory>

class Event;

// How the data layer makes the connection error appear without knowing the
// screens: the application installs the screens' notifier at start-up. With
// none installed (the data layer on its own) nothing shows.
class ConnectionErrorNotifier {
public:
    // Called with the event of the message's button.
    using Answer = std::function<void(Event& event)>;

    virtual ~ConnectionErrorNotifier() = default;
    // Shows the message in place of the open ones; its button calls answer.
    virtual void show(const QString& message, Answer answer) = 0;
    // Closes the message whose button raised the event.
    virtual void dismiss(Event& answer) = 0;

    static void install(std::unique_ptr<ConnectionErrorNotifier> notifier);
    static ConnectionErrorNotifier* installed();
};
