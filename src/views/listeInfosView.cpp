/*
 * Shows a child's extra information blocks as a column of cards. initialize takes the child and
 * its file numbers from the screen data; creationComplete turns the blocks into cards and, for a
 * child with several files, adds a tab bar and one panel per file. Tabs and panels are built from
 * the same list in the same order, so that one index serves both in selectDossier. fitTabs sizes
 * the bar and its text again whenever the viewport changes size.
 */
#include "views/listeInfosView.h"

#include "comps/BottomBar.h"
#include "comps/InfoGrille.h"
#include "comps/InfoMulti.h"
#include "comps/infoSimple.h"
#include "handler/infosCompHandler.h"
#include "model/tovakSkin.h"
#include "platform/widgets/ViewNavigator.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTabBar>
#include <QVBoxLayout>

namespace {
constexpr int kTabHeight = 50;

// A block's file: the file number of its first line, empty for none.
QString dossierOf(const infosCompGraph& block) {
    if (block.lstInfosComp.isEmpty() || !block.lstInfosComp.first())
        return QStringLiteral("");
    const QString& number = block.lstInfosComp.first()->NumeroDossier;
    return number.isNull() ? QStringLiteral("") : number;
}

constexpr int kTabPadding = 10;
constexpr int kSmallestTabFont = 10;

// Tabs that fill their bar, in a text of that size.
QString tabSheet(int fontSize) {
    // The 44 px of the tab plus its two 1 px borders make 46, inside the bar's fixed 50.
    return QStringLiteral("QTabBar::tab { height: %1px; font-size: %2px; padding: 0 %3px; "
                          "border: 1px solid #A0A0A0; background: #DDDDDD; } "
                          "QTabBar::tab:selected { background: #E4F3E4; font-weight: bold; }")
        .arg(kTabHeight - 6)
        .arg(fontSize)
        .arg(kTabPadding);
}

QVBoxLayout* column(QWidget* owner) {
    auto* layout = new QVBoxLayout(owner);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(10);
    return layout;
}
} // namespace

listeInfosView::listeInfosView(QWidget* parent) : ptgView(parent) {
    setObjectName(QStringLiteral("listeInfosView"));
    titleBar->setText(TITRE);

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    scrllr = new QScrollArea(this);
    scrllr->setObjectName(QStringLiteral("scrllr"));
    scrllr->setWidgetResizable(true);
    scrllr->setFrameShape(QFrame::NoFrame);
    scrllr->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    lstInfos = new QWidget;
    lstInfos->setObjectName(QStringLiteral("lstInfos"));
    m_cards = column(lstInfos);
    m_cards->setAlignment(Qt::AlignTop);
    scrllr->setWidget(lstInfos);
    // The viewport is watched rather than the screen, because its width also changes when the
    // vertical scroll bar comes or goes.
    scrllr->viewport()->installEventFilter(this);
    page->addWidget(scrllr, 1);

    botBar = new BottomBar(this);
    botBar->setObjectName(QStringLiteral("botBar"));
    page->addWidget(botBar);

    backButton = addHomeButton();
    backButton->setObjectName(QStringLiteral("backButton"));
}

listeInfosView::~listeInfosView() = default;

void listeInfosView::initialize() {
    ptgView::initialize();
    pers = data().object<personne>();
    // Without a child the title stays as the constructor set it and creationComplete adds no card.
    if (!pers)
        return;
    const std::optional<QStringList> files = pers->getDossiers();
    dossiers = files.value_or(QStringList());
    multiDoss = dossiers.size() > 1;
    titleBar->setText(QStringLiteral("Informations complémentaires de ") + pers->Nom() + QStringLiteral(" ") +
                      pers->Prenom());
}

