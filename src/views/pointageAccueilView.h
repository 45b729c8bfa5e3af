#pragma once

#include "comps/ptgView.h"

// The home screen, first screen of the stack and start of every workflow.
// The stack makes it anew at each return, so it works everything out when
// its creation completes.
class pointageAccueilView : public ptgView {
    Q_OBJECT
public:
    explicit pointageAccueilView(QWidget* parent = nullptr);

protected:
    void creationComplete() override;

private:
    // Constructs one store of each attendance table, in this order: people,
    // activities, elements, disciplines, attendance records; each builds its
    // table the first time in the run, the element store also the
    // element-discipline view, so they all exist once the home screen is shown.
    void constructStores();
};
