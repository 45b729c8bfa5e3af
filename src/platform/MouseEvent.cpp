/*
 * Gives a mouse event a text form that names its type.
 */
#include "platform/MouseEvent.h"

QString MouseEvent::toString() const {
    return QStringLiteral("[MouseEvent type=\"%1\"]").arg(type());
}
