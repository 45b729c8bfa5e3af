#include "handler/parametreHandler.h"

#include "handler/critereHandler.h"
#include "handler/logHandler.h"
#include "handler/structInfosCompHandler.h"
#include "model/SkinSizes.h"
#include "model/WebServices/MobileParametreResponse.h"
#include "platform/SecretBox.h"
#include "platform/SoapClient.h"
#include "platform/SoapResultEvent.h"
#include "platform/SqlConnection.h"

namespace {
const QString kPassword = QStringLiteral("PA_AUTH_PASSWD");
const QString kLogin = QStringLiteral("PA_AUTH_LOGIN");
const QString kUrl = QStringLiteral("PA_URL");
} // namespace

parametreHandler::parametreHandler() {
    _xmlDatabasePath = QStringLiteral("model/xml/parametre.xml");
    initDatabase();
}

bool parametreHandler::isSecretCode(const QString& code) {
    return code == kPassword || code == kLogin;
}

// Only the value of the column named "code" is tested, so a row without that column is not secret.
bool parametreHandler::isSecretSeedRow(const QList<TableDefinition::SeedColumn>& row) const {
    for (const auto& c : row)
        if (c.name == QLatin1String("code") && isSecretCode(c.value))
            return true;
    return false;
}

bool parametreHandler::existParametre(const QString& code) {
    Stmt.setText(QStringLiteral("SELECT COUNT(*) AS num FROM MB_PARAM WHERE code = :code"));
    Stmt.setParameter(QStringLiteral(":code"), code);
    if (!Stmt.execute() || Stmt.getResult().isEmpty())
        return false;
    return Stmt.getResult().data.first().value(QStringLiteral("num")).toLongLong() > 0;
}

std::optional<QString> parametreHandler::getParametre(const QString& code) {
    Stmt.setText(QStringLiteral("SELECT valeur FROM MB_PARAM WHERE code = :code"));
    Stmt.setParameter(QStringLiteral(":code"), code);
    if (!Stmt.execute() || Stmt.getResult().isEmpty())
        return QStringLiteral("");
    const QVariant value = Stmt.getResult().data.first().value(QStringLiteral("valeur"));
    if (value.isNull())
        return std::nullopt;
    const QString text = value.toString();
    if (code == kPassword && SecretBox::isSealed(text)) {
        QString error;
        const std::optional<QString> plain = SecretBox::open(text, &error);
        if (!plain)
            logHandler::getInstance()->info(
                QStringLiteral("Le mot de passe enregistré ne peut pas être déchiffré : ") + error);
        return plain;
    }
    return text;
}

bool parametreHandler::setParametre(const QString& code, const std::optional<QString>& value) {
    if (code == kUrl) {
        // The cached description is that of the old address: the next
        // exchange reads the new server's own.
        const std::optional<QString> before = getParametre(code);
        if (!writeValue(code, value ? QVariant(*value) : QVariant()))
            return false;
        if (before != value)
            removeWsl();
        return true;
    }
    QVariant stored;
    if (value) {
        stored = *value;
        if (code == kPassword) {
            QString error;
            const std::optional<QString> sealed = SecretBox::seal(*value, &error);
            if (!sealed) {
                // Never kept in clear: the write fails instead.
                logHandler::getInstance()->info(
                    QStringLiteral("Le mot de passe ne peut pas être chiffré : ") + error);
                return false;
            }
            stored = *sealed;
        }
    }
    return writeValue(code, stored);
}

bool parametreHandler::writeValue(const QString& code, const QVariant& value) {
    SqlConnection::Transaction transaction(_sqlConnection);
    if (!transaction.begun())
        return false;
    const bool secret = isSecretCode(code);
    Stmt.setText(QStringLiteral("SELECT COUNT(*) AS num FROM MB_PARAM WHERE code = :code"));
    Stmt.setParameter(QStringLiteral(":code"), code);
    Stmt.setLogParameters(!secret);
    bool ok = Stmt.execute() && !Stmt.getResult().isEmpty();
    if (ok) {
        const bool exists = Stmt.getResult().data.first().value(QStringLiteral("num")).toLongLong() > 0;
        Stmt.setText(exists ? QStringLiteral("UPDATE MB_PARAM SET valeur = :valeur WHERE code = :code")
                            : QStringLiteral("INSERT INTO MB_PARAM (code, valeur) VALUES (:code, :valeur)"));
        Stmt.setParameter(QStringLiteral(":code"), code);
        Stmt.setParameter(QStringLiteral(":valeur"), value);
        Stmt.setLogParameters(!secret);
        if (code == QLatin1String("PA_URL") && !value.isNull())
            Stmt.setLoggedValue(QStringLiteral(":valeur"), shownAddress(value.toString()));
        ok = Stmt.execute();
    }
    Stmt.clearParameters();
    if (!ok)
        return false;
    return transaction.commit();
}

bool parametreHandler::canConnect() {
    // Tests that a value is present, not what it contains: an empty text passes, and so does a
    // code without a row, since getParametre gives "" for it.
    return getParametre(QStringLiteral("PA_CODE")) && getParametre(QStringLiteral("PA_URL"));
}

