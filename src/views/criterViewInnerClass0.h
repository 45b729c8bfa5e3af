#pragma once

#include "platform/widgets/IconItemRenderer.h"

class criterView;

// A row of a criterion step: the value's label (or its displayed code), its
// count of children and the tick of its choice, redrawn when it changes.
class criterViewInnerClass0 : public IconItemRenderer {
    Q_OBJECT
public:
    explicit criterViewInnerClass0(criterView* screen, QWidget* parent = nullptr);
};
