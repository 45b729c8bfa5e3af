// Points the tablet of the demo at the simulated intranet server: writes the
// server address (PA_URL) into the settings of the application storage
// directory, and the tablet code (PA_CODE) when none is stored yet, so that a
// code the user typed in the options screen stays.
//   pointage-demo-settings TABLET_CODE SERVER_URL
#include "handler/parametreHandler.h"

#include <QCoreApplication>
#include <QTextStream>
#include <QUrl>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("pointage"));
    QCoreApplication::setOrganizationName(QString());
    QTextStream err(stderr);
    const QStringList args = app.arguments().mid(1);
    if (args.size() != 2 || args[0].trimmed().isEmpty()) {
        err << "usage : pointage-demo-settings CODE_TABLETTE URL_SERVEUR\n";
        return 2;
    }
    const QUrl url(args[1], QUrl::StrictMode);
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")) ||
        url.host().isEmpty() || !args[1].endsWith(QLatin1Char('/'))) {
        err << "Adresse invalide : attendue de la forme http://hôte:port/\n";
        return 2;
    }
    parametreHandler settings;
    if (!settings.isUsable() || !settings.setParametre(QStringLiteral("PA_URL"), args[1])) {
        err << "Impossible d'écrire les paramètres de l'application.\n";
        return 1;
    }
    if (settings.getParametre(QStringLiteral("PA_CODE")).value_or(QString()).isEmpty() &&
        !settings.setParametre(QStringLiteral("PA_CODE"), args[0])) {
        err << "Impossible d'écrire le code de la tablette.\n";
        return 1;
    }
    QTextStream(stdout) << "Tablette " << settings.getParametre(QStringLiteral("PA_CODE")).value_or(QString())
                        << " reliée à " << args[1] << "\n";
    return 0;
}
