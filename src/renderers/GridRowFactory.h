#pragma once

#include "platform/widgets/PooledList.h"
#include "renderers/PtgRenderer.h"
#include "renderers/PtgRendererHScroll.h"

#include <memory>

class Activite;
class fichier;

// The rows of the attendance grid for a day and its columns: the scrolling
// rows with PA_HSCROLL "true", the fixed ones otherwise.
inline PooledList::RendererFactory gridRowFactory(bool scrolling, std::shared_ptr<fichier> day,
                                                  QList<std::shared_ptr<Activite>> columns) {
    return [scrolling, day = std::move(day), columns = std::move(columns)]() -> ItemRenderer* {
        if (scrolling) {
            auto* row = new PtgRendererHScroll;
            row->setFichier(day);
            row->setActivites(columns);
            return row;
        }
        auto* row = new PtgRenderer;
        row->setFichier(day);
        row->setActivites(columns);
        return row;
    };
}
