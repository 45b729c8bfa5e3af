#pragma once

#include "comps/ptgView.h"

#include <QPointer>
#include <QStringList>
#include <memory>

class pointageHandler;
class popupInfo;

// The home screen, first screen of the stack and start of every workflow.
// The stack makes it anew at each return, so it works everything out when
// its creation completes.
class pointageAccueilView : public ptgView {
    Q_OBJECT
public:
    explicit pointageAccueilView(QWidget* parent = nullptr);
    ~pointageAccueilView() override;

    std::unique_ptr<pointageHandler> ptgHandler;
    // "Nom Prenom" of every child, read at each creation: the data of the
    // child search field.
    QStringList nomsPersonnes;
    // The question about finished records older than a month, while it is open.
    QPointer<popupInfo> oldRecordsQuestion;
    bool isConnected() const { return m_connected; }
    bool hasRecords() const { return m_hasRecords; }

protected:
    void creationComplete() override;

private:
    // Constructs one store of each attendance table, in this order: people,
    // activities, elements, disciplines, attendance records; each builds its
    // table the first time in the run, the discipline store also the
    // element-discipline view, so they all exist once the home screen is shown.
    void constructStores();
    void checkOldRecords();

    bool m_connected = false;
    bool m_hasRecords = false;
};
