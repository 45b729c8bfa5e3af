/*
 * Draws the attendance grid of one day, with a row for each child under a bar of columns.
 * initialize takes the day from the screen data or a saved state and reads its file and
 * activities; creationComplete then shows the saved children or starts the read that ends in
 * setChildren and childrenShown. A fixed and a scrolling bar take turns behind head, and useGrid
 * picks one by the width. Answers and whole-column ticks are written through pointageHandler, and
 * the records are put back when a write fails. Opening a child's information first saves the state
 * the screen reads on its return.
 */
#include "views/listePersonnes.h"

#include "comps/AdvancedTextInput.h"
#include "comps/BottomBar.h"
#include "comps/ListePointage.h"
#include "comps/WaitIndicator.h"
#include "comps/header.h"
#include "comps/headerHScroll.h"
#include "comps/popupInfo.h"
#include "comps/ptgPresenceButton.h"
#include "events/AvancementEvent.h"
#include "events/ErreurEvent.h"
#include "events/QuestionEvent.h"
#include "events/headerClickEvent.h"
#include "events/sqlHandlerEvent.h"
#include "handler/activiteHandler.h"
#include "handler/logHandler.h"
#include "handler/parametreHandler.h"
#include "handler/personneHandler.h"
#include "handler/pointageHandler.h"
#include "handler/sqlHandler.h"
#include "model/Activite.h"
#include "model/PersonnePersistenceList.h"
#include "model/SubListe.h"
#include "model/fichier.h"
#include "model/personne.h"
#include "model/ptgPresence.h"
#include "model/tovakSkin.h"
#include "platform/Clock.h"
#include "platform/CollectionView.h"
#include "platform/SqlConnection.h"
#include "platform/SqlEvents.h"
#include "platform/widgets/CalloutButton.h"
#include "platform/widgets/ItemRenderer.h"
#include "platform/widgets/PopUpManager.h"
#include "platform/widgets/ViewNavigator.h"
#include "renderers/GridColumns.h"
#include "renderers/GridRowFactory.h"
#include "renderers/PtgRenderer.h"
#include "utils/PopUpUtils.h"
#include "utils/dateutils/DateUtils.h"
#include "views/listeInfosView.h"

#include <QButtonGroup>
#include <QCollator>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QVBoxLayout>

namespace {
std::shared_ptr<personne> childOf(const QVariant& item) {
    return item.value<std::shared_ptr<personne>>();
}

// A record's fields that an answer or a select-all changes, to put back
// when the write fails.
struct SavedRecord {
    std::shared_ptr<ptgPresence> record;
    bool selected;
    QString indicateurReel;
    QDateTime datePtg;
    QDateTime dateDecharg;

    // Members are initialised in the order they are declared: record takes the pointer first, and
    // the copies read through the member since r is empty by then. Moving record below the others
    // would make them read an unset pointer. r must not be null.
    explicit SavedRecord(std::shared_ptr<ptgPresence> r)
        : record(std::move(r)), selected(record->selected), indicateurReel(record->IndicateurReel()),
          datePtg(record->DatePtg()), dateDecharg(record->DateDecharg()) {}

    // The tick goes back through setSelected, so that the row's check box follows.
    void restore() const {
        record->setSelected(selected);
        record->setIndicateurReel(indicateurReel);
        record->setDatePtg(datePtg);
        record->setDateDecharg(dateDecharg);
    }
};

// The field keeps the filter as typed; names are compared in lower case.
QString filterKey(const QString& typed) {
    return typed.toLower();
}

// The stored state of a presence record that takes the value `present`.
void markPresence(ptgPresence& record, bool present, const QVariant& datePtg) {
    // The date may be empty, for an answer recorded without a time. The unloading date is cleared
    // at each change, so a record altered after it was unloaded no longer carries the old one.
    record.setSelected(present);
    record.setIndicateurReel(present ? ptg::PRESENT : ptg::ABSENT);
    record.setDatePtg(datePtg);
    record.setDateDecharg(QVariant());
}
} // namespace

