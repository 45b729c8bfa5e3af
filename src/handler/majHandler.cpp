/*
 * Asks the web service which versions exist, keeps the answer in public fields and downloads the
 * update package those fields describe. loadWbsData leads through receptionWsdlOk to readAnswer,
 * which has to succeed before loadFile has a file name, size and address parameters to work with.
 * m_reply and m_file stand for the one running download: the reply's callbacks compare their own
 * reply with m_reply before acting. A started download ends in downloadFinished, which either
 * commits the file and hands it over or goes through failDownload, unless dropPackageDownload ends
 * it silently.
 */
#include "handler/majHandler.h"

#include "Version.h"
#include "handler/logHandler.h"
#include "handler/parametreHandler.h"
#include "platform/Directories.h"
#include "platform/NativeExtension.h"
#include "platform/PrivateFiles.h"
#include "platform/ProgressEvent.h"
#include "platform/SameOriginRedirects.h"
#include "platform/SoapClient.h"
#include "platform/SoapResultEvent.h"
#include "platform/System.h"
#include "platform/WholeNumber.h"
#include "platform/XmlElements.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStringList>
#include <QTimer>
#include <cmath>

namespace {
QNetworkAccessManager* network() {
    // The manager is a child of the application object and dies with it; the QPointer then turns
    // null, and a later call creates a new manager instead of using a dangling one.
    static QPointer<QNetworkAccessManager> manager;
    if (!manager)
        manager = new QNetworkAccessManager(QCoreApplication::instance());
    return manager;
}

QString param(parametreHandler& params, const char* code) {
    return params.getParametre(QLatin1String(code)).value_or(QString());
}

QByteArray formField(const char* name, const QString& value) {
    // Encoding the value keeps its own separators from splitting the form: "a&b" is sent as
    // "a%26b". The name goes out as it is.
    return QByteArray(name) + '=' + QUrl::toPercentEncoding(value);
}

QString numVersionOf(const XmlElement& version) {
    return XmlElements::childText(version, QStringLiteral("NumVersion"));
}
} // namespace

majHandler::majHandler() = default;

majHandler::~majHandler() {
    // The reply belongs to the shared network manager and its callbacks capture this handler, so a
    // running download has to be cut off here.
    dropPackageDownload();
}

QString majHandler::getNumVersion() {
    const QString version = QCoreApplication::applicationVersion();
    return version.isEmpty() ? QStringLiteral(POINTAGE_VERSION) : version;
}

int majHandler::getEnvironement() {
#if defined(Q_OS_ANDROID)
    return ANDROID;
#else
    return DESKTOP_RUNTIME;
#endif
}

void majHandler::loadWbsData() {
    parametreHandler params;
    m_codeTab = param(params, "PA_CODE");
    logHandler* log = logHandler::getInstance();
    log->info(QStringLiteral("  Tablette :") + m_codeTab);
    log->info(QStringLiteral("  Version :") + getNumVersion());
    log->info(QStringLiteral("  Environnement :") + QString::number(getEnvironement()));
    initWbs();
}

void majHandler::receptionWsdlOk() {
    handler::receptionWsdlOk();
    if (!wbsConnection())
        return;
    wbsConnection()->setResultFormat(QStringLiteral("MobileMAJ"), SoapClient::ResultFormat::Xml);
    // No fault listener: every fault of this single request is a first
    // fault, which the handler base takes.
    listenWbs(SoapResultEvent::RESULT, [this](Event& event) {
        // The fields are filled before the event goes out, so a listener of "result" can read them
        // at once. An incomplete answer is passed on too, but leaves the listener in place.
        if (readAnswer(static_cast<SoapResultEvent&>(event).xml()))
            stopListeningWbs();
        dispatchEvent(event);
    });
    wbsConnection()->call(QStringLiteral("MobileMAJ"),
                          {QVariantMap{{QStringLiteral("CodeTab"), m_codeTab},
                                       {QStringLiteral("NumVersion"), getNumVersion()},
                                       {QStringLiteral("Environnement"), getEnvironement()}}});
}

