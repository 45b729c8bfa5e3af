/*
 * Shows the tablet's settings as a form of captioned rows, saves them and offers three further
 * actions: security mode, a reset of the local data and a copy of the database. The constructor
 * only builds the widgets; creationComplete() then fills them through m_params and connects the
 * buttons. Nothing edited is written until save(), which stores the settings one by one and picks
 * a single message for the outcome. The rows are held in m_rows, so placeRows() can lay the same
 * widgets out again when checkLayout() finds the form wider than its scroll area.
 */
#include "views/optionsView.h"

#include "comps/AdvancedTextInput.h"
#include "comps/BottomBar.h"
#include "comps/popupInfo.h"
#include "comps/popupSecurity.h"
#include "comps/ptgPresenceButton.h"
#include "handler/activiteHandler.h"
#include "handler/critereHandler.h"
#include "handler/elementHandler.h"
#include "handler/infosCompHandler.h"
#include "handler/logHandler.h"
#include "handler/parametreHandler.h"
#include "handler/personneHandler.h"
#include "handler/pointageHandler.h"
#include "handler/restrictionDateHandler.h"
#include "handler/restrictionHandler.h"
#include "handler/securityHandler.h"
#include "handler/sqlHandler.h"
#include "handler/structInfosCompHandler.h"
#include "model/tovakSkin.h"
#include "platform/Clock.h"
#include "platform/Directories.h"
#include "platform/PersistedStore.h"
#include "platform/WholeNumber.h"
#include "platform/widgets/MouseEvent.h"
#include "platform/widgets/PopUpManager.h"
#include "platform/widgets/ViewNavigator.h"
#include "utils/PopUpUtils.h"

#include <QButtonGroup>
#include <QDir>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QSlider>
#include <QUrl>

namespace {
// Key in PersistedStore. save() turns it to false when the code or the address was edited, and
// reset() writes it as false once the store is cleared.
const QString kConnected = QStringLiteral("connected");
// The maximum has to stay a multiple of kPageStep: the slider rounds to the nearest step, and 195
// to 199 then round to 200, which is still within the range.
constexpr int kPageMax = 200;
constexpr int kPageStep = 10;

// Settings are kept as text, and the loading code compares them with "true"; both sides must keep
// this spelling.
QString trueFalse(bool on) {
    return on ? QStringLiteral("true") : QStringLiteral("false");
}

// A group of radio buttons named and valued after `values`, one beside the other.
QWidget* choices(const QString& name, const QStringList& values, const QStringList& captions,
                 QButtonGroup*& group, QWidget* parent) {
    // values and captions are matched by position, so captions needs at least as many entries as
    // values. The "value" property is what gets compared and stored, while the caption is only
    // shown. The group is a child of the box and lives as long as it does; the caller receives it
    // through the reference.
    auto* box = new QWidget(parent);
    box->setObjectName(name);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(0, 0, 0, 0);
    group = new QButtonGroup(box);
    for (int i = 0; i < values.size(); ++i) {
        auto* choice = new QRadioButton(captions.at(i), box);
        choice->setObjectName(values.at(i));
        choice->setProperty("value", values.at(i));
        group->addButton(choice, i);
        row->addWidget(choice);
    }
    row->addStretch(1);
    return box;
}

AdvancedTextInput* entry(const QString& name, QWidget* parent) {
    auto* input = new AdvancedTextInput(parent);
    input->setObjectName(name);
    input->setMinimumWidth(360);
    return input;
}
} // namespace

