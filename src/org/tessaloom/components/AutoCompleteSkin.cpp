#include "org/tessaloom/components/AutoCompleteSkin.h"

#include "comps/AdvancedTextInput.h"
#include "org/tessaloom/components/ListAutoComplete.h"
#include "platform/PopUpAnchor.h"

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

    dropDown = new QWidget(this);
    dropDown->setObjectName(QStringLiteral("dropDown"));
    auto* inside = new QVBoxLayout(dropDown);
    inside->setContentsMargins(1, 1, 1, 1);
    list = new ListAutoComplete(dropDown);
    inside->addWidget(list);
    dropDown->setAttribute(Qt::WA_StyledBackground);
    dropDown->setStyleSheet(QStringLiteral("QWidget#dropDown { background: #CCCCCC; }"));
    dropDown->hide();

    popUp = new PopUpAnchor(inputTxt, dropDown, this);
    popUp->setObjectName(QStringLiteral("popUp"));
}
