#pragma once

#include "platform/widgets/IconItemRenderer.h"

// A row of the search result: the child's name, the icon of its sex and
// the arrow that leads to its information.
class resultRechercheInnerClass0 : public IconItemRenderer {
    Q_OBJECT
public:
    static inline const QString ICO_GARCON = QStringLiteral(":/assets/ico_garcon_enfant.svg");
    static inline const QString ICO_FILLE = QStringLiteral(":/assets/ico_fille_enfant.svg");
    static inline const QString ICO_A_NAITRE = QStringLiteral(":/assets/ico_a_naitre.svg");

    explicit resultRechercheInnerClass0(QWidget* parent = nullptr);

    // The icon file of a `Sexe`.
    static QString iconOf(const QString& sexe);
    // The file of the icon shown, for the row's item.
    const QString& iconFile() const { return m_iconFile; }

private:
    QString m_iconFile;
};
