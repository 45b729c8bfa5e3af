/*
 * Builds a small password panel and turns its button into an event on the pop-up itself. The
 * constructor lays out title, field and button and registers the code check; initializePopUp then
 * dresses the panel, centres it and gives the field the keyboard focus. A click hands the typed
 * text to securityHandler, and nothing here acts on the outcome: that is left to the listeners
 * that follow.
 */
#include "comps/popupSecurity.h"

#include "comps/AdvancedTextInput.h"
#include "comps/PanelLook.h"
#include "handler/securityHandler.h"
#include "platform/widgets/MouseEvent.h"
#include "platform/widgets/View.h"
#include "platform/widgets/ViewNavigator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

popupSecurity::popupSecurity(QWidget* owner) : PopUp(owner) {
    setObjectName(QStringLiteral("popupSecurity"));
    setModalTransparency(0.5);
    auto* column = new QVBoxLayout(this);
    // No side margins, so the title can span the full width; the field's own layout puts 10 pixels
    // back on each side.
    column->setContentsMargins(0, 0, 0, 10);
    column->setSpacing(10);
    auto* title = new QLabel(QStringLiteral("Mot de passe sécurité"), this);
    title->setObjectName(QStringLiteral("panelTitle"));
    title->setTextFormat(Qt::PlainText);
    column->addWidget(title);

    mdp = new AdvancedTextInput(this);
    mdp->setObjectName(QStringLiteral("mdp"));
    mdp->setEchoMode(QLineEdit::Password);
    mdp->setPlaceholderText(QStringLiteral("Code d'accès"));
    mdp->setMaxLength(32);
    mdp->setMinimumWidth(260);
    auto* field = new QHBoxLayout;
    field->setContentsMargins(10, 0, 10, 0);
    field->addWidget(mdp);
    column->addLayout(field);

    connexion = new QPushButton(QStringLiteral("Valider"), this);
    connexion->setObjectName(QStringLiteral("connexion"));
    column->addWidget(connexion, 0, Qt::AlignHCenter);

    // The check runs before any listener the owner adds.
    addEventListener(CONNEXION_CLICK, [this](Event&) { securityHandler::isMotPasseSecurite(mdp->text()); });
    connect(connexion, &QPushButton::clicked, this, [this] { dispatchEvent(MouseEvent(CONNEXION_CLICK)); });
}

void popupSecurity::initializePopUp() {
    // A QWidget subclass paints a style sheet background only with this attribute set.
    setAttribute(Qt::WA_StyledBackground, true);
    dressAsPanel(this, QStringLiteral("popupSecurity"),
                 QStringLiteral("QLabel#panelTitle { padding: 6px 10px; }"));
    // With no navigator or no active screen, this centring step is skipped.
    if (ViewNavigator* navigator = ViewNavigator::mainNavigator())
        if (View* screen = navigator->activeView())
            centreOnResizeOf(screen);
    mdp->setFocus();
}
