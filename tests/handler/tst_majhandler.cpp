/*
 * Runs majHandler against a simulated HTTP server, from the version answer to the handing over of
 * the downloaded package. Each test starts with a new server, an emptied documents directory,
 * authentication switched off and no native extension. Most download tests skip the version call:
 * announce fills the handler's fields, listen ties its events to an Outcome, loadFile starts the
 * transfer and waitUntil runs the event loop until it completes or fails. They then compare three
 * views of the same download: what the listeners heard, what the server received and what lies in
 * the documents directory. Opener, extension, application version and stored parameters are shared
 * by the process, so a test that changes one must put it back or count on init or cleanup to do
 * so.
 */
#include "AnswerFixture.h"
#include "SimulatorFixture.h"
#include "TestSupport.h"

#include "handler/majHandler.h"
#include "handler/parametreHandler.h"
#include "platform/Directories.h"
#include "platform/NativeExtension.h"
#include "platform/ProgressEvent.h"
#include "platform/SoapClient.h"
#include "platform/SoapResultEvent.h"
#include "platform/System.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QUrlQuery>
#include <sys/stat.h>

// The version check's reading of the answer and the download of the update
// package: where it is written, what is handed to the installer, and what a
// failed or wrong download leaves behind (nothing).
namespace {
XmlElement element(const QString& xml) {
    return xmlElement(xml);
}

// Gives the one child that the version comparisons are tested on. An empty number leaves the
// element present but without text.
XmlElement version(const QString& number) {
    return element(QStringLiteral("<v><NumVersion>%1</NumVersion></v>").arg(number));
}

// Records the packages instead of installing them. It is registered by address, so a test must
// withdraw it before its local object goes out of scope.
struct FakeExtension : NativeExtension {
    bool supported = true;
    QStringList installed;
    bool isSupported() const override { return supported; }
    bool installPackage(const QString& path, QString*) override {
        installed << path;
        return true;
    }
};

// What the download told its listeners.
struct Outcome {
    // Counts and lists rather than flags, so that an event sent twice is noticed. Either ending
    // makes done true, which lets a test wait without knowing which one will come.
    QList<qint64> progress;
    int complete = 0;
    QStringList errors;
    bool done() const { return complete > 0 || !errors.isEmpty(); }
};

// The listeners keep a reference to out, so it has to live for as long as maj can still send
// events.
void listen(majHandler& maj, Outcome& out) {
    maj.addEventListener(ProgressEvent::PROGRESS,
                         [&out](Event& e) { out.progress << static_cast<ProgressEvent&>(e).bytesLoaded(); });
    maj.addEventListener(majHandler::COMPLETE, [&out](Event&) { ++out.complete; });
    maj.addEventListener(majHandler::IO_ERROR,
                         [&out](Event& e) { out.errors << static_cast<ErrorTextEvent&>(e).text(); });
}

QStringList documentsEntries() {
    // Hidden files are listed so that a partial download under a dotted name cannot go unnoticed.
    // Directories are left out, and the order by name keeps comparisons stable.
    QDir dir(Directories::documentsDirectory());
    return dir.entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}
} // namespace

class TestMajHandler : public QObject {
    Q_OBJECT
    std::unique_ptr<SimulatedServer> server;
    QStringList opened;
    QByteArray package;

    // A handler as after the small scenario's version answer.
    void announce(majHandler& maj, qint32 size, const QString& name = QStringLiteral("pointage-1.1.0.deb")) {
        maj.base = "KALVORO";
        maj.SchemaDos = "KAL";
        maj.NumDos = "APPLIS";
        maj.NumPiece = "12";
        // The size the received bytes are checked against. A test passes something other than the
        // package's own size to cause a mismatch.
        maj.newSize = size;
        maj.nomFichier = name;
    }

