/*
 * Drives the information screen and the search result screen through a real window and checks what
 * their widgets show. Rows go straight into the local tables, a view is pushed with a child or a
 * list of children as its data, and the widgets are read back as strings. init() prepares the
 * tables before each test, child() adds one child's rows, openInfos() pushes the screen and
 * cards() describes a group of blocks. The window and the skin's size class are shared by the
 * tests, so a test that changes them sets 1024 by 700 and class 1 in its last lines.
 */
#include "ScreenFixture.h"
#include "TestSupport.h"
#include "UnloadFixture.h"

#include "comps/BottomBar.h"
#include "comps/InfoCard.h"
#include "comps/InfoGrille.h"
#include "comps/InfoMulti.h"
#include "comps/infoSimple.h"
#include "handler/infosCompHandler.h"
#include "handler/pointageHandler.h"
#include "handler/structInfosCompHandler.h"
#include "model/personne.h"
#include "model/tovakSkin.h"
#include "platform/widgets/ApplicationWindow.h"
#include "platform/widgets/PooledList.h"
#include "platform/widgets/ViewNavigator.h"
#include "views/listeInfosView.h"
#include "views/listePersonnes.h"
#include "views/pointageAccueilView.h"
#include "views/resultRecherche.h"
#include "views/resultRechercheInnerClass0.h"

#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QTabBar>

// A child's information as cards, by file when it has several, and the list
// of the children a search found.
namespace {
// One row for MB_INFOS_COMP. The code must be a single character followed by a number, because
// child() takes the order of the block from what follows the first character. Rows with the same
// code make up one block, numbered by orderLigne from 1, and an empty dossier marks information
// that belongs to no file.
struct Line {
    QString code, dossier, type;
    int orderLigne;
    QString value;
};

// The kinds K1..K6 in that order, each labelled "Titre K<n>".
void storeKinds() {
    structInfosCompHandler kinds;
    // The delete makes the table hold exactly the six kinds below, however often this is called.
    unloadQuery("DELETE FROM MB_STRUCT_INFOS_COMP");
    // The same n gives the code, the title and the rank, so the order of the codes is the order of
    // the blocks on screen: n = 3 stores "K3", "Titre K3" and 3.
    for (int n = 1; n <= 6; ++n)
        unloadQuery("INSERT INTO MB_STRUCT_INFOS_COMP (Code, Libelle, OrderInfo) VALUES (:c, :l, :o)",
                    {{":c", QString("K%1").arg(n)}, {":l", QString("Titre K%1").arg(n)}, {":o", n}});
}

// A child with records of these files and these lines of information.
std::shared_ptr<personne> child(const QString& code, const QStringList& dossiers, const QList<Line>& lines) {
    pointageHandler records;
    infosCompHandler infos;
    // One record per file, alike except for the file number. The number of files here is what the
    // tests vary: none or one must leave multiDoss false, two or more must set it.
    for (const QString& dossier : dossiers)
        unloadQuery("INSERT INTO MB_POINTAGE (CodeElement, CodePers, CodeActi, NumeroDossier, Jour) "
                    "VALUES ('E1', :p, 'A1', :d, '2026-03-02')",
                    {{":p", code}, {":d", dossier}});
    // The rank is read from the code, "K3" giving 3, so it agrees with the one stored by
    // storeKinds(). A code without a number after its first character would get 0, since toInt()
    // returns 0 on failure.
    for (const Line& l : lines)
        unloadQuery("INSERT INTO MB_INFOS_COMP (Code, NumeroDossier, CodePers, TypeAffichage, Libelle, "
                    "OrderInfo, OrderLigne, Value) VALUES (:c, :d, :p, :t, :l, :oi, :ol, :v)",
                    {{":c", l.code},
                     {":d", l.dossier},
                     {":p", code},
                     {":t", l.type},
                     {":l", "Titre " + l.code},
                     {":oi", l.code.mid(1).toInt()},
                     {":ol", l.orderLigne},
                     {":v", l.value}});
    // Built in memory only: the code is the one link between this object and the rows inserted
    // above. The name is the same for every child, which is why the expected titles end in "MARTIN
    // Léa" whatever the code.
    auto person = std::make_shared<personne>();
    person->setCodePers(code);
    person->setNom("MARTIN");
    person->setPrenom("Léa");
    return person;
}

// The cards of a group, in order, as "class|title|values".
QStringList cards(QWidget* group) {
    // The group must already have its layout, which is used without a check.
    QStringList out;
    QLayout* layout = group->layout();
    for (int i = 0; i < layout->count(); ++i) {
        // Spacers and nested layouts have no widget, and qobject_cast turns both a null and
        // another class into null, so anything that is not a card is left out of the result
        // instead of failing.
        auto* card = qobject_cast<InfoCard*>(layout->itemAt(i)->widget());
        if (!card)
            continue;
        QString values;
        // Each class keeps its values in another place: a grid has one label per row, joined here
        // with commas, the two others a single label. A card of another class would still be
        // listed, with nothing after the last bar.
        if (auto* grille = qobject_cast<InfoGrille*>(card)) {
            QStringList rows;
            for (auto* row : grille->rows())
                rows << row->text();
            values = rows.join(",");
        } else if (auto* multi = qobject_cast<InfoMulti*>(card)) {
            values = multi->lblValue->text();
        } else if (auto* simple = qobject_cast<infoSimple*>(card)) {
            values = simple->lblValue->text();
        }
        // The three texts are filled in by a single arg() call, so a percent sign followed by a
        // digit inside a value is not taken for a placeholder. A grid of two rows reads
        // "InfoGrille|Titre K3 : |Ligne 1,Ligne 2".
        out << QString("%1|%2|%3").arg(card->metaObject()->className(), card->lblTitle->text(), values);
    }
    return out;
}

// The width a tab asks for is protected in Qt.
struct TabProbe : QTabBar {
    using QTabBar::tabSizeHint;
};

// Clicks the middle of the tab instead of setting the current index, so the bar's own mouse
// handling is part of what is tested. The tab must be laid out and on screen for its rectangle to
// mean anything.
void tapTab(QTabBar* tabs, int index) {
    QTest::mouseClick(tabs, Qt::LeftButton, {}, tabs->tabRect(index).center());
}
} // namespace

