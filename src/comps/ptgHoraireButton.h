#pragma once

#include "comps/ptgButton.h"

#include <QDateTime>

// The hour cell's one-tap button: a tap takes the current time as heure and
// raises "ptgHoraireClick" (HoraireChangeEvent, bubbling, cancelable) with
// it, typeHeure and the cell's codes. Disabled, a tap raises nothing. It
// shows the expected-hour clock when prevu is set, the plain clock
// otherwise; 50 × 50 until its row lays it out.
class ptgHoraireButton : public ptgButton {
    Q_OBJECT
public:
    static inline const QString HORAIRE_CLICK = QStringLiteral("ptgHoraireClick");
    static constexpr int INITIAL_SIZE = 50;

    explicit ptgHoraireButton(QWidget* parent = nullptr);
    ~ptgHoraireButton() override;

    const QDateTime& heure() const { return m_heure; }
    int typeHeure() const { return m_typeHeure; }
    void setTypeHeure(int value) { m_typeHeure = value; }
    bool prevu() const { return m_prevu; }
    // Switches the skin at once.
    void setPrevu(bool value);

protected:
    // Also applies the skin of prevu set before creation.
    void onCC() override;
    void clic(Event& event) override;

private:
    QDateTime m_heure;
    int m_typeHeure = 0;
    bool m_prevu = false;
};
