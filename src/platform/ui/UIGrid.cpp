/*
 * Arranges the children of an object in a grid by setting their local positions. Cells picks and
 * orders the children, and Reposition turns each one's index into a column and a row. Nothing here
 * watches the children, so a change among them shows only after another Reposition.
 */
#include "platform/ui/UIGrid.h"

#include <algorithm>

#include "platform/scene/SceneObject.h"
#include "platform/scene/Schema.h"

namespace bly {

void UIGrid::Describe(Schema& s) {
    s.Field("Arrangement", &UIGrid::Arrangement)
        .Field("CellWidth", &UIGrid::CellWidth)
        .Field("CellHeight", &UIGrid::CellHeight)
        .Field("MaxPerLine", &UIGrid::MaxPerLine)
        .Field("Centered", &UIGrid::Centered)
        .Field("SortByName", &UIGrid::SortByName)
        .Field("HideInactive", &UIGrid::HideInactive)
        .Method("Reposition", &UIGrid::Reposition);
}

void UIGrid::OnStart() {
    Reposition();
}

std::vector<SceneObject*> UIGrid::Cells() const {
    std::vector<SceneObject*> cells;
    for (SceneObject* child : Object().Children())
        if (!HideInactive || child->IsActiveSelf()) cells.push_back(child);
    // The stable sort keeps children of equal name in child order. Names compare as text, so
    // "Cell10" comes before "Cell2".
    if (SortByName)
        std::stable_sort(cells.begin(), cells.end(),
                         [](const SceneObject* a, const SceneObject* b) { return a->Name < b->Name; });
    return cells;
}

void UIGrid::Reposition() {
    const std::vector<SceneObject*> cells = Cells();
    const int count = static_cast<int>(cells.size());
    // At least 1 even with no children, since it divides below.
    const int perLine = MaxPerLine > 0 ? MaxPerLine : std::max(count, 1);
    const bool rows = Arrangement == GridArrangement::Horizontal;
    // Rounds up: 7 cells at 3 a line make (7 + 2) / 3 = 3 lines.
    const int lines = (count + perLine - 1) / perLine;
    const int columns = rows ? std::min(count, perLine) : lines;
    const int rowCount = rows ? lines : std::min(count, perLine);
    // Centred: the block's middle at the origin; otherwise the first cell's.
    const Vec2 shift = Centered ? Vec2{-(columns - 1) * CellWidth * .5f, (rowCount - 1) * CellHeight * .5f} : Vec2{0};
    for (int i = 0; i < count; ++i) {
        // With rows of 3, index 4 has along 1 and across 1. At .4 a cell that is (.4, -.4);
        // centred among 7 cells the shift is (-.4, .4), so it lands on the origin.
        const int along = i % perLine, across = i / perLine;
        const int column = rows ? along : across, row = rows ? across : along;
        SceneObject& cell = *cells[static_cast<size_t>(i)];
        const Vec2 at = shift + Vec2{static_cast<float>(column) * CellWidth, -static_cast<float>(row) * CellHeight};
        cell.SetLocalPosition({at.x, at.y, cell.LocalPosition().z});
    }
}

}  // namespace bly
