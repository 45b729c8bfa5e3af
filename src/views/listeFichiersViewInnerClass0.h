#pragma once

#include "platform/widgets/IconItemRenderer.h"

class listeFichiersView;

// A row of the day list: the day's state image, its long date, its second
// line and the tick of its choice, redrawn whenever the day changes.
class listeFichiersViewInnerClass0 : public IconItemRenderer {
    Q_OBJECT
public:
    explicit listeFichiersViewInnerClass0(listeFichiersView* screen, QWidget* parent = nullptr);
};
