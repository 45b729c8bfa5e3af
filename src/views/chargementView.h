#pragma once

#include "comps/ptgView.h"
#include "platform/widgets/ViewFactory.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <memory>
#include <optional>

class BottomBar;
class MonthCalendar;
class QBoxLayout;
class QDateEdit;
class QLabel;
class QPushButton;
class parametreHandler;

// The period of a load from the server: its first and last day, proposed
// from the settings PA_DATCHA (days from today to the start) and PA_DATPER
// (the end: the start's day "J", the end of its week "S" or of its month
// "M"), changed with two calendars on a large screen or two date spinners on
// a small one. Next opens the first criterion step of the load with the
// period. The screen keeps nothing: shown again, it proposes the default
// period again.
class chargementView : public ptgView {
    Q_OBJECT
public:
    static inline const QString TITRE = QStringLiteral("Chargement d'une période");
    static inline const QString ERREUR_DATES = QStringLiteral("Erreur dans les dates sélectionnées...");
    // A screen of more whole inches than this shows calendars.
    static constexpr int kInchesOfATable = 5;

    explicit chargementView(QWidget* parent = nullptr);
    ~chargementView() override;

    // The first criterion step of the load (criterView; tests put a stand-in there).
    static ViewFactory& criterFactory();

    QWidget* containerPrincipal;
    QWidget* vg_debut;
    QWidget* vg_fin;
    QLabel* lbl_debut;
    QLabel* lbl_fin;
    MonthCalendar* dcDebut;
    MonthCalendar* dcFin;
    QDateEdit* dsDebut;
    QDateEdit* dsFin;
    BottomBar* botBar;
    QPushButton* homeButton;

    // Whether the screen is large enough for calendars: computed at its
    // first use and kept for the life of the screen.
    bool isTable();
    // "portrait" or "landscape", as the screen's shape gives it.
    QString layoutName() const {
        return m_landscape ? QStringLiteral("landscape") : QStringLiteral("portrait");
    }

    // The start and the end on the controls in use; no end on a calendar
    // until one is chosen.
    QDate debut() const;
    std::optional<QDate> fin() const;

    void gotoNextView();
    void handleSwipe(int offsetX);

protected:
    void creationComplete() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* buildBlock(const QString& name, const QString& caption, QLabel*& label, MonthCalendar*& calendar,
                        QDateEdit*& spinner);
    // The end from the start, by PA_DATPER.
    void calculerFin(const QDate& start);
    void setFin(const QDate& end);
    void applyOrientation();

    std::unique_ptr<parametreHandler> paramHandler;
    QBoxLayout* m_blocks;
    std::optional<bool> m_isTable;
    bool m_landscape = false;
};
