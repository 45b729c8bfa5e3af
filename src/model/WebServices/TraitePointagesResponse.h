#pragma once

#include "model/WebServices/ErreursTraitementPointages.h"

#include <QList>
#include <QString>

class SoapNode;

// The server's answer to one batch of unloaded records (service type
// "TraitePointagesResponse"); the unloading also adds its batches up in one.
class TraitePointagesResponse {
public:
    QString CodeRetour;
    QString LibelleErreur;
    qint32 NombrePointagesTraites = 0;
    QList<::ErreursTraitementPointages> ErreursTraitementPointages;

    static TraitePointagesResponse fromSoap(const SoapNode& node);
};
