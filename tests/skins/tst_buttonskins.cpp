/*
 * Checks where a push button's icon lands, which buttons the application style equips with a skin,
 * and what the skins paint. The icon arithmetic is compared with a table of rectangles. The widget
 * tests build buttons, show them so that style and sheet take effect, then read skins, sizes or
 * pixels back. They depend on the application-wide style and sheet that initTestCase sets up.
 */
#include "TestSupport.h"
#include "comps/ptgPresenceButton.h"
#include "model/tovakSkin.h"
#include "platform/widgets/Callout.h"
#include "renderers/DateSelectorComponent.h"
#include "skins/CustomButtonSkin.h"
#include "skins/PointageStyle.h"
#include "skins/TextButtonSkin.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QPushButton>

namespace {
// Solid red, so that a single pixel tells the icon from its surroundings.
QIcon iconOf(int w, int h) {
    QPixmap pixmap(w, h);
    pixmap.fill(Qt::red);
    return QIcon(pixmap);
}

// Leaves DrawWindowBackground out of the flags, so Qt doesn't fill the image with the window
// colour first. What the widget doesn't paint stays at alpha 0, and one image pixel is one widget
// unit.
QImage renderAlone(QWidget& widget) {
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Reads how opaque a label is: glyph edges blend to partial alpha, so the strongest pixel stands
// for the text. An empty image gives 0.
int highestAlpha(const QImage& image) {
    int most = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            most = qMax(most, qAlpha(image.pixel(x, y)));
    return most;
}
} // namespace

class TestButtonSkins : public QObject {
    Q_OBJECT

private slots:
    // setStyleSheet replaces the application's sheet rather than adding to it, so the paddings
    // rule has to follow the getInstance call.
    void initTestCase() {
        PointageStyle::install();
        tovakSkin::getInstance(); // loads the sheet of its size class first
        // Paddings come from the sheet, beneath which the style gives the skins.
        qApp->setStyleSheet("QPushButton#padded { padding: 5px 10px; border: none; }");
    }

    void theIconIsFitted_data() {
        QTest::addColumn<QSizeF>("skin");
        QTest::addColumn<QSizeF>("icon");
        QTest::addColumn<QMarginsF>("paddings");
        QTest::addColumn<bool>("label");
        QTest::addColumn<QRectF>("place");
        QTest::newRow("32 icon alone in 65")
            << QSizeF(65, 65) << QSizeF(32, 32) << QMarginsF() << false << QRectF(16.5, 16.5, 32, 32);
        // The paddings leave 15 x 25, so the side is the smaller, 15. Centred in that space, x =
        // 10 + 0 and y = 5 + (25 - 15) / 2 = 10.
        QTest::newRow("48 icon in 35 with paddings")
            << QSizeF(35, 35) << QSizeF(48, 48) << QMarginsF(10, 5, 10, 5) << false << QRectF(10, 10, 15, 15);
        QTest::newRow("40 x 20 icon in a large button")
            << QSizeF(200, 100) << QSizeF(40, 20) << QMarginsF() << false << QRectF(90, 40, 20, 20);
        QTest::newRow("with a label it stays where the layout put it")
            << QSizeF(200, 50) << QSizeF(40, 20) << QMarginsF(4, 4, 4, 4) << true << QRectF(8, 12, 20, 20);
        // 30 - 40 leaves a negative width, held at 0: an empty square at the centre.
        QTest::newRow("paddings beyond the button")
            << QSizeF(30, 30) << QSizeF(16, 16) << QMarginsF(20, 0, 20, 0) << false << QRectF(15, 15, 0, 0);
    }
    void theIconIsFitted() {
        QFETCH(QSizeF, skin);
        QFETCH(QSizeF, icon);
        QFETCH(QMarginsF, paddings);
        QFETCH(bool, label);
        QFETCH(QRectF, place);
        QCOMPARE(CustomButtonSkin::fitIcon(skin, icon, paddings, label, QPointF(8, 12)), place);
    }

