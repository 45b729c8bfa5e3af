#pragma once

#include "handler/handler.h"
#include "model/structInfosComp.h"

// The kinds of complementary information received with the settings
// (MB_STRUCT_INFOS_COMP), one row per code. Every settings exchange deletes
// them all and writes the answer's list.
class structInfosCompHandler : public handler {
public:
    structInfosCompHandler();

    // Deletes every kind in a transaction of its own. False, with the kinds
    // left in place, when the statement failed.
    bool deleteStructInfosComp();
    // Writes the kinds in their order in one transaction; an empty list
    // writes nothing. False when the transaction could not be opened or
    // committed.
    bool setListeStructInfosComp(const StructInfosCompList& kinds);
    // Upsert by code: a new code is inserted, a known one gets the label and
    // position. A kind the table refuses (no code or no label) is logged and
    // left out, which is no failure; false when the database failed.
    bool setStructInfosComp(const structInfosComp& kind, bool ownTransaction = true);
    // Every kind, in the order the table holds them; empty when the read failed.
    StructInfosCompList getAllInfosComp();
};
