/*
 * Gives a mouse event a readable text naming its type.
 */
#include "platform/widgets/MouseEvent.h"

QString MouseEvent::toString() const {
    return QStringLiteral("[MouseEvent type=\"%1\"]").arg(type());
}
