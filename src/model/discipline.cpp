#include "model/discipline.h"

#include "handler/pointageHandler.h"
#include "model/ptg.h"

discipline::discipline() = default;
discipline::~discipline() = default;

// Code "D1" in slot 2 gives "D1#2", so one code taken in two slots has two ids.
QString discipline::getId() const {
    return m_CodeDiscipline + QLatin1Char('#') + QString::number(m_CodeCreneau);
}

std::shared_ptr<ptg> discipline::getPointage(int creneau) const {
    return pointageOfSlot(ListePointages, m_TypePtg, creneau);
}

bool discipline::hasPointage(int creneau) const {
    return slotHasPointage(ListePointages, creneau);
}

void discipline::loadPointage(const QDate& jour) {
    ListePointages = pointageHandler().getPointagesDiscipline(m_CodePers, m_CodeActi, m_CodeDiscipline,
                                                              m_CodeCreneau, jour);
}

void discipline::loadAsynchPointage(const QDate& jour) {
    const QString codePers = m_CodePers, codeActi = m_CodeActi, code = m_CodeDiscipline;
    m_readPointages.start(
        *this,
        [=](pointageHandler& store) { store.getAsynchPointagesDiscipline(codePers, codeActi, code, jour); },
        [this](pointageHandler& store) { ListePointages = store.ListePointage; });
}