int parametreHandler::getErgoSize() {
    const std::optional<QString> size = getParametre(QStringLiteral("PA_SIZE"));
    if (!size)
        return -1;
    if (size->isEmpty())
        return SkinSizes::MEDIUM_SIZE;
    return int(SkinSizes::tabLibSkinSize.indexOf(*size));
}

void parametreHandler::loadWbsData() {
    // Must be filled before initWbs(), because receptionWsdlOk sends nothing without a request.
    // emplace drops the request of an earlier exchange.
    m_request.emplace(getParametre(QStringLiteral("PA_CODE")).value_or(QString()));
    MobileParametreResponse::registerServiceTypes();
    initWbs();
}

void parametreHandler::receptionWsdlOk() {
    handler::receptionWsdlOk();
    if (!wbsConnection() || !m_request)
        return;
    // Both listeners are in place before the call goes out, so the answer or a fault cannot arrive
    // unheard.
    listenWbs(SoapResultEvent::RESULT, [this](Event& event) { onParametreResult(event); });
    listenWbsFaults();
    wbsConnection()->call(QStringLiteral("MobileParametre"), {m_request->toSoap()});
}

void parametreHandler::onParametreResult(Event& event) {
    // Done before the event is passed on, so that a receiver starting another load from it does
    // not have its new listeners removed here.
    stopListeningWbs();
    const auto* result = dynamic_cast<SoapResultEvent*>(&event);
    // Stays null when the event or its content is of another type; nothing is stored then, but the
    // event is still dispatched below.
    const MobileParametreResponse* answer = result ? result->resultAs<MobileParametreResponse>() : nullptr;
    if (answer) {
        logHandler* log = logHandler::getInstance();
        // A non-null CodeTab marks an answer that carries settings; the return code is looked at
        // only when it is null.
        if (!answer->CodeTab.isNull()) {
            storeParametres(*answer);
        } else if (answer->codeRetour() == MbPointageErreur::CODE_TABLETTE_INCONNUE) {
            // The marker replaces the stored tablet code, so the next loadWbsData sends INCONNU
            // until PA_CODE is set again. The other settings keep their values.
            setParametre(QStringLiteral("PA_CODE"), INCONNU);
            log->info(QStringLiteral("Erreur dans la récupération des paramètres : Code Tablette inconnu "));
        } else if (answer->codeRetour() == MbPointageErreur::CODE_BASE_INACCESSIBLE) {
            log->info(QStringLiteral(
                "Erreur dans la récupération des paramètres : Connexion à la base de données impossible"));
        }
    }
    dispatchEvent(event);
}

namespace {
// Carries the difference between null and empty from the answer to the table: a null text is
// stored as NULL, an empty one as "".
std::optional<QString> receivedText(const QString& text) {
    if (text.isNull())
        return std::nullopt;
    return text;
}
} // namespace

void parametreHandler::storeParametres(const MobileParametreResponse& answer) {
    // One transaction per setting: a run stopped half-way keeps the earlier ones.
    setParametre(QStringLiteral("PA_LIBUTI"), receivedText(answer.LibelleUtilisateur));
    setParametre(QStringLiteral("PA_TYPPTG"), receivedText(answer.TypePtg));
    setParametre(QStringLiteral("PA_TYPDEC"), receivedText(answer.TypeDechar));
    setParametre(QStringLiteral("PA_HAULIG"), QString::number(answer.HauteurLigne));
    setParametre(QStringLiteral("PA_HAUPOL"), QString::number(answer.HauteurPolice));
    setParametre(QStringLiteral("PA_DATCHA"), QString::number(answer.DecallageCharg));
    setParametre(QStringLiteral("PA_DATPER"), receivedText(answer.DureePeriode));
    setParametre(QStringLiteral("PA_AFFCRI"), receivedText(answer.AffichageCritere));

    // The criteria are replaced whole; the values already stored stay.
    {
        critereHandler criteria;
        SqlConnection::Transaction transaction(_sqlConnection);
        bool stored = transaction.begun();
        criteria.deleteCritere();
        for (const auto& criterion : answer.ListeCriteres)
            if (stored && criterion)
                stored = criteria.setCritere(*criterion, false);
        // The database could not take the criteria: the earlier ones stay.
        if (stored)
            transaction.commit();
    }
    logHandler* log = logHandler::getInstance();
    log->info(QStringLiteral("Paramètres récupérés : Code tablette : ") + answer.CodeTab +
              QStringLiteral(" Libelle utilisateur : ") + answer.LibelleUtilisateur);

    structInfosCompHandler kinds;
    kinds.deleteStructInfosComp();
    kinds.setListeStructInfosComp(answer.ListStructureInfosComp);
    log->info(QStringLiteral("Structure infos complémentaires récupérés : Code tablette : ") +
              answer.CodeTab + QStringLiteral(" Libelle utilisateur : ") + answer.LibelleUtilisateur);
}
