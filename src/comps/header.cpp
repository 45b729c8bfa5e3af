/*
 * Builds the bar once, when it is first polished, from the activities and settings held by then;
 * later calls change the texts and enabled states of the buttons already made. Consecutive columns
 * of one sub-item become one button, and each activity stacks its title over its buttons in a
 * block of fixed width. The column key ties the parts together: it finds a button in CBArray and
 * its counts in PresentArray and TotalArray. Counting fills the two count maps, then writes the
 * texts, so it may come before or after the build. A tap on a select-all leaves as an event
 * carrying the codes stored on that button.
 */
#include "comps/header.h"

#include "comps/AdvancedTextInput.h"
#include "events/headerClickEvent.h"
#include "handler/logHandler.h"
#include "handler/parametreHandler.h"
#include "model/Activite.h"
#include "model/SubListe.h"
#include "model/discipline.h"
#include "model/element.h"
#include "model/personne.h"
#include "model/ptgHoraire.h"
#include "model/ptgPresence.h"
#include "model/tovakSkin.h"
#include "platform/widgets/CalloutButton.h"
#include "skins/TextButtonSkin.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <functional>
#include <utility>

namespace {
// Names of the properties a select-all button carries: makeSelectAllColumn writes them and
// onHeaderClick reads them back.
const char* const KEY = "columnKey";
const char* const CODE_ACTI = "codeActi";
const char* const CODE_ELE = "codeEle";
const char* const CRENEAU = "creneau";

// The column row under a title: a black line along its top and at the right
// edge of each of its buttons.
class ColumnRow : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(Qt::black);
        p.drawLine(0, 0, width(), 0);
        // Each line falls on the last pixel column of its button. The button is painted after the
        // row, so the line shows because the button's background is transparent.
        for (QObject* o : children())
            if (auto* b = qobject_cast<QPushButton*>(o))
                p.drawLine(b->geometry().right(), 0, b->geometry().right(), height());
    }
};

// One activity's block: a black frame.
class Block : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setPen(Qt::black);
        // A one-pixel outline reaches one pixel past the size given, so the 1 taken off keeps the
        // right and bottom edges inside the widget.
        p.drawRect(0, 0, width() - 1, height() - 1);
    }
};

// A column's presence callout, its select-all button made when it first
// opens: a header has a column per sub-item and few are ever opened.
class SelectAllColumn : public CalloutButton {
public:
    SelectAllColumn(QWidget* parent, std::function<void(QWidget*)> fill)
        : CalloutButton(parent), m_fill(std::move(fill)) {}

protected:
    void onOpen() override {
        // The function is taken out as it is used, so a second opening finds it empty and keeps
        // the button already in the callout.
        if (auto fill = std::exchange(m_fill, nullptr))
            fill(calloutContent());
    }

private:
    std::function<void(QWidget*)> m_fill;
};

bool isHours(const SubListe& s) {
    return s.TypePtg() == element::TYPE_PTG_HORAIRE;
}
} // namespace

