#pragma once

#include "handler/handler.h"
#include "model/WebServices/MbPointageErreur.h"

#include <QString>
#include <optional>

class SoapNode;

// The settings answer, as far as the exchange tests read it.
struct TestParametres {
    QString CodeTab;
    QString LibelleUtilisateur;
    std::optional<MbPointageErreur> Erreurs;
    static TestParametres fromSoap(const SoapNode& node);
};

// A small exchange over the handler base: asks MobileParametre for a tablet
// code, `pages` times on the same client (the next call from the answer of
// the previous one), and passes each answer on as its own "result" event and
// the later faults as its "fault" event.
class TestExchange : public handler {
public:
    explicit TestExchange(const QString& code, int pages = 1) : m_code(code), m_pages(pages) {}

    void loadWbsData();
    void receptionWsdlOk() override;

    int answers() const { return m_answers; }
    using handler::wbsConnection;

private:
    QString m_code;
    int m_pages;
    int m_answers = 0;
};
