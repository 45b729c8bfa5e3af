/*
 * Lays out a rounded frame holding a turning indicator above a line of text. The constructor makes
 * the widgets and the modal look; initializePopUp then gives them their size and colours, so it
 * relies on both being there already.
 */
#include "comps/WaitIndicator.h"

#include "platform/widgets/BusyIndicator.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

WaitIndicator::WaitIndicator(QWidget* owner) : PopUp(owner) {
    setObjectName(QStringLiteral("WaitIndicator"));
    // The screen behind is dimmed by half and blurred while it waits.
    setModalTransparency(0.5);
    setModalTransparencyBlur(4);
    setAttribute(Qt::WA_TranslucentBackground);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    background = new QFrame(this);
    background->setObjectName(QStringLiteral("background"));
    outer->addWidget(background);

    auto* column = new QVBoxLayout(background);
    column->setContentsMargins(30, 20, 30, 20);
    column->setSpacing(12);
    busy = new BusyIndicator(background);
    busy->setObjectName(QStringLiteral("busy"));
    column->addWidget(busy, 0, Qt::AlignHCenter);
    msg = new QLabel(QStringLiteral("En attente des données ..."), background);
    msg->setObjectName(QStringLiteral("msg"));
    // Progress text is shown as written: angle brackets in it are not read as rich text.
    msg->setTextFormat(Qt::PlainText);
    msg->setAlignment(Qt::AlignCenter);
    msg->setMinimumWidth(220);
    column->addWidget(msg);
}

void WaitIndicator::initializePopUp() {
    busy->setFixedSize(50, 50);
    busy->setSymbolColor(Qt::black);
    // The rule matches the object name set in the constructor. backgroundFill is read at this
    // moment, so a colour written later waits for the next call.
    background->setStyleSheet(
        QStringLiteral("QFrame#background { background-color: %1; border-radius: 10px; }")
            .arg(backgroundFill.name()));
    centreOnResizeOf(activeScreen());
}

void WaitIndicator::paintEvent(QPaintEvent*) {}
