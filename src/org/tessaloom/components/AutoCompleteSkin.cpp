/*
 * Builds the search field's parts and ties them together: the input fills the column, while the
 * drop-down holding the list is left to the anchor to show and place.
 */
#include "org/tessaloom/components/AutoCompleteSkin.h"

#include "comps/AdvancedTextInput.h"
#include "org/tessaloom/components/ListAutoComplete.h"
#include "platform/widgets/PopUpAnchor.h"

#include <QVBoxLayout>

AutoCompleteSkin::AutoCompleteSkin(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("skin"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    inputTxt = new AdvancedTextInput(this);
    inputTxt->setObjectName(QStringLiteral("inputTxt"));
    inputTxt->setPlaceholderText(QStringLiteral("Rechercher un enfant..."));
    inputTxt->setFixedHeight(INPUT_HEIGHT);
    inputTxt->setStyleSheet(QStringLiteral("font-size: %1px;").arg(INPUT_FONT_SIZE));
    column->addWidget(inputTxt);

    // A child of the skin but not in its column, so opening it does not push the layout; it starts
    // hidden.
    dropDown = new QWidget(this);
    dropDown->setObjectName(QStringLiteral("dropDown"));
    auto* inside = new QVBoxLayout(dropDown);
    // The list's border (the sheets' list rule) is the 2 pixels the drop-down
    // adds to its rows.
    inside->setContentsMargins(0, 0, 0, 0);
    list = new ListAutoComplete(dropDown);
    inside->addWidget(list);
    dropDown->hide();

    // Built last, since the anchor takes the finished input and drop-down.
    popUp = new PopUpAnchor(inputTxt, dropDown, this);
    popUp->setObjectName(QStringLiteral("popUp"));
}