// Only builds the widgets. The settings are read in creationComplete(), which needs m_params and
// botBar to exist by then. formulaire is created without a parent and belongs to the scroll area
// from setWidget() on.
optionsView::optionsView(QWidget* parent) : ptgView(parent) {
    setObjectName(QStringLiteral("optionsView"));
    titleBar->setText(TITRE);
    m_params = std::make_unique<parametreHandler>();

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    scrllr = new QScrollArea(this);
    scrllr->setObjectName(QStringLiteral("scrllr"));
    scrllr->setWidgetResizable(true);
    scrllr->setFrameShape(QFrame::NoFrame);
    // With no horizontal bar, a form wider than the viewport would be cut off at the right with no
    // way to reach the rest; checkLayout() stacks the rows to prevent that.
    scrllr->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    buildForm();
    scrllr->setWidget(formulaire);
    page->addWidget(scrllr, 1);
    botBar = new BottomBar(this);
    botBar->setObjectName(QStringLiteral("botBar"));
    page->addWidget(botBar);
    homeButton = addHomeButton();
}

optionsView::~optionsView() = default;

void optionsView::buildForm() {
    formulaire = new QWidget;
    formulaire->setObjectName(QStringLiteral("formulaire"));
    formulaire->setProperty("styleName", QStringLiteral("form"));
    formulaire->setAttribute(Qt::WA_StyledBackground);
    // The sheets give forms no text size: the form's texts follow the size class here.
    const int button = tovakSkin::getInstance()->getbuttonHeight();
    // With a button height of 60, texts are 60 / 5 + 8 = 20 pixels and the fields at least 36
    // pixels high, or the touch size if that is larger. The value is computed once, when the form
    // is built.
    formulaire->setStyleSheet(QStringLiteral("QLabel, QLineEdit, QRadioButton { font-size: %1px; } "
                                             "QLineEdit { min-height: %2px; }")
                                  .arg(button / 5 + 8)
                                  .arg(qMax(button * 6 / 10, tovakSkin::getInstance()->gettouchSize())));
    m_grid = new QGridLayout(formulaire);
    m_grid->setContentsMargins(20, 15, 20, 15);
    m_grid->setHorizontalSpacing(20);
    m_grid->setVerticalSpacing(10);

    code = entry(QStringLiteral("code"), formulaire);
    url = entry(QStringLiteral("url"), formulaire);
    // The captions follow the order of tabLibSkinSize. save() looks the chosen value up in that
    // same list to get the index of the size, so the captions must be changed together with it.
    ergoSize = choices(QStringLiteral("ergoSize"), tovakSkin::tabLibSkinSize,
                       {QStringLiteral("Petite"), QStringLiteral("Moyenne"), QStringLiteral("Grande")},
                       ergoSizeGroup, formulaire);
    freqInfosComp =
        choices(QStringLiteral("freqInfosComp"),
                {QStringLiteral("never"), QStringLiteral("hebdo"), QStringLiteral("all")},
                {QStringLiteral("Jamais"), QStringLiteral("Hebdomadaire"), QStringLiteral("Toujours")},
                freqInfosCompGroup, formulaire);
    hScrollActivate = new ptgPresenceButton(formulaire);
    hScrollActivate->setObjectName(QStringLiteral("hScrollActivate"));

    auto* pageBox = new QWidget(formulaire);
    pageBox->setObjectName(QStringLiteral("taillePageBox"));
    auto* pageRow = new QHBoxLayout(pageBox);
    pageRow->setContentsMargins(0, 0, 0, 0);
    taillePage = new QSlider(Qt::Horizontal, pageBox);
    taillePage->setObjectName(QStringLiteral("taillePage"));
    taillePage->setRange(0, kPageMax);
    taillePage->setSingleStep(kPageStep);
    taillePage->setPageStep(kPageStep);
    taillePage->setTickInterval(kPageStep);
    taillePage->setMinimumWidth(200);
    taillePageValue = new QLabel(pageBox);
    taillePageValue->setObjectName(QStringLiteral("taillePageValue"));
    taillePageValue->setMinimumWidth(110);
    pageRow->addWidget(taillePage, 1);
    pageRow->addWidget(taillePageValue);
    // Dragging to 37 gives (37 + 5) / 10 * 10 = 40. setValue(40) calls this handler again, and
    // that inner call writes the label; the return keeps the outer call from overwriting it with
    // 37. A value of 4 falls back to 0 and shows the default.
    connect(taillePage, &QSlider::valueChanged, this, [this](int value) {
        // The slider moves by steps of ten; 0 lets the loads take their own 50.
        const int stepped = (value + kPageStep / 2) / kPageStep * kPageStep;
        if (stepped != value) {
            taillePage->setValue(stepped);
            return;
        }
        taillePageValue->setText(value == 0 ? QStringLiteral("Par défaut (50)") : QString::number(value));
    });
    // A new slider already stands at 0, so setting it to 0 later emits no valueChanged. Without
    // this line the label would stay empty for a tablet on the default page size.
    taillePageValue->setText(QStringLiteral("Par défaut (50)"));

    logActivate = new ptgPresenceButton(formulaire);
    logActivate->setObjectName(QStringLiteral("logActivate"));
    authActivate = new ptgPresenceButton(formulaire);
    authActivate->setObjectName(QStringLiteral("authActivate"));
    login = entry(QStringLiteral("login"), formulaire);
    passwd = entry(QStringLiteral("passwd"), formulaire);
    passwd->setEchoMode(QLineEdit::Password);

    btnReset = new QPushButton(QStringLiteral("Réinitialiser les données"), formulaire);
    btnReset->setObjectName(QStringLiteral("btnReset"));
    btnCopie = new QPushButton(QStringLiteral("Copier la base de données"), formulaire);
    btnCopie->setObjectName(QStringLiteral("btnCopie"));
    for (QPushButton* action : {btnReset, btnCopie})
        action->setMinimumHeight(button);

    // The order here is the order on screen. The page size row holds pageBox, not the slider, so
    // that the slider and its label move together. An empty caption marks a row made of a button
    // alone, which placeRows() treats differently.
    const QList<std::pair<QString, QWidget*>> rows = {
        {QStringLiteral("Code tablette"), code},
        {QStringLiteral("Adresse de l'intranet"), url},
        {QStringLiteral("Taille des composants"), ergoSize},
        {QStringLiteral("Mise à jour des informations complémentaires"), freqInfosComp},
        {QStringLiteral("Grille à défilement horizontal"), hScrollActivate},
        {QStringLiteral("Taille des pages de chargement"), pageBox},
        {QStringLiteral("Journal détaillé"), logActivate},
        {QStringLiteral("Authentification"), authActivate},
        {QStringLiteral("Identifiant"), login},
        {QStringLiteral("Mot de passe"), passwd},
        {QString(), btnReset},
        {QString(), btnCopie},
    };
    for (const auto& [text, control] : rows) {
        auto* caption = new QLabel(text, formulaire);
        caption->setTextFormat(Qt::PlainText);
        caption->setWordWrap(false);
        m_rows.append({caption, control});
    }
    placeRows();
}

