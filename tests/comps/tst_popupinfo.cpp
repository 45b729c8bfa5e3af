/*
 * Checks the pop-up in a real window: the buttons and events of each kind, how it wraps and
 * resizes, and how it blocks the screen under it. init() pushes a small screen; a test makes a
 * popupInfo as its child, sets Type and text, and hands it to PopUpManager to be shown. The kind
 * is taken up at the first showing, so Type has to be set before the first addPopUp(). Pressing a
 * button only raises an event, and taking the pop-up down is left to the caller.
 */
#include "TestSupport.h"
#include "comps/popupInfo.h"
#include "platform/widgets/ApplicationWindow.h"
#include "platform/widgets/ModalOverlay.h"
#include "platform/widgets/MouseEvent.h"
#include "platform/widgets/PopUpManager.h"
#include "platform/widgets/View.h"
#include "platform/widgets/ViewNavigator.h"

#include <QFontMetrics>
#include <QGraphicsBlurEffect>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

namespace {
// Lies under the pop-up. Its click count and the text of its field tell whether input got through.
class Screen : public View {
public:
    explicit Screen(QWidget* parent) : View(parent) {
        button = new QPushButton(QStringLiteral("Derrière"), this);
        button->setGeometry(10, 10, 120, 40);
        field = new QLineEdit(this);
        field->setGeometry(10, 60, 200, 30);
        connect(button, &QPushButton::clicked, this, [this] { ++clicks; });
    }
    QPushButton* button;
    QLineEdit* field;
    int clicks = 0;
};

// The rows of buttons as shown, top to bottom: captions of a row joined by "|".
QStringList rowsOf(popupInfo* p) {
    // Walks the layouts and not the positions on screen, so the order is that of the layout items.
    // A row without buttons gives an empty string, which unloadingButtonsWrapByTheWidth() expects
    // at its smallest budget.
    QStringList rows;
    QLayout* vlist = p->btnVlist->layout();
    for (int i = 0; i < vlist->count(); ++i) {
        QWidget* row = vlist->itemAt(i)->widget();
        QStringList captions;
        for (int j = 0; j < row->layout()->count(); ++j)
            if (auto* b = qobject_cast<QPushButton*>(row->layout()->itemAt(j)->widget()))
                captions << b->text();
        rows << captions.join('|');
    }
    return rows;
}

// The same walk as rowsOf(), flattened to the buttons themselves so that a test can click them in
// the order shown.
QList<QPushButton*> shownButtons(popupInfo* p) {
    QList<QPushButton*> out;
    QLayout* vlist = p->btnVlist->layout();
    for (int i = 0; i < vlist->count(); ++i) {
        QLayout* row = vlist->itemAt(i)->widget()->layout();
        for (int j = 0; j < row->count(); ++j)
            if (auto* b = qobject_cast<QPushButton*>(row->itemAt(j)->widget()))
                out << b;
    }
    return out;
}
} // namespace

class TestPopupInfo : public QObject {
    Q_OBJECT
private slots:
    void init() {
        window = std::make_unique<ApplicationWindow>();
        window->resize(800, 600);
        window->show();
        window->navigator()->pushView(ViewFactory([](QWidget* p) -> View* { return new Screen(p); }));
        screen = static_cast<Screen*>(window->navigator()->activeView());
    }
    void cleanup() { window.reset(); }

