/*
 * Gives each store its database table and its link with the intranet's web service. For the
 * database, an XML definition becomes a table with its columns, indexes and first rows, built once
 * per table name for all stores. For the service, initWbs creates a client, which takes its
 * description from a cached file or from a download, and receptionWsdlOk then sets its headers. A
 * WbsSession shared by the callbacks of one initWbs lets a late download or load of a replaced
 * client be recognised and ignored. A connection failure before the first answer is shown to the
 * user, while later faults reach the stores that listen for them.
 */
#include "handler/handler.h"

#include "handler/ConnectionErrorNotifier.h"
#include "handler/logHandler.h"
#include "handler/parametreHandler.h"
#include "handler/sqlHandler.h"

#include "platform/Directories.h"
#include "platform/PrivateFiles.h"
#include "platform/SameOriginRedirects.h"
#include "platform/SoapClient.h"
#include "platform/SoapFaultEvent.h"
#include "platform/SoapLoadEvent.h"
#include "platform/SoapResultEvent.h"
#include "platform/WsdlDescription.h"
#include "platform/XmlTreeBuilder.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QStringList>
#include <QTimer>
#include <QUrl>

// Shared by all stores, so a second store on the same table does not build it again.
QHash<QString, bool> handler::_creation;

// The listeners the base puts on one client, and the state of its download.
struct handler::WbsSession {
    // Weak on purpose: the client's listeners own the session, and an owning pointer back to the
    // client would form a cycle that keeps both alive.
    std::weak_ptr<SoapClient> client;
    Token fault = 0;
    Token firstAnswer = 0;
    Token load = 0;
    // This flag and oversize record why the reply was aborted, since the reply itself would only
    // report a cancelled operation.
    bool downloadTimedOut = false;
    qint64 oversize = 0; // bytes received when the description passed its limit
    bool redirected = false;
};

namespace {
// One manager serves all downloads and belongs to the application. The QPointer becomes null when
// the manager is destroyed, so a dangling pointer is never returned.
QNetworkAccessManager* downloads() {
    static QPointer<QNetworkAccessManager> manager;
    if (!manager)
        manager = new QNetworkAccessManager(QCoreApplication::instance());
    return manager;
}

// Scheme, host and port, never a user name or password written into it.
QString originText(const QUrl& url) {
    return url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo)
        .toString();
}
} // namespace

handler::handler() = default;

handler::~handler() {
    dropDownload();
}

// A name that was never recorded counts as not created.
bool handler::isCreated(const QString& name) {
    return _creation.value(name, false);
}

void handler::setCreation(const QString& name, bool flag) {
    _creation.insert(name, flag);
    // The table was just built, completed or dropped: its column list is read again when next needed.
    sqlHandler::forgetColumns(name);
}

// While the cached description exists, initWbs uses it; deleting it makes the next call download a
// new one. A file that is already absent is not an error, and a failed removal is only logged.
void handler::removeWsl() {
    const QString path = Directories::storageFile(kWsdlCacheFile);
    if (QFile::exists(path) && !QFile::remove(path))
        logHandler::getInstance()->info(QStringLiteral("Impossible de supprimer ") + path);
}

QString handler::dateFor(const QDate& day) {
    // Every query of a day's reading and every record of a load binds a day:
    // written digit by digit rather than through a format read each time.
    const int year = day.year();
    // The buffer below has room for exactly four year digits, so other years are left to Qt. An
    // invalid date gives an empty text.
    if (!day.isValid() || year < 1 || year > 9999)
        return day.toString(QStringLiteral("yyyy-MM-dd"));
    const int month = day.month();
    const int dayOfMonth = day.day();
    char16_t text[10] = {};
    // Fills from the last digit back to the first, padding with zeros: put(5, 7, 2) writes 7 at
    // index 6, then 0 at index 5.
    const auto put = [&text](int at, int value, int digits) {
        for (int i = digits - 1; i >= 0; --i, value /= 10)
            text[at + i] = char16_t(u'0' + value % 10);
    };
    put(0, year, 4);
    text[4] = u'-';
    put(5, month, 2);
    text[7] = u'-';
    put(8, dayOfMonth, 2);
    // The length is given because the ten characters have no terminating zero.
    return QString(reinterpret_cast<const QChar*>(text), 10);
}

// An invalid date becomes a null value here, whereas dateFor would give an empty text.
QVariant handler::dayValue(const QDate& day) {
    return day.isValid() ? QVariant(dateFor(day)) : QVariant();
}

