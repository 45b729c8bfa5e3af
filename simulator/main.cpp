// pointage-simserver: the simulated intranet server, alone, for the demo and
// for trying the application by hand. Listens on 127.0.0.1 only.
#include "simulator/SimulatedServer.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("pointage-simserver"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Simulated intranet server of the attendance application."));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"),
                                        QStringLiteral("Port on 127.0.0.1; 0 picks a free one."),
                                        QStringLiteral("PORT"), QStringLiteral("0"));
    const QCommandLineOption scenarioOption(QStringLiteral("scenario"), QStringLiteral("JSON scenario file."),
                                            QStringLiteral("FILE"));
    const QCommandLineOption journalOption(
        QStringLiteral("journal"), QStringLiteral("File of one JSON line per request, written as it comes."),
        QStringLiteral("FILE"));
    parser.addOption(portOption);
    parser.addOption(scenarioOption);
    parser.addOption(journalOption);
    // process() ends the program itself on --help and on an unknown option, so the code below sees
    // only options declared above.
    parser.process(app);

    bool portOk = false;
    const uint port = parser.value(portOption).toUInt(&portOk);
    // The flag tells a typed 0, which is valid, from text such as "abc", which toUInt() also turns
    // into 0. The upper bound keeps the later cast to quint16 exact: 65536 would wrap to 0 and
    // pick a free port instead of failing.
    if (!portOk || port > 65535) {
        std::fprintf(stderr, "invalid port: %s\n", qPrintable(parser.value(portOption)));
        return 2;
    }
    // Mistakes in the command line found here return 2; a scenario, journal or port that fails
    // later returns 1, so a calling script can tell them apart.
    if (!parser.isSet(scenarioOption)) {
        std::fprintf(stderr, "missing --scenario FILE\n");
        return 2;
    }

    // Declared after the application object, so it is destroyed before it. The scenario and the
    // journal are in place before start().
    SimulatedServer server;
    QString error;
    if (!server.loadScenario(parser.value(scenarioOption), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    if (parser.isSet(journalOption) && !server.setJournal(parser.value(journalOption), &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    if (!server.start(static_cast<quint16>(port))) {
        std::fprintf(stderr, "cannot listen on 127.0.0.1:%u\n", port);
        return 1;
    }
    // With --port 0 the port is settled only by start(), so the address is read back from the
    // server rather than built from the option.
    std::printf("listening on %s\n", qPrintable(server.baseUrl().toString()));
    std::printf("scenario: %d children, %d expected records\n", server.scenario().childCount(),
                server.scenario().recordCount());
    // Stdout is block-buffered when it goes to a pipe or a file; without this flush a program
    // waiting for the address would not see it while exec() runs.
    std::fflush(stdout);
    QObject::connect(&server, &SimulatedServer::requestHandled, [](const QString& target) {
        std::printf("answered %s\n", qPrintable(target.isEmpty() ? QStringLiteral("(other)") : target));
        std::fflush(stdout);
    });
    return app.exec();
}
