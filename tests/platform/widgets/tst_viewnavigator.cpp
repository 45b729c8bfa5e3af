/*
 * Checks how a ViewNavigator keeps a stack of screens of which the top one alone exists as a
 * widget. The small View classes record the data they are created with, so that a test can tell a
 * screen made again from one that was kept. Each test gets a new ApplicationWindow from init() and
 * works on its navigator and action bar. Covered screens go through deferred deletion, so
 * flushDeletes() must run before a test looks at what is gone.
 */
#include "TestSupport.h"
#include "platform/widgets/ActionBar.h"
#include "platform/widgets/ApplicationWindow.h"
#include "platform/widgets/View.h"
#include "platform/widgets/ViewNavigator.h"

#include <QLabel>
#include <QPushButton>

namespace {
// A screen that notes what it was made with, as a screen of the workflow reads its data.
class NotingView : public View {
public:
    using View::View;
    // Counts over all instances, since a screen that is made again is a new object; init() puts it
    // back to 0 for each test.
    static inline int made = 0;
    QString seenContext;
    int seenNumber = -1;

protected:
    // Keeps whichever kind of data the screen was opened with: parameters fill seenContext, a
    // number fills seenNumber. The -1 that seenNumber starts with tells "no number" from a 0 that
    // was really passed.
    void creationComplete() override {
        ++made;
        if (const ScreenParams* p = data().params())
            seenContext = p->contxt;
        if (data().isNumber())
            seenNumber = data().toNumber();
        setTitle(QStringLiteral("Écran ") + seenContext);
    }
};

class OtherView : public View {
public:
    using View::View;
};

// A step with nothing to choose passes on to the next screen by itself.
class PassingView : public View {
public:
    using View::View;

protected:
    // This push happens while the navigator is still busy with the push that creates this screen,
    // so the navigator has to cope with a nested call.
    void creationComplete() override { navigator()->pushView(ViewFactory::of<OtherView>(), 7); }
};

// The list is held by shared pointer, so the caller, the parameters and a screen reading them can
// refer to one and the same list. The return converts the ScreenParams to a ScreenData.
ScreenData params(const QString& contxt, std::shared_ptr<CritereList> list = nullptr) {
    ScreenParams p;
    p.contxt = contxt;
    p.listParents = std::move(list);
    return p;
}

// Objects given to deleteLater() go when their DeferredDelete event is delivered. The null
// receiver delivers these events for all objects at once, without waiting for a return to the
// event loop.
void flushDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
} // namespace

class TestViewNavigator : public QObject {
    Q_OBJECT
private slots:
    void init() {
        window = std::make_unique<ApplicationWindow>();
        window->resize(800, 600);
        window->show();
        nav = window->navigator();
        NotingView::made = 0;
    }
    void cleanup() {
        // The window goes first, then whatever deletion is still pending, so that no screen of
        // this test is destroyed in the middle of the next.
        window.reset();
        flushDeletes();
    }

    void coveredScreenIsDestroyedAndMadeAgainFromItsData() {
        nav->pushView(ViewFactory::of<NotingView>(), params("pointage"));
        // A QPointer turns null when its object is destroyed, which makes the end of the covered
        // screen visible further down.
        QPointer<View> first = nav->activeView();
        QCOMPARE(static_cast<NotingView*>(first.data())->seenContext, QString("pointage"));
        QCOMPARE(nav->actionBar()->title(), QString("Écran pointage"));

        nav->pushView(ViewFactory::of<NotingView>(), params("chargement"));
        flushDeletes();
        QVERIFY(first.isNull());
        QCOMPARE(nav->length(), 2);
        QCOMPARE(nav->actionBar()->title(), QString("Écran chargement"));

        nav->popView();
        flushDeletes();
        auto* back = static_cast<NotingView*>(nav->activeView());
        QCOMPARE(back->seenContext, QString("pointage"));
        // Two pushes made one screen each and the return made the third; a covered screen that had
        // been kept would leave this at 2.
        QCOMPARE(NotingView::made, 3);
        QCOMPARE(nav->actionBar()->title(), QString("Écran pointage"));
        QCOMPARE(back->geometry(), nav->activeView()->parentWidget()->rect());
        QVERIFY(back->isVisible());
    }

    void savedStateReplacesTheDataForTheReturn() {
        nav->pushView(ViewFactory::of<NotingView>(), params("pointage"));
        // The screen writes its saved state before it opens the next one.
        auto saved = std::make_shared<QString>("état sauvé");
        // Takes the place of the parameters given at the push. The screen made on return receives
        // this string, so data().params() is null by then.
        nav->activeView()->setData(saved);
        nav->pushView(ViewFactory::of<OtherView>(), 0);
        nav->popView();
        QCOMPARE(*nav->activeView()->data().object<QString>(), QString("état sauvé"));
        // Asking for the wrong type gives null instead of a string read as an int.
        QVERIFY(!nav->activeView()->data().object<int>());
        QVERIFY(!nav->activeView()->data().params());
    }

