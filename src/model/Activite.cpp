/*
 * Serves an activity's sub-items from one of two lists and fills those lists through the handlers.
 * IsTap picks the branch in getSubList(), newSubListe(), initSubList() and initAllSubList(), so it
 * must be set before they are called, as must CodePers and CodeActi before a child's own sub-items
 * are read. The get and getAll loaders return with the list replaced, while the loadAsynch ones
 * replace it in a callback.
 */
#include "model/Activite.h"

#include "handler/disciplineHandler.h"
#include "handler/elementHandler.h"
#include "model/discipline.h"
#include "model/element.h"
#include "model/inscription.h"
#include "utils/dateutils/DateUtils.h"

Activite::Activite() = default;
Activite::~Activite() = default;

QList<std::shared_ptr<SubListe>> Activite::getSubList() const {
    QList<std::shared_ptr<SubListe>> list;
    if (IsTap != 0) {
        for (const auto& d : ListeDisciplines)
            list.append(d);
    } else {
        for (const auto& e : ListeElements)
            list.append(e);
    }
    return list;
}

std::shared_ptr<SubListe> Activite::getSubElement(const QString& code, int creneau) const {
    // The list is built anew on each call, but its pointers share the sub-items with the activity,
    // so a change made through the result reaches the stored one.
    for (const auto& item : getSubList())
        if (item && item->getCode() == code && item->getCreneau() == creneau)
            return item;
    return nullptr;
}

std::shared_ptr<element> Activite::getElement(const QString& code) const {
    // Searches the elements whatever IsTap says, and ignores the slot, unlike getSubElement().
    for (const auto& e : ListeElements)
        if (e && e->CodeElement() == code)
            return e;
    return nullptr;
}

std::shared_ptr<SubListe> Activite::newSubListe() const {
    if (IsTap != 0)
        return std::make_shared<discipline>();
    return std::make_shared<element>();
}

void Activite::initSubList(const QDate& day) {
    if (IsTap != 0)
        getDisciplines(day);
    else
        getElements(day);
}

void Activite::getElements(const QDate& day) {
    ListeElements = elementHandler().getElements(CodePers, CodeActi, day);
}

void Activite::getDisciplines(const QDate& day) {
    ListeDisciplines = disciplineHandler().getDisciplines(CodePers, CodeActi, day);
}

void Activite::initAllSubList(const QString& codeActi, const QDate& day, const CritereList& criteres) {
    // Only the discipline branch passes the criteria on; for elements they have no effect.
    if (IsTap != 0)
        getAllDisciplines(codeActi, day, criteres);
    else
        getAllElements(codeActi, day);
}

void Activite::getAllElements(const QString& codeActi, const QDate& day) {
    ListeElements = elementHandler().getAllElements(day, codeActi);
}

void Activite::getAllDisciplines(const QString& codeActi, const QDate& day, const CritereList& criteres) {
    ListeDisciplines = disciplineHandler().getAllDisciplines(day, codeActi, criteres);
}

std::shared_ptr<inscription> Activite::getInscription(const QDate& day) const {
    Q_UNUSED(day);
    return std::make_shared<inscription>();
}

void Activite::loadAsynchElements(const QDate& day) {
    // Local copies, because [=] would otherwise capture this and read the fields when the lambda
    // runs. If CodeActi changes from A1 to A2 after start(), the read still asks for A1.
    const QString codePers = CodePers, codeActi = CodeActi;
    m_readElements.start(
        *this, [=](elementHandler& store) { store.getAsynchElements(codePers, codeActi, day); },
        [this](elementHandler& store) { ListeElements = store.ListeElement; });
}

void Activite::loadAsynchDisciplines(const QDate& day) {
    const QString codePers = CodePers, codeActi = CodeActi;
    // The second lambda writes through this, so the activity must still exist when it runs.
    m_readDisciplines.start(
        *this, [=](disciplineHandler& store) { store.getAsynchDisciplines(codePers, codeActi, day); },
        [this](disciplineHandler& store) { ListeDisciplines = store.ListeDiscipline; });
}
