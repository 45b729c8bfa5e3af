#pragma once

#include <QString>

class SoapNode;

// One record the server refused at unloading, as it describes it (service
// type "ErreursTraitementPointages").
class ErreursTraitementPointages {
public:
    QString DatePointage;
    QString HeurePointage;
    QString NomIndividu;
    QString PrenomIndividu;
    QString NumeroDossier;
    QString LibelleElement;
    QString LibelleActivite;
    QString LibelleErreur;

    static ErreursTraitementPointages fromSoap(const SoapNode& node);
};
