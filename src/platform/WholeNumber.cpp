/*
 * Turns text into a qint32 by way of a double, so that "1e3" gives 1000.
 */
#include "platform/WholeNumber.h"

#include <cmath>
#include <limits>

qint32 wholeNumber(const QString& text) {
    bool ok = false;
    const double d = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(d))
        return 0;
    const double cut = std::trunc(d);
    // Held to the range before the cast, which is undefined for a double beyond it.
    if (cut > std::numeric_limits<qint32>::max())
        return std::numeric_limits<qint32>::max();
    if (cut < std::numeric_limits<qint32>::min())
        return std::numeric_limits<qint32>::min();
    return static_cast<qint32>(cut);
}
