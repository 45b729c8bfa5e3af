/*
 * Builds children, activities and attendance records in memory, writes the activities to the
 * database, and shows the children in a small screen with a header bar above a list. activity()
 * makes an activity with its sub-items, child() rebuilds such activities for one child with a
 * record on each sub-item, and store() saves them. init() then gives the same grid to the bar and
 * to the row factory. From there the bar's events filter the shared view or change the shown
 * children's records, and taps in the list bring the bar's totals up to date.
 */
#include "GridFixture.h"

#include "comps/AdvancedTextInput.h"
#include "comps/ListePointage.h"
#include "comps/header.h"
#include "comps/headerHScroll.h"
#include "events/ErreurEvent.h"
#include "events/QuestionEvent.h"
#include "events/headerClickEvent.h"
#include "handler/activiteHandler.h"
#include "handler/disciplineHandler.h"
#include "handler/elementHandler.h"
#include "handler/parametreHandler.h"
#include "handler/pointageHandler.h"
#include "handler/sqlHandler.h"
#include "model/Activite.h"
#include "model/discipline.h"
#include "model/element.h"
#include "model/fichier.h"
#include "model/personne.h"
#include "model/ptgHoraire.h"
#include "model/ptgPresence.h"
#include "platform/Clock.h"
#include "platform/SqlConnection.h"
#include "platform/widgets/ItemRenderer.h"
#include "renderers/GridRowFactory.h"
#include "renderers/PtgRenderer.h"
#include "renderers/PtgRendererHScroll.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace GridFixture {
namespace {
// Errors are dropped here: the engine gets a null error pointer and its return value is not read.
void run(const QString& sql, const SqlParameters& params = {}) {
    SqlResult result;
    sqlHandler::getInstance()->sqlConnection()->engine()->run(sql, params, &result, nullptr);
}

// The slot is kept for a discipline only; an element made from the same Sub has none set. Without
// a label, the code E1 gives "Lib E1".
std::shared_ptr<SubListe> makeSub(const QString& codeActi, const Sub& s, int isTap) {
    const QString label = s.label.isEmpty() ? QStringLiteral("Lib ") + s.code : s.label;
    if (isTap) {
        auto d = std::make_shared<discipline>();
        d->setCodeDiscipline(s.code);
        d->setCodeActi(codeActi);
        d->setCodeCreneau(s.creneau);
        d->setLibelleDisc(label);
        d->setTypePtg(s.typePtg);
        d->setPtgAuto(s.ptgAuto);
        return d;
    }
    auto e = std::make_shared<element>();
    e->setCodeElement(s.code);
    e->setCodeActi(codeActi);
    e->setLibelleElem(label);
    e->setTypePtg(s.typePtg);
    e->setPtgAuto(s.ptgAuto);
    return e;
}
} // namespace

void buildTables() {
    // Nothing is called on these four objects: creating them is what does the work, so they must
    // stay although they look unused.
    elementHandler elements;
    disciplineHandler disciplines;
    activiteHandler activites;
    pointageHandler pointages;
}

void clearTables() {
    for (const char* table : {"MB_POINTAGE", "MB_ELEMENT", "MB_DISCIPLINE", "MB_ACTIVITE"})
        run(QStringLiteral("DELETE FROM ") + QLatin1String(table));
}

std::shared_ptr<Activite> activity(const QString& code, const QString& kind, const QList<Sub>& subs,
                                   int isTap, const QString& label) {
    auto a = std::make_shared<Activite>();
    a->CodeActi = code;
    a->CodeActiEdi = code;
    a->LibelleActi = label.isEmpty() ? QStringLiteral("Activité ") + code : label;
    a->TypePtg = kind;
    a->IsTap = isTap;
    for (const Sub& s : subs) {
        auto sub = makeSub(code, s, isTap);
        // The unchecked casts hold because makeSub() got the same isTap: non-zero makes a
        // discipline, zero an element.
        if (isTap)
            a->ListeDisciplines.append(std::static_pointer_cast<discipline>(sub));
        else
            a->ListeElements.append(std::static_pointer_cast<element>(sub));
    }
    return a;
}

std::shared_ptr<fichier> day(int etat) {
    auto f = std::make_shared<fichier>();
    f->setEtat(etat);
    return f;
}

