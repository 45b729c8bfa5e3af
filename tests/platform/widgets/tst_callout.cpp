/*
 * Opens a callout from its button by simulated taps and touches or from code, then checks where
 * the bubble stands, how it is drawn and what closes it. Before each test and each data row,
 * init() builds a new 800 x 600 window with a row, the callout button in that row and another
 * button elsewhere, and puts a control into the callout's content. Two counters, set to zero
 * there, record what gets out: the control's event heard at the row, and the callout's closed
 * signal. cleanup() destroys the window and its child widgets, so the next test starts from new
 * ones.
 */
#include "TestSupport.h"
#include "platform/widgets/Callout.h"
#include "platform/widgets/CalloutButton.h"
#include "platform/widgets/PopUpManager.h"
#include "skins/callOutBgSkin.h"
#include "utils/PopUpUtils.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalSpy>

namespace {
// A grid row: a widget of the display tree that takes part in the event model.
class DispatchingWidget : public QWidget, public EventDispatcher {
public:
    using QWidget::QWidget;
};

// A control of the callout that raises a bubbling event of its own on a tap.
class DispatchingButton : public QPushButton, public EventDispatcher {
public:
    explicit DispatchingButton(QWidget* parent) : QPushButton(parent) {
        setFixedSize(50, 50);
        // The event bubbles, so any dispatcher it passes on its way up can hear it. That makes the
        // row's counter a real test: a non-bubbling event would leave it at 0 whatever the path.
        connect(this, &QPushButton::clicked, this, [this] { dispatchEvent(Event("choice", true, false)); });
    }
};

// A control that takes touch events itself, so that no mouse press is made
// from them (a drawing pad, a scroller's viewport).
class TouchTaker : public QWidget {
public:
    using QWidget::QWidget;
    // Counts begin, update and end alike, so a single press and release already adds more than
    // one. Test for "above 0", not for an exact number of taps.
    int touches = 0;

protected:
    bool event(QEvent* event) override {
        if (event->type() == QEvent::TouchBegin || event->type() == QEvent::TouchUpdate ||
            event->type() == QEvent::TouchEnd) {
            ++touches;
            // Qt makes mouse events from touches that no widget accepts. Accepting here stops
            // that, so a callout that watched only mouse presses would stay open.
            event->accept();
            return true;
        }
        return QWidget::event(event);
    }
};

// geometry() is in the parent's coordinates, so the comparison tells something only while the
// callout's parent is the window, as it is once opened.
bool insideWindow(const Callout* callout) {
    return callout->parentWidget()->rect().contains(callout->geometry());
}
} // namespace

class TestCallout : public QObject {
    Q_OBJECT

    std::unique_ptr<QWidget> window;
    // Plain pointers into the widget tree under the window, which owns them. They dangle after
    // cleanup() until init() assigns them again.
    DispatchingWidget* row = nullptr;
    CalloutButton* button = nullptr;
    DispatchingButton* choice = nullptr;
    QPushButton* elsewhere = nullptr;
    int rowHeard = 0;
    int closedSignals = 0;

    void tap(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center()); }

