#pragma once

#include <QDateTime>
#include <QString>
#include <memory>

class Activite;
class element;

// An activity with the day and display mode under which it is shown.
class inscription {
public:
    static constexpr int AFF_STD = 1;
    static constexpr int AFF_REGROUPER = 2;

    explicit inscription(const QString& text = QString());

    std::shared_ptr<Activite> activite;
    QDateTime jour;
    int affichage = AFF_STD;

    int getNbElement() const;
    // Both give the activity's element at index i, or null.
    std::shared_ptr<element> getElement(int i) const;
    std::shared_ptr<element> setElement(int i) const;
};
