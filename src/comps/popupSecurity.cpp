#include "comps/popupSecurity.h"

#include "comps/AdvancedTextInput.h"
#include "handler/securityHandler.h"
#include "platform/MouseEvent.h"
#include "platform/ViewNavigator.h"
#include "platform/View.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

popupSecurity::popupSecurity(QWidget* owner) : PopUp(owner) {
    setObjectName(QStringLiteral("popupSecurity"));
    setModalTransparency(0.5);
    auto* column = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("Mot de passe sécurité"), this);
    title->setObjectName(QStringLiteral("panelTitle"));
    title->setTextFormat(Qt::PlainText);
    column->addWidget(title);

    mdp = new AdvancedTextInput(this);
    mdp->setObjectName(QStringLiteral("mdp"));
    mdp->setEchoMode(QLineEdit::Password);
    mdp->setPlaceholderText(QStringLiteral("Code d'accès"));
    mdp->setMaxLength(32);
    column->addWidget(mdp);

    connexion = new QPushButton(QStringLiteral("Valider"), this);
    connexion->setObjectName(QStringLiteral("connexion"));
    column->addWidget(connexion, 0, Qt::AlignHCenter);

    // The check runs before any listener the owner adds.
    addEventListener(CONNEXION_CLICK, [this](Event&) { securityHandler::isMotPasseSecurite(mdp->text()); });
    connect(connexion, &QPushButton::clicked, this, [this] { dispatchEvent(MouseEvent(CONNEXION_CLICK)); });
}

void popupSecurity::initializePopUp() {
    setAttribute(Qt::WA_StyledBackground, true);
    if (ViewNavigator* navigator = ViewNavigator::mainNavigator())
        if (View* screen = navigator->activeView())
            centreOnResizeOf(screen);
    mdp->setFocus();
}
