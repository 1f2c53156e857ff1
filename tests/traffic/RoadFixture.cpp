/*
 * Builds roads for the traffic tests as a list of nodes and writes them, and two kinds of car, as
 * scene JSON. Lane and Connect append to Nodes and join the nodes by index, so an index they
 * return stays good as long as nothing is removed or reordered. Tests may then edit limits,
 * priorities and links in Nodes; Json takes a snapshot, so it has to come after those edits.
 * DistanceToRoad works on the same links, which lets a test measure how far a car strays from its
 * lane without asking the scene.
 */
#include "traffic/RoadFixture.h"

#include <fmt/format.h>
#include <cmath>

namespace bly {
namespace {

std::string Vec(const Vec3& v) {
    // Fixed to three decimals, so positions are rounded to the millimetre and never appear in
    // exponent form.
    return fmt::format("[{:.3f}, {:.3f}, {:.3f}]", v.x, v.y, v.z);
}

float SegmentDistance(const Vec3& p, const Vec3& a, const Vec3& b) {
    const Vec3 ab = Flat(b - a), ap = Flat(p - a);
    const float len = LengthSq(ab);
    // Clamped to the ends of the segment: with a at z 0, b at z 4 and p at x 3, z 5, t is 20 / 16,
    // cut to 1, and the distance is taken to b, about 3.16. A segment of no length counts as the
    // point a.
    const float t = len > 0 ? Clamp01(Dot(ap, ab) / len) : 0;
    return Length(ap - ab * t);
}

}  // namespace

std::vector<Vec3> Arc(const Vec3& centre, float radius, float fromDegrees, float toDegrees, float step) {
    std::vector<Vec3> points;
    // Rounded up, so the real step is never larger than `step`, which must be above 0: 90 degrees
    // at step 40 gives 3 pieces of 30. Both ends are included, hence one point more than pieces.
    const int count = std::max(1, static_cast<int>(std::ceil(std::abs(toDegrees - fromDegrees) / step)));
    for (int i = 0; i <= count; ++i) {
        const float a = Lerp(fromDegrees, toDegrees, static_cast<float>(i) / count) * DegToRad;
        points.push_back(centre + Vec3{std::sin(a), 0, std::cos(a)} * radius);
    }
    return points;
}

std::vector<int> RoadFixture::Lane(const std::vector<Vec3>& points, float spacing, float limit) {
    std::vector<Vec3> at{points.front()};
    // The way since the last node, carried over corners. With spacing 8 and two stretches of 10, a
    // node falls at 8 and leaves 2; the next comes 6 into the second stretch and leaves 4.
    float carried = 0;
    for (size_t i = 1; i < points.size(); ++i) {
        const Vec3 a = points[i - 1], b = points[i];
        const float length = Distance(a, b);
        float s = spacing - carried;
        // The small tolerance keeps a node that rounding would push just beyond the end of its
        // stretch.
        for (; s <= length + 1e-4f; s += spacing) at.push_back(Lerp(a, b, s / length));
        carried = length - (s - spacing);
    }
    // A leftover of at most 0.3 of the spacing gets no node of its own, so at spacing 10 the lane
    // may end up to 3 m short of its last point.
    if (Distance(at.back(), points.back()) > spacing * .3f) at.push_back(points.back());
    std::vector<int> ids;
    for (size_t i = 0; i < at.size(); ++i) {
        // Each node faces the next, and the last keeps the direction it was reached in. That takes
        // two nodes, so a lane must be longer than 0.3 of its spacing.
        const Vec3 heading = i + 1 < at.size() ? at[i + 1] - at[i] : at[i] - at[i - 1];
        // The name is the node's index, which keeps names unique across all lanes and connectors
        // of the road.
        Nodes.push_back({fmt::format("n{}", Nodes.size()), at[i], Normalized(Flat(heading)), {}, {}, -1, limit});
        if (!ids.empty()) Link(ids.back(), static_cast<int>(Nodes.size()) - 1);
        ids.push_back(static_cast<int>(Nodes.size()) - 1);
    }
    return ids;
}

std::vector<int> RoadFixture::Connect(int from, int to, float spacing, const std::string& turn) {
    // Copied, not referenced: the push_back further down may move the nodes in memory.
    const Vec3 p0 = Nodes[from].At, p1 = Nodes[to].At;
    const float span = Distance(p0, p1);
    // Tangents as long as the gap make the bend grow in proportion to the distance between the two
    // lanes.
    const Vec3 m0 = Nodes[from].Heading * span, m1 = Nodes[to].Heading * span;
    // A Hermite curve, sampled finely and then cut into nodes.
    std::vector<Vec3> curve;
    for (int i = 0; i <= 64; ++i) {
        const float t = i / 64.f, t2 = t * t, t3 = t2 * t;
        curve.push_back(p0 * (2 * t3 - 3 * t2 + 1) + m0 * (t3 - 2 * t2 + t) + p1 * (-2 * t3 + 3 * t2) + m1 * (t3 - t2));
    }
    float length = 0;
    for (size_t i = 1; i < curve.size(); ++i) length += Distance(curve[i - 1], curve[i]);
    // Rounded to whole gaps, less one for the target node: 31.4 m at spacing 8 makes 4 gaps, so 3
    // nodes 7.85 m apart. Below one and a half spacings there are none, and `from` links straight
    // to `to`.
    const int count = std::max(0, static_cast<int>(std::round(length / spacing)) - 1);
    std::vector<int> ids;
    int previous = from;
    float walked = 0;
    size_t seg = 1;
    for (int k = 1; k <= count; ++k) {
        const float want = length * k / (count + 1);
        // `want` grows with k, so the search goes on from where the last node was found, and it
        // stays below the full length, so it ends within the curve.
        while (seg < curve.size() && walked + Distance(curve[seg - 1], curve[seg]) < want) {
            walked += Distance(curve[seg - 1], curve[seg]);
            ++seg;
        }
        const float piece = Distance(curve[seg - 1], curve[seg]);
        const Vec3 at = Lerp(curve[seg - 1], curve[seg], piece > 0 ? (want - walked) / piece : 0);
        // In-between nodes take the limit of the lane they lead into, and they alone carry `turn`;
        // the two end nodes are left as they were.
        Nodes.push_back({fmt::format("n{}", Nodes.size()),
                         at,
                         Normalized(Flat(curve[seg] - curve[seg - 1])),
                         {},
                         {},
                         -1,
                         Nodes[to].Limit,
                         turn});
        const int id = static_cast<int>(Nodes.size()) - 1;
        Link(previous, id);
        previous = id;
        ids.push_back(id);
    }
    Link(previous, to);
    return ids;
}

std::string RoadFixture::Json(const std::string& extra) const {
    // The ground comes first, so what follows can begin with a comma without a special case.
    std::string children = fmt::format(
        R"({{"name": "Ground", "layer": {}, "position": [0, -0.5, 0], "components": [{{"type": "BoxCollider", "Size": {}}}]}})",
        GroundLayer, Vec(GroundSize));
    // Nodes are siblings under the road, so a reference climbs to the parent first: 3 and 4 become
    // ["../n3", "../n4"], and no ids become [].
    const auto names = [&](const std::vector<int>& ids) {
        std::string list;
        for (int id : ids) list += (list.empty() ? "\"../" : ", \"../") + Nodes[id].Name + "\"";
        return "[" + list + "]";
    };
    for (const Node& n : Nodes) {
        // Swapped arguments turn the angle into yaw: a heading along +z gives 0, along +x gives
        // 90.
        const float yaw = std::atan2(n.Heading.x, n.Heading.z) * RadToDeg;
        children += fmt::format(
            R"(, {{"name": "{}", "tag": "{}", "layer": {}, "position": {}, "rotation": [0, {:.3f}, 0], "components": [)"
            R"({{"type": "BoxCollider", "IsTrigger": true, "Size": [3, 3, 1], "Center": [0, 1, 0]}}, )"
            R"({{"type": "TrafficWaypoint", "Destinations": {}, "AdditionalPriorities": {}, "Opposite": {}, )"
            R"("SpeedLimit": {}, "Turn": "{}"}}]}})",
            n.Name, n.Tag, NodeLayer, Vec(n.At), yaw, names(n.Next), names(n.Priorities),
            n.Opposite >= 0 ? "\"../" + Nodes[n.Opposite].Name + "\"" : "null", n.Limit, n.Turn);
    }
    // `extra` must be complete JSON objects, separated by commas but without a leading one.
    if (!extra.empty()) children += ", " + extra;
    return R"({"name": "Road", "children": [)" + children + "]}";
}

float RoadFixture::DistanceToRoad(const Vec3& p) const {
    // Returned unchanged for a road without links; nodes that nothing connects do not count as
    // road.
    float best = 1e9f;
    for (const Node& n : Nodes)
        for (int next : n.Next) best = std::min(best, SegmentDistance(p, n.At, Nodes[next].At));
    return best;
}

std::string SimpleCarJson(const std::string& name, const Vec3& at) {
    // "layer" takes a layer number, while "Ground" and "Traffic" take bit masks, so car layer 8
    // becomes 256. The box reaches 0.6 below the origin, leaving 0.1 free at the ground offset of
    // 0.7, and the nose points sit 0.1 ahead of its front face at 2.1.
    return fmt::format(
        R"({{"name": "{}", "layer": {}, "position": {}, "components": [)"
        R"({{"type": "Rigidbody", "Mass": 1200}}, {{"type": "BoxCollider", "Size": [1.8, 1.2, 4.2]}}, )"
        R"({{"type": "SimpleTraffic", "GroundOffset": 0.7, "Ground": {}, "Traffic": {}, "RaycastOrigin": "Nose", )"
        R"("Raycast1": "NoseLeft", "Raycast2": "NoseRight"}}], "children": [)"
        R"({{"name": "Nose", "position": [0, 0, 2.2]}}, {{"name": "NoseLeft", "position": [-0.8, 0, 2.2]}}, )"
        R"({{"name": "NoseRight", "position": [0.8, 0, 2.2]}}]}})",
        name, CarLayer, Vec(at), 1u << GroundLayer, 1u << CarLayer);
}

}  // namespace bly

