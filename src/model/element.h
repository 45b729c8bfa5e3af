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

// An element of a child's activity (activities with IsTap 0): one row of
// MB_ELEMENT and its records of the shown day.
class element : public model, public SubListe {
public:
    // Kinds of entry (TypePtg) and which hours are entered (PtgAuto; the
    // empty text for both). The same letter "O" serves both fields.
    static inline const QString TYPE_PTG_PRESENCE = QStringLiteral("N");
    static inline const QString TYPE_PTG_HORAIRE = QStringLiteral("O");
    static inline const QString PTG_AUTO_FIN = QStringLiteral("F");
    static inline const QString PTG_AUTO_DEBUT = QStringLiteral("O");

    element();
    ~element() override;

    const QString& CodeElement() const { return m_CodeElement; }
    void setCodeElement(const QString& value) { m_CodeElement = value; }
    // The displayed code, or the code when the displayed code is empty.
    QString CodeElementEdi() const { return m_CodeElementEdi.isEmpty() ? m_CodeElement : m_CodeElementEdi; }
    void setCodeElementEdi(const QString& value) { m_CodeElementEdi = value; }
    const QString& CodePers() const { return m_CodePers; }
    void setCodePers(const QString& value) { m_CodePers = value; }
    const QString& CodeActi() const { return m_CodeActi; }
    void setCodeActi(const QString& value) { m_CodeActi = value; }
    const QString& LibelleElem() const { return m_LibelleElem; }
    void setLibelleElem(const QString& value) { m_LibelleElem = value; }
    int ordre() const { return m_ordre; }
    void setOrdre(int value) { m_ordre = value; }

    QString getId() const override;
    QString getCode() const override { return m_CodeElement; }
    QString getCodeEdi() const override { return CodeElementEdi(); }
    int getCreneau() const override { return 0; }
    QString getLibell() const override { return m_LibelleElem; }
    QString TypePtg() const override { return m_TypePtg; }
    QString PtgAuto() const override { return m_PtgAuto; }
    void setTypePtg(const QString& value) override { m_TypePtg = value; }
    void setPtgAuto(const QString& value) override { m_PtgAuto = value; }
    std::shared_ptr<ptg> getPointage(int creneau) const override;
    bool hasPointage(int creneau) const override;

    // Replaces ListePointages by the sub-item's records of the day, read at once.
    void loadPointage(const QDate& jour);
    // One level of the reading of a day's children: a new attendance store
    // reads the sub-item's records of the day; on "result" they
    // replace ListePointages. "result" or "error" is then dispatched from the
    // sub-item.
    void loadAsynchPointage(const QDate& jour);

    // The records of the shown day; the loaders replace the list, never fill it in place.
    QList<std::shared_ptr<ptg>> ListePointages;

private:
    QString m_CodeElement;
    QString m_CodeElementEdi;
    QString m_CodePers;
    QString m_CodeActi;
    QString m_LibelleElem;
    QString m_TypePtg;
    QString m_PtgAuto;
    int m_ordre = 0;
    ChainedRead<pointageHandler> m_readPointages;
};