// The conversion to local time comes before the day is taken: 23:30 UTC on 4 March is 5 March in a
// zone one hour ahead.
QVariant handler::dayValue(const QDateTime& moment) {
    return moment.isValid() ? dayValue(moment.toLocalTime().date()) : QVariant();
}

// True means that the definition was loaded, not that a database is connected. Without a connected
// main connection the table is not built and _sqlConnection stays as it was.
bool handler::initDatabase() {
    QString error;
    m_definition = TableDefinition::load(_xmlDatabasePath, &error);
    if (!m_definition) {
        logHandler::getInstance()->info(QStringLiteral("Erreur de lecture du fichier de définition ") +
                                        _xmlDatabasePath + QStringLiteral(" : ") + error);
        return false;
    }
    nameDB = m_definition->name;
    sqlHandler* db = sqlHandler::getInstance();
    if (db->sqlConnection() && db->sqlConnection()->connected()) {
        _sqlConnection = db->sqlConnection();
        // Must precede buildTable, which runs its statements through Stmt.
        Stmt.sqlConnection = _sqlConnection;
        buildTable();
    }
    // This connection is taken as soon as it exists, without asking whether it is connected, and
    // no table is built through it.
    if (db->sqlAsynchConnection()) {
        _sqlAsynchConnection = db->sqlAsynchConnection();
        aSynchStmt.sqlConnection = _sqlAsynchConnection;
    }
    return true;
}

// Brings the table to its definition whether it is new or was built with fewer columns. The order
// matters: table, missing columns, indexes that may use those columns, then the first rows.
void handler::buildTable() {
    if (isCreated(nameDB))
        return;
    const TableDefinition& def = *m_definition;
    logHandler* log = logHandler::getInstance();

    QStringList columns;
    for (const auto& c : def.columns)
        columns.append(c.definition());
    // On an existing table this changes nothing, which is why the columns are then checked one by
    // one.
    Stmt.setText(QStringLiteral("CREATE TABLE IF NOT EXISTS ") + nameDB + QStringLiteral("( ") +
                 columns.join(QStringLiteral(", ")) + QStringLiteral(") "));
    Stmt.execute();

    for (const auto& c : def.columns) {
        log->info(QStringLiteral("Recherche de la colonne : ") + c.name);
        // The schema is read anew for each column.
        SqlResult info;
        bool found = false;
        // If this lookup fails, the column counts as absent and the ALTER is attempted.
        if (_sqlConnection->engine()->run(QStringLiteral("SELECT name FROM pragma_table_info(:table)"),
                                          {{QStringLiteral(":table"), nameDB}}, &info, nullptr)) {
            for (const SqlRow& row : info.data)
                if (row.text(QStringLiteral("name")) == c.name)
                    found = true;
        }
        if (!found) {
            log->info(QStringLiteral("  Cette colonne n'existe pas."));
            Stmt.text =
                QStringLiteral("ALTER table ") + nameDB + QStringLiteral(" ADD COLUMN ") + c.definition();
            Stmt.execute();
        }
    }

    for (const auto& index : def.indexes) {
        // Dropping first makes a changed column list or uniqueness take effect; an existing index
        // would otherwise keep its old form.
        Stmt.text = QStringLiteral("DROP INDEX IF EXISTS ") + index.name;
        Stmt.execute();
        Stmt.text = QStringLiteral("CREATE ") + (index.unique ? QStringLiteral("UNIQUE") : QString()) +
                    QStringLiteral(" INDEX ") + index.name + QStringLiteral(" on ") + nameDB +
                    QStringLiteral(" ( ") + index.attribut + QStringLiteral(") ");
        Stmt.execute();
    }

    Stmt.text = QStringLiteral("SELECT COUNT(*) AS num FROM ") + nameDB;
    // First rows go only into an empty table, so stored values are not duplicated. A table emptied
    // later receives them again the next time it is built.
    if (Stmt.execute() && !Stmt.getResult().isEmpty() &&
        Stmt.getResult().data.first().value(QStringLiteral("num")).toLongLong() == 0) {
        for (const auto& row : def.inserts) {
            // Stmt is reused for each row, so the values of the previous one must not remain
            // bound.
            Stmt.clearParameters();
            QStringList names, params;
            for (const auto& c : row) {
                names.append(c.name);
                // Each parameter is the column name with a colon: columns A and B give "( A, B)
                // VALUES ( :A, :B)".
                params.append(QLatin1Char(':') + c.name);
                Stmt.setParameter(QLatin1Char(':') + c.name, c.value);
            }
            Stmt.text = QStringLiteral("INSERT INTO ") + nameDB + QStringLiteral(" ( ") +
                        names.join(QStringLiteral(", ")) + QStringLiteral(") VALUES ( ") +
                        params.join(QStringLiteral(", ")) + QStringLiteral(")");
            // Set again for every row, before it runs, because the setting belongs to the reused
            // Stmt: the values of a row that isSecretSeedRow recognises stay out of the log, and
            // those of the next may be shown.
            Stmt.setLogParameters(!isSecretSeedRow(row));
            Stmt.execute();
        }
        Stmt.clearParameters();
    }
    setCreation(nameDB, true);
}

