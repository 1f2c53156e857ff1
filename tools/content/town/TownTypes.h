#pragma once

// The town generator's shared vocabulary: the four sides of a cell, the plan's frame and the road's measures.
//
// The generator works in the plan's frame: u east, v north, metres from the cell centre, as a map is read. A cell
// template's own space has north along +x and west along +z (grid y runs along world x, grid x along world z), so
// a plan point (u, v) at height h is the local point (v, h, -u).

#include <array>
#include <cmath>
#include <string>

#include "platform/core/Math.h"

namespace bly::town {

/// The sides in the game's order; the values are the game's side flags.
enum class Side : uint8_t { N = 1, S = 2, W = 4, E = 8 };
inline constexpr std::array<Side, 4> AllSides{Side::N, Side::S, Side::W, Side::E};

constexpr int Index(Side s) {
    return s == Side::N ? 0 : s == Side::S ? 1 : s == Side::W ? 2 : 3;
}
constexpr Side Opposite(Side s) {
    return s == Side::N ? Side::S : s == Side::S ? Side::N : s == Side::W ? Side::E : Side::W;
}
/// The side on the right of a movement that enters by `entry`.
constexpr Side RightOf(Side entry) {
    return entry == Side::N ? Side::W : entry == Side::S ? Side::E : entry == Side::W ? Side::S : Side::N;
}
constexpr Side LeftOf(Side entry) {
    return Opposite(RightOf(entry));
}
inline const char* Letter(Side s) {
    return s == Side::N ? "N" : s == Side::S ? "S" : s == Side::W ? "W" : "E";
}
/// The game's name of the side flag.
inline const char* FlagName(Side s) {
    return s == Side::N ? "ZoNorth" : s == Side::S ? "ZoSouth" : s == Side::W ? "ZoWest" : "ZoEast";
}
/// Unit vector from the centre out through the side, in the plan's frame.
inline Vec2 Out(Side s) {
    return s == Side::N ? Vec2{0, 1} : s == Side::S ? Vec2{0, -1} : s == Side::W ? Vec2{-1, 0} : Vec2{1, 0};
}
/// The right hand of a heading in the plan's frame.
inline Vec2 RightHand(const Vec2& d) {
    return {d.y, -d.x};
}

/// A plan point to the template's space.
inline Vec3 Local(const Vec2& p, float height) {
    return {p.y, height, -p.x};
}
/// The yaw, in degrees, that turns the template's forward (+z) to a plan heading.
inline float YawOf(const Vec2& heading) {
    const Vec3 d = Local(heading, 0);
    float yaw = std::atan2(d.x, d.z) * 180.f / 3.14159265f;
    if (yaw < 0) yaw += 360;
    return std::round(yaw * 1000) / 1000;
}

// Measures, metres.
inline constexpr float CellSize = 108;
inline constexpr float Half = CellSize / 2;
inline constexpr float LaneWidth = 3.5f;
inline constexpr float PavementWidth = 3;
inline constexpr float TunnelLength = 72;  ///< m between a tunnel's portals, about the cell's centre.
inline constexpr float KerbHeight = 0.15f;
inline constexpr float EdgeNode = 52;          ///< Lane entries and exits lie this far from the centre.
inline constexpr float SlopeRise = 5;          ///< A slope cell climbs this much from its low side to its high side.
inline constexpr float DeckHeight = 5;         ///< The overpass's upper road.
inline constexpr float TriggerHeight = 4;      ///< Lane triggers reach this far up from the road.
inline constexpr float RingOuterKerb = 20.5f;  ///< A roundabout's carriageway ends this far from its centre.

/// The distance from a road's centre line to the middle of its lane `i` (0 nearest the centre line).
inline float LaneOffset(int i) {
    return (i + 0.5f) * LaneWidth;
}

}  // namespace bly::town