listePersonnes::listePersonnes(QWidget* parent) : ptgView(parent) {
    setObjectName(QStringLiteral("listePersonnes"));
    ptgHdlr = std::make_unique<pointageHandler>();
    persHdlr = std::make_unique<personneHandler>();
    settings = std::make_unique<parametreHandler>();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    vgPage = new QWidget(this);
    vgPage->setObjectName(QStringLiteral("vgPage"));
    auto* page = new QVBoxLayout(vgPage);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    listPers = new ListePointage(vgPage);
    listPers->setObjectName(QStringLiteral("listPers"));
    listPers->installEventFilter(this);
    page->addWidget(listPers, 1);
    column->addWidget(vgPage, 1);
    botBar = new BottomBar(this);
    botBar->setObjectName(QStringLiteral("botBar"));
    column->addWidget(botBar);

    // The day's arrows on either side of the title.
    auto* titleRow = static_cast<QHBoxLayout*>(titleBar->parentWidget()->layout());
    prevDay = new QPushButton(titleBar->parentWidget());
    prevDay->setObjectName(QStringLiteral("prevDay"));
    prevDay->setIcon(QIcon(QStringLiteral(":/assets/prev.svg")));
    prevDay->setFlat(true);
    nxtDay = new QPushButton(titleBar->parentWidget());
    nxtDay->setObjectName(QStringLiteral("nxtDay"));
    nxtDay->setIcon(QIcon(QStringLiteral(":/assets/suiv.svg")));
    nxtDay->setFlat(true);
    // A hidden arrow keeps its place, so that the title stays centred.
    for (QPushButton* arrow : {prevDay, nxtDay}) {
        QSizePolicy policy = arrow->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        arrow->setSizePolicy(policy);
    }
    titleRow->insertWidget(0, prevDay);
    titleRow->addWidget(nxtDay);
    homeButton = addHomeButton();

    // The neighbour is looked up at the click, from the day shown; with none, the date is null and
    // moveToDay does nothing.
    connect(prevDay, &QPushButton::clicked, this,
            [this] { moveToDay(ptgHdlr->getPrevPointage(m_day), true); });
    connect(nxtDay, &QPushButton::clicked, this,
            [this] { moveToDay(ptgHdlr->getNextPointage(m_day), false); });
}

listePersonnes::~listePersonnes() = default;

// One factory for all instances, handed out by reference: assigning to it changes the screen that
// onLabelClick opens from then on.
ViewFactory& listePersonnes::listeInfosFactory() {
    static ViewFactory factory = ViewFactory::of<listeInfosView>();
    return factory;
}

// Makes a hidden bar above the list; useGrid decides which one shows. listAct and m_termine must
// be set before, as the bar takes them once here.
header* listePersonnes::makeHeader(bool scrolling) {
    header* bar = scrolling ? new headerHScroll(vgPage) : new header(vgPage);
    bar->setObjectName(scrolling ? QStringLiteral("headHScroll") : QStringLiteral("head"));
    bar->hide();
    static_cast<QVBoxLayout*>(vgPage->layout())->insertWidget(0, bar);
    bar->setLstPersView(this);
    bar->setActivites(listAct);
    bar->setIsUpdatable(!m_termine);
    // Filled before the listeners are attached, so that putting back the saved filter does not run
    // applyFilter.
    if (m_saved)
        bar->recherche()->setText(m_saved->filterstring);
    bar->addEventListener(
        header::INPUT_CHANGE, [this](Event&) { applyFilter(); }, this);
    bar->addEventListener(
        headerClickEvent::ENABLE_CHANGED, [this](Event& e) { selectAll(static_cast<headerClickEvent&>(e)); },
        this);
    return bar;
}

// The setting forces the scrolling grid; without it the width decides, using the column count and
// cell metrics that initialize stored.
bool listePersonnes::needsScrolling(int width) const {
    return hscrollActivated || !PtgRenderer::fits(width, m_columns, m_cellSize, m_sizeClass);
}

