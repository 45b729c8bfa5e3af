#pragma once

#include <QList>
#include <QString>
#include <memory>

class ptg;

// A sub-item of a child's activity, for which the attendance is taken: an
// element, or a discipline in a numbered slot. Activities, grid rows and
// headers, people, the hour rules and the select-all treat both alike.
class SubListe {
public:
    virtual ~SubListe() = default;

    // Code, "#" and slot: "E1#0", "D2#3".
    virtual QString getId() const = 0;
    virtual QString getCode() const = 0;
    // The displayed code, or the code when there is none.
    virtual QString getCodeEdi() const = 0;
    virtual int getCreneau() const = 0;
    virtual QString getLibell() const = 0;
    // "N" presence records, any other value hours records.
    virtual QString TypePtg() const = 0;
    virtual QString PtgAuto() const = 0;
    virtual void setTypePtg(const QString& value) = 0;
    virtual void setPtgAuto(const QString& value) = 0;
    // The first record of the slot, as a presence record when TypePtg is "N"
    // and as an hours record otherwise; none when no record has the slot or
    // that record is of the other kind.
    virtual std::shared_ptr<ptg> getPointage(int creneau) const = 0;
    // Whether a record, of either kind, has the slot.
    virtual bool hasPointage(int creneau) const = 0;

protected:
    static std::shared_ptr<ptg> pointageOfSlot(const QList<std::shared_ptr<ptg>>& list,
                                               const QString& typePtg, int creneau);
    static bool slotHasPointage(const QList<std::shared_ptr<ptg>>& list, int creneau);
};