qint64 majHandler::toNumericVersion(const QString& version) {
    const QStringList parts = version.trimmed().split(QLatin1Char('.'));
    qint64 numeric = 0;
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        const int part = i < parts.size() ? parts.at(i).trimmed().toInt(&ok) : 0;
        numeric = numeric * 1000 + (ok && part >= 0 && part <= 999 ? part : 0);
    }
    return numeric;
}

bool majHandler::testNouvelleVersion(const XmlElement& versionMinElement,
                                     const XmlElement& versionSupElement) {
    Q_UNUSED(versionMinElement);
    // Numbers are compared, not text: 1.10.0 (1010000) is newer than 1.2.3 (1002003). An equal
    // version is not new, and a missing NumVersion counts as 0, so it announces nothing.
    return toNumericVersion(getNumVersion()) < toNumericVersion(numVersionOf(versionSupElement));
}

bool majHandler::testVersionValide(const XmlElement& versionMinElement, const XmlElement& versionSupElement) {
    Q_UNUSED(versionSupElement);
    // The running version is valid from the minimum itself upwards; a missing or unreadable
    // minimum counts as 0 and accepts every version.
    return !(toNumericVersion(numVersionOf(versionMinElement)) > toNumericVersion(getNumVersion()));
}

void majHandler::clearAnswer() {
    nouvelleVersion = false;
    versionValide = false;
    newVersion = QStringLiteral("");
    versionMin = QStringLiteral("");
    newSize = 0;
    nomFichier = QString();
    newRowID = QStringLiteral("");
    base = QStringLiteral("");
    SchemaDos = QStringLiteral("");
    NumDos = QStringLiteral("");
    NumPiece = QStringLiteral("");
    // loadFile chooses its kind of request by the presence of this value, so a leftover would send
    // the parameters of an earlier package.
    ComplementUrlRecupDoc.reset();
    versionsRecues = false;
}

bool majHandler::readAnswer(const XmlElement& answer) {
    // Nothing of an earlier answer may pass for this one's (a download
    // address, a file name): each answer starts from empty fields.
    clearAnswer();
    // The output wrapper or the result record itself: the record is the
    // element that holds VersionMin.
    XmlElement record = answer;
    if (!XmlElements::hasChild(record, QStringLiteral("VersionMin"))) {
        const XmlElement min = XmlElements::descendant(answer, QStringLiteral("VersionMin"));
        if (min.isNull())
            return false;
        record = min.parentElement();
    }
    const XmlElement min = XmlElements::child(record, QStringLiteral("VersionMin"));
    const XmlElement sup = XmlElements::child(record, QStringLiteral("VersionSup"));
    if (min.isNull() || sup.isNull())
        return false;

    const auto present = [](const XmlElement& parent, const char* name) {
        return XmlElements::hasChild(parent, QLatin1String(name));
    };
    // Turns a null text into an empty one, so that these fields keep the same form as their
    // initial values.
    const auto text = [](const XmlElement& parent, const char* name) {
        const QString value = XmlElements::childText(parent, QLatin1String(name));
        return value.isNull() ? QStringLiteral("") : value;
    };
    if (present(record, "schemaDos"))
        SchemaDos = text(record, "schemaDos");
    if (present(sup, "DosGED"))
        NumDos = text(sup, "DosGED");
    if (present(sup, "NumDocGED"))
        NumPiece = text(sup, "NumDocGED");
    // Presence decides, not content: an empty element still sets the optional, and loadFile then
    // puts the parameters in the address instead of the form.
    if (present(sup, "ComplementUrlRecupDoc"))
        ComplementUrlRecupDoc = text(sup, "ComplementUrlRecupDoc");
    base = text(record, "baseRetour");
    newRowID = text(sup, "RowID");
    newVersion = text(sup, "NumVersion");
    versionMin = text(min, "NumVersion");
    nouvelleVersion = testNouvelleVersion(min, sup);
    versionValide = testVersionValide(min, sup);
    newSize = wholeNumber(XmlElements::childText(sup, QStringLiteral("TailleFichier")));
    nomFichier = XmlElements::childText(sup, QStringLiteral("NomFichier"));
    // Set last: the early returns above leave it false, as clearAnswer put it.
    versionsRecues = true;
    return true;
}

