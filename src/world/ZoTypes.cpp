/*
 * Arithmetic of the world grid: cell keys to and from text, the cell across a side, and a cell's
 * place in the world.
 */
#include "world/ZoTypes.h"

#include <charconv>

namespace bly {

std::string_view SideName(ZoDirection side) {
    return EnumName(side);
}

namespace Grid {

std::string Key(int x, int y) {
    return std::to_string(x) + "_" + std::to_string(y);
}

std::optional<Coord> ParseKey(std::string_view key) {
    const size_t split = key.find('_');
    if (split == std::string_view::npos) return {};
    const auto read = [](std::string_view text, int& value) {
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        // from_chars stops at the first character that is no digit, so the end is checked too:
        // "3_-4" gives (3, -4), but "1_2_3" fails because its second part is "2_3".
        return error == std::errc{} && end == text.data() + text.size() && !text.empty();
    };
    Coord c;
    if (!read(key.substr(0, split), c.X) || !read(key.substr(split + 1), c.Y)) return {};
    return c;
}

Coord Neighbour(Coord c, ZoDirection side) {
    switch (side) {
        case ZoDirection::ZoNorth:
            return {c.X, c.Y + 1};
        case ZoDirection::ZoSouth:
            return {c.X, c.Y - 1};
        case ZoDirection::ZoWest:
            return {c.X + 1, c.Y};
        case ZoDirection::ZoEast:
            return {c.X - 1, c.Y};
        default:
            // None or several sides lead nowhere: the cell itself comes back.
            return c;
    }
}

Vec3 CellPosition(Coord c, Coord origin, int altitude) {
    // The grid axes swap: from origin (0, 0), cell (2, 1) stands at x = 108, z = 216.
    return {static_cast<float>(c.Y - origin.Y) * CellSize, static_cast<float>(altitude),
            static_cast<float>(c.X - origin.X) * CellSize};
}

}  // namespace Grid
}  // namespace bly
