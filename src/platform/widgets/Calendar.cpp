/*
 * Builds a month calendar with French names from arrow buttons, a heading, a row of day names and
 * a painted grid of days. MonthCalendar holds the shown month and the selection; the arrows move
 * the month, and showMonth passes it on to the heading and the grid. The grid uses one cell
 * geometry both to draw dates and to find the date under the pointer, and reports a clicked day by
 * a signal, which the calendar stores and emits again as its own. Colours go the other way: the
 * arrows look up their calendar whenever they paint.
 */
#include "platform/widgets/Calendar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOption>
#include <QVBoxLayout>

CalendarArrowSkin::~CalendarArrowSkin() = default;
CalendarMarkerSkin::~CalendarMarkerSkin() = default;

namespace {
// Climbs from the parent upwards, so the arrows find their calendar through the header between
// them. Null outside a calendar, where the arrows fall back on default colours.
MonthCalendar* calendarOf(const QWidget* widget) {
    for (QWidget* w = widget ? widget->parentWidget() : nullptr; w; w = w->parentWidget())
        if (auto* calendar = qobject_cast<MonthCalendar*>(w))
            return calendar;
    return nullptr;
}

// Lets the sheets give a part its background and paddings.
class StyledPart : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QStyleOption option;
        option.initFrom(this);
        QPainter painter(this);
        style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    }
};
} // namespace

CalendarArrowButton::CalendarArrowButton(Direction direction, bool year, QWidget* parent)
    : QAbstractButton(parent), m_direction(direction), m_year(year) {
    setAttribute(Qt::WA_Hover);
    // Clicking an arrow leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
}

void CalendarArrowButton::setImage(const QIcon& image) {
    m_image = image;
    update();
}

void CalendarArrowButton::setSkin(std::shared_ptr<CalendarArrowSkin> skin) {
    m_skin = std::move(skin);
    // The skin's minimum size feeds both size hints, so the layout has to ask for them again.
    updateGeometry();
    update();
}

// The order of the tests sets the priority: a disabled arrow stays Disabled under the pointer, and
// a pressed one is Down rather than Over.
CalendarArrowSkin::State CalendarArrowButton::state() const {
    if (!isEnabled())
        return CalendarArrowSkin::State::Disabled;
    if (isDown())
        return CalendarArrowSkin::State::Down;
    if (underMouse())
        return CalendarArrowSkin::State::Over;
    return CalendarArrowSkin::State::Up;
}

QSize CalendarArrowButton::sizeHint() const {
    const QSize least = minimumSizeHint();
    // At least 36 by 36, larger where the skin needs it: a skin of 50 by 20 gives 50 by 36.
    return least.expandedTo(QSize(36, 36));
}

QSize CalendarArrowButton::minimumSizeHint() const {
    return m_skin ? m_skin->minimumSize() : QSize(21, 9);
}

void CalendarArrowButton::enterEvent(QEnterEvent* event) {
    QAbstractButton::enterEvent(event);
    update();
}

void CalendarArrowButton::leaveEvent(QEvent* event) {
    QAbstractButton::leaveEvent(event);
    update();
}

void CalendarArrowButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const MonthCalendar* calendar = calendarOf(this);
    const QColor chrome = calendar ? calendar->chromeColor() : QColor(0xE4, 0xF3, 0xE4);
    const QColor symbol = calendar ? calendar->symbolColor() : QColor(Qt::black);
    // A skin draws the whole arrow, so the image and the chevron are left out; it learns of a
    // disabled button from the state, not from the opacity set below.
    if (m_skin) {
        m_skin->draw(painter, QRectF(rect()), state(), chrome, symbol);
        return;
    }
    if (!isEnabled())
        painter.setOpacity(0.5);
    const int side = qMin(width(), height()) - 8;
    const QRect box((width() - side) / 2, (height() - side) / 2, side, side);
    if (!m_image.isNull()) {
        m_image.paint(&painter, box);
        return;
    }
    // A chevron, doubled for the year.
    const qreal s = m_direction == Direction::Previous ? -1 : 1;
    // The tip lies a sixth of the side from the centre and the arms reach back a quarter. In a 36
    // by 36 button the side is 28, so the arms start 7 pixels behind the tip, above and below; a
    // negative sign mirrors this for Previous. The two year chevrons are shifted 4 pixels either
    // way.
    const QPointF c = QRectF(box).center();
    QPen pen(symbol, 2.5);
    painter.setPen(pen);
    for (int i = 0; i < (m_year ? 2 : 1); ++i) {
        const qreal dx = m_year ? (i == 0 ? -4 : 4) : 0;
        const QPointF tip(c.x() + dx + s * side / 6.0, c.y());
        painter.drawPolyline(QList<QPointF>{QPointF(tip.x() - s * side / 4.0, c.y() - side / 4.0), tip,
                                            QPointF(tip.x() - s * side / 4.0, c.y() + side / 4.0)});
    }
}

