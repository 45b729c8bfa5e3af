#include "model/ptg.h"

#include "events/ErreurEvent.h"
#include "events/HoraireChangeEvent.h"
#include "events/ptgChangeEvent.h"
#include "handler/activiteHandler.h"
#include "handler/logHandler.h"
#include "handler/pointageHandler.h"
#include "model/Activite.h"
#include "model/SubListe.h"
#include "platform/Clock.h"
#include "utils/dateutils/DateUtils.h"

#include <QDate>

ptg::ptg() = default;

// These numbers are fit for comparing, not for subtracting: 8:59 gives 859 and 9:00 gives 900,
// which are 41 apart for one minute.
int ptg::n(const QDateTime& hour) {
    return DateUtils::getHeureToInt(hour);
}

bool ptg::isMidnight(const QDateTime& hour) {
    return hour.isValid() && n(hour) == 0;
}

bool ptg::refuseMidnight(const QDateTime& hour, int typeHeure) {
    if (!isMidnight(hour))
        return false;
    raiseHoraireErreur(MSG_MINUIT, typeHeure);
    return true;
}

ptg::HourEntry::HourEntry(ptg& record, int typeHeure)
    : m_keep(record.sharedSelf()), m_record(record), m_typeHeure(typeHeure) {
    if (m_record.m_entryDepth++ == 0) {
        m_record.m_entryFailed = false;
        m_before = m_record.entryState();
    }
}

ptg::HourEntry::~HourEntry() {
    --m_record.m_entryDepth;
    if (!m_before || !m_record.m_entryFailed)
        return;
    m_record.m_entryFailed = false;
    m_record.restore(*m_before);
    m_record.raiseHoraireChange(
        m_typeHeure == HoraireChangeEvent::FIN ? m_record._heureFin : m_record._heureDebut, m_typeHeure);
    m_record.raiseHoraireErreur(MSG_NON_ENREGISTRE, m_typeHeure);
}

ptg::EntryState ptg::entryState() const {
    EntryState state;
    state.heureDebut = _heureDebut;
    state.heureFin = _heureFin;
    state.indicateurReel = m_IndicateurReel;
    state.datePtg = m_DatePtg;
    state.dateDecharg = m_DateDecharg;
    return state;
}

void ptg::restore(const EntryState& state) {
    _heureDebut = state.heureDebut;
    _heureFin = state.heureFin;
    setIndicateurReel(state.indicateurReel);
    m_DatePtg = state.datePtg;
    m_DateDecharg = state.dateDecharg;
}

// The list is written by hand, so a new field is lost in copies until it is added here. The
// sharing base starts fresh: the copy has no owner until a std::shared_ptr takes it.
ptg::ptg(const ptg& source)
    : model(source), std::enable_shared_from_this<ptg>(), _heureDebut(source._heureDebut),
      _heureFin(source._heureFin), m_CodePers(source.m_CodePers), m_CodeElement(source.m_CodeElement),
      m_CodeDiscipline(source.m_CodeDiscipline), m_CodeCreneau(source.m_CodeCreneau),
      m_CodeActi(source.m_CodeActi), m_NumeroDossier(source.m_NumeroDossier), m_Jour(source.m_Jour),
      m_Valeur(source.m_Valeur), m_DateCharg(source.m_DateCharg), m_DateDecharg(source.m_DateDecharg),
      m_IndicateurPrevu(source.m_IndicateurPrevu), m_IndicateurReel(source.m_IndicateurReel),
      m_Heudeb(source.m_Heudeb), m_Heufin(source.m_Heufin), m_Heudeb2(source.m_Heudeb2),
      m_Heufin2(source.m_Heufin2), m_Heudeb3(source.m_Heudeb3), m_Heufin3(source.m_Heufin3),
      m_Lsheudeb(source.m_Lsheudeb), m_Lsheufin(source.m_Lsheufin), m_Lsheudeb2(source.m_Lsheudeb2),
      m_Lsheufin2(source.m_Lsheufin2), m_Lsheudeb3(source.m_Lsheudeb3), m_Lsheufin3(source.m_Lsheufin3) {}

ptg::~ptg() = default;

void ptg::setIndicateurReel(const QString& value) {
    m_IndicateurReel = value;
}

// An unfinished record loses its entry stamp and so counts as not entered again; a finished one
// keeps it.
void ptg::dechargerPointage() {
    if (!m_Termine)
        m_DatePtg = QDateTime();
}

// Without a departure any arrival passes, even a cleared one. Against a departure of 17:00, an
// arrival of 17:00 passes (1700 <= 1700) and 17:01 does not.
bool ptg::arrivalAccepted(const QDateTime& h, const QString& ptgAuto) const {
    if (!_heureFin.isValid())
        return true;
    if (h.isValid())
        return n(h) <= n(_heureFin);
    return ptgAuto == QLatin1String("F");
}

