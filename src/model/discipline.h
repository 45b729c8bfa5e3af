#pragma once

#include "handler/ChainedRead.h"
#include "model/SubListe.h"
#include "model/model.h"

#include <QDate>
#include <QList>
#include <QString>
#include <memory>

class pointageHandler;
class ptg;

// A discipline of a child's activity (activities with IsTap other than 0),
// taken in a numbered slot: one row of MB_DISCIPLINE, the slot of the records
// it was read with, and its records of the shown day.
class discipline : public model, public SubListe {
public:
    static inline const QString TYPE_PTG_PRESENCE = QStringLiteral("N");
    static inline const QString TYPE_PTG_HORAIRE = QStringLiteral("O");
    static inline const QString PTG_AUTO_FIN = QStringLiteral("F");
    static inline const QString PTG_AUTO_DEBUT = QStringLiteral("O");

    discipline();
    ~discipline() override;

    const QString& CodeDiscipline() const { return m_CodeDiscipline; }
    void setCodeDiscipline(const QString& value) { m_CodeDiscipline = value; }
    // The displayed code, or the code when the displayed code is empty.
    QString CodeDisciplineEdi() const {
        return m_CodeDisciplineEdi.isEmpty() ? m_CodeDiscipline : m_CodeDisciplineEdi;
    }
    void setCodeDisciplineEdi(const QString& value) { m_CodeDisciplineEdi = value; }
    const QString& CodePers() const { return m_CodePers; }
    void setCodePers(const QString& value) { m_CodePers = value; }
    const QString& CodeActi() const { return m_CodeActi; }
    void setCodeActi(const QString& value) { m_CodeActi = value; }
    const QString& LibelleDisc() const { return m_LibelleDisc; }
    void setLibelleDisc(const QString& value) { m_LibelleDisc = value; }
    int ordre() const { return m_ordre; }
    void setOrdre(int value) { m_ordre = value; }
    // 0 when the reading carried no slot.
    int CodeCreneau() const { return m_CodeCreneau; }
    void setCodeCreneau(int value) { m_CodeCreneau = value; }

    QString getId() const override;
    QString getCode() const override { return m_CodeDiscipline; }
    QString getCodeEdi() const override { return CodeDisciplineEdi(); }
    int getCreneau() const override { return m_CodeCreneau; }
    QString getLibell() const override { return m_LibelleDisc; }
    QString TypePtg() const override { return m_TypePtg; }
    QString PtgAuto() const override { return m_PtgAuto; }
    void setTypePtg(const QString& value) override { m_TypePtg = value; }
    void setPtgAuto(const QString& value) override { m_PtgAuto = value; }
    std::shared_ptr<ptg> getPointage(int creneau) const override;
    bool hasPointage(int creneau) const override;

    // Replaces ListePointages by the sub-item's records of the day, read at once.
    void loadPointage(const QDate& jour);
    // One level of the reading of a day's children: a new attendance store
    // reads the sub-item's records of the day (of every slot of its code); on "result" they
    // replace ListePointages. "result" or "error" is then dispatched from the
    // sub-item.
    void loadAsynchPointage(const QDate& jour);

    // The records of the shown day (those of every slot of the code when read
    // asynchronously); the loaders replace the list, never fill it in place.
    QList<std::shared_ptr<ptg>> ListePointages;

private:
    QString m_CodeDiscipline;
    QString m_CodeDisciplineEdi;
    QString m_CodePers;
    QString m_CodeActi;
    QString m_LibelleDisc;
    QString m_TypePtg;
    QString m_PtgAuto;
    int m_ordre = 0;
    ChainedRead<pointageHandler> m_readPointages;
    int m_CodeCreneau = 0;
};
