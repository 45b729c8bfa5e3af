/*
 * Drives one settings view inside a real window, clicking and typing as a user would, then checks
 * the widgets, the stored settings, the log and the files on disk. The window, the skin and the
 * database live as long as the class, so a test that changes them has to put them back itself.
 * Before a test runs, the persisted flags are cleared and only PA_CODE and PA_URL are rewritten;
 * other settings carry over from the previous test. The usual path is to store settings, open a
 * fresh view, act on it, then save and read the message. Helpers return marker texts instead of
 * failing, so a missing message or value shows up as a readable mismatch.
 */
#include "ScreenFixture.h"
#include "TestSupport.h"
#include "UnloadFixture.h"

#include "comps/AdvancedTextInput.h"
#include "comps/BottomBar.h"
#include "comps/popupInfo.h"
#include "comps/popupSecurity.h"
#include "comps/ptgPresenceButton.h"
#include "handler/SecurityCodeVerifier.h"
#include "handler/activiteHandler.h"
#include "handler/critereHandler.h"
#include "handler/disciplineHandler.h"
#include "handler/elementHandler.h"
#include "handler/infosCompHandler.h"
#include "handler/parametreHandler.h"
#include "handler/personneHandler.h"
#include "handler/pointageHandler.h"
#include "handler/restrictionDateHandler.h"
#include "handler/restrictionHandler.h"
#include "handler/securityHandler.h"
#include "handler/structInfosCompHandler.h"
#include "model/tovakSkin.h"
#include "platform/Clock.h"
#include "platform/Directories.h"
#include "platform/PersistedStore.h"
#include "platform/SecretBox.h"
#include "platform/SqlConnection.h"
#include "platform/widgets/ApplicationWindow.h"
#include "platform/widgets/PopUpManager.h"
#include "platform/widgets/ViewNavigator.h"
#include "utils/PopUpUtils.h"
#include "views/optionsView.h"

#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QLayout>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <sys/stat.h>

// The settings screen: what it shows and stores, the disconnection rule,
// the security mode, the reset of the data and the copies of the database.
namespace {
// The one code the codes file holds once initTestCase has run; the security test enters it after a
// wrong one of the same length.
const QString kCode = QStringLiteral("A1B2C3D4E5F6");

// Reads through a fresh handler, not through the view, so it tells what was really stored. A
// missing setting gives "<null>", which keeps it apart from one stored as an empty text.
QString stored(const QString& code) {
    return parametreHandler().getParametre(code).value_or("<null>");
}

// The table name is joined into the text because SQL cannot bind a name as a parameter. An answer
// without rows gives -1, which satisfies neither the "> 0" nor the "== 0" checks of the reset
// tests.
int rowsOf(const QString& table) {
    const SqlResult result = unloadQuery("SELECT count(*) AS n FROM " + table);
    return result.data.isEmpty() ? -1 : result.data.first().values().first().toInt();
}

// A value of MB_PARAM as it stands in a database file.
QString valueInFile(const QString& path, const QString& code) {
    // A separate engine opens the given path, so the value comes from that file and not from the
    // application's own connection.
    SqlEngine engine;
    SqlError error;
    // A file that cannot be opened and a missing code give different markers, so a failed
    // comparison tells which of the two happened.
    if (!engine.open(path, true, &error))
        return "<unreadable>";
    SqlResult result;
    if (!engine.run("SELECT valeur FROM MB_PARAM WHERE code = :c", {{":c", code}}, &result, &error) ||
        result.data.isEmpty())
        return "<none>";
    // The raw column, not passed through parametreHandler: a sealed password comes back sealed.
    return result.data.first().values().first().toString();
}

// Folders are listed too, not only files, and the order is by name, so the result can be compared
// with an exact list. Hidden entries are left out.
QStringList copiesIn(const QString& dir) {
    return QDir(dir).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}
} // namespace

// Qt Test runs the private slots as tests, except initTestCase, init, cleanup and the _data
// function, which it calls around them. The helpers above the slots are not run by themselves.
class TestOptionsView : public QObject {
    Q_OBJECT

    std::unique_ptr<ApplicationWindow> window;
    // Usable only after initTestCase has created the window.
    ViewNavigator* navigator() { return window->navigator(); }

    // Goes back to the first view before pushing, so a second call gives a new optionsView instead
    // of stacking one on the old. Settings a test wants to see on the screen are stored before
    // this call. The cast gives null when the active view is of another type. A test that opens
    // again must take the new pointer.
    optionsView* open() {
        navigator()->popToFirstView();
        navigator()->pushView(ViewFactory::of<optionsView>(), 0);
        return qobject_cast<optionsView*>(navigator()->activeView());
    }

