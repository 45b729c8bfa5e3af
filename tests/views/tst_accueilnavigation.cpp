/*
 * Clicks through the home screen and checks which screen opens and with what data. Four of the
 * target screens are replaced by StandInView, which counts how often it is made and keeps the data
 * it was given; the file list is the real one. The tests run in declaration order and build on
 * each other: emptyDatabase needs nothing stored, search adds the four children that
 * choiceOpensTheChosenChild relies on, and saved settings stay in place for the tests that follow.
 */
#include "AnswerFixture.h"
#include "ScreenFixture.h"
#include "TestSupport.h"

#include "comps/AdvancedTextInput.h"
#include "comps/popupInfo.h"
#include "handler/parametreHandler.h"
#include "handler/personneHandler.h"
#include "model/fichier.h"
#include "model/tovakSkin.h"
#include "org/tessaloom/components/AutoComplete.h"
#include "org/tessaloom/event/CustomEvent.h"
#include "platform/PersistedStore.h"
#include "platform/System.h"
#include "platform/widgets/ApplicationWindow.h"
#include "platform/widgets/ViewNavigator.h"
#include "views/listeFichiersView.h"
#include "views/pointageAccueilView.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

// The home screen's buttons, the screens they open and the child search,
// from a first start with nothing stored on.
namespace {
// Counts the key presses that reach it.
class KeyCounter : public QWidget {
public:
    // Kept in order of arrival, so a swallowed key shows up as a gap in the list.
    QList<int> keys;

protected:
    // Records the key without passing the event to QWidget, so the counter itself never reacts to
    // it.
    void keyPressEvent(QKeyEvent* event) override { keys << event->key(); }
};

// Stores a child the way a server answer would, through the handler's XML path. The code fills
// both CodePers and NumDossier, so two children never share either value.
void addChild(const QString& code, const QString& nom, const QString& prenom) {
    const AnswerNode child{"mbPersonne",
                           {{"CodePers", code},
                            {"Nom", nom},
                            {"Prenom", prenom},
                            {"Sexe", "M"},
                            {"Age", "8"},
                            {"NumDossier", code},
                            {"TypeIns", "A"}}};
    QVERIFY(personneHandler().setXmlPersonne(answerElement(child)));
}

QStringList names(const PersonneList& children) {
    QStringList out;
    for (const auto& child : children)
        out << child->Nom() + " " + child->Prenom();
    return out;
}

// The screen data that the stand-in screen was opened with.
QStringList openedChildren() {
    // The screen receives either a list or a single child, so both types are tried in turn. An
    // empty result means that it got something else, such as the number 0 given to the options
    // screen.
    if (const auto list = StandInView::lastData.object<PersonneList>())
        return names(*list);
    if (const auto child = StandInView::lastData.object<personne>())
        return {child->Nom() + " " + child->Prenom()};
    return {};
}
} // namespace

class TestAccueilNavigation : public QObject {
    Q_OBJECT

    std::unique_ptr<ApplicationWindow> window;
    // Raised by the replaced quit action. It is never reset, so buttonsOpenTheirScreens can expect
    // 1 only as long as no other test presses that button.
    int quits = 0;

    ViewNavigator* navigator() { return window->navigator(); }
    // Returns a newly created screen each time. Labels and button states are set at creation, so a
    // test stores its settings first and then calls this.
    pointageAccueilView* openHome() {
        navigator()->popToFirstView();
        navigator()->pushView(ViewFactory::of<pointageAccueilView>());
        return qobject_cast<pointageAccueilView*>(navigator()->activeView());
    }

    void search(pointageAccueilView* home, const QString& text) {
        home->findfield->setText(text);
        // Reset just before the click, so that the count covers this one search and not the
        // screens opened earlier.
        StandInView::made = 0;
        QTest::mouseClick(home->go, Qt::LeftButton);
    }

private slots:
    void initTestCase() {
        // The factories return references and are assigned before the first home screen exists, so
        // no test can open the real screens by accident.
        pointageAccueilView::chargementFactory() = ViewFactory::of<StandInView>();
        pointageAccueilView::optionsFactory() = ViewFactory::of<StandInView>();
        pointageAccueilView::listeInfosFactory() = ViewFactory::of<StandInView>();
        pointageAccueilView::resultRechercheFactory() = ViewFactory::of<StandInView>();
        // Counts instead of quitting, which would end the test run itself.
        pointageAccueilView::quitApplication() = [this] { ++quits; };
        window = openWindow();
    }

    void cleanup() {
        while (popupInfo* message = openMessage()) {
            QTest::mouseClick(message->btnPopup, Qt::LeftButton);
            // Also the guard of the loop: if a message stays open after its button is pressed, the
            // check returns from here instead of pressing forever.
            QVERIFY(waitUntil([message] { return !message->isVisible(); }));
        }
    }

