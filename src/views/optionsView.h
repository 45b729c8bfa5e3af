#pragma once

#include "comps/ptgView.h"

#include <QDateTime>
#include <QPointer>
#include <QString>
#include <memory>

class AdvancedTextInput;
class BottomBar;
class QButtonGroup;
class QGridLayout;
class QLabel;
class QPushButton;
class QScrollArea;
class QSlider;
class parametreHandler;
class popupSecurity;
class ptgPresenceButton;

// The settings screen: the tablet's own settings (those the server sends
// are not shown here), saved into MB_PARAM with the size class applied at
// once; the security mode on and off; the reset of the data; a copy of the
// database into the documents directory.
class optionsView : public ptgView {
    Q_OBJECT
public:
    static inline const QString TITRE = QStringLiteral("Options");
    static inline const QString MSG_CODE = QStringLiteral("Veuillez rentrer un code de matériel valide\n");
    static inline const QString MSG_URL = QStringLiteral("Veuillez rentrer une url valide\n");
    static inline const QString MSG_ENREGISTRES = QStringLiteral("Paramètres enregistrés");
    static inline const QString MSG_ECHEC_ENREGISTREMENT =
        QStringLiteral("Les paramètres n'ont pas pu être enregistrés.");
    static inline const QString QUESTION_RESET =
        QStringLiteral("Attention toutes vos données vont être supprimées, êtes vous sûr ? ");
    static inline const QString MSG_ECHEC_RESET = QStringLiteral("La suppression des données a échoué.");
    static inline const QString MSG_COPIE =
        QStringLiteral("Le fichier de base de données à été copié à l'emplacement suivant :\n");
    static inline const QString MSG_ECHEC_COPIE =
        QStringLiteral("La copie du fichier de base de données a échoué.");
    static inline const QString LANDSCAPE = QStringLiteral("landscape");
    static inline const QString PORTRAIT = QStringLiteral("portrait");

    explicit optionsView(QWidget* parent = nullptr);
    ~optionsView() override;

    // The address to store for a typed one: "http://" in front unless it
    // starts with a scheme (http, https, ftp, any case), a final "/".
    static QString setValideAdresse(const QString& text);
    // Whether a normalised address can reach a server: read by QUrl as valid,
    // with a host, without space or control character.
    static bool isValideAdresse(const QString& address);
    // The name of a copy of the database made at that moment with that
    // tablet code: "YYYYMMDD-HHNNSS-" code "-pointage.db3", the code kept to
    // letters, digits, "-" and "_" so the copy stays in its directory.
    static QString nomCopie(const QDateTime& moment, const QString& code);

    QScrollArea* scrllr;
    QWidget* formulaire;
    AdvancedTextInput* code;
    AdvancedTextInput* url;
    AdvancedTextInput* login;
    AdvancedTextInput* passwd;
    QWidget* ergoSize;
    QButtonGroup* ergoSizeGroup;
    QWidget* freqInfosComp;
    QButtonGroup* freqInfosCompGroup;
    ptgPresenceButton* hScrollActivate;
    ptgPresenceButton* logActivate;
    ptgPresenceButton* authActivate;
    QSlider* taillePage;
    QLabel* taillePageValue;
    QPushButton* btnReset;
    QPushButton* btnCopie;
    BottomBar* botBar;
    QPushButton* callOutBot;
    QPushButton* homeButton;

    // The security mode as the screen shows it.
    bool SU() const { return m_SU; }
    void setSU(bool on);
    // The authentication box's state, "true" or "false" ("N" before creation).
    QString auth = QStringLiteral("N");
    // "landscape" or "portrait".
    QString currentState() const { return m_state; }
    // Goes portrait when the form is wider than the screen; never back.
    void checkLayout();

    void save();
    void reset();
    void copie();
    void onSecurityClick();

protected:
    void creationComplete() override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildForm();
    void placeRows();
    // The stored value of a setting, "" for none.
    QString parametre(const QString& code);
    // Shows a setting of a radio group, storing `fallback` in place of an empty value.
    void showChoice(QButtonGroup* group, const QString& code, const QString& fallback);
    QString checkedValue(QButtonGroup* group) const;
    void showMessage(const QString& text);
    void dropTables();

    struct Row {
        QLabel* caption;
        QWidget* control;
    };
    QList<Row> m_rows;
    QGridLayout* m_grid;
    std::unique_ptr<parametreHandler> m_params;
    QPointer<popupSecurity> m_security;
    QString m_codeInitial;
    QString m_urlInitial;
    QString m_state = LANDSCAPE;
    bool m_SU = false;
};