    // Saves and answers the message; returns its text.
    QString save(optionsView* view) {
        // Nothing is awaited between the click and the reading, so the message has to be open by
        // the time the click returns.
        QTest::mouseClick(view->botBar->nextBtn, Qt::LeftButton);
        return answer();
    }

    // Closes the message with btnPopup, which on a yes/no question is "non": the reset tests
    // therefore click btn2 themselves when they mean "oui".
    QString answer() {
        popupInfo* message = openMessage();
        if (!message)
            return "<none>";
        // The text is copied before the click, as the message may not outlive it.
        const QString text = message->labelPopup->text();
        QTest::mouseClick(message->btnPopup, Qt::LeftButton);
        return text;
    }

private slots:
    void initTestCase() {
        // Truncated first, so that kCode is the only code accepted whatever an earlier run left in
        // the file.
        QFile codes(SecurityCodeVerifier::codesFilePath());
        QVERIFY(codes.open(QIODevice::WriteOnly | QIODevice::Truncate));
        codes.write(SecurityCodeVerifier::makeEntry(kCode).toLatin1() + '\n');
        // Closing flushes the entry to disk before the screen can look for it.
        codes.close();
        window = openWindow();
    }

    void init() {
        PersistedStore::clear();
        parametreHandler settings;
        settings.setParametre("PA_CODE", "TAB01");
        settings.setParametre("PA_URL", "http://intranet/");
    }

    // Runs after a failed test as well, when a message may still be open and would stand in the
    // way of the next test. On a pending question btnPopup answers "non", so nothing is dropped
    // here. The clock goes back because the copy tests freeze it.
    void cleanup() {
        while (popupInfo* message = openMessage())
            QTest::mouseClick(message->btnPopup, Qt::LeftButton);
        Clock::reset();
    }

    void creationShowsAndReplacesEmptyValues() {
        parametreHandler settings;
        // Opening the screen is expected to replace the first three by their defaults.
        // PA_TAILLEPAGE is the exception: it stays empty in the store while the slider shows 0.
        for (const char* code : {"PA_SIZE", "PA_REFRESH", "PA_HSCROLL", "PA_TAILLEPAGE"})
            settings.setParametre(code, "");
        settings.setParametre("PA_LOG", "true");
        settings.setParametre("PA_AUTH", "true");
        settings.setParametre("PA_AUTH_LOGIN", "agent");
        settings.setParametre("PA_AUTH_PASSWD", "S3cret!");
        optionsView* view = open();
        QVERIFY(view);
        QCOMPARE(stored("PA_SIZE"), QString("medium"));
        QCOMPARE(stored("PA_REFRESH"), QString("never"));
        QCOMPARE(stored("PA_HSCROLL"), QString("false"));
        QCOMPARE(stored("PA_TAILLEPAGE"), QString(""));
        QVERIFY(view->findChild<QRadioButton*>("medium")->isChecked());
        QVERIFY(view->findChild<QRadioButton*>("never")->isChecked());
        QVERIFY(!view->hScrollActivate->selected());
        QVERIFY(view->logActivate->selected());
        QVERIFY(view->authActivate->selected());
        QCOMPARE(view->auth, QString("true"));
        QCOMPARE(view->code->text(), QString("TAB01"));
        QCOMPARE(view->url->text(), QString("http://intranet/"));
        QCOMPARE(view->login->text(), QString("agent"));
        QCOMPARE(view->passwd->text(), QString("S3cret!"));
        QCOMPARE(view->passwd->echoMode(), QLineEdit::Password);
        QCOMPARE(view->taillePage->value(), 0);
        QCOMPARE(view->taillePage->maximum(), 200);
        QCOMPARE(view->titleBar->text(), QString("Options"));
        QCOMPARE(view->botBar->nextBtn->text(), QString(" Enregistrer "));
        QVERIFY(view->botBar->nextBtn->isVisible());
        // The security button first in the right-hand group, before the save button.
        QLayout* right = view->botBar->buttonGroupRight->layout();
        QCOMPARE(right->itemAt(0)->widget(), view->callOutBot);
        QCOMPARE(right->itemAt(1)->widget(), view->botBar->nextBtn);
        QCOMPARE(view->callOutBot->height(), tovakSkin::getInstance()->getbuttonHeight());
        QCOMPARE(view->currentState(), QString("landscape"));
    }