// Makes each bar on its first use and keeps both, so a later switch reuses them. On the first call
// there is no earlier bar: there is no filter to carry over, and the totals wait for
// childrenShown.
void listePersonnes::useGrid(bool scrolling) {
    if (head && scrolling == m_scrolling)
        return;
    header* before = head;
    m_scrolling = scrolling;
    if (scrolling && !headHScroll)
        headHScroll = makeHeader(true);
    if (!scrolling && !m_fixedHead)
        m_fixedHead = makeHeader(false);
    head = scrolling ? headHScroll : m_fixedHead;
    if (before) {
        // The filter typed stays; the columns start again at their left end.
        head->recherche()->setText(before->recherche()->text());
        before->hide();
    }
    head->show();
    applyRowFactory();
    if (before) {
        dispatchHorizontalScrollEvent(0);
        if (_enfant)
            totalisation();
    }
}

bool listePersonnes::eventFilter(QObject* watched, QEvent* event) {
    // Seen before the list's own resize cuts its position to the range it
    // has under the bar the screen still shows.
    if (watched == listPers && event->type() == QEvent::Resize)
        m_positionBeforeResize = listPers->verticalScrollPosition();
    return ptgView::eventFilter(watched, event);
}

void listePersonnes::resizeEvent(QResizeEvent* event) {
    ptgView::resizeEvent(event);
    if (!head)
        return;
    const bool before = m_scrolling;
    // Copied now because activating the layout below can resize the list again, and the event
    // filter then overwrites the member with a position already cut.
    const int position = m_positionBeforeResize;
    useGrid(needsScrolling(width()));
    if (m_scrolling == before)
        return;
    // The list takes its height under the other bar at once, then the
    // position it had, as far as that height allows.
    vgPage->layout()->activate();
    listPers->setVerticalScrollPosition(position);
}

PooledList::RendererFactory listePersonnes::makeRow(bool scrolling) const {
    return gridRowFactory(scrolling, dayFile, listAct);
}

// Both factories are rebuilt from dayFile and listAct, and the list gets the one that matches the
// bar shown; bar and rows must be of the same kind for the columns to line up.
void listePersonnes::applyRowFactory() {
    ptgRenderer = makeRow(false);
    ptgRendererHScroll = makeRow(true);
    listPers->setItemRenderer(m_scrolling ? ptgRendererHScroll : ptgRenderer);
}

// A saved state wins over plain parameters: it is what sauvegarderEtat left in the screen data
// before another view was opened. Parameters of another context set contexte alone, so no date is
// taken from them and the screen may have no valid day; startReading then answers with the error
// message.
void listePersonnes::takeScreenData() {
    if ((m_saved = data().object<PersonnePersistenceList>())) {
        contexte = m_saved->contxt;
        compteur = m_saved->compt;
        currentDate = m_saved->date;
        listParents = m_saved->listParents;
    } else if (const ScreenParams* params = data().params()) {
        contexte = params->contxt;
        if (contexte == CONTEXTE) {
            compteur = params->compt;
            currentDate = params->date;
            listParents = params->listParents;
        }
    }
    m_day = currentDate.isValid() ? currentDate.toLocalTime().date() : QDate();
}

// The order matters: useGrid comes last because the bars and rows it makes read the day file, the
// activities, the read-only state and the metrics set above it.
void listePersonnes::initialize() {
    ptgView::initialize();
    takeScreenData();

    hscrollActivated =
        settings->getParametre(QStringLiteral("PA_HSCROLL")).value_or(QString()) == QStringLiteral("true");

    logHandler::getInstance()->installUncaughtErrorHandler();
    logHandler::getInstance()->error(QStringLiteral(" ERROR Handler positionné."));

    // One source for read-only: the rows and the header both follow isTermine.
    const bool termine = m_day.isValid() && ptgHdlr->isTermine(m_day);
    m_termine = termine;
    dayFile = m_day.isValid() ? ptgHdlr->getFichierJour(CONTEXTE, m_day) : nullptr;
    // A day without a stored file gets one in memory, so the rows have a file with the right state
    // to read.
    if (!dayFile) {
        dayFile = std::make_shared<fichier>();
        dayFile->setADate(QDateTime(m_day, QTime(0, 0)));
        dayFile->setTermine(termine);
        dayFile->setEtat(termine ? fichier::ETAT_TERMINE : fichier::ETAT_POINTAGE);
    }
    listAct = m_day.isValid()
                  ? activiteHandler().getAllActivites(m_day, listParents ? *listParents : CritereList{})
                  : QList<std::shared_ptr<Activite>>{};

    botBar->nextBtn->hide();

    if (m_saved) {
        // The filter is ready before creationComplete puts the children in the list, which then
        // shows them filtered from the start.
        _enfant = m_saved->dp;
        m_filterText = filterKey(m_saved->filterstring);
    }
    // The metrics of the class the screen is made in, as its bars and rows.
    m_cellSize = tovakSkin::getInstance()->getbuttonHeight();
    m_sizeClass = tovakSkin::getInstance()->currentSize();
    m_columns = int(
        GridColumns::walk(listAct, settings->getParametre(QStringLiteral("PA_TYPPTG")).value_or(QString()))
            .size());

    listPers->setLstPersView(this);
    listPers->setRowHeight(tovakSkin::getInstance()->getbuttonHeight());
    useGrid(needsScrolling(width()));
}

