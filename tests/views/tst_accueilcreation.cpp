/*
 * Opens the home screen on an empty database and checks what its creation leaves behind: the SQL
 * statements in the application log and the list of names on the screen. The tests depend on their
 * order, which Qt Test takes from the declaration of the slots: the first needs a database without
 * children, and the second stores two.
 */
#include "AnswerFixture.h"
#include "TestSupport.h"
#include "handler/personneHandler.h"
#include "platform/widgets/ApplicationWindow.h"
#include "platform/widgets/ViewNavigator.h"
#include "views/pointageAccueilView.h"

#include <algorithm>

// What the home screen builds and reads when its creation completes, in a
// run that starts with an empty database.
class TestAccueilCreation : public QObject {
    Q_OBJECT

    std::unique_ptr<ApplicationWindow> window;

    pointageAccueilView* openHome() {
        window->navigator()->pushView(ViewFactory::of<pointageAccueilView>());
        return qobject_cast<pointageAccueilView*>(window->navigator()->activeView());
    }

private slots:
    void initTestCase() {
        window = std::make_unique<ApplicationWindow>();
        window->resize(1024, 700);
        window->show();
    }

    void firstCreationBuildsTheAttendanceTablesInOrder() {
        // Only statements logged after this point count, which leaves out whatever opening the
        // window has logged.
        const int before = applicationLogMessages().size();
        pointageAccueilView* home = openHome();
        QVERIFY(home);
        QVERIFY(home->nomsPersonnes.isEmpty());
        QStringList built;
        for (const QString& line : applicationLogMessagesSince(before)) {
            // The name is the sixth word, index 5: "CREATE TABLE IF NOT EXISTS MB_X(..." gives
            // "MB_X(..." and cutting at the bracket leaves "MB_X". A view's name stands alone, so
            // it needs no second cut.
            if (line.startsWith("CREATE TABLE IF NOT EXISTS "))
                built << line.section(' ', 5, 5).section('(', 0, 0);
            else if (line.startsWith("CREATE VIEW IF NOT EXISTS "))
                built << line.section(' ', 5, 5);
        }
        // The settings table comes first, from the start-up's settings store.
        built.removeAll("MB_PARAM");
        // An exact comparison: a table built twice, missing or out of order fails, and the view
        // must come after the tables.
        QCOMPARE(built, QStringList({"MB_PERSONNE", "MB_POINTAGE", "MB_ACTIVITE", "MB_ELEMENT",
                                     "MB_DISCIPLINE", "mb_velemdisc"}));
    }

    // Each creation reads the names of the children stored at that moment.
    void eachCreationReadsTheNames() {
        personneHandler people;
        // Naming the tuple type on the first element gives the list its type, so the second can be
        // written in plain braces.
        for (const auto& [code, nom, prenom] :
             {std::tuple<QString, QString, QString>{"P1", "DUPONT", "Jean"}, {"P2", "MARTIN", "Léa"}}) {
            const AnswerNode child{"mbPersonne",
                                   {{"CodePers", code},
                                    {"Nom", nom},
                                    {"Prenom", prenom},
                                    {"Sexe", "M"},
                                    {"Age", "8"},
                                    {"NumDossier", "D1"},
                                    {"TypeIns", "A"}}};
            QVERIFY(people.setXmlPersonne(answerElement(child)));
        }
        // The names are read at creation only, so a new screen is needed to see the children just
        // stored.
        window->navigator()->popToFirstView();
        pointageAccueilView* home = openHome();
        QStringList names = home->nomsPersonnes;
        // Sorting keeps the test independent of the order in which the database returns the rows.
        std::sort(names.begin(), names.end());
        QCOMPARE(names, QStringList({"DUPONT Jean", "MARTIN Léa"}));
    }
};

POINTAGE_TEST_MAIN(TestAccueilCreation)
#include "tst_accueilcreation.moc"
