/*
 * Turns the chosen criteria into nested maps and lists that a request can carry. The overload for
 * the whole collection walks the criteria in order and calls the one for a single value on each of
 * their restrictions. Null entries are left out at both levels, so the output can be shorter than
 * the input.
 */
#include "model/WebServices/CritereParent.h"

QVariantMap CritereParent::toSoap(const restrictionDate& value) {
    QVariantMap out{{QStringLiteral("CodeCri"), value.CodeCri},
                    {QStringLiteral("CodeRestri"), value.CodeRestri},
                    {QStringLiteral("CodeRestriEdi"), value.CodeRestriEdi},
                    {QStringLiteral("LibelleRestri"), value.LibelleRestri},
                    {QStringLiteral("TypePtg"), value.TypePtg},
                    {QStringLiteral("ordre"), value.ordre},
                    {QStringLiteral("total"), value.total}};
    // The key is left out altogether when the value has no valid day, instead of sending an
    // invalid date.
    if (value.DateSel().isValid())
        out.insert(QStringLiteral("DateSel"), value.DateSel());
    return out;
}

QVariantList CritereParent::toSoap(const CritereList& criteria) {
    QVariantList out;
    for (const auto& c : criteria) {
        // With three criteria of which the second is null, two entries are sent, in their original
        // order.
        if (!c)
            continue;
        // Nothing is filtered by selection here: what Restrictions holds is what is sent. A
        // criterion without values still goes out, with an empty list.
        QVariantList chosen;
        for (const auto& value : c->Restrictions())
            if (value)
                chosen.append(toSoap(*value));
        out.append(QVariantMap{{QStringLiteral("CodeCritere"), c->CodeCritere()},
                               {QStringLiteral("Libelle"), c->Libelle()},
                               {QStringLiteral("SelectCode"), c->SelectCode()},
                               {QStringLiteral("SelectLibelle"), c->SelectLibelle()},
                               {QStringLiteral("Unic"), c->Unic()},
                               {QStringLiteral("Unique"), c->Unique()},
                               {QStringLiteral("ordre"), c->ordre()},
                               {QStringLiteral("Restrictions"), chosen}});
    }
    return out;
}
