#pragma once

#include <QString>
#include <QStringList>

// The size classes of the interface, as the settings name them (PA_SIZE):
// what the data layer knows of the size manager, which draws them.
struct SkinSizes {
    static constexpr int SMALL_SIZE = 0;
    static constexpr int MEDIUM_SIZE = 1;
    static constexpr int BIG_SIZE = 2;
    // The size class names, by index: the values PA_SIZE holds.
    inline static const QStringList tabLibSkinSize = {QStringLiteral("small"), QStringLiteral("medium"),
                                                      QStringLiteral("big")};
};
