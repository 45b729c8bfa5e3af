#pragma once

#include "platform/widgets/CalloutButton.h"

#include <QDateTime>

class QDateTimeEdit;
class QPushButton;

// The time selector of an hour cell: its hour as bare text (TextButtonSkin,
// filling the place it is given) that opens a callout of one row: now
// (btnCourant), save (btnSave), undo (btnUndo), remove (btnRemove) and the
// spinner dtSp of hours then minutes, minute by minute. Each of the four
// buttons closes the callout, then raises, with typeHeure and the cell's
// codes: now and save "ptgHoraireClick" (HoraireChangeEvent, the current
// time or the spinner's), undo and remove "DateSelectorRetour"
// (DateSelectorEvent, UNDO or REMOVE). Neither changes the label: the row
// writes time when the record has taken the hour.
//
// The spinner takes typed digits: it has the focus with its hours chosen
// when the callout opens, and a tap on its hours or its minutes chooses
// them (asking for the touch keyboard), so that "1845" gives 18:45; save
// takes what was typed. Its steps are finger-sized (PointageStyle).
//
// Rebinding it (another code, or removeAllEventListeners) closes an open
// callout, so that an hour chosen for one child is never saved on the next
// one a recycled row shows.
class DateSelectorComponent : public CalloutButton {
    Q_OBJECT
public:
    explicit DateSelectorComponent(QWidget* parent = nullptr);
    ~DateSelectorComponent() override;

    const QString& CodeActi() const { return m_CodeActi; }
    void setCodeActi(const QString& value);
    const QString& CodeEle() const { return m_CodeEle; }
    void setCodeEle(const QString& value);
    int CodeCreneau() const { return m_CodeCreneau; }
    void setCodeCreneau(int value);

    int typeHeure() const { return m_typeHeure; }
    void setTypeHeure(int value) { m_typeHeure = value; }
    // The moment of construction at first. A time writes the label
    // ("07:03"); an empty one is kept and leaves the label as it was.
    const QDateTime& time() const { return m_time; }
    void setTime(const QDateTime& value);

    void removeAllEventListeners(const QString& type = QString());

    bool isCreationComplete() const { return m_creationComplete; }

    QPushButton* btnCourant() const { return ensureCalloutControls(), m_btnCourant; }
    QPushButton* btnSave() const { return ensureCalloutControls(), m_btnSave; }
    QPushButton* btnUndo() const { return ensureCalloutControls(), m_btnUndo; }
    QPushButton* btnRemove() const { return ensureCalloutControls(), m_btnRemove; }
    QDateTimeEdit* dtSp() const { return ensureCalloutControls(), m_dtSp; }

protected:
    // Run at creation complete; nothing to do.
    virtual void onCC() {}
    // The callout opens: the spinner proposes time (now when time is empty).
    virtual void openCbutton();
    void onOpen() override { openCbutton(); }

    virtual void onSave();
    virtual void onUndo();
    virtual void onRemove();
    virtual void onCourant();

    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ensureCalloutControls() const;
    void buildCalloutControls();
    QPushButton* addButton(const QString& name, const QString& image, void (DateSelectorComponent::*slot)());
    void sendHour(const QDateTime& heure);
    void sendRetour(int typeRetour);

    QString m_CodeActi;
    QString m_CodeEle;
    int m_CodeCreneau = 0;
    int m_typeHeure = 0;
    QDateTime m_time;
    bool m_creationComplete = false;
    QPushButton* m_btnCourant = nullptr;
    QPushButton* m_btnSave = nullptr;
    QPushButton* m_btnUndo = nullptr;
    QPushButton* m_btnRemove = nullptr;
    QDateTimeEdit* m_dtSp = nullptr;
    QObject* m_dtSpField = nullptr;
};