    void theStyleGivesTheSkinToButtonsWithoutOneOfTheirOwn() {
        QWidget screen;
        auto* plain = new QPushButton(&screen);
        plain->setObjectName("padded");
        plain->setIcon(iconOf(48, 48));
        plain->setGeometry(0, 0, 35, 35);
        auto* box = new ptgPresenceButton(&screen);
        auto* selector = new DateSelectorComponent(&screen);
        auto* callout = new Callout(&screen);
        // Qt polishes widgets when they are first shown, which is when style and sheet reach them,
        // so skins are looked up afterwards.
        screen.show();
        auto* skin = qobject_cast<CustomButtonSkin*>(ButtonSkin::of(plain));
        QVERIFY(skin);
        QCOMPARE(skin->iconPlace(), QRectF(10, 10, 15, 15)); // the sheet's paddings
        QVERIFY(!ButtonSkin::of(box));
        QVERIFY(qobject_cast<TextButtonSkin*>(ButtonSkin::of(selector)));
        // The callout's own buttons, made when it first opens, are ordinary ones.
        selector->setGeometry(40, 0, 60, 35);
        QVERIFY(selector->openDropDown());
        QVERIFY(qobject_cast<CustomButtonSkin*>(ButtonSkin::of(selector->btnSave())));
        selector->closeDropDown();
        QVERIFY(callout->skin());
        QCOMPARE(callout->skin()->arrowSize(), QSize(20, 10));

        // The icon is drawn at its fitted place and nowhere else.
        const QImage picture = renderAlone(*plain);
        // The fitted square covers 10 to 24 both ways: 17 is inside, 8 and 26 lie just left and
        // right of it. QColor drops the alpha here, so an untouched pixel reads as black.
        QCOMPARE(QColor(picture.pixel(17, 17)), QColor(Qt::red));
        QVERIFY(QColor(picture.pixel(8, 17)) != QColor(Qt::red));
        QVERIFY(QColor(picture.pixel(26, 17)) != QColor(Qt::red));
    }

    void aLabelledButtonKeepsItsIconSquaredBesideTheLabel() {
        QPushButton button("Valider");
        button.setIcon(iconOf(40, 20));
        button.setIconSize(QSize(40, 20));
        button.resize(200, 50);
        button.show();
        QCOMPARE(button.iconSize(), QSize(20, 20));
    }

    void anUnreadableIconDrawsNothing() {
        QPushButton button;
        button.setObjectName("padded");
        button.setIcon(QIcon("/nonexistent/ico_none.png"));
        button.resize(40, 40);
        button.show();
        const QImage picture = renderAlone(button);
        QVERIFY(QColor(picture.pixel(20, 20)) != QColor(Qt::red));
    }

    void theTextSkinDrawsOnlyTheLabelAndHalvesWhenDisabled() {
        QPushButton button("Activité");
        // Set before the button is shown, so the style meets a button that already has a skin.
        ButtonSkin::setOn(&button, new TextButtonSkin());
        button.setStyleSheet("QPushButton { background-color: #FF0000; color: #000000; }");
        button.resize(120, 40);
        button.show();
        QCOMPARE(button.minimumSize(), QSize(21, 21));
        const QImage up = renderAlone(button);
        QCOMPARE(qAlpha(up.pixel(2, 2)), 0); // no background, border or tint
        QCOMPARE(highestAlpha(up), 255);
        button.setDown(true);
        QCOMPARE(renderAlone(button), up); // down looks as up
        button.setDown(false);
        button.setEnabled(false);
        const int disabled = highestAlpha(renderAlone(button));
        // Half of 255 is 127.5; the margin of 2 takes up rounding in the blending.
        QVERIFY2(qAbs(disabled - 128) <= 2, qPrintable(QString::number(disabled)));
    }
};

POINTAGE_TEST_MAIN(TestButtonSkins)
#include "tst_buttonskins.moc"