// Qt Test runs the private slots in the order they are declared: initTestCase() once, init()
// before each test and each of its data rows, and a slot ending in _data to feed the one of the
// same name. The window is created once and kept to the end.
class TestListeInfosView : public QObject {
    Q_OBJECT

    std::unique_ptr<ApplicationWindow> window;
    ViewNavigator* navigator() { return window->navigator(); }

    listeInfosView* openInfos(const std::shared_ptr<personne>& person) {
        // Whatever an earlier test left on the stack is dropped first, so the screen is always the
        // second view. The pointer returned is borrowed from the navigator, and is null when the
        // active view is of another class.
        navigator()->popToFirstView();
        navigator()->pushView(ViewFactory::of<listeInfosView>(), ScreenData(person));
        return qobject_cast<listeInfosView*>(navigator()->activeView());
    }

    // The panel shown under the tabs, by its file.
    static QStringList shownPanels(listeInfosView* view) {
        // A list, not a single name, so that a comparison fails when two panels show at once as
        // well as when none does. isVisible() also needs every parent to be shown, so the view has
        // to be the active one in an open window.
        QStringList out;
        for (QWidget* panel : view->panels)
            if (panel->isVisible())
                out << panel->objectName();
        return out;
    }

private slots:
    void initTestCase() {
        buildUnloadTables();
        window = openWindow();
    }

    // The tests reuse child codes such as P1 and P2, so a line of information left behind by one
    // would appear as an extra card in another.
    void init() {
        clearUnloadTables();
        infosCompHandler infos;
        unloadQuery("DELETE FROM MB_INFOS_COMP");
        storeKinds();
    }

