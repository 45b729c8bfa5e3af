#pragma once

#include "model/WebServices/MbPointageErreur.h"
#include "model/critere.h"
#include "model/structInfosComp.h"

#include <QString>
#include <optional>

class SoapNode;

// The answer of the settings exchange (MobileParametre). A text the server
// left out stays null, which the settings store writes as no value.
class MobileParametreResponse {
public:
    static inline const QString SERVICE_TYPE = QStringLiteral("MobileParametreResponse");

    // Set (any value) only in a settings answer; an error answer has none.
    QString CodeTab;
    QString LibelleUtilisateur;
    QString TypePtg;
    QString TypeDechar;
    QString DureePeriode;
    QString AffichageCritere;
    // Whole numbers cut toward zero; 0 when absent.
    qint32 HauteurLigne = 0;
    qint32 HauteurPolice = 0;
    qint32 DecallageCharg = 0;
    StructInfosCompList ListStructureInfosComp;
    std::optional<MbPointageErreur> Erreurs;
    CritereList ListeCriteres;

    // The CodeRetour of Erreurs, empty without one.
    QString codeRetour() const { return Erreurs ? Erreurs->CodeRetour : QString(); }

    static MobileParametreResponse fromSoap(const SoapNode& node);
    // Maps the service types of the answer to their records for the rest of the run.
    static void registerServiceTypes();
};
