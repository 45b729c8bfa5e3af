/*
 * Checks which access codes switch the security mode on, and that the mode follows the latest
 * verdict, through the handler as well as through its pop-up. A list file with one permanent and
 * one time-limited code is written once at the start, and the clock is set by the tests so that
 * validity does not depend on the real day. The mode is kept in the persisted store and carries
 * over from one test to the next, so the tests set or cancel it where its starting state matters.
 */
#include "TestSupport.h"
#include "comps/AdvancedTextInput.h"
#include "comps/popupSecurity.h"
#include "handler/SecurityCodeVerifier.h"
#include "platform/widgets/PopUpManager.h"

#include "handler/securityHandler.h"
#include "platform/Clock.h"
#include "platform/PersistedStore.h"
#include <QPushButton>

#include <QDir>
#include <QFile>

// Codes are made by the test itself: the program and its repository hold none.
namespace {
const QString kPermanent = QStringLiteral("A1B2C3D4E5F6");
const QString kSeasonal = QStringLiteral("SAISON2027XY");

// Replaces the whole list, one entry per line. QVERIFY leaves only this helper when it fails; the
// caller goes on and would then run without a list.
void writeCodes(const QStringList& entries) {
    QFile f(SecurityCodeVerifier::codesFilePath());
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(entries.join('\n').toLatin1() + '\n');
}
} // namespace

