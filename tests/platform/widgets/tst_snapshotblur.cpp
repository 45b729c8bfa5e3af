#include "TestSupport.h"
#include "comps/WaitIndicator.h"
#include "platform/widgets/ApplicationWindow.h"
#include "platform/widgets/PopUpManager.h"
#include "platform/widgets/SnapshotBlurEffect.h"
#include "platform/widgets/View.h"
#include "platform/widgets/ViewNavigator.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {
// A screen of one big label whose colour tells what it shows.
class ColourScreen : public View {
public:
    explicit ColourScreen(QWidget* parent) : View(parent) {
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        column->addWidget(new QLabel(QStringLiteral("Un texte net derrière le flou"), this));
        label = new QLabel(this);
        label->setAutoFillBackground(true);
        column->addWidget(label);
        setColour(Qt::red);
    }
    void setColour(const QColor& colour) {
        QPalette p = label->palette();
        p.setColor(QPalette::Window, colour);
        label->setPalette(p);
    }
    QLabel* label;
};

// The colour at a point of the window as the user sees it, away from the
// pop-up and its dimming's edges.
QColor seenAt(QWidget& window, QPoint at) {
    return QColor(window.grab().toImage().pixel(at));
}
} // namespace

// The window at 800 x 600 with a colour screen on top.
ColourScreen* open(ApplicationWindow& window) {
    window.resize(800, 600);
    window.show();
    ColourScreen* screen = nullptr;
    window.navigator()->pushView(ViewFactory([&](QWidget* p) -> View* {
        screen = new ColourScreen(p);
        return screen;
    }));
    return screen;
}

class TestSnapshotBlur : public QObject {
    Q_OBJECT
private slots:
    void blurKeepsAFlatPictureAndSoftensAnEdge() {
        QImage flat(40, 30, QImage::Format_ARGB32_Premultiplied);
        flat.fill(QColor(30, 120, 200));
        QImage blurred = flat;
        SnapshotBlurEffect::blurImage(blurred, 4);
        QCOMPARE(blurred, flat);

        QImage edge(40, 10, QImage::Format_ARGB32_Premultiplied);
        edge.fill(Qt::black);
        QPainter(&edge).fillRect(20, 0, 20, 10, Qt::white);
        SnapshotBlurEffect::blurImage(edge, 4);
        const int left = qRed(edge.pixel(18, 5)), right = qRed(edge.pixel(21, 5));
        QVERIFY(left > 0 && left < 255);
        QVERIFY(right > 0 && right < 255);
        QCOMPARE(qRed(edge.pixel(0, 5)), 0);
        QCOMPARE(qRed(edge.pixel(39, 5)), 255);
    }

    // Under a modal pop-up the screen shows, blurred, what it showed when the
    // pop-up opened; once the pop-up goes it shows what it holds now.
    void screenBehindIsPicturedOnceThenLiveAgain() {
        ApplicationWindow window;
        ColourScreen* screen = open(window);
        QVERIFY(screen);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QPoint corner(20, window.height() - 20);

        auto* wait = new WaitIndicator(screen);
        PopUpManager::addPopUp(wait, screen, true);
        PopUpManager::centerPopUp(wait);
        const QColor before = seenAt(window, corner);
        if (const QString dir = qEnvironmentVariable("POINTAGE_RENDER_DIR"); !dir.isEmpty())
            window.grab().save(dir + "/snapshot_blur.png");
        QVERIFY(before.red() > before.green());

        screen->setColour(Qt::green);
        wait->msg->setText(QStringLiteral("Chargement des personnes à pointer : \n50,0 %"));
        QCOMPARE(seenAt(window, corner), before);

        PopUpManager::removePopUp(wait);
        delete wait;
        const QColor after = seenAt(window, corner);
        QCOMPARE(after, QColor(Qt::green));
    }

    // A screen resized under the pop-up (a tablet turned) is pictured again
    // at its new size: no part of it is left unblurred or stale.
    void screenResizedUnderThePopUpIsPicturedAgain() {
        ApplicationWindow window;
        ColourScreen* screen = open(window);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        auto* wait = new WaitIndicator(screen);
        PopUpManager::addPopUp(wait, screen, true);
        PopUpManager::centerPopUp(wait);
        const QColor shown = seenAt(window, QPoint(20, 580));
        QVERIFY(shown.red() > shown.green());

        window.resize(1024, 768);
        QCoreApplication::processEvents();
        // Beyond the former size: the screen's colour, dimmed and blurred as before.
        QCOMPARE(seenAt(window, QPoint(20, 748)), shown);
        QCOMPARE(seenAt(window, QPoint(1000, 748)), shown);
        PopUpManager::removePopUp(wait);
        delete wait;
    }
};

QTEST_MAIN(TestSnapshotBlur)
#include "tst_snapshotblur.moc"
