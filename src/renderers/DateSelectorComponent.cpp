/*
 * Lets the user choose or clear the hour of one cell and turns the choice into an event carrying
 * the cell's codes. The callout's controls are built late, by an opening or by a getter call,
 * whichever comes first. Opening copies the stored time into the spinner; a button handler then
 * closes the callout and dispatches through sendHour or sendRetour. After construction the stored
 * time changes through setTime alone, so a listener has to call it for the label to follow.
 */
#include "renderers/DateSelectorComponent.h"

#include "events/DateSelectorEvent.h"
#include "events/HoraireChangeEvent.h"
#include "handler/keyboardHandler.h"
#include "model/tovakSkin.h"
#include "platform/Clock.h"
#include "platform/Directories.h"
#include "skins/PointageStyle.h"
#include "skins/TextButtonSkin.h"
#include "utils/dateutils/DateUtils.h"

#include <QDateTimeEdit>
#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>

// The time starts at the current moment but no label is written for it; the text comes with the
// first valid setTime.
DateSelectorComponent::DateSelectorComponent(QWidget* parent) : CalloutButton(parent), m_time(Clock::now()) {
    ButtonSkin::setOn(this, new TextButtonSkin());
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

DateSelectorComponent::~DateSelectorComponent() = default;

// A grid holds a selector per hour cell and opens few of them: the callout's
// controls are made at their first use.
void DateSelectorComponent::ensureCalloutControls() const {
    // The spinner stands for the whole set: it is null until the build. The builder itself must
    // use the members, since a getter called before the spinner exists would start a second build.
    if (m_dtSp)
        return;
    const_cast<DateSelectorComponent*>(this)->buildCalloutControls();
}

// The measures follow the button height of the size class: a height of 50 gives margins and gaps
// of 10, icons of 30 and a spinner font of 20 pixels.
void DateSelectorComponent::buildCalloutControls() {
    auto* row = new QHBoxLayout(calloutContent());
    const int side = tovakSkin::getInstance()->getbuttonHeight();
    row->setContentsMargins(side / 5, side / 5, side / 5, side / 5);
    row->setSpacing(side / 5);
    m_btnCourant = addButton(QStringLiteral("btnCourant"), QStringLiteral("assets/ico_alarme.svg"),
                             &DateSelectorComponent::onCourant);
    m_btnSave = addButton(QStringLiteral("btnSave"), QStringLiteral("assets/ico_save.svg"),
                          &DateSelectorComponent::onSave);
    m_btnUndo = addButton(QStringLiteral("btnUndo"), QStringLiteral("assets/ico_undo.svg"),
                          &DateSelectorComponent::onUndo);
    m_btnRemove = addButton(QStringLiteral("btnRemove"), QStringLiteral("assets/ico_remove.svg"),
                            &DateSelectorComponent::onRemove);
    m_dtSp = new QDateTimeEdit(calloutContent());
    m_dtSp->setObjectName(QStringLiteral("dtSp"));
    m_dtSp->setDisplayFormat(QStringLiteral("HH:mm"));
    m_dtSp->setMinimumHeight(side);
    QFont spinnerFont = m_dtSp->font();
    spinnerFont.setPixelSize(side * 2 / 5);
    m_dtSp->setFont(spinnerFont);
    m_dtSp->setButtonSymbols(QAbstractSpinBox::UpDownArrows);
    // Room for the hour beside its two finger-sized steps (the sheets size
    // spinners without them).
    m_dtSp->setMinimumWidth(m_dtSp->sizeHint().width() + 2 * PointageStyle::touchSize());
    // Typed digits replace the part chosen: the hours when the callout opens,
    // else the part a finger tapped.
    m_dtSpField = m_dtSp->findChild<QLineEdit*>();
    if (m_dtSpField)
        m_dtSpField->installEventFilter(this);
    connect(callout(), &Callout::opened, this, [this] {
        m_dtSp->setFocus(Qt::PopupFocusReason);
        m_dtSp->setSelectedSection(QDateTimeEdit::HourSection);
    });
    row->addWidget(m_btnCourant);
    row->addWidget(m_btnSave);
    row->addWidget(m_btnUndo);
    row->addWidget(m_btnRemove);
    row->addWidget(m_dtSp);
}

// The slots passed in are virtual, so a click runs a subclass's override even though the pointer
// names this class.
QPushButton* DateSelectorComponent::addButton(const QString& name, const QString& image,
                                              void (DateSelectorComponent::*slot)()) {
    auto* button = new QPushButton(calloutContent());
    button->setObjectName(name);
    const int side = tovakSkin::getInstance()->getbuttonHeight();
    // Square, at least the size class's button, for a finger.
    button->setFixedSize(side, side);
    button->setIcon(QIcon(Directories::applicationFile(image)));
    button->setIconSize(QSize(side * 3 / 5, side * 3 / 5));
    connect(button, &QPushButton::clicked, this, slot);
    return button;
}

// Compares before storing: a row that writes the same code again leaves an open callout alone,
// while a change closes it. The two setters below follow the same rule.
void DateSelectorComponent::setCodeActi(const QString& value) {
    if (value != m_CodeActi)
        closeDropDown();
    m_CodeActi = value;
}

void DateSelectorComponent::setCodeEle(const QString& value) {
    if (value != m_CodeEle)
        closeDropDown();
    m_CodeEle = value;
}

void DateSelectorComponent::setCodeCreneau(int value) {
    if (value != m_CodeCreneau)
        closeDropDown();
    m_CodeCreneau = value;
}

void DateSelectorComponent::setTime(const QDateTime& value) {
    m_time = value;
    if (value.isValid())
        setText(DateUtils::afficherHeure(value));
}

void DateSelectorComponent::removeAllEventListeners(const QString& type) {
    closeDropDown();
    EventDispatcher::removeAllEventListeners(type);
}

// Receives the events of the spinner's text field. A tap on the 03 of 07:03 chooses the minutes,
// so typing 15 then gives 07:15. The base filter still decides whether the event goes further.
bool DateSelectorComponent::eventFilter(QObject* watched, QEvent* event) {
    // The press has put the cursor in the part tapped: choose that part.
    if (watched == m_dtSpField && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        m_dtSp->setSelectedSection(m_dtSp->currentSection());
        keyboardHandler::getInstance()->showKeyboard();
    }
    return CalloutButton::eventFilter(watched, event);
}

// The base class handles the event first. The flag is raised before onCC runs, so the hook sees
// creation as complete and a later polish does not run it again.
bool DateSelectorComponent::event(QEvent* event) {
    const bool handled = CalloutButton::event(event);
    if (event->type() == QEvent::Polish && !m_creationComplete) {
        m_creationComplete = true;
        onCC();
    }
    return handled;
}

void DateSelectorComponent::openCbutton() {
    ensureCalloutControls();
    m_dtSp->setDateTime(m_time.isValid() ? m_time : Clock::now());
}

void DateSelectorComponent::onCourant() {
    closeDropDown();
    sendHour(Clock::now());
}

void DateSelectorComponent::onSave() {
    // Digits still being typed count, as the spinner shows them.
    m_dtSp->interpretText();
    // The spinner shows hours and minutes but keeps the date it was given at opening: 07:03 on the
    // 12th changed to 18:45 is sent as 18:45 on the 12th.
    const QDateTime chosen = m_dtSp->dateTime();
    closeDropDown();
    sendHour(chosen);
}

void DateSelectorComponent::onUndo() {
    closeDropDown();
    sendRetour(DateSelectorEvent::UNDO);
}

void DateSelectorComponent::onRemove() {
    closeDropDown();
    sendRetour(DateSelectorEvent::REMOVE);
}

void DateSelectorComponent::sendHour(const QDateTime& heure) {
    dispatchEvent(HoraireChangeEvent(QStringLiteral("ptgHoraireClick"), heure, m_typeHeure, m_CodeActi,
                                     m_CodeEle, m_CodeCreneau, true));
}

void DateSelectorComponent::sendRetour(int typeRetour) {
    dispatchEvent(DateSelectorEvent(DateSelectorEvent::RETOUR, typeRetour, m_typeHeure, m_CodeActi, m_CodeEle,
                                    m_CodeCreneau));
}
