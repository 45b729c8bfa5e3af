/*
 * Turns typing into a filtered drop-down and a choice into text plus a SELECT event. An edit runs
 * filterData, which hands the filter and order to the view in m_view, refreshes it, then opens or
 * closes the drop-down by what is left. Keys reach the list through the event filter on the input,
 * since the focus stays there. While the drop-down is open the same filter also sits on the
 * application, to notice presses elsewhere. acceptCompletion and closeDropDown end that state, and
 * closeDropDown takes the application filter off again.
 */
#include "org/tessaloom/components/AutoComplete.h"

#include "comps/AdvancedTextInput.h"
#include "org/tessaloom/components/AutoCompleteSkin.h"
#include "org/tessaloom/components/ListAutoComplete.h"
#include "org/tessaloom/event/CustomEvent.h"
#include "platform/widgets/ItemRenderer.h"
#include "platform/widgets/PopUpAnchor.h"

#include <QApplication>
#include <QKeyEvent>
#include <QVBoxLayout>

AutoComplete::AutoComplete(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("AutoComplete"));
    sortFunction = [this](const QVariant& a, const QVariant& b) { return defaultSortFunction(a, b); };
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    skin = new AutoCompleteSkin(this);
    column->addWidget(skin);

    // Rows refuse the focus because a press that took it from the input would run onFocusOut and
    // close the drop-down before the tap is accepted.
    list()->setItemRenderer([this] {
        auto* row = new ItemRenderer;
        row->setFocusPolicy(Qt::NoFocus);
        row->setLabelFunction([this](const QVariant& item) { return itemToLabel(item); });
        return row;
    });
    list()->setRowHeight(ROW_HEIGHT);
    // A tap on a row, its label included, chooses it; the tap goes no further.
    list()->addEventListener(ItemRenderer::CLICK, [this](Event& event) {
        event.stopPropagation();
        acceptCompletion();
    });

    inputTxt()->installEventFilter(this);
    connect(inputTxt(), &QLineEdit::textEdited, this, [this] { onTextEdited(); });
    // Gives the field an empty view from the start, so the methods that use m_view need no null
    // check.
    setDataProvider(QList<QVariant>());
}

// A shared view can outlive this field, and its listener holds a pointer to the field, so it must
// be removed here.
AutoComplete::~AutoComplete() {
    qApp->removeEventFilter(this);
    if (m_view && m_viewListener)
        m_view->removeEventListener(m_viewListener);
}

AdvancedTextInput* AutoComplete::inputTxt() const {
    return skin->inputTxt;
}

ListAutoComplete* AutoComplete::list() const {
    return skin->list;
}

// The old listener goes before m_view is replaced, because its token belongs to the old view. Both
// setters set m_watched before calling this.
void AutoComplete::watch(std::shared_ptr<CollectionView> view) {
    if (m_view && m_viewListener)
        m_view->removeEventListener(m_viewListener);
    m_viewListener = 0;
    m_view = std::move(view);
    if (m_watched)
        m_viewListener = m_view->addEventListener(CollectionEvent::COLLECTION_CHANGE, [this](Event&) {
            // The refresh inside filterData raises this same event; without the flag it would
            // filter again without end.
            if (!m_filtering)
                filterData();
        });
    list()->setDataProvider(m_view);
    filterData();
}

void AutoComplete::setDataProvider(const QList<QVariant>& entries) {
    m_watched = false;
    watch(std::make_shared<CollectionView>(std::make_shared<QList<QVariant>>(entries)));
}

void AutoComplete::setDataProvider(std::shared_ptr<CollectionView> view) {
    m_watched = true;
    watch(view ? std::move(view) : std::make_shared<CollectionView>());
}

QString AutoComplete::text() const {
    return inputTxt()->text();
}

void AutoComplete::setText(const QString& text) {
    inputTxt()->setText(text);
}