header::header(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("header"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_layout = new QHBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    // The field has no parent yet; buildFilterGroup gives it one by adding it to the group's
    // layout.
    m_recherche = new AdvancedTextInput;
    m_recherche->setObjectName(QStringLiteral("recherche"));
    m_recherche->setPlaceholderText(PROMPT);
    m_recherche->setFixedHeight(50);
}

header::~header() = default;

bool header::event(QEvent* e) {
    // The build waits for the first polish because the screen sets the activities after
    // construction, and because a virtual call from the constructor would not reach a subclass.
    // The flag is set before the call, so a polish arriving during the build cannot start a second
    // one.
    if (e->type() == QEvent::Polish && !m_creationComplete) {
        m_creationComplete = true;
        creationCompleteHandler();
    }
    return QWidget::event(e);
}

void header::setIsUpdatable(bool value) {
    m_isUpdatable = value;
    for (QPushButton* b : std::as_const(CBActiArray))
        b->setEnabled(value);
    for (QPushButton* b : std::as_const(CBArray))
        b->setEnabled(value);
}

void header::setActivites(const QList<std::shared_ptr<Activite>>& activites) {
    m_activites = activites;
    CBActiArray.clear();
    CBArray.clear();
}

// The fixed bar has nothing to scroll; headerHScroll overrides this.
void header::setHorizontalScrollPosition(double) {}

// The sizes and the two settings must be read before afficherElements, which lays out and labels
// the buttons with them. The counts are written last, since they need the buttons to be in
// CBArray.
void header::creationCompleteHandler() {
    logHandler::getInstance()->installUncaughtErrorHandler();
    tovakSkin* sizes = tovakSkin::getInstance();
    m_elementWidth = sizes->getheadWidth();
    m_heightsize = sizes->getheadHeight();
    m_fontsize = sizes->getheadFont();
    parametreHandler settings;
    m_TypePtg = settings.getParametre(QStringLiteral("PA_TYPPTG")).value_or(QString());
    m_titreParam = settings.getParametre(QStringLiteral("PA_AFFCRI")).value_or(QString());
    afficherElements();
    if (m_counted)
        afficherTotalisation();
    // textEdited is emitted for the user's edits only, so a text set by the program sends no
    // inputChange.
    connect(m_recherche, &QLineEdit::textEdited, this, [this] { onInputChange(); });
}

void header::onInputChange() {
    dispatchEvent(Event(INPUT_CHANGE));
}

QPushButton* header::makeButton(QWidget* parent, const QString& text, int width, int fontSize) {
    auto* b = new QPushButton(text, parent);
    styleButton(b, width, fontSize);
    // A title or an hours column does nothing on a tap: the tap is not its own.
    b->setAttribute(Qt::WA_TransparentForMouseEvents);
    return b;
}

void header::styleButton(QPushButton* b, int width, int fontSize) {
    b->setFixedSize(qMax(0, width), m_heightsize);
    // The widget's own sheet: a size sheet's QPushButton rule must not win
    // over the bar's font sizes.
    b->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; padding: 0px;"
                                    " font-size: %1px; color: #000000; }"
                                    " QPushButton:disabled { color: rgba(0, 0, 0, 128); }")
                         .arg(fontSize));
    // setIsUpdatable reaches only the buttons already in the maps; a button made afterwards takes
    // the state here.
    b->setEnabled(m_isUpdatable);
}

QPushButton* header::makeSelectAllColumn(QWidget* parent, const QString& text, int width,
                                         const QString& codeActi, const SubListe& s) {
    const QString key = GridColumns::columnKey(codeActi, s);
    // The codes are captured as copies because this runs when the callout first opens, long after
    // the reference to the sub-item was passed in.
    auto fill = [this, key, codeActi, code = s.getCode(), creneau = s.getCreneau()](QWidget* content) {
        auto* layout = new QHBoxLayout(content);
        auto* selectAll = new QPushButton(TOUT_SELECTIONNER, content);
        selectAll->setObjectName(key);
        selectAll->setProperty(KEY, key);
        selectAll->setProperty(CODE_ACTI, codeActi);
        selectAll->setProperty(CODE_ELE, code);
        selectAll->setProperty(CRENEAU, creneau);
        layout->addWidget(selectAll);
        if (m_isUpdatable)
            connect(selectAll, &QPushButton::clicked, this, [this, selectAll] { onHeaderClick(selectAll); });
    };
    auto* column = new SelectAllColumn(parent, std::move(fill));
    column->setText(text);
    styleButton(column, width, m_fontsize);
    return column;
}

void header::afficherElements() {
    // The blocks keep their widths, right-aligned over the rows' columns; the
    // filter group takes what they leave, 300 or more wherever there is room.
    m_filterGroup = buildFilterGroup(0);
    m_blocks = buildBlocks();
    placeChildren();
    updateGeometry();
}

QSize header::sizeHint() const {
    // Before the build there are no blocks to measure. Afterwards two blocks of 200 and 240 give a
    // width of 300 + 200 + 240 = 740.
    if (!m_filterGroup)
        return QWidget::sizeHint();
    int width = FILTER_WIDTH;
    int height = m_filterGroup->sizeHint().height();
    for (QWidget* block : m_blocks) {
        width += block->minimumWidth();
        height = qMax(height, block->sizeHint().height());
    }
    return QSize(width, height);
}

QSize header::minimumSizeHint() const {
    return QSize(0, sizeHint().height());
}