QString majHandler::packageFileName(const QString& announced) {
    // Both separators are cut, whatever the system: "C:\temp\app.apk" and "temp/app.apk" both give
    // "app.apk", which keeps the announced folders out of the path. A name ending in a separator
    // leaves an empty last part and is refused.
    const QString name = announced.split(QRegularExpression(QStringLiteral("[/\\\\]"))).last();
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return QString();
    return name;
}

QString majHandler::pourcentage(qint64 bytesLoaded, qint64 announcedSize) {
    // Without an announced size the value is 0, which avoids the division by zero; the return
    // below also keeps 0 away from the logarithm.
    const double value = announcedSize > 0 ? double(bytesLoaded) * 100.0 / double(announcedSize) : 0.0;
    if (value <= 0.0 || !std::isfinite(value))
        return QStringLiteral("0.00");
    // Three significant digits, trailing zeros kept.
    int decimals = std::max(0, 2 - int(std::floor(std::log10(value))));
    // The power of ten sets the decimals: 12.34 has one digit more than a unit, so 2 - 1 = 1
    // decimal and "12.3"; 0.5 gets 2 + 1 = 3 decimals and "0.500".
    QString text = QString::number(value, 'f', decimals);
    // Rounding up may add a digit (99.96 gives 100.0): one decimal less.
    const QString digits =
        QString(text).remove(QLatin1Char('.')).remove(QRegularExpression(QStringLiteral("^0+")));
    // Leading zeros are not counted: "0.500" keeps the digits 500 and stays as it is. 9.999 first
    // becomes "10.00", four digits, and is written again as "10.0".
    if (decimals > 0 && digits.size() > 3)
        text = QString::number(value, 'f', decimals - 1);
    return text;
}

