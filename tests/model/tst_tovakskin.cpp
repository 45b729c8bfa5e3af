/*
 * Checks the size manager of the interface: a size class goes in, and out come a style sheet for
 * the whole application, the metrics of heads, buttons and lines, and the check pictures. The
 * tests share one tovakSkin instance and the application's style sheet, so a test that depends on
 * a class sets it first, except the one on the creation, which has to precede the others. Expected
 * sheets are read from the resources by readSheet, and sheetFontSizes picks the font sizes out of
 * their text.
 */
#include "TestSupport.h"
#include "handler/parametreHandler.h"
#include "model/tovakSkin.h"

#include <QFile>
#include <QListWidget>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>

namespace {
// The font size that a sheet gives each selector, read from the sheet's text.
QMap<QString, int> sheetFontSizes(const QString& sheet) {
    QString text = sheet;
    // Comments go first, since one placed before a rule would end up in its selector text. The
    // lazy match stops at the nearest end mark, and the option lets a comment span several lines.
    text.remove(
        QRegularExpression(QStringLiteral("/\\*.*?\\*/"), QRegularExpression::DotMatchesEverythingOption));
    QMap<QString, int> sizes;
    // Cutting at '}' leaves pieces of the form "selectors { declarations". A piece without exactly
    // one '{', such as the blank end of the sheet, is skipped.
    for (const QString& rule : text.split('}', Qt::SkipEmptyParts)) {
        const QStringList parts = rule.split('{');
        if (parts.size() != 2)
            continue;
        const QRegularExpressionMatch m = QRegularExpression("font-size:\\s*(\\d+)px").match(parts[1]);
        if (!m.hasMatch())
            continue;
        // A rule for "A, B" with 20px gives two entries, A and B, both 20. simplified() removes
        // the line breaks around a selector, and a later rule for the same selector replaces the
        // earlier size.
        for (const QString& selector : parts[0].split(','))
            sizes.insert(selector.simplified(), m.captured(1).toInt());
    }
    return sizes;
}

QString readSheet(const QString& name) {
    QFile f(":/" + name + ".qss");
    // An unreadable resource gives an empty string and no failure here, so a caller that compares
    // sheets with each other has to rule out emptiness itself.
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}
} // namespace

class TestTovakSkin : public QObject {
    Q_OBJECT
private slots:
    // Runs first: the size manager's creation on a new database, whose PA_SIZE is seeded "big".
    void createdFromANewDatabase() {
        // The instance is created once per process and the later tests change its class, so the
        // class chosen at the creation can be seen only while this test comes first.
        tovakSkin* skin = tovakSkin::getInstance();
        QCOMPARE(skin, tovakSkin::getInstance());
        QCOMPARE(skin->currentSize(), int(tovakSkin::BIG_SIZE));
        QCOMPARE(skin->loadedSheet(), QString("pointage_big"));
        QCOMPARE(skin->getbuttonHeight(), 65);
        // The line is 12 higher than the button: 65 + 12 = 77. The smaller classes keep the same
        // gap, with 35 and 47, then 50 and 62.
        QCOMPARE(skin->lineHeight(), 77);
        QCOMPARE(qApp->styleSheet(), readSheet("pointage_big"));
        // The sheet restyles widgets: a button of the big class.
        QPushButton button("Charger");
        // Polishing applies the style sheet to a widget that is not shown; before it the font may
        // still be the default one.
        button.ensurePolished();
        QCOMPARE(button.font().pixelSize(), 20);
    }