// The child gets activities and sub-items of its own, so the records added here do not land on the
// grid's objects or on those of another child built from the same grid.
std::shared_ptr<personne> child(const QString& code, const QString& nom, const QString& prenom,
                                const QString& sexe, const QList<std::shared_ptr<Activite>>& grid,
                                const QString& prevu, const QStringList& only) {
    auto p = std::make_shared<personne>();
    p->setCodePers(code);
    p->setNom(nom);
    p->setPrenom(prenom);
    p->setSexe(sexe);
    for (const std::shared_ptr<Activite>& g : grid) {
        // An empty `only` keeps the whole grid; otherwise the child lacks the activities whose
        // code is not listed.
        if (!only.isEmpty() && !only.contains(g->CodeActi))
            continue;
        QList<Sub> subs;
        // The sub-items go back to plain Sub values, from which activity() makes new objects. The
        // values must follow the order of Sub's fields.
        for (const std::shared_ptr<SubListe>& s : g->getSubList())
            subs.append(Sub{s->getCode(), s->TypePtg(), s->PtgAuto(), s->getCreneau(), s->getLibell()});
        auto a = activity(g->CodeActi, g->TypePtg, subs, g->IsTap, g->LibelleActi);
        a->CodePers = code;
        for (const std::shared_ptr<SubListe>& s : a->getSubList()) {
            // The activity's kind can override the sub-item's type: under HORAIRE each sub-item
            // gets a ptgPresence, whatever its own type says.
            const bool presence =
                s->TypePtg() == element::TYPE_PTG_PRESENCE || g->TypePtg == Activite::HORAIRE;
            std::shared_ptr<ptg> r;
            if (presence)
                r = std::make_shared<ptgPresence>();
            else {
                auto h = std::make_shared<ptgHoraire>();
                h->setPtgAuto(s->PtgAuto());
                r = h;
            }
            r->setCodePers(code);
            r->setCodeActi(g->CodeActi);
            // A discipline's record needs the slot besides the code, since the same discipline can
            // be found in several slots.
            if (g->IsTap) {
                r->setCodeDiscipline(s->getCode());
                r->setCodeCreneau(s->getCreneau());
            } else {
                r->setCodeElement(s->getCode());
            }
            r->setNumeroDossier(QStringLiteral("D") + code);
            r->setJour(kDay);
            r->setIndicateurPrevu(prevu);
            // The real indicator starts equal to the expected one, so a new record shows no
            // difference between them.
            r->setIndicateurReel(prevu);
            r->setLsheudeb(900);
            r->setLsheufin(1800);
            if (auto* e = dynamic_cast<element*>(s.get()))
                e->ListePointages.append(r);
            else if (auto* d = dynamic_cast<discipline*>(s.get()))
                d->ListePointages.append(r);
        }
        p->ListeActivites.append(a);
    }
    return p;
}

// Saves activities and sub-items only; the attendance records of child() stay in memory.
void store(const personne& child) {
    for (const std::shared_ptr<Activite>& a : child.ListeActivites) {
        // One code fills both code columns, as activity() also does. The validity is fixed to
        // March 2026, so a query by date finds these rows only for a day of that month.
        run("INSERT INTO MB_ACTIVITE (CodeActi, CodeActiEdi, CodePers, DateDebut, DateFin, TypePtg, ordre, "
            "IsTap) "
            "VALUES (:a, :a, :p, '2026-03-01', '2026-03-31', :t, 1, :tap)",
            {{":a", a->CodeActi}, {":p", child.CodePers()}, {":t", a->TypePtg}, {":tap", a->IsTap}});
        for (const std::shared_ptr<SubListe>& s : a->getSubList())
            run("INSERT INTO MB_ELEMENT (CodeElement, CodePers, CodeActi, TypePtg, PtgAuto, ordre) "
                "VALUES (:e, :p, :a, :t, :auto, 1)",
                {{":e", s->getCode()},
                 {":p", child.CodePers()},
                 {":a", a->CodeActi},
                 {":t", s->TypePtg()},
                 {":auto", s->PtgAuto()}});
    }
}
} // namespace GridFixture

StandInGridScreen::StandInGridScreen(QWidget* parent) : View(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    list = new ListePointage(this);
    layout->addWidget(list, 1);
    list->setLstPersView(this);
    // makeBar() needs the layout to exist already. It inserts the bar at index 0, which puts it
    // above the list added before it.
    makeBar(false);

    // The bar is read through `this` at each tap, so the listener keeps working after init() has
    // replaced the bar.
    list->addEventListener(ItemRenderer::CLICK, [this](Event&) {
        ++taps;
        bar->initTotalisation(shownChildren());
    });
    list->addEventListener(QStringLiteral("ptgPresenceQuestion"),
                           [this](Event& e) { questions << static_cast<QuestionEvent&>(e).msgQuestion(); });
    list->addEventListener(QStringLiteral("ptgHoraireErreur"),
                           [this](Event& e) { errors << static_cast<ErreurEvent&>(e).msgErreur(); });
}