    void addressIsNormalised_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("message");
        const QString ok = "Paramètres enregistrés";
        const QString bad = "Veuillez rentrer une url valide\n";
        QTest::newRow("neither scheme nor slash") << "intranet"
                                                  << "http://intranet/" << ok;
        QTest::newRow("slash only") << "intranet/"
                                    << "http://intranet/" << ok;
        // A scheme that is already there is kept, so only the slash is added.
        QTest::newRow("https") << "https://h"
                               << "https://h/" << ok;
        QTest::newRow("ftp with slash") << "ftp://h/"
                                        << "ftp://h/" << ok;
        // The scheme is recognised whatever its case, and its case is stored as typed.
        QTest::newRow("upper-case scheme") << "HTTP://h"
                                           << "HTTP://h/" << ok;
        QTest::newRow("scheme inside") << "h/?u=http://x"
                                       << "http://h/?u=http://x/" << ok;
        QTest::newRow("complete") << "http://srv:8080/pointage/"
                                  << "http://srv:8080/pointage/" << ok;
        // For refused addresses the expected value is the one init stored, which shows that the
        // setting is left alone.
        QTest::newRow("space") << "a b"
                               << "http://intranet/" << bad;
        QTest::newRow("no host") << "http://"
                                 << "http://intranet/" << bad;
    }

    void addressIsNormalised() {
        QFETCH(QString, typed);
        optionsView* view = open();
        view->url->setText(typed);
        // The save has to come first, since the stored value is checked after it. QTEST compares
        // with the column of that name in the current row.
        QTEST(save(view), "message");
        QTEST(stored("PA_URL"), "stored");
        // Normalising concerns the stored value only; the field still shows what was typed.
        QCOMPARE(view->url->text(), typed);
    }

    // While connected, only another code or address disconnects; a save
    // never connects.
    void savingAnotherAddressDisconnects() {
        // The flag is set directly, so no server is needed to appear connected.
        PersistedStore::setValue("connected", true);
        optionsView* view = open();
        // A save with nothing changed must leave the connection as it is.
        QCOMPARE(save(view), QString("Paramètres enregistrés"));
        QVERIFY(PersistedStore::boolValue("connected"));
        view->url->setText("http://autre/");
        save(view);
        QVERIFY(!PersistedStore::boolValue("connected"));
        // Going back to the first address is one more change, and does not bring the connection
        // back.
        view->url->setText("http://intranet/");
        save(view);
        QVERIFY(!PersistedStore::boolValue("connected"));
        view = open();
        view->code->setText("TAB02");
        save(view);
        QVERIFY(!PersistedStore::boolValue("connected"));
        QCOMPARE(stored("PA_CODE"), QString("TAB02"));
    }

    // A refused write is not reported as saved; the message has the focus.
    void refusedWriteIsReported() {
        optionsView* view = open();
        QTest::mouseClick(view->botBar->nextBtn, Qt::LeftButton);
        popupInfo* message = openMessage();
        QVERIFY(message);
        QCOMPARE(message->labelPopup->text(), QString("Paramètres enregistrés"));
        // Focus comes through the event loop, so it is awaited for up to a second instead of being
        // checked at once.
        QTRY_VERIFY_WITH_TIMEOUT(message->btnPopup->hasFocus(), 1000);
        QTest::mouseClick(message->btnPopup, Qt::LeftButton);

        // With the table renamed, the writes of the save have nowhere to go. The name is put back
        // before the first comparison, because a failing QCOMPARE leaves the function at once and
        // the following tests would find no settings table.
        unloadQuery("ALTER TABLE MB_PARAM RENAME TO MB_PARAM_ASIDE");
        const QString text = save(view);
        unloadQuery("ALTER TABLE MB_PARAM_ASIDE RENAME TO MB_PARAM");
        QCOMPARE(text, QString("Les paramètres n'ont pas pu être enregistrés."));
        QVERIFY(applicationLogMessages().contains("Les paramètres n'ont pas pu être enregistrés."));
    }

    // Empty texts keep their settings; every other setting is still stored.
    void emptyTextsKeepTheirSettings() {
        // The three boxes start from a known "false", so that one click on each must give "true".
        for (const char* code : {"PA_HSCROLL", "PA_LOG", "PA_AUTH"})
            parametreHandler().setParametre(code, "false");
        optionsView* view = open();
        view->code->clear();
        view->url->clear();
        QTest::mouseClick(view->findChild<QRadioButton*>("big"), Qt::LeftButton);
        QTest::mouseClick(view->findChild<QRadioButton*>("hebdo"), Qt::LeftButton);
        view->taillePage->setValue(120);
        QTest::mouseClick(view->hScrollActivate, Qt::LeftButton);
        QTest::mouseClick(view->logActivate, Qt::LeftButton);
        QTest::mouseClick(view->authActivate, Qt::LeftButton);
        view->login->setText("agent2");
        // An empty password is a valid value and is stored as such, unlike an empty code or
        // address.
        view->passwd->setText("");
        // Code and address are both empty here, yet only the address is reported. The code gets
        // its own message further down, once the address is filled in.
        QCOMPARE(save(view), QString("Veuillez rentrer une url valide\n"));
        QCOMPARE(stored("PA_CODE"), QString("TAB01"));
        QCOMPARE(stored("PA_URL"), QString("http://intranet/"));
        QCOMPARE(stored("PA_SIZE"), QString("big"));
        QCOMPARE(stored("PA_REFRESH"), QString("hebdo"));
        QCOMPARE(stored("PA_TAILLEPAGE"), QString("120"));
        QCOMPARE(stored("PA_HSCROLL"), QString("true"));
        QCOMPARE(stored("PA_LOG"), QString("true"));
        QCOMPARE(stored("PA_AUTH"), QString("true"));
        QCOMPARE(stored("PA_AUTH_LOGIN"), QString("agent2"));
        QCOMPARE(stored("PA_AUTH_PASSWD"), QString(""));
        // The new size is applied by the save itself, without opening the screen again.
        QCOMPARE(tovakSkin::getInstance()->loadedSheet(), QString("pointage_big"));

        view->url->setText("intranet");
        QCOMPARE(save(view), QString("Veuillez rentrer un code de matériel valide\n"));
        // The skin is a single shared instance: the size loaded by the save would otherwise carry
        // over into the next tests.
        tovakSkin::getInstance()->setCurrentSize(1);
    }

    void smallSizeAppliesAtOnce() {
        // An unknown size is treated differently from an empty one: the screen falls back to
        // "medium" but leaves the stored text alone until a save.
        parametreHandler().setParametre("PA_SIZE", "huge");
        optionsView* view = open();
        QVERIFY(view->findChild<QRadioButton*>("medium")->isChecked());
        QCOMPARE(stored("PA_SIZE"), QString("huge"));
        QTest::mouseClick(view->findChild<QRadioButton*>("small"), Qt::LeftButton);
        save(view);
        QCOMPARE(stored("PA_SIZE"), QString("small"));
        QCOMPARE(tovakSkin::getInstance()->currentSize(), 0);
        QCOMPARE(tovakSkin::getInstance()->loadedSheet(), QString("pointage_small"));
        // Setting and skin are restored together, as init touches neither.
        parametreHandler().setParametre("PA_SIZE", "medium");
        tovakSkin::getInstance()->setCurrentSize(1);
    }

    // The box follows each tap, PA_AUTH only the save; the password never
    // reaches the log, the save does.
    void authenticationIsStoredAtSave() {
        parametreHandler().setParametre("PA_AUTH", "false");
        optionsView* view = open();
        QCOMPARE(view->auth, QString("false"));
        QTest::mouseClick(view->authActivate, Qt::LeftButton);
        QCOMPARE(view->auth, QString("true"));
        // Three taps in all: false to true, to false, to true. The box ends up different from the
        // stored "false", so the check of PA_AUTH below would notice a tap that writes.
        QTest::mouseClick(view->authActivate, Qt::LeftButton);
        QTest::mouseClick(view->authActivate, Qt::LeftButton);
        QCOMPARE(view->auth, QString("true"));
        QCOMPARE(stored("PA_AUTH"), QString("false"));
        view->passwd->setText("Tr3s-Secret");
        // Marks the end of the log, so that only the messages added by the save are searched for
        // the confirmation. The password is searched for in the whole log.
        const int before = applicationLogMessages().size();
        save(view);
        QCOMPARE(stored("PA_AUTH"), QString("true"));
        QCOMPARE(stored("PA_AUTH_PASSWD"), QString("Tr3s-Secret"));
        const QStringList added = applicationLogMessagesSince(before);
        QVERIFY(added.contains("Paramètres enregistrés"));
        QVERIFY(!applicationLogLines().join('\n').contains("Tr3s-Secret"));
    }

    void securityModeOnAndOff() {
        optionsView* view = open();
        QVERIFY(!view->SU());
        QCOMPARE(view->callOutBot->property("iconName").toString(), QString("connect"));
        QTest::mouseClick(view->callOutBot, Qt::LeftButton);
        // A QPointer turns null once the popup is deleted, so the checks after the click hold
        // whether the popup is already gone or merely hidden.
        QPointer<popupSecurity> security = window->findChild<popupSecurity*>();
        QVERIFY(security && security->isVisible());
        // As long as kCode, so what is refused is the code itself and not its length.
        security->mdp->setText("ZZZZZZZZZZZZ");
        QTest::mouseClick(security->connexion, Qt::LeftButton);
        QVERIFY(!security || !security->isVisible());
        QVERIFY(!view->SU());
        QCOMPARE(view->titleBar->text(), QString("Options"));
        // Waits for the refused popup to be really deleted; otherwise the next findChild could
        // return that one instead of the new popup.
        QTRY_VERIFY_WITH_TIMEOUT(!security, 1000);

        QTest::mouseClick(view->callOutBot, Qt::LeftButton);
        security = window->findChild<popupSecurity*>();
        QVERIFY(security);
        security->mdp->setText(kCode);
        QTest::mouseClick(security->connexion, Qt::LeftButton);
        QVERIFY(!security || !security->isVisible());
        QVERIFY(view->SU());
        QVERIFY(securityHandler::isModeSecurite());
        QCOMPARE(view->titleBar->text(), QString("Options (SECURITE)"));
        QCOMPARE(view->callOutBot->property("iconName").toString(), QString("deconnect"));
        QTRY_VERIFY_WITH_TIMEOUT(!security, 1000);

        // A new view shows the mode too, so the mode is kept outside the view.
        view = open();
        QCOMPARE(view->titleBar->text(), QString("Options (SECURITE)"));
        // Leaving the mode asks for no code: one click is enough and no popup appears.
        QTest::mouseClick(view->callOutBot, Qt::LeftButton);
        QVERIFY(!view->SU());
        QVERIFY(!securityHandler::isModeSecurite());
        QCOMPARE(view->titleBar->text(), QString("Options"));
        QCOMPARE(view->callOutBot->property("iconName").toString(), QString("connect"));
        QVERIFY(!window->findChild<popupSecurity*>());
    }

    // Asking disconnects and ends the security mode; "non" drops nothing,
    // "oui" the nine tables, not the settings nor the disciplines.
    void resetDropsTheNineTables() {
        addDayInState(QDate(2026, 3, 2), 2, 2);
        disciplineHandler disciplines;
        // A witness row in a table the reset must leave alone; its count is compared at the end.
        unloadQuery("INSERT INTO MB_DISCIPLINE (CodeDisc, CodeActi, CodePers) VALUES ('D1', 'A1', 'P1')");
        // A row in each of the nine, so that a table left out keeps one.
        {
            infosCompHandler infos;
            structInfosCompHandler kinds;
            critereHandler criteria;
            restrictionHandler values;
            restrictionDateHandler valuesPerDay;
        }
        unloadQuery(
            "INSERT INTO MB_INFOS_COMP (Code, CodePers, TypeAffichage, Libelle, OrderInfo, OrderLigne, "
            "Value) VALUES ('SANTE', 'C01', 'T', 'Allergie', 1, 1, 'Arachide')");
        unloadQuery(
            "INSERT INTO MB_STRUCT_INFOS_COMP (Code, Libelle, OrderInfo) VALUES ('SANTE', 'Santé', 1)");
        unloadQuery("INSERT INTO MB_CRITERE (CodeCritere, Libelle, SelectCode, SelectLibelle) VALUES ('GRP', "
                    "'Groupe', 'c', 'l')");
        unloadQuery("INSERT INTO MB_RESTRICTION (CodeCri, CodeRestri, CodeRestriEdi, LibelleRestri) VALUES "
                    "('GRP', 'A', 'A', 'Groupe A')");
        unloadQuery("INSERT INTO MB_RESTRICTION_DATE (CodeCri, CodeRestri, CodeRestriEdi, DateSel) VALUES "
                    "('GRP', 'A', 'A', '2026-03-02')");
        // The tables must hold something first, or finding them empty after the reset would prove
        // nothing.
        for (const char* table :
             {"MB_POINTAGE", "MB_ELEMENT", "MB_ACTIVITE", "MB_INFOS_COMP", "MB_STRUCT_INFOS_COMP",
              "MB_CRITERE", "MB_RESTRICTION", "MB_RESTRICTION_DATE", "MB_PERSONNE"})
            QVERIFY2(rowsOf(table) > 0, table);
        const int disciplineRows = rowsOf("MB_DISCIPLINE");
        QVERIFY(rowsOf("MB_POINTAGE") > 0);
        const int settingsRows = rowsOf("MB_PARAM");
        // Both flags are set by hand, so that the checks after the click can see them fall.
        PersistedStore::setValue("connected", true);
        PersistedStore::setValue("securite", true);
        optionsView* view = open();
        QTest::mouseClick(view->btnReset, Qt::LeftButton);
        // Checked while the question is still open: both flags fall on the click, whatever the
        // answer turns out to be.
        QVERIFY(!PersistedStore::boolValue("connected"));
        QVERIFY(!securityHandler::isModeSecurite());
        popupInfo* question = openMessage();
        QVERIFY(question);
        QCOMPARE(question->labelPopup->text(),
                 QString("Attention toutes vos données vont être supprimées, êtes vous sûr ? "));
        QCOMPARE(question->Type, popupInfo::TYPE_OUINON);
        QTest::mouseClick(question->btnPopup, Qt::LeftButton); // "non"
        QVERIFY(rowsOf("MB_POINTAGE") > 0);

        // "non" closed the first question, so the button is clicked again to get a new one.
        QTest::mouseClick(view->btnReset, Qt::LeftButton);
        question = openMessage();
        QTest::mouseClick(question->btn2, Qt::LeftButton); // "oui"
        // A successful reset shows no message, unlike a failed one.
        QVERIFY(!openMessage());
        // The handlers are built before counting. A table that was dropped and not there again
        // would give -1 in rowsOf, not the 0 expected below.
        pointageHandler records;
        elementHandler elements;
        activiteHandler activities;
        infosCompHandler infos;
        structInfosCompHandler kinds;
        critereHandler criteria;
        restrictionHandler values;
        restrictionDateHandler valuesPerDay;
        personneHandler people;
        for (const char* table :
             {"MB_POINTAGE", "MB_ELEMENT", "MB_ACTIVITE", "MB_INFOS_COMP", "MB_STRUCT_INFOS_COMP",
              "MB_CRITERE", "MB_RESTRICTION", "MB_RESTRICTION_DATE", "MB_PERSONNE"})
            QVERIFY2(rowsOf(table) == 0, table);
        QCOMPARE(rowsOf("MB_DISCIPLINE"), disciplineRows);
        QCOMPARE(rowsOf("MB_PARAM"), settingsRows);
        QCOMPARE(stored("PA_CODE"), QString("TAB01"));
    }

    // A drop that fails is said, not passed over in silence.
    void failedResetIsReported() {
        addDayInState(QDate(2026, 3, 2), 2, 1);
        optionsView* view = open();
        QTest::mouseClick(view->btnReset, Qt::LeftButton);
        popupInfo* question = openMessage();
        QVERIFY(question);
        // SQLite then refuses writes on this connection but still answers reads. It is switched on
        // only once the question is open, so that the failure falls on the drop itself.
        unloadQuery("PRAGMA query_only = ON");
        QTest::mouseClick(question->btn2, Qt::LeftButton); // "oui"
        // Switched off before the checks, so that a failing one cannot leave the database refusing
        // writes for the following tests.
        unloadQuery("PRAGMA query_only = OFF");
        QCOMPARE(answer(), QString("La suppression des données a échoué."));
        QVERIFY(rowsOf("MB_POINTAGE") > 0);
        clearDays();
    }

    // Named by the moment (hours 00 to 23) and the code as typed, kept to a
    // file name; whole, the last write and the sealed password in it.
    void copyIsWholeAndStaysInTheDocuments() {
        // Ten minutes past midnight shows the 24-hour form: the name must hold "001005", not
        // "121005".
        Clock::set(QDateTime(QDate(2026, 3, 27), QTime(0, 10, 5)));
        const QString documents = Directories::documentsDirectory();
        // The folder is compared with an exact list below, so it must start empty. Both removals
        // are tried on each name, since an entry may be a folder or a file.
        for (const QString& name : copiesIn(documents))
            QDir(documents + "/" + name).removeRecursively(), QFile::remove(documents + "/" + name);
        parametreHandler().setParametre("PA_AUTH_PASSWD", "Tr3s-Secret");
        optionsView* view = open();
        // Typed but not saved: the name of the copy comes from the field and not from PA_CODE.
        view->code->setText("../a/b");
        // Written after the screen was opened and right before the copy, to check that the latest
        // write is in the file too.
        parametreHandler().setParametre("PA_LIBUTI", "écrit juste avant");
        QTest::mouseClick(view->btnCopie, Qt::LeftButton);
        // Dots and slashes of the code each become "_": "../a/b" gives "___a_b". The code can then
        // no longer lead out of the folder.
        const QString name = "20260327-001005-___a_b-pointage.db3";
        const QString path = QDir(documents).filePath(name);
        QCOMPARE(answer(), "Le fichier de base de données à été copié à l'emplacement suivant :\n" +
                               QDir::toNativeSeparators(path));
        // An exact list also shows that no temporary file stays beside the copy.
        QCOMPARE(copiesIn(documents), QStringList{name});
        QCOMPARE(valueInFile(path, "PA_LIBUTI"), QString("écrit juste avant"));
        const QString password = valueInFile(path, "PA_AUTH_PASSWD");
        QVERIFY(SecretBox::isSealed(password));
        QVERIFY(!password.contains("Tr3s-Secret"));

        // A second copy in the same second replaces the first.
        parametreHandler().setParametre("PA_LIBUTI", "deuxième");
        // The clock has not moved and the code is the same, hence the same name.
        QTest::mouseClick(view->btnCopie, Qt::LeftButton);
        answer();
        QCOMPARE(copiesIn(documents), QStringList{name});
        QCOMPARE(valueInFile(path, "PA_LIBUTI"), QString("deuxième"));

        // An empty code does not prevent the copy; it leaves two hyphens side by side in the name.
        view->code->clear();
        QTest::mouseClick(view->btnCopie, Qt::LeftButton);
        answer();
        QVERIFY(copiesIn(documents).contains("20260327-001005--pointage.db3"));
    }

    // A copy that cannot be put in place says so, leaves nothing behind and
    // the screen goes on.
    void failedCopyIsReported() {
        Clock::set(QDateTime(QDate(2026, 3, 27), QTime(14, 0, 0)));
        const QString documents = Directories::documentsDirectory();
        // The very name the copy will want: 14:00:00 gives "140000", and TAB01 is the code stored
        // by init.
        const QString blocked = QDir(documents).filePath("20260327-140000-TAB01-pointage.db3");
        // A folder takes that name, and its subfolder keeps it from being empty, so a file cannot
        // simply be put in its place.
        QVERIFY(QDir().mkpath(blocked + "/occupé"));
        optionsView* view = open();
        QTest::mouseClick(view->btnCopie, Qt::LeftButton);
        QCOMPARE(answer(), QString("La copie du fichier de base de données a échoué."));
        QVERIFY(!QFile::exists(blocked + ".part"));
        // Saving still works after the failure, and no earlier message is left open, since save()
        // would have read that one.
        QCOMPARE(save(view), QString("Paramètres enregistrés"));
        QDir(blocked).removeRecursively();
    }

    // The copy holds the children's data and the settings: owner only, in a
    // Documents folder open to others and under the usual umask; what an
    // interrupted copy left there goes at the next copy.
    void copyIsPrivateAndLeavesNoPartBehind() {
        Clock::set(QDateTime(QDate(2026, 3, 28), QTime(9, 30, 0)));
        const QString documents = Directories::documentsDirectory();
        QVERIFY(QFile::setPermissions(documents, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                                     QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                                     QFile::ExeOther));
        // One leftover from another day and one with exactly the temporary name this copy would
        // use: both must be gone afterwards.
        const QStringList leftOver{"20260301-120000-TAB01-pointage.db3.part",
                                   "20260328-093000-TAB01-pointage.db3.part"};
        for (const QString& name : leftOver) {
            QFile part(QDir(documents).filePath(name));
            QVERIFY(part.open(QIODevice::WriteOnly));
            part.write("interrompue");
        }
        // Has the same ending but not the form of a copy's name, so the clean-up must leave it.
        QFile other(QDir(documents).filePath("notes.part"));
        QVERIFY(other.open(QIODevice::WriteOnly));
        other.close();

        // Under 022 a new file is normally readable by everyone, so the owner-only rights checked
        // below must come from the copy itself. The umask belongs to the whole process, hence its
        // return right after the click, before a check can leave the function.
        const mode_t before = ::umask(022);
        optionsView* view = open();
        view->code->setText("TAB01");
        QTest::mouseClick(view->btnCopie, Qt::LeftButton);
        ::umask(before);
        const QString path = QDir(documents).filePath("20260328-093000-TAB01-pointage.db3");
        QCOMPARE(answer(), "Le fichier de base de données à été copié à l'emplacement suivant :\n" +
                               QDir::toNativeSeparators(path));
        // Qt reports the rights of the owner and those of the current user separately. Here they
        // are the same person, so mode 0600 appears as four flags.
        QCOMPARE(QFile::permissions(path),
                 QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
        QCOMPARE(valueInFile(path, "PA_CODE"), stored("PA_CODE"));
        for (const QString& name : leftOver)
            QVERIFY2(!QFile::exists(QDir(documents).filePath(name)), qPrintable(name));
        // Only the program's own.
        QVERIFY(other.exists());
        QFile::remove(path);
        other.remove();
    }

    // The form goes portrait once wider than the screen, and stays so.
    void portraitWhenTooNarrow() {
        optionsView* view = open();
        QCOMPARE(view->currentState(), QString("landscape"));
        window->resize(420, 700);
        QTRY_COMPARE_WITH_TIMEOUT(view->currentState(), QString("portrait"), 1000);
        // Upright, with room to spare: each line as high as what it holds,
        // the room left below the last one.
        window->resize(800, 1280);
        // The new size reaches the view through events, so the rows are measured only once the
        // view is really tall.
        QVERIFY(waitUntil([&] { return view->height() > 1000; }));
        QCoreApplication::processEvents();
        auto* grid = qobject_cast<QGridLayout*>(view->formulaire->layout());
        QVERIFY(grid);
        for (int i = 0; i < grid->count(); ++i) {
            QWidget* w = grid->itemAt(i)->widget();
            // Items without a widget, such as spacers, and hidden widgets say nothing about the
            // height of their row.
            if (!w || !w->isVisible())
                continue;
            int row, column, rows, columns;
            grid->getItemPosition(i, &row, &column, &rows, &columns);
            // A row may exceed what its widget asks for by two pixels at most: a widget wanting 40
            // passes in a cell of 42 and fails in one of 60, which would mean that the spare
            // height was shared among the rows.
            const int wants = qMax(w->sizeHint().height(), w->minimumHeight());
            QVERIFY2(grid->cellRect(row, column).height() <= wants + 2,
                     qPrintable(QString("line %1 (%2) is %3 high for %4")
                                    .arg(row)
                                    .arg(w->objectName())
                                    .arg(grid->cellRect(row, column).height())
                                    .arg(wants)));
        }
        // Wide enough for landscape again, yet the state must not go back.
        window->resize(1024, 700);
        QCoreApplication::processEvents();
        QCOMPARE(view->currentState(), QString("portrait"));
        // In portrait the address field takes more than half the width of the form.
        QVERIFY(view->url->width() > view->formulaire->width() / 2);
    }

    // Pictures of the screen in the three size classes, for a person to look
    // at, when POINTAGE_RENDER_DIR names a folder.
    void renders() {
        const QString dir = qEnvironmentVariable("POINTAGE_RENDER_DIR");
        // Skipped instead of passed, so that a run without pictures is visible in the results.
        if (dir.isEmpty())
            QSKIP("POINTAGE_RENDER_DIR not set");
        const QList<QSize> sizes{{800, 600}, {1024, 768}, {1280, 800}};
        // The index picks both the skin size and the window size: 0 goes with 800 x 600, 2 with
        // 1280 x 800. The skin is set before open(), so the view is built with it.
        for (int size = 0; size < 3; ++size) {
            tovakSkin::getInstance()->setCurrentSize(size);
            window->resize(sizes[size]);
            optionsView* view = open();
            QCoreApplication::processEvents();
            window->grab().save(dir + QString("/options_%1.png").arg(size));
            // Opens the code popup for the second picture of this size; it is closed again before
            // the next round opens its view.
            QTest::mouseClick(view->callOutBot, Qt::LeftButton);
            QTRY_VERIFY(window->findChild<popupSecurity*>());
            QCoreApplication::processEvents();
            window->grab().save(dir + QString("/options_securite_%1.png").arg(size));
            PopUpUtils::closeAllPopups();
        }
        window->resize(480, 800);
        open();
        QCoreApplication::processEvents();
        window->grab().save(dir + QString("/options_portrait.png"));
        // Skin and window are shared with the other tests, so both go back to their usual size.
        tovakSkin::getInstance()->setCurrentSize(1);
        window->resize(1024, 700);
    }
};

// The class is declared in a .cpp with Q_OBJECT, so its generated moc code has to be included
// here, after the declaration.
POINTAGE_TEST_MAIN(TestOptionsView)
#include "tst_optionsview.moc"