private slots:
    void init() {
        window = std::make_unique<QWidget>();
        window->resize(800, 600);
        row = new DispatchingWidget(window.get());
        // The row starts at x = 0, so an x inside it is also an x of the window, while a y gains
        // 100. The button, at y 5 and 50 high, therefore spans 105 to 155 in the window.
        row->setGeometry(0, 100, 800, 60);
        button = new CalloutButton(row);
        button->setText("14:30");
        button->setGeometry(300, 5, 80, 50);
        // The content can be filled before the callout has ever been opened, and the control
        // belongs to that content, not to the row.
        choice = new DispatchingButton(button->calloutContent());
        auto* layout = new QHBoxLayout(button->calloutContent());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(choice);
        elsewhere = new QPushButton("ailleurs", window.get());
        elsewhere->setGeometry(600, 500, 100, 40);
        rowHeard = 0;
        closedSignals = 0;
        // Listens on the row, the button's parent, because an event that climbed from the callout
        // through its button would arrive here.
        row->addEventListener("choice", [this](Event&) { ++rowHeard; });
        connect(button->callout(), &Callout::closed, this, [this] { ++closedSignals; });
        window->show();
        // Sizes, visibility and event delivery are reliable only once the window is really on
        // screen, so each test waits for that.
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    void cleanup() { window.reset(); }

    void aTapOpensTheCalloutBelowItsButtonWithoutBlockingTheScreen() {
        tap(button);
        Callout* callout = button->callout();
        QVERIFY(button->isDropDownOpen());
        QVERIFY(callout->isVisible());
        QCOMPARE(callout->parentWidget(), window.get());
        QVERIFY(!callout->isModal());
        QVERIFY(PopUpUtils::getAllPopups(window.get()).contains(callout));
        // Up is the way the arrow points: towards the button, with the bubble below it. The top
        // checked next is 100 + 5 + 50 = 155.
        QCOMPARE(callout->arrowDirection(), Callout::ArrowDirection::Up);
        // Bubble under the button, arrow tip at the button's bottom edge and centre.
        QCOMPARE(callout->geometry().top(), 155);
        // The arrow's position is relative to its own parent, so it is mapped to the window before
        // it is compared with the button.
        const QRect arrow(callout->arrow()->mapTo(window.get(), QPoint()), callout->arrow()->size());
        QCOMPARE(arrow.top(), 155);
        // QRectF gives the exact middle: 300 + 80 / 2 = 340. QRect::center() works in whole pixels
        // on the last column inside and would give 339.
        QCOMPARE(QRectF(arrow).center().x(), QRectF(button->geometry()).center().x());
        QVERIFY(insideWindow(callout));
        QVERIFY(choice->isVisible());

        // The screen stays usable: a press elsewhere reaches its control (and closes the callout).
        QSignalSpy pressed(elsewhere, &QPushButton::clicked);
        tap(elsewhere);
        QCOMPARE(pressed.count(), 1);
        QVERIFY(!button->isDropDownOpen());
        QCOMPARE(closedSignals, 1);
    }

    void aSecondTapClosesAndADisabledButtonDoesNotOpen() {
        tap(button);
        QVERIFY(button->isDropDownOpen());
        // This tap falls on the button, which is outside the bubble. The press must not close the
        // callout only for the click to open it again, so the state is checked after the whole
        // tap.
        tap(button);
        QVERIFY(!button->isDropDownOpen());
        button->setEnabled(false);
        tap(button);
        QVERIFY(!button->isDropDownOpen());
        // Opening from code is refused too, and the return value says so. Callers can't count on
        // the callout being open without checking it.
        QVERIFY(!button->openDropDown());
        QVERIFY(!button->callout()->isVisible());
    }

    void tapsInsideTheCalloutStayInItAndNeverBubbleThroughTheRow() {
        int buttonClicks = 0;
        button->addEventListener(CalloutButton::CLICK, [&](Event&) { ++buttonClicks; });
        QVERIFY(button->openDropDown());
        tap(choice);
        QVERIFY(button->isDropDownOpen()); // a press inside is not outside
        // The control did raise its event on the tap. A count of 0 means that it stopped within
        // the callout, which hangs under the window and not under the row.
        QCOMPARE(rowHeard, 0);
        QCOMPARE(buttonClicks, 0);
    }

    void itClosesSendingNothing_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("press outside") << "press";
        QTest::newRow("closeAllPopups") << "closeAll";
        QTest::newRow("button hidden") << "hide";
        QTest::newRow("row hidden") << "hideRow";
        QTest::newRow("button disabled") << "disable";
        QTest::newRow("button moved") << "move";
        QTest::newRow("row moved") << "moveRow";
        QTest::newRow("button re-parented") << "reparent";
        QTest::newRow("from code") << "code";
    }
    // Each way of closing must give the same end: nothing visible, one closed signal, and no click
    // or choice event. The single signal matters where one action could set off several closing
    // paths, such as hiding the row and with it the button.
    void itClosesSendingNothing() {
        QFETCH(QString, how);
        int buttonEvents = 0;
        button->addEventListener(CalloutButton::CLICK, [&](Event&) { ++buttonEvents; });
        QVERIFY(button->openDropDown());
        // Only a press is sent, with no release, so closing may not wait for a full click. The
        // point (10, 10) is bare window, since the row begins at y = 100.
        if (how == "press")
            QTest::mousePress(window.get(), Qt::LeftButton, {}, QPoint(10, 10));
        else if (how == "closeAll")
            QCOMPARE(PopUpUtils::closeAllPopups(window.get()).size(), 1);
        else if (how == "hide")
            button->hide();
        else if (how == "hideRow")
            row->hide();
        else if (how == "disable")
            button->setEnabled(false);
        else if (how == "move")
            button->move(button->x() + 1, button->y());
        else if (how == "moveRow")
            row->move(0, 200);
        else if (how == "reparent")
            button->setParent(window.get());
        else
            button->closeDropDown();
        QVERIFY(!button->isDropDownOpen());
        QVERIFY(!button->callout()->isVisible());
        QVERIFY(!PopUpUtils::hasVisiblePopups(window.get()));
        QCOMPARE(closedSignals, 1);
        QCOMPARE(buttonEvents, 0);
        QCOMPARE(rowHeard, 0);
    }

    // A touch outside the callout closes it, also on a control that takes
    // the touch itself.
    void aTouchOutsideClosesIt() {
        auto* pad = new TouchTaker(window.get());
        // Without this attribute Qt doesn't deliver touch events to the widget, and the pad would
        // count nothing.
        pad->setAttribute(Qt::WA_AcceptTouchEvents);
        pad->setGeometry(20, 400, 200, 150);
        pad->show();
        QPointingDevice* device = QTest::createTouchDevice();
        QVERIFY(button->openDropDown());
        // The sequence is a temporary that sends its points when it is destroyed at the end of the
        // statement. Press and release therefore arrive as two separate events, at a point inside
        // the pad (x 20 to 220, y 400 to 550).
        QTest::touchEvent(window.get(), device).press(0, QPoint(100, 450), window.get());
        QTest::touchEvent(window.get(), device).release(0, QPoint(100, 450), window.get());
        // Shows that the touch still reached the pad: closing the callout must not swallow it.
        QVERIFY(pad->touches > 0);
        QVERIFY(!button->isDropDownOpen());
        QCOMPARE(closedSignals, 1);
        QCOMPARE(rowHeard, 0);
    }

    void aButtonDestroyedTakesItsCalloutAlong() {
        // QPointer turns null when the callout is destroyed, so it can be tested after the button
        // has gone.
        QPointer<Callout> callout = button->callout();
        QVERIFY(button->openDropDown());
        delete button;
        // Either outcome is accepted here, already destroyed or merely hidden. The timed check
        // below then runs the event loop, so a deferred deletion can take place.
        QVERIFY(!callout || !callout->isVisible());
        QVERIFY(!PopUpUtils::hasVisiblePopups(window.get()));
        QTRY_VERIFY_WITH_TIMEOUT(!callout, 1000);
    }

    void aResizeOrAnotherPlacementOfTheSameButtonKeepsItOpen() {
        QVERIFY(button->openDropDown());
        // Only the size changes, from 80 to 90 wide. A move of even one pixel closes the callout,
        // so the two kinds of change have to be told apart.
        button->resize(90, 50); // same place
        QVERIFY(button->isDropDownOpen());
        // Opening an open callout succeeds and leaves it open; it doesn't act as a toggle.
        QVERIFY(button->openDropDown());
        QVERIFY(button->isDropDownOpen());
    }

    void atTheWindowsEdgesTheBubbleStaysWhole_data() {
        QTest::addColumn<int>("rowTop");
        QTest::addColumn<QRect>("place");
        QTest::addColumn<int>("direction");
        // In the window this button spans y 585 to 600. There is no room below, so the bubble goes
        // above it and the arrow points down.
        QTest::newRow("bottom right") << 540 << QRect(740, 45, 60, 15) << int(Callout::ArrowDirection::Down);
        QTest::newRow("top left") << 0 << QRect(0, 0, 40, 40) << int(Callout::ArrowDirection::Up);
        // The button's middle is at x = 780, only 20 pixels from the edge. A bubble centred on it
        // would stick out, so it has to shift left while the arrow stays on it.
        QTest::newRow("right edge, middle")
            << 280 << QRect(760, 10, 40, 20) << int(Callout::ArrowDirection::Up);
        // The button fills the height from 0 to 600, leaving no room above or below. The bubble
        // goes to its right, with the arrow pointing left.
        QTest::newRow("whole height") << 0 << QRect(0, 0, 40, 600) << int(Callout::ArrowDirection::Left);
    }
    void atTheWindowsEdgesTheBubbleStaysWhole() {
        QFETCH(int, rowTop);
        QFETCH(QRect, place);
        QFETCH(int, direction);
        // The row grows with a tall button, here to 600, because a child is clipped to its parent.
        // The row is placed before the callout opens, as moving it later would close the callout.
        row->setGeometry(0, rowTop, 800, qMax(60, place.height()));
        button->setGeometry(place);
        QVERIFY(button->openDropDown());
        Callout* callout = button->callout();
        QCOMPARE(int(callout->arrowDirection()), direction);
        QVERIFY2(insideWindow(callout), qPrintable(QString("%1,%2 %3x%4")
                                                       .arg(callout->x())
                                                       .arg(callout->y())
                                                       .arg(callout->width())
                                                       .arg(callout->height())));
        // The arrow stays on the bubble.
        QVERIFY(callout->rect().contains(callout->arrow()->geometry()));
        // Saves a picture for looking at when the variable is set; the checks don't depend on it.
        // Spaces in the data tag become underscores, as in callout_top_left.png.
        if (qEnvironmentVariableIsSet("POINTAGE_RENDER_DIR"))
            window->grab().save(qEnvironmentVariable("POINTAGE_RENDER_DIR") + "/callout_" +
                                QString(QTest::currentDataTag()).replace(' ', '_') + ".png");
    }

    void aCalloutLargerThanTheWindowIsShrunkInsideIt() {
        // The fixed size exceeds the 800 x 600 window both ways, so moving the bubble can't be
        // enough: it must be made smaller than its content asks for.
        choice->setFixedSize(2000, 900);
        QVERIFY(button->openDropDown());
        QVERIFY(insideWindow(button->callout()));
    }

    void theArrowSizeFollowsTheLayoutDensity_data() {
        QTest::addColumn<int>("density");
        QTest::addColumn<QSize>("size");
        QTest::newRow("120") << 120 << QSize(20, 10);
        QTest::newRow("160") << 160 << QSize(20, 10);
        QTest::newRow("240") << 240 << QSize(45, 15);
        QTest::newRow("320") << 320 << QSize(60, 30);
        QTest::newRow("480") << 480 << QSize(20, 10);
    }
    // The skin is replaced before opening, so that the callout is laid out with the new arrow
    // size. Densities 120 and 480 expect the same 20 x 10 as 160.
    void theArrowSizeFollowsTheLayoutDensity() {
        QFETCH(int, density);
        QFETCH(QSize, size);
        Callout* callout = button->callout();
        callout->setSkin(std::make_unique<callOutBgSkin>(density));
        QCOMPARE(callout->skin()->arrowSize(), size);
        QVERIFY(button->openDropDown());
        QCOMPARE(callout->arrow()->width(), size.width());
        // The arrow widget is taller than the visible arrow by the part that lies over the bubble.
        // That overlap is taken off before comparing.
        QCOMPARE(callout->arrow()->height() - callout->arrow()->overlap(), size.height());
    }

    void theSkinsSettingsAndItsArrowPart() {
        Callout* callout = button->callout();
        QCOMPARE(callout->skin()->arrowSize(), QSize(20, 10)); // the application's density
        QCOMPARE(callout->skin()->layoutDensity(), 160);
        QCOMPARE(callOutBgSkin::FRAME_THICKNESS, 0);
        QCOMPARE(callOutBgSkin::BORDER_THICKNESS, 2);
        QCOMPARE(callout->arrow()->objectName(), QString("arrow"));
        QCOMPARE(callout->findChild<ptgCallOutArrow*>("arrow"), callout->arrow());
        // Drawn last: over the bubble and its content.
        QCOMPARE(callout->children().last(), callout->arrow());
        QVERIFY(button->openDropDown());
        // Qt paints sibling widgets in child order, so the last one lies on top. It is checked
        // again here because opening must not put another child above the arrow.
        QCOMPARE(callout->children().last(), callout->arrow());
    }

    void aWhiteArrowWithAGreyBorderOverAColouredBubble() {
        Callout* callout = button->callout();
        callout->setBackgroundColor(QColor(0x3366CC));
        // The margins leave 8 pixels of plain fill around the control, so the sample taken 3
        // pixels inside the corner hits the background and not the button.
        callout->contentGroup()->layout()->setContentsMargins(8, 8, 8, 8); // bare fill around the control
        QVERIFY(button->openDropDown());
        const QImage picture = callout->grab().toImage();
        if (qEnvironmentVariableIsSet("POINTAGE_RENDER_DIR"))
            picture.save(qEnvironmentVariable("POINTAGE_RENDER_DIR") + "/callout_coloured.png");
        const qreal dpr = picture.devicePixelRatio();
        // Points are in widget units and the picture in device pixels, hence the scaling. The mask
        // drops the alpha byte so that the result can be compared with a plain 0xRRGGBB value.
        auto at = [&](QPoint p) { return QColor(picture.pixel(p * dpr)).rgb() & 0xFFFFFF; };
        const QRect arrow = callout->arrow()->geometry();
        // Inside the arrow, a little above its base: white.
        QCOMPARE(at(QPoint(arrow.center().x(), arrow.bottom() - 3)), QRgb(0xFFFFFF));
        // Across the arrow's slanted edge, half-way up: a grey pixel.
        bool grey = false;
        for (int x = arrow.left(); x <= arrow.center().x() && !grey; ++x) {
            const QColor c = QColor(picture.pixel(QPoint(x, arrow.top() + 5) * dpr));
            // Grey means three nearly equal channels, darker than 0xEE. The bubble's own 0x3366CC
            // can't pass, as its red and blue are 153 apart.
            grey = c.red() < 0xEE && qAbs(c.red() - c.blue()) < 8 && qAbs(c.red() - c.green()) < 8;
        }
        QVERIFY(grey);
        // The bubble's fill and its grey border.
        const QRect bubble = callout->contentGroup()->geometry();
        QCOMPARE(at(QPoint(bubble.right() - 3, bubble.bottom() - 3)), QRgb(0x3366CC));
        // QRect::right() is the last column inside the content, so one more is the first column of
        // the border.
        QCOMPARE(at(QPoint(bubble.right() + 1, bubble.center().y())), QRgb(0xCCCCCC));
    }
};

POINTAGE_TEST_MAIN(TestCallout)
#include "tst_callout.moc"