void listePersonnes::creationComplete() {
    ptgView::creationComplete();
    botBar->navi = navigator();

    const int size = tovakSkin::getInstance()->getbuttonHeight();
    for (QPushButton* arrow : {prevDay, nxtDay}) {
        arrow->setFixedSize(size, size);
        arrow->setIconSize(QSize(size * 6 / 10, size * 6 / 10));
    }

    // The sort menu, put in the bottom bar once the children show.
    btnTri = new CalloutButton(botBar);
    btnTri->setObjectName(QStringLiteral("btnTri"));
    btnTri->setIcon(QIcon(QStringLiteral(":/assets/tri.svg")));
    btnTri->setFixedSize(tovakSkin::getInstance()->getbuttonWidth(), size);
    btnTri->setIconSize(QSize(size * 6 / 10, size * 6 / 10));
    btnTri->hide();
    auto* entries = new QVBoxLayout(btnTri->calloutContent());
    entries->setContentsMargins(8, 8, 8, 8);
    TriNom = new QRadioButton(TRI_NOM, btnTri->calloutContent());
    TriNom->setObjectName(QStringLiteral("TriNom"));
    TriPrenom = new QRadioButton(TRI_PRENOM, btnTri->calloutContent());
    TriPrenom->setObjectName(QStringLiteral("TriPrenom"));
    tri = new QButtonGroup(this);
    tri->addButton(TriNom);
    tri->addButton(TriPrenom);
    TriNom->setChecked(true);
    entries->addWidget(TriNom);
    entries->addWidget(TriPrenom);
    connect(tri, &QButtonGroup::buttonClicked, this, [this] { applySort(); });

    listPers->addEventListener(
        ItemRenderer::CLICK, [this](Event&) { totalisation(); }, this);
    listPers->addEventListener(
        rendererClickEvent::ENABLE_CHANGED, [this](Event&) { onLabelClick(); }, this);
    listPers->addEventListener(
        QStringLiteral("ptgPresenceQuestion"), [this](Event& e) { onQuestion(e); }, this);
    listPers->addEventListener(
        QStringLiteral("ptgHoraireErreur"), [this](Event& e) { onHoraireErreur(e); }, this);
    waitingpopup = new WaitIndicator(this);
    waitingpopup->msg->setText(CHARGEMENT);
    PopUpManager::addPopUp(waitingpopup, this, true);
    PopUpManager::centerPopUp(waitingpopup);

    if (m_saved) {
        // Registered before setChildren, because it waits for the event that a new data provider
        // sends.
        waitForScrollPosition(m_saved->verticalScrollPosition);
        setChildren(_enfant);
        childrenShown();
    } else {
        startReading();
    }

    titleBar->setText(m_day.isValid() ? DateUtils::DateToString(m_day) : QString());
    if (!m_day.isValid() || ptgHdlr->getPrevPointage(m_day).isNull())
        prevDay->hide();
    if (!m_day.isValid() || ptgHdlr->getNextPointage(m_day).isNull())
        nxtDay->hide();
}

