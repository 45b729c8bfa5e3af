/*
 * Lets the user choose the first and last day of a period and hands them to the first criterion
 * step. The screen holds both calendars and date spinners; creationComplete shows one kind
 * according to the screen size, proposes a start from a setting and lets calculerFin derive the
 * end. After that a change of the start recomputes the end, while a change of the end leaves the
 * start alone. The visible controls are the only store of the period: debut() and fin() read them
 * back when gotoNextView checks the order of the days and navigates.
 */
#include "views/chargementView.h"

#include "comps/BottomBar.h"
#include "comps/popupInfo.h"
#include "handler/logHandler.h"
#include "handler/parametreHandler.h"
#include "model/tovakSkin.h"
#include "platform/Clock.h"
#include "platform/WholeNumber.h"
#include "platform/widgets/Calendar.h"
#include "platform/widgets/ScreenMetrics.h"
#include "platform/widgets/ScreenParams.h"
#include "platform/widgets/SwipeGesture.h"
#include "platform/widgets/ViewNavigator.h"
#include "skins/calendar/DateChooserNextMonthSkin.h"
#include "skins/calendar/DateChooserNextYearSkin.h"
#include "skins/calendar/DateChooserPrevMonthSkin.h"
#include "skins/calendar/DateChooserPrevYearSkin.h"
#include "skins/calendar/DateChooserRollOverIndicatorSkin.h"
#include "skins/calendar/DateChooserSelectionIndicatorSkin.h"
#include "utils/PopUpUtils.h"
#include "views/criterView.h"

#include <QBoxLayout>
#include <QDateEdit>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QResizeEvent>
#include <cmath>

// Both blocks get a calendar and a spinner here, since the choice between them is made only in
// creationComplete. The stretch added after the two blocks is item 2 of m_blocks, and
// applyOrientation addresses the three items by these positions, so a new item in between would
// shift them.
chargementView::chargementView(QWidget* parent) : ptgView(parent) {
    setObjectName(QStringLiteral("chargementView"));
    paramHandler = std::make_unique<parametreHandler>();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    containerPrincipal = new QWidget(this);
    containerPrincipal->setObjectName(QStringLiteral("containerPrincipal"));
    m_blocks = new QBoxLayout(QBoxLayout::TopToBottom, containerPrincipal);
    m_blocks->setContentsMargins(10, 10, 10, 10);
    m_blocks->setSpacing(10);
    vg_debut =
        buildBlock(QStringLiteral("debut"), QStringLiteral("Date de début"), lbl_debut, dcDebut, dsDebut);
    vg_fin = buildBlock(QStringLiteral("fin"), QStringLiteral("Date de fin"), lbl_fin, dcFin, dsFin);
    m_blocks->addWidget(vg_debut, 1);
    m_blocks->addWidget(vg_fin, 1);
    m_blocks->addStretch(0);
    column->addWidget(containerPrincipal, 1);

    botBar = new BottomBar(this);
    botBar->setObjectName(QStringLiteral("botBar"));
    column->addWidget(botBar);
    homeButton = addHomeButton();
}

chargementView::~chargementView() = default;

// The factory is a single static object returned by reference, so assigning to the result changes
// the next page for every instance of this screen.
ViewFactory& chargementView::criterFactory() {
    static ViewFactory factory = ViewFactory::of<criterView>();
    return factory;
}

// Creates one block and returns its three controls through the reference parameters. Object names
// derive from the name: "debut" gives vg_debut, lbl_debut, dcDebut and dsDebut. Any name other
// than "debut" gets the suffix "Fin".
QWidget* chargementView::buildBlock(const QString& name, const QString& caption, QLabel*& label,
                                    MonthCalendar*& calendar, QDateEdit*& spinner) {
    const QString suffix = name == QStringLiteral("debut") ? QStringLiteral("Debut") : QStringLiteral("Fin");
    auto* block = new QWidget(containerPrincipal);
    block->setObjectName(QStringLiteral("vg_") + name);
    auto* layout = new QVBoxLayout(block);
    layout->setContentsMargins(0, 0, 0, 0);
    label = new QLabel(caption, block);
    label->setObjectName(QStringLiteral("lbl_") + name);
    layout->addWidget(label);
    calendar = new MonthCalendar(block);
    calendar->setObjectName(QStringLiteral("dc") + suffix);
    layout->addWidget(calendar, 1);
    spinner = new QDateEdit(block);
    spinner->setObjectName(QStringLiteral("ds") + suffix);
    spinner->setLocale(QLocale(QStringLiteral("fr_FR")));
    spinner->setDisplayFormat(QStringLiteral("dddd d MMMM yyyy"));
    spinner->setCalendarPopup(false);
    // Before the end is computed a spinner shows today.
    spinner->setDate(Clock::today());
    layout->addWidget(spinner);
    layout->addStretch(0);
    return block;
}

