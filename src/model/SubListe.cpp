#include "model/SubListe.h"

#include "model/ptgHoraire.h"
#include "model/ptgPresence.h"

std::shared_ptr<ptg> SubListe::pointageOfSlot(const QList<std::shared_ptr<ptg>>& list, const QString& typePtg,
                                              int creneau) {
    for (const auto& record : list) {
        if (!record || record->CodeCreneau() != creneau)
            continue;
        // A record of the other kind is not handed out as this one: callers
        // wire check boxes to presence records and hour cells to hours records.
        if (typePtg == QLatin1String("N"))
            return std::dynamic_pointer_cast<ptgPresence>(record);
        return std::dynamic_pointer_cast<ptgHoraire>(record);
    }
    return nullptr;
}

bool SubListe::slotHasPointage(const QList<std::shared_ptr<ptg>>& list, int creneau) {
    for (const auto& record : list)
        if (record && record->CodeCreneau() == creneau)
            return true;
    return false;
}