// Without a valid day nothing is asked of the database and the error message comes at once.
// Otherwise the read reports through the three listeners, and the result or the error removes
// them.
void listePersonnes::startReading() {
    if (!m_day.isValid()) {
        onReadError();
        return;
    }
    persHdlr->addEventListener(
        sqlHandlerEvent::RESULT, [this](Event&) { onResult(); }, this);
    persHdlr->addEventListener(
        SQLErrorEvent::ERROR, [this](Event&) { onReadError(); }, this);
    persHdlr->addEventListener(
        ProgressEvent::PROGRESS, [this](Event& e) { onProgress(e); }, this);
    persHdlr->getAsynchAllPersonne(m_day, listParents ? *listParents : CritereList{});
}

void listePersonnes::onProgress(Event& event) {
    const auto& progress = static_cast<const ProgressEvent&>(event);
    // A total of 0 would divide by zero. With 30 of 120 read the text ends in 25,0 %, with the
    // French decimal comma.
    if (!waitingpopup || progress.bytesTotal() <= 0)
        return;
    const double percent = double(progress.bytesLoaded()) * 100.0 / double(progress.bytesTotal());
    waitingpopup->msg->setText(PROGRESSION +
                               QLocale(QLocale::French, QLocale::France).toString(percent, 'f', 1) +
                               QStringLiteral(" %"));
}

void listePersonnes::onResult() {
    persHdlr->removeListenersOf(this);
    setChildren(std::make_shared<CollectionView>(CollectionView::makeSource(persHdlr->ListePersonne)));
    childrenShown();
}

// Also called straight from startReading, when no listener was attached. Of the two answers, one
// goes back to the first view and the other one view back.
void listePersonnes::onReadError() {
    persHdlr->removeListenersOf(this);
    closeWaitingPopup();
    popupInf = PopUpUtils::showMessage(this, AUCUN_POINTAGE, popupInfo::TYPE_OUINON,
                                       {{QStringLiteral("btn2Click"),
                                         [this] {
                                             if (navigator())
                                                 navigator()->popToFirstView();
                                         }},
                                        {QStringLiteral("btnClick"), [this] {
                                             if (navigator())
                                                 navigator()->popView();
                                         }}});
}

void listePersonnes::childrenShown() {
    totalisation();
    botBar->insertRightElement(btnTri, 0);
    btnTri->show();
    logHandler::getInstance()->info(QStringLiteral("Fin de création de la liste des personnes."));
    closeWaitingPopup();
}

void listePersonnes::setChildren(std::shared_ptr<CollectionView> children) {
    _enfant = children ? std::move(children) : std::make_shared<CollectionView>();
    // The collection outlives this screen in its saved state: the filter is
    // set anew by every screen that shows it.
    _enfant->setFilterFunction([this](const QVariant& item) {
        const auto child = childOf(item);
        return child && nameFilter(*child);
    });
    listPers->setSortLabel(ListePointage::SORT_NOM);
    listPers->setDataProvider(_enfant);
}

// Matches the start of either name: the filter "ma" keeps a child whose name or first name begins
// with Ma, not one that has it further on. m_filterText must already be in lower case; an empty
// one keeps everybody.
bool listePersonnes::nameFilter(const personne& child) const {
    return m_filterText.isEmpty() || child.Nom().toLower().startsWith(m_filterText) ||
           child.Prenom().toLower().startsWith(m_filterText);
}

void listePersonnes::applyFilter() {
    m_filterText = filterKey(head->recherche()->text());
    if (_enfant)
        _enfant->refresh();
}

void listePersonnes::applySort() {
    if (!_enfant)
        return;
    const bool byPrenom = TriPrenom->isChecked();
    listPers->setSortLabel(byPrenom ? ListePointage::SORT_PRENOM : ListePointage::SORT_NOM);
    // Shared by the copies of the sort function, which the collection can keep after this screen
    // is gone; for the same reason the function does not capture this.
    auto collator = std::make_shared<QCollator>(QLocale(QLocale::French, QLocale::France));
    _enfant->setSortFunction([collator, byPrenom](const QVariant& a, const QVariant& b) {
        const auto left = childOf(a), right = childOf(b);
        // By name, equal names fall through to the first name. By first name there is no second
        // key, so equal ones compare as equal.
        if (!byPrenom) {
            const int nom = collator->compare(left->Nom(), right->Nom());
            if (nom != 0)
                return nom < 0;
        }
        return collator->compare(left->Prenom(), right->Prenom()) < 0;
    });
    _enfant->refresh();
}

