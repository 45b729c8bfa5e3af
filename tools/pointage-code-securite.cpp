// Makes a security access code accepted on this tablet: appends its entry to
// the deployment's code list of the application storage directory.
//   pointage-code-securite CODE [FIRST_DAY LAST_DAY]   (days as yyyy-MM-dd)
#include "handler/SecurityCodeVerifier.h"
#include "handler/securityHandler.h"

#include <QCoreApplication>
#include <QFile>
#include <QTextStream>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Set before the path of the code list is requested, because Qt derives an application's
    // standard folders from this name.
    QCoreApplication::setApplicationName(QStringLiteral("pointage"));
    QTextStream err(stderr);
    const QStringList args = app.arguments().mid(1);
    // A period needs both its days, so a code followed by a single day is refused. Wrong arguments
    // end with 2, a failed write with 1.
    if (args.size() != 1 && args.size() != 3) {
        err << "usage : pointage-code-securite CODE [PREMIER_JOUR DERNIER_JOUR]\n";
        return 2;
    }
    if (!securityHandler::isWellFormed(args[0])) {
        err << "Le code doit compter 12 caractères, chiffres 0-9 et lettres majuscules A-Z.\n";
        return 2;
    }
    // Without a period both dates stay invalid, and they are passed to makeEntry() in that state.
    QDate first, last;
    if (args.size() == 3) {
        first = QDate::fromString(args[1], QStringLiteral("yyyy-MM-dd"));
        last = QDate::fromString(args[2], QStringLiteral("yyyy-MM-dd"));
        // Equal days are accepted and give a period of one day.
        if (!first.isValid() || !last.isValid() || last < first) {
            err << "Période invalide : jours attendus au format AAAA-MM-JJ, le premier avant le dernier.\n";
            return 2;
        }
    }
    const QString entry = SecurityCodeVerifier::makeEntry(args[0], first, last);
    QFile file(SecurityCodeVerifier::codesFilePath());
    // Appending keeps the codes already listed. An empty entry stops here too, before the file is
    // opened.
    if (entry.isEmpty() || !file.open(QIODevice::Append | QIODevice::Text)) {
        err << "Impossible d'écrire " << file.fileName() << "\n";
        return 1;
    }
    file.write(entry.toLatin1() + '\n');
    QTextStream(stdout) << "Code ajouté à " << file.fileName() << "\n";
    return 0;
}
