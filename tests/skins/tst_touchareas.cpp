#include "ScreenShots.h"
#include "TestSupport.h"
#include "model/tovakSkin.h"
#include "skins/PointageStyle.h"

#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSlider>
#include <QTest>
#include <QVBoxLayout>

// The application's style under the size sheets gives every control a finger
// taps an area of the size class's touch size: buttons, radio entries (over
// their whole box), fields, spinner steps, slider handles and scroll bars;
// and the road's check finds a control that is smaller.
class TestTouchAreas : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { PointageStyle::install(); }
    void cleanup() { tovakSkin::getInstance()->setCurrentSize(tovakSkin::MEDIUM_SIZE); }

    void everyKindOfControlIsFingerSized_data() {
        QTest::addColumn<int>("sizeClass");
        QTest::addColumn<int>("least");
        QTest::newRow("small") << tovakSkin::SMALL_SIZE << 30;
        QTest::newRow("medium") << tovakSkin::MEDIUM_SIZE << 40;
        QTest::newRow("big") << tovakSkin::BIG_SIZE << 40;
    }
    void everyKindOfControlIsFingerSized() {
        QFETCH(int, sizeClass);
        QFETCH(int, least);
        tovakSkin::getInstance()->setCurrentSize(sizeClass);
        QCOMPARE(tovakSkin::getInstance()->gettouchSize(), least);
        QWidget window;
        window.resize(600, 300);
        auto* column = new QVBoxLayout(&window);
        auto* scroller = new QScrollArea(&window);
        auto* form = new QWidget;
        auto* rows = new QVBoxLayout(form);
        rows->addWidget(new QPushButton(QStringLiteral("OK"), form));
        auto* radio = new QRadioButton(QStringLiteral("Jamais"), form);
        radio->setObjectName(QStringLiteral("never"));
        rows->addWidget(radio);
        rows->addWidget(new QLineEdit(form));
        rows->addWidget(new QDateEdit(form));
        rows->addWidget(new QSlider(Qt::Horizontal, form));
        rows->addSpacing(600);
        scroller->setWidget(form);
        scroller->setWidgetResizable(true);
        column->addWidget(scroller);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(scroller->verticalScrollBar()->isVisible());
        const QStringList small = ScreenShots::controlsTooSmall(&window, least);
        QVERIFY2(small.isEmpty(), qPrintable(small.join('\n')));

        // A tap beside the radio's circle and label, inside its box, chooses it.
        QTest::mouseClick(radio, Qt::LeftButton, {}, QPoint(radio->width() - 2, radio->height() - 2));
        QVERIFY(radio->isChecked());

        // A button whose size is fixed below the touch size is found.
        auto* tiny = new QPushButton(QStringLiteral("Non"), form);
        tiny->setObjectName(QStringLiteral("tiny"));
        tiny->setFixedSize(110, least - 8);
        rows->insertWidget(0, tiny);
        tiny->show();
        QCoreApplication::processEvents();
        const QStringList found = ScreenShots::controlsTooSmall(&window, least);
        QCOMPARE(found.size(), 1);
        QVERIFY2(
            found.first().startsWith(QStringLiteral("tiny (QPushButton) reacts over 110x%1").arg(least - 8)),
            qPrintable(found.first()));
    }
};

POINTAGE_TEST_MAIN(TestTouchAreas)
#include "tst_touchareas.moc"
