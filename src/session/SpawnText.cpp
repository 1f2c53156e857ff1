/*
 * Converts between the spawn text and its cell and side, reading no further than the second word.
 */
#include "session/SpawnText.h"

namespace bly {

std::optional<SpawnText> SpawnText::Parse(std::string_view text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return std::nullopt;
    text.remove_prefix(first);
    SpawnText spawn;
    const size_t blank = text.find(' ');
    // Without a blank, `blank` is npos and substr takes the whole rest, leaving the side at None.
    // " 0_2 ZoNorth" gives the cell "0_2" and ZoNorth.
    spawn.Cell = std::string(text.substr(0, blank));
    if (blank != std::string_view::npos) {
        std::string_view side = text.substr(blank + 1);
        side = side.substr(0, side.find(' '));
        if (side.find("East") != std::string_view::npos)
            spawn.Side = ZoDirection::ZoEast;
        else if (side.find("West") != std::string_view::npos)
            spawn.Side = ZoDirection::ZoWest;
        else if (side.find("North") != std::string_view::npos)
            spawn.Side = ZoDirection::ZoNorth;
        else if (side.find("South") != std::string_view::npos)
            spawn.Side = ZoDirection::ZoSouth;
    }
    return spawn;
}

std::string SpawnText::Make(std::string_view cell, ZoDirection side) {
    const std::string_view name = SideName(side);
    return name.empty() ? std::string(cell) : std::string(cell) + " " + std::string(name);
}

bool SpawnText::NamesCell(std::string_view text, std::string_view key) {
    if (!text.starts_with(key)) return false;
    // The prefix test has passed, so a text of another length is longer than the key and the index
    // is in range. For key "1_1", "1_12" has a '2' there and fails.
    return text.size() == key.size() || text[key.size()] == ' ';
}

}  // namespace bly
