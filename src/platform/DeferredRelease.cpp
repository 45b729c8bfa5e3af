#include "platform/DeferredRelease.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <vector>

namespace {
struct Kept {
    std::vector<std::shared_ptr<void>> objects;
    int deliveries = 0;
    bool turnPosted = false;
};
Kept& kept() {
    static Kept instance;
    return instance;
}
} // namespace

void DeferredRelease::keep(std::shared_ptr<void> object) {
    Kept& k = kept();
    k.objects.push_back(std::move(object));
    // A delivery under way frees it when it ends, without a turn of the loop.
    if (k.deliveries > 0 || k.turnPosted || !QCoreApplication::instance())
        return;
    k.turnPosted = true;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [] {
            kept().turnPosted = false;
            if (kept().deliveries == 0)
                releaseAll();
        },
        Qt::QueuedConnection);
}

void DeferredRelease::releaseAll() {
    // Freeing an object may keep others: they go in the same pass.
    Kept& k = kept();
    while (!k.objects.empty()) {
        std::vector<std::shared_ptr<void>> spent;
        spent.swap(k.objects);
    }
}

DeferredRelease::Delivery::Delivery() {
    ++kept().deliveries;
}

DeferredRelease::Delivery::~Delivery() {
    if (--kept().deliveries == 0)
        releaseAll();
}
