/*
 * Checks the presence check box: a tap inverts its state, swaps its image and raises a
 * non-bubbling ptgChangeEvent with the new state, before the plain click goes on up to the
 * parents. Most tests share one box in a row that is already shown, so its creation is complete
 * when they start. Others build their own box to look at the time before creation or at another
 * size class. The skins are also tested alone, by drawing them into transparent images and
 * comparing alpha values. The size class is shared by the whole process and is reset after each
 * run.
 */
#include "TestSupport.h"
#include "comps/ptgPresenceButton.h"
#include "events/ptgChangeEvent.h"
#include "model/tovakSkin.h"
#include "skins/ImageSkin.h"

#include <QPainter>
#include <QScopeGuard>
#include <QWidget>

namespace {
// A grid row or a screen: a widget of the display tree that takes part in the event model.
class DispatchingWidget : public QWidget, public EventDispatcher {
public:
    using QWidget::QWidget;
};

// What a listener saw during one tap. bubbles starts as true and isEnabled as false, the opposite
// of what is expected, so a value that is not copied fails the test.
struct Tap {
    bool indice = false;
    bool targetSelected = false;
    QString codeActi, codeEle;
    int codeCreneau = -1;
    bool bubbles = true;
    bool isEnabled = false;
};

const QString EMPTY_BOX = "assets/bt_case_decoche.svg";
const QString TICKED_BOX = "assets/bt_case_coche.svg";

// Draws on a transparent image and leaves out the window background, which the default flags would
// include. The alpha found is then that of the box's own drawing.
QImage renderAlone(QWidget& widget) {
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}
} // namespace

class TestPtgPresenceButton : public QObject {
    Q_OBJECT

    std::unique_ptr<DispatchingWidget> row;
    ptgPresenceButton* box = nullptr;

    // The centre is given in the box's own coordinates, so the tap lands on it at any size.
    void tap() { QTest::mouseClick(box, Qt::LeftButton, {}, box->rect().center()); }

private slots:
    void init() {
        row = std::make_unique<DispatchingWidget>();
        row->resize(200, 100);
        box = new ptgPresenceButton(row.get());
        box->setCodeActi("A1");
        box->setCodeEle("D2");
        box->setCodeCreneau(3);
        row->show();
        // Creation completes on showing. If this check fails, Qt Test does not run the test
        // function.
        QVERIFY(box->isCreationComplete());
    }
    void cleanup() {
        row.reset();
        tovakSkin::getInstance()->setCurrentSize(tovakSkin::MEDIUM_SIZE);
    }

    void tapInvertsThenRaisesTheNewState() {
        QList<Tap> taps;
        box->addEventListener(ptgPresenceButton::BUTTON_CLICK, [&](Event& e) {
            auto& change = static_cast<ptgChangeEvent&>(e);
            Tap t;
            t.indice = change.indice();
            // The state is read from the target during the call, not after the tap, to prove the
            // order: invert first, then raise.
            t.targetSelected = dynamic_cast<ptgPresenceButton*>(e.target())->selected();
            t.codeActi = change.CodeActi();
            t.codeEle = change.CodeEle();
            t.codeCreneau = change.CodeCreneau();
            t.bubbles = change.bubbles();
            t.isEnabled = change.isEnabled;
            taps << t;
        });
        QVERIFY(!box->selected());
        QCOMPARE(box->skin()->bgImg(), EMPTY_BOX);

        tap();
        QCOMPARE(taps.size(), 1);
        QVERIFY(taps[0].indice);
        QVERIFY(taps[0].targetSelected); // the listener sees the new state already set
        QCOMPARE(taps[0].codeActi, QString("A1"));
        QCOMPARE(taps[0].codeEle, QString("D2"));
        QCOMPARE(taps[0].codeCreneau, 3);
        QVERIFY(!taps[0].bubbles);
        QVERIFY(taps[0].isEnabled);
        QVERIFY(box->selected());
        QCOMPARE(box->skin()->bgImg(), TICKED_BOX);

        // The second tap goes back: the event now carries false and the empty box returns, so the
        // value is the new state and not a mere sign of a tap.
        tap();
        QCOMPARE(taps.size(), 2);
        QVERIFY(!taps[1].indice);
        QVERIFY(!taps[1].targetSelected);
        QCOMPARE(box->skin()->bgImg(), EMPTY_BOX);
    }

