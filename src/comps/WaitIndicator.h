#pragma once

#include "platform/widgets/PopUp.h"

#include <QColor>

class BusyIndicator;
class QFrame;
class QLabel;

// The busy pop-up a screen shows, modal, while it waits for the server, the
// database or a download; the screen writes its progress into `msg`.
class WaitIndicator : public PopUp {
    Q_OBJECT
public:
    explicit WaitIndicator(QWidget* owner = nullptr);

    QFrame* background;
    QColor backgroundFill = Qt::white;
    BusyIndicator* busy;
    QLabel* msg;

protected:
    void initializePopUp() override;
    // Only the rounded `background` is drawn, never the square behind it.
    void paintEvent(QPaintEvent* event) override;
};
