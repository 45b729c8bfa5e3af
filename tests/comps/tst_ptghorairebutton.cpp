/*
 * Checks a clock button that takes the current time on a tap and raises it, with the codes set on
 * the button, as a bubbling HoraireChangeEvent. Most tests use one button placed in a parent that
 * can listen as well, so bubbling can be observed one level up. The clock and the skin's size
 * class are shared by the whole process, so both are put back after each run. The last test writes
 * pictures to a folder, and does so only on request.
 */
#include "TestSupport.h"
#include "comps/ptgHoraireButton.h"
#include "events/HoraireChangeEvent.h"
#include "model/tovakSkin.h"
#include "platform/Clock.h"
#include "skins/ImageSkin.h"

#include <QImage>
#include <QPainter>

namespace {
// Joins a widget with the event model, so a parent in the widget tree can hear what bubbles up
// from the button.
class DispatchingWidget : public QWidget, public EventDispatcher {
public:
    using QWidget::QWidget;
};

const QString CLOCK = "assets/ico_horaire.svg";
const QString EXPECTED_CLOCK = "assets/ico_horaire_prev.svg";

// Copies the event's values while the listener runs, so nothing refers to the event afterwards.
// The false flags and the code of -1 differ from what is expected, so a value that never arrives
// fails the comparison.
struct Heard {
    QDateTime heure;
    int typeHeure = -1;
    QString codeActi, codeEle;
    int codeCreneau = -1;
    bool bubbles = false, cancelable = false, isEnabled = false;
};
} // namespace

class TestPtgHoraireButton : public QObject {
    Q_OBJECT

    std::unique_ptr<DispatchingWidget> row;
    // Owned by the row, its Qt parent, and gone once cleanup() resets it.
    ptgHoraireButton* button = nullptr;

private slots:
    void init() {
        row = std::make_unique<DispatchingWidget>();
        row->resize(50, 50);
        button = new ptgHoraireButton(row.get());
        button->setCodeActi("ACT");
        button->setCodeEle("EL1");
        button->setCodeCreneau(2);
        button->setTypeHeure(HoraireChangeEvent::FIN);
    }
    void cleanup() {
        row.reset();
        // Undoes the fixed time of the tap test, which would otherwise stay in force for the tests
        // that follow.
        Clock::reset();
        tovakSkin::getInstance()->setCurrentSize(tovakSkin::MEDIUM_SIZE);
    }

    // Built without a parent and never shown, so what is checked here must come from the
    // constructor alone.
    void itIs50By50AndShowsThePlainClockFromConstruction() {
        ptgHoraireButton alone;
        QCOMPARE(alone.size(), QSize(50, 50));
        QVERIFY(!alone.prevu());
        QCOMPARE(alone.skin()->bgImg(), CLOCK);
        QVERIFY(!alone.skin()->hasLabelPart());
        QVERIFY(!alone.heure().isValid());
    }

    void aTapTakesTheTimeAndRaisesABubblingHourClick() {
        // A fixed time makes the result exact; the 17 seconds show that the time is not cut down
        // to the minute.
        Clock::set(QDateTime(QDate(2024, 3, 12), QTime(9, 5, 17)));
        QList<Heard> heard;
        int rowHeard = 0;
        button->addEventListener(ptgHoraireButton::HORAIRE_CLICK, [&](Event& e) {
            auto& h = static_cast<HoraireChangeEvent&>(e);
            heard << Heard{h.heure(),       h.typeHeure(), h.CodeActi(),   h.CodeEle(),
                           h.CodeCreneau(), h.bubbles(),   h.cancelable(), h.isEnabled};
        });
        // The row listens for the same type, so its count of 1 proves that the event bubbles from
        // the button to its parent, once.
        row->addEventListener(ptgHoraireButton::HORAIRE_CLICK, [&](Event&) { ++rowHeard; });
        row->show();
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        QCOMPARE(heard.size(), 1);
        QCOMPARE(heard[0].heure, QDateTime(QDate(2024, 3, 12), QTime(9, 5, 17)));
        QCOMPARE(button->heure(), heard[0].heure);
        QCOMPARE(heard[0].typeHeure, HoraireChangeEvent::FIN);
        QCOMPARE(heard[0].codeActi, QString("ACT"));
        QCOMPARE(heard[0].codeEle, QString("EL1"));
        QCOMPARE(heard[0].codeCreneau, 2);
        QVERIFY(heard[0].bubbles);
        QVERIFY(heard[0].cancelable);
        QVERIFY(heard[0].isEnabled);
        QCOMPARE(rowHeard, 1);
    }

    void disabledItRaisesNothing() {
        int heard = 0;
        // Listening on the row is enough, as an hour click raised by the button would bubble up to
        // it.
        row->addEventListener(ptgHoraireButton::HORAIRE_CLICK, [&](Event&) { ++heard; });
        row->show();
        button->setEnabled(false);
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
        // Nor a tap that reaches its listener some other way.
        button->dispatchEvent(Event(ptgButton::CLICK, true, false));
        QCOMPARE(heard, 0);
        // The time must stay unset too: a refused tap neither raises the event nor records an
        // hour.
        QVERIFY(!button->heure().isValid());
    }

    void prevuSwapsTheImageBothWaysAlsoBeforeCreation() {
        // Written before the row is shown, so the state must reach the skin at once and then
        // survive the completion of the button.
        button->setPrevu(true);
        QCOMPARE(button->skin()->bgImg(), EXPECTED_CLOCK);
        row->show();
        QVERIFY(button->isCreationComplete());
        QCOMPARE(button->skin()->bgImg(), EXPECTED_CLOCK);
        button->setPrevu(false);
        QCOMPARE(button->skin()->bgImg(), CLOCK);
        button->setPrevu(true);
        QCOMPARE(button->skin()->bgImg(), EXPECTED_CLOCK);
    }

    // POINTAGE_RENDER_DIR=/some/dir: both clocks in the three size classes, for a look.
    void render_data() {
        QTest::addColumn<int>("sizeClass");
        QTest::newRow("small") << tovakSkin::SMALL_SIZE;
        QTest::newRow("medium") << tovakSkin::MEDIUM_SIZE;
        QTest::newRow("big") << tovakSkin::BIG_SIZE;
    }
    void render() {
        QFETCH(int, sizeClass);
        const QString dir = qEnvironmentVariable("POINTAGE_RENDER_DIR");
        // Without a folder the three rows are reported as skipped, not failed.
        if (dir.isEmpty())
            QSKIP("no render folder");
        // Set before the buttons are built, and the cell's side is read after it, since the height
        // depends on the size class.
        tovakSkin::getInstance()->setCurrentSize(sizeClass);
        const int side = tovakSkin::getInstance()->getbuttonHeight();
        for (bool prevu : {false, true}) {
            DispatchingWidget cell;
            cell.resize(side, side);
            auto* b = new ptgHoraireButton(&cell);
            b->setPrevu(prevu);
            cell.show();
            QCOMPARE(b->size(), QSize(side, side));
            // The names join size class and state, for instance hour_small_prev.png, so the six
            // pictures do not overwrite one another.
            cell.grab().save(
                QString("%1/hour_%2_%3.png").arg(dir, QTest::currentDataTag(), prevu ? "prev" : "plain"));
        }
    }
};

POINTAGE_TEST_MAIN(TestPtgHoraireButton)
#include "tst_ptghorairebutton.moc"
