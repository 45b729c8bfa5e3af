#pragma once

#include "platform/widgets/PopUp.h"

#include <QString>

class QHBoxLayout;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

// The message pop-up titled "Informations": a message and the answer buttons
// of its kind. It only reports the button pressed, by "btnClick",
// "btn2Click", "btn3Click" or "btn4Click" on itself; its owner decides what
// the answer does and removes it. Its kind is taken at its first showing.
class popupInfo : public PopUp {
    Q_OBJECT
public:
    static constexpr int TYPE_SIMPLE = 1;
    static constexpr int TYPE_OUINON = 2;
    static constexpr int TYPE_DECHARG = 3;
    static constexpr int TYPE_DETAILS_DECHARGEMENT = 4;
    static constexpr int TYPE_ANNULATION_PTG = 5;

    explicit popupInfo(QWidget* owner = nullptr);

    int Type = TYPE_SIMPLE;

    QString lab() const { return m_lab; }
    // The message shown; a change after the first showing shows too.
    void setLab(const QString& text);

    // Reveals the details area of kind 4, read-only, 200 to 300 high.
    void afficherTxtBox();

    QWidget* content;
    QLabel* labelPopup;
    QWidget* btnVlist;
    // The current row of buttons.
    QWidget* btnList;
    QPushButton* btnPopup;
    QPushButton* btn2;
    QPushButton* btn3;
    QPushButton* btn4;
    QPlainTextEdit* txtBox;
    int maxWidth = 0;

protected:
    void initializePopUp() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fitLabelWidth();
    void fitToLayer();
    void fitTxtBoxWidth();
    void initPourCharg();
    void initPourDechar();
    void initPourDetails();
    void initPourAnnulation();

    void configure(QPushButton* button, const QString& caption, const QString& event);
    void appendToRow(QPushButton* button);
    QWidget* newRow();
    void refit();

    QString m_lab;
    QLabel* m_title;
    bool m_txtBoxPlaced = false;
};