    // An event name does not tell the answer by itself: "oui" of TYPE_OUINON raises btn2Click,
    // while "Oui" of TYPE_ANNULATION_PTG raises btnClick. A listener has to read it together with
    // the kind. The events column follows the order of the captions.
    void kindsGiveTheirButtonsAndEvents_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QStringList>("events");
        QTest::newRow("simple") << popupInfo::TYPE_SIMPLE << QStringList{"OK"} << QStringList{"btnClick"};
        QTest::newRow("oui-non") << popupInfo::TYPE_OUINON << QStringList{"oui", "non"}
                                 << QStringList{"btn2Click", "btnClick"};
        QTest::newRow("déchargement")
            << popupInfo::TYPE_DECHARG << QStringList{"Non pour tous", "Oui pour tous", "Oui", "Non"}
            << QStringList{"btn4Click", "btn3Click", "btn2Click", "btnClick"};
        QTest::newRow("détails") << popupInfo::TYPE_DETAILS_DECHARGEMENT << QStringList{"Détails..."}
                                 << QStringList{"btnClick"};
        QTest::newRow("annulation") << popupInfo::TYPE_ANNULATION_PTG << QStringList{"Oui", "Non", "Annuler"}
                                    << QStringList{"btnClick", "btn2Click", "btn3Click"};
        // A value that is none of the kinds falls back to the single OK button.
        QTest::newRow("autre valeur") << 9 << QStringList{"OK"} << QStringList{"btnClick"};
    }
    void kindsGiveTheirButtonsAndEvents() {
        QFETCH(int, kind);
        QFETCH(QStringList, captions);
        QFETCH(QStringList, events);
        // The tests do not delete their pop-ups: one starts as the screen's child, moves to
        // another parent while shown and comes back when removed, so it goes with its parent.
        auto* popup = new popupInfo(screen);
        popup->Type = kind;
        popup->setLab(QStringLiteral("Souhaitez-vous annuler la valeur du pointage ?"));
        QStringList heard;
        // All four events are listened to, so a button raising a wrong or an extra one shows up in
        // heard.
        for (const QString& type : {"btnClick", "btn2Click", "btn3Click", "btn4Click"})
            popup->addEventListener(type, [&heard](Event& e) { heard << e.type(); });
        PopUpManager::addPopUp(popup, screen, true);
        PopUpManager::centerPopUp(popup);

        QCOMPARE(popup->labelPopup->text(), QString("Souhaitez-vous annuler la valeur du pointage ?"));
        const QList<QPushButton*> buttons = shownButtons(popup);
        QStringList shown;
        for (QPushButton* b : buttons) {
            shown << b->text();
            QVERIFY(b->isVisible());
            // The lone OK button, which 9 gets as well, is exempt from the fixed width of 110.
            if (kind != popupInfo::TYPE_SIMPLE && kind != 9)
                QCOMPARE(b->width(), 110);
        }
        QCOMPARE(shown, captions);
        // Clicking one button after another works only because no click closes the pop-up.
        for (QPushButton* b : buttons)
            QTest::mouseClick(b, Qt::LeftButton);
        QCOMPARE(heard, events);
        // It never closes itself.
        QVERIFY(popup->isVisible());
        QVERIFY(popup->isRegistered());
    }

    void answerTwiceIsHeardTwiceAndTheKindStays() {
        auto* popup = new popupInfo(screen);
        popup->Type = popupInfo::TYPE_OUINON;
        int oui = 0;
        popup->addEventListener("btn2Click", [&](Event& e) {
            ++oui;
            QVERIFY(e.bubbles());
            // A real click caused the event, yet it carries no position, so a listener cannot
            // count on one.
            QVERIFY(!static_cast<MouseEvent&>(e).hasPosition());
        });
        PopUpManager::addPopUp(popup, screen, true);
        QTest::mouseClick(popup->btn2, Qt::LeftButton);
        QTest::mouseClick(popup->btn2, Qt::LeftButton);
        QCOMPARE(oui, 2);
        PopUpManager::removePopUp(popup);

        // Shown once with the default kind, then taken down and changed: the OK button stays
        // although Type now asks for oui and non, while the new text is taken over. Another kind
        // therefore needs a new pop-up.
        auto* simple = new popupInfo(screen);
        PopUpManager::addPopUp(simple, screen, true);
        PopUpManager::removePopUp(simple);
        simple->Type = popupInfo::TYPE_OUINON;
        simple->setLab(QStringLiteral("Nouveau message"));
        PopUpManager::addPopUp(simple, screen, true);
        QCOMPARE(rowsOf(simple), QStringList{"OK"});
        QCOMPARE(simple->labelPopup->text(), QString("Nouveau message"));
    }

    void messageIsPlainText() {
        auto* popup = new popupInfo(screen);
        popup->setLab(QStringLiteral("<b>Nom</b> & <i>Prénom</i>"));
        PopUpManager::addPopUp(popup, screen, true);
        // Under QLabel's default AutoText format this string would be taken for rich text and its
        // tags would vanish from view.
        QCOMPARE(popup->labelPopup->textFormat(), Qt::PlainText);
        QCOMPARE(popup->labelPopup->text(), QString("<b>Nom</b> & <i>Prénom</i>"));
    }

    void detailsAreaShowsOnDemandReadOnly() {
        auto* popup = new popupInfo(screen);
        popup->Type = popupInfo::TYPE_DETAILS_DECHARGEMENT;
        popup->setLab(QStringLiteral("Nombres de pointages traités : 8/10"));
        PopUpManager::addPopUp(popup, screen, true);
        PopUpManager::centerPopUp(popup);
        QCOMPARE(rowsOf(popup), QStringList{"Détails..."});
        QVERIFY(!popup->txtBox->isVisible());
        const int before = popup->height();
        // Text may be added while the area is still hidden; the last check of this test finds it
        // kept.
        popup->txtBox->appendPlainText(QStringLiteral("Enfant 12 : refusé"));
        popup->afficherTxtBox();
        QVERIFY(popup->txtBox->isVisible());
        QVERIFY(popup->txtBox->height() >= 200 && popup->txtBox->height() <= 300);
        QVERIFY(popup->height() > before);
        QVERIFY(!popup->txtBox->isEnabled());
        QVERIFY(popup->txtBox->isReadOnly());
        // Counting from 0, the area comes third in the layout of the content.
        QCOMPARE(popup->content->layout()->indexOf(popup->txtBox), 2);
        QCOMPARE(popup->txtBox->toPlainText(), QString("Enfant 12 : refusé"));
    }

    // The details under a short message: each line on one line of the area
    // while the window is wide enough, and the pop-up inside the window.
    void detailsAreaIsAsWideAsItsLines_data() {
        QTest::addColumn<int>("windowWidth");
        QTest::addColumn<bool>("oneLineEach");
        QTest::addRow("wide") << 1280 << true;
        QTest::addRow("narrow") << 400 << false;
    }
    void detailsAreaIsAsWideAsItsLines() {
        QFETCH(int, windowWidth);
        QFETCH(bool, oneLineEach);
        window->resize(windowWidth, 800);
        // The screen follows the window through events, so its new width is awaited before the
        // pop-up is made on it.
        QVERIFY(waitUntil([&] { return screen->width() == windowWidth; }));
        auto* popup = new popupInfo(screen);
        popup->Type = popupInfo::TYPE_DETAILS_DECHARGEMENT;
        popup->setLab(QStringLiteral("Connexion établie"));
        PopUpManager::addPopUp(popup, screen, true);
        PopUpManager::centerPopUp(popup);
        // The line feeds split this text into four blocks, of which the last is the longest and so
        // the first to wrap when space runs short.
        popup->txtBox->appendPlainText(
            QStringLiteral("Liste des Restrictions : \n (ECOLE) École\n \t (ECJF) École Jules Ferry\n"
                           "(08/03/2027) Restauration scolaire - Repas - (F2) DUBOIS Hugo :"));
        popup->afficherTxtBox();
        // Showing the area changes the size of the pop-up, so the earlier centring no longer
        // holds.
        PopUpManager::centerPopUp(popup);
        QTextDocument* text = popup->txtBox->document();
        // True as soon as one block takes anything but one line. A block that is not laid out yet
        // counts as wrapped, so the wide case keeps waiting until the layout is done.
        const auto wrapped = [&] {
            for (QTextBlock b = text->begin(); b.isValid(); b = b.next())
                if (!b.layout() || b.layout()->lineCount() != 1)
                    return true;
            return false;
        };
        // wrapped() has to be the opposite of oneLineEach: false at 1280, and true at 400, where a
        // single wrapped block is enough.
        QVERIFY(waitUntil([&] { return popup->txtBox->isVisible() && wrapped() != oneLineEach; }));
        QVERIFY(popup->parentWidget()->rect().contains(popup->geometry()));
    }

    void unloadingButtonsWrapByTheWidth_data() {
        QTest::addColumn<int>("budget");
        QTest::addColumn<QStringList>("rows");
        const QStringList alone{"", "Non pour tous", "Oui pour tous", "Oui", "Non"};
        const QStringList threeRows{"Non pour tous", "Oui pour tous", "Oui|Non"};
        const QStringList middle{"Non pour tous", "Oui pour tous|Oui", "Non"};
        const QStringList pairs{"Non pour tous|Oui pour tous", "Oui|Non"};
        const QStringList three{"Non pour tous|Oui pour tous|Oui", "Non"};
        const QStringList all{"Non pour tous|Oui pour tous|Oui|Non"};
        // The budgets stand on either side of each change. At 109 the first button, 110 wide, does
        // not fit, so an empty row comes first and each button stands alone. From 110 it enters
        // the first row, from 220 that row holds two, from 350 three and from 460 all four. The
        // rows cannot be worked out as 110 times the number of buttons: at 130 the second row
        // already holds two.
        QTest::newRow("109") << 109 << alone;
        QTest::newRow("110") << 110 << threeRows;
        QTest::newRow("129") << 129 << threeRows;
        QTest::newRow("130") << 130 << middle;
        QTest::newRow("219") << 219 << middle;
        QTest::newRow("220") << 220 << pairs;
        QTest::newRow("349") << 349 << pairs;
        QTest::newRow("350") << 350 << three;
        QTest::newRow("459") << 459 << three;
        QTest::newRow("460") << 460 << all;
    }
    void unloadingButtonsWrapByTheWidth() {
        QFETCH(int, budget);
        QFETCH(QStringList, rows);
        // The budget starts at the window's width less 10, less 10 again.
        window->resize(budget + 20, 600);
        auto* popup = new popupInfo(screen);
        popup->Type = popupInfo::TYPE_DECHARG;
        PopUpManager::addPopUp(popup, screen, true);
        // For a budget of 220 the window is 240 wide and maxWidth is 230; the second 10 is not
        // part of maxWidth.
        QCOMPARE(popup->maxWidth, budget + 10);
        QCOMPARE(rowsOf(popup), rows);
    }

    void modalPopUpDimsBlursAndBlocksTheScreen() {
        // The field has the focus beforehand, so the keys typed later have a natural place to go
        // if the pop-up does not hold them off.
        screen->field->setFocus();
        auto* popup = new popupInfo(screen);
        PopUpManager::addPopUp(popup, screen, true);
        PopUpManager::centerPopUp(popup);

        // The effect is looked for on the navigator, which holds the screen. A widget has one
        // graphics effect at a time, so another one set there would take the place of the blur.
        auto* blur = qobject_cast<QGraphicsBlurEffect*>(window->navigator()->graphicsEffect());
        QVERIFY(blur);
        QCOMPARE(blur->blurRadius(), 3.0);
        auto* veil = window->findChild<ModalOverlay*>();
        QVERIFY(veil && veil->isVisible());
        QCOMPARE(veil->geometry(), window->rect());
        QCOMPARE(popup->modalTransparency(), 0.5);

        // QTest sends these events straight to the named widget, so a veil that merely covers the
        // button and the field would not be enough to keep the count at 0 and the text empty.
        QTest::mouseClick(screen->button, Qt::LeftButton);
        QTest::keyClicks(screen->field, QStringLiteral("abc"));
        QCOMPARE(screen->clicks, 0);
        QCOMPARE(screen->field->text(), QString());
        // Centred in the window, within its width less 10.
        QVERIFY(qAbs(popup->geometry().center().x() - window->rect().center().x()) <= 1);
        QVERIFY(popup->width() <= window->width() - 10);

        // Blur and veil must be gone as soon as removePopUp() returns. The count of 1 after the
        // next click also shows that the click made under the pop-up was dropped and not just
        // delayed.
        PopUpManager::removePopUp(popup);
        QVERIFY(!window->navigator()->graphicsEffect());
        QVERIFY(!window->findChild<ModalOverlay*>());
        QTest::mouseClick(screen->button, Qt::LeftButton);
        QCOMPARE(screen->clicks, 1);
        // Back with the screen that made it, hidden.
        QCOMPARE(popup->parentWidget(), screen);
        QVERIFY(!popup->isVisible());
    }

    void popUpOfAGoneScreenGoesWithIt() {
        auto* popup = new popupInfo(screen);
        // A QPointer turns null when its object is destroyed, so the deletion can be checked
        // without touching the object.
        QPointer<popupInfo> guard(popup);
        PopUpManager::addPopUp(popup, screen, true);
        window->navigator()->pushView(ViewFactory([](QWidget* p) -> View* { return new View(p); }));
        // deleteLater() takes effect only when its event is delivered, and no event loop runs
        // here, so the test delivers those events itself. The second call covers deletions that
        // the first may have posted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(guard.isNull());
        QVERIFY(!window->findChild<ModalOverlay*>());
        QVERIFY(!window->navigator()->graphicsEffect());
    }

    void recentresWhenTheScreenIsResized() {
        auto* popup = new popupInfo(screen);
        popup->setLab(QStringLiteral("Pas de résultat pour votre recherche"));
        PopUpManager::addPopUp(popup, screen, true);
        PopUpManager::centerPopUp(popup);
        // centerPopUp() is not called again, so the pop-up has to follow the resize by itself. The
        // centre of 600 by 900 is 300, 450, with one pixel of play for rounding.
        window->resize(600, 900);
        QVERIFY(waitUntil([&] { return screen->width() == 600; }));
        QVERIFY(qAbs(popup->geometry().center().x() - 300) <= 1);
        QVERIFY(qAbs(popup->geometry().center().y() - 450) <= 1);
    }

    // Shown on a wide window, then the tablet is turned upright: the pop-up
    // narrows to the window and its message wraps, none of it cut.
    void narrowsWithTheWindowItStandsIn() {
        window->resize(1280, 800);
        QVERIFY(waitUntil([&] { return screen->width() == 1280; }));
        auto* popup = new popupInfo(screen);
        popup->Type = popupInfo::TYPE_DECHARG;
        const QString text = QStringLiteral("Voulez-vous marquer la journée du Lundi 8 Mars 2027 comme "
                                            "\"terminé\" ? Voulez-vous marquer la journée du Mardi 9 Mars ?");
        popup->setLab(text);
        PopUpManager::addPopUp(popup, screen, true);
        PopUpManager::centerPopUp(popup);
        const int oneLine = QFontMetrics(popup->labelPopup->font()).horizontalAdvance(text);
        // If the text or the pop-up were no wider than 600 to begin with, the narrowing below
        // would prove nothing.
        QVERIFY2(oneLine > 600 && popup->width() > 600, "the message is on one line when wide");
        window->resize(600, 900);
        QLabel* label = popup->labelPopup;
        // The message wraps once the pop-up has taken the new width.
        const auto labelShown = [&] { return QRect(label->mapTo(popup, QPoint(0, 0)), label->size()); };
        // heightForWidth() gives the height that the wrapped text needs at the label's present
        // width; a lower label would cut lines off. The label's corner is mapped to the pop-up
        // first, because its own geometry is relative to its direct parent.
        QVERIFY(waitUntil([&] {
            return screen->width() == 600 && popup->width() <= 600 && labelShown().right() < popup->width() &&
                   label->height() >= label->heightForWidth(label->width());
        }));
        // geometry() is in the coordinates of the parent, so it can be compared with the parent's
        // rect() directly.
        const QWidget* host = popup->parentWidget();
        QVERIFY2(host->rect().contains(popup->geometry()),
                 qPrintable(QStringLiteral("%1 wide in %2").arg(popup->width()).arg(host->width())));
        const QRect inside(QPoint(0, 0), popup->size());
        QVERIFY(inside.contains(labelShown()));
        for (QPushButton* b : shownButtons(popup))
            QVERIFY(inside.contains(QRect(b->mapTo(popup, QPoint(0, 0)), b->size())));
    }

private:
    std::unique_ptr<ApplicationWindow> window;
    // Belongs to the navigator, and popUpOfAGoneScreenGoesWithIt() replaces it before the window
    // goes. Each init() sets it anew.
    Screen* screen = nullptr;
};

POINTAGE_TEST_MAIN(TestPopupInfo)
#include "tst_popupinfo.moc"
