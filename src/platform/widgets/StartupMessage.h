#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

// What the window shows in place of the screens when the application cannot
// start: the reason, in plain text, and one button that ends the run. It
// needs neither the database nor a size style sheet.
class StartupMessage : public QWidget {
    Q_OBJECT
public:
    StartupMessage(const QString& text, QWidget* parent);

    QLabel* message;
    QPushButton* quitter;

signals:
    void closed();
};
