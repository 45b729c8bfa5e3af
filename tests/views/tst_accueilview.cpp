/*
 * Drives the home screen over records seeded once into MB_POINTAGE, and checks the question that
 * offers to delete finished records more than a month old. The tests run in declaration order and
 * share the table and the window: the first one leaves OLD3 behind, and noOnlyCloses expects to
 * find it. The persisted flag verifOldPtg holds the question back once it has been asked, so each
 * test sets it to false before its first home screen.
 */
#include "TestSupport.h"
#include "comps/popupInfo.h"
#include "handler/pointageHandler.h"
#include "handler/sqlHandler.h"
#include "platform/PersistedStore.h"
#include "platform/widgets/ApplicationWindow.h"
#include "platform/widgets/ViewNavigator.h"
#include "views/pointageAccueilView.h"

#include <QLabel>
#include <QPushButton>

// The home screen's check for finished records older than a month.
class TestAccueilView : public QObject {
    Q_OBJECT

    std::unique_ptr<ApplicationWindow> window;

    // The condition is joined to the statement as SQL text, so callers pass complete literals with
    // their quotes.
    static int count(const QString& where) {
        SqlResult rows;
        sqlHandler::getInstance()->sqlConnection()->engine()->run(
            "SELECT COUNT(*) AS n FROM MB_POINTAGE WHERE " + where, {}, &rows, nullptr);
        return rows.data.value(0).integer("n");
    }

    // dayExpr is joined as SQL so that the database evaluates date('now', ...) and ages stay
    // relative to the day of the run. An unfinished record binds a null, which stores NULL in
    // Termine rather than 0.
    static void addRecord(const QString& pers, const QString& dayExpr, bool finished) {
        sqlHandler::getInstance()->sqlConnection()->engine()->run(
            "INSERT INTO MB_POINTAGE (CodePers, CodeActi, CodeElement, NumeroDossier, CodeCreneau, Jour, "
            "Termine) "
            "VALUES (:p, 'A1', 'E1', 'D1', 0, " +
                dayExpr + ", :t)",
            {{":p", pers}, {":t", finished ? QVariant(1) : QVariant()}}, nullptr, nullptr);
    }

    pointageAccueilView* openHome() {
        window->navigator()->pushView(ViewFactory::of<pointageAccueilView>());
        return qobject_cast<pointageAccueilView*>(window->navigator()->activeView());
    }

private slots:
    void initTestCase() {
        pointageHandler build;
        // OLD1 and OLD2 meet both conditions. OLDOPEN is old but unfinished and RECENT is finished
        // but three days old, so the question must count 2.
        addRecord("OLD1", "date('now', '-2 months')", true);
        addRecord("OLD2", "date('now', '-40 days')", true);
        addRecord("OLDOPEN", "date('now', '-2 months')", false);
        addRecord("RECENT", "date('now', '-3 days')", true);
        window = std::make_unique<ApplicationWindow>();
        window->resize(1024, 700);
        window->show();
    }

    void asksOnceAndDeletesOnYes() {
        PersistedStore::setValue("verifOldPtg", false);
        pointageAccueilView* home = openHome();
        QVERIFY(home && home->hasRecords());
        QVERIFY(home->popupDeleteOldPtg);
        popupInfo* question = home->popupDeleteOldPtg;
        QVERIFY(question->isVisible());
        QCOMPARE(question->labelPopup->text(), QString("Il existe 2 pointage(s) terminé(s) qui ont plus d'un "
                                                       "mois.\nSouhaitez-vous les supprimer ?"));
        QVERIFY(PersistedStore::boolValue("verifOldPtg"));
        QTest::mouseClick(question->btn2, Qt::LeftButton);
        QVERIFY(waitUntil([&] { return home->popupDeleteOldPtg.isNull(); }));
        QCOMPARE(count("CodePers IN ('OLD1', 'OLD2')"), 0);
        QCOMPARE(count("CodePers IN ('OLDOPEN', 'RECENT')"), 2);

        // Later home screens of the run ask nothing.
        addRecord("OLD3", "date('now', '-3 months')", true);
        window->navigator()->popToFirstView();
        pointageAccueilView* again = openHome();
        QVERIFY(again->popupDeleteOldPtg.isNull());
    }

    void noOnlyCloses() {
        PersistedStore::setValue("verifOldPtg", false);
        pointageAccueilView* home = openHome();
        QVERIFY(home->popupDeleteOldPtg);
        // Here btnPopup is the refusal, where btn2 was the agreement: OLD3 must survive it.
        QTest::mouseClick(home->popupDeleteOldPtg->btnPopup, Qt::LeftButton);
        QVERIFY(waitUntil([&] { return home->popupDeleteOldPtg.isNull(); }));
        QCOMPARE(count("CodePers = 'OLD3'"), 1);
    }
};

POINTAGE_TEST_MAIN(TestAccueilView)
#include "tst_accueilview.moc"