    void startServer(const QJsonObject& scenario) {
        // Replaces the server already running, if there is one, so a test can call this again with
        // its own scenario.
        server = startSimulator(scenario);
        QVERIFY(server);
        parametreHandler params;
        // The handler finds the server through this stored address, so it must be set before any
        // call is made.
        QVERIFY(params.setParametre("PA_URL", server->baseUrl().toString()));
        package = server->scenario().package();
    }

private slots:
    void init() {
        opened.clear();
        // Stands in for the system's opener: it notes the path and reports success, so no real
        // program is started.
        System::setDefaultApplicationOpener([this](const QString& path, QString*) {
            opened << path;
            return true;
        });
        // With no extension registered, a finished package goes to the opener above. Tests of the
        // other route register their own.
        NativeExtension::registerExtension(NativeExtension::kName, nullptr);
        // Files left by an earlier test would upset the comparisons of the whole directory.
        for (const QString& f : documentsEntries())
            QFile::remove(Directories::documentsFile(f));
        parametreHandler params;
        // Stored parameters outlive a test, so authentication is switched off here even if the
        // previous test stopped half way.
        params.setParametre("PA_AUTH", QStringLiteral("false"));
        params.setParametre("PA_CODE", QStringLiteral("TAB1"));
        handler::removeWsl();
        startServer(smallScenario());
    }
    void cleanup() {
        server.reset();
        // The version belongs to the application, not to the handler, and would otherwise carry
        // over into the next test.
        QCoreApplication::setApplicationVersion(QString());
    }

