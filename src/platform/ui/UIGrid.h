#pragma once

#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/EnumNames.h"

namespace bly {

enum class GridArrangement { Horizontal, Vertical };

inline EnumNames<GridArrangement> NamesOf(GridArrangement) {
    return {{"Horizontal", GridArrangement::Horizontal}, {"Vertical", GridArrangement::Vertical}};
}

/// Lays its active children out in cells: along a row (or column) and on to the next after `MaxPerLine`. The first
/// cell's centre is at the object's origin, rows go right and down, unless `Centered` puts the whole block's centre
/// there. It lays out before its first frame and whenever `Reposition` is called.
class UIGrid final : public Component {
public:
    GridArrangement Arrangement = GridArrangement::Horizontal;
    float CellWidth = .4f, CellHeight = .4f;  ///< UI units.
    int MaxPerLine = 0;                       ///< 0: one line.
    bool Centered = false;
    bool SortByName = false;
    bool HideInactive = true;  ///< Inactive children take no cell.

    static void Describe(Schema& schema);
    void OnStart() override;

    void Reposition();
    /// The children that take cells, in order.
    std::vector<SceneObject*> Cells() const;
};

}  // namespace bly