CalendarDayGrid::CalendarDayGrid(QWidget* parent) : QWidget(parent) {
    // Without tracking, move events would come only while a button is held, and the roll-over mark
    // would not follow the pointer.
    setMouseTracking(true);
    setAttribute(Qt::WA_Hover);
    // The month is kept as its first day; firstShown and the loop that paints the numbers start
    // from it.
    m_month = QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1);
}

void CalendarDayGrid::setSelectionColor(const QColor& color) {
    m_selectionColor = color;
    update();
}
void CalendarDayGrid::setRollOverColor(const QColor& color) {
    m_rollOverColor = color;
    update();
}
void CalendarDayGrid::setHorizontalGap(int gap) {
    m_hGap = qMax(0, gap);
    update();
}
void CalendarDayGrid::setVerticalGap(int gap) {
    m_vGap = qMax(0, gap);
    update();
}

void CalendarDayGrid::setMonth(int year, int month) {
    m_month = QDate(year, month, 1);
    // The day rolled over belonged to the month shown before; the next mouse move sets it again.
    m_rollOver = QDate();
    update();
}

void CalendarDayGrid::setSelected(const QDate& date) {
    m_selected = date;
    update();
}

void CalendarDayGrid::setRollOver(const QDate& date) {
    // Mouse moves within one cell give the same date, so they cost no repaint.
    if (date == m_rollOver)
        return;
    m_rollOver = date;
    update();
}

QDate CalendarDayGrid::firstShown() const {
    // Goes back to the Monday on or before the first of the month, as dayOfWeek counts from Monday
    // as 1. A month starting on a Wednesday (3) goes back 2 days, one starting on a Monday none.
    return m_month.addDays(1 - m_month.dayOfWeek());
}

QRectF CalendarDayGrid::cellAt(int row, int column) const {
    // Gaps lie only between cells, hence one fewer than the columns; the outer cells touch the
    // widget's edges.
    const qreal w = (width() - m_hGap * (COLUMNS - 1)) / qreal(COLUMNS);
    const qreal h = (height() - m_vGap * (ROWS - 1)) / qreal(ROWS);
    return QRectF(column * (w + m_hGap), row * (h + m_vGap), w, h);
}

// Empty for an invalid date or one outside the shown month, which is how paintEvent skips such
// marks. With seven columns and a month starting on a Wednesday, the 10th has index 11: row 1,
// column 4.
QRectF CalendarDayGrid::cellRect(const QDate& date) const {
    if (!date.isValid() || date.year() != m_month.year() || date.month() != m_month.month())
        return {};
    const int index = int(firstShown().daysTo(date));
    return cellAt(index / COLUMNS, index % COLUMNS);
}

QDate CalendarDayGrid::dateAt(const QPointF& point) const {
    // Tries the very cells that are drawn, so clicks and painting agree. A point in a gap, or on a
    // cell belonging to a neighbouring month, gives an invalid date.
    for (int index = 0; index < ROWS * COLUMNS; ++index) {
        if (cellAt(index / COLUMNS, index % COLUMNS).contains(point)) {
            const QDate date = firstShown().addDays(index);
            return date.month() == m_month.month() ? date : QDate();
        }
    }
    return {};
}

QSize CalendarDayGrid::sizeHint() const {
    const int side = fontMetrics().height() * 2;
    return {COLUMNS * side + (COLUMNS - 1) * m_hGap, ROWS * side + (ROWS - 1) * m_vGap};
}

