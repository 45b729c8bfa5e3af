/*
 * Exercises the wait popup inside a real ApplicationWindow: its message, its look, the dimming and
 * blur behind it, and its place on the screen. The tests share one window and its active view,
 * rebuilt at 1024 by 700 before each test and destroyed after it. A popup is added through
 * PopUpManager first and centred next, and only then is its geometry checked.
 */
#include "TestSupport.h"
#include "comps/WaitIndicator.h"
#include "platform/widgets/ApplicationWindow.h"
#include "platform/widgets/BusyIndicator.h"
#include "platform/widgets/PopUpManager.h"
#include "platform/widgets/View.h"
#include "platform/widgets/ViewNavigator.h"

#include <QGraphicsBlurEffect>
#include <QLabel>

class TestWaitIndicator : public QObject {
    Q_OBJECT
private slots:
    void init() {
        window = std::make_unique<ApplicationWindow>();
        window->resize(1024, 700);
        window->show();
        window->navigator()->pushView(ViewFactory([](QWidget* p) -> View* { return new View(p); }));
        screen = window->navigator()->activeView();
    }
    void cleanup() { window.reset(); }

    void messageFromTheStartUntilAScreenWritesAnother() {
        WaitIndicator untouched(nullptr);
        QCOMPARE(untouched.msg->text(), QString("En attente des données ..."));

        auto* wait = new WaitIndicator(screen);
        wait->msg->setText(QStringLiteral("Connexion en cours ..."));
        PopUpManager::addPopUp(wait, screen, true);
        PopUpManager::centerPopUp(wait);
        QCOMPARE(wait->msg->text(), QString("Connexion en cours ..."));
        QCOMPARE(wait->msg->textFormat(), Qt::PlainText);
        QCOMPARE(wait->busy->size(), QSize(50, 50));
        QCOMPARE(wait->busy->symbolColor(), QColor(Qt::black));
        // Removing it keeps the message for its next showing.
        PopUpManager::removePopUp(wait);
        PopUpManager::addPopUp(wait, screen, true);
        QCOMPARE(wait->msg->text(), QString("Connexion en cours ..."));
    }

    void dimsByHalfAndBlursByFour() {
        auto* wait = new WaitIndicator(screen);
        PopUpManager::addPopUp(wait, screen, true);
        QCOMPARE(wait->modalTransparency(), 0.5);
        auto* blur = qobject_cast<QGraphicsBlurEffect*>(window->navigator()->graphicsEffect());
        QVERIFY(blur);
        QCOMPARE(blur->blurRadius(), 4.0);
    }

    void longerProgressTextKeepsItCentred() {
        auto* wait = new WaitIndicator(screen);
        PopUpManager::addPopUp(wait, screen, true);
        PopUpManager::centerPopUp(wait);
        const QPoint centre = wait->geometry().center();
        wait->msg->setText(
            QStringLiteral("Chargement des personnes : \n1200 / 5000\nInformations complémentaires : 0"));
        // Both heights are polled because Qt applies a layout change through posted events, not
        // inside setText.
        QVERIFY(waitUntil([&] { return wait->height() >= wait->msg->sizeHint().height() * 1; }));
        QVERIFY(waitUntil([&] { return wait->msg->height() >= wait->msg->sizeHint().height(); }));
        // manhattanLength adds the x and y offsets, so 1 pixel across and 1 down still pass, which
        // leaves room for rounding as the box grows.
        QVERIFY((wait->geometry().center() - centre).manhattanLength() <= 2);
    }

    void recentresOnTheScreenActiveWhenFirstShown() {
        auto* wait = new WaitIndicator(screen);
        PopUpManager::addPopUp(wait, screen, true);
        PopUpManager::centerPopUp(wait);
        // The device turns.
        window->resize(700, 1024);
        QVERIFY(waitUntil([&] { return screen->width() == 700; }));
        // centerPopUp is not called again, so the popup has to follow the resize itself: half of
        // 700 is 350, half of 1024 is 512, give or take a rounded pixel.
        QVERIFY(qAbs(wait->geometry().center().x() - 350) <= 1);
        QVERIFY(qAbs(wait->geometry().center().y() - 512) <= 1);
    }

private:
    std::unique_ptr<ApplicationWindow> window;
    // Not owned: valid only while window lives, and set again by each init.
    View* screen = nullptr;
};

POINTAGE_TEST_MAIN(TestWaitIndicator)
#include "tst_waitindicator.moc"
