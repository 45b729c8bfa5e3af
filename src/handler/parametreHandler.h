#pragma once

#include "handler/handler.h"
#include "model/WebServices/MobileParametreRequest.h"

#include <QString>
#include <optional>

class MobileParametreResponse;

// The settings store over MB_PARAM: the tablet's whole configuration, one row
// per code, read from the table at each call. The basic-authentication
// password is kept encrypted; neither it nor the login ever reaches the log.
//
// Also the settings exchange (MobileParametre): the server's settings for
// this tablet are stored, the criteria and the kinds of complementary
// information replaced, and the answer passed on as the handler's "result"
// event in every case; a fault after the client's first answer is passed on
// as its "fault" event.
class parametreHandler : public handler {
public:
    static inline const QString INCONNU = QStringLiteral("INCONNU");

    parametreHandler();

    // Asks the server for the settings of the tablet code of PA_CODE.
    void loadWbsData();
    void receptionWsdlOk() override;

    // Whether at least one row has this code.
    bool existParametre(const QString& code);
    // The value of the first row with this code: "" when no row has the code
    // (or the read failed), no value when the row holds none.
    std::optional<QString> getParametre(const QString& code);
    // Updates the rows of this code, or inserts one (code and value) when none
    // exists, in a transaction of its own; no value stores NULL. False when
    // the write failed.
    bool setParametre(const QString& code, const std::optional<QString>& value);
    // False while the tablet code or the server address holds no value.
    bool canConnect();
    // Size class of PA_SIZE: 1 for the empty text, the index of its name in
    // SkinSizes::tabLibSkinSize, else -1 (also for no value).
    int getErgoSize();

    // Codes whose statements never log their parameters.
    static bool isSecretCode(const QString& code);

protected:
    bool isSecretSeedRow(const QList<TableDefinition::SeedColumn>& row) const override;

private:
    bool writeValue(const QString& code, const QVariant& value);
    void onParametreResult(Event& event);
    void storeParametres(const MobileParametreResponse& answer);

    // The request of the last exchange.
    std::optional<MobileParametreRequest> m_request;
};
