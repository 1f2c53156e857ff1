#include "town/Walks.h"

#include <cmath>
#include <vector>

#include "town/LaneGraph.h"

namespace bly::town {

namespace {

constexpr float WaypointSpacing = 8;  ///< m along a pavement
constexpr float Inset = 1;            ///< m from the kerb to the nearer walking line
constexpr float LineGap = 1;          ///< m between the two lines of a pavement, one each way
/// A junction's pavements stop short of its zebra crossings by this much, m past the box.
constexpr float CrossingClear = 4.5f;
constexpr int MinWalkers = 2, MaxWalkers = 4;  ///< pedestrians a cell

struct Waypoint {
    int Id;
    Vec2 At;
    std::vector<int> Next;
};

/// A pavement from `a` to `b` (plan frame) at `offset` from the road's centre line on the side `side` points to:
/// two lines, one each way, joined at both ends into a loop.
void Pavement(std::vector<Waypoint>& out, const Vec2& a, const Vec2& b, const Vec2& side, float kerb) {
    const float length = glm::length(b - a);
    const int steps = std::max(1, static_cast<int>(std::ceil(length / WaypointSpacing)));
    // Whole metres, as the map stores them; the lines stay well within the 3 m pavement.
    const float near = std::ceil(kerb + Inset), far = near + LineGap;
    const int first = static_cast<int>(out.size());
    for (int line = 0; line < 2; ++line)
        for (int k = 0; k <= steps; ++k) {
            const float t = static_cast<float>(line == 0 ? k : steps - k) / static_cast<float>(steps);
            const Vec2 p = glm::mix(a, b, t) + side * (line == 0 ? near : far);
            const int id = static_cast<int>(out.size());
            out.push_back({id, p, {}});
            if (k > 0) out[id - 1].Next.push_back(id);
        }
    const int half = steps + 1;
    out[first + half - 1].Next.push_back(first + half);  // round the far end
    out[first + 2 * half - 1].Next.push_back(first);     // and back to the start
}

}  // namespace

nlohmann::ordered_json PedestrianWalks(const CellDesign& design) {
    std::vector<Waypoint> walks;
    std::vector<Side> open;
    for (Side s : AllSides)
        if (design.Open(s)) open.push_back(s);
    const float rim = Half - 2;
    if (design.Type == Kind::Road && design.Straight() && design.LanesOn(open[0]) == design.LanesOn(open[1])) {
        const Vec2 along = Out(open[0]), across = RightHand(along);
        const float kerb = CarriagewayWidth(design.LanesOn(open[0])) / 2;
        for (float s : {-1.f, 1.f}) Pavement(walks, along * rim, -along * rim, across * s, kerb);
    } else if (design.Type == Kind::Signals || design.Type == Kind::Priority) {
        const float from = JunctionMouth(design) - 4.5f + CrossingClear;
        for (Side s : open) {
            const Vec2 o = Out(s), across = RightHand(o);
            const float kerb = CarriagewayWidth(design.LanesOn(s)) / 2;
            for (float side : {-1.f, 1.f}) Pavement(walks, o * from, o * rim, across * side, kerb);
        }
    } else {
        return nullptr;
    }
    nlohmann::ordered_json targets = nlohmann::ordered_json::array();
    for (const Waypoint& w : walks) {
        const Vec3 local = Local(w.At, 0);
        nlohmann::ordered_json record = {w.Id, std::lround(local.x), std::lround(local.z)};
        for (int next : w.Next) record.push_back(next);
        targets.push_back(record);
    }
    return {{"min", MinWalkers}, {"max", MaxWalkers}, {"targets", targets}};
}

}  // namespace bly::town