    void chosenCriteriaAreSharedAlongTheSteps() {
        auto chosen = std::make_shared<CritereList>();
        nav->pushView(ViewFactory::of<NotingView>(), params("chargement", chosen));
        nav->pushView(ViewFactory::of<NotingView>(), params("chargement", chosen));
        // The second step appends through its own data: the first one sees it on return.
        nav->activeView()->data().params()->listParents->append(nullptr);
        nav->popView();
        // Compares addresses, not contents: an equal copy of the list would fail here.
        QCOMPARE(nav->activeView()->data().params()->listParents.get(), chosen.get());
        QCOMPARE(chosen->size(), 1);
    }

    void popToFirstReplaceAndTheLastScreen() {
        nav->pushView(ViewFactory::of<NotingView>(), 0);
        nav->pushView(ViewFactory::of<OtherView>());
        nav->pushView(ViewFactory::of<OtherView>());
        // Puts a new screen in place of the top one, so the length stays 3 instead of growing to
        // 4.
        nav->replaceView(ViewFactory::of<NotingView>(), 5);
        QCOMPARE(nav->length(), 3);
        QCOMPARE(static_cast<NotingView*>(nav->activeView())->seenNumber, 5);
        nav->popToFirstView();
        QCOMPARE(nav->length(), 1);
        // The 0 comes from the first push and differs from the initial -1, so the screen made
        // again did get its number back.
        QCOMPARE(static_cast<NotingView*>(nav->activeView())->seenNumber, 0);
        // The first screen stays.
        nav->popView();
        QCOMPARE(nav->length(), 1);
        QVERIFY(nav->activeView());
    }

    void screenThatPassesOnByItself() {
        nav->pushView(ViewFactory::of<NotingView>());
        nav->pushView(ViewFactory::of<PassingView>());
        flushDeletes();
        // NotingView, PassingView and OtherView: the screen that passed on keeps its place in the
        // stack, although it was covered before its own push had ended.
        QCOMPARE(nav->length(), 3);
        QVERIFY(qobject_cast<View*>(nav->activeView()));
        QCOMPARE(nav->activeView()->data().toNumber(), 7);
        QCOMPARE(nav->activeView()->parentWidget()->findChildren<View*>().size(), 1);
    }

    void titleContentAndHomeButtonInTheActionBar() {
        nav->pushView(ViewFactory::of<NotingView>());
        nav->pushView(ViewFactory::of<OtherView>());
        View* second = nav->activeView();
        // Made as a child of the screen, the label ends up inside the action bar once it is the
        // title content, yet it must still disappear with the screen.
        auto* label = new QLabel(QStringLiteral("Titre à moi"), second);
        second->setTitleContent(label);
        QPushButton* home = second->addHomeButton();
        QVERIFY(nav->actionBar()->isAncestorOf(label));
        QVERIFY(label->isVisible());
        QVERIFY(!nav->actionBar()->titleDisplay()->isVisible());
        QVERIFY(nav->actionBar()->isAncestorOf(home) && home->isVisible());
        QPointer<QLabel> guard(label);

        QTest::mouseClick(home, Qt::LeftButton);
        flushDeletes();
        QCOMPARE(nav->length(), 1);
        // The screen's own widgets went with it.
        QVERIFY(guard.isNull());
        QVERIFY(nav->actionBar()->titleDisplay()->isVisible());
    }

    void slideTransition() {
        // The switch is static and not bound to this test's navigator, hence the call that turns
        // it off at the end.
        ViewNavigator::setTransitionsEnabled(true);
        nav->pushView(ViewFactory::of<NotingView>());
        nav->pushView(ViewFactory::of<OtherView>());
        View* top = nav->activeView();
        // A pushed screen enters from the right, with x above 0, and a screen returned to enters
        // from the left; both come to rest at 0.
        QVERIFY(top->x() > 0);
        QVERIFY(waitUntil([&] { return top->x() == 0; }));
        nav->popView();
        View* back = nav->activeView();
        QVERIFY(back->x() < 0);
        QVERIFY(waitUntil([&] { return back->x() == 0; }));
        ViewNavigator::setTransitionsEnabled(false);
    }

private:
    // Owns the navigator that nav points to, so nav is valid from init() until the reset in
    // cleanup().
    std::unique_ptr<ApplicationWindow> window;
    ViewNavigator* nav = nullptr;
};

POINTAGE_TEST_MAIN(TestViewNavigator)
#include "tst_viewnavigator.moc"