    // Two events follow from one tap: the check box event, heard on the box alone, then the click,
    // heard by the outer screen. The row's listener must stay silent, as its text is missing from
    // the expected order.
    void theTapGoesOnUpAfterTheCheckBoxEvent() {
        DispatchingWidget screen;
        row->setParent(&screen);
        // The row is owned by the unique_ptr, but as a child it would also be deleted by the local
        // screen. Being declared after the screen, the guard runs before its destructor, even when
        // a check fails and returns early.
        const auto giveBack = qScopeGuard([&] { row->setParent(nullptr); });
        QStringList order;
        box->addEventListener(ptgPresenceButton::BUTTON_CLICK, [&](Event&) { order << "record"; });
        row->addEventListener(ptgPresenceButton::BUTTON_CLICK,
                              [&](Event&) { order << "row hears ptgButtonClick"; });
        screen.addEventListener(ptgButton::CLICK,
                                [&](Event&) { order << QString("screen sees %1").arg(box->selected()); });
        screen.show();
        tap();
        QCOMPARE(order, QStringList({"record", "screen sees 1"}));
    }

    void writingSelectedRaisesNothingAndSwitchesTheImage() {
        int heard = 0;
        box->addEventListener(ptgPresenceButton::BUTTON_CLICK, [&](Event&) { ++heard; });
        // A write from code must change state and image but stay silent, so a screen can fill in
        // its boxes without setting off its own listeners.
        box->setSelected(true);
        QCOMPARE(box->skin()->bgImg(), TICKED_BOX);
        box->setSelected(false);
        QCOMPARE(box->skin()->bgImg(), EMPTY_BOX);
        QCOMPARE(heard, 0);
    }

    void stateWrittenBeforeCreationShowsOnceComplete() {
        DispatchingWidget other;
        auto* early = new ptgPresenceButton(&other);
        early->setSelected(true);
        // The parent has not been shown yet, so the state is held by a box whose creation is still
        // pending.
        QVERIFY(!early->isCreationComplete());
        other.show();
        QVERIFY(early->isCreationComplete());
        QVERIFY(early->selected());
        QCOMPARE(early->skin()->bgImg(), TICKED_BOX);
        // Tapping from the early state must untick the box, which shows that the written state is
        // the real one and not just an image.
        QTest::mouseClick(early, Qt::LeftButton, {}, early->rect().center());
        QVERIFY(!early->selected());
    }

    void removingTheListenersOfOneTypeKeepsTheTap() {
        int first = 0, second = 0, other = 0;
        box->addEventListener(ptgPresenceButton::BUTTON_CLICK, [&](Event&) { ++first; });
        box->addEventListener(ptgPresenceButton::BUTTON_CLICK, [&](Event&) { ++second; });
        box->addEventListener("ptgHoraireClick", [&](Event&) { ++other; });
        // Removes both listeners of this type in one call. The box's own tap handling is not
        // touched, because it does not hang on BUTTON_CLICK.
        box->removeAllEventListeners(ptgPresenceButton::BUTTON_CLICK);
        tap();
        QVERIFY(box->selected()); // still inverts
        QCOMPARE(first + second, 0);
        // Raised by hand to show that the listener of the other type is still in place.
        box->dispatchEvent(Event("ptgHoraireClick"));
        QCOMPARE(other, 1);
    }

    void removingWhatWasNeverAddedChangesNothing() {
        int heard = 0;
        const auto token = box->addEventListener(ptgPresenceButton::BUTTON_CLICK, [&](Event&) { ++heard; });
        box->removeAllEventListeners("ptgHoraireClick");
        // A token that was not given out is refused with false, and the real listener must keep
        // working.
        QVERIFY(!box->removeEventListener(token + 1000));
        tap();
        QCOMPARE(heard, 1);
        QVERIFY(box->selected());
    }

    // Without a type, the call also removes the listener through which the box itself handles
    // taps. It then no longer inverts, unlike after the removal of a single type.
    void removingEveryListenerStopsTheTap() {
        int heard = 0;
        box->addEventListener(ptgPresenceButton::BUTTON_CLICK, [&](Event&) { ++heard; });
        box->removeAllEventListeners();
        tap();
        QVERIFY(!box->selected());
        QCOMPARE(heard, 0);
    }

    void disabledIsDrawnAtHalfOpacity() {
        box->setSelected(true);
        const QImage enabled = renderAlone(*box);
        box->setEnabled(false);
        const QImage disabled = renderAlone(*box);
        int strongest = 0;
        QPoint at;
        // Finds the first pixel with the highest alpha, so the comparison does not depend on where
        // the image is drawn.
        for (int y = 0; y < enabled.height(); ++y)
            for (int x = 0; x < enabled.width(); ++x)
                if (qAlpha(enabled.pixel(x, y)) > strongest) {
                    strongest = qAlpha(enabled.pixel(x, y));
                    at = {x, y};
                }
        // The point must be fully opaque for the next check to mean anything: half of 255 is
        // 127.5, hence 128 with a margin of 2.
        QCOMPARE(strongest, 255);
        QVERIFY(qAbs(qAlpha(disabled.pixel(at)) - 128) <= 2);

        // A disabled check box takes no tap.
        tap();
        QVERIFY(box->selected());
    }