bool chargementView::isTable() {
    if (!m_isTable) {
        // The longer side of the device's screen. The test runs at the
        // screen's initialisation, before its area is laid out, so the area
        // (which could only shorten it) plays no part.
        const QSize screen = ScreenMetrics::resolution();
        const int longest = std::max(screen.width(), screen.height());
        const double dpi = ScreenMetrics::dotsPerInch();
        // The size is rounded down before the comparison: 1280 pixels at 160 dpi are 8 inches and
        // give calendars, while 1400 pixels at 240 dpi are 5.83, count as 5 and give spinners. A
        // density of 0 counts as 0 inches, which avoids the division and also gives spinners.
        const int inches = dpi > 0 ? int(std::floor(longest / dpi)) : 0;
        m_isTable = inches > kInchesOfATable;
    }
    // Written at every call, not just at the one that computes the answer.
    logHandler::getInstance()->info(QStringLiteral("IsTable isT ") +
                                    (*m_isTable ? QStringLiteral("true") : QStringLiteral("false")));
    return *m_isTable;
}

void chargementView::creationComplete() {
    ptgView::creationComplete();
    titleBar->setText(TITRE);
    botBar->navi = navigator();

    for (MonthCalendar* calendar : {dcDebut, dcFin}) {
        calendar->setNextMonthSkin(std::make_shared<DateChooserNextMonthSkin>());
        calendar->setNextYearSkin(std::make_shared<DateChooserNextYearSkin>());
        calendar->setPrevMonthSkin(std::make_shared<DateChooserPrevMonthSkin>());
        calendar->setPrevYearSkin(std::make_shared<DateChooserPrevYearSkin>());
        calendar->setRollOverIndicatorSkin(std::make_shared<DateChooserRollOverIndicatorSkin>());
        calendar->setSelectionIndicatorSkin(std::make_shared<DateChooserSelectionIndicatorSkin>());
        // The skins draw small arrows; the buttons around them are for a finger.
        const int touch = tovakSkin::getInstance()->gettouchSize();
        for (CalendarArrowButton* arrow :
             {calendar->prevYear, calendar->prevMonth, calendar->nextMonth, calendar->nextYear})
            arrow->setMinimumSize(touch, touch);
    }
    botBar->addEventListener(
        QStringLiteral("onNextClick"), [this](Event&) { gotoNextView(); }, this);

    // This call also fills m_isTable, which debut(), fin() and applyOrientation read without
    // computing it themselves.
    const bool table = isTable();
    dcDebut->setVisible(table);
    dcFin->setVisible(table);
    dsDebut->setVisible(!table);
    dsFin->setVisible(!table);
    // Sizes of the size class: spinners as high as a button, captions to match.
    const int height = tovakSkin::getInstance()->getbuttonHeight();
    // The font takes two fifths of the button height, in whole pixels: a height of 50 gives 20.
    // Small heights stop at 12 pixels, so a height of 25 gives 12 and not 10.
    for (QDateEdit* spinner : {dsDebut, dsFin}) {
        spinner->setMinimumHeight(height);
        // A style set here, as the sheets give every field a font of their own.
        spinner->setStyleSheet(
            QStringLiteral("QDateEdit { font-size: %1px; }").arg(std::max(12, height * 2 / 5)));
    }
    for (QLabel* caption : {lbl_debut, lbl_fin}) {
        QFont font = caption->font();
        font.setPixelSize(std::max(12, height * 2 / 5));
        font.setBold(true);
        caption->setFont(font);
    }

    const int days = wholeNumber(paramHandler->getParametre(QStringLiteral("PA_DATCHA")).value_or(QString()));
    // The days are added to the full date, so they carry over month ends: 30 January plus 3 is 2
    // February.
    const QDate start = Clock::now().addDays(days).date();
    if (table)
        dcDebut->setSelectedDate(start);
    else
        dsDebut->setDate(start);
    // Called directly because the start was set before its change signals are connected below.
    calculerFin(start);
    // Only the user's changes of the start move the end from now on.
    connect(dcDebut, &MonthCalendar::selectedDateChanged, this,
            [this](const QDate& day) { calculerFin(day); });
    // Both kinds of start control are connected, whichever is visible. The end controls have no
    // such connection, so an end chosen by hand stays until the start changes again.
    connect(dsDebut, &QDateEdit::dateChanged, this, [this](const QDate& day) { calculerFin(day); });

    connect(new SwipeGesture(this), &SwipeGesture::swiped, this, &chargementView::handleSwipe);
    // Repeated here because the stretches depend on m_isTable, which a resize before this point
    // may have found still unset.
    applyOrientation();
}

