#include "views/pointageAccueilView.h"

#include "Version.h"
#include "handler/disciplineHandler.h"
#include "handler/elementHandler.h"

#include <QLabel>

pointageAccueilView::pointageAccueilView(QWidget* parent) : ptgView(parent) {
    setObjectName(QStringLiteral("pointageAccueilView"));
}

void pointageAccueilView::creationComplete() {
    ptgView::creationComplete();
    titleBar->setText(QStringLiteral("(") + QStringLiteral(POINTAGE_VERSION) +
                      QStringLiteral(")   -   Accueil"));
    constructStores();
}

void pointageAccueilView::constructStores() {
    elementHandler elements;
    disciplineHandler disciplines;
}
