#pragma once

#include <QString>

class QWidget;

// The look of the application's modal panels: a white frame with a grey
// edge and rounded corners, a green title band (a QLabel named
// "panelTitle") and a drop shadow. `selector` names the panel's class in
// the rules; `extraRules` are added after them.
void dressAsPanel(QWidget* panel, const QString& selector, const QString& extraRules = {});
