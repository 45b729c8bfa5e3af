#pragma once

#include "handler/TovakAsynchSQLStatement.h"
#include "handler/TovakSynchSQLStatement.h"
#include "model/xml/TableDefinition.h"
#include "platform/EventDispatcher.h"

#include <QByteArray>
#include <QHash>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <memory>
#include <optional>

class SqlConnection;
class AsyncSqlConnection;
class SoapClient;
class QNetworkReply;
class QObject;

// Base of every data handler. A store names its table definition file and
// calls initDatabase() from its constructor: the table is built (created,
// completed, indexed, seeded) the first time it is met in the run.
//
// An exchange with the intranet server registers its answer's service types,
// calls initWbs() once its request is ready, and overrides receptionWsdlOk()
// (base first), where it listens to the client (listenWbs, listenWbsFaults)
// and sends its operation on wbsConnection(). Until the client's first
// answer the base takes every failure itself: the open pop-ups are closed,
// the connection-error pop-up is shown and the handler's clients hear
// nothing. Later faults reach the exchange's own fault listener.
class handler : public EventDispatcher {
public:
    using HttpHeader = QPair<QByteArray, QByteArray>;

    static inline const QString kWbsNamespace = QStringLiteral("Tovak:Kalvoro:ServicesKalvoro");
    static inline const QString kWsdlPath = QStringLiteral("cgi-bin/ws.exe/cgi-bin/kal_pointages.exe?wsdl");
    static inline const QString kWsdlCacheFile = QStringLiteral("pointage.wsdl");
    static constexpr int kWbsTimeoutSeconds = 30;
    static inline const QString kConnectionErrorMessage =
        QStringLiteral("Erreur de connexion,\nveuillez vérifier l'url de l'intranet\net l'état de la "
                       "connexion du terminal.");
    // Type of the event of a failed description download.
    static inline const QString IO_ERROR = QStringLiteral("ioError");

    handler();
    ~handler() override;
    handler(const handler&) = delete;
    handler& operator=(const handler&) = delete;

    // Runs once the client has loaded the service description: the base sets
    // the client's HTTP headers. Every exchange overrides it, calls the base
    // first, then listens to the client and sends its operation.
    virtual void receptionWsdlOk();

    // Address of the service description for a server address (PA_URL).
    static QUrl wsdlUrl(const QString& serverUrl);
    // A server address as the logs show it: a user and password typed into
    // it are left out; any other address is shown as typed.
    static QString shownAddress(const QString& serverUrl);
    // PA_AUTH exactly "true" with a login and a password.
    static bool basicAuthenticationApplies();

    static bool isCreated(const QString& name);
    static void setCreation(const QString& name, bool flag);

    // Deletes the service description cached by an earlier run
    // ("pointage.wsdl" in the storage directory), so a run always fetches its own.
    static void removeWsl();

    // Drops the handler's table; the next construction of a store of that
    // table in the run builds it again.
    bool supprimerTable();

    // False when the definition file could not be read or parsed.
    bool isUsable() const { return m_definition != nullptr; }
    const TableDefinition* definition() const { return m_definition.get(); }

    QString nameDB;

protected:
    bool initDatabase();

    // Opens a new web-service client for the exchange, in place of any
    // earlier one, and has it load the service description (the run's cached
    // copy, or a download); receptionWsdlOk() follows.
    void initWbs();
    // The handler's current client (none before initWbs).
    const std::shared_ptr<SoapClient>& wbsConnection() const { return _wbsConnection; }
    // A listener of the handler on its current client, run after the base's.
    Token listenWbs(const QString& type, Listener listener);
    // The exchange's own fault listener: logs the fault and passes it on as
    // the handler's fault event.
    Token listenWbsFaults();
    void relayFault(Event& fault);
    // Drops every listener of the handler from its current client.
    void stopListeningWbs();
    // "Authorization: Basic ..." when basic authentication applies.
    static std::optional<HttpHeader> credsHeader();
    // Answer of the connection-error pop-up's button.
    void onQuitClick(Event& event);

    // A day as the stores put it into SQL: "yyyy-MM-dd".
    static QString dateFor(const class QDate& day);
    // The same as a bound value, NULL for no day; a moment gives its local
    // calendar day, as the user sees it.
    static QVariant dayValue(const class QDate& day);
    static QVariant dayValue(const class QDateTime& moment);

    // A seed row that carries a secret is inserted without its parameter lines in the log.
    virtual bool isSecretSeedRow(const QList<TableDefinition::SeedColumn>& row) const {
        Q_UNUSED(row);
        return false;
    }

    QString _xmlDatabasePath;
    SqlConnection* _sqlConnection = nullptr;
    AsyncSqlConnection* _sqlAsynchConnection = nullptr;
    TovakSynchSQLStatement Stmt;
    TovakAsynchSQLStatement aSynchStmt;

    std::shared_ptr<SoapClient> _wbsConnection;

private:
    void buildTable();

    struct WbsSession;
    void downloadWsdl(const std::shared_ptr<WbsSession>& session);
    void wsdlDownloaded(const std::shared_ptr<WbsSession>& session);
    void onWbsFault(const std::shared_ptr<WbsSession>& session, Event& event);
    void showConnectionError(const Event& cause);
    void dropDownload();

    QString m_wbsUrl;
    std::shared_ptr<WbsSession> m_wbsSession;
    // Context of the download's connections: they end with the handler.
    std::unique_ptr<QObject> m_wbsContext;
    QPointer<QNetworkReply> m_wsdlReply;

    std::shared_ptr<const TableDefinition> m_definition;
    static QHash<QString, bool> _creation;
};