// Can be called again at any time: every widget is first taken out of the grid, then put back
// according to m_state. On the first call the widgets are not in the grid yet and the removal does
// nothing. Stacked, each caption sits above its control in column 0; otherwise captions fill
// column 0 and controls column 1.
void optionsView::placeRows() {
    for (const Row& row : m_rows) {
        m_grid->removeWidget(row.caption);
        m_grid->removeWidget(row.control);
    }
    const bool portrait = m_state == PORTRAIT;
    int line = 0;
    for (const Row& row : m_rows) {
        // Text fields and the slider box may use the full width once stacked: an empty alignment
        // lets the grid stretch them over the cell. The other controls keep their own size at the
        // left. The box is recognised by its object name, which must match the one set in
        // buildForm().
        const bool wide =
            qobject_cast<QLineEdit*>(row.control) || row.control->objectName() == "taillePageBox";
        const Qt::Alignment align = (portrait && wide) ? Qt::Alignment() : Qt::AlignLeft | Qt::AlignVCenter;
        if (portrait) {
            // An empty caption gets no line of its own when stacked. It is hidden because, out of
            // the grid, it would stay where the former layout had put it.
            row.caption->setVisible(!row.caption->text().isEmpty());
            if (!row.caption->text().isEmpty())
                m_grid->addWidget(row.caption, line++, 0);
            m_grid->addWidget(row.control, line++, 0, align);
        } else {
            m_grid->addWidget(row.caption, line, 0, Qt::AlignLeft | Qt::AlignVCenter);
            m_grid->addWidget(row.control, line++, 1, align);
        }
    }
    // The column that holds the controls takes the spare width; when stacked, that is column 0 and
    // column 1 is empty.
    m_grid->setColumnStretch(0, portrait ? 1 : 0);
    m_grid->setColumnStretch(1, portrait ? 0 : 1);
    // The room left goes below the last line: the line that closed the
    // other layout now holds a row of this one.
    for (int r = 0; r < m_grid->rowCount(); ++r)
        m_grid->setRowStretch(r, 0);
    // line is now the first unused row: 12 with captions beside the controls, 22 when stacked, as
    // ten rows take two lines and the two button rows take one.
    m_grid->setRowStretch(line, 1);
}

