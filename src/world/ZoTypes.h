#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/core/Math.h"
#include "platform/scene/EnumNames.h"

namespace bly {

/// Sides of a road cell, as bit flags. A value may hold several sides (the sides a target accepts).
enum class ZoDirection : uint8_t { None = 0, ZoNorth = 1, ZoSouth = 2, ZoWest = 4, ZoEast = 8, All = 15 };
inline EnumNames<ZoDirection> NamesOf(ZoDirection) {
    return {{"ZoNorth", ZoDirection::ZoNorth},
            {"ZoSouth", ZoDirection::ZoSouth},
            {"ZoWest", ZoDirection::ZoWest},
            {"ZoEast", ZoDirection::ZoEast}};
}
constexpr ZoDirection operator|(ZoDirection a, ZoDirection b) {
    return static_cast<ZoDirection>(static_cast<uint8_t>(a) | static_cast<uint8_t>(b));
}
constexpr ZoDirection operator&(ZoDirection a, ZoDirection b) {
    return static_cast<ZoDirection>(static_cast<uint8_t>(a) & static_cast<uint8_t>(b));
}
/// Whether the two share a side.
constexpr bool Shares(ZoDirection a, ZoDirection b) {
    return (a & b) != ZoDirection::None;
}

/// The order in which the cells list and try their sides.
inline constexpr std::array<ZoDirection, 4> SideOrder{ZoDirection::ZoNorth, ZoDirection::ZoSouth, ZoDirection::ZoWest,
                                                      ZoDirection::ZoEast};
/// 0 north, 1 south, 2 west, 3 east; -1 for anything but one side.
constexpr int SideIndex(ZoDirection side) {
    switch (side) {
        case ZoDirection::ZoNorth:
            return 0;
        case ZoDirection::ZoSouth:
            return 1;
        case ZoDirection::ZoWest:
            return 2;
        case ZoDirection::ZoEast:
            return 3;
        default:
            return -1;
    }
}
/// The facing side; None for None or several sides.
constexpr ZoDirection Opposite(ZoDirection side) {
    switch (side) {
        case ZoDirection::ZoNorth:
            return ZoDirection::ZoSouth;
        case ZoDirection::ZoSouth:
            return ZoDirection::ZoNorth;
        case ZoDirection::ZoWest:
            return ZoDirection::ZoEast;
        case ZoDirection::ZoEast:
            return ZoDirection::ZoWest;
        default:
            return ZoDirection::None;
    }
}
/// The member's name ("ZoNorth"); empty for anything but one side.
std::string_view SideName(ZoDirection side);

/// What a destination marker offers. The game uses 1 patient site, 3 hospital, 4 fuel station.
enum class ZoDestinationType {
    None = 0,
    ZoDestination1 = 1,
    ZoDestination2,
    ZoDestination3,
    ZoDestination4,
    ZoDestination5
};
inline EnumNames<ZoDestinationType> NamesOf(ZoDestinationType) {
    return {{"ZoDestination1", ZoDestinationType::ZoDestination1},
            {"ZoDestination2", ZoDestinationType::ZoDestination2},
            {"ZoDestination3", ZoDestinationType::ZoDestination3},
            {"ZoDestination4", ZoDestinationType::ZoDestination4},
            {"ZoDestination5", ZoDestinationType::ZoDestination5}};
}

/// How far away a placed object is still drawn.
enum class ZoDrawDistance { Always = 0, Medium = 1, Near = 2 };
inline EnumNames<ZoDrawDistance> NamesOf(ZoDrawDistance) {
    return {{"Always", ZoDrawDistance::Always}, {"Medium", ZoDrawDistance::Medium}, {"Near", ZoDrawDistance::Near}};
}

/// Kinds of placed object, as flags.
enum class ZoAssetType { None = 0, Tree = 1, Building = 2, Fence = 4, Terrain = 8, Misc = 16, Vehicles = 32 };
inline EnumNames<ZoAssetType> NamesOf(ZoAssetType) {
    return {{"Tree", ZoAssetType::Tree},   {"Building", ZoAssetType::Building},
            {"Fence", ZoAssetType::Fence}, {"Terrain", ZoAssetType::Terrain},
            {"Misc", ZoAssetType::Misc},   {"Vehicles", ZoAssetType::Vehicles}};
}

/// The world grid: square cells, grid y along world x and grid x along world z.
namespace Grid {
inline constexpr float CellSize = 108;  ///< metres

struct Coord {
    int X = 0;
    int Y = 0;
    bool operator==(const Coord&) const = default;
};

/// "x_y" in decimal, minus signs kept.
std::string Key(int x, int y);
inline std::string Key(Coord c) {
    return Key(c.X, c.Y);
}
/// Split at the first "_"; none for anything but two whole decimal numbers.
std::optional<Coord> ParseKey(std::string_view key);
/// Across `side`: north (x, y + 1), south (x, y - 1), west (x + 1, y), east (x - 1, y).
Coord Neighbour(Coord c, ZoDirection side);
/// Where the cell stands for the world-origin cell `origin`.
Vec3 CellPosition(Coord c, Coord origin, int altitude);
/// One number per cell, packed for hash sets.
inline uint64_t Pack(Coord c) {
    return static_cast<uint64_t>(static_cast<uint32_t>(c.X)) << 32 | static_cast<uint32_t>(c.Y);
}
}  // namespace Grid

}  // namespace bly
