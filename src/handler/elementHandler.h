#pragma once

#include "handler/handler.h"

#include <QString>
#include <memory>

class element;
class SqlRow;

// Store of MB_ELEMENT, the elements of the children's activities.
class elementHandler : public handler {
public:
    elementHandler();
    ~elementHandler() override;

    // The element of this child and activity with this code, or null.
    std::shared_ptr<element> getElement(const QString& codePers, const QString& codeActi,
                                        const QString& codeElement);

    // An element from a row read from MB_ELEMENT (or the view), column by
    // column name; columns the row lacks leave their field empty.
    static std::shared_ptr<element> elementFromRow(const SqlRow& row);
};