// Listeners go with the bar they were added to, so a new bar must be wired here again. The old one
// is deleted at once: do not call this from one of its own events.
void StandInGridScreen::makeBar(bool scrolling) {
    delete bar;
    bar = scrolling ? new headerHScroll(this) : new header(this);
    static_cast<QVBoxLayout*>(layout())->insertWidget(0, bar);
    bar->setLstPersView(this);
    bar->addEventListener(header::INPUT_CHANGE, [this](Event&) {
        const QString text = bar->recherche()->text().toLower();
        // The text is captured by value and sought anywhere in name, space, first name, without
        // regard to case: "n l" keeps Martin Lea, and an empty text keeps everyone. The view must
        // have been set by init() before anything is typed.
        view->setFilterFunction([text](const QVariant& v) {
            const auto p = v.value<std::shared_ptr<personne>>();
            return (p->Nom() + QLatin1Char(' ') + p->Prenom()).toLower().contains(text);
        });
        view->refresh();
    });
    bar->addEventListener(headerClickEvent::ENABLE_CHANGED, [this](Event& e) {
        auto& click = static_cast<headerClickEvent&>(e);
        pointageHandler store;
        SqlConnection* db = sqlHandler::getInstance()->sqlConnection();
        // One transaction holds the writes for all the shown children, so they are committed
        // together.
        db->begin();
        // Children hidden by the filter are left as they are, and so is a child whose record at
        // this place is absent or not a ptgPresence.
        for (const std::shared_ptr<personne>& child : shownChildren())
            if (auto r = std::dynamic_pointer_cast<ptgPresence>(
                    child->getPointage(click._activite, click._element, click._creneau))) {
                r->setSelected(click.allSelected);
                r->setDatePtg(Clock::now());
                store.setPointage(*r, false);
            }
        db->commit();
        // The totals are counted again only now, once the records hold their new state.
        bar->initTotalisation(shownChildren());
        if (click.obj)
            click.obj->setText(click.allSelected ? QStringLiteral("Tout déselectionner")
                                                 : header::TOUT_SELECTIONNER);
    });
}

StandInGridScreen::~StandInGridScreen() = default;

void StandInGridScreen::init(const std::shared_ptr<fichier>& day,
                             const QList<std::shared_ptr<Activite>>& grid,
                             const QList<std::shared_ptr<personne>>& people) {
    children = people;
    // A parameter without a value counts as "not scrolling", as does a text other than "true".
    scrolling = parametreHandler().getParametre(QStringLiteral("PA_HSCROLL")).value_or(QString()) ==
                QStringLiteral("true");
    // This must come before the bar receives its activities, because makeBar() deletes the current
    // bar. Without scrolling, the present bar stays.
    if (scrolling)
        makeBar(true);
    bar->setActivites(grid);
    bar->setIsUpdatable(day->etat() != fichier::ETAT_TERMINE);
    list->setItemRenderer(gridRowFactory(scrolling, day, grid));
    // The list and the screen share this view, so a filter set from the bar also narrows
    // shownChildren().
    view = std::make_shared<CollectionView>(CollectionView::makeSource(people));
    list->setDataProvider(view);
}

void StandInGridScreen::dispatchHorizontalScrollEvent(double position) {
    headerPositions << position;
    list->dispatchHorizontalScrollEvent(nullptr, position);
    // The position is compared first, so a bar that already stands there is not set again. With
    // the plain header the cast gives null and only the list is moved.
    if (auto* scrollingBar = qobject_cast<headerHScroll*>(bar);
        scrollingBar && scrollingBar->horizontalScrollPosition() != position)
        scrollingBar->setHorizontalScrollPosition(position);
}

QList<std::shared_ptr<personne>> StandInGridScreen::shownChildren() const {
    QList<std::shared_ptr<personne>> out;
    // Before init() there is no view, and the result is an empty list.
    if (view)
        for (const QVariant& v : view->items())
            out.append(v.value<std::shared_ptr<personne>>());
    return out;
}

// Null when the renderer at that index is not of this type, so a test must check the result before
// using it.
PtgRenderer* StandInGridScreen::rowOf(int index) const {
    return qobject_cast<PtgRenderer*>(list->rendererAt(index));
}

PtgRendererHScroll* StandInGridScreen::scrollingRowOf(int index) const {
    return qobject_cast<PtgRendererHScroll*>(list->rendererAt(index));
}

// Null as long as the plain header is in place, that is, until init() has found scrolling switched
// on.
headerHScroll* StandInGridScreen::scrollingBar() const {
    return qobject_cast<headerHScroll*>(bar);
}