void listeInfosView::creationComplete() {
    ptgView::creationComplete();
    botBar->navi = navigator();
    // No next step from here.
    botBar->nextBtn->setFixedWidth(0);
    botBar->nextBtn->hide();
    if (!pers)
        return;

    const InfosCompGraphList blocks = infosCompHandler().getInfosComp(*pers);
    for (const auto& block : blocks) {
        // A block of a file the child has no record of has no tab: it shows
        // among the top cards rather than not at all.
        if (!multiDoss || !dossiers.contains(dossierOf(*block)))
            addCard(*block, lstInfos, m_cards);
    }
    if (!multiDoss)
        return;

    tabDossiers = new QTabBar(lstInfos);
    tabDossiers->setObjectName(QStringLiteral("tabDossiers"));
    tabDossiers->setExpanding(true);
    tabDossiers->setFixedHeight(kTabHeight);
    // Every tab stays in sight: no scroll arrows, too small for a finger.
    tabDossiers->setUsesScrollButtons(false);
    tabDossiers->setElideMode(Qt::ElideRight);
    m_tabFont = tabFont();
    tabDossiers->setStyleSheet(tabSheet(m_tabFont));
    for (const QString& number : dossiers)
        tabDossiers->addTab(TITRE_DOSSIER + number);
    m_cards->addWidget(tabDossiers, 0, Qt::AlignHCenter);
    for (const QString& number : dossiers) {
        auto* panel = new QWidget(lstInfos);
        panel->setObjectName(QStringLiteral("dossier_") + number);
        QVBoxLayout* cards = column(panel);
        cards->setContentsMargins(0, 0, 0, 0);
        for (const auto& block : blocks) {
            if (dossierOf(*block) == number)
                addCard(*block, panel, cards);
        }
        panel->hide();
        m_cards->addWidget(panel);
        panels.append(panel);
    }
    // Connected once tabs and panels are complete: the first tab added becomes current and emits
    // currentChanged before any panel exists. That signal has no receiver yet, so the call below
    // shows the first panel.
    connect(tabDossiers, &QTabBar::currentChanged, this, &listeInfosView::selectDossier);
    selectDossier(0);
    // Resizes that came before the tab bar existed were ignored by fitTabs, so the first fit is
    // made here.
    fitTabs();
}

InfoCard* listeInfosView::makeCard(const infosCompGraph& block, QWidget* parent) {
    InfoCard* card = nullptr;
    if (block.type == infosCompGraph::LIBELL)
        card = new infoSimple(parent);
    else if (block.type == infosCompGraph::MULTI)
        card = new InfoMulti(parent);
    else if (block.type == infosCompGraph::GRILLE)
        card = new InfoGrille(parent);
    if (card)
        card->setInfo(block);
    return card;
}

void listeInfosView::addCard(const infosCompGraph& block, QWidget* parent, QVBoxLayout* into) {
    // A block of an unhandled type gives no card and is left out without a gap.
    if (InfoCard* card = makeCard(block, parent))
        into->addWidget(card);
}

// A call from code moves the tab first; the nested call then finds the indexes equal and shows the
// panel, and the outer loop repeats the same result. An index with no panel hides them all.
void listeInfosView::selectDossier(int index) {
    if (tabDossiers && tabDossiers->currentIndex() != index)
        tabDossiers->setCurrentIndex(index); // comes back here through currentChanged
    for (int i = 0; i < panels.size(); ++i)
        panels.at(i)->setVisible(i == index);
}

bool listeInfosView::eventFilter(QObject* watched, QEvent* event) {
    // The tab bar follows the width of the scroller's view.
    if (watched == scrllr->viewport() && event->type() == QEvent::Resize)
        fitTabs();
    return ptgView::eventFilter(watched, event);
}

void listeInfosView::fitTabs() {
    if (!tabDossiers)
        return;
    // The bar takes 80 % of the viewport: 800 px give 640, and two tabs then leave 640 / 2 - 20 -
    // 2 = 298 px each for the text, after padding and borders.
    const int width = scrllr->viewport()->width() * 8 / 10;
    tabDossiers->setFixedWidth(width);
    // The size class's text, smaller where the whole titles would not fit
    // side by side (a big class on a tablet held upright).
    const int room = width / qMax(1, tabDossiers->count()) - 2 * kTabPadding - 2;
    // Measured in bold, since the selected tab is bold and needs the most room.
    QFont bold = tabDossiers->font();
    bold.setBold(true);
    int size = tabFont();
    // Starts from the full size each time, so the text grows back when the view widens. At 10 px
    // the loop ends without measuring, and a title still too long is cut by the bar's right
    // elision.
    for (; size > kSmallestTabFont; --size) {
        bold.setPixelSize(size);
        const QFontMetrics metrics(bold);
        int widest = 0;
        for (int i = 0; i < tabDossiers->count(); ++i)
            widest = qMax(widest, metrics.horizontalAdvance(tabDossiers->tabText(i)));
        if (widest <= room)
            break;
    }
    if (size != m_tabFont) {
        m_tabFont = size;
        tabDossiers->setStyleSheet(tabSheet(size));
    }
}

// Three tenths of the button height, in whole pixels: a height of 55 gives 16.
int listeInfosView::tabFont() {
    return tovakSkin::getInstance()->getbuttonHeight() * 3 / 10;
}