QList<std::shared_ptr<personne>> listePersonnes::shownChildren() const {
    QList<std::shared_ptr<personne>> out;
    if (_enfant)
        for (const QVariant& item : _enfant->items())
            if (auto child = childOf(item))
                out.append(child);
    return out;
}

void listePersonnes::totalisation() {
    head->initTotalisation(shownChildren());
}

void listePersonnes::onQuestion(Event& event) {
    const auto& question = static_cast<const QuestionEvent&>(event);
    // The answer comes after the dispatch has ended, so a clone of the event is kept; the cast
    // relies on clone returning the same type.
    evt = std::shared_ptr<QuestionEvent>(static_cast<QuestionEvent*>(question.clone().release()));
    popupInf = PopUpUtils::showMessage(this, evt->msgQuestion(), popupInfo::TYPE_ANNULATION_PTG,
                                       {{QStringLiteral("btnClick"), [this] { answerQuestion(false); }},
                                        {QStringLiteral("btn2Click"), [this] { answerQuestion(true); }},
                                        {QStringLiteral("btn3Click"), [this] { cancelQuestion(); }}});
}

// Taking the question out of evt makes it a single answer: a second click finds null and stops.
// stamp tells whether the record gets the current time or none.
void listePersonnes::answerQuestion(bool stamp) {
    const std::shared_ptr<QuestionEvent> question = std::move(evt);
    auto record = question ? std::dynamic_pointer_cast<ptgPresence>(question->objPtg()) : nullptr;
    if (!record)
        return;
    auto* box = qobject_cast<ptgPresenceButton*>(question->objGraphPtg());
    const SavedRecord before(record);
    // The tapped button gives the value, since it already shows the new state; without a button
    // the value in the event is used.
    markPresence(*record, box ? box->selected() : question->valPtg(),
                 stamp ? QVariant(Clock::now()) : QVariant());
    if (!ptgHdlr->setPointage(*record)) {
        // Shown as it is stored: as before the tap.
        before.restore();
        if (box)
            box->setSelected(before.selected);
        showMessage(ptgPresence::MSG_NON_ENREGISTRE, popupInfo::TYPE_SIMPLE);
        return;
    }
    head->setTotalisation(question->CodeActi(), question->CodeEle(), question->CodeCreneau(),
                          question->valPtg());
}

void listePersonnes::cancelQuestion() {
    const std::shared_ptr<QuestionEvent> question = std::move(evt);
    // The tap had already flipped the button, so flipping it again brings back what the record
    // holds, which was not written.
    if (auto* box = question ? qobject_cast<ptgPresenceButton*>(question->objGraphPtg()) : nullptr)
        box->setSelected(!box->selected());
}

void listePersonnes::onHoraireErreur(Event& event) {
    const auto& error = static_cast<const ErreurEvent&>(event);
    if (!error.msgErreur().isEmpty())
        showMessage(error.msgErreur(), popupInfo::TYPE_SIMPLE);
}

void listePersonnes::showMessage(const QString& text, int type) {
    popupInf = PopUpUtils::showMessage(this, text, type);
}

// Sets one column, given by activity, element and time slot, for the children shown, in a single
// transaction. Records are changed in memory as the loop goes and put back together if a write or
// the commit fails.
void listePersonnes::selectAll(headerClickEvent& click) {
    if (!head->isUpdatable())
        return;
    SqlConnection* connection = sqlHandler::getInstance()->sqlConnection();
    QList<SavedRecord> changed;
    bool seen = false;
    SqlConnection::Transaction transaction(connection);
    // ok carries the state through: a transaction that did not begin stops the loop at its first
    // child and ends in the failure branch.
    bool ok = transaction.begun();
    // Taken once, so the records changed in this column carry the same time.
    const QDateTime now = Clock::now();
    for (const std::shared_ptr<personne>& child : shownChildren()) {
        if (!ok)
            break;
        const auto activite = child->getActivite(click._activite);
        const auto subItem = activite ? activite->getSubElement(click._element, click._creneau) : nullptr;
        const auto record =
            subItem ? std::dynamic_pointer_cast<ptgPresence>(subItem->getPointage(click._creneau)) : nullptr;
        if (!record)
            continue;
        // Set before the test for an unchanged record, so that a column already in the wanted
        // state still gets its button text switched.
        seen = true;
        // Records that already have the value are not written and keep the time they had.
        if (record->selected == click.allSelected)
            continue;
        // Saved before the change and before the write, so the record whose write fails is put
        // back too.
        changed.append(SavedRecord(record));
        markPresence(*record, click.allSelected, now);
        ok = ptgHdlr->setPointage(*record, false);
    }
    ok = ok && transaction.commit();
    if (!ok) {
        // All or nothing: the column shows what the database holds.
        transaction.rollback();
        for (const SavedRecord& record : changed)
            record.restore();
        totalisation();
        showMessage(ECHEC_COLONNE, popupInfo::TYPE_SIMPLE);
        return;
    }
    totalisation();
    if (seen && click.obj)
        click.obj->setText(click.allSelected ? TOUT_DESELECTIONNER : TOUT_SELECTIONNER);
}

