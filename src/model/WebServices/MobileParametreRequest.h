#pragma once

#include <QString>
#include <QVariantMap>

// The request of the settings exchange (MobileParametre): the tablet code.
class MobileParametreRequest {
public:
    explicit MobileParametreRequest(const QString& codeTab) : CodeTab(codeTab) {}

    QString CodeTab;

    // The record as the SOAP client writes it.
    QVariantMap toSoap() const;
};