// Fills the form from the settings. The order matters in places: callOutBot must exist before
// setSU() so that it gets its icon, and the code and address must be in their fields before the
// initial texts are noted.
void optionsView::creationComplete() {
    ptgView::creationComplete();
    botBar->navi = navigator();
    const int height = tovakSkin::getInstance()->getbuttonHeight();
    const int width = tovakSkin::getInstance()->getbuttonWidth();

    if (QScreen* screen = QGuiApplication::primaryScreen())
        connect(screen, &QScreen::orientationChanged, this, &optionsView::checkLayout);

    callOutBot = new QPushButton(botBar);
    callOutBot->setObjectName(QStringLiteral("callOutBot"));
    callOutBot->setFixedSize(width, height);
    callOutBot->setIconSize(QSize(height * 6 / 10, height * 6 / 10));
    botBar->insertRightElement(callOutBot, 0);
    connect(callOutBot, &QPushButton::clicked, this, &optionsView::onSecurityClick);

    code->setText(parametre(QStringLiteral("PA_CODE")));
    url->setText(parametre(QStringLiteral("PA_URL")));
    // Reading may also write: a setting that is still empty is stored with the fallback given
    // here.
    showChoice(ergoSizeGroup, QStringLiteral("PA_SIZE"), QStringLiteral("medium"));
    showChoice(freqInfosCompGroup, QStringLiteral("PA_REFRESH"), QStringLiteral("never"));
    QString hscroll = parametre(QStringLiteral("PA_HSCROLL"));
    // An unset value is stored as "false" at once, so later readings find an explicit choice even
    // if the user never saves.
    if (hscroll.isEmpty()) {
        hscroll = QStringLiteral("false");
        m_params->setParametre(QStringLiteral("PA_HSCROLL"), hscroll);
    }
    hScrollActivate->setSelected(hscroll == QLatin1String("true"));
    // save() compares the fields with these texts to know whether the code or the address was
    // edited. They are read back from the fields, so both sides of the comparison come from the
    // same place.
    m_codeInitial = code->text();
    m_urlInitial = url->text();
    // setValue() limits the number to the slider's range, and the handler above rounds it: a
    // stored 25 shows as 30, and a stored 500 as 200.
    taillePage->setValue(wholeNumber(parametre(QStringLiteral("PA_TAILLEPAGE"))));

    botBar->nextBtn->show();
    botBar->nextBtn->setText(QStringLiteral(" Enregistrer "));
    botBar->nextBtn->setIcon(QIcon(QStringLiteral(":/assets/ico_save.svg")));
    botBar->nextBtn->setObjectName(QStringLiteral("nextBtn"));
    botBar->addEventListener(
        QStringLiteral("onNextClick"), [this](Event&) { save(); }, this);

    logActivate->setSelected(parametre(QStringLiteral("PA_LOG")) == QLatin1String("true"));

    setSU(securityHandler::isModeSecurite());
    // Whatever is stored, auth becomes exactly "true" or "false", because save() writes this
    // string as it stands.
    auth = parametre(QStringLiteral("PA_AUTH")) == QLatin1String("true") ? QStringLiteral("true")
                                                                         : QStringLiteral("false");
    authActivate->setSelected(auth == QLatin1String("true"));
    // Keeps auth in step with the button; save() stores auth and does not read the button itself.
    authActivate->addEventListener(
        ptgPresenceButton::BUTTON_CLICK, [this](Event&) { auth = trueFalse(authActivate->selected()); },
        this);
    login->setText(parametre(QStringLiteral("PA_AUTH_LOGIN")));
    passwd->setText(parametre(QStringLiteral("PA_AUTH_PASSWD")));

    connect(btnReset, &QPushButton::clicked, this, &optionsView::reset);
    connect(btnCopie, &QPushButton::clicked, this, &optionsView::copie);
}

