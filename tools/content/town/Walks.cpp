#include "town/Walks.h"

#include <cmath>
#include <functional>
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

/// A pavement along the road's line `at` (plan frame, t from 0 to 1, `length` metres long), on its right (`side` 1)
/// or its left (-1), `kerb` metres from the line: two walking lines, one each way, joined at both ends into a loop.
void Pavement(std::vector<Waypoint>& out, const std::function<Vec2(float)>& at, float length, float side, float kerb) {
    const int steps = std::max(1, static_cast<int>(std::ceil(length / WaypointSpacing)));
    // Whole metres, as the map stores them; the lines stay well within the 3 m pavement.
    const float near = std::ceil(kerb + Inset), far = near + LineGap;
    const auto across = [&](float t) {
        const float dt = 1e-3f;
        const Vec2 d = at(std::min(t + dt, 1.f)) - at(std::max(t - dt, 0.f));
        return RightHand(glm::normalize(d)) * side;
    };
    const int first = static_cast<int>(out.size());
    for (int line = 0; line < 2; ++line)
        for (int k = 0; k <= steps; ++k) {
            const float t = static_cast<float>(line == 0 ? k : steps - k) / static_cast<float>(steps);
            const Vec2 p = at(t) + across(t) * (line == 0 ? near : far);
            const int id = static_cast<int>(out.size());
            out.push_back({id, p, {}});
            if (k > 0) out[id - 1].Next.push_back(id);
        }
    const int half = steps + 1;
    out[first + half - 1].Next.push_back(first + half);  // round the far end
    out[first + 2 * half - 1].Next.push_back(first);     // and back to the start
}

/// A straight stretch of road from `a` to `b`.
std::function<Vec2(float)> Straight(const Vec2& a, const Vec2& b) {
    return [a, b](float t) { return glm::mix(a, b, t); };
}

}  // namespace

nlohmann::ordered_json PedestrianWalks(const CellDesign& design) {
    std::vector<Waypoint> walks;
    std::vector<Side> open;
    for (Side s : AllSides)
        if (design.Open(s)) open.push_back(s);
    const float rim = Half - 2;
    const bool twoSided = open.size() == 2 && design.LanesOn(open[0]) == design.LanesOn(open[1]);
    const bool facility = design.Type == Kind::Hospital || design.Type == Kind::Fuel || design.Type == Kind::CarWash;
    if ((design.Type == Kind::Road || facility) && twoSided && design.Straight()) {
        const Vec2 along = Out(open[0]);
        const float kerb = CarriagewayWidth(design.LanesOn(open[0])) / 2;
        for (float side : {-1.f, 1.f}) {
            // A forecourt breaks the pavement on the facility's side.
            if (facility && glm::dot(RightHand(-along) * side, Out(design.Facility)) > 0) continue;
            Pavement(walks, Straight(along * rim, -along * rim), 2 * rim, side, kerb);
        }
    } else if (design.Type == Kind::Road && twoSided) {
        // A bend: the road's line is a quarter circle round the corner between its two sides.
        const Vec2 corner = Out(open[0]) * Half + Out(open[1]) * Half;
        const Vec2 x = -Out(open[1]), y = -Out(open[0]);
        constexpr float Ends = .04f;  // of the quarter left clear at the rims
        const auto arc = [=](float t) {
            const float angle = glm::mix(Ends, 1 - Ends, t) * Pi / 2;
            return corner + (x * std::cos(angle) + y * std::sin(angle)) * Half;
        };
        const float kerb = CarriagewayWidth(design.LanesOn(open[0])) / 2;
        for (float side : {-1.f, 1.f}) Pavement(walks, arc, Half * Pi / 2 * (1 - 2 * Ends), side, kerb);
    } else if (design.Type == Kind::Signals || design.Type == Kind::Priority) {
        const float from = JunctionMouth(design) - 4.5f + CrossingClear;
        for (Side s : open) {
            const Vec2 o = Out(s);
            const float kerb = CarriagewayWidth(design.LanesOn(s)) / 2;
            for (float side : {-1.f, 1.f}) Pavement(walks, Straight(o * from, o * rim), rim - from, side, kerb);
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
