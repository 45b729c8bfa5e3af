#include "model/element.h"

#include "handler/pointageHandler.h"
#include "model/ptg.h"

element::element() = default;
element::~element() = default;

QString element::getId() const {
    // Same code#slot form as a discipline's id: "E1" gives "E1#0".
    return m_CodeElement + QStringLiteral("#0");
}

std::shared_ptr<ptg> element::getPointage(int creneau) const {
    return pointageOfSlot(ListePointages, m_TypePtg, creneau);
}

bool element::hasPointage(int creneau) const {
    return slotHasPointage(ListePointages, creneau);
}

void element::loadPointage(const QDate& jour) {
    ListePointages = pointageHandler().getPointagesElement(m_CodePers, m_CodeActi, m_CodeElement, 0, jour);
}

void element::loadAsynchPointage(const QDate& jour) {
    const QString codePers = m_CodePers, codeActi = m_CodeActi, code = m_CodeElement;
    m_readPointages.start(
        *this,
        [=](pointageHandler& store) { store.getAsynchPointagesElement(codePers, codeActi, code, jour); },
        [this](pointageHandler& store) { ListePointages = store.ListePointage; });
}