// A setting that does not exist reads as an empty string, so callers cannot tell it from one
// stored empty.
QString optionsView::parametre(const QString& code) {
    return m_params->getParametre(code).value_or(QString());
}

// Checks the button whose value is stored. An exact match wins wherever it stands in the group,
// since it replaces a fallback found earlier and a fallback found later does not replace it. An
// empty setting is stored as the fallback, whereas an unknown value is only displayed as the
// fallback and stays in the settings until save().
void optionsView::showChoice(QButtonGroup* group, const QString& code, const QString& fallback) {
    QString value = parametre(code);
    if (value.isEmpty()) {
        value = fallback;
        m_params->setParametre(code, value);
    }
    QAbstractButton* shown = nullptr;
    for (QAbstractButton* choice : group->buttons()) {
        if (choice->property("value").toString() == value)
            shown = choice;
        else if (choice->property("value").toString() == fallback && !shown)
            shown = choice; // a value of no choice shows as the default one
    }
    if (shown)
        shown->setChecked(true);
}

// Gives an empty string when no button of the group is checked.
QString optionsView::checkedValue(QButtonGroup* group) const {
    QAbstractButton* choice = group->checkedButton();
    return choice ? choice->property("value").toString() : QString();
}

// Updates this screen only: the flag, the title and the icon. The mode itself belongs to
// securityHandler, so callers change or read it there. The icon shows what a click will do,
// "deconnect" while the mode is on. The button is tested because it is only created in
// creationComplete().
void optionsView::setSU(bool on) {
    m_SU = on;
    titleBar->setText(on ? TITRE + QStringLiteral(" (SECURITE)") : TITRE);
    if (callOutBot) {
        const QString icon = on ? QStringLiteral("deconnect") : QStringLiteral("connect");
        callOutBot->setProperty("iconName", icon);
        callOutBot->setIcon(QIcon(QStringLiteral(":/assets/") + icon + QStringLiteral(".svg")));
    }
}

// ---- Saving ----

QString optionsView::setValideAdresse(const QString& text) {
    static const QRegularExpression scheme(QStringLiteral("^(https?|ftp)://"),
                                           QRegularExpression::CaseInsensitiveOption);
    QString address = text;
    if (!scheme.match(address).hasMatch())
        address.prepend(QStringLiteral("http://"));
    if (!address.endsWith(QLatin1Char('/')))
        address.append(QLatin1Char('/'));
    return address;
}

// Expects an address already completed by setValideAdresse(). Spaces and control characters are
// refused before parsing, and strict mode keeps QUrl from correcting the text by itself. The host
// test refuses a scheme typed alone, which parses but names no server.
bool optionsView::isValideAdresse(const QString& address) {
    for (const QChar c : address)
        if (c.isSpace() || c.category() == QChar::Other_Control)
            return false;
    const QUrl parsed(address, QUrl::StrictMode);
    return parsed.isValid() && !parsed.host().isEmpty();
}