    // First start: nothing to connect with, nothing loaded, nobody to find.
    void emptyDatabase() {
        // Set away from Normal so that the last check of this test sees a real change when the
        // message is closed.
        System::setIdleMode(System::IdleMode::KeepAwake);
        // The version is needed only while the screen is created: the title keeps 2.3.4 even
        // though the version is cleared on the next line but one.
        QCoreApplication::setApplicationVersion("2.3.4");
        pointageAccueilView* home = openHome();
        QCoreApplication::setApplicationVersion(QString());
        QVERIFY(home);
        for (QPushButton* off : {home->btnConnection, home->btnCharger, home->btnDecharger, home->btnPointer})
            QVERIFY2(!off->isEnabled(), qPrintable(off->objectName()));
        for (QPushButton* on : {home->btnOptions, home->btnQuitter, home->go})
            QVERIFY(on->isEnabled());
        // A button that cannot be used looks so under every size sheet.
        for (int size : {tovakSkin::SMALL_SIZE, tovakSkin::BIG_SIZE, tovakSkin::MEDIUM_SIZE}) {
            tovakSkin::getInstance()->setCurrentSize(size);
            // Reads the palette for the Disabled and Active groups instead of pixels, so the check
            // does not depend on how the button is painted.
            QCOMPARE(home->btnCharger->palette().color(QPalette::Disabled, QPalette::ButtonText),
                     QColor(0xA0, 0xA0, 0xA0));
            QCOMPARE(home->btnOptions->palette().color(QPalette::Active, QPalette::ButtonText),
                     QColor(Qt::black));
        }
        QCOMPARE(home->btnConnection->text(), QString("   Connecter"));
        QCOMPARE(home->titleBar->text(), QString("(2.3.4)   -   Accueil"));
        // With no child stored, the search field has nothing to suggest.
        QCOMPARE(home->findfield->dataProvider()->length(), 0);
        search(home, "Jean");
        popupInfo* message = openMessage();
        QVERIFY(message);
        QCOMPARE(message->labelPopup->text(), QString("Pas de résultat pour votre recherche"));
        QCOMPARE(StandInView::made, 0);
        QTest::mouseClick(message->btnPopup, Qt::LeftButton);
        QVERIFY(waitUntil([] { return !openMessage(); }));
        QCOMPARE(System::idleMode(), System::IdleMode::Normal);
    }

    // In emptyDatabase the same button was off; a code and an address are enough to enable it. No
    // request is made, so nothing has to listen at that address.
    void savedSettingsEnableTheConnection() {
        parametreHandler settings;
        settings.setParametre("PA_CODE", "TAB1");
        settings.setParametre("PA_URL", "http://127.0.0.1:9/");
        QVERIFY(openHome()->btnConnection->isEnabled());
    }

    // Connected, but the tablet code went missing since the screen was made:
    // the options screen, nothing else.
    void connectedWithoutSettingsOpensTheOptions() {
        PersistedStore::setValue("connected", true);
        pointageAccueilView* home = openHome();
        QVERIFY(home->btnConnection->isEnabled());
        // Removed after the screen was created, so its button is still enabled and the missing
        // code is noticed only when it is pressed.
        parametreHandler().setParametre("PA_CODE", std::nullopt);
        StandInView::made = 0;
        QTest::mouseClick(home->btnConnection, Qt::LeftButton);
        QCOMPARE(StandInView::made, 1);
        QVERIFY(StandInView::lastData.isNumber() && StandInView::lastData.toNumber() == 0);
        // The press neither disconnects nor clears the flag, although a connected screen normally
        // disconnects on this button.
        QVERIFY(PersistedStore::boolValue("connected"));
        // Puts back the code and the flag, since the store outlives the test.
        parametreHandler().setParametre("PA_CODE", "TAB1");
        PersistedStore::setValue("connected", false);
    }