namespace bly {

// The origin is at ground level here, not mid-body: the box spans heights 0.3 to 1.6. Its front
// face is at 2.2 and the nose at 3.8, which leaves 1.6 m for the look-ahead's sphere. Wheel rays
// get the ground's mask and the look-ahead the cars', so wheels do not ride up on other cars. Only
// the front axle is powered.
std::string PhysicsCarJson(const std::string& name, const Vec3& at) {
    // A small saloon on the vehicle physics. The look-ahead's sphere starts clear of the car's own box.
    return fmt::format(
        R"({{"name": "{}", "layer": {}, "position": {}, "components": [)"
        R"({{"type": "Rigidbody", "Mass": 1250, "AngularDrag": 0.05}}, )"
        R"({{"type": "BoxCollider", "Size": [1.8, 1.3, 4.4], "Center": [0, 0.95, 0]}}, )"
        R"({{"type": "CarDynamics", "CenterOfMass": [0, 0.5, 0.1], "InertiaBox": [1.8, 1.3, 4.4], "DragArea": 0.7}}, )"
        R"({{"type": "Axles", "Front": {{"Position": [0, 0.32, 1.35], "Track": 1.5, "WheelRadius": 0.31, )"
        R"("SuspensionTravel": 0.2, "SuspensionRate": 30000, "AntiRollRate": 12000, "MaxSteerAngle": 35, )"
        R"("BrakeTorque": 1800, "Powered": true}}, "Rear": {{"Position": [0, 0.32, -1.35], "Track": 1.5, )"
        R"("WheelRadius": 0.31, "SuspensionTravel": 0.2, "SuspensionRate": 28000, "BrakeTorque": 1200}}}}, )"
        R"({{"type": "Drivetrain", "TorqueCurve": [{{"rpm": 1000, "torque": 120}}, {{"rpm": 3000, "torque": 160}}, )"
        R"({{"rpm": 5000, "torque": 140}}, {{"rpm": 6000, "torque": 115}}], "GearRatios": [-3.5, 0, 3.6, 2.1, 1.4, )"
        R"(1.0, 0.8], "FinalDrive": 4.1, "AutoReverse": false}}, )"
        R"({{"type": "TrafficLogic", "GroundOffset": 0.3, "Traffic": {}, "RaycastOrigin": "Nose"}}, )"
        R"({{"type": "TrafficLogicController", "WheelRayMask": {}}}], "children": [)"
        R"({{"name": "Nose", "position": [0, 0.7, 3.8]}}]}})",
        name, CarLayer, Vec(at), 1u << CarLayer, 1u << GroundLayer);
}

}  // namespace bly