// Needs the name and connection set by initDatabase, and returns false without them. The table is
// marked as not created even if the drop fails, so the next store initialised on it goes through
// buildTable again.
bool handler::supprimerTable() {
    if (nameDB.isEmpty() || !_sqlConnection)
        return false;
    Stmt.setText(QStringLiteral("DROP TABLE IF EXISTS ") + nameDB);
    const bool ok = Stmt.execute();
    setCreation(nameDB, false);
    // A criteria clause must see the table built anew, not the dropped one's columns.
    sqlHandler::forgetColumns(nameDB);
    return ok;
}

// Joined as plain text rather than resolved as a relative link, so a path typed in the address
// stays in front of kWsdlPath.
QUrl handler::wsdlUrl(const QString& serverUrl) {
    return QUrl(serverUrl + kWsdlPath);
}

// The text is rebuilt only when it holds user information; otherwise it is shown exactly as typed.
QString handler::shownAddress(const QString& serverUrl) {
    const QUrl typed(serverUrl);
    return typed.userInfo().isEmpty() ? serverUrl : typed.toString(QUrl::RemoveUserInfo);
}

// The settings are read at each call, so a change applies to the next request built. Only the
// exact text "true" turns authentication on, and an empty login or password gives no header at
// all.
std::optional<handler::HttpHeader> handler::credsHeader() {
    parametreHandler settings;
    if (settings.getParametre(QStringLiteral("PA_AUTH")).value_or(QString()) != QLatin1String("true"))
        return std::nullopt;
    const QString login = settings.getParametre(QStringLiteral("PA_AUTH_LOGIN")).value_or(QString());
    const QString password = settings.getParametre(QStringLiteral("PA_AUTH_PASSWD")).value_or(QString());
    if (login.isEmpty() || password.isEmpty())
        return std::nullopt;
    // Characters outside ASCII travel as UTF-8, as browsers send them.
    return HttpHeader{QByteArrayLiteral("Authorization"),
                      QByteArrayLiteral("Basic ") +
                          (login + QLatin1Char(':') + password).toUtf8().toBase64()};
}

bool handler::basicAuthenticationApplies() {
    return credsHeader().has_value();
}

// Each call replaces the client and the session. Listeners and timeout are put in place before the
// description is loaded, so that neither its arrival nor a fault goes unheard.
void handler::initWbs() {
    logHandler* log = logHandler::getInstance();
    log->info(QStringLiteral("Création du handler."));
    dropDownload();
    // The clients' traffic goes to the web-service log.
    SoapClient::setTrafficSink(
        [](const QString& level, const QString& message) { logHandler::getInstance()->wbs(level, message); },
        [](const QString& level, QStringView head, const SoapClient::TrafficPieces& nextPiece) {
            logHandler::getInstance()->wbs(level, head, nextPiece);
        });
    auto client = std::make_shared<SoapClient>();
    _wbsConnection = client;
    {
        parametreHandler settings;
        // Kept for the whole exchange: the download and the later origin check must use the same
        // address even if the setting changes in between.
        m_wbsUrl = settings.getParametre(QStringLiteral("PA_URL")).value_or(QString());
    }
    log->info(QStringLiteral("  Url: ") + shownAddress(m_wbsUrl));

    auto session = std::make_shared<WbsSession>();
    session->client = client;
    m_wbsSession = session;
    // Registered on a client that has no other listener yet, so it comes before those added
    // through listenWbs and can stop a fault from reaching them.
    session->fault = client->addEventListener(
        SoapFaultEvent::FAULT, [this, session](Event& event) { onWbsFault(session, event); }, this);
    session->firstAnswer = client->addEventListener(
        SoapResultEvent::RESULT,
        [session](Event&) {
            // From now on the exchange takes the faults of this client.
            if (const auto c = session->client.lock()) {
                c->removeEventListener(session->fault);
                c->removeEventListener(session->firstAnswer);
            }
        },
        this);
    session->load = client->addEventListener(
        SoapLoadEvent::LOAD,
        [this, session](Event&) {
            logHandler::getInstance()->info(QStringLiteral("1Wsdl Réceptionné."));
            if (const auto c = session->client.lock())
                c->removeEventListener(session->load);
            // receptionWsdlOk works on the current client, so a load from a replaced one must not
            // trigger it.
            if (session == m_wbsSession)
                receptionWsdlOk();
        },
        this);
    // Set before the download, which takes its own time limit from the client.
    client->setRequestTimeout(kWbsTimeoutSeconds);

    const QString cache = Directories::storageFile(kWsdlCacheFile);
    if (QFile::exists(cache))
        client->loadWsdlFile(cache);
    else
        downloadWsdl(session);
}