    void numericVersion_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("numeric");
        QTest::newRow("three parts") << "1.2.3" << qint64(1002003);
        // Each part weighs a thousand times the next: 2 × 1000000 + 10 × 1000 + 0 = 2010000. That
        // is above 2.9.0, which gives 2009000, although as text 2.10.0 would sort first.
        QTest::newRow("parts compare as numbers") << "2.10.0" << qint64(2010000);
        QTest::newRow("empty") << "" << qint64(0);
        QTest::newRow("a fourth part plays no part") << "1.2.3.9" << qint64(1002003);
        // A missing part counts as zero.
        QTest::newRow("two parts") << "1.2" << qint64(1002000);
    }
    void numericVersion() {
        QFETCH(QString, text);
        QFETCH(qint64, numeric);
        QCOMPARE(majHandler::toNumericVersion(text), numeric);
    }

    // The two results are independent: nouvelle says that the running version is below the one
    // offered, valide that it is not below the minimum.
    void versionTable_data() {
        QTest::addColumn<QString>("running");
        QTest::addColumn<QString>("min");
        QTest::addColumn<QString>("sup");
        QTest::addColumn<bool>("nouvelle");
        QTest::addColumn<bool>("valide");
        QTest::newRow("newer offered") << "1.2.3"
                                       << "1.2.0"
                                       << "1.3.0" << true << true;
        // Equality is the edge of both tests: a version equal to the one offered is not new, and
        // one equal to the minimum is still valid.
        QTest::newRow("up to date") << "1.2.3"
                                    << "1.2.3"
                                    << "1.2.3" << false << true;
        // 1002003 is less than 1004000, so the running version is both outdated and refused.
        QTest::newRow("below the minimum") << "1.2.3"
                                           << "1.4.0"
                                           << "1.4.0" << true << false;
        QTest::newRow("1.10 after 1.9") << "1.9.0"
                                        << "1.0.0"
                                        << "1.10.0" << true << true;
        // An empty minimum counts as 0, which no running version is below.
        QTest::newRow("no minimum") << "1.2.3"
                                    << ""
                                    << "1.2.3" << false << true;
        // The running version can be refused with nothing newer to offer, so one result can't be
        // worked out from the other.
        QTest::newRow("below, nothing newer") << "1.2.3"
                                              << "1.5.0"
                                              << "1.2.0" << false << false;
    }
    void versionTable() {
        QFETCH(QString, running);
        QFETCH(QString, min);
        QFETCH(QString, sup);
        QFETCH(bool, nouvelle);
        QFETCH(bool, valide);
        // Both comparisons take the running version from the application, so it is set first.
        QCoreApplication::setApplicationVersion(running);
        QCOMPARE(majHandler::getNumVersion(), running);
        QCOMPARE(majHandler::testNouvelleVersion(version(min), version(sup)), nouvelle);
        QCOMPARE(majHandler::testVersionValide(version(min), version(sup)), valide);
    }

    void answerFillsTheFieldsOnlyWhenComplete() {
        QCoreApplication::setApplicationVersion("1.0.0");
        majHandler maj;
        // VersionSup is missing, so the answer is refused and the fields keep their initial
        // values, even though the minimum could be read.
        QVERIFY(!maj.readAnswer(element("<MobileMAJResponse><MobileMAJResult><VersionMin><NumVersion>1.0.0"
                                        "</NumVersion></VersionMin></MobileMAJResult></MobileMAJResponse>")));
        QCOMPARE(maj.nouvelleVersion, false);
        QCOMPARE(maj.versionValide, false);
        QCOMPARE(maj.newVersion, QString(""));

        // The full answer, nested as the service sends it. Further down, shorter answers put the
        // same elements directly under a root of another name, and they are read as well.
        QVERIFY(maj.readAnswer(element(
            "<MobileMAJResponse><MobileMAJResult><VersionMin><NumVersion>1.0.0</NumVersion></VersionMin>"
            "<VersionSup><NumVersion>1.1.0</NumVersion><TailleFichier>3000</TailleFichier>"
            "<NomFichier>p.deb</NomFichier><RowID>7</RowID><DosGED>APPLIS</DosGED><NumDocGED>12</NumDocGED>"
            "<ComplementUrlRecupDoc/></VersionSup><schemaDos>KAL</schemaDos><baseRetour>KALVORO</baseRetour>"
            "</MobileMAJResult></MobileMAJResponse>")));
        QCOMPARE(maj.nouvelleVersion, true);
        QCOMPARE(maj.versionValide, true);
        QCOMPARE(maj.newVersion, QString("1.1.0"));
        QCOMPARE(maj.versionMin, QString("1.0.0"));
        QCOMPARE(maj.newSize, 3000);
        QCOMPARE(maj.nomFichier, QString("p.deb"));
        QCOMPARE(maj.newRowID, QString("7"));
        // Some fields are filled from elements of other names: base from baseRetour, NumDos from
        // DosGED and NumPiece from NumDocGED.
        QCOMPARE(maj.base, QString("KALVORO"));
        QCOMPARE(maj.SchemaDos, QString("KAL"));
        QCOMPARE(maj.NumDos, QString("APPLIS"));
        QCOMPARE(maj.NumPiece, QString("12"));
        // An empty element counts as present.
        QVERIFY(maj.ComplementUrlRecupDoc.has_value());
        QCOMPARE(*maj.ComplementUrlRecupDoc, QString(""));

        QVERIFY(maj.versionsRecues);

        // A later answer without VersionMin keeps nothing of the earlier one
        // and says it was incomplete.
        QVERIFY(!maj.readAnswer(element("<r><VersionSup><NumVersion>9.0.0</NumVersion></VersionSup></r>")));
        QVERIFY(!maj.versionsRecues);
        QCOMPARE(maj.newVersion, QString(""));
        QCOMPARE(maj.nouvelleVersion, false);
    }

    void newerAnswerKeepsNothingOfAnOlderOne() {
        QCoreApplication::setApplicationVersion("1.0.0");
        majHandler maj;
        QVERIFY(maj.readAnswer(
            element("<r><VersionMin><NumVersion>1.0.0</NumVersion></VersionMin><VersionSup><NumVersion>1.1.0"
                    "</NumVersion><DosGED>APPLIS</DosGED><NumDocGED>12</NumDocGED><ComplementUrlRecupDoc>k=1"
                    "</ComplementUrlRecupDoc></VersionSup><schemaDos>KAL</schemaDos></r>")));
        // Makes sure that the older answer did set the address, otherwise finding it gone later
        // would prove nothing.
        QVERIFY(maj.ComplementUrlRecupDoc.has_value());

        QVERIFY(
            maj.readAnswer(element("<r><VersionMin><NumVersion>1.0.0</NumVersion></VersionMin><VersionSup>"
                                   "<NumVersion>1.2.0</NumVersion><NomFichier>q.deb</NomFichier>"
                                   "</VersionSup></r>")));
        QVERIFY(maj.versionsRecues);
        QCOMPARE(maj.newVersion, QString("1.2.0"));
        QCOMPARE(maj.nomFichier, QString("q.deb"));
        // The download goes by the newer answer's form fields, not the older one's address.
        QVERIFY(!maj.ComplementUrlRecupDoc.has_value());
        // Elements absent from the newer answer come back as empty text, not as the older answer's
        // values.
        QCOMPARE(maj.SchemaDos, QString(""));
        QCOMPARE(maj.NumDos, QString(""));
        QCOMPARE(maj.NumPiece, QString(""));
    }

    void versionCheckThenDownloadOverHttp() {
        // Between the scenario's minimum 1.0.0 and the offered 1.1.0, so the answer is expected to
        // be both new and valid.
        QCoreApplication::setApplicationVersion("1.0.5");
        majHandler maj;
        int results = 0;
        // The listener is added before the call, and the results are counted so that a second
        // event for the same answer would fail the test.
        maj.addEventListener(SoapResultEvent::RESULT, [&results](Event&) { ++results; });
        const int logStart = applicationLogMessages().size();
        maj.loadWbsData();
        QVERIFY(waitUntil([&] { return results > 0; }));
        QCOMPARE(results, 1);
        const QStringList log = applicationLogMessagesSince(logStart);
        for (const QString& line : {"  Tablette :TAB1", "  Version :1.0.5", "  Environnement :1"})
            QVERIFY2(log.contains(line), qPrintable(line));
        // What the server received is checked apart from the log, since the log only shows what
        // the handler says it sent.
        const auto requests = server->requests("MobileMAJ");
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests[0].arguments.value("CodeTab").toString(), QString("TAB1"));
        QCOMPARE(requests[0].arguments.value("NumVersion").toString(), QString("1.0.5"));
        QCOMPARE(requests[0].arguments.value("Environnement").toInt(), majHandler::DESKTOP_RUNTIME);
        QCOMPARE(maj.nouvelleVersion, true);
        QCOMPARE(maj.versionValide, true);
        QCOMPARE(maj.newVersion, QString("1.1.0"));
        QCOMPARE(maj.versionMin, QString("1.0.0"));
        QCOMPARE(maj.newSize, qint32(package.size()));
        QCOMPARE(maj.nomFichier, QString("pointage-1.1.0.deb"));
        QCOMPARE(maj.newRowID, QString("7"));
        // This scenario gives no address of its own, so the download below goes by form fields.
        QVERIFY(!maj.ComplementUrlRecupDoc.has_value());

        Outcome out;
        // The same handler goes on with the fields its answer has just filled; nothing is
        // announced by hand here.
        listen(maj, out);
        QVERIFY(maj.loadFile(maj.newRowID));
        QVERIFY(waitUntil([&] { return out.done(); }));
        QCOMPARE(out.errors, QStringList());
        QCOMPARE(opened, QStringList{Directories::documentsFile("pointage-1.1.0.deb")});
    }

    void packageName_data() {
        QTest::addColumn<QString>("announced");
        QTest::addColumn<QString>("saved");
        QTest::newRow("plain") << "pointage-1.1.0.deb"
                               << "pointage-1.1.0.deb";
        QTest::newRow("parent directory") << "../x.apk"
                                          << "x.apk";
        // Both kinds of separator cut the name on every platform, so a/b\c.exe leaves c.exe on
        // Linux too.
        QTest::newRow("both separators") << "a/b\\c.exe"
                                         << "c.exe";
        QTest::newRow("windows path") << "..\\..\\Startup\\evil.exe"
                                      << "evil.exe";
        QTest::newRow("absolute") << "/etc/cron.d/job"
                                  << "job";
        QTest::newRow("empty") << ""
                               << "";
        // A dot or two dots name a directory, not a file, and come back empty, which makes
        // loadFile refuse them.
        QTest::newRow("dot") << "."
                             << "";
        QTest::newRow("dot dot") << "a/.."
                                 << "";
        // Nothing follows the last separator, so there is no file name left.
        QTest::newRow("a directory") << "dir/"
                                     << "";
    }
    void packageName() {
        QFETCH(QString, announced);
        QFETCH(QString, saved);
        QCOMPARE(majHandler::packageFileName(announced), saved);
    }

    // The text keeps three digits, with as many decimals as that leaves room for: 5.00, 12.3, then
    // 100 without any.
    void percentage_data() {
        QTest::addColumn<qint64>("loaded");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<QString>("text");
        QTest::newRow("5") << qint64(5) << qint64(100) << "5.00";
        QTest::newRow("12.345") << qint64(12345) << qint64(100000) << "12.3";
        QTest::newRow("25") << qint64(25) << qint64(100) << "25.0";
        QTest::newRow("100") << qint64(3000) << qint64(3000) << "100";
        // 99.996 % rounds up to 100, and the number of decimals has to follow the rounded value,
        // or the text would be 100.0.
        QTest::newRow("rounded up to 100") << qint64(99996) << qint64(100000) << "100";
        QTest::newRow("nothing yet") << qint64(0) << qint64(3000) << "0.00";
        // A size of zero gives 0.00 rather than a division by zero.
        QTest::newRow("no size announced") << qint64(1200) << qint64(0) << "0.00";
    }
    void percentage() {
        QFETCH(qint64, loaded);
        QFETCH(qint64, size);
        QFETCH(QString, text);
        QCOMPARE(majHandler::pourcentage(loaded, size), text);
    }

    void packageWrittenUnderItsLastNameAndOpened_data() {
        QTest::addColumn<QString>("announced");
        QTest::addColumn<QString>("saved");
        QTest::newRow("plain") << "pointage-1.1.0.deb"
                               << "pointage-1.1.0.deb";
        QTest::newRow("parent directory") << "../x.apk"
                                          << "x.apk";
        QTest::newRow("both separators") << "a/b\\c.exe"
                                         << "c.exe";
    }
    void packageWrittenUnderItsLastNameAndOpened() {
        QFETCH(QString, announced);
        QFETCH(QString, saved);
        // An older file of that name is replaced.
        {
            // The old content differs from the package in length and in bytes, so a file left
            // alone or only partly overwritten would show.
            QFile old(Directories::documentsFile(saved));
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("ancien paquet");
        }
        majHandler maj;
        announce(maj, package.size(), announced);
        Outcome out;
        listen(maj, out);
        const int logStart = applicationLogMessages().size();
        QVERIFY(maj.loadFile(maj.newRowID));
        QVERIFY(waitUntil([&] { return out.done(); }));
        QCOMPARE(out.errors, QStringList());
        QCOMPARE(out.complete, 1);
        QVERIFY(!out.progress.isEmpty());
        // The last progress event has to give the full size, so that a display reaches the end.
        QCOMPARE(out.progress.last(), qint64(package.size()));

        const QString path = Directories::documentsFile(saved);
        // The only entry left is the package: any temporary file has gone, and nothing was saved
        // under the announced path.
        QCOMPARE(documentsEntries(), QStringList{saved});
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), package);
        // No native extension on this platform: the default application opens it.
        QCOMPARE(opened, QStringList{path});

        const QList<SimulatedServer::Request> sent = server->requests(SimulatedServer::kDocument);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].method, QString("Post"));
        QCOMPARE(sent[0].contentType, QByteArray("application/x-www-form-urlencoded"));
        // The body is decoded as a form and looked up by name, so the order of the fields doesn't
        // matter.
        const QUrlQuery form(QString::fromUtf8(sent[0].body));
        // The same base is sent under two names, Connexion and base.
        QCOMPARE(form.queryItemValue("Connexion"), QString("KALVORO"));
        QCOMPARE(form.queryItemValue("base"), QString("KALVORO"));
        QCOMPARE(form.queryItemValue("schemaDos"), QString("KAL"));
        QCOMPARE(form.queryItemValue("Dossier"), QString("APPLIS"));
        QCOMPARE(form.queryItemValue("Piece"), QString("12"));
        // init switched authentication off, so no credentials may travel with the request.
        QVERIFY(sent[0].authorization.isEmpty());

        const QStringList log = applicationLogMessagesSince(logStart);
        const QString url = server->baseUrl().toString();
        for (const QString& line :
             {QString("Téléchargement de la mise à jour."), "url :" + url, QString("schemaDos :KAL"),
              QString("NumDos :APPLIS"), QString("Piece :12"),
              QString("Récupération de l'application avec document.exe avec les paramètres non cryptés."),
              QString("reception fichier OK")})
            QVERIFY2(log.contains(line), qPrintable(line));
        // The log must agree with the request: no mention of authentication when none was added.
        QVERIFY(!log.contains("Ajout de l'authentification HTTP."));
    }

    void packageHandedToTheNativeExtension() {
        FakeExtension extension;
        // An extension that says it is unsupported is still handed the package. The answer only
        // adds the line to the log that is checked at the end.
        extension.supported = false;
        NativeExtension::registerExtension(NativeExtension::kName, &extension);
        majHandler maj;
        announce(maj, package.size());
        Outcome out;
        listen(maj, out);
        const int logStart = applicationLogMessages().size();
        maj.loadFile(maj.newRowID);
        QVERIFY(waitUntil([&] { return out.done(); }));
        // Withdrawn before the checks, because a failed check leaves the function at once and the
        // registry would keep the address of a destroyed local.
        NativeExtension::registerExtension(NativeExtension::kName, nullptr);
        QCOMPARE(out.complete, 1);
        QCOMPARE(extension.installed, QStringList{Directories::documentsFile("pointage-1.1.0.deb")});
        // The extension replaces the default opener: the package must not be handed over twice.
        QCOMPARE(opened, QStringList());
        QVERIFY(applicationLogMessagesSince(logStart).contains("L'extension native n'est pas supportée."));
    }

    void wrongSizeNeverReachesTheInstaller_data() {
        QTest::addColumn<int>("announced");
        // The first two rows need a package of more than 1000 and fewer than 5000 bytes; a
        // scenario outside that range would turn their names round.
        QTest::newRow("fewer bytes than announced") << 5000;
        QTest::newRow("more bytes than announced") << 1000;
        // A size of zero is not taken as unknown: the download is refused like any other mismatch.
        QTest::newRow("no size announced") << 0;
    }
    void wrongSizeNeverReachesTheInstaller() {
        QFETCH(int, announced);
        FakeExtension extension;
        NativeExtension::registerExtension(NativeExtension::kName, &extension);
        {
            // An earlier package under the same name. It must survive, so the received bytes may
            // take its place only after their size has been checked.
            QFile old(Directories::documentsFile("pointage-1.1.0.deb"));
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("ancien paquet");
        }
        majHandler maj;
        announce(maj, announced);
        Outcome out;
        listen(maj, out);
        maj.loadFile(maj.newRowID);
        QVERIFY(waitUntil([&] { return out.done(); }));
        NativeExtension::registerExtension(NativeExtension::kName, nullptr);
        QCOMPARE(out.complete, 0);
        QCOMPARE(out.errors.size(), 1);
        // Looks for the word for size, so that another failure, such as a lost connection, can't
        // pass for this one.
        QVERIFY2(out.errors[0].contains("taille"), qPrintable(out.errors[0]));
        QCOMPARE(extension.installed, QStringList());
        QCOMPARE(opened, QStringList());
        // The older file stays as it was and no partial file is left beside it.
        QCOMPARE(documentsEntries(), QStringList{"pointage-1.1.0.deb"});
        QFile file(Directories::documentsFile("pointage-1.1.0.deb"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("ancien paquet"));
        QVERIFY(applicationLogMessages().last().startsWith("IOError : "));
    }

    void httpErrorIsAnInputOutputError_data() {
        QTest::addColumn<bool>("fault");
        QTest::newRow("status 500") << true;
        QTest::newRow("status 404: unknown document") << false;
    }
    void httpErrorIsAnInputOutputError() {
        QFETCH(bool, fault);
        majHandler maj;
        announce(maj, package.size());
        if (fault)
            server->injectFault(SimulatedServer::kDocument, SimulatedServer::Fault::Http500);
        else
            maj.NumPiece = "13";
        Outcome out;
        listen(maj, out);
        maj.loadFile(maj.newRowID);
        QVERIFY(waitUntil([&] { return out.done(); }));
        QCOMPARE(out.complete, 0);
        QCOMPARE(out.errors.size(), 1);
        QCOMPARE(opened, QStringList());
        // The body of an error answer must not be saved as if it were the package.
        QCOMPARE(documentsEntries(), QStringList());
    }

    // A server that stops sending ends the download after the stall time:
    // an input-output error, and no file.
    void stalledDownloadEnds() {
        // In milliseconds: 300 appears as 0.3 s in the message expected below.
        SoapClient::setRequestTimeoutOverride(300);
        majHandler maj;
        announce(maj, package.size());
        server->injectFault(SimulatedServer::kDocument, SimulatedServer::Fault::Hang);
        Outcome out;
        listen(maj, out);
        QVERIFY(maj.loadFile(maj.newRowID));
        const bool done = waitUntil([&] { return out.done(); }, 5000);
        // Restored before anything is checked, so that a failure here doesn't leave the short
        // limit to the tests that follow.
        SoapClient::setRequestTimeoutOverride(0);
        QVERIFY(done);
        QCOMPARE(out.complete, 0);
        QCOMPARE(out.errors, QStringList{"aucun octet reçu en 0.3 s"});
        // After a stall the handler has to be free again, not just have reported the error.
        QVERIFY(!maj.isDownloading());
        QCOMPARE(documentsEntries(), QStringList());
        QCOMPARE(opened, QStringList());
    }

    // Written under a permissive umask, the package is its owner's only.
    void packageIsPrivate() {
        // A umask of 0 takes away no permission, so the 0600 found at the end can only come from
        // the code that writes the file. Under a usual umask such as 077 the test would pass
        // whatever that code asks for.
        const mode_t previous = ::umask(0);
        majHandler maj;
        announce(maj, package.size());
        Outcome out;
        listen(maj, out);
        maj.loadFile(maj.newRowID);
        // The result is kept and checked later, so that the previous umask comes back even when
        // the download fails.
        const bool done = waitUntil([&] { return out.done(); });
        ::umask(previous);
        QVERIFY(done);
        QCOMPARE(out.complete, 1);
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(Directories::documentsFile("pointage-1.1.0.deb")).constData(), &st),
                 0);
        // The mask drops the file type bits and leaves the permissions: read and write for the
        // owner, nothing for anyone else.
        QCOMPARE(int(st.st_mode & 0777), 0600);
    }

    void unusableNameDownloadsNothing_data() {
        QTest::addColumn<QString>("announced");
        QTest::newRow("empty") << "";
        QTest::newRow("dot dot") << "..";
        // Only separators, so no name is left once the path is cut, just as for an empty
        // announcement.
        QTest::newRow("separators only") << "/\\";
    }
    void unusableNameDownloadsNothing() {
        QFETCH(QString, announced);
        majHandler maj;
        announce(maj, package.size(), announced);
        Outcome out;
        // The refusal comes back at once as false and is also sent as an event, so that a caller
        // who only listens learns of it.
        QVERIFY(!maj.loadFile(maj.newRowID));
        // Told after the call, so a listener added right after it hears it.
        listen(maj, out);
        QVERIFY(waitUntil([&] { return out.done(); }));
        QCOMPARE(out.errors.size(), 1);
        QCOMPARE(out.complete, 0);
        // The name is checked before anything is sent: the server must not see a request.
        QCOMPARE(server->callCount(SimulatedServer::kDocument), 0);
        QCOMPARE(documentsEntries(), QStringList());
    }

    void encryptedParametersNeverLogged_data() {
        QTest::addColumn<bool>("fault");
        QTest::newRow("downloaded") << false;
        QTest::newRow("refused by the server") << true;
    }
    void encryptedParametersNeverLogged() {
        QFETCH(bool, fault);
        QJsonObject scenario = smallScenario();
        QJsonObject v = scenario["version"].toObject();
        QJsonObject sup = v["VersionSup"].toObject();
        // An easily recognised value, so that one search through the logs is enough to find a
        // leak.
        sup["ComplementUrlRecupDoc"] = "jeton=S3CR3T-42&doc=12";
        v["VersionSup"] = sup;
        scenario["version"] = v;
        // Takes the place of the server started by init, since the new one has to know the same
        // parameters in order to accept them.
        startServer(scenario);
        if (fault)
            server->injectFault(SimulatedServer::kDocument, SimulatedServer::Fault::Http500);

        majHandler maj;
        announce(maj, package.size());
        // announce doesn't set this field. Once it has a value, the handler uses it in place of
        // the form fields.
        maj.ComplementUrlRecupDoc = "jeton=S3CR3T-42&doc=12";
        Outcome out;
        listen(maj, out);
        const int logStart = applicationLogMessages().size();
        maj.loadFile(maj.newRowID);
        QVERIFY(waitUntil([&] { return out.done(); }));
        QCOMPARE(out.complete, fault ? 0 : 1);

        const QList<SimulatedServer::Request> sent = server->requests(SimulatedServer::kDocument);
        QCOMPARE(sent.size(), 1);
        // The parameters travel in the query exactly as given, and the body stays empty.
        QCOMPARE(sent[0].query, QString("jeton=S3CR3T-42&doc=12"));
        QVERIFY(sent[0].body.isEmpty());
        const QStringList log = applicationLogMessagesSince(logStart);
        QVERIFY(log.contains("Récupération de l'application avec document.exe avec les paramètres cryptés."));
        // Three places are searched: the application's log since the start of the download, the
        // service log and the error texts. The last matter most in the refused row, because a
        // network error message may quote the address.
        for (const QString& line : log + webServiceLogMessages() + out.errors)
            QVERIFY2(!line.contains("S3CR3T"), qPrintable(line));
    }

    void basicAuthentication_data() {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("sent");
        QTest::newRow("login and password") << "s3cret" << true;
        QTest::newRow("no password") << "" << false;
    }
    void basicAuthentication() {
        QFETCH(QString, password);
        QFETCH(bool, sent);
        // The server asks for credentials in both rows; only what the handler has stored changes.
        server->setBasicAuthentication("anim", "s3cret");
        parametreHandler params;
        params.setParametre("PA_AUTH", QStringLiteral("true"));
        params.setParametre("PA_AUTH_LOGIN", QStringLiteral("anim"));
        params.setParametre("PA_AUTH_PASSWD", password);
        majHandler maj;
        announce(maj, package.size());
        Outcome out;
        listen(maj, out);
        const int logStart = applicationLogMessages().size();
        maj.loadFile(maj.newRowID);
        QVERIFY(waitUntil([&] { return out.done(); }));
        // Without a password the request still goes out, but with no credentials, so the server
        // refuses it and the download ends in an error.
        QCOMPARE(out.complete, sent ? 1 : 0);
        const QList<SimulatedServer::Request> requests = server->requests(SimulatedServer::kDocument);
        QCOMPARE(requests.size(), 1);
        // Separates the two rows on the wire: a login alone must not produce an Authorization
        // header.
        QCOMPARE(requests[0].authorization.isEmpty(), !sent);
        const QStringList log = applicationLogMessagesSince(logStart);
        // The line follows the PA_AUTH setting, so it is expected in both rows, with or without a
        // password.
        QVERIFY(log.contains("Ajout de l'authentification HTTP."));
        for (const QString& line : log)
            QVERIFY2(!line.contains("s3cret"), qPrintable(line));
        // Stored parameters last beyond this test, so the setting is put back.
        params.setParametre("PA_AUTH", QStringLiteral("false"));
    }
};

// The class is declared in a source file, so the generated moc code is included below it, where
// the full declaration can be seen.
POINTAGE_TEST_MAIN(TestMajHandler)
#include "tst_majhandler.moc"