bool majHandler::loadFile(const QString& rowId) {
    Q_UNUSED(rowId);
    // An earlier download is dropped first, even when this call then fails on the file name.
    dropPackageDownload();
    logHandler* log = logHandler::getInstance();
    parametreHandler params;
    const QString url = param(params, "PA_URL");

    const QString fileName = packageFileName(nomFichier);
    if (fileName.isEmpty()) {
        failLater(QStringLiteral("nom de fichier de la mise à jour inutilisable : \"") + nomFichier +
                  QStringLiteral("\""));
        return false;
    }

    QUrl address;
    QByteArray body;
    // With the complement, the parameters travel in the address and the body stays empty; without
    // it, they travel as form fields. Both are sent by the same POST below.
    if (ComplementUrlRecupDoc) {
        address = QUrl(url + QStringLiteral("cgi-bin/document.exe?") + *ComplementUrlRecupDoc);
        // The parameters open the document to whoever holds them: never logged.
        log->info(
            QStringLiteral("Récupération de l'application avec document.exe avec les paramètres cryptés."));
    } else {
        address = QUrl(url + QStringLiteral("cgi-bin/document.exe"));
        body = formField("Connexion", base) + '&' + formField("base", base) + '&' +
               formField("schemaDos", SchemaDos) + '&' + formField("Dossier", NumDos) + '&' +
               formField("Piece", NumPiece);
        log->info(QStringLiteral("Téléchargement de la mise à jour."));
        log->info(QStringLiteral("url :") + shownAddress(url));
        log->info(QStringLiteral("base :") + base);
        log->info(QStringLiteral("schemaDos :") + SchemaDos);
        log->info(QStringLiteral("NumDos :") + NumDos);
        log->info(QStringLiteral("Piece :") + NumPiece);
        log->info(QStringLiteral(
            "Récupération de l'application avec document.exe avec les paramètres non cryptés."));
    }

    QNetworkRequest request(address);
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QByteArrayLiteral("application/x-www-form-urlencoded"));
    // Only the exact text "true" turns authentication on. When credsHeader gives nothing, the
    // request leaves without the header.
    if (param(params, "PA_AUTH") == QLatin1String("true")) {
        log->info(QStringLiteral("Ajout de l'authentification HTTP."));
        if (const auto header = credsHeader())
            request.setRawHeader(header->first, header->second);
    }
    // The credentials never follow a redirect to another server.
    SameOriginRedirects::apply(request);

    // Written beside its final name and moved into place only once whole.
    m_file = std::make_unique<QSaveFile>(Directories::documentsFile(fileName));
    // downloadFinished reads the counter and these flags to choose its outcome, so nothing of the
    // previous download may remain in them.
    m_written = 0;
    m_writeFailed = false;
    m_oversize = false;
    m_stalled = false;
    // The package is private before its first byte is written.
    if (!m_file->open(QIODevice::WriteOnly) || !PrivateFiles::restrict(*m_file)) {
        // The reason is read before the reset, which destroys the file object holding it.
        const QString why = QStringLiteral("écriture impossible : ") + m_file->errorString();
        m_file.reset();
        failLater(why);
        return false;
    }

    QNetworkReply* reply = network()->post(request, body);
    SameOriginRedirects::watch(reply);
    m_reply = reply;
    // A server that stops sending must not hold the progress pop-up for
    // ever: every byte received gives it the stall time again.
    auto* stall = new QTimer(reply);
    // The timer is a child of the reply, so it disappears with it.
    stall->setSingleShot(true);
    stall->setInterval(SoapClient::timeoutMs(kStallSeconds));
    QObject::connect(stall, &QTimer::timeout, reply, [this, reply] {
        if (reply != m_reply)
            return;
        // The flag has to be set before abort: abort makes the reply emit finished, and
        // downloadFinished then needs to know why it stopped. The two aborts in the readyRead
        // callback follow the same order.
        m_stalled = true;
        reply->abort();
    });
    // The overload without argument restarts the timer with its set interval; the one taking a
    // number would use the count of bytes received as the interval.
    QObject::connect(reply, &QNetworkReply::downloadProgress, stall, qOverload<>(&QTimer::start));
    stall->start();
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [this, reply] {
        if (reply != m_reply || !m_file)
            return;
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status < 200 || status > 299)
            return; // an error page is no package
        // The chunk is counted before it is written, so one that passes newSize does not reach the
        // file. With 1000 bytes announced and 900 received, a chunk of 101 stops the download.
        const QByteArray chunk = reply->readAll();
        m_written += chunk.size();
        // More than announced can only end in a size mismatch: stop there
        // rather than fill the storage.
        if (m_written > newSize) {
            m_oversize = true;
            reply->abort();
        } else if (m_file->write(chunk) != chunk.size()) {
            m_writeFailed = true;
            reply->abort();
        }
    });
    // The total comes from the HTTP answer and is -1 when the length is unknown; it need not equal
    // newSize.
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [this, reply](qint64 received, qint64 total) {
                         if (reply == m_reply)
                             dispatchEvent(ProgressEvent(received, total));
                     });
    QObject::connect(reply, &QNetworkReply::finished, reply, [this, reply] {
        if (reply == m_reply)
            downloadFinished();
    });
    return true;
}

void majHandler::downloadFinished() {
    QNetworkReply* reply = m_reply;
    // Cleared before any event goes out, so a listener sees isDownloading() false and can start
    // another download from its callback.
    m_reply = nullptr;
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const auto mismatch = [this] {
        failDownload(QStringLiteral("taille reçue %1 différente de la taille annoncée %2")
                         .arg(m_written)
                         .arg(newSize));
    };

    // The handler's own reasons are tested before reply->error(): after an abort the reply reports
    // a mere cancellation, which would hide the write failure, the stall or the excess size.
    if (m_writeFailed) {
        failDownload(QStringLiteral("écriture impossible : ") + m_file->errorString());
        return;
    }
    if (m_stalled) {
        failDownload(
            QStringLiteral("aucun octet reçu en %1 s").arg(SoapClient::timeoutMs(kStallSeconds) / 1000.0));
        return;
    }
    if (m_oversize) {
        mismatch();
        return;
    }
    if (reply->error() != QNetworkReply::NoError) {
        if (!SameOriginRedirects::refusedTarget(reply).isEmpty())
            failDownload(QStringLiteral("redirection vers un autre serveur refusée"));
        else
            failDownload(withoutSecrets(reply->errorString()));
        return;
    }
    if (status < 200 || status > 299) {
        failDownload(QStringLiteral("réponse HTTP %1").arg(status));
        return;
    }
    // Takes the bytes no readyRead callback has read; they pass the same size and write checks
    // before the file can be committed.
    const QByteArray rest = reply->readAll();
    m_written += rest.size();
    if (m_written > newSize) {
        mismatch();
        return;
    }
    if (m_file->write(rest) != rest.size()) {
        failDownload(QStringLiteral("écriture impossible : ") + m_file->errorString());
        return;
    }
    // Too many bytes have been ruled out above, so this catches a package that is too short, such
    // as 900 bytes for 1000 announced.
    if (m_written != newSize) {
        mismatch();
        return;
    }
    const QString path = m_file->fileName();
    // The commit gives the file its final name, so it comes after every check. On failure m_file
    // is reset here, and failDownload finds nothing left to cancel.
    if (!m_file->commit()) {
        const QString why = m_file->errorString();
        m_file.reset();
        failDownload(QStringLiteral("écriture impossible : ") + why);
        return;
    }
    m_file.reset();
    // "complete" speaks of the download: when the installer does not start, handOver writes that
    // to the log and the event still follows.
    handOver(path);
    logHandler::getInstance()->info(QStringLiteral("reception fichier OK"));
    dispatchEvent(Event(COMPLETE));
}

