#include "model/personne.h"

#include "platform/SqlTypes.h"

void personne::readRow(const SqlRow& row) {
    const auto read = [&row](const char* column, QString& field) {
        const QString name = QLatin1String(column);
        if (row.contains(name))
            field = row.text(name);
    };
    if (row.contains(QStringLiteral("Id")))
        id = Id = row.integer(QStringLiteral("Id"));
    read("Nom", Nom);
    read("CodePers", CodePers);
    read("Prenom", Prenom);
    read("Sexe", Sexe);
    read("NumDossier", NumDossier);
    read("Age", Age);
    read("TypeIns", TypeIns);
    read("Observation", Observation);
    read("Observation2", Observation2);
    read("RentreSeul", RentreSeul);
    read("TelPortable", TelPortable);
    read("DateChar", DateChar);
    read("Pai", Pai);
    read("DroitImage", DroitImage);
    read("Handicape", Handicape);
}

std::shared_ptr<personne> personne::fromRow(const SqlRow& row) {
    auto child = std::make_shared<personne>();
    child->readRow(row);
    return child;
}
