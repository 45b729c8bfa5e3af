/*
 * Builds and drives the cells of one attendance row: hour selectors paired with hour buttons,
 * presence buttons and tick images, held in a table by activity code and then by sub-item id.
 * initActi makes the widgets, and bind reuses them for one child after another by showing, hiding
 * and wiring them. A click on a cell goes to the child's attendance records, whose answering
 * events come back here to update cells, to be passed on through the row, or to open a selector.
 * Answers that would rebind the row in the middle of a dispatch are kept pending, and flushPending
 * carries them out. The day and the activities have to be set before a binding has cells to show.
 */
#include "renderers/PtgRowCells.h"

#include "comps/ListePointage.h"
#include "comps/ptgHoraireButton.h"
#include "comps/ptgPresenceButton.h"
#include "events/DateSelectorEvent.h"
#include "events/ErreurEvent.h"
#include "events/HoraireChangeEvent.h"
#include "events/QuestionEvent.h"
#include "events/ptgChangeEvent.h"
#include "handler/logHandler.h"
#include "model/Activite.h"
#include "model/SubListe.h"
#include "model/element.h"
#include "model/fichier.h"
#include "model/personne.h"
#include "model/ptgHoraire.h"
#include "model/ptgPresence.h"
#include "platform/Directories.h"
#include "platform/widgets/ItemRenderer.h"
#include "platform/widgets/MouseEvent.h"
#include "renderers/DateSelectorComponent.h"
#include "utils/dateutils/DateUtils.h"

#include <QLabel>
#include <QPainter>
#include <QSet>
#include <QSvgRenderer>
#include <QTimer>
#include <cmath>

namespace {
// Listeners are matched by these strings, so each must equal the type under which its event is
// dispatched. The click type is heard in two places: on the cells, for the records, and on the
// row, for flushPending.
const QString HORAIRE_CLICK = QStringLiteral("ptgHoraireClick");
const QString HORAIRE_CHANGE = QStringLiteral("ptgHoraireChange");
const QString HORAIRE_ERREUR = QStringLiteral("ptgHoraireErreur");
const QString PRESENCE_QUESTION = QStringLiteral("ptgPresenceQuestion");
const QString SELECTOR_RETURN = QStringLiteral("DateSelectorRetour");

// Present or absent as the hour cells read a record: by the entered value once
// entered, else by the expected one.
bool countsAs(const ptg& record, const QString& value) {
    // Example: a record expected present but entered absent counts as absent once DatePtg is
    // valid, and as present before that. An indicator equal to neither value makes both questions
    // false.
    return record.DatePtg().isValid() ? record.IndicateurReel() == value : record.IndicateurPrevu() == value;
}

// Asks isVisibleTo the parent rather than isVisible, so the widget's own state is compared even
// while the row itself is off screen. A null widget is accepted, which lets callers pass cells
// that were not built.
void setShown(QWidget* w, bool shown) {
    if (w && w->isVisibleTo(w->parentWidget()) != shown)
        w->setVisible(shown);
}

void setPairShown(const PtgRowCells::HourPair& pair, bool selector, bool button) {
    setShown(pair.CB, selector);
    setShown(pair.BU, button);
}

// A child's record of a sub-item that is not of the kind the grid shows there
// (hours where presences are taken, or the other way): its cells stay hidden,
// and the log says so once per run (rows are bound again at every scroll).
void logUnshown(const personne& child, const QString& codeActi, const SubListe& sub, bool presenceExpected) {
    // Shared by all rows. The key joins child, activity and sub-item id, so one child with two
    // mismatched sub-items gives two log lines, however often its row is bound.
    static QSet<QString> logged;
    const QString key = child.CodePers() + QLatin1Char('/') + codeActi + QLatin1Char('/') + sub.getId();
    if (logged.contains(key))
        return;
    logged.insert(key);
    logHandler::getInstance()->error(
        QStringLiteral("Pointage non affiché dans la grille : enfant ") + child.CodePers() +
        QStringLiteral(", activité ") + codeActi + QStringLiteral(", sous-élément ") + sub.getCode() +
        QStringLiteral(" (créneau ") + QString::number(sub.getCreneau()) + QStringLiteral(") : ") +
        (presenceExpected ? QStringLiteral("pointage horaire, pointage de présence attendu")
                          : QStringLiteral("pointage de présence, pointage horaire attendu")));
}

// The table of the hour cells of an hours sub-item.
void showPairFor(const PtgRowCells::HourPair& pair, const ptg& record, const QDateTime& hour) {
    // Present with a valid hour shows the selector; present without an hour, or absent, shows the
    // button. A record that counts as neither, with a valid hour, shows nothing.
    setPairShown(pair, countsAs(record, ptg::PRESENT) && hour.isValid(),
                 countsAs(record, ptg::ABSENT) || !hour.isValid());
}
} // namespace

// The rebind callback has to bind the row again to its current child; flushPending calls it after
// an accepted hour. Listeners are registered with the row as their owner, which is what
// detachFromPrevious relies on to remove them from records.
PtgRowCells::PtgRowCells(ItemRenderer* row, QWidget* cellParent, std::function<void()> rebind)
    : m_row(row), m_cellParent(cellParent), m_rebind(std::move(rebind)) {
    // A cell's hour reaches the row once every record on the cell has heard it:
    // what their answers asked for is done then.
    m_row->addEventListener(
        HORAIRE_CLICK, [this](Event&) { flushPending(); }, m_row);
}