// For a start on Wednesday 4 March 2020, "J" gives 4 March, "S" gives Sunday 8 March (weekday 3,
// so 4 days more) and "M" gives 31 March. A missing or different setting leaves the end control as
// it is.
void chargementView::calculerFin(const QDate& start) {
    const QString period = paramHandler->getParametre(QStringLiteral("PA_DATPER")).value_or(QString());
    if (period == QStringLiteral("J")) {
        setFin(start);
    } else if (period == QStringLiteral("S")) {
        // Weekdays from Sunday 0: the Sunday that closes the start's week.
        const int weekday = start.dayOfWeek() % 7;
        if (weekday != 0)
            setFin(start.addDays(7 - weekday));
    } else if (period == QStringLiteral("M")) {
        // The month's own length is used, so a start in February 2020 ends on the 29th.
        setFin(QDate(start.year(), start.month(), start.daysInMonth()));
    }
}

void chargementView::setFin(const QDate& end) {
    if (isTable())
        dcFin->setSelectedDate(end);
    else
        dsFin->setDate(end);
}

// Being const, this cannot call isTable(); until the size is known it reads the spinner.
QDate chargementView::debut() const {
    return m_isTable.value_or(false) ? dcDebut->selectedDate() : dsDebut->date();
}

std::optional<QDate> chargementView::fin() const {
    if (!m_isTable.value_or(false))
        return dsFin->date();
    const QDate end = dcFin->selectedDate();
    return end.isValid() ? std::optional<QDate>(end) : std::nullopt;
}

void chargementView::gotoNextView() {
    // The result is dropped on purpose: the call makes sure m_isTable is set before debut() and
    // fin() choose which control to read.
    isTable();
    const QDate start = debut();
    const std::optional<QDate> end = fin();
    // No end on a calendar counts as an end before any start.
    if (!start.isValid() || !end || start > *end) {
        // The screen stays open with the chosen days unchanged. A start equal to the end does not
        // come here, so a period of one day is accepted.
        PopUpUtils::showMessage(containerPrincipal, ERREUR_DATES, popupInfo::TYPE_SIMPLE);
        return;
    }
    ScreenParams params;
    params.contxt = QStringLiteral("chargement");
    params.compt = 0;
    // Both ends are passed as local midnight, so the end value marks the beginning of the last
    // day, not its close.
    params.debut = QDateTime(start, QTime(0, 0));
    params.fin = QDateTime(*end, QTime(0, 0));
    botBar->nextPage = criterFactory();
    botBar->nextPageParam = params;
    if (navigator())
        navigator()->pushView(botBar->nextPage, botBar->nextPageParam);
}

// A negative offset goes forward through the same check of the days as the button, a positive one
// goes back, and 0 does nothing.
void chargementView::handleSwipe(int offsetX) {
    if (offsetX < 0)
        gotoNextView();
    else if (offsetX > 0 && navigator())
        navigator()->popView();
}

void chargementView::resizeEvent(QResizeEvent* event) {
    ptgView::resizeEvent(event);
    applyOrientation();
}

// A square screen counts as portrait. While m_isTable is unset the blocks are treated like
// calendars and share the space.
void chargementView::applyOrientation() {
    // Portrait until the screen is laid out, then as its shape says.
    m_landscape = width() > 0 && height() > 0 && width() > height();
    m_blocks->setDirection(m_landscape ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    // Side by side the blocks share the width; one above the other, spinners
    // keep to the top while calendars share the height.
    const bool packed = !m_landscape && m_isTable && !*m_isTable;
    // Items 0 and 1 are the blocks and item 2 is the trailing stretch. With stacked spinners the
    // factors are 0, 0, 1, so the spare height falls below them; otherwise they are 1, 1, 0.
    m_blocks->setStretch(0, packed ? 0 : 1);
    m_blocks->setStretch(1, packed ? 0 : 1);
    m_blocks->setStretch(2, packed ? 1 : 0);
}