    // Each hook is called as the screens would call it, first to see that it makes a view at all,
    // then to see that the view is of the expected class.
    void screensAreWiredToTheirHooks() {
        for (ViewFactory* factory :
             {&pointageAccueilView::listeInfosFactory(), &listePersonnes::listeInfosFactory(),
              &resultRecherche::listeInfosFactory(), &pointageAccueilView::resultRechercheFactory(),
              &pointageAccueilView::optionsFactory()}) {
            // Made without a parent, so the smart pointer is the only owner and deletes the view
            // at the end of each turn.
            std::unique_ptr<View> made(factory->create(nullptr));
            QVERIFY(made);
        }
        std::unique_ptr<View> infos(pointageAccueilView::listeInfosFactory().create(nullptr));
        QVERIFY(qobject_cast<listeInfosView*>(infos.get()));
        std::unique_ptr<View> infosFromGrid(listePersonnes::listeInfosFactory().create(nullptr));
        QVERIFY(qobject_cast<listeInfosView*>(infosFromGrid.get()));
        std::unique_ptr<View> result(pointageAccueilView::resultRechercheFactory().create(nullptr));
        QVERIFY(qobject_cast<resultRecherche*>(result.get()));
        // Checked by object name, as no header for the class of this screen is included here.
        std::unique_ptr<View> options(pointageAccueilView::optionsFactory().create(nullptr));
        QCOMPARE(options->objectName(), QString("optionsView"));
    }

    // One file: every block in order, whatever its file, by its display type.
    void oneFileShowsEveryBlock() {
        // Eight lines for four kinds, of which three give a card: "AUTRE" is a display type
        // without one. K1 has no file and K2 and K3 have D1, yet they share one group, because a
        // single file needs no tabs. A "MULTI" block shows its first line, a "GRILLE" block all of
        // them.
        auto person = child("P1", {"D1"},
                            {{"K1", "", "LIBELL", 1, "Arachide"},
                             {"K2", "D1", "MULTI", 1, "Premier"},
                             {"K2", "D1", "MULTI", 2, "Deuxième"},
                             {"K2", "D1", "MULTI", 3, "Troisième"},
                             {"K3", "D1", "GRILLE", 1, "Lundi"},
                             {"K3", "D1", "GRILLE", 2, "Mardi"},
                             {"K3", "D1", "GRILLE", 3, "Jeudi"},
                             {"K4", "", "AUTRE", 1, "Sans carte"}});
        listeInfosView* view = openInfos(person);
        // QVERIFY returns from the slot when it fails, so the lines below can use the pointer
        // without another check.
        QVERIFY(view);
        QVERIFY(!view->multiDoss);
        QCOMPARE(view->titleBar->text(), QString("Informations complémentaires de MARTIN Léa"));
        QCOMPARE(cards(view->lstInfos),
                 (QStringList{"infoSimple|Titre K1 : |Arachide", "InfoMulti|Titre K2 : |Premier",
                              "InfoGrille|Titre K3 : |Lundi,Mardi,Jeudi"}));
        QVERIFY(!view->tabDossiers);
        QCOMPARE(view->backButton->objectName(), QString("backButton"));
        // Hidden and also of no width: the unused button must not take room in the bar.
        QCOMPARE(view->botBar->nextBtn->width(), 0);
        QVERIFY(!view->botBar->nextBtn->isVisible());
    }

    // No record, no information: an empty screen, the plain title.
    void childWithoutAnything() {
        // No file at all behaves as one file does: no tab bar is created, so tabDossiers stays
        // null instead of being an empty bar.
        auto person = child("P0", {}, {});
        listeInfosView* view = openInfos(person);
        QVERIFY(!view->multiDoss);
        QVERIFY(cards(view->lstInfos).isEmpty());
        QVERIFY(!view->tabDossiers);
        QCOMPARE(view->titleBar->text(), QString("Informations complémentaires de MARTIN Léa"));
    }

