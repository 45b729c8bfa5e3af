#include "TestSupport.h"
#include "platform/DeferredRelease.h"

#include <QCoreApplication>
#include <functional>
#include <memory>

namespace {
// Notes when it is freed, and may keep another object from its destructor.
struct Noted {
    Noted(bool* freed, std::function<void()> onFree) : freed(freed), onFree(std::move(onFree)) {}
    bool* freed;
    std::function<void()> onFree;
    ~Noted() {
        *freed = true;
        if (onFree)
            onFree();
    }
};
std::shared_ptr<Noted> noted(bool* freed, std::function<void()> onFree = {}) {
    return std::make_shared<Noted>(freed, std::move(onFree));
}
} // namespace

class TestDeferredRelease : public QObject {
    Q_OBJECT
private slots:
    // Kept during a delivery: freed when the outermost one ends, with what its freeing kept.
    void freedWhenTheOutermostDeliveryEnds() {
        bool first = false, second = false;
        {
            const DeferredRelease::Delivery outer;
            {
                const DeferredRelease::Delivery inner;
                DeferredRelease::keep(noted(&first, [&] { DeferredRelease::keep(noted(&second)); }));
            }
            QVERIFY(!first);
            QCoreApplication::processEvents();
            QVERIFY(!first);
        }
        QVERIFY(first);
        QVERIFY(second);
    }

    // Kept with no delivery under way: still alive when the call returns, freed at the loop's next turn.
    void freedAtTheNextTurnOutsideADelivery() {
        bool freed = false;
        DeferredRelease::keep(noted(&freed));
        QVERIFY(!freed);
        QTRY_VERIFY_WITH_TIMEOUT(freed, 1000);
    }
};

POINTAGE_TEST_MAIN(TestDeferredRelease)
#include "tst_deferredrelease.moc"