// Each setting is stored on its own, without a transaction: a refused code or address keeps its
// former stored value while all the others are still written. The message is settled in steps, and
// a later one replaces an earlier one.
void optionsView::save() {
    QString message;
    bool stored = true;
    auto store = [this, &stored](const QString& key, const QString& value) {
        // The write stands before the && so that it is attempted even after an earlier one failed;
        // the other way round, the first failure would skip every setting that follows.
        stored = m_params->setParametre(key, value) && stored;
    };
    // The raw texts are compared, before the address is completed, because the initial ones were
    // also taken straight from the fields.
    if (PersistedStore::boolValue(kConnected) &&
        (code->text() != m_codeInitial || url->text() != m_urlInitial))
        PersistedStore::setValue(kConnected, false);

    const bool codeOk = !code->text().isEmpty();
    if (codeOk)
        store(QStringLiteral("PA_CODE"), code->text());
    else
        message = MSG_CODE;
    // An empty field stays empty here; completed, it would become a bare scheme. If both the code
    // and the address are refused, MSG_URL replaces MSG_CODE and is the one shown.
    const QString address = url->text().isEmpty() ? QString() : setValideAdresse(url->text());
    const bool urlOk = !address.isEmpty() && isValideAdresse(address);
    if (urlOk)
        store(QStringLiteral("PA_URL"), address);
    else
        message = MSG_URL;

    const QString size = checkedValue(ergoSizeGroup);
    store(QStringLiteral("PA_SIZE"), size);
    // The skin takes the position in tabLibSkinSize, not the stored text, and is told at once,
    // without waiting for the settings to be read again.
    tovakSkin::getInstance()->setCurrentSize(int(tovakSkin::tabLibSkinSize.indexOf(size)));
    store(QStringLiteral("PA_REFRESH"), checkedValue(freqInfosCompGroup));
    // Success is announced only when both required fields were accepted; otherwise the message set
    // above stays.
    if (codeOk && urlOk)
        message = MSG_ENREGISTRES;

    store(QStringLiteral("PA_TAILLEPAGE"), QString::number(taillePage->value()));
    store(QStringLiteral("PA_HSCROLL"), trueFalse(hScrollActivate->selected()));
    store(QStringLiteral("PA_LOG"), trueFalse(logActivate->selected()));
    store(QStringLiteral("PA_AUTH"), auth);
    store(QStringLiteral("PA_AUTH_LOGIN"), login->text());
    store(QStringLiteral("PA_AUTH_PASSWD"), passwd->text());
    // A failed write takes precedence over every earlier message, including the one about a
    // refused field.
    if (stored) {
        logHandler::getInstance()->info(MSG_ENREGISTRES);
    } else {
        // Saying "saved" after a refused write would lose the user's settings silently.
        message = MSG_ECHEC_ENREGISTREMENT;
        logHandler::getInstance()->error(MSG_ECHEC_ENREGISTREMENT);
    }
    showMessage(message);
}

void optionsView::showMessage(const QString& text) {
    popupInfo* popup = PopUpUtils::showMessage(this, text, popupInfo::TYPE_SIMPLE);
    popup->btnPopup->setFocus();
}

// ---- Security mode ----

void optionsView::onSecurityClick() {
    // Leaving security mode needs no code; only entering it goes through the pop-up.
    if (m_SU) {
        securityHandler::cancelSecurite();
        setSU(false);
        return;
    }
    // While a pop-up is held, a further click opens no second one.
    if (m_security)
        return;
    m_security = new popupSecurity(this);
    // Runs after the pop-up's own check of the code.
    m_security->addEventListener(
        popupSecurity::CONNEXION_CLICK,
        [this](Event&) {
            // The outcome is read from securityHandler, not from the event. The pop-up closes
            // either way, so after a refused code the user has to click the button again to retry.
            setSU(securityHandler::isModeSecurite());
            if (m_security) {
                PopUpManager::removePopUp(m_security);
                m_security->deleteLater();
            }
        },
        this);
    PopUpManager::addPopUp(m_security, this, true);
    PopUpManager::centerPopUp(m_security);
}