PtgRowCells::~PtgRowCells() = default;

// Without a day the answer is false, the same as for a day still open.
bool PtgRowCells::termine() const {
    return m_fichier && m_fichier->etat() == fichier::ETAT_TERMINE;
}

void PtgRowCells::setFichier(std::shared_ptr<fichier> day) {
    // Stored before initActi runs, because termine() reads m_fichier and not the day passed as an
    // argument.
    m_fichier = std::move(day);
    initActi(m_activites, m_fichier);
}

void PtgRowCells::setActivites(const QList<std::shared_ptr<Activite>>& activites) {
    m_activites = activites;
    initActi(m_activites, m_fichier);
}

// Renders an SVG asset into a square pixmap and caches it for all rows under a key such as
// imgFille@16. An asset that is missing or invalid gives a transparent pixmap, which is cached
// too, so the file is not tried again.
QPixmap PtgRowCells::image(const QString& name, int size) {
    static QHash<QString, QPixmap> cache;
    const QString key = name + QLatin1Char('@') + QString::number(size);
    auto it = cache.find(key);
    if (it != cache.end())
        return *it;
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QSvgRenderer svg(Directories::applicationFile(QStringLiteral("assets/") + name + QStringLiteral(".svg")));
    if (svg.isValid()) {
        QPainter painter(&pixmap);
        svg.render(&painter, QRectF(0, 0, size, size));
    }
    return *cache.insert(key, pixmap);
}

// Makes the two widgets that share one hour cell, both hidden until a binding chooses one. With
// withCodes false the selector carries no sub-item code: dateSelectRetour reads that empty code as
// a pair standing for the whole activity. The widgets belong to m_cellParent.
PtgRowCells::HourPair PtgRowCells::makePair(const QString& codeActi, const QString& codeEle, int creneau,
                                            int typeHeure, bool withCodes) {
    HourPair pair;
    pair.CB = new DateSelectorComponent(m_cellParent);
    pair.CB->setCodeActi(codeActi);
    if (withCodes) {
        pair.CB->setCodeEle(codeEle);
        pair.CB->setCodeCreneau(creneau);
    }
    pair.CB->setTypeHeure(typeHeure);
    pair.CB->setTime(pair.CB->time());
    pair.CB->hide();
    pair.BU = new ptgHoraireButton(m_cellParent);
    pair.BU->setTypeHeure(typeHeure);
    pair.BU->hide();
    return pair;
}

