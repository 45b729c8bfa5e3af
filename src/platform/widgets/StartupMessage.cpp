/*
 * Builds a centred column holding the reason and a quit button, whose click is just passed on as
 * closed(); ending the run is up to the listener.
 */
#include "platform/widgets/StartupMessage.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

StartupMessage::StartupMessage(const QString& text, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("startupMessage"));
    // A subclass of QWidget needs this attribute for a style sheet to paint its background.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("QWidget#startupMessage { background-color: #FFFFFF; }"
                                 "QLabel#message { color: #000000; font-size: 20px; }"
                                 "QPushButton#quitter { font-size: 20px; padding: 8px 24px; }"));
    message = new QLabel(this);
    message->setObjectName(QStringLiteral("message"));
    // Stops the label from guessing at rich text, so a reason with angle brackets in it shows as
    // written.
    message->setTextFormat(Qt::PlainText);
    message->setText(text);
    message->setWordWrap(true);
    message->setAlignment(Qt::AlignCenter);
    quitter = new QPushButton(QStringLiteral("Quitter"), this);
    quitter->setObjectName(QStringLiteral("quitter"));
    // A finger's size, whatever the screen.
    quitter->setMinimumSize(160, 50);
    connect(quitter, &QPushButton::clicked, this, &StartupMessage::closed);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(40, 40, 40, 40);
    column->setSpacing(30);
    // Equal stretches above and below hold the text and button at mid-height.
    column->addStretch(1);
    column->addWidget(message);
    column->addWidget(quitter, 0, Qt::AlignHCenter);
    column->addStretch(1);
}
