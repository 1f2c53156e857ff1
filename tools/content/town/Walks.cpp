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

/// A walk along a pavement: two walking lines, one each way, `LineGap` apart either side of the middle line
/// `middle` (plan frame, t from 0 to 1, `length` metres long), joined at both ends into a loop.
void Walk(std::vector<Waypoint>& out, const std::function<Vec2(float)>& middle, float length) {
    const int steps = std::max(1, static_cast<int>(std::ceil(length / WaypointSpacing)));
    const auto across = [&](float t) {
        const float dt = 1e-3f;
        const Vec2 d = middle(std::min(t + dt, 1.f)) - middle(std::max(t - dt, 0.f));
        return RightHand(glm::normalize(d));
    };
    const int first = static_cast<int>(out.size());
    for (int line = 0; line < 2; ++line)
        for (int k = 0; k <= steps; ++k) {
            const float t = static_cast<float>(line == 0 ? k : steps - k) / static_cast<float>(steps);
            const Vec2 p = middle(t) + across(t) * (line == 0 ? -LineGap / 2 : LineGap / 2);
            const int id = static_cast<int>(out.size());
            out.push_back({id, p, {}});
            if (k > 0) out[id - 1].Next.push_back(id);
        }
    const int half = steps + 1;
    out[first + half - 1].Next.push_back(first + half);  // round the far end
    out[first + 2 * half - 1].Next.push_back(first);     // and back to the start
}

/// How far from a road's line the middle of its pavement's walk lies, `kerb` metres from the line to the kerb. The
/// lines fall on whole metres, as the map stores them, well within the 3 m pavement.
float WalkOffset(float kerb) {
    return std::ceil(kerb + Inset) + LineGap / 2;
}

/// A pavement along the road's line `at`, on its right (`side` 1) or its left (-1), `kerb` metres from the line.
void Pavement(std::vector<Waypoint>& out, const std::function<Vec2(float)>& at, float length, float side, float kerb) {
    const float offset = WalkOffset(kerb) * side;
    Walk(
        out,
        [&](float t) {
            const float dt = 1e-3f;
            const Vec2 d = at(std::min(t + dt, 1.f)) - at(std::max(t - dt, 0.f));
            return at(t) + RightHand(glm::normalize(d)) * offset;
        },
        length);
}

/// A straight stretch of road from `a` to `b`.
std::function<Vec2(float)> Straight(const Vec2& a, const Vec2& b) {
    return [a, b](float t) { return glm::mix(a, b, t); };
}

/// A roundabout's pavements: from the rim along one arm, round the ring's outer pavement and out along the next arm,
/// for every two arms that follow each other round the ring. Nobody crosses a carriageway.
void RingWalks(std::vector<Waypoint>& out, const CellDesign& design, float rim) {
    std::vector<Side> arms;
    for (Side s : {Side::E, Side::N, Side::W, Side::S})  // anticlockwise, seen from above
        if (design.Open(s)) arms.push_back(s);
    const float ring = RingOuterKerb + PavementWidth / 2;
    for (size_t k = 0; k < arms.size(); ++k) {
        const Side a = arms[k], b = arms[(k + 1) % arms.size()];
        const float offA = WalkOffset(CarriagewayWidth(design.LanesOn(a)) / 2);
        const float offB = WalkOffset(CarriagewayWidth(design.LanesOn(b)) / 2);
        // Where each arm's walk meets the ring's, and the angles there.
        const Vec2 oa = Out(a), ob = Out(b), na = -RightHand(oa), nb = RightHand(ob);
        const float reachA = std::sqrt(ring * ring - offA * offA), reachB = std::sqrt(ring * ring - offB * offB);
        const float from = std::atan2(oa.y, oa.x) + std::asin(offA / ring);
        float to = std::atan2(ob.y, ob.x) - std::asin(offB / ring);
        while (to <= from) to += 2 * Pi;
        const float legA = rim - reachA, arc = ring * (to - from), legB = rim - reachB;
        const float length = legA + arc + legB;
        Walk(
            out,
            [=](float t) {
                const float s = t * length;
                if (s <= legA) return oa * (rim - s) + na * offA;
                if (s <= legA + arc) {
                    const float angle = from + (s - legA) / ring;
                    return Vec2{std::cos(angle), std::sin(angle)} * ring;
                }
                return ob * (reachB + s - legA - arc) + nb * offB;
            },
            length);
    }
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
    // A slope's walkers keep to the ground as the map keeps no heights: each waypoint is set down on the pavement.
    const bool road = design.Type == Kind::Road || design.Type == Kind::Slope;
    if ((road || facility) && twoSided && design.Straight()) {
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
    } else if (design.Type == Kind::Roundabout) {
        RingWalks(walks, design, rim);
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
