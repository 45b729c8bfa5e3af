#pragma once

#include <QLineEdit>

// The application's single-line text field: it asks for the touch keyboard
// each time it gets the focus and each time it is tapped.
class AdvancedTextInput : public QLineEdit {
    Q_OBJECT
public:
    explicit AdvancedTextInput(QWidget* parent = nullptr);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
};