// ---- Reset ----

void optionsView::reset() {
    // Disconnected and out of security mode whatever the answer.
    PersistedStore::clear();
    // Has to come after clear(), which would otherwise remove the flag again.
    PersistedStore::setValue(kConnected, false);
    setSU(false);
    // The answer may come after this screen is gone; the guarded pointer is then null and no table
    // is dropped.
    const QPointer<optionsView> self(this);
    PopUpUtils::showMessage(this, QUESTION_RESET, popupInfo::TYPE_OUINON,
                            {{QStringLiteral("btn2Click"), [self] {
                                  if (self)
                                      self->dropTables();
                              }}});
}

// Drops the tables of the nine handlers below. parametreHandler is not among them, so the settings
// of this form are not dropped here. Nothing is shown on success; a single message covers one or
// several failures.
void optionsView::dropTables() {
    bool dropped = true;
    // Takes a temporary handler that lives just for the call. supprimerTable() runs before the &&
    // so that one failure does not keep the remaining tables from being tried.
    auto drop = [&dropped](handler&& store) { dropped = store.supprimerTable() && dropped; };
    drop(pointageHandler());
    drop(elementHandler());
    drop(activiteHandler());
    drop(infosCompHandler());
    drop(structInfosCompHandler());
    drop(critereHandler());
    drop(restrictionHandler());
    drop(restrictionDateHandler());
    drop(personneHandler());
    if (!dropped)
        showMessage(MSG_ECHEC_RESET);
}

// ---- Copy of the database ----

QString optionsView::nomCopie(const QDateTime& moment, const QString& code) {
    // Only unaccented letters, digits, hyphen and underscore are kept, one character replaced by
    // one underscore: "salle 2/é" becomes "salle_2__". A slash in the code would otherwise turn
    // part of the file name into a folder. An empty code is accepted and leaves two hyphens in a
    // row.
    QString safe = code;
    for (QChar& c : safe) {
        const bool kept = (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                          (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                          (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-') ||
                          c == QLatin1Char('_');
        if (!kept)
            c = QLatin1Char('_');
    }
    // Hours 00 to 23, like every stamp of the program: a copy of 00:10 is dated of its own day.
    return moment.toString(QStringLiteral("yyyyMMdd-HHmmss")) + QStringLiteral("-") + safe +
           QStringLiteral("-pointage.db3");
}

void optionsView::copie() {
    // The name uses the code as it stands in the field, even if it has not been saved yet.
    const QString target =
        QDir(Directories::documentsDirectory()).filePath(nomCopie(Clock::now(), code->text()));
    if (sqlHandler::getInstance()->copyDatabase(target))
        showMessage(MSG_COPIE + QDir::toNativeSeparators(target));
    else
        showMessage(MSG_ECHEC_COPIE);
}

// ---- Layout ----

void optionsView::checkLayout() {
    // The change goes one way: once stacked, the form stays so for the life of this screen, even
    // if it becomes wide enough again.
    if (m_state == PORTRAIT)
        return;
    // The minimum width is compared with the viewport rather than the scroll area, since a
    // vertical scroll bar takes its share of the width.
    if (formulaire->minimumSizeHint().width() > scrllr->viewport()->width()) {
        m_state = PORTRAIT;
        placeRows();
    }
}

// First check with real sizes: resizes that arrive before the screen is visible are ignored by
// resizeEvent().
void optionsView::showEvent(QShowEvent* event) {
    ptgView::showEvent(event);
    checkLayout();
}

void optionsView::resizeEvent(QResizeEvent* event) {
    ptgView::resizeEvent(event);
    // A tablet turned resizes the full-screen window.
    if (isVisible())
        checkLayout();
}