void header::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    placeChildren();
}

void header::placeChildren() {
    if (!m_filterGroup)
        return;
    const int h = height();
    int right = width();
    // Blocks are placed from the last to the first, each ending where the next begins. In a bar
    // 1000 wide, blocks of 200 and 300 start at 500 and 700, and the filter group gets the first
    // 500. If the blocks are wider than the bar, the leftmost ones run off its left edge and the
    // group's width is 0.
    for (auto it = m_blocks.crbegin(); it != m_blocks.crend(); ++it) {
        const int w = (*it)->minimumWidth();
        right -= w;
        (*it)->setGeometry(right, 0, w, h);
    }
    m_filterGroup->setGeometry(0, 0, qMax(0, right), h);
}

QWidget* header::buildFilterGroup(int minWidth) {
    auto* group = new QWidget(this);
    group->setObjectName(QStringLiteral("filterGroup"));
    auto* filterLayout = new QHBoxLayout(group);
    filterLayout->setContentsMargins(30, 0, 30, 0);
    filterLayout->addWidget(m_recherche);
    group->setMinimumWidth(minWidth);
    return group;
}

QList<QWidget*> header::buildBlocks() {
    QList<QWidget*> blocks;
    // One walk covers all the activities. Its columns are then shared out by comparing pointers,
    // not codes, so two activities with the same code keep separate columns.
    const QList<GridColumn> columns = GridColumns::walk(m_activites, m_TypePtg);
    for (const std::shared_ptr<Activite>& a : std::as_const(m_activites)) {
        QList<GridColumn> own;
        for (const GridColumn& c : columns)
            if (c.activite == a)
                own.append(c);
        if (QWidget* block = buildBlock(a, own))
            blocks.append(block);
    }
    return blocks;
}

QWidget* header::buildBlock(const std::shared_ptr<Activite>& a, const QList<GridColumn>& columns) {
    auto* block = new Block(this);
    block->setObjectName(QStringLiteral("block#") + a->CodeActi);
    auto* v = new QVBoxLayout(block);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(5);
    auto* row = new ColumnRow(block);
    // The column buttons open their select-all callouts: a finger's height
    // even where the size class's button height is less (the label is drawn
    // as it would be).
    const int rowHeight = qMax(m_heightsize, tovakSkin::getInstance()->gettouchSize());
    int rowWidth = 0;
    int hoursSubItems = 0;
    // Consecutive columns of one owner make one button.
    for (int i = 0; i < columns.size();) {
        const GridColumn& first = columns[i];
        // With columns 60 wide, three for one sub-item followed by one for another give buttons of
        // 180 and 60, at 0 and 180, in a row 240 wide.
        int span = 1;
        while (i + span < columns.size() && columns[i + span].subItem == first.subItem)
            ++span;
        const int width = span * m_elementWidth;
        QPushButton* button = nullptr;
        if (first.activityLevel()) {
            button = makeButton(row, QStringLiteral("Regroupement"), width, 12);
            button->setObjectName(a->CodeActi);
            // Kept under the activity code alone, whereas the counts are written to buttons found
            // by columnKey.
            CBArray.insert(a->CodeActi, button);
            ++hoursSubItems;
        } else {
            const SubListe& s = *first.subItem;
            const QString key = GridColumns::columnKey(a->CodeActi, s);
            if (isHours(s)) {
                button = makeButton(row, s.getLibell(), width, m_fontsize);
                ++hoursSubItems;
            } else {
                const QString text = m_titreParam == QStringLiteral("C") ? s.getCodeEdi() : s.getLibell();
                button = makeSelectAllColumn(row, text, width, a->CodeActi, s);
            }
            button->setObjectName(key);
            CBArray.insert(key, button);
        }
        // This replaces the height styleButton gave. The row has no layout, so the button is also
        // moved into place by hand.
        button->setFixedHeight(rowHeight);
        button->move(rowWidth, 0);
        rowWidth += width;
        i += span;
    }
    row->setFixedSize(rowWidth, rowHeight);
    const QString titleText = m_titreParam == QStringLiteral("C") ? a->CodeActiEdi : a->LibelleActi;
    // The title gives up 2 pixels for each hours button or grouping button: a row of 240 with two
    // of them has a title 236 wide.
    QPushButton* title =
        makeButton(block, titleText, rowWidth - 2 * hoursSubItems, tovakSkin::getInstance()->getheadFont());
    title->setObjectName(QStringLiteral("titre#") + a->CodeActi);
    // Its label only, cut with "…" when the block is narrower than the title.
    ButtonSkin::setOn(title, new TextButtonSkin());
    CBActiArray.insert(a->CodeActi, title);
    // The stretch takes the spare height, which keeps the title and its row at the bottom of the
    // bar.
    v->addStretch(1);
    v->addWidget(title, 0, Qt::AlignRight);
    v->addWidget(row, 0, Qt::AlignRight);
    // A fixed width is also the minimum width, and that is what placeChildren, sizeHint and the
    // scrolling bar read as the block's width.
    block->setFixedWidth(rowWidth);
    return block;
}

