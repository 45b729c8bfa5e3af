#pragma once

#include <QObject>

// Horizontal scrolling is off for every scroll area of the program, those
// made later included, except the areas that ask for it with the property
// "horizontalScrollPolicy" set to "on" or "auto" (the scrolling header bar
// and rows of the grid). Qt has no style sheet property for it.
class HorizontalScrollPolicy : public QObject {
    Q_OBJECT
public:
    static inline const char* const PROPERTY = "horizontalScrollPolicy";

    // Applies the rule to every scroll area now and to each one polished
    // from now on; calling it again changes nothing.
    static void applyEverywhere();
    // The rule for one widget: off unless it asks otherwise.
    static void apply(QWidget* widget);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    using QObject::QObject;
};
