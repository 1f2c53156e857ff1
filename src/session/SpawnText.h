#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "world/ZoTypes.h"

namespace bly {

/// Where a vehicle reappears: a cell key, a blank, and the name of the side by which it entered that cell
/// ("0_2 ZoNorth"). Without the side any lane entry of the cell will do.
struct SpawnText {
    std::string Cell;
    ZoDirection Side = ZoDirection::None;

    /// None for an empty text. The side is found by a part of its name: "East", "West", "North", "South".
    static std::optional<SpawnText> Parse(std::string_view text);
    /// "x_y ZoSide", or the bare key for no side.
    static std::string Make(std::string_view cell, ZoDirection side);
    /// Whether the text names that cell: its first word is the whole key, so "1_12" does not name "1_1".
    static bool NamesCell(std::string_view text, std::string_view key);
};

}  // namespace bly