    // Two files: the blocks of no file (and of a file without records) on top,
    // then a tab per file, the first selected; switching shows one panel only.
    void twoFilesGoUnderTabs() {
        // D1 and D2 have records and get a tab each. D9 appears in a line only, so K5 must join K1
        // in the common group: dropping it would hide information about the child.
        auto person = child("P2", {"D1", "D2"},
                            {{"K1", "", "LIBELL", 1, "Commun"},
                             {"K2", "D1", "LIBELL", 1, "Du premier"},
                             {"K3", "D2", "GRILLE", 1, "Ligne 1"},
                             {"K3", "D2", "GRILLE", 2, "Ligne 2"},
                             {"K5", "D9", "LIBELL", 1, "Dossier inconnu"}});
        listeInfosView* view = openInfos(person);
        QVERIFY(view->multiDoss);
        QCOMPARE(cards(view->lstInfos),
                 (QStringList{"infoSimple|Titre K1 : |Commun", "infoSimple|Titre K5 : |Dossier inconnu"}));
        QVERIFY(view->tabDossiers);
        QCOMPARE(view->tabDossiers->count(), 2);
        QCOMPARE(view->tabDossiers->tabText(0), QString("Informations propres au dossier D1"));
        QCOMPARE(view->tabDossiers->tabText(1), QString("Informations propres au dossier D2"));
        QCOMPARE(view->tabDossiers->height(), 50);
        // The bar takes eight tenths of the visible width in whole pixels. The multiplication has
        // to come first: 1023 gives 8184, then 818, while 8 / 10 on its own would be 0.
        QCOMPARE(view->tabDossiers->width(), view->scrllr->viewport()->width() * 8 / 10);
        QCOMPARE(view->tabDossiers->currentIndex(), 0);
        // A panel is named after its file, "dossier_" then the number, and panels follows the
        // order of the tabs, so index 0 is D1 in both.
        QCOMPARE(shownPanels(view), QStringList{"dossier_D1"});
        QCOMPARE(cards(view->panels[0]), QStringList{"infoSimple|Titre K2 : |Du premier"});
        QCOMPARE(cards(view->panels[1]), QStringList{"InfoGrille|Titre K3 : |Ligne 1,Ligne 2"});

        tapTab(view->tabDossiers, 1);
        QCOMPARE(view->tabDossiers->currentIndex(), 1);
        QCOMPARE(shownPanels(view), QStringList{"dossier_D2"});
        // Going back checks that a panel hidden once can be shown again, and that the other one is
        // hidden in its turn.
        tapTab(view->tabDossiers, 0);
        QCOMPARE(shownPanels(view), QStringList{"dossier_D1"});
    }

    void threeFilesKeepTheirOwnBlocks() {
        // Every line belongs to a file with records, so the common group stays empty while the
        // tabs hold everything. D3 has two blocks, to check that a panel also keeps the order of
        // the kinds.
        auto person = child("P3", {"D1", "D2", "D3"},
                            {{"K1", "D1", "LIBELL", 1, "Un"},
                             {"K2", "D2", "LIBELL", 1, "Deux"},
                             {"K3", "D3", "MULTI", 1, "Trois"},
                             {"K4", "D3", "LIBELL", 1, "Trois bis"}});
        listeInfosView* view = openInfos(person);
        QVERIFY(cards(view->lstInfos).isEmpty());
        QCOMPARE(view->tabDossiers->count(), 3);
        tapTab(view->tabDossiers, 2);
        QCOMPARE(shownPanels(view), QStringList{"dossier_D3"});
        QCOMPARE(cards(view->panels[2]),
                 (QStringList{"InfoMulti|Titre K3 : |Trois", "infoSimple|Titre K4 : |Trois bis"}));
        // The middle tab is opened after the last, so the panel has to follow the index tapped and
        // not the order of the taps.
        tapTab(view->tabDossiers, 1);
        QCOMPARE(shownPanels(view), QStringList{"dossier_D2"});
        QCOMPARE(cards(view->panels[1]), QStringList{"infoSimple|Titre K2 : |Deux"});
    }