// Only starts the download; the outcome arrives in wsdlDownloaded. All connections use
// m_wbsContext as receiver, so dropDownload can cut them together before the handler goes away.
void handler::downloadWsdl(const std::shared_ptr<WbsSession>& session) {
    const QUrl url = wsdlUrl(m_wbsUrl);
    QNetworkRequest request(url);
    request.setRawHeader(QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/xml"));
    SameOriginRedirects::apply(request);
    {
        parametreHandler settings;
        if (settings.getParametre(QStringLiteral("PA_AUTH")).value_or(QString()) == QLatin1String("true"))
            logHandler::getInstance()->info(QStringLiteral("Ajout de l'authentification HTTP."));
    }
    // The description address is the intranet's own, and redirects stay on it.
    if (const auto creds = credsHeader())
        request.setRawHeader(creds->first, creds->second);

    QNetworkReply* reply = downloads()->get(request);
    SameOriginRedirects::watch(reply);
    // wsdlDownloaded reads this pointer, and treats a null one as a download that was dropped.
    m_wsdlReply = reply;
    // Made for the first download only: most handlers never talk to the server.
    if (!m_wbsContext)
        m_wbsContext = std::make_unique<QObject>();
    QObject::connect(reply, &QNetworkReply::finished, m_wbsContext.get(),
                     [this, session] { wsdlDownloaded(session); });
    QObject::connect(reply, &QNetworkReply::redirected, m_wbsContext.get(),
                     [session](const QUrl&) { session->redirected = true; });
    // A description that never ends is stopped at its limit, not kept in memory.
    QObject::connect(reply, &QNetworkReply::downloadProgress, m_wbsContext.get(),
                     [session, reply](qint64 received, qint64) {
                         if (received > XmlTreeBuilder::kMaxDescriptionBytes && !session->oversize) {
                             // Recorded before the abort, which emits finished at once:
                             // wsdlDownloaded must already find the reason. The test for zero
                             // keeps the first excessive size.
                             session->oversize = received;
                             reply->abort();
                         }
                     });
    // A server that never answers must not hold the screen's wait indicator.
    const std::shared_ptr<SoapClient> client = session->client.lock();
    // A limit of zero or less means no timer, hence no time limit here.
    if (const int ms = client ? client->effectiveTimeoutMs() : kWbsTimeoutSeconds * 1000; ms > 0) {
        // A child of the reply, so it is destroyed with it and cannot fire on a deleted one.
        auto* timer = new QTimer(reply);
        timer->setSingleShot(true);
        QObject::connect(timer, &QTimer::timeout, m_wbsContext.get(), [session, reply] {
            session->downloadTimedOut = true;
            reply->abort();
        });
        timer->start(ms);
    }
}

// Ignores a reply that was dropped or whose session has been replaced. Otherwise it logs the
// answer, settles on a single failure text, releases the reply, and only then reports or loads.
void handler::wsdlDownloaded(const std::shared_ptr<WbsSession>& session) {
    QNetworkReply* reply = m_wsdlReply;
    if (!reply || session != m_wbsSession)
        return;
    logHandler* log = logHandler::getInstance();
    const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Without an HTTP answer the attribute is invalid and the status is 0, which the tests below
    // treat as a failure.
    const int status = statusAttribute.toInt();
    if (statusAttribute.isValid()) {
        const QString responseUrl = reply->url().toString(QUrl::RemoveUserInfo);
        for (const QString& type : {QStringLiteral("httpResponseStatus"), QStringLiteral("httpStatus")}) {
            log->info(QStringLiteral("wsLogEventStatus String : ") +
                      QStringLiteral("[HTTPStatusEvent type=\"%1\" bubbles=false cancelable=false status=%2 "
                                     "redirected=%3 responseURL=\"%4\"]")
                          .arg(type)
                          .arg(status)
                          .arg(session->redirected ? QStringLiteral("true") : QStringLiteral("false"),
                               responseUrl));
            log->info(QStringLiteral("wsLogEventStatus Status : ") + QString::number(status));
            log->info(QStringLiteral("wsLogEventStatus ResponseURL : ") + responseUrl);
            for (const auto& [name, value] : reply->rawHeaderPairs())
                log->info(QStringLiteral("wsLogEventStatus header ") + QString::fromLatin1(name) +
                          QStringLiteral(" => ") + QString::fromLatin1(value));
        }
    }

    QString failure;
    const QString reason = reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    // The most precise cause is tested first. A timeout or an excessive size ends in an abort and
    // would otherwise read as a cancelled operation; a refused redirect would otherwise read as a
    // mere 3xx status.
    if (session->downloadTimedOut) {
        const std::shared_ptr<SoapClient> client = session->client.lock();
        // Dividing by 1000.0 keeps fractions: 1500 ms is shown as 1.5 s.
        failure = QStringLiteral("pas de réponse du serveur en %1 s")
                      .arg((client ? client->effectiveTimeoutMs() : kWbsTimeoutSeconds * 1000) / 1000.0);
    } else if (session->oversize) {
        failure = QStringLiteral("description de plus de %1 octets (limite %2)")
                      .arg(session->oversize)
                      .arg(XmlTreeBuilder::kMaxDescriptionBytes);
    } else if (const QUrl refused = SameOriginRedirects::refusedTarget(reply); !refused.isEmpty()) {
        failure = QStringLiteral("redirection refusée vers une autre origine : ") + originText(refused);
    } else if (status >= 300 || (status > 0 && status < 200)) {
        // An error page is no description: nothing is cached and the next exchange tries again.
        failure = QStringLiteral("HTTP %1 %2").arg(status).arg(reason).trimmed();
    } else if (reply->error() != QNetworkReply::NoError || status == 0) {
        failure = reply->errorString();
    }
    // Body and address are taken before dropDownload gives up the reply. On failure the body is
    // not read.
    const QByteArray body = failure.isEmpty() ? reply->readAll() : QByteArray();
    const QString address = reply->request().url().toString(QUrl::RemoveUserInfo);
    dropDownload();

    if (!failure.isEmpty()) {
        // The client took no part in the download and raises no fault for it, so the error is
        // shown directly.
        ErrorTextEvent error(IO_ERROR,
                             QStringLiteral("téléchargement de la description du service %1 impossible : %2")
                                 .arg(address, failure));
        showConnectionError(error);
        return;
    }
    const std::shared_ptr<SoapClient> client = session->client.lock();
    if (!client)
        return;
    // A trial parse whose result is discarded: it only decides whether the text deserves to be
    // cached.
    WsdlDescription check;
    QString why;
    if (!check.parse(body, &why)) {
        // Not kept: the next exchange downloads it again. The client reports the fault.
        log->info(QStringLiteral("La réponse de %1 n'est pas une description du service, elle n'est pas "
                                 "conservée : %2")
                      .arg(address, why));
        client->loadWsdlText(body);
        return;
    }
    const QString cache = Directories::storageFile(kWsdlCacheFile);
    // QSaveFile writes aside and replaces the target only on commit. An interrupted write thus
    // leaves no partial file, which initWbs would take for a valid cache because it only checks
    // that the file exists.
    QSaveFile file(cache);
    // The chain stops at the first failure: access is restricted before the content is written,
    // and commit is reached only after a complete write. If a step fails, the client still gets
    // the text from memory.
    if (!file.open(QIODevice::WriteOnly) || !PrivateFiles::restrict(file) ||
        file.write(body) != body.size() || !file.commit()) {
        log->info(QStringLiteral("Impossible d'écrire ") + cache + QStringLiteral(" : ") +
                  file.errorString());
        client->loadWsdlText(body);
        return;
    }
    client->loadWsdlFile(cache);
}

// Can be called with no download in progress. The pointer is cleared and the connections cut
// before the abort, because abort emits finished and would otherwise run wsdlDownloaded.
void handler::dropDownload() {
    QNetworkReply* reply = m_wsdlReply;
    m_wsdlReply = nullptr;
    if (!reply)
        return;
    reply->disconnect(m_wbsContext.get());
    if (!reply->isFinished())
        reply->abort();
    // Deferred because wsdlDownloaded calls this from within the reply's own signal.
    reply->deleteLater();
}

// Runs once the description is loaded, when the client's endpoint can be compared with the
// intranet's address.
void handler::receptionWsdlOk() {
    logHandler* log = logHandler::getInstance();
    log->info(QStringLiteral("2Wsdl Réceptionné."));
    const std::shared_ptr<SoapClient> client = _wbsConnection;
    if (!client)
        return;
    {
        parametreHandler settings;
        if (settings.getParametre(QStringLiteral("PA_AUTH")).value_or(QString()) == QLatin1String("true"))
            log->info(QStringLiteral("Ajout de l'authentification HTTP."));
    }
    const std::optional<HttpHeader> creds = credsHeader();
    if (!creds) {
        // Removes any headers set earlier, so credentials do not outlive the setting that allowed
        // them.
        client->clearHeaders();
        return;
    }
    // The credentials are the intranet's: they go only to its scheme, host and port.
    const QUrl intranet(m_wbsUrl);
    // The host must be tested as well: "intranet/app" without a scheme parses as a valid URL, but
    // as a path with an empty host.
    const bool knownOrigin = intranet.isValid() && !intranet.host().isEmpty();
    SoapClient::Headers headers;
    // With no known origin to restrict them to, the credentials are left out and only the content
    // type is set.
    if (knownOrigin)
        headers.append(*creds);
    headers.append(
        {QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/x-www-form-urlencoded")});
    client->setHeaders(headers);
    if (knownOrigin)
        client->restrictAuthorizationTo(intranet);
    // Logged only; the exchange goes on without the credentials.
    if (!knownOrigin || client->withholdsAuthorization())
        log->info(
            QStringLiteral("Authentification HTTP non envoyée : le service (%1) n'est pas à l'adresse de "
                           "l'intranet (%2).")
                .arg(originText(client->endpoint()), knownOrigin ? originText(intranet) : m_wbsUrl));
}

// Returns 0 when there is no client, so initWbs must come first. Passing this as owner is what
// lets stopListeningWbs find the listener again.
EventDispatcher::Token handler::listenWbs(const QString& type, Listener listener) {
    if (!_wbsConnection)
        return 0;
    return _wbsConnection->addEventListener(type, std::move(listener), this);
}

// Until the first answer, the base's own listener takes the first fault and stops it, so what
// arrives here comes after that.
EventDispatcher::Token handler::listenWbsFaults() {
    return listenWbs(SoapFaultEvent::FAULT, [this](Event& fault) { relayFault(fault); });
}

// Passes the same event on, so the store's listeners receive the original fault.
void handler::relayFault(Event& fault) {
    logHandler::getInstance()->info(QStringLiteral("Erreur détectée : ") + fault.toString());
    dispatchEvent(fault);
}

// The base registers its fault, first answer and load listeners under the same owner, so they are
// removed too.
void handler::stopListeningWbs() {
    if (_wbsConnection)
        _wbsConnection->removeListenersOf(this);
}

// Both listeners go together, so the base takes at most one fault per client; a later one goes to
// the other listeners.
void handler::onWbsFault(const std::shared_ptr<WbsSession>& session, Event& event) {
    if (const auto c = session->client.lock()) {
        c->removeEventListener(session->fault);
        c->removeEventListener(session->firstAnswer);
    }
    // Before the first answer the failure goes no further than the base.
    event.stopImmediatePropagation();
    showConnectionError(event);
}

// With no notifier installed, the failure is only logged.
void handler::showConnectionError(const Event& cause) {
    logHandler::getInstance()->info(QStringLiteral("Erreur détectée : ") + cause.toString());
    ConnectionErrorNotifier* notifier = ConnectionErrorNotifier::installed();
    if (!notifier)
        return;
    // The message can stay on screen longer than this handler, so the callback tests this token
    // before using the captured pointer.
    const std::weak_ptr<void> life = lifeToken();
    notifier->show(kConnectionErrorMessage, [this, life](Event& event) {
        // The user can always close it, even once the handler is gone.
        if (!life.expired())
            onQuitClick(event);
        else if (ConnectionErrorNotifier* shown = ConnectionErrorNotifier::installed())
            shown->dismiss(event);
    });
}

void handler::onQuitClick(Event& event) {
    if (ConnectionErrorNotifier* notifier = ConnectionErrorNotifier::installed())
        notifier->dismiss(event);
}