void header::onHeaderClick(QPushButton* selectAll) {
    // The codes come from the button itself, not from its name: a code may
    // hold the separator.
    const QString codeActi = selectAll->property(CODE_ACTI).toString();
    const QString codeEle = selectAll->property(CODE_ELE).toString();
    const int creneau = selectAll->property(CRENEAU).toInt();
    const QString key = selectAll->property(KEY).toString();
    // The label holds the state: the event asks for all while the button reads TOUT_SELECTIONNER,
    // and for none with any other text.
    const bool all = selectAll->text() == TOUT_SELECTIONNER;
    // A listener may delete the bar while the event is handled. That is why the key is copied
    // beforehand and no member is touched until the pointer has been tested.
    QPointer<header> self(this);
    dispatchEvent(headerClickEvent(headerClickEvent::ENABLE_CHANGED, 0, codeActi, codeEle, creneau, all,
                                   selectAll, true));
    if (!self)
        return;
    // The column is looked up again after the event, since a listener may have emptied the map. A
    // missing key gives null, and the cast then gives null too.
    if (auto* column = dynamic_cast<CalloutButton*>(CBArray.value(key)))
        column->closeDropDown();
}

namespace {
// Calls f on each sub-item of an activity without building its sub-list.
template <typename F> void forEachSubItem(const Activite& a, F&& f) {
    // IsTap decides which list counts: any value but 0 reads the disciplines and leaves the
    // elements aside.
    if (a.IsTap != 0)
        for (const auto& d : a.ListeDisciplines)
            f(static_cast<const SubListe&>(*d));
    else
        for (const auto& e : a.ListeElements)
            f(static_cast<const SubListe&>(*e));
}
} // namespace

// Recounts everything. Each column of the bar first gets a position, then every child's sub-items
// look theirs up and add to the two lists, which finally become the maps. Three children with a
// record, two of them present, give 2/3.
void header::initTotalisation(const QList<std::shared_ptr<personne>>& children) {
    m_counted = true;
    // Columns by activity code, sub-item code and slot, counted in place: the
    // count runs after every tap on a day of a thousand children.
    QHash<QString, QHash<QString, QHash<int, int>>> index;
    QStringList keys;
    for (const std::shared_ptr<Activite>& a : std::as_const(m_activites))
        forEachSubItem(*a, [&](const SubListe& s) {
            // The position is the number of keys so far: 0 for the first column, 1 for the second.
            // If two sub-items share the activity code, code and slot, the later one takes the
            // entry, and its counts are the ones left in the maps.
            int& slot = index[a->CodeActi][s.getCode()][s.getCreneau()];
            slot = int(keys.size());
            keys.append(GridColumns::columnKey(a->CodeActi, s));
        });
    QList<int> present(keys.size(), 0), total(keys.size(), 0);
    for (const std::shared_ptr<personne>& child : children) {
        if (!child)
            continue;
        for (const std::shared_ptr<Activite>& a : std::as_const(child->ListeActivites)) {
            // constFind adds nothing for an unknown code: what a child has but the bar does not
            // show is left out of the counts.
            const auto acti = index.constFind(a->CodeActi);
            if (acti == index.constEnd())
                continue;
            forEachSubItem(*a, [&](const SubListe& s) {
                const auto code = acti->constFind(s.getCode());
                if (code == acti->constEnd())
                    return;
                const auto at = code->constFind(s.getCreneau());
                if (at == code->constEnd())
                    return;
                const std::shared_ptr<ptg> r = s.getPointage(s.getCreneau());
                // A child without a record for this slot counts neither as present nor in the
                // total.
                if (!r)
                    return;
                bool isPresent = false;
                // A presence record counts when selected; an hours record also needs both its
                // times to be valid. A record of another kind adds to the total only.
                if (auto* p = dynamic_cast<ptgPresence*>(r.get()))
                    isPresent = p->isSelected();
                else if (auto* h = dynamic_cast<ptgHoraire*>(r.get()))
                    isPresent = h->heureDebut().isValid() && h->heureFin().isValid() && h->isSelected();
                total[*at] += 1;
                if (isPresent)
                    present[*at] += 1;
            });
        }
    }
    // Keys left from an earlier list of activities must go before the new counts are written.
    PresentArray.clear();
    TotalArray.clear();
    for (int i = 0; i < keys.size(); ++i) {
        PresentArray.insert(keys[i], present[i]);
        TotalArray.insert(keys[i], total[i]);
    }
    afficherTotalisation();
}