    void skinsHalveImageAndLabelAlikeWhenDisabled() {
        // The skin comes from a static call and is drawn with a plain QPainter, so no widget or
        // style has a part in the result.
        const auto skin = ptgPresenceButton::createSkin(CheckBoxSkin::MediumImageButtonSelectedSkin);
        QVERIFY(skin->hasLabelPart());
        auto paint = [&](ImageSkin::State state) {
            QImage image(240, 50, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter p(&image);
            skin->draw(p, image.rect(), state, "Authentification", QFont(), Qt::black);
            return image;
        };
        const QImage up = paint(ImageSkin::State::Up);
        QCOMPARE(paint(ImageSkin::State::Over), up); // no feedback of its own
        QCOMPARE(paint(ImageSkin::State::Down), up);
        const QImage disabled = paint(ImageSkin::State::Disabled);
        int labelPixels = 0;
        for (int y = 0; y < up.height(); ++y)
            for (int x = 0; x < up.width(); ++x) {
                const int a = qAlpha(up.pixel(x, y));
                // Fully opaque pixels alone have a known half value; the softened edges of image
                // and text are passed over.
                if (a == 255) {
                    QVERIFY(qAbs(qAlpha(disabled.pixel(x, y)) - 128) <= 2);
                    // Opaque pixels to the right of x = 60 are counted as belonging to the label.
                    if (x > 60)
                        ++labelPixels;
                }
            }
        // Without this count the loop would also pass if no label had been drawn at all.
        QVERIFY(labelPixels > 0); // the label is drawn beside the image
    }

    // The sides are 35, 50 and 65, and the small class alone has images of its own. A class of -1
    // falls back to the medium values.
    void sizeClassGivesTheBoxAndItsImages_data() {
        QTest::addColumn<int>("sizeClass");
        QTest::addColumn<int>("side");
        QTest::addColumn<QString>("empty");
        QTest::addColumn<QString>("ticked");
        QTest::newRow("small") << 0 << 35 << "assets/bt_case_decoche_small.svg"
                               << "assets/bt_case_coche_small.svg";
        QTest::newRow("medium") << 1 << 50 << EMPTY_BOX << TICKED_BOX;
        QTest::newRow("big") << 2 << 65 << EMPTY_BOX << TICKED_BOX;
        QTest::newRow("any other class") << -1 << 50 << EMPTY_BOX << TICKED_BOX;
    }
    void sizeClassGivesTheBoxAndItsImages() {
        QFETCH(int, sizeClass);
        QFETCH(int, side);
        QFETCH(QString, empty);
        QFETCH(QString, ticked);
        // The class must be set before the box is built, as the box takes its side and images from
        // it.
        tovakSkin::getInstance()->setCurrentSize(sizeClass);
        DispatchingWidget screen;
        screen.resize(200, 200);
        auto* sized = new ptgPresenceButton(&screen);
        screen.show();
        // The screen is 200 by 200, so the size comes from the class and not from the parent.
        QCOMPARE(sized->size(), QSize(side, side));
        QCOMPARE(sized->skin()->bgImg(), empty);
        QTest::mouseClick(sized, Qt::LeftButton, {}, sized->rect().center());
        QCOMPARE(sized->skin()->bgImg(), ticked);
        QCOMPARE(renderAlone(*sized).size(), QSize(side, side));
    }

    void skinOfEachKind_data() {
        QTest::addColumn<CheckBoxSkin>("kind");
        QTest::addColumn<QString>("image");
        QTest::newRow("small") << CheckBoxSkin::SmallImageButtonSkin << "assets/bt_case_decoche_small.svg";
        QTest::newRow("small ticked")
            << CheckBoxSkin::SmallImageButtonSelectedSkin << "assets/bt_case_coche_small.svg";
        QTest::newRow("medium") << CheckBoxSkin::MediumImageButtonSkin << EMPTY_BOX;
        QTest::newRow("medium ticked") << CheckBoxSkin::MediumImageButtonSelectedSkin << TICKED_BOX;
        // The big kinds share the medium images, and just the small ones have separate files.
        QTest::newRow("big") << CheckBoxSkin::ImageButtonSkin << EMPTY_BOX;
        QTest::newRow("big ticked") << CheckBoxSkin::ImageButtonSelectedSkin << TICKED_BOX;
    }
    void skinOfEachKind() {
        QFETCH(CheckBoxSkin, kind);
        QFETCH(QString, image);
        const auto skin = ptgPresenceButton::createSkin(kind);
        QCOMPARE(skin->bgImg(), image);
        // The minimum is 21 by 21 for all six kinds, whatever image they use.
        QCOMPARE(skin->minimumSize(), QSize(21, 21));
        QVERIFY(!skin->image(35, 1.0).isNull()); // the image exists and renders
    }
};

POINTAGE_TEST_MAIN(TestPtgPresenceButton)
#include "tst_ptgpresencebutton.moc"
