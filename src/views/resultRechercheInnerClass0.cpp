/*
 * Draws one row for a child by giving the base renderer functions that turn an item into a name,
 * an icon and an arrow. All sizes derive from the skin's line height, read once at construction.
 */
#include "views/resultRechercheInnerClass0.h"

#include "model/personne.h"
#include "model/tovakSkin.h"

#include <QIcon>

namespace {
std::shared_ptr<personne> childOf(const QVariant& item) {
    return item.value<std::shared_ptr<personne>>();
}
} // namespace

resultRechercheInnerClass0::resultRechercheInnerClass0(QWidget* parent) : IconItemRenderer(parent) {
    setObjectName(QStringLiteral("resultRechercheInnerClass0"));
    const int line = tovakSkin::getInstance()->getlineHeight();
    // Multiplied before the integer division: a line of 50 gives a text of 15 and an icon of 35.
    setTextSizes(line * 3 / 10, 0);
    setIconSize(line * 7 / 10, line * 7 / 10);
    setLabelFunction([](const QVariant& item) {
        const auto child = childOf(item);
        return child ? child->Nom() + QStringLiteral(" ") + child->Prenom() : QString();
    });
    setIconFunction([this](const QVariant& item) {
        const auto child = childOf(item);
        // Cleared for an item without a child, so iconFile() never reports the icon of an earlier
        // item.
        m_iconFile = child ? iconOf(child->Sexe()) : QString();
        return m_iconFile.isEmpty() ? QPixmap() : QIcon(m_iconFile).pixmap(iconSize());
    });
    setDecoratorFunction([line](const QVariant&) {
        return QIcon(QStringLiteral(":/assets/suiv.svg")).pixmap(line / 2, line / 2);
    });
}

QString resultRechercheInnerClass0::iconOf(const QString& sexe) {
    if (sexe == personne::SEXE_MASCULIN)
        return ICO_GARCON;
    if (sexe == personne::SEXE_FEMININ)
        return ICO_FILLE;
    return ICO_A_NAITRE;
}
