#pragma once

#include "model/WebServices/Pointage.h"

#include <QList>
#include <QString>
#include <QVariantMap>

// One batch of unloaded records with the tablet code that sends them.
class TraitePointagesRequest {
public:
    QString Origine;
    QList<::Pointage> Pointage;

    // The request as the SOAP client writes it.
    QVariantMap toSoap() const;
};
