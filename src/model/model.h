#pragma once

#include "platform/EventDispatcher.h"

#include <QtGlobal>

// Base of the domain records: a row identifier and event dispatching.
class model : public EventDispatcher {
public:
    qint32 id = 0;
};