void CalendarDayGrid::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    auto mark = [&](const QDate& date, const std::shared_ptr<CalendarMarkerSkin>& skin, const QColor& color) {
        const QRectF cell = cellRect(date);
        if (cell.isEmpty())
            return;
        // A skin takes precedence over the plain fill; with neither a skin nor a valid colour the
        // day gets no mark.
        if (skin)
            skin->draw(painter, cell, color);
        else if (color.isValid())
            painter.fillRect(cell, color);
    };
    // A selected day under the pointer shows only its selection. Both marks are painted before the
    // numbers, which would otherwise be covered.
    if (m_rollOver != m_selected)
        mark(m_rollOver, rollOverSkin, m_rollOverColor);
    mark(m_selected, selectionSkin, m_selectionColor);

    painter.setPen(palette().color(QPalette::WindowText));
    painter.setFont(font());
    for (QDate day = m_month; day.month() == m_month.month(); day = day.addDays(1))
        painter.drawText(cellRect(day), Qt::AlignCenter, QString::number(day.day()));
}

void CalendarDayGrid::mouseMoveEvent(QMouseEvent* event) {
    setRollOver(dateAt(event->position()));
    QWidget::mouseMoveEvent(event);
}

void CalendarDayGrid::leaveEvent(QEvent* event) {
    setRollOver(QDate());
    QWidget::leaveEvent(event);
}

void CalendarDayGrid::mouseReleaseEvent(QMouseEvent* event) {
    // The day under the pointer at release counts, wherever in the grid the press began.
    const QDate date = dateAt(event->position());
    if (event->button() == Qt::LeftButton && date.isValid())
        emit clicked(date);
    QWidget::mouseReleaseEvent(event);
}

MonthCalendar::MonthCalendar(QWidget* parent) : QWidget(parent) {
    m_month = QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(8, 8, 8, 8);
    column->setSpacing(6);

    header = new StyledPart(this);
    header->setObjectName(QStringLiteral("header"));
    header->setProperty("styleName", QStringLiteral("myHeaderStyleName"));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(4, 0, 4, 0);
    using D = CalendarArrowButton::Direction;
    prevYear = new CalendarArrowButton(D::Previous, true, header);
    prevYear->setObjectName(QStringLiteral("prevYear"));
    prevMonth = new CalendarArrowButton(D::Previous, false, header);
    prevMonth->setObjectName(QStringLiteral("prevMonth"));
    monthLabel = new QLabel(header);
    monthLabel->setObjectName(QStringLiteral("monthLabel"));
    monthLabel->setAlignment(Qt::AlignCenter);
    monthLabel->setProperty("styleName", QStringLiteral("myHeaderStyleName"));
    nextMonth = new CalendarArrowButton(D::Next, false, header);
    nextMonth->setObjectName(QStringLiteral("nextMonth"));
    nextYear = new CalendarArrowButton(D::Next, true, header);
    nextYear->setObjectName(QStringLiteral("nextYear"));
    row->addWidget(prevYear);
    row->addWidget(prevMonth);
    // The label takes the spare width, which keeps the arrows at the two ends whatever the length
    // of the month's name.
    row->addWidget(monthLabel, 1);
    row->addWidget(nextMonth);
    row->addWidget(nextYear);
    column->addWidget(header);

    weekDays = new QWidget(this);
    weekDays->setObjectName(QStringLiteral("weekDays"));
    auto* names = new QHBoxLayout(weekDays);
    names->setContentsMargins(0, 0, 0, 0);
    const QLocale french(QStringLiteral("fr_FR"));
    // QLocale numbers the days from Monday as 1, which matches the Monday that firstShown puts in
    // the first column.
    for (int day = 1; day <= 7; ++day) {
        auto* name = new QLabel(french.dayName(day, QLocale::ShortFormat), weekDays);
        name->setProperty("styleName", QStringLiteral("myWeekDayStyleName"));
        name->setAlignment(Qt::AlignCenter);
        names->addWidget(name, 1);
    }
    column->addWidget(weekDays);

    days = new CalendarDayGrid(this);
    days->setObjectName(QStringLiteral("days"));
    days->setProperty("styleName", QStringLiteral("dayStyleName"));
    column->addWidget(days, 1);

    connect(prevYear, &QAbstractButton::clicked, this, [this] { moveMonths(-12); });
    connect(prevMonth, &QAbstractButton::clicked, this, [this] { moveMonths(-1); });
    connect(nextMonth, &QAbstractButton::clicked, this, [this] { moveMonths(1); });
    connect(nextYear, &QAbstractButton::clicked, this, [this] { moveMonths(12); });
    // The selection is stored before the signal goes out, so a slot already reads the new date.
    // The shown month needs no change, as the grid reports only days of that month.
    connect(days, &CalendarDayGrid::clicked, this, [this](const QDate& date) {
        m_selected = date;
        days->setSelected(date);
        emit selectedDateChanged(date);
    });
    // Comes last because it writes to both the label and the grid.
    showMonth();
}