    void classes_data() {
        QTest::addColumn<int>("size");
        QTest::addColumn<QString>("sheet");
        // The numbers are compared as one list, so their order must be that of the getters called
        // in classes().
        QTest::addColumn<QList<int>>(
            "metrics"); // head height, head width, head font, button h, button w, line
        QTest::addColumn<int>("ticked");
        QTest::addColumn<int>("unticked");
        QTest::addColumn<int>("listIcon");
        QTest::newRow("small") << 0 << "pointage_small" << QList<int>{20, 40, 8, 35, 35, 47}
                               << int(CheckBoxSkin::SmallImageButtonSelectedSkin)
                               << int(CheckBoxSkin::SmallImageButtonSkin) << 28;
        QTest::newRow("medium") << 1 << "pointage_medium" << QList<int>{30, 55, 10, 50, 50, 62}
                                << int(CheckBoxSkin::MediumImageButtonSelectedSkin)
                                << int(CheckBoxSkin::MediumImageButtonSkin) << 36;
        QTest::newRow("big") << 2 << "pointage_big" << QList<int>{40, 70, 12, 65, 65, 77}
                             << int(CheckBoxSkin::ImageButtonSelectedSkin)
                             << int(CheckBoxSkin::ImageButtonSkin) << 46;
        // A class outside 0 to 2, below or above, takes the medium sheet, metrics and pictures.
        QTest::newRow("unknown name") << -1 << "pointage_medium" << QList<int>{30, 55, 10, 50, 50, 62}
                                      << int(CheckBoxSkin::MediumImageButtonSelectedSkin)
                                      << int(CheckBoxSkin::MediumImageButtonSkin) << 36;
        QTest::newRow("any other class") << 7 << "pointage_medium" << QList<int>{30, 55, 10, 50, 50, 62}
                                         << int(CheckBoxSkin::MediumImageButtonSelectedSkin)
                                         << int(CheckBoxSkin::MediumImageButtonSkin) << 36;
    }
    void classes() {
        QFETCH(int, size);
        QFETCH(QString, sheet);
        QFETCH(QList<int>, metrics);
        QFETCH(int, ticked);
        QFETCH(int, unticked);
        QFETCH(int, listIcon);
        tovakSkin* skin = tovakSkin::getInstance();
        skin->setCurrentSize(size);
        // The value is kept as given: after -1 or 7 the current size reads -1 or 7, although the
        // medium values are in use.
        QCOMPARE(skin->currentSize(), size);
        QCOMPARE(skin->loadedSheet(), sheet);
        QCOMPARE(qApp->styleSheet(), readSheet(sheet));
        QCOMPARE(QList<int>({skin->getheadHeight(), skin->getheadWidth(), skin->getheadFont(),
                             skin->getbuttonHeight(), skin->getbuttonWidth(), skin->getlineHeight()}),
                 metrics);
        // The skins are compared as int because the data columns hold them that way.
        QCOMPARE(int(skin->getButtonSkin(true)), ticked);
        QCOMPARE(int(skin->getButtonSkin(false)), unticked);
        const QPixmap on = skin->getDecorator(true), off = skin->getDecorator(false),
                      load = skin->getLoadIcon();
        QCOMPARE(on.size(), QSize(listIcon, listIcon));
        QCOMPARE(off.size(), QSize(listIcon, listIcon));
        QVERIFY(!load.isNull());
        // Equal pictures for ticked and unticked would pass the size checks above, so their pixels
        // are compared too.
        QVERIFY(on.toImage() != off.toImage());
        // The pictures are drawn: something opaque in the middle.
        QVERIFY(qAlpha(on.toImage().pixel(listIcon / 2, listIcon / 2)) > 0);
    }

