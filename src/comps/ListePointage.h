#pragma once

#include "platform/Event.h"
#include "platform/widgets/PooledList.h"

#include <QPointer>
#include <QString>

class GridScreen;

// A tap on a child's name in the grid ("rendererLabelClick"). It carries
// nothing: the listener reads the child from the list's selected item, which
// the press on the row selected first. Neither bubbles nor can be cancelled.
class rendererClickEvent : public Event {
public:
    static inline const QString ENABLE_CHANGED = QStringLiteral("rendererLabelClick");
    explicit rendererClickEvent(const QString& type = ENABLE_CHANGED) : Event(type, false, false) {}
    std::unique_ptr<Event> clone() const override { return std::make_unique<rendererClickEvent>(type()); }
};

// The list of rows of the attendance grid. Beyond the pooled list it keeps the
// label order of its rows (sortLabel, read by each row at binding), scrolls by
// the wheel in steps of 10 pixels within its content, broadcasts a horizontal
// scroll position to every scrolling row without echoes, keeps that position
// for the rows it binds later, and announces a tap on a child's name. The
// rows' questions, errors and taps ("click") bubble through it unchanged.
class ListePointage : public PooledList {
    Q_OBJECT
public:
    static inline const QString SORT_NOM = QStringLiteral("N");
    static inline const QString SORT_PRENOM = QStringLiteral("P");
    static constexpr int WHEEL_STEP = 10;

    explicit ListePointage(QWidget* parent = nullptr);
    ~ListePointage() override;

    // Writing it redraws nothing: the rows read it when they are bound again.
    const QString& sortLabel() const { return m_sortLabel; }
    void setSortLabel(const QString& value) { m_sortLabel = value; }

    GridScreen* lstPersView() const;
    // The screen must outlive the list or be a QObject (then it is dropped with it).
    void setLstPersView(GridScreen* screen);

    bool inProgress() const { return m_inProgress; }
    // The horizontal position every scrolling row is given.
    double horizontalPosition() const { return m_horizontalPosition; }

    // Sends "rendererLabelClick" from the list.
    void dispatchLabelClickEvent();
    // source: the scrolling row that was scrolled, or null when the position
    // comes from the screen (then the screen is not called back).
    void dispatchHorizontalScrollEvent(QObject* source, double position);

    // The wheel rule: delta in steps, positive towards the top.
    void applyWheel(double delta);

protected:
    void bindRenderer(ItemRenderer* renderer, int index) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    QString m_sortLabel = SORT_NOM;
    GridScreen* m_screen = nullptr;
    QPointer<QObject> m_screenObject;
    bool m_inProgress = false;
    double m_horizontalPosition = 0;
};
