/*
 * Drives keyboardHandler on a simulated platform, whose name and ability to start programs each
 * test chooses, and checks what gets opened and logged. The opener handed to the service is a fake
 * that records each path in opened, which is emptied before each test. Log checks count the
 * messages before the call and look only at what came after.
 */
#include "TestSupport.h"
#include "comps/AdvancedTextInput.h"
#include "handler/keyboardHandler.h"

#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>

class TestKeyboardHandler : public QObject {
    Q_OBJECT

    QStringList opened;

    keyboardHandler::Platform platform(const QString& name, bool canStart, bool opens = true) {
        // The path is recorded before the refusal, so a refused attempt still shows in opened.
        return {name, canStart, [this, opens](const QString& path, QString* error) {
                    opened << path;
                    if (!opens)
                        *error = "refusé";
                    return opens;
                }};
    }

private slots:
    void init() { opened.clear(); }

    void otherSystemsOpenNothingAndLogOnlyTheName() {
        // Two calls must leave a single line between them. Counting from before the service is
        // created also covers whatever its creation logs.
        const int before = int(applicationLogMessages().size());
        auto service = keyboardHandler::createForTests(platform("Android 4.4", true));
        service->showKeyboard();
        service->showKeyboard();
        QVERIFY(opened.isEmpty());
        QCOMPARE(applicationLogMessagesSince(before), QStringList({"Android 4.4"}));
    }

    void windows8WithProgramsOpensTheKeyboard() {
        auto service = keyboardHandler::createForTests(platform("Windows 8.1 Pro", true));
        const int before = int(applicationLogMessages().size());
        service->showKeyboard();
        QCOMPARE(opened, QStringList({keyboardHandler::KEYBOARD_PROGRAM}));
        QCOMPARE(applicationLogMessagesSince(before).last(),
                 "Ouverture du fichier :" + keyboardHandler::KEYBOARD_PROGRAM);
    }

    void windows8WithoutProgramsSaysSo() {
        auto service = keyboardHandler::createForTests(platform("Windows 8", false));
        const int before = int(applicationLogMessages().size());
        service->showKeyboard();
        QVERIFY(opened.isEmpty());
        QCOMPARE(applicationLogMessagesSince(before),
                 QStringList({"Le lancement de programmes natifs n'est pas supporté."}));
    }

    void aRefusalIsLoggedAndIgnored() {
        auto service = keyboardHandler::createForTests(platform("Windows 8", true, false));
        const int before = int(applicationLogMessages().size());
        service->showKeyboard();
        QVERIFY(applicationLogMessagesSince(before).last().startsWith("Ouverture du clavier impssible :"));
    }

    void tappingAnUnfocusedFieldAsksTwice() {
        auto service = keyboardHandler::createForTests(platform("Windows 8", true));
        keyboardHandler::installForTests(service.get());
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* other = new QLineEdit(&window);
        auto* field = new AdvancedTextInput(&window);
        layout->addWidget(other);
        layout->addWidget(field);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        other->setFocus();
        // Cleared once the focus has moved, so that only the clicks count. The first click both
        // gives the field the focus and taps it, which makes two requests; the second only taps
        // it, 2 + 1 = 3.
        opened.clear();
        QTest::mouseClick(field, Qt::LeftButton);
        QCOMPARE(opened.size(), 2);
        QTest::mouseClick(field, Qt::LeftButton);
        QCOMPARE(opened.size(), 3);
        // Withdrawn while service, which still owns the object, is alive.
        keyboardHandler::installForTests(nullptr);
    }
};

POINTAGE_TEST_MAIN(TestKeyboardHandler)
#include "tst_keyboardhandler.moc"