    // The search result: names and icons in the search's order; a tap opens
    // that child; back returns to the result, the home button to the first screen.
    void searchResultOpensTheChildTapped() {
        // Only the rows matter, so the objects returned are dropped; the list below builds its own
        // with the same codes. The three children share one name, so the code and the card's text
        // are what tell which one was opened. C3 has no sex, for the third icon.
        child("C1", {"D1"}, {{"K1", "", "LIBELL", 1, "Du premier"}});
        child("C2", {"D2"}, {{"K1", "", "LIBELL", 1, "Du second"}});
        auto list = std::make_shared<PersonneList>();
        for (const auto& [code, sexe] :
             QList<std::pair<QString, QString>>{{"C1", "M"}, {"C2", "F"}, {"C3", ""}}) {
            auto person = std::make_shared<personne>();
            person->setCodePers(code);
            person->setNom("DURAND");
            person->setPrenom("Camille");
            person->setSexe(sexe);
            list->append(person);
        }
        navigator()->popToFirstView();
        navigator()->pushView(ViewFactory::of<resultRecherche>(), ScreenData(list));
        auto* result = qobject_cast<resultRecherche*>(navigator()->activeView());
        QVERIFY(result);
        QCOMPARE(result->titleBar->text(), QString("Liste des enfants correspondant à votre recherche"));
        QCOMPARE(rowLabels(result->lstPersonnes),
                 (QStringList{"DURAND Camille", "DURAND Camille", "DURAND Camille"}));
        QStringList icons;
        for (int i = 0; i < 3; ++i) {
            auto* row = qobject_cast<resultRechercheInnerClass0*>(rowAt(result->lstPersonnes, i));
            QVERIFY(row);
            // Keeps what follows the last slash, so the expected names do not depend on the folder
            // of the pictures: "a/b/ico_fille_enfant.svg" gives "ico_fille_enfant.svg".
            icons << row->iconFile().section('/', -1);
            QVERIFY(!row->decoratorDisplay()->pixmap().isNull());
        }
        QCOMPARE(icons, (QStringList{"ico_garcon_enfant.svg", "ico_fille_enfant.svg", "ico_a_naitre.svg"}));

        tapRow(result->lstPersonnes, 1);
        auto* infos = qobject_cast<listeInfosView*>(navigator()->activeView());
        QVERIFY(infos);
        QCOMPARE(infos->pers->CodePers(), QString("C2"));
        QCOMPARE(cards(infos->lstInfos), QStringList{"infoSimple|Titre K1 : |Du second"});
        QTest::mouseClick(infos->botBar->precBtn, Qt::LeftButton);
        // Asked again from the navigator after going back, instead of using the pointer held from
        // before. The three rows show that the list came back with the screen.
        result = qobject_cast<resultRecherche*>(navigator()->activeView());
        QVERIFY(result);
        QCOMPARE(result->lstPersonnes->dataProvider()->length(), 3);

        tapRow(result->lstPersonnes, 0);
        infos = qobject_cast<listeInfosView*>(navigator()->activeView());
        QCOMPARE(infos->pers->CodePers(), QString("C1"));
        // The stack is three deep here: first screen, result, information. This button must drop
        // two levels at once, where precBtn above went back by one.
        QTest::mouseClick(infos->backButton, Qt::LeftButton);
        QCOMPARE(navigator()->length(), 1);
        QCOMPARE(navigator()->activeView()->objectName(), QString("StandInView"));

        navigator()->pushView(ViewFactory::of<resultRecherche>(), ScreenData(list));
        result = qobject_cast<resultRecherche*>(navigator()->activeView());
        QTest::mouseClick(result->botBar->precBtn, Qt::LeftButton);
        QCOMPARE(navigator()->length(), 1);
    }