void ptg::setHeureDebut(const QDateTime& value) {
    const HourEntry entry(*this, HoraireChangeEvent::DEBUT);
    if (refuseMidnight(value, HoraireChangeEvent::DEBUT))
        return;
    const QString ptgAuto = subItemPtgAuto();
    if (arrivalAccepted(value, ptgAuto)) {
        _heureDebut = value;
        // A presence record is entered once both hours are set.
        if (_heureFin.isValid()) {
            setDatePtg(Clock::now());
            setDateDecharg(QVariant());
            presenceFromHours();
        }
        savePointage();
        raiseHoraireChange(value, HoraireChangeEvent::DEBUT);
    } else if (n(value) >= n(_heureFin)) {
        raiseHoraireErreur(MSG_DEBUT_APRES_FIN + DateUtils::afficherHeure(_heureFin),
                           HoraireChangeEvent::DEBUT);
    } else {
        raiseHoraireErreur(MSG_ANNULER_DEBUT, HoraireChangeEvent::DEBUT);
    }
}

void ptg::setHeureFin(const QDateTime& value) {
    const HourEntry entry(*this, HoraireChangeEvent::FIN);
    if (refuseMidnight(value, HoraireChangeEvent::FIN))
        return;
    if (!_heureDebut.isValid()) {
        raiseHoraireErreur(MSG_FIN_SANS_DEBUT, HoraireChangeEvent::FIN);
    } else if (!value.isValid() || n(value) >= n(_heureDebut)) {
        _heureFin = value;
        // Listeners are told before the stamp and the save.
        raiseHoraireChange(value, HoraireChangeEvent::FIN);
        setDatePtg(Clock::now());
        setDateDecharg(QVariant());
        presenceFromHours();
        savePointage();
    } else if (n(_heureDebut) >= n(Clock::now())) {
        // The arrival lies ahead: the grid reopens the time selector.
        raiseHoraireErreur(QString(""), HoraireChangeEvent::FIN);
    } else {
        raiseHoraireErreur(MSG_FIN_AVANT_DEBUT + DateUtils::afficherHeure(_heureDebut),
                           HoraireChangeEvent::FIN);
    }
}

QString ptg::subItemPtgAuto() const {
    activiteHandler activites;
    if (const auto activite = activites.getActivite(m_CodePers, m_CodeActi)) {
        // The sub-items are loaded for the record's day before one is searched for by code and
        // slot.
        activite->initSubList(m_Jour.date());
        if (const auto subItem = activite->getSubElement(getSubCode(), m_CodeCreneau))
            return subItem->PtgAuto();
    }
    // Without its sub-item the record is taken as one whose two hours are
    // both entered, so an arrival cannot be cleared under a departure.
    logHandler::getInstance()->error(QStringLiteral("Sous-élément introuvable pour le pointage : ") +
                                     m_CodePers + QStringLiteral(" / ") + m_CodeActi + QStringLiteral(" / ") +
                                     getSubCode() + QStringLiteral(" / ") + QString::number(m_CodeCreneau) +
                                     QStringLiteral(" / ") + m_Jour.date().toString(Qt::ISODate));
    // The null text differs from "F", which is what makes arrivalAccepted refuse the clearing.
    return QString();
}

bool ptg::savePointage() {
    // The store logs a failed save; the open entry puts the record back.
    if (m_entryFailed)
        return false;
    if (pointageHandler().setPointage(*this))
        return true;
    m_entryFailed = m_entryDepth > 0;
    return false;
}

void ptg::raiseHoraireChange(const QDateTime& heure, int typeHeure) {
    if (m_entryFailed)
        return;
    dispatchEvent(HoraireChangeEvent(QStringLiteral("ptgHoraireChange"), heure, typeHeure, m_CodeActi,
                                     getSubCode(), m_CodeCreneau, true));
}

void ptg::raiseHoraireErreur(const QString& message, int typeHeure) {
    dispatchEvent(ErreurEvent(QStringLiteral("ptgHoraireErreur"), message, typeHeure, m_CodeActi,
                              getSubCode(), m_CodeCreneau, true));
}

void ptg::onClick(Event& event) {
    // A listener of the events raised below may drop the record's last owner.
    const std::shared_ptr<ptg> keep = sharedSelf();
    if (auto* tap = dynamic_cast<ptgChangeEvent*>(&event)) {
        onTap(*tap);
    } else if (auto* hour = dynamic_cast<HoraireChangeEvent*>(&event)) {
        // Both setters are virtual, so an hours record applies its own rules here.
        if (hour->typeHeure() == HoraireChangeEvent::DEBUT)
            setHeureDebut(hour->heure());
        else if (hour->typeHeure() == HoraireChangeEvent::FIN)
            setHeureFin(hour->heure());
    }
}

void ptg::onTap(ptgChangeEvent& event) {
    Q_UNUSED(event);
}

QString ptg::getSubCode() const {
    return m_CodeDiscipline.isEmpty() ? m_CodeElement : m_CodeDiscipline;
}
