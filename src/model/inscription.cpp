/*
 * Holds one activity, created empty with the object so the getters can dereference it, and reads
 * its elements by index, null when out of range.
 */
#include "model/inscription.h"

#include "model/Activite.h"
#include "model/element.h"

inscription::inscription(const QString& text) : activite(std::make_shared<Activite>()) {
    Q_UNUSED(text);
}

int inscription::getNbElement() const {
    return int(activite->ListeElements.size());
}

std::shared_ptr<element> inscription::getElement(int i) const {
    return activite->ListeElements.value(i);
}

std::shared_ptr<element> inscription::setElement(int i) const {
    return getElement(i);
}
