/*
 * Checks the heights that the bottom bar and the home-screen base take, and what the bar's two
 * buttons do. init() makes a fresh window and navigator for each test; a test pushes a view
 * through a ViewFactory and reads it back with activeView(), so the static casts rely on the
 * pushed view being active at once. The size class lives in the shared tovakSkin instance, which
 * outlasts the window, so cleanup() puts it back to big.
 */
#include "TestSupport.h"
#include "comps/BottomBar.h"
#include "comps/ptgView.h"
#include "model/tovakSkin.h"
#include "platform/widgets/ActionBar.h"
#include "platform/widgets/ApplicationWindow.h"
#include "platform/widgets/MouseEvent.h"
#include "platform/widgets/View.h"
#include "platform/widgets/ViewNavigator.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace {
// A workflow screen with its bar at the foot.
class BarScreen : public View {
public:
    explicit BarScreen(QWidget* parent) : View(parent) {
        auto* column = new QVBoxLayout(this);
        column->addStretch();
        bar = new BottomBar(this);
        column->addWidget(bar);
    }
    BottomBar* bar;

protected:
    // The bar gets its navigator here and not in the constructor. backPopsAtOnce() relies on this
    // having run by the time pushView() returns.
    void creationComplete() override { bar->navi = navigator(); }
};

ViewFactory barScreen() {
    return ViewFactory([](QWidget* p) -> View* { return new BarScreen(p); });
}
} // namespace

class TestBottomBar : public QObject {
    Q_OBJECT
private slots:
    void init() {
        window = std::make_unique<ApplicationWindow>();
        window->resize(800, 600);
        window->show();
        nav = window->navigator();
    }
    void cleanup() {
        window.reset();
        tovakSkin::getInstance()->setCurrentSize(tovakSkin::BIG_SIZE);
    }

    void heightsFollowTheSizeClass_data() {
        QTest::addColumn<int>("sizeClass");
        QTest::addColumn<int>("height");
        QTest::newRow("small") << int(tovakSkin::SMALL_SIZE) << 35;
        QTest::newRow("medium") << int(tovakSkin::MEDIUM_SIZE) << 50;
        QTest::newRow("big") << int(tovakSkin::BIG_SIZE) << 65;
        // A value outside the three classes gets the same height as medium, 50.
        QTest::newRow("other") << -1 << 50;
    }
    void heightsFollowTheSizeClass() {
        QFETCH(int, sizeClass);
        QFETCH(int, height);
        // Set before the push, so that the views are built under this size class.
        tovakSkin::getInstance()->setCurrentSize(sizeClass);
        nav->pushView(ViewFactory([](QWidget* p) -> View* { return new ptgView(p); }));
        auto* base = static_cast<ptgView*>(nav->activeView());
        QCOMPARE(base->size(), height);
        QCOMPARE(nav->actionBar()->height(), height);
        QCOMPARE(base->title(), QString("ptgView"));
        QVERIFY(nav->actionBar()->isAncestorOf(base->titleBar));

        nav->pushView(barScreen());
        BottomBar* bar = static_cast<BarScreen*>(nav->activeView())->bar;
        QCOMPARE(bar->size(), height);
        QCOMPARE(bar->nextBtn->height(), height);
        QCOMPARE(bar->precBtn->height(), height);
        // The action bar keeps the height the home-screen base gave it.
        QCOMPARE(nav->actionBar()->height(), height);
    }

    void backPopsAtOnce() {
        // The second argument becomes the view's data and serves as a mark: after the click one
        // view is left, and reading 1 from it shows that the top one, pushed with 2, was removed.
        // No wait stands between the click and the checks.
        nav->pushView(barScreen(), 1);
        nav->pushView(barScreen(), 2);
        QTest::mouseClick(static_cast<BarScreen*>(nav->activeView())->bar->precBtn, Qt::LeftButton);
        QCOMPARE(nav->length(), 1);
        QCOMPARE(nav->activeView()->data().toNumber(), 1);
    }

    void nextOnlyRaisesItsEvent() {
        nav->pushView(barScreen());
        auto* screen = static_cast<BarScreen*>(nav->activeView());
        // The bar is given a next page and a parameter, yet the click must not navigate: the
        // length stays 1 and the same screen stays active. Moving on is left to whoever listens
        // for onNextClick.
        screen->bar->nextPage = barScreen();
        screen->bar->nextPageParam = 3;
        int onScreen = 0;
        // The listener sits on the screen while the target is the bar, so this also shows that the
        // event bubbles.
        screen->addEventListener("onNextClick", [&](Event& e) {
            ++onScreen;
            QVERIFY(dynamic_cast<MouseEvent*>(&e));
            // QCOMPARE needs the same type on both sides, hence the cast to the dispatcher base.
            QCOMPARE(e.target(), static_cast<EventDispatcher*>(screen->bar));
        });
        QTest::mouseClick(screen->bar->nextBtn, Qt::LeftButton);
        QCOMPARE(onScreen, 1);
        QCOMPARE(nav->length(), 1);
        QCOMPARE(nav->activeView(), screen);

        screen->bar->btnNextEnable(false);
        QVERIFY(!screen->bar->nextBtn->isEnabled());
        // A disabled button ignores the click, so the count stays at 1.
        QTest::mouseClick(screen->bar->nextBtn, Qt::LeftButton);
        QCOMPARE(onScreen, 1);
        screen->bar->btnNextEnable(true);
        QVERIFY(screen->bar->nextBtn->isEnabled());
    }

private:
    std::unique_ptr<ApplicationWindow> window;
    // Belongs to the window and is valid only while that lives; init() renews it.
    ViewNavigator* nav = nullptr;
};

POINTAGE_TEST_MAIN(TestBottomBar)
#include "tst_bottombar.moc"