    // The class comes from PA_SIZE as the creation reads it.
    void classFromTheSetting_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<int>("buttonHeight");
        QTest::newRow("empty") << ""
                               << "pointage_medium" << 50;
        // A text that names no class ends up as medium, just like an empty one.
        QTest::newRow("other text") << "geant"
                                    << "pointage_medium" << 50;
        QTest::newRow("small") << "small"
                               << "pointage_small" << 35;
    }
    void classFromTheSetting() {
        QFETCH(QString, value);
        QFETCH(QString, sheet);
        QFETCH(int, buttonHeight);
        parametreHandler settings;
        QVERIFY(settings.setParametre("PA_SIZE", value));
        tovakSkin* skin = tovakSkin::getInstance();
        // The creation cannot be repeated on the existing instance, so the test hands it the class
        // that getErgoSize() reads from the stored setting.
        skin->setCurrentSize(settings.getErgoSize());
        QCOMPARE(skin->loadedSheet(), sheet);
        QCOMPARE(skin->getbuttonHeight(), buttonHeight);
    }

    void sameClassLoadsItsSheetAgain() {
        tovakSkin* skin = tovakSkin::getInstance();
        skin->setCurrentSize(tovakSkin::BIG_SIZE);
        // The spy is attached after the first change to big, so it counts just the changes that
        // follow.
        QSignalSpy applied(skin, &tovakSkin::styleSheetApplied);
        // Setting the class already in force is not skipped: the sheet is applied again and
        // announced once.
        skin->setCurrentSize(tovakSkin::BIG_SIZE);
        QCOMPARE(applied.count(), 1);
        QCOMPARE(applied.first().first().toString(), QString("pointage_big"));
        // Big, then small, then big: only the big values remain.
        skin->setCurrentSize(tovakSkin::SMALL_SIZE);
        skin->setCurrentSize(tovakSkin::BIG_SIZE);
        // One signal for the repeated big, one for small and one for the last big make 3.
        QCOMPARE(applied.count(), 3);
        QPushButton button;
        QListWidget list;
        button.ensurePolished();
        list.ensurePolished();
        // 20 pixels is the big size of both the button and the list row, so a leftover of the
        // small sheet would show here as 10 or 15.
        QCOMPARE(button.font().pixelSize(), 20);
        QCOMPARE(list.font().pixelSize(), 20);
    }

    void unreadableSheetKeepsTheSheetInForce() {
        tovakSkin* skin = tovakSkin::getInstance();
        skin->setCurrentSize(tovakSkin::SMALL_SIZE);
        const QString before = qApp->styleSheet();
        QSignalSpy applied(skin, &tovakSkin::styleSheetApplied);
        // The length of the log is noted before the call, so that an earlier message with the same
        // text cannot satisfy the check below.
        const int lines = int(applicationLogMessages().size());
        QVERIFY(!skin->applyStyleSheet("pointage_big", ":/absent/pointage_big.qss"));
        QCOMPARE(qApp->styleSheet(), before);
        // The name still goes with the sheet in force: the failed call has changed neither, and
        // has sent no signal.
        QCOMPARE(skin->loadedSheet(), QString("pointage_small"));
        QCOMPARE(applied.count(), 0);
        QVERIFY(applicationLogMessagesSince(lines).join('\n').contains(
            "Impossible de charger la feuille de style pointage_big"));
    }

    // The three sheets hold the same rules and differ only in their font sizes.
    void sheetsDifferOnlyInFontSizes() {
        const QString small = readSheet("pointage_small"), medium = readSheet("pointage_medium"),
                      big = readSheet("pointage_big");
        // Blanks out what may differ: "font-size: 10px" and "font-size:  20px" both become
        // "font-size", and comments are dropped. What is left must be equal to the letter, spaces
        // included.
        auto withoutSizes = [](QString s) {
            s.remove(QRegularExpression("/\\*.*?\\*/", QRegularExpression::DotMatchesEverythingOption));
            return s.replace(QRegularExpression("font-size:\\s*\\d+px"), "font-size");
        };
        // Three unreadable sheets would be three equal empty strings and pass the comparisons.
        // With big known to be filled, the other two must be filled as well.
        QVERIFY(!big.isEmpty());
        QCOMPARE(withoutSizes(small), withoutSizes(big));
        QCOMPARE(withoutSizes(medium), withoutSizes(big));
        for (const QString& sheet : {small, medium, big}) {
            QVERIFY(sheet.contains(
                QRegularExpression("WaitIndicator \\{\\s*color: #000000;\\s*background-color: #FFFFFF;")));
        }
    }

    void fontSizes_data() {
        QTest::addColumn<QString>("selector");
        QTest::addColumn<QList<int>>("sizes"); // small, medium, big
        QTest::newRow("action bar") << "ActionBar" << QList<int>{20, 25, 30};
        QTest::newRow("label in the action bar") << "ActionBar QLabel" << QList<int>{20, 25, 30};
        // The selector is looked up as text, so it has to be written as in the sheet, quotes
        // included.
        QTest::newRow("calendar header") << "*[styleName~=\"myHeaderStyleName\"]" << QList<int>{15, 20, 25};
        QTest::newRow("label in a panel") << "popupInfo QLabel" << QList<int>{13, 18, 23};
        QTest::newRow("week days") << "*[styleName~=\"myWeekDayStyleName\"]" << QList<int>{13, 18, 23};
        QTest::newRow("days") << "*[styleName~=\"dayStyleName\"]" << QList<int>{13, 18, 23};
        QTest::newRow("button") << "QPushButton" << QList<int>{10, 15, 20};
        QTest::newRow("button bar") << "ButtonBar QPushButton" << QList<int>{7, 12, 17};
        // The sizes need not grow at each step: rows have 20 in both medium and big, and the panel
        // below keeps 11 throughout.
        QTest::newRow("list row") << "QAbstractItemView" << QList<int>{15, 20, 20};
        QTest::newRow("grid row") << "PtgRenderer" << QList<int>{15, 20, 20};
        QTest::newRow("panel") << "popupInfo" << QList<int>{11, 11, 11};
    }
    void fontSizes() {
        QFETCH(QString, selector);
        QFETCH(QList<int>, sizes);
        const QStringList names = {"pointage_small", "pointage_medium", "pointage_big"};
        // The same index picks the sheet and its expected size. The default of -1 makes a selector
        // absent from the sheet fail, since no size read from the text can be negative.
        for (int i = 0; i < 3; ++i)
            QCOMPARE(sheetFontSizes(readSheet(names[i])).value(selector, -1), sizes[i]);
    }
};

POINTAGE_TEST_MAIN(TestTovakSkin)
#include "tst_tovakskin.moc"
