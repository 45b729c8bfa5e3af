#pragma once

#include "platform/widgets/PopUp.h"

class AdvancedTextInput;
class QPushButton;

// The pop-up in which the security access code is typed. A click on
// `connexion` checks the code first (the pop-up's own listener of
// "connexionClick"); its owner listens to the same event afterwards, reads
// the mode and removes the pop-up. It never closes itself.
class popupSecurity : public PopUp {
    Q_OBJECT
public:
    static inline const QString CONNEXION_CLICK = QStringLiteral("connexionClick");

    explicit popupSecurity(QWidget* owner = nullptr);

    AdvancedTextInput* mdp;
    QPushButton* connexion;

protected:
    void initializePopUp() override;
};