// The index counts among the items shown, so an item the current filter hides is kept with index
// -1. An invalid item empties the input. Setting the text from code does not emit textEdited, so
// nothing is filtered and no CHANGE is sent.
void AutoComplete::setSelectedItem(const QVariant& item) {
    m_selectedItem = item;
    m_selectedIndex = item.isValid() ? m_view->getItemIndex(item) : -1;
    inputTxt()->setText(returnText(item));
}

bool AutoComplete::isDropDownOpen() const {
    return skin->popUp->displayPopUp();
}

QString AutoComplete::fieldOf(const QVariant& item, const QString& field) {
    if (item.canConvert<QVariantMap>() && item.typeId() == QMetaType::QVariantMap)
        return item.toMap().value(field).toString();
    if (item.typeId() == QMetaType::QVariantHash)
        return item.toHash().value(field).toString();
    if (QObject* object = item.value<QObject*>())
        return object->property(field.toUtf8().constData()).toString();
    return QString();
}

// labelFunction wins over labelField, and an empty field falls back to the item's own text, which
// for a map is empty.
QString AutoComplete::itemToLabel(const QVariant& item) const {
    if (!item.isValid() || item.isNull())
        return QString();
    if (labelFunction)
        return labelFunction(item);
    if (!labelField.isEmpty()) {
        const QString value = fieldOf(item, labelField);
        if (!value.isEmpty())
            return value;
    }
    return item.toString();
}

// With returnField set there is no fallback to the label: an entry lacking that field writes an
// empty text.
QString AutoComplete::returnText(const QVariant& item) const {
    if (!returnField.isEmpty() && item.isValid())
        return fieldOf(item, returnField);
    return itemToLabel(item);
}

// An empty input matches every entry. Typed "du" keeps "Dupont" in both modes, but "Ledur" only
// when prefixOnly is off.
bool AutoComplete::filterFunction(const QVariant& item) const {
    // Plain characters in Unicode lower case: nothing in the text is a pattern.
    const QString label = itemToLabel(item).toLower();
    const QString typed = text().toLower();
    return prefixOnly ? label.startsWith(typed) : label.contains(typed);
}

