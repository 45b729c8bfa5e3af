#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QDate>
#include <QIcon>
#include <QWidget>
#include <memory>

class QLabel;

// What draws an arrow of a calendar's header, in the button's state. The
// chrome colour tints the skin; the symbol colour is the arrow's own.
class CalendarArrowSkin {
public:
    enum class State { Up, Over, Down, Disabled };
    virtual ~CalendarArrowSkin();
    virtual QSize minimumSize() const = 0;
    virtual void draw(QPainter& painter, const QRectF& box, State state, const QColor& chrome,
                      const QColor& symbol) const = 0;
};

// What marks a day of the grid (the selected day, the day under the pointer).
// It is given the colour style in force at each drawing, invalid when none.
class CalendarMarkerSkin {
public:
    virtual ~CalendarMarkerSkin();
    virtual void draw(QPainter& painter, const QRectF& cell, const QColor& styleColor) = 0;
};

// A month arrow of the header: drawn by its skin when it has one, else by its
// image (the sheets give the month arrows theirs), else by a plain chevron.
class CalendarArrowButton : public QAbstractButton {
    Q_OBJECT
    Q_PROPERTY(QIcon image READ image WRITE setImage)
public:
    enum class Direction { Previous, Next };
    CalendarArrowButton(Direction direction, bool year, QWidget* parent = nullptr);

    QIcon image() const { return m_image; }
    void setImage(const QIcon& image);
    const std::shared_ptr<CalendarArrowSkin>& skin() const { return m_skin; }
    void setSkin(std::shared_ptr<CalendarArrowSkin> skin);
    CalendarArrowSkin::State state() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    Direction m_direction;
    bool m_year;
    QIcon m_image;
    std::shared_ptr<CalendarArrowSkin> m_skin;
};

// The grid of the days of one month, weeks from Monday. Its colours are
// styles (selectionColor, rollOverColor, horizontalGap, verticalGap) that the
// sheets set; a day of another month is left blank.
class CalendarDayGrid : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QColor selectionColor READ selectionColor WRITE setSelectionColor)
    Q_PROPERTY(QColor rollOverColor READ rollOverColor WRITE setRollOverColor)
    Q_PROPERTY(int horizontalGap READ horizontalGap WRITE setHorizontalGap)
    Q_PROPERTY(int verticalGap READ verticalGap WRITE setVerticalGap)
public:
    static constexpr int ROWS = 6;
    static constexpr int COLUMNS = 7;
    explicit CalendarDayGrid(QWidget* parent = nullptr);

    QColor selectionColor() const { return m_selectionColor; }
    void setSelectionColor(const QColor& color);
    QColor rollOverColor() const { return m_rollOverColor; }
    void setRollOverColor(const QColor& color);
    int horizontalGap() const { return m_hGap; }
    void setHorizontalGap(int gap);
    int verticalGap() const { return m_vGap; }
    void setVerticalGap(int gap);

    void setMonth(int year, int month);
    void setSelected(const QDate& date);
    QDate rollOver() const { return m_rollOver; }
    // The cell of a day of the month shown; empty for another day.
    QRectF cellRect(const QDate& date) const;
    QDate dateAt(const QPointF& point) const;

    std::shared_ptr<CalendarMarkerSkin> selectionSkin;
    std::shared_ptr<CalendarMarkerSkin> rollOverSkin;

    QSize sizeHint() const override;

signals:
    void clicked(const QDate& date);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void setRollOver(const QDate& date);
    QRectF cellAt(int row, int column) const;
    QDate firstShown() const;

    QDate m_month;
    QDate m_selected;
    QDate m_rollOver;
    QColor m_selectionColor;
    QColor m_rollOverColor;
    int m_hGap = 4;
    int m_vGap = 4;
};

// A month calendar: a header with the previous and next year and month
// arrows around the month's name, the names of the week days and the day
// grid. It marks the selected day and the day under the pointer, never the
// current day. The header carries the style name "myHeaderStyleName", the
// week days "myWeekDayStyleName" and the grid "dayStyleName".
class MonthCalendar : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QColor chromeColor READ chromeColor WRITE setChromeColor)
    Q_PROPERTY(QColor symbolColor READ symbolColor WRITE setSymbolColor)
    Q_PROPERTY(int cornerRadius READ cornerRadius WRITE setCornerRadius)
public:
    explicit MonthCalendar(QWidget* parent = nullptr);

    // None (a null date) until a day is chosen or set.
    QDate selectedDate() const { return m_selected; }
    // Also shows the day's month.
    void setSelectedDate(const QDate& date);
    int displayedYear() const { return m_month.year(); }
    int displayedMonth() const { return m_month.month(); }
    void setDisplayedMonth(int year, int month);

    QColor chromeColor() const { return m_chrome; }
    void setChromeColor(const QColor& color);
    QColor symbolColor() const { return m_symbol; }
    void setSymbolColor(const QColor& color);
    int cornerRadius() const { return m_radius; }
    void setCornerRadius(int radius);

    void setPrevMonthSkin(std::shared_ptr<CalendarArrowSkin> skin);
    void setNextMonthSkin(std::shared_ptr<CalendarArrowSkin> skin);
    void setPrevYearSkin(std::shared_ptr<CalendarArrowSkin> skin);
    void setNextYearSkin(std::shared_ptr<CalendarArrowSkin> skin);
    void setSelectionIndicatorSkin(std::shared_ptr<CalendarMarkerSkin> skin);
    void setRollOverIndicatorSkin(std::shared_ptr<CalendarMarkerSkin> skin);

    QWidget* header;
    CalendarArrowButton* prevYear;
    CalendarArrowButton* prevMonth;
    QLabel* monthLabel;
    CalendarArrowButton* nextMonth;
    CalendarArrowButton* nextYear;
    QWidget* weekDays;
    CalendarDayGrid* days;

signals:
    // A day was chosen by a tap.
    void selectedDateChanged(const QDate& date);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void moveMonths(int months);
    void showMonth();

    QDate m_month;
    QDate m_selected;
    QColor m_chrome{0xE4, 0xF3, 0xE4};
    QColor m_symbol{0, 0, 0};
    int m_radius = 6;
};