    // A long value wraps at its words: the whole text stands inside the
    // screen, which does not scroll sideways, in every size class.
    void aLongValueIsShownWhole_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("sizeClass");
        // Two types by three size classes make six rows, each named after its type and the label
        // of the class.
        for (const QString type : {"LIBELL", "MULTI"})
            for (int size = 0; size < 3; ++size)
                QTest::addRow("%s %s", qPrintable(type), qPrintable(tovakSkin::tabLibSkinSize.at(size)))
                    << type << size;
    }
    void aLongValueIsShownWhole() {
        QFETCH(QString, type);
        QFETCH(int, sizeClass);
        QString value;
        // Each word carries the length reached so far, so no two are alike: "Allergie0 " brings it
        // to 10, "Allergie10 " to 21, and so on by 11. At 98 the loop runs once more and ends at
        // 109, or 108 once the last space is trimmed.
        while (value.size() < 100)
            value += QString("Allergie%1 ").arg(value.size());
        value = value.trimmed();
        auto person = child("P1", {"D1"}, {{"K1", "", type, 1, value}});
        tovakSkin::getInstance()->setCurrentSize(sizeClass);
        window->resize(800, 600);
        listeInfosView* view = openInfos(person);
        // Lets the pending layout run, as the positions and sizes read below are only final after
        // it.
        QCoreApplication::processEvents();
        auto* card = view->lstInfos->findChild<InfoCard*>();
        QVERIFY(card);
        auto* label = card->findChild<QLabel*>("lblValue");
        QCOMPARE(label->text(), value);
        // The label and the visible part of the scroll area sit under different parents, so both
        // are mapped to the window before they are compared. The label must fit on all four sides,
        // which also rules out a cut at the bottom.
        const QRect shown(label->mapTo(window.get(), QPoint(0, 0)), label->size());
        const QRect viewport(view->scrllr->viewport()->mapTo(window.get(), QPoint(0, 0)),
                             view->scrllr->viewport()->size());
        QVERIFY2(
            viewport.contains(shown),
            qPrintable(
                QString("%1,%2 %3x%4").arg(shown.x()).arg(shown.y()).arg(shown.width()).arg(shown.height())));
        // Longer than one line, and tall enough for every line at its width.
        QVERIFY(label->fontMetrics().horizontalAdvance(value) > label->width());
        QVERIFY(label->height() >= label->heightForWidth(label->width()));
        tovakSkin::getInstance()->setCurrentSize(1);
        window->resize(1024, 700);
    }

    // Two files' tabs on a tablet held upright or not: every title whole, in
    // the bar, each tab a finger wide, in every size class.
    void tabsShowTheirWholeTitles_data() {
        QTest::addColumn<int>("sizeClass");
        QTest::addColumn<QSize>("window");
        // Three size classes by two shapes, six rows in all.
        for (int size = 0; size < 3; ++size)
            for (const QSize& shape : {QSize(800, 1280), QSize(1280, 800)})
                QTest::addRow("%s %dx%d", qPrintable(tovakSkin::tabLibSkinSize.at(size)), shape.width(),
                              shape.height())
                    << size << shape;
    }
    void tabsShowTheirWholeTitles() {
        QFETCH(int, sizeClass);
        // This local name hides the member called window, hence the this->window below.
        QFETCH(QSize, window);
        // The second number begins with the first, so the two titles differ by their last
        // character only, which is the part a cut title would lose.
        auto person = child("P2", {"F1", "F1B"},
                            {{"K1", "F1", "LIBELL", 1, "Asthme"}, {"K2", "F1B", "LIBELL", 1, "Sans porc"}});
        tovakSkin::getInstance()->setCurrentSize(sizeClass);
        this->window->resize(window);
        listeInfosView* view = openInfos(person);
        QCoreApplication::processEvents();
        QTabBar* tabs = view->tabDossiers;
        QVERIFY(tabs);
        QCOMPARE(tabs->width(), view->scrllr->viewport()->width() * 8 / 10);
        int needed = 0;
        for (int i = 0; i < tabs->count(); ++i) {
            QCOMPARE(tabs->tabText(i), QString("Informations propres au dossier ") + (i ? "F1B" : "F1"));
            QVERIFY(tabs->rect().contains(tabs->tabRect(i)));
            QVERIFY(tabs->tabRect(i).width() >= 40 && tabs->tabRect(i).height() >= 40);
            // tabSizeHint() is protected, so its address is taken through TabProbe, which makes
            // the name public. The pointer still belongs to QTabBar and the call is virtual, so
            // the bar answers with its own override though it is not a TabProbe.
            needed += (tabs->*(&TabProbe::tabSizeHint))(i).width();
        }
        // Tabs squeezed below the width their titles ask for are cut.
        QVERIFY2(needed <= tabs->width(), qPrintable(QString("%1 > %2").arg(needed).arg(tabs->width())));
        // QTabBar keeps its scroll arrows as child widgets and shows them when the tabs do not
        // fit, so none may be visible.
        for (QWidget* child : tabs->findChildren<QWidget*>())
            QVERIFY2(!child->isVisible(), qPrintable(child->objectName()));
        tovakSkin::getInstance()->setCurrentSize(1);
        this->window->resize(1024, 700);
    }

    // Pictures of both screens in the three size classes, for a person to
    // look at, when POINTAGE_RENDER_DIR names a folder.
    void renders() {
        const QString dir = qEnvironmentVariable("POINTAGE_RENDER_DIR");
        if (dir.isEmpty())
            QSKIP("POINTAGE_RENDER_DIR not set");
        auto person = child("R1", {"1204", "1388"},
                            {{"K1", "", "LIBELL", 1, "Allergie aux arachides"},
                             {"K2", "", "MULTI", 1, "Mme MARTIN 06 12 34 56 78"},
                             {"K2", "", "MULTI", 2, "M. MARTIN"},
                             {"K3", "1204", "GRILLE", 1, "Lundi : cantine"},
                             {"K3", "1204", "GRILLE", 2, "Mardi : garderie"},
                             {"K3", "1204", "GRILLE", 3, "Jeudi : cantine"},
                             {"K4", "1388", "LIBELL", 1, "Autorisé à partir seul"}});
        auto list = std::make_shared<PersonneList>();
        // One child for each of the three icons. They carry no code, which is enough here because
        // the rows are drawn but not tapped.
        for (const QString& sexe : {"M", "F", ""}) {
            auto p = std::make_shared<personne>();
            p->setNom("MARTIN");
            p->setPrenom(sexe == "F" ? "Léa" : "Hugo");
            p->setSexe(sexe);
            list->append(p);
        }
        const QList<QSize> sizes{{800, 600}, {1024, 768}, {1280, 800}};
        // The same index picks the size class and the window size, so the list above needs one
        // size per class. The result screen is not popped at the end of a turn: openInfos() does
        // it at the start of the next.
        for (int size = 0; size < 3; ++size) {
            tovakSkin::getInstance()->setCurrentSize(size);
            window->resize(sizes[size]);
            openInfos(person);
            QCoreApplication::processEvents();
            window->grab().save(dir + QString("/infos_%1.png").arg(size));
            navigator()->pushView(ViewFactory::of<resultRecherche>(), ScreenData(list));
            QCoreApplication::processEvents();
            window->grab().save(dir + QString("/resultat_%1.png").arg(size));
        }
        tovakSkin::getInstance()->setCurrentSize(1);
        window->resize(1024, 700);
    }
};

// The .moc file has to be included below because a class with Q_OBJECT is defined in this source
// file and not in a header.
POINTAGE_TEST_MAIN(TestListeInfosView)
#include "tst_listeinfosview.moc"
