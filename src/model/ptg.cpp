#include "model/ptg.h"

#include "events/HoraireChangeEvent.h"
#include "events/ptgChangeEvent.h"
#include "utils/dateutils/DateUtils.h"

#include <QDate>

ptg::ptg() = default;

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

void ptg::dechargerPointage() {
    if (!m_Termine)
        m_DatePtg = QDateTime();
}

void ptg::setHeureDebut(const QDateTime& value) {
    _heureDebut = value;
}

void ptg::setHeureFin(const QDateTime& value) {
    _heureFin = value;
}

void ptg::onClick(Event& event) {
    // A listener of the events raised below may drop the record's last owner.
    const std::shared_ptr<ptg> keep = sharedSelf();
    if (auto* tap = dynamic_cast<ptgChangeEvent*>(&event)) {
        onTap(*tap);
    } else if (auto* hour = dynamic_cast<HoraireChangeEvent*>(&event)) {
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

void ptg::assignDate(QDateTime& field, const QVariant& value) {
    if (!value.isValid() || value.typeId() == QMetaType::Nullptr) {
        field = QDateTime();
        return;
    }
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        field = value.toDateTime();
        break;
    case QMetaType::QDate:
        field = value.toDate().startOfDay();
        break;
    case QMetaType::QString: {
        const QString text = value.toString();
        if (text.isEmpty())
            break;
        const QDateTime read = DateUtils::strToDate(text);
        if (read.isValid())
            field = read;
        break;
    }
    default:
        break;
    }
}