// Emits nothing, unlike a click, so a slot of selectedDateChanged may call it without a loop. An
// invalid date clears the selection and leaves the shown month as it is.
void MonthCalendar::setSelectedDate(const QDate& date) {
    m_selected = date;
    days->setSelected(date);
    if (date.isValid())
        setDisplayedMonth(date.year(), date.month());
}

void MonthCalendar::setDisplayedMonth(int year, int month) {
    const QDate first(year, month, 1);
    // An impossible month, such as 13, leaves the calendar unchanged.
    if (!first.isValid())
        return;
    m_month = first;
    showMonth();
}

void MonthCalendar::moveMonths(int months) {
    // Starting from a first of the month, the result is again a first: one month back from January
    // 2024 is 1 December 2023.
    m_month = m_month.addMonths(months);
    showMonth();
}

void MonthCalendar::showMonth() {
    const QLocale french(QStringLiteral("fr_FR"));
    // French month names come in lower case, so the first letter is raised for the heading: "mars"
    // becomes "Mars 2024". The test for an empty name guards the access to that letter.
    QString name = french.standaloneMonthName(m_month.month());
    if (!name.isEmpty())
        name[0] = name[0].toUpper();
    monthLabel->setText(name + QLatin1Char(' ') + QString::number(m_month.year()));
    days->setMonth(m_month.year(), m_month.month());
}

void MonthCalendar::setChromeColor(const QColor& color) {
    m_chrome = color;
    update();
    // Repainting the header repaints the arrows in it, which then read the new colour from the
    // calendar.
    header->update();
}
void MonthCalendar::setSymbolColor(const QColor& color) {
    m_symbol = color;
    header->update();
}
void MonthCalendar::setCornerRadius(int radius) {
    m_radius = qMax(0, radius);
    update();
}

void MonthCalendar::setPrevMonthSkin(std::shared_ptr<CalendarArrowSkin> skin) {
    prevMonth->setSkin(std::move(skin));
}
void MonthCalendar::setNextMonthSkin(std::shared_ptr<CalendarArrowSkin> skin) {
    nextMonth->setSkin(std::move(skin));
}
void MonthCalendar::setPrevYearSkin(std::shared_ptr<CalendarArrowSkin> skin) {
    prevYear->setSkin(std::move(skin));
}
void MonthCalendar::setNextYearSkin(std::shared_ptr<CalendarArrowSkin> skin) {
    nextYear->setSkin(std::move(skin));
}
void MonthCalendar::setSelectionIndicatorSkin(std::shared_ptr<CalendarMarkerSkin> skin) {
    // The grid's skin is a plain field that triggers nothing by itself, hence the explicit update.
    // Marks do not affect the size hint, so the layout is left alone.
    days->selectionSkin = std::move(skin);
    days->update();
}
void MonthCalendar::setRollOverIndicatorSkin(std::shared_ptr<CalendarMarkerSkin> skin) {
    days->rollOverSkin = std::move(skin);
    days->update();
}

void MonthCalendar::paintEvent(QPaintEvent*) {
    // The calendar's own rounded face; the sheets give its colour.
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(0xCC, 0xCC, 0xCC));
    painter.setBrush(palette().color(QPalette::Base));
    // The half-pixel inset centres the one-pixel outline on the edge pixels, so it is neither cut
    // off nor blurred along the straight sides.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_radius, m_radius);
}