// The object names of the two labels are also the names of their pictures: layoutCells passes them
// to image(), so renaming a label changes the asset it loads. In grouped mode the labels sit
// inside GROUP, and it is GROUP that gets placed in the column. Mouse events pass through to what
// lies beneath.
PtgRowCells::Images PtgRowCells::makeImages() {
    Images images;
    QWidget* parent = m_cellParent;
    if (imagesGrouped) {
        images.GROUP = new QWidget(m_cellParent);
        images.GROUP->setObjectName(QStringLiteral("GROUP"));
        images.GROUP->setAttribute(Qt::WA_TransparentForMouseEvents);
        parent = images.GROUP;
    }
    images.COCHE = new QLabel(parent);
    images.COCHE->setObjectName(QStringLiteral("imgCocher"));
    images.DECOCHE = new QLabel(parent);
    images.DECOCHE->setObjectName(QStringLiteral("imgDecocher"));
    for (QLabel* l : {images.COCHE.data(), images.DECOCHE.data()}) {
        l->setAlignment(Qt::AlignCenter);
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    return images;
}

// Needs the row's label to exist, so the rows call it from createChildren after the base class has
// run. Calling it twice would add a second click listener to the name.
void PtgRowCells::attachToRow() {
    m_row->setIconSize(16, 16);
    m_row->setIconFunction(
        [this](const QVariant& v) { return getIcon(v.value<std::shared_ptr<personne>>()); });
    m_row->labelDisplay()->addEventListener(
        ItemRenderer::CLICK,
        [this](Event&) {
            if (auto* list = qobject_cast<ListePointage*>(m_row->owner()))
                list->dispatchLabelClickEvent();
        },
        m_row);
}

void PtgRowCells::setRowData(const QVariant& data) {
    const auto child = data.value<std::shared_ptr<personne>>();
    if (!child)
        return;
    auto* list = qobject_cast<ListePointage*>(m_row->owner());
    // Read at each binding and captured by value, so a new sort label reaches a row when it is
    // next bound. Sorting by SORT_PRENOM puts Prenom before Nom; any other sort, or an owner that
    // is not a ListePointage, puts Nom first.
    const bool prenomFirst = list && list->sortLabel() == ListePointage::SORT_PRENOM;
    m_row->setLabelFunction([prenomFirst](const QVariant& v) {
        const auto p = v.value<std::shared_ptr<personne>>();
        return prenomFirst ? p->Prenom() + QLatin1Char(' ') + p->Nom()
                           : p->Nom() + QLatin1Char(' ') + p->Prenom();
    });
    // The base setData that follows is called by its qualified name on purpose: the row's own
    // override calls this method, and a virtual call would recurse without end.
    bind(child);
    // Label and icon, then the layout of the cells the binding showed.
    m_row->ItemRenderer::setData(data);
}

// With a 16 pixel icon in a row 50 high, the icon stands at x 5, y 17 and the name starts at x 31.
// The text is elided from the row's full label, not from what the widget shows, so a name cut in a
// narrow row comes back whole when the row widens.
void PtgRowCells::placeNameAndIcon(int height, int labelWidth) {
    QLabel* label = m_row->labelDisplay();
    QLabel* icon = m_row->iconDisplay();
    const QSize iconSize = m_row->iconSize();
    const int labelH = m_row->label().isEmpty() ? 0 : label->sizeHint().height();
    icon->setGeometry(5, int(std::lround((height - iconSize.height()) / 2.0)), iconSize.width(),
                      iconSize.height());
    label->setGeometry(15 + iconSize.width(), int(std::lround((height - labelH) / 2.0)), labelWidth, labelH);
    label->setText(label->fontMetrics().elidedText(m_row->label(), Qt::ElideRight, labelWidth));
}

// Every widget of a column gets the same rectangle, hidden ones included, so swapping a selector
// for its button needs no new layout. Unchanged geometry is skipped, since this runs again on each
// layout of the row.
void PtgRowCells::layoutCells(const std::function<QPoint(int)>& place, int ew) {
    for (const GridColumn& column : std::as_const(m_columns)) {
        const QRect cell(place(column.index), QSize(ew, ew));
        for (QWidget* w : cellsOf(column))
            if (w->geometry() != cell)
                w->setGeometry(cell);
    }
    auto sizeImages = [ew](const Images& images) {
        for (QLabel* l : {images.COCHE.data(), images.DECOCHE.data()}) {
            if (!l)
                continue;
            // Grouped labels fill their group from its origin, because the group already stands at
            // the cell's place. Ungrouped labels were placed as cells themselves by the loop
            // above.
            if (images.GROUP && l->geometry() != QRect(0, 0, ew, ew))
                l->setGeometry(0, 0, ew, ew);
            // A label without a picture has a pixmap of width 0, so its first layout loads one;
            // later layouts load another just when the cell size changes.
            if (l->pixmap().width() != ew)
                l->setPixmap(image(l->objectName(), ew));
        }
    };
    for (const ActiEntry& a : std::as_const(assoActi))
        for (const SubEntry& s : a.subs) {
            sizeImages(s.PRE);
            sizeImages(s.REELimages);
        }
}

// The caller maps a column index to its x. In the scrolling row with cells of 50 the pitch is 55,
// so the line of column 2 falls at 110 and its cell starts at 112. A column that opens a group
// gets a black line in place of the border colour.
void PtgRowCells::drawSeparators(QPainter& painter, int height, const QColor& border,
                                 const std::function<int(int)>& x) const {
    for (const GridColumn& column : m_columns) {
        const int at = x(column.index);
        painter.setPen(QPen(column.opensGroup ? QColor(Qt::black) : border, 1));
        painter.drawLine(at, 0, at, height - 1);
    }
}

// Adds widgets for activities not yet in the table and leaves existing entries alone, so repeated
// calls and duplicate codes build nothing twice. With no activities, no day or no parent it
// returns early, and the table and columns stay as they were.
void PtgRowCells::initActi(const QList<std::shared_ptr<Activite>>& activites,
                           const std::shared_ptr<fichier>& day) {
    if (activites.isEmpty() || !day || !m_cellParent)
        return;
    // Decides the widget kind at build time: an open day gets a presence button per sub-item, a
    // finished day gets images that take no input. Entry mode C leaves out the images of the
    // expected value.
    const bool fin = termine();
    const bool withExpected = GridColumns::entryMode(TypePtg) != QStringLiteral("C");
    for (const std::shared_ptr<Activite>& a : activites) {
        if (!a || assoActi.contains(a->CodeActi))
            continue;
        ActiEntry entry;
        // Hours taken at activity level need one start and one end pair for all the sub-items
        // together, so this entry has no sub entries.
        if (a->TypePtg == Activite::HORAIRE) {
            entry.horaire = true;
            entry.DEB = makePair(a->CodeActi, QString(), 0, HoraireChangeEvent::DEBUT, false);
            entry.FIN = makePair(a->CodeActi, QString(), 0, HoraireChangeEvent::FIN, false);
        } else {
            for (const std::shared_ptr<SubListe>& s : a->getSubList()) {
                if (!s)
                    continue;
                SubEntry sub;
                if (s->TypePtg() == element::TYPE_PTG_HORAIRE) {
                    sub.hours = true;
                    sub.DEB =
                        makePair(a->CodeActi, s->getCode(), s->getCreneau(), HoraireChangeEvent::DEBUT, true);
                    sub.FIN =
                        makePair(a->CodeActi, s->getCode(), s->getCreneau(), HoraireChangeEvent::FIN, true);
                } else if (s->TypePtg() == element::TYPE_PTG_PRESENCE) {
                    sub.presence = true;
                    if (withExpected)
                        sub.PRE = makeImages();
                    if (!fin) {
                        sub.REEL = new ptgPresenceButton(m_cellParent);
                        sub.REEL->setCodeActi(a->CodeActi);
                        sub.REEL->setCodeEle(s->getCode());
                        sub.REEL->setCodeCreneau(s->getCreneau());
                    } else {
                        sub.REELimages = makeImages();
                    }
                }
                // Stored even when the sub-item is of neither kind. Its widget pointers are then
                // null, which setShown, hideSub and cellsOf accept.
                entry.subs.insert(s->getId(), sub);
            }
        }
        assoActi.insert(a->CodeActi, entry);
    }
    // Walked again on each call that gets this far, from the stored activity list, so the column
    // count follows a changed list even when no widget had to be made.
    m_columns = GridColumns::walk(m_activites, TypePtg);
    nbColonne = int(m_columns.size());
}

// Gives null for an unknown sub-item, for one that takes hours, and for one built on a finished
// day, where images stand in the button's place.
ptgPresenceButton* PtgRowCells::getPtgGraph(const QString& codeActi, const QString& code, int creneau) const {
    const SubEntry* e = getPtgGraphTermine(codeActi, code, creneau);
    return e ? e->REEL.data() : nullptr;
}

const PtgRowCells::SubEntry* PtgRowCells::getPtgGraphTermine(const QString& codeActi, const QString& code,
                                                             int creneau) const {
    auto a = assoActi.constFind(codeActi);
    if (a == assoActi.constEnd())
        return nullptr;
    // Rebuilds the key under which initActi stored the entry with getId(), for example A#2 for
    // code A and creneau 2. The two forms must stay the same or every lookup fails. The returned
    // pointer points into the table, so it must not be kept across a call that adds entries.
    auto s = a->subs.constFind(code + QLatin1Char('#') + QString::number(creneau));
    return s == a->subs.constEnd() ? nullptr : &*s;
}

// A non-null result says that the sub-item takes presences. In entry mode C the images inside it
// are still null.
const PtgRowCells::Images* PtgRowCells::getPtgGraphPre(const QString& codeActi, const QString& code,
                                                       int creneau) const {
    const SubEntry* e = getPtgGraphTermine(codeActi, code, creneau);
    return (e && e->presence) ? &e->PRE : nullptr;
}

const PtgRowCells::HourPair* PtgRowCells::getPtgGraphHor(const QString& codeActi, const QString& code,
                                                         int creneau, int typeHeure) const {
    const SubEntry* e = getPtgGraphTermine(codeActi, code, creneau);
    if (!e || !e->hours)
        return nullptr;
    // Any type other than FIN is taken as the start.
    return typeHeure == HoraireChangeEvent::FIN ? &e->FIN : &e->DEB;
}

const PtgRowCells::HourPair* PtgRowCells::getPtgGraphPavun(const QString& codeActi, int typeHeure) const {
    auto a = assoActi.constFind(codeActi);
    if (a == assoActi.constEnd() || !a->horaire)
        return nullptr;
    return typeHeure == HoraireChangeEvent::FIN ? &a->FIN : &a->DEB;
}

// Lists the widgets that layoutCells has to put in one column. An activity-level column is
// answered before the sub-item is touched, since its pair lives in the activity's entry. A grouped
// image cell gives its group alone, so that the labels keep their coordinates inside it.
QList<QWidget*> PtgRowCells::cellsOf(const GridColumn& c) const {
    QList<QWidget*> out;
    auto a = assoActi.constFind(c.activite->CodeActi);
    if (a == assoActi.constEnd())
        return out;
    auto pairWidgets = [&out](const HourPair& p) { out << p.CB.data() << p.BU.data(); };
    auto images = [&out](const Images& i) {
        if (i.GROUP)
            out << i.GROUP.data();
        else
            out << i.COCHE.data() << i.DECOCHE.data();
    };
    if (c.activityLevel()) {
        pairWidgets(c.cell == GridColumn::Cell::End ? a->FIN : a->DEB);
    } else if (auto s = a->subs.constFind(c.subItem->getId()); s != a->subs.constEnd()) {
        switch (c.cell) {
        case GridColumn::Cell::Start:
            pairWidgets(s->DEB);
            break;
        case GridColumn::Cell::End:
            pairWidgets(s->FIN);
            break;
        case GridColumn::Cell::Expected:
            images(s->PRE);
            break;
        case GridColumn::Cell::Entered:
            // The button is there for a day open at build time; the images take its place for a
            // finished one.
            if (s->REEL)
                out << s->REEL.data();
            else
                images(s->REELimages);
            break;
        }
    }
    out.removeAll(nullptr);
    return out;
}

void PtgRowCells::hidePair(const HourPair& pair) {
    setPairShown(pair, false, false);
}

void PtgRowCells::enablePair(const HourPair& pair, bool enabled) {
    if (pair.CB)
        pair.CB->setEnabled(enabled);
    if (pair.BU)
        pair.BU->setEnabled(enabled);
}

// Removes listeners by type, whoever added them: the records' click listeners and the selector's
// return listener both go. The row's own click listener is registered on the row, so it stays and
// flushPending keeps being called.
void PtgRowCells::clearPairListeners(const HourPair& pair) {
    if (pair.CB) {
        pair.CB->removeAllEventListeners(HORAIRE_CLICK);
        pair.CB->removeAllEventListeners(SELECTOR_RETURN);
    }
    if (pair.BU)
        pair.BU->removeAllEventListeners(HORAIRE_CLICK);
}

// Goes through the widgets of both kinds, so the caller need not know which kind the sub-item is;
// those not built are null and skipped.
void PtgRowCells::hideSub(const SubEntry& e) {
    hidePair(e.DEB);
    hidePair(e.FIN);
    for (QWidget* w : {static_cast<QWidget*>(e.PRE.COCHE.data()), static_cast<QWidget*>(e.PRE.DECOCHE.data()),
                       static_cast<QWidget*>(e.REEL.data()), static_cast<QWidget*>(e.REELimages.COCHE.data()),
                       static_cast<QWidget*>(e.REELimages.DECOCHE.data())})
        setShown(w, false);
}

// Makes a record hear the hour entered in a cell. The listener holds the record weakly, so a cell
// does not keep alive a record its child has dropped. onClick may answer at once with a change or
// an error; the raised counter tells acceptedHour and refusedHour to postpone their work. A null
// cell or record is ignored.
void PtgRowCells::attachRecordClick(QWidget* cell, const std::shared_ptr<ptg>& record) {
    auto* dispatcher = dynamic_cast<EventDispatcher*>(cell);
    if (!dispatcher || !record)
        return;
    std::weak_ptr<ptg> weak = record;
    const auto token = dispatcher->addEventListener(
        HORAIRE_CLICK,
        [this, weak](Event& e) {
            // Answers that would rebind the row wait for the end of this
            // dispatch, so that every record on the cell hears the hour.
            ++m_cellDispatch;
            if (auto r = weak.lock())
                r->onClick(e);
            --m_cellDispatch;
        },
        m_row);
    // Kept so that openSelector can remove this one listener without touching those of the other
    // records on the same cell.
    m_clickTokens.insert({cell, record.get()}, token);
}

// Without this a reused row would go on reacting to the records of the child it showed before.
// Listeners are removed by owner, so those of other owners stay, and records already destroyed are
// skipped.
void PtgRowCells::detachFromPrevious() {
    for (const std::weak_ptr<ptg>& weak : std::as_const(m_listenedRecords))
        if (auto r = weak.lock())
            r->removeListenersOf(m_row);
    m_listenedRecords.clear();
    m_clickTokens.clear();
}

// Walks the current child's activities, drops the cell and record listeners that a binding adds,
// and enables or disables the hour pairs according to whether the day is still open. Without a
// child it does nothing.
void PtgRowCells::removeRendererEventListener() {
    if (!m_child)
        return;
    const bool enabled = !termine();
    for (const std::shared_ptr<Activite>& a : std::as_const(m_activites)) {
        const std::shared_ptr<Activite> ca = m_child->getActivite(a->CodeActi);
        auto entry = assoActi.constFind(a->CodeActi);
        if (!ca || entry == assoActi.constEnd())
            continue;
        if (entry->horaire) {
            enablePair(entry->DEB, enabled);
            enablePair(entry->FIN, enabled);
            clearPairListeners(entry->DEB);
            clearPairListeners(entry->FIN);
        }
        for (const std::shared_ptr<SubListe>& s : a->getSubList()) {
            const std::shared_ptr<SubListe> cs = ca->getSubElement(s->getCode(), s->getCreneau());
            if (!cs)
                continue;
            if (ca->TypePtg == Activite::HORAIRE) {
                // Set before the record is asked for, as bind does too, so that both ask for the
                // records of an activity-level hours activity under the same kind.
                cs->setTypePtg(element::TYPE_PTG_PRESENCE);
                if (auto r = cs->getPointage(s->getCreneau())) {
                    r->removeAllEventListeners(HORAIRE_CHANGE);
                    r->removeAllEventListeners(HORAIRE_ERREUR);
                }
                continue;
            }
            auto sub = entry->subs.constFind(s->getId());
            if (sub == entry->subs.constEnd())
                continue;
            if (sub->hours) {
                if (auto r = cs->getPointage(s->getCreneau())) {
                    r->removeAllEventListeners(HORAIRE_CHANGE);
                    r->removeAllEventListeners(HORAIRE_ERREUR);
                }
                enablePair(sub->DEB, enabled);
                enablePair(sub->FIN, enabled);
                clearPairListeners(sub->DEB);
                clearPairListeners(sub->FIN);
            } else if (sub->presence) {
                if (sub->REEL)
                    sub->REEL->removeAllEventListeners(ptgPresenceButton::BUTTON_CLICK);
                if (auto r = cs->getPointage(s->getCreneau())) {
                    r->removeAllEventListeners(ptgChangeEvent::ENABLE_CHANGED);
                    r->removeAllEventListeners(PRESENCE_QUESTION);
                    r->removeAllEventListeners(HORAIRE_ERREUR);
                }
            }
        }
    }
}

// Shows a child in the existing cells. For each grid activity it hides what the child lacks, then
// takes one of two paths: one pair for the whole activity, or cells for each sub-item. A null
// child leaves the row as it is.
void PtgRowCells::bind(const std::shared_ptr<personne>& child) {
    if (!child)
        return;
    // Has to run while m_listenedRecords still names the previous child's records; the loops below
    // fill it again.
    detachFromPrevious();
    m_child = child;
    // Must come after m_child is set, because it walks that child, and before any listener is
    // added below, because it would remove them by type. It also enables hour pairs again on an
    // open day, and the sides without a column are disabled afterwards.
    removeRendererEventListener();
    const bool fin = termine();
    const bool withExpected = GridColumns::entryMode(TypePtg) != QStringLiteral("C");
    EventDispatcher* row = m_row;
    auto listen = [this](const std::shared_ptr<ptg>& r, const QString& type,
                         void (PtgRowCells::*handler)(Event&)) {
        r->addEventListener(
            type, [this, handler](Event& e) { (this->*handler)(e); }, m_row);
    };
    Q_UNUSED(row);

    for (const std::shared_ptr<Activite>& a : std::as_const(m_activites)) {
        auto entryIt = assoActi.constFind(a->CodeActi);
        if (entryIt == assoActi.constEnd())
            continue;
        const ActiEntry& entry = *entryIt;
        const std::shared_ptr<Activite> ca = child->getActivite(a->CodeActi);
        if (!ca) {
            hidePair(entry.DEB);
            hidePair(entry.FIN);
            for (const SubEntry& s : entry.subs)
                hideSub(s);
            continue;
        }
        if (entry.horaire) {
            bool prevu = false;
            std::shared_ptr<ptg> driver;
            // Added once per selector, outside the loop over sub-items. Inside it, an activity
            // with three sub-items would run dateSelectRetour three times for one choice.
            if (!fin)
                for (const HourPair* p : {&entry.DEB, &entry.FIN})
                    if (p->CB)
                        p->CB->addEventListener(
                            SELECTOR_RETURN, [this](Event& e) { dateSelectRetour(e); }, m_row);
            for (const std::shared_ptr<SubListe>& s : a->getSubList()) {
                const std::shared_ptr<SubListe> cs = ca->getSubElement(s->getCode(), s->getCreneau());
                if (!cs)
                    continue;
                cs->setTypePtg(element::TYPE_PTG_PRESENCE);
                const std::shared_ptr<ptg> r = cs->getPointage(s->getCreneau());
                if (!r) {
                    // No record at all is an ordinary case and passes silently. A record that
                    // exists but is not returned under this kind is worth a log line.
                    if (cs->hasPointage(s->getCreneau()))
                        logUnshown(*child, a->CodeActi, *cs, true);
                    continue;
                }
                m_listenedRecords.append(r);
                if (!driver) {
                    // The first grid sub-item the child has drives the cells.
                    driver = r;
                    // All the records receive the click, but the row listens to the answers of the
                    // driver alone: with three sub-items, one entered hour brings one accepted
                    // hour and one rebind request.
                    if (!fin) {
                        listen(r, HORAIRE_CHANGE, &PtgRowCells::onHorairePavunClick);
                        listen(r, HORAIRE_ERREUR, &PtgRowCells::onHorairePavunErreur);
                    }
                    setPairShown(entry.DEB, r->heureDebut().isValid(), !r->heureDebut().isValid());
                    setPairShown(entry.FIN, r->heureFin().isValid(), !r->heureFin().isValid());
                }
                if (!fin)
                    for (const HourPair* p : {&entry.DEB, &entry.FIN}) {
                        attachRecordClick(p->CB, r);
                        attachRecordClick(p->BU, r);
                    }
                // One sub-item expected present is enough to mark both buttons as expected.
                prevu = prevu || r->IndicateurPrevu() == ptg::PRESENT;
                if (r->heureFin().isValid() && entry.FIN.CB)
                    entry.FIN.CB->setTime(r->heureFin());
                if (r->heureDebut().isValid() && entry.DEB.CB)
                    entry.DEB.CB->setTime(r->heureDebut());
            }
            // With no usable record there is nothing to enter, and a finished day shows no
            // activity-level hour cells, so this undoes what the driver may have shown above.
            if (!driver || fin) {
                hidePair(entry.DEB);
                hidePair(entry.FIN);
            }
            for (const HourPair* p : {&entry.DEB, &entry.FIN})
                if (p->BU)
                    p->BU->setPrevu(prevu);
            continue;
        }
        for (const std::shared_ptr<SubListe>& s : a->getSubList()) {
            auto subIt = entry.subs.constFind(s->getId());
            if (subIt == entry.subs.constEnd())
                continue;
            const SubEntry& sub = *subIt;
            const std::shared_ptr<SubListe> cs = ca->getSubElement(s->getCode(), s->getCreneau());
            const std::shared_ptr<ptg> r = cs ? cs->getPointage(s->getCreneau()) : nullptr;
            if (!r) {
                // No record, or one of the other kind: nothing to show or hear.
                if (cs && cs->hasPointage(s->getCreneau()))
                    logUnshown(*child, a->CodeActi, *cs, sub.presence);
                hideSub(sub);
                continue;
            }
            if (sub.hours) {
                m_listenedRecords.append(r);
                if (!fin) {
                    listen(r, HORAIRE_CHANGE, &PtgRowCells::onHorairePtgClick);
                    listen(r, HORAIRE_ERREUR, &PtgRowCells::onHorairePtgErreur);
                }
                struct Side {
                    const HourPair* pair;
                    bool column;
                    QDateTime hour;
                };
                // A sub-item can have just one of the two columns; the side without one is hidden
                // and disabled. On a finished day the other side is still shown, but it is
                // disabled and gets no listeners. An invalid hour leaves the selector's time
                // untouched.
                for (const Side& side : {Side{&sub.FIN, GridColumns::hasEndColumn(*s), r->heureFin()},
                                         Side{&sub.DEB, GridColumns::hasStartColumn(*s), r->heureDebut()}}) {
                    if (!side.column) {
                        hidePair(*side.pair);
                        enablePair(*side.pair, false);
                        continue;
                    }
                    showPairFor(*side.pair, *r, side.hour);
                    if (!fin) {
                        attachRecordClick(side.pair->CB, r);
                        attachRecordClick(side.pair->BU, r);
                        if (side.pair->CB)
                            side.pair->CB->addEventListener(
                                SELECTOR_RETURN, [this](Event& e) { dateSelectRetour(e); }, m_row);
                    }
                    if (side.hour.isValid() && side.pair->CB)
                        side.pair->CB->setTime(side.hour);
                }
            } else if (sub.presence) {
                // The selected states exist on ptgPresence alone, so a record of another class
                // hides the cells instead of being cast blindly.
                auto* presence = dynamic_cast<ptgPresence*>(r.get());
                if (!presence) {
                    hideSub(sub);
                    continue;
                }
                m_listenedRecords.append(r);
                if (withExpected) {
                    setShown(sub.PRE.COCHE, presence->isPrevSelected());
                    setShown(sub.PRE.DECOCHE, !presence->isPrevSelected());
                }
                if (!fin && sub.REEL) {
                    setShown(sub.REEL, true);
                    sub.REEL->setSelected(presence->isSelected());
                    // The click goes to the record first, and its ENABLE_CHANGED answer comes back
                    // through changeEvent, which sets the button to the state the record settled
                    // on. The weak pointer keeps the button from prolonging the record's life.
                    std::weak_ptr<ptg> weak = r;
                    sub.REEL->addEventListener(
                        ptgPresenceButton::BUTTON_CLICK,
                        [weak](Event& e) {
                            if (auto rec = weak.lock())
                                rec->onClick(e);
                        },
                        m_row);
                    listen(r, ptgChangeEvent::ENABLE_CHANGED, &PtgRowCells::changeEvent);
                    listen(r, PRESENCE_QUESTION, &PtgRowCells::questionEvent);
                    listen(r, HORAIRE_ERREUR, &PtgRowCells::passUp);
                } else if (fin) {
                    setShown(sub.REELimages.COCHE, presence->isSelected());
                    setShown(sub.REELimages.DECOCHE, !presence->isSelected());
                }
            }
        }
    }
}

// The Prev variant appears when the grid shows a single activity, the child's copy of it takes
// hours at activity level, and at least one sub-item is expected present. A girl then gets
// imgFillePrev; with two activities in the grid she gets imgFille. A sex that is neither of the
// two gives imgANaitre in both cases.
QPixmap PtgRowCells::getIcon(const std::shared_ptr<personne>& child) const {
    if (!child)
        return {};
    auto icon = [&child](bool prev) {
        const QString& sexe = child->Sexe();
        if (sexe == personne::SEXE_MASCULIN)
            return image(prev ? QStringLiteral("imgGarconPrev") : QStringLiteral("imgGarcon"), 16);
        if (sexe == personne::SEXE_FEMININ)
            return image(prev ? QStringLiteral("imgFillePrev") : QStringLiteral("imgFille"), 16);
        return image(QStringLiteral("imgANaitre"), 16);
    };
    if (m_activites.size() == 1 && m_activites.first()) {
        const std::shared_ptr<Activite> a = m_activites.first();
        const std::shared_ptr<Activite> ca = child->getActivite(a->CodeActi);
        if (ca && ca->TypePtg == Activite::HORAIRE)
            for (const std::shared_ptr<SubListe>& s : a->getSubList()) {
                const std::shared_ptr<SubListe> cs = ca->getSubElement(s->getCode(), s->getCreneau());
                const std::shared_ptr<ptg> r = cs ? cs->getPointage(s->getCreneau()) : nullptr;
                if (r && r->IndicateurPrevu() == ptg::PRESENT)
                    return icon(true);
            }
    }
    return icon(false);
}

// The casts in these handlers are unchecked, so each handler may be registered just for events of
// the class it casts to. A finished day has no button to find, and the event is then ignored.
void PtgRowCells::changeEvent(Event& e) {
    const auto& change = static_cast<ptgChangeEvent&>(e);
    if (ptgPresenceButton* box = getPtgGraph(change.CodeActi(), change.CodeEle(), change.CodeCreneau()))
        box->setSelected(change.indice());
}

void PtgRowCells::questionEvent(Event& e) {
    passUp(e);
}

void PtgRowCells::passUp(Event& e) {
    m_row->dispatchEvent(e);
}

// Copies the event's fields, since the event may be gone when the work is done. Outside a cell
// dispatch the row is rebound at once. Inside one, the row's click listener normally flushes after
// the records have been served, and the timer covers a dispatch that does not reach the row;
// whichever comes second finds nothing pending.
void PtgRowCells::acceptedHour(Event& e, bool pavun) {
    const auto& h = static_cast<HoraireChangeEvent&>(e);
    PendingHour hour{pavun, h.CodeActi(), h.CodeEle(), h.CodeCreneau(), h.typeHeure(), h.heure()};
    m_rebindPending = true;
    m_pendingHour = hour;
    if (m_cellDispatch == 0) {
        flushPending();
        return;
    }
    QTimer::singleShot(0, m_row, [this] { flushPending(); });
}

// Runs after the rebind, so the accepted hour has the last word on the pair: 08:30 shows the
// selector set to 08:30, and a cleared hour shows the button.
void PtgRowCells::applyAcceptedHour(const PendingHour& hour) {
    const HourPair* pair = hour.pavun
                               ? getPtgGraphPavun(hour.codeActi, hour.typeHeure)
                               : getPtgGraphHor(hour.codeActi, hour.codeEle, hour.creneau, hour.typeHeure);
    if (!pair)
        return;
    setPairShown(*pair, hour.heure.isValid(), !hour.heure.isValid());
    if (pair->CB)
        pair->CB->setTime(hour.heure);
}

// Each pending item is taken out before it is acted on, so a nested or repeated call does not do
// it twice. The selector is opened last, because a rebind before it resets which widget of the
// pair is shown and replaces the listeners.
void PtgRowCells::flushPending() {
    if (m_rebindPending) {
        m_rebindPending = false;
        const std::optional<PendingHour> hour = std::exchange(m_pendingHour, std::nullopt);
        if (m_rebind)
            m_rebind();
        if (hour)
            applyAcceptedHour(*hour);
    }
    if (const std::optional<PendingHour> open = std::exchange(m_pendingOpen, std::nullopt))
        openSelector(*open);
}

void PtgRowCells::onHorairePtgClick(Event& e) {
    acceptedHour(e, false);
}

void PtgRowCells::onHorairePavunClick(Event& e) {
    acceptedHour(e, true);
}

void PtgRowCells::refusedHour(Event& e, bool pavun) {
    const auto& err = static_cast<ErreurEvent&>(e);
    // An error with a text goes up through the row to whoever listens there; an empty text is the
    // signal to open the selector.
    if (!err.msgErreur().isEmpty()) {
        passUp(e);
        return;
    }
    // The end before a start not yet past: the user chooses the time, once
    // the row shows what the records' answers left.
    m_pendingOpen = PendingHour{pavun, err.CodeActi(), err.CodeEle(), err.CodeCreneau(), err.typeHeure(), {}};
    if (m_cellDispatch == 0)
        flushPending();
    else
        QTimer::singleShot(0, m_row, [this] { flushPending(); });
}

// Opens the time selector on the pair where an hour was refused. It does nothing if the pair or
// its selector does not exist, or if no child is bound.
void PtgRowCells::openSelector(const PendingHour& at) {
    const HourPair* pair = at.pavun ? getPtgGraphPavun(at.codeActi, at.typeHeure)
                                    : getPtgGraphHor(at.codeActi, at.codeEle, at.creneau, at.typeHeure);
    if (!pair || !pair->CB || !m_child)
        return;
    const std::shared_ptr<ptg> record = m_child->getPointage(at.codeActi, at.codeEle, at.creneau);
    // The old listener is taken off before the record is attached again. Two listeners for the
    // same record would hand it the chosen hour twice.
    if (record) {
        if (auto token = m_clickTokens.take({pair->CB.data(), record.get()}))
            pair->CB->removeEventListener(token);
        attachRecordClick(pair->CB, record);
    }
    setShown(pair->CB, true);
    setShown(pair->BU, false);
    pair->CB->openDropDown();
}

void PtgRowCells::onHorairePtgErreur(Event& e) {
    refusedHour(e, false);
}

void PtgRowCells::onHorairePavunErreur(Event& e) {
    refusedHour(e, true);
}

// Handles a selector that returns without a plain hour: REMOVE clears the hour, and UNDO puts back
// the expected indicator and the expected hour. An empty sub-item code comes from an
// activity-level pair and addresses every record the child has under that activity; otherwise a
// single record is meant. Other return types change no record.
void PtgRowCells::dateSelectRetour(Event& e) {
    const auto& ret = static_cast<DateSelectorEvent&>(e);
    if (!m_child)
        return;
    QList<std::shared_ptr<ptg>> records;
    if (ret.CodeEle().isEmpty()) {
        if (const std::shared_ptr<Activite> ca = m_child->getActivite(ret.CodeActi()))
            for (const std::shared_ptr<SubListe>& s : ca->getSubList())
                if (auto r = m_child->getPointage(ret.CodeActi(), s->getCode(), s->getCreneau()))
                    records.append(r);
    } else if (auto r = m_child->getPointage(ret.CodeActi(), ret.CodeEle(), ret.CodeCreneau())) {
        records.append(r);
    }
    const bool start = ret.typeHeure() == HoraireChangeEvent::DEBUT;
    // Held up over the whole loop, so that answers raised by the setters are queued. Three records
    // then lead to one rebind at the flush below, and not to a rebind while the later records
    // still hold their old hour.
    ++m_cellDispatch;
    for (const std::shared_ptr<ptg>& r : std::as_const(records)) {
        if (ret.typeRetour() == DateSelectorEvent::REMOVE) {
            start ? r->setHeureDebut(QDateTime()) : r->setHeureFin(QDateTime());
        } else if (ret.typeRetour() == DateSelectorEvent::UNDO) {
            // The indicator goes back with the hour when the hour cannot be saved.
            const ptg::HourEntry entry(*r, ret.typeHeure());
            r->setIndicateurReel(r->IndicateurPrevu());
            start ? r->setHeureDebut(DateUtils::setHeureFromInt(r->Heudeb()))
                  : r->setHeureFin(DateUtils::setHeureFromInt(r->Heufin()));
        }
    }
    // Lowered before the flush, so that an hour answered during the flush is handled at once and
    // not put off to the timer, unless an outer cell dispatch is still running.
    --m_cellDispatch;
    flushPending();
    m_row->dispatchEvent(MouseEvent(ItemRenderer::CLICK, true));
}