void listePersonnes::onLabelClick() {
    const auto child = childOf(listPers->selectedItem());
    if (!child)
        return;
    // Saved before the push so that the view can be rebuilt from its data when the child's screen
    // is closed.
    sauvegarderEtat();
    if (navigator())
        navigator()->pushView(listeInfosFactory(), ScreenData(child));
}

// Replaces the screen data with a state that takeScreenData reads first. The collection is shared,
// not copied, so its children come back with their current records without a new read.
void listePersonnes::sauvegarderEtat() {
    auto saved = std::make_shared<PersonnePersistenceList>();
    saved->dp = _enfant;
    saved->contxt = CONTEXTE;
    saved->compt = compteur;
    saved->date = currentDate;
    saved->listParents = listParents;
    saved->filterstring = head->recherche()->text();
    saved->verticalScrollPosition = listPers->verticalScrollPosition();
    setData(ScreenData(saved));
    m_saved = saved;
}

void listePersonnes::waitForScrollPosition(double position) {
    // The row area has no height until the first layout that gives it one.
    auto tokens = std::make_shared<std::pair<EventDispatcher::Token, EventDispatcher::Token>>();
    // Two steps: the new data provider comes first, then the first update that finds the row area
    // with a height; before that there is no range to scroll in. The tokens are shared because a
    // listener must know its own token, which exists only after it was attached.
    tokens->first = listPers->addEventListener(
        PooledList::DATA_PROVIDER_CHANGED,
        [this, position, tokens](Event&) {
            listPers->removeEventListener(tokens->first);
            tokens->second = listPers->addEventListener(
                PooledList::UPDATE_COMPLETE,
                [this, position, tokens](Event&) {
                    // Not laid out yet: the listener stays and tries again at the next update.
                    if (listPers->rowArea()->height() < 1)
                        return;
                    listPers->removeEventListener(tokens->second);
                    listPers->setVerticalScrollPosition(qRound(position));
                },
                this);
        },
        this);
}

// Opens the other day in a new instance that reads its children afresh; the filter is not carried
// over. previous sets just the direction passed to the navigator.
void listePersonnes::moveToDay(const QDateTime& day, bool previous) {
    if (day.isNull() || !navigator())
        return;
    ScreenParams params;
    params.compt = compteur;
    params.contxt = contexte;
    params.listParents = listParents;
    params.date = day;
    navigator()->replaceView(ViewFactory::of<listePersonnes>(), ScreenData(params),
                             previous ? ViewNavigator::Direction::Back : ViewNavigator::Direction::Forward);
}

// Moves the rows, then the bar. The comparison keeps a bar that sent the position from being set
// again, which could send it back here.
void listePersonnes::dispatchHorizontalScrollEvent(double position) {
    listPers->dispatchHorizontalScrollEvent(nullptr, position);
    // The bar that sent the position is there already.
    auto* bar = qobject_cast<headerHScroll*>(headHScroll);
    if (m_scrolling && bar && bar->horizontalScrollPosition() != position)
        bar->setHorizontalScrollPosition(position);
}

void listePersonnes::closeWaitingPopup() {
    if (waitingpopup) {
        PopUpManager::removePopUp(waitingpopup);
        waitingpopup->deleteLater();
    }
}