void majHandler::failLater(const QString& text) {
    logHandler::getInstance()->info(QStringLiteral("IOError : ") + text);
    // Told after the call has returned, so that a caller listening only after
    // loadFile hears it too.
    const std::weak_ptr<void> life = lifeToken();
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [this, life, text] {
            // The handler may be gone by the time the queued call runs; the expired token then
            // keeps the call from touching it.
            if (!life.expired())
                dispatchEvent(ErrorTextEvent(IO_ERROR, text));
        },
        Qt::QueuedConnection);
}

void majHandler::failDownload(const QString& text) {
    // m_file is already null after a failed commit. The event is sent last, once the file is
    // released, so a listener may call loadFile again straight away.
    if (m_file) {
        // Nothing of a package that is not whole stays behind.
        m_file->cancelWriting();
        m_file.reset();
    }
    logHandler::getInstance()->info(QStringLiteral("IOError : ") + text);
    dispatchEvent(ErrorTextEvent(IO_ERROR, text));
}

void majHandler::dropPackageDownload() {
    if (QNetworkReply* reply = m_reply) {
        // Clearing m_reply and disconnecting come before abort, whose finished signal would
        // otherwise run downloadFinished. The drop therefore sends no event, and a late stall
        // timeout fails its comparison with m_reply.
        m_reply = nullptr;
        QObject::disconnect(reply, nullptr, nullptr, nullptr);
        reply->abort();
        reply->deleteLater();
    }
    if (m_file) {
        m_file->cancelWriting();
        m_file.reset();
    }
}

void majHandler::handOver(const QString& path) {
    logHandler* log = logHandler::getInstance();
    QString error;
    bool started = false;
    if (NativeExtension* extension = NativeExtension::find()) {
        // The support test only chooses the log line; installPackage is tried in both cases, and
        // its result decides.
        log->info(extension->isSupported() ? QStringLiteral("L'extension native est supportée.")
                                           : QStringLiteral("L'extension native n'est pas supportée."));
        started = extension->installPackage(path, &error);
    } else {
        log->info(QStringLiteral("Extension native introuvable : ouverture avec l'application par défaut."));
        started = System::openWithDefaultApplication(path, &error);
    }
    if (!started)
        log->info(QStringLiteral("Debug : update non disponible.") + error);
}

QString majHandler::withoutSecrets(QString text) const {
    if (ComplementUrlRecupDoc && !ComplementUrlRecupDoc->isEmpty()) {
        // The made-up scheme lets QUrl parse the parameters as a query and give their other
        // spellings.
        const QUrl address(QStringLiteral("x:?") + *ComplementUrlRecupDoc);
        // An error text may quote the address encoded or decoded: "%C3%A9" can appear as "é", so
        // each spelling is masked. Empty ones are skipped because replacing an empty string would
        // insert the stars between all characters.
        for (const QString& secret : {*ComplementUrlRecupDoc, address.query(QUrl::FullyEncoded),
                                      address.query(QUrl::FullyDecoded), address.query(QUrl::PrettyDecoded)})
            if (!secret.isEmpty())
                text.replace(secret, QStringLiteral("***"));
    }
    return text;
}
