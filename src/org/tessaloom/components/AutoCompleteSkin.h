#pragma once

#include <QWidget>

class AdvancedTextInput;
class ListAutoComplete;
class PopUpAnchor;

// The parts of the search field: the input `inputTxt`, the anchor `popUp`
// that shows the drop-down group `dropDown` under the input, and the
// drop-down's list `list`. The input's font size is set on the input itself
// so that no size sheet changes it.
class AutoCompleteSkin : public QWidget {
    Q_OBJECT
public:
    static constexpr int INPUT_HEIGHT = 66;
    static constexpr int INPUT_FONT_SIZE = 18;

    explicit AutoCompleteSkin(QWidget* parent = nullptr);

    AdvancedTextInput* inputTxt;
    PopUpAnchor* popUp;
    QWidget* dropDown;
    ListAutoComplete* list;
};