    // The text is looked up without regard to case as one piece inside "Nom Prenom": "durand je"
    // lies in both "ADURAND Jeanne" and "DURAND Jean". The expected lists are in name order. If
    // "%" acted as a wildcard it would find all four children; as a plain character it finds none.
    void search_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("opened");
        QTest::newRow("empty: everybody, by name")
            << "" << QStringList{"ADURAND Jeanne", "D'ARC Jeanne", "DURAND Jean", "MARTIN Léa"};
        QTest::newRow("part of a first name") << "léa" << QStringList{"MARTIN Léa"};
        QTest::newRow("name and first letters") << "martin l" << QStringList{"MARTIN Léa"};
        QTest::newRow("inside a name") << "durand je" << QStringList{"ADURAND Jeanne", "DURAND Jean"};
        QTest::newRow("a quote is a character") << "D'A" << QStringList{"D'ARC Jeanne"};
        QTest::newRow("several") << "jeanne" << QStringList{"ADURAND Jeanne", "D'ARC Jeanne"};
        QTest::newRow("percent is a character") << "%" << QStringList{};
    }
    void search() {
        QFETCH(QString, text);
        QFETCH(QStringList, opened);
        // The function runs once per data row, but the children must be stored a single time: the
        // field is expected to offer exactly four names in each row.
        static bool added = false;
        if (!added) {
            added = true;
            addChild("C1", "DURAND", "Jean");
            addChild("C2", "ADURAND", "Jeanne");
            addChild("C3", "MARTIN", "Léa");
            addChild("C4", "D'ARC", "Jeanne");
        }
        pointageAccueilView* home = openHome();
        QCOMPARE(home->findfield->text(), QString());
        QCOMPARE(home->findfield->dataProvider()->length(), 4);
        search(home, text);
        // No match opens a message and no screen. The message is left open here, and cleanup
        // closes it.
        if (opened.isEmpty()) {
            QVERIFY(openMessage());
            QCOMPARE(StandInView::made, 0);
            return;
        }
        QCOMPARE(StandInView::made, 1);
        QCOMPARE(openedChildren(), opened);
        // One child opens as a child, several as a list.
        QCOMPARE(StandInView::lastData.holds<personne>(), opened.size() == 1);
    }

    // Two lines pasted into the search field stay one line of the log.
    void aPastedSecondLineForgesNoLogLine() {
        pointageAccueilView* home = openHome();
        window->activateWindow();
        // The field can take the keyboard focus only in an active window, so both waits come
        // before the paste.
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        AdvancedTextInput* input = home->findfield->inputTxt();
        input->setFocus();
        QVERIFY(waitUntil([input] { return input->hasFocus(); }, 2000));
        // Shaped like a complete log line with date, level and source, so that it would pass for a
        // real entry if the line break reached the log unchanged.
        const QString forged = "2027-01-04 08:00:00.000 [INFO] pointage Ligne de quelqu'un d'autre";
        QGuiApplication::clipboard()->setText("zorglub\n" + forged);
        QTest::keyClick(input, Qt::Key_V, Qt::ControlModifier);
        // Shown as pasted, line break included.
        QCOMPARE(input->text(), "zorglub\n" + forged);
        const int before = int(applicationLogLines().size());
        QTest::mouseClick(home->go, Qt::LeftButton);
        const QStringList lines = applicationLogLines().mid(before);
        QVERIFY(!lines.isEmpty());
        bool escaped = false;
        for (const QString& line : lines) {
            // If the pasted text shows up in a line, that same line must also hold "zorglub"
            // followed by a backslash and the letter n, which proves that the break was written as
            // two visible characters.
            QVERIFY2(!line.contains("Ligne de quelqu'un d'autre") || line.contains("zorglub\\n"),
                     qPrintable(line));
            // The loop above would also pass if the search were not logged at all, so at least one
            // line must carry the whole escaped text.
            escaped |= line.endsWith(":texte: zorglub\\n" + forged);
        }
        QVERIFY(escaped);
        // The list is searched for a whole message equal to the text, which would exist only if
        // the second line had been read as an entry of its own.
        QVERIFY(!applicationLogMessages().mid(before).contains("Ligne de quelqu'un d'autre"));
    }

    // The name chosen in the field opens that very child.
    void choiceOpensTheChosenChild() {
        pointageAccueilView* home = openHome();
        StandInView::made = 0;
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        home->findfield->inputTxt()->setFocus();
        QVERIFY(waitUntil([home] { return home->findfield->inputTxt()->hasFocus(); }, 2000));
        // Typed key by key, as the suggestions open in answer to typing.
        QTest::keyClicks(home->findfield->inputTxt(), "DURAND Jean");
        QVERIFY(home->findfield->isDropDownOpen());
        // "ADURAND Jeanne" holds the text too and comes first.
        QTest::keyClick(home->findfield->inputTxt(), Qt::Key_Down);
        // Two presses: the first reaches "ADURAND Jeanne", the second "DURAND Jean". Opening the
        // first match instead of the chosen one would show up in the comparison below.
        QTest::keyClick(home->findfield->inputTxt(), Qt::Key_Down);
        QTest::keyClick(home->findfield->inputTxt(), Qt::Key_Return);
        QVERIFY(waitUntil([] { return StandInView::made == 1; }, 2000));
        QCOMPARE(openedChildren(), QStringList{"DURAND Jean"});

        // An empty choice does nothing.
        home = openHome();
        StandInView::made = 0;
        // Sends the field's selection event by hand with an empty text; neither a screen nor the
        // message for a search without result may follow.
        CustomEvent empty(AutoComplete::SELECT, QString());
        home->findfield->dispatchEvent(empty);
        QCOMPARE(StandInView::made, 0);
        QVERIFY(!openMessage());
    }

    void buttonsOpenTheirScreens() {
        // A stored day is needed for the attendance button, which emptyDatabase found disabled
        // when nothing was stored.
        addDayInState(QDate(2027, 1, 4), 2);
        PersistedStore::setValue("connected", true);
        PersistedStore::setValue("verifOldPtg", true);

        pointageAccueilView* home = openHome();
        QVERIFY(home->btnPointer->isEnabled() && home->btnCharger->isEnabled());
        QCOMPARE(home->btnConnection->text(), QString("   Deconnecter"));
        StandInView::made = 0;
        QTest::mouseClick(home->btnCharger, Qt::LeftButton);
        QCOMPARE(StandInView::made, 1);
        QVERIFY(StandInView::lastData.isNumber() && StandInView::lastData.toNumber() == 0);

        home = openHome();
        StandInView::made = 0;
        QTest::mouseClick(home->btnOptions, Qt::LeftButton);
        QCOMPARE(StandInView::made, 1);
        QVERIFY(StandInView::lastData.isNumber() && StandInView::lastData.toNumber() == 0);

        // Holds pointers to members rather than to buttons, because each round opens a new home
        // screen and has to pick the button from that one.
        for (const auto& [button, context] :
             {std::pair{&pointageAccueilView::btnPointer, fichier::CONTEXTE_POINTAGE},
              std::pair{&pointageAccueilView::btnDecharger, fichier::CONTEXTE_DECHARGEMENT}}) {
            home = openHome();
            QTest::mouseClick(home->*button, Qt::LeftButton);
            auto* list = qobject_cast<listeFichiersView*>(navigator()->activeView());
            QVERIFY(list);
            QCOMPARE(list->contxt, context);
            // Lets the list finish loading before the next round pops it.
            QVERIFY(waitUntil([list] { return list->waitIndicator.isNull(); }));
        }

        home = openHome();
        QTest::mouseClick(home->btnQuitter, Qt::LeftButton);
        // The quit action runs at once, without asking for confirmation even though the screen is
        // connected.
        QCOMPARE(quits, 1);
        QVERIFY(!openMessage());
        PersistedStore::setValue("connected", false);
        clearDays();
    }

    // Pictures of the screen in the three size classes, connected and not,
    // for a person to look at, when POINTAGE_RENDER_DIR names a folder.
    void renders() {
        const QString dir = qEnvironmentVariable("POINTAGE_RENDER_DIR");
        if (dir.isEmpty())
            QSKIP("POINTAGE_RENDER_DIR not set");
        const QList<QSize> sizes{{800, 600}, {1024, 768}, {1280, 800}};
        // The index selects the size class and the window size together, and also goes into the
        // file name, as in accueil_0_connecte.png.
        for (int size = 0; size < 3; ++size) {
            tovakSkin::getInstance()->setCurrentSize(size);
            window->resize(sizes[size]);
            for (const bool connected : {false, true}) {
                PersistedStore::setValue("connected", connected);
                // A new screen for each picture, because the stored flag is read when the screen
                // is created.
                openHome();
                // Gives the pending layout and paint events their turn, so that the picture shows
                // the finished screen.
                QCoreApplication::processEvents();
                window->grab().save(
                    dir + QString("/accueil_%1_%2.png").arg(size).arg(connected ? "connecte" : "deconnecte"));
            }
        }
        PersistedStore::setValue("connected", false);
        tovakSkin::getInstance()->setCurrentSize(1);
        window->resize(1024, 700);
    }

    // From the first home screen on, the search key does nothing anywhere.
    void searchKeyIsSwallowed() {
        openHome();
        KeyCounter other;
        other.show();
        // Sent to a separate window that has nothing to do with the home screen, which shows that
        // the key is held back for the whole application.
        QTest::keyClick(&other, Qt::Key_Search);
        QTest::keyClick(&other, Qt::Key_A);
        QTest::keyClick(&other, Qt::Key_Back);
        // The search key is missing while the letter and the back key arrive in order, so the
        // filter takes that one key and lets these two through.
        QCOMPARE(other.keys, QList<int>({Qt::Key_A, Qt::Key_Back}));
    }
};

POINTAGE_TEST_MAIN(TestAccueilNavigation)
#include "tst_accueilnavigation.moc"
