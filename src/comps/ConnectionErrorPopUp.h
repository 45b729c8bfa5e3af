#pragma once

#include "handler/ConnectionErrorNotifier.h"

// The connection error as the screens show it: a simple information pop-up
// over the screen on top, made without an owner so that the window keeps it
// whatever screen comes and goes.
class ConnectionErrorPopUp : public ConnectionErrorNotifier {
public:
    void show(const QString& message, Answer answer) override;
    void dismiss(Event& answer) override;
};
