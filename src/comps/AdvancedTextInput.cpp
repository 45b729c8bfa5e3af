/*
 * Lets the line edit handle a focus-in or a mouse press first, then asks the shared
 * keyboardHandler to show the keyboard.
 */
#include "comps/AdvancedTextInput.h"

#include "handler/keyboardHandler.h"

AdvancedTextInput::AdvancedTextInput(QWidget* parent) : QLineEdit(parent) {}

void AdvancedTextInput::focusInEvent(QFocusEvent* event) {
    QLineEdit::focusInEvent(event);
    keyboardHandler::getInstance()->showKeyboard();
}

void AdvancedTextInput::mousePressEvent(QMouseEvent* event) {
    QLineEdit::mousePressEvent(event);
    // Pressing a field that already has the focus raises no focus-in, so the keyboard is asked for
    // here too.
    keyboardHandler::getInstance()->showKeyboard();
}
