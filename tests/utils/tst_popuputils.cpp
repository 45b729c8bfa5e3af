/*
 * Checks how PopUpUtils lists and closes pop-ups, and who owns them afterwards. Each test gets a
 * new window with one plain view as its screen; pop-ups are made on that screen and opened through
 * PopUpManager. Hiding a pop-up and closing it differ: a hidden one stays in the list until it is
 * closed.
 */
#include "TestSupport.h"
#include "comps/WaitIndicator.h"
#include "comps/popupInfo.h"
#include "platform/widgets/ApplicationWindow.h"
#include "platform/widgets/ModalOverlay.h"
#include "platform/widgets/PopUpManager.h"
#include "platform/widgets/View.h"
#include "platform/widgets/ViewNavigator.h"
#include "utils/PopUpUtils.h"

#include <QPushButton>

class TestPopUpUtils : public QObject {
    Q_OBJECT
private slots:
    // The first view has to be pushed before activeView() is read, as the tests use it as parent
    // and owner of their pop-ups.
    void init() {
        window = std::make_unique<ApplicationWindow>();
        window->resize(800, 600);
        window->show();
        window->navigator()->pushView(ViewFactory([](QWidget* p) -> View* { return new View(p); }));
        screen = window->navigator()->activeView();
    }
    void cleanup() { window.reset(); }

    void nothingOpen() {
        QVERIFY(PopUpUtils::getAllPopups().isEmpty());
        QVERIFY(!PopUpUtils::hasVisiblePopups());
        QVERIFY(PopUpUtils::closeAllPopups().isEmpty());
    }

    void listsInOrderAndLeavesHiddenOnesOutWhenAsked() {
        auto* wait = new WaitIndicator(screen);
        auto* message = new popupInfo(screen);
        PopUpManager::addPopUp(wait, screen, true);
        PopUpManager::addPopUp(message, screen, true);
        QCOMPARE(PopUpUtils::getAllPopups(screen), (QList<PopUp*>{wait, message}));
        wait->hide();
        // Each modal pop-up has its own veil, and the veil of a hidden one must not stay visible
        // over the screen.
        int veils = 0;
        for (auto* veil : window->findChildren<ModalOverlay*>())
            veils += veil->isVisible();
        QCOMPARE(veils, 1);
        QCOMPARE(PopUpUtils::getAllPopups(screen, true), (QList<PopUp*>{message}));
        QCOMPARE(PopUpUtils::getAllPopups(screen).size(), 2);
        QVERIFY(PopUpUtils::hasVisiblePopups(screen));
        message->hide();
        QVERIFY(!PopUpUtils::hasVisiblePopups(screen));
        QVERIFY(!window->navigator()->graphicsEffect());
    }

    void closeAllRemovesHiddenOnesTooAndOwnersKeepThem() {
        auto* wait = new WaitIndicator(screen);
        auto* message = new popupInfo(screen);
        // One made by something that is not a screen: the window keeps it.
        auto* orphan = new popupInfo(nullptr);
        int answers = 0;
        // Counts the answers given by the user; closing by program must leave it at 0.
        message->addEventListener("btnClick", [&](Event&) { ++answers; });
        PopUpManager::addPopUp(wait, screen, true);
        PopUpManager::addPopUp(message, screen, true);
        PopUpManager::addPopUp(orphan, nullptr, true);
        wait->hide();

        const QList<PopUp*> closed = PopUpUtils::closeAllPopups();
        // The closed pop-ups come back in the order they were added, the hidden one included.
        QCOMPARE(closed, (QList<PopUp*>{wait, message, orphan}));
        QVERIFY(PopUpUtils::getAllPopups().isEmpty());
        QVERIFY(!window->findChild<ModalOverlay*>());
        QVERIFY(!window->navigator()->graphicsEffect());
        for (PopUp* p : closed) {
            QVERIFY(!p->isVisible());
            QVERIFY(!p->isRegistered());
        }
        QCOMPARE(wait->parentWidget(), screen);
        QCOMPARE(message->parentWidget(), screen);
        // Made without a parent, this one ends up as a child of the window.
        QCOMPARE(orphan->parentWidget(), window.get());
        QCOMPARE(answers, 0);

        // Still whole: the owner shows it again, and it goes with its owner.
        PopUpManager::addPopUp(message, screen, true);
        QTest::mouseClick(message->btnPopup, Qt::LeftButton);
        QCOMPARE(answers, 1);
        QPointer<WaitIndicator> waitGuard(wait);
        QPointer<popupInfo> messageGuard(message);
        // The closed indicator dies at once as a child of the screen. The message is open again
        // and may go by a deferred delete, which needs the posted events sent by hand.
        delete screen;
        QVERIFY(waitGuard.isNull());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(messageGuard.isNull());
    }

private:
    std::unique_ptr<ApplicationWindow> window;
    // Not owned here: the view belongs to the window, and the pointer is renewed by init() for
    // each test.
    View* screen = nullptr;
};

POINTAGE_TEST_MAIN(TestPopUpUtils)
#include "tst_popuputils.moc"