// Capitals come before small letters: "Zoe" against "anna" gives -1, as Z is 90 and a is 97.
int AutoComplete::defaultSortFunction(const QVariant& a, const QVariant& b) const {
    const int order = QString::compare(itemToLabel(a), itemToLabel(b), Qt::CaseSensitive);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

void AutoComplete::filterData() {
    // Entries given while the user is elsewhere wait until the user types.
    if (!inputTxt()->hasFocus())
        return;
    m_filtering = true;
    m_view->setFilterFunction([this](const QVariant& item) { return filterFunction(item); });
    const SortFunction order = sortFunction;
    // The view wants a strict "comes before", so the three-way result is tested against 0; equal
    // entries then keep their source order.
    if (order)
        m_view->setSortFunction([order](const QVariant& a, const QVariant& b) { return order(a, b) < 0; });
    else
        m_view->setSortFunction({});
    m_view->refresh();
    m_filtering = false;

    const int matches = m_view->length();
    // forceOpen shows the drop-down even for an empty text or without matches.
    if (!forceOpen && (text().isEmpty() || matches == 0)) {
        closeDropDown();
        return;
    }
    // A preselected first row lets enter choose at once; with -1, enter leaves the typed text and
    // raises ENTER.
    list()->setSelectedIndex(requireSelection && matches > 0 ? 0 : -1);
    list()->setVerticalScrollPosition(0);
    // With maxRows at 6, 9 matches give 6 * 44 + 2 = 266 pixels and 2 matches give 90.
    skin->popUp->open(qMin(maxRows, matches) * ROW_HEIGHT + 2);
    list()->layoutRows();
    // Installing the filter again while open only moves it, so the single removal in closeDropDown
    // is enough.
    qApp->installEventFilter(this);
}

void AutoComplete::acceptCompletion() {
    const int index = list()->selectedIndex();
    if (index >= 0 && m_view->length() > 0) {
        m_selectedIndex = index;
        m_selectedItem = m_view->getItemAt(index);
        inputTxt()->setText(returnText(m_selectedItem));
        inputTxt()->end(false);
        closeDropDown();
        // Sent last, so a listener finds the text written, the selection stored and the drop-down
        // closed.
        dispatchEvent(CustomEvent(SELECT, m_selectedItem));
        return;
    }
    // Without a selected row the former choice is forgotten, the typed text stays and no SELECT is
    // sent.
    m_selectedIndex = -1;
    list()->setSelectedIndex(-1);
    m_selectedItem = QVariant();
    closeDropDown();
}

void AutoComplete::closeDropDown() {
    qApp->removeEventFilter(this);
    skin->popUp->close();
}

void AutoComplete::onTextEdited() {
    filterData();
    dispatchEvent(Event(CHANGE));
}

void AutoComplete::onEnter() {
    // Both states are read first, because acceptCompletion closes the drop-down.
    const bool open = isDropDownOpen();
    const bool chosen = open && list()->selectedIndex() >= 0;
    if (open)
        acceptCompletion();
    if (!chosen)
        dispatchEvent(Event(ENTER));
}

// Leaving the field keeps the last choice unless the view shows no entry.
void AutoComplete::onFocusOut() {
    closeDropDown();
    if (m_view->length() == 0) {
        m_selectedIndex = -1;
        m_selectedItem = QVariant();
    }
}

void AutoComplete::onKey(QKeyEvent* key, bool& consumed) {
    const int code = key->key();
    if (code == Qt::Key_Return || code == Qt::Key_Enter) {
        onEnter();
        consumed = true;
        return;
    }
    if (!isDropDownOpen())
        return;
    switch (code) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        inputTxt()->end(false);
        // The list has no focus, so it is sent a copy of the key; sendEvent returns after
        // delivery, so a local event will do. Consuming the original keeps Home or End from also
        // moving the cursor.
        QKeyEvent copy(key->type(), code, key->modifiers());
        QCoreApplication::sendEvent(list(), &copy);
        consumed = true;
        break;
    }
    case Qt::Key_Tab:
        if (requireSelection)
            acceptCompletion();
        else
            closeDropDown();
        // Tab is not consumed, so the focus still moves on.
        break;
    case Qt::Key_Escape:
        closeDropDown();
        consumed = true;
        break;
    default:
        break;
    }
}

bool AutoComplete::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // With the drop-down open, an unconsumed key of the input passes here twice, through the
    // application's filter and the input's own. After Tab the second pass finds the drop-down
    // closed and does nothing.
    if (watched == inputTxt()) {
        if (type == QEvent::KeyPress) {
            bool consumed = false;
            onKey(static_cast<QKeyEvent*>(event), consumed);
            if (consumed)
                return true;
        } else if (type == QEvent::FocusIn && forceOpen) {
            // The input already holds the focus when it is told.
            filterData();
        } else if (type == QEvent::FocusOut) {
            onFocusOut();
        } else if (type == QEvent::MouseButtonPress && forceOpen && inputTxt()->hasFocus()) {
            filterData();
        }
        return QWidget::eventFilter(watched, event);
    }
    // While the drop-down is open: a press or a wheel turn outside it closes it,
    // unless the press falls on the input.
    if ((type == QEvent::MouseButtonPress || type == QEvent::Wheel || type == QEvent::TouchBegin) &&
        watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        const bool inDropDown = skin->dropDown->isAncestorOf(widget) || widget == skin->dropDown;
        const bool onInput = widget == inputTxt() || inputTxt()->isAncestorOf(widget);
        if (!inDropDown && !(onInput && type != QEvent::Wheel))
            closeDropDown();
    }
    // The press is passed on, so the widget touched outside still reacts to it.
    return QWidget::eventFilter(watched, event);
}

void AutoComplete::changeEvent(QEvent* event) {
    // This also comes when a parent is disabled, which would otherwise leave the drop-down open
    // over a dead field.
    if (event->type() == QEvent::EnabledChange && !isEnabled())
        closeDropDown();
    QWidget::changeEvent(event);
}