class TestSecurityHandler : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        writeCodes({SecurityCodeVerifier::makeEntry(kPermanent),
                    SecurityCodeVerifier::makeEntry(kSeasonal, QDate(2027, 1, 1), QDate(2027, 6, 30))});
        // Reads the file back as raw text to make sure that neither code stands in it in clear.
        // The entries must hold something from which a typed code can be checked but not read.
        const QString stored = QString::fromLatin1([] {
            QFile f(SecurityCodeVerifier::codesFilePath());
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }());
        QVERIFY(!stored.contains(kPermanent) && !stored.contains(kSeasonal));
        // A day within the period of the seasonal code, from 1 January to 30 June 2027. The clock
        // stays at this value until a test sets another.
        Clock::set(QDateTime(QDate(2027, 3, 15), QTime(10, 0)));
    }
    // The set time applies to the whole process, so it is taken back at the end.
    void cleanupTestCase() { Clock::reset(); }

    // A well-formed code has exactly twelve characters, each a capital from A to Z or a digit from
    // 0 to 9. The rows after the lengths are cases that a looser check would let through.
    void formCheck_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("wellFormed");
        QTest::newRow("twelve") << "A1B2C3D4E5F6" << true;
        QTest::newRow("eleven") << "A1B2C3D4E5F" << false;
        QTest::newRow("thirteen") << "A1B2C3D4E5F6G" << false;
        QTest::newRow("small letter") << "a1B2C3D4E5F6" << false;
        // A capital and a digit by Unicode, this row and the next would pass a check built on
        // isUpper() or isDigit().
        QTest::newRow("accented capital") << QString::fromUtf8("É1B2C3D4E5F6") << false;
        QTest::newRow("other digits") << QString::fromUtf8("١1B2C3D4E5F6") << false;
        QTest::newRow("blank") << "A1B2C3 4E5F6" << false;
        // In a regular expression "$" also matches before a final line break, so a pattern ending
        // in it would accept this text. The next row has twelve characters counting the break and
        // would pass a test of the length alone.
        QTest::newRow("trailing line break") << "A1B2C3D4E5F6\n" << false;
        QTest::newRow("eleven and line break") << "A1B2C3D4E5F\n" << false;
        QTest::newRow("empty") << "" << false;
    }
    void formCheck() {
        QFETCH(QString, text);
        QFETCH(bool, wellFormed);
        QCOMPARE(securityHandler::isWellFormed(text), wellFormed);
    }

    void permanentCodeTurnsTheModeOnAndARefusedOneOff() {
        QVERIFY(!securityHandler::isModeSecurite());
        QVERIFY(securityHandler::isMotPasseSecurite(kPermanent));
        QVERIFY(securityHandler::isModeSecurite());
        // The mode is also written to the persisted store, not just held in memory.
        QCOMPARE(PersistedStore::value(securityHandler::SECURITY_MODE_PROPERTY).toBool(), true);
        // A well-formed but unknown code does more than fail: it switches off the mode that the
        // right code had switched on.
        QVERIFY(!securityHandler::isMotPasseSecurite("ZZZZZZZZZZZZ"));
        QVERIFY(!securityHandler::isModeSecurite());
        QVERIFY(securityHandler::isMotPasseSecurite(kPermanent));
        securityHandler::cancelSecurite();
        QVERIFY(!securityHandler::isModeSecurite());
        QVERIFY(securityHandler::isMotPasseSecurite(kPermanent));
        // Clearing the persisted store switches the mode off as well, so no copy of it survives
        // elsewhere.
        PersistedStore::clear();
        QVERIFY(!securityHandler::isModeSecurite());
    }

    // Both the first and the last day belong to the period; the days just outside it are refused.
    void timeLimitedCode_data() {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("day before") << QDate(2026, 12, 31) << false;
        QTest::newRow("first day") << QDate(2027, 1, 1) << true;
        QTest::newRow("within") << QDate(2027, 3, 15) << true;
        QTest::newRow("last day") << QDate(2027, 6, 30) << true;
        QTest::newRow("day after") << QDate(2027, 7, 1) << false;
    }
    void timeLimitedCode() {
        QFETCH(QDate, today);
        QFETCH(bool, accepted);
        // One minute before midnight, so the last day must count to its end and not just up to its
        // first moment.
        Clock::set(QDateTime(today, QTime(23, 59)));
        QCOMPARE(securityHandler::isMotPasseSecurite(kSeasonal), accepted);
        // The row before ended with the permanent code accepted, which left the mode on. For the
        // day after the period the mode must therefore have been switched off by the refusal.
        QCOMPARE(securityHandler::isModeSecurite(), accepted);
        // A permanent code knows no period.
        QVERIFY(securityHandler::isMotPasseSecurite(kPermanent));
    }

    // With the list moved away even the permanent code is refused, although it was accepted
    // before, so the check does not live on entries read earlier. The file is moved back because
    // the following tests need it.
    void noListMeansNoCode() {
        const QString path = SecurityCodeVerifier::codesFilePath();
        QVERIFY(QFile::rename(path, path + ".bak"));
        QVERIFY(!securityHandler::isMotPasseSecurite(kPermanent));
        QVERIFY(QFile::rename(path + ".bak", path));
    }

    // The owner, listening after the pop-up's own check, reads the new verdict.
    void popUpChecksBeforeItsOwnerReads_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("on");
        QTest::newRow("accepted") << kPermanent << true;
        QTest::newRow("refused") << "ZZZZZZZZZZZZ" << false;
        QTest::newRow("malformed") << "abc" << false;
    }
    void popUpChecksBeforeItsOwnerReads() {
        QFETCH(QString, typed);
        QFETCH(bool, on);
        // Starts with the mode off, so that "on" in the accepted case can only come from this
        // pop-up.
        securityHandler::cancelSecurite();
        QWidget window;
        window.resize(800, 600);
        PopUpManager::setDefaultHost(&window);
        window.show();
        auto* popup = new popupSecurity(&window);
        PopUpManager::addPopUp(popup, &window, true);
        PopUpManager::centerPopUp(popup);
        // Stays empty until the listener runs, which keeps "the click was never reported" apart
        // from "reported with the mode off".
        std::optional<bool> seen;
        popup->addEventListener(popupSecurity::CONNEXION_CLICK, [&](Event&) {
            seen = securityHandler::isModeSecurite();
            // The owner closes the pop-up from inside its event. The pop-up is still read after
            // that, so the removal must not destroy it before the test is done.
            PopUpManager::removePopUp(popup);
        });
        QTest::keyClicks(popup->mdp, typed);
        QTest::mouseClick(popup->connexion, Qt::LeftButton);
        QVERIFY(seen.has_value());
        // The event arrives for refused and malformed texts too, so an owner has to read the mode
        // and cannot take the click as a success.
        QCOMPARE(*seen, on);
        QVERIFY(!popup->isVisible());
        // The window is a local object and ends with this function, so the manager must not keep
        // pointing at it.
        PopUpManager::setDefaultHost(nullptr);
    }

    // Makes one accepted and one refused attempt, since either path could write the typed text to
    // the log. The refused text is well formed and so gets past the check of the form.
    void enteredTextIsNeverLogged() {
        securityHandler::isMotPasseSecurite(kPermanent);
        securityHandler::isMotPasseSecurite("QWERTY123456");
        const QString log = applicationLogMessages().join('\n');
        QVERIFY(!log.contains(kPermanent));
        QVERIFY(!log.contains("QWERTY123456"));
    }
};

POINTAGE_TEST_MAIN(TestSecurityHandler)
#include "tst_securityhandler.moc"
