#pragma once

// The road's plan geometry that a cell's lanes and its mesh both follow: where a lane meets the rim, how a lane bends
// from one side to another, and how a slip road climbs. One definition, so a car's lane and the surface under it
// cannot drift apart.

#include "town/CellDesign.h"
#include "town/TownTypes.h"

namespace bly::town {

/// How a cell's roads are laid out; each kind of cell is one of these.
enum class Layout { Junction, Roundabout, Overpass, TwoSided };

inline Layout LayoutOf(const CellDesign& design) {
    switch (design.Type) {
        case Kind::Signals:
        case Kind::Priority:
            return Layout::Junction;
        case Kind::Hospital:
            return design.OpenCount() > 2 ? Layout::Junction : Layout::TwoSided;
        case Kind::Roundabout:
            return Layout::Roundabout;
        case Kind::Overpass:
            return Layout::Overpass;
        default:
            return Layout::TwoSided;
    }
}

/// A point of inbound lane `i` of side `s`, `d` metres from the centre.
inline Vec2 InPoint(Side s, int i, float d) {
    return Out(s) * d + RightHand(-Out(s)) * LaneOffset(i);
}
inline Vec2 OutPoint(Side s, int i, float d) {
    return Out(s) * d + RightHand(Out(s)) * LaneOffset(i);
}

inline float Smooth(float t) {
    t = glm::clamp(t, 0.f, 1.f);
    return t * t * (3 - 2 * t);
}

/// A cubic curve from p0 heading d0 to p3 heading d1 that follows a circular bend where the two lines meet.
struct Bend {
    Vec2 P0, P1, P2, P3;

    Bend(const Vec2& p0, const Vec2& d0, const Vec2& p3, const Vec2& d1) : P0(p0), P3(p3) {
        // Where the two lanes' lines cross, p0 + d0 r0 = p3 - d1 r1, so that each control point lies on its own
        // lane's line towards the crossing; parallel lanes (straight on) use a third of the way.
        const float det = d0.x * d1.y - d0.y * d1.x;
        float r0 = glm::length(p3 - p0) / 3, r1 = r0;
        if (std::abs(det) > 1e-4f) {
            const Vec2 w = p3 - p0;
            r0 = (w.x * d1.y - w.y * d1.x) / det;
            r1 = (d0.x * w.y - d0.y * w.x) / det;
        }
        constexpr float Circle = 0.5523f;
        P1 = p0 + d0 * (r0 * Circle);
        P2 = p3 - d1 * (r1 * Circle);
    }
    Vec2 At(float t) const {
        const float s = 1 - t;
        return P0 * (s * s * s) + P1 * (3 * s * s * t) + P2 * (3 * s * t * t) + P3 * (t * t * t);
    }
    Vec2 Heading(float t) const {
        const float s = 1 - t;
        const Vec2 d = (P1 - P0) * (3 * s * s) + (P2 - P1) * (6 * s * t) + (P3 - P2) * (3 * t * t);
        return glm::length(d) > 1e-5f ? glm::normalize(d) : glm::normalize(P3 - P0);
    }
};

/// The overpass's slip road for the right turn from side `entry`: from its inbound lane to the outbound lane of the
/// side on the right, between the lane entries and exits.
inline Bend SlipBend(Side entry) {
    const Side exit = RightOf(entry);
    return Bend(InPoint(entry, 0, EdgeNode), -Out(entry), OutPoint(exit, 0, EdgeNode), Out(exit));
}

/// The height of a slip road `t` of the way along its bend: it shares the deck until it has left it, then runs down
/// (or up) to the road below.
inline float SlipHeight(float from, float to, float t) {
    const bool down = from > to;
    const float a = down ? 0.22f : 0.2f, c = down ? 0.8f : 0.78f;
    return glm::mix(from, to, Smooth((t - a) / (c - a)));
}

}  // namespace bly::town