void header::afficherTotalisation() {
    // Read at every call, so a changed setting reaches the column labels without a rebuild.
    m_titreParam = parametreHandler().getParametre(QStringLiteral("PA_AFFCRI")).value_or(QString());
    for (const std::shared_ptr<Activite>& a : std::as_const(m_activites)) {
        const QList<std::shared_ptr<SubListe>> subs = a->getSubList();
        for (const std::shared_ptr<SubListe>& s : subs) {
            const QString key = GridColumns::columnKey(a->CodeActi, *s);
            QPushButton* button = CBArray.value(key);
            // Before the build CBArray is empty, so this call writes nothing;
            // creationCompleteHandler calls again once the buttons exist.
            if (!button)
                continue;
            const QString counts = QString::number(PresentArray.value(key)) + QLatin1Char('/') +
                                   QString::number(TotalArray.value(key));
            // The only sub-item of an activity whose IsTap is 0 shows its counts alone, such as
            // 12/20. Otherwise the label stands on a first line and the counts below it.
            if (a->IsTap == 0 && subs.size() == 1)
                button->setText(counts);
            else
                button->setText((m_titreParam == QStringLiteral("C") ? s->getCodeEdi() : s->getLibell()) +
                                QLatin1Char('\n') + counts);
        }
    }
}

// Moves one present count by 1 without a recount and leaves the total alone: 5/20 becomes 6/20, or
// 4/20 when present is false. The former state is not checked, so call it once per real change. An
// unknown activity or sub-item changes nothing.
void header::setTotalisation(const QString& codeActi, const QString& code, int creneau, bool present) {
    for (const std::shared_ptr<Activite>& a : std::as_const(m_activites)) {
        if (a->CodeActi != codeActi)
            continue;
        for (const std::shared_ptr<SubListe>& s : a->getSubList())
            if (s->getCode() == code) {
                // Spelled out by hand, this key must stay equal to the one GridColumns::columnKey
                // makes, or afficherTotalisation would not find the new count.
                const QString key = codeActi + SEPARATOR + code + SEPARATOR + QString::number(creneau);
                PresentArray[key] = PresentArray.value(key) + (present ? 1 : -1);
                afficherTotalisation();
                return;
            }
    }
}

std::shared_ptr<SubListe> header::getElement(const QString& codeActi, const QString& code) const {
    // last() below needs a list that is not empty.
    if (m_activites.isEmpty())
        return nullptr;
    for (const std::shared_ptr<Activite>& a : m_activites)
        if (a->CodeActi == codeActi)
            for (const std::shared_ptr<SubListe>& s : a->getSubList())
                if (s->getCode() == code)
                    return s;
    return m_activites.last()->newSubListe();
}

void header::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The constructor sets WA_OpaquePaintEvent, so Qt clears nothing first: without this fill, old
    // pixels would remain behind the children.
    p.fillRect(rect(), Qt::white);
    if (height() > 0) {
        p.setPen(Qt::black);
        p.drawLine(0, height() - 1, width(), height() - 1);
    }
}
