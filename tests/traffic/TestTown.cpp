#include "traffic/TestTown.h"

#include <fmt/format.h>
#include <algorithm>
#include <cmath>

namespace bly {
namespace {

constexpr float Spacing = 8;      ///< m between lane nodes on the straights
constexpr float TurnSpacing = 4;  ///< m between nodes of a turn

std::vector<Vec3> RoundedRectangle(float halfX, float halfZ, float radius, bool clockwise) {
    const float cx = halfX - radius, cz = halfZ - radius;
    std::vector<Vec3> p;
    const auto add = [&](const std::vector<Vec3>& points) { p.insert(p.end(), points.begin(), points.end()); };
    if (clockwise) {
        add(Arc({-cx, 0, cz}, radius, -90, 0, 15));
        add(Arc({cx, 0, cz}, radius, 0, 90, 15));
        add(Arc({cx, 0, -cz}, radius, 90, 180, 15));
        add(Arc({-cx, 0, -cz}, radius, 180, 270, 15));
    } else {
        add(Arc({-cx, 0, -cz}, radius, 270, 180, 15));
        add(Arc({cx, 0, -cz}, radius, 180, 90, 15));
        add(Arc({cx, 0, cz}, radius, 90, 0, 15));
        add(Arc({-cx, 0, cz}, radius, 0, -90, 15));
    }
    // Start halfway along the west side, away from the junction's nodes.
    std::rotate(p.begin(), p.end() - 1, p.end());
    return p;
}

}  // namespace

TestTown::TestTown() {
    RoadFixture& r = Road;
    const auto loop = [&](const std::vector<Vec3>& points) {
        std::vector<int> ids = r.Lane(points, Spacing);
        r.Link(ids.back(), ids.front());
        r.Nodes[ids.back()].Heading = Normalized(Flat(r.Nodes[ids.front()].At - r.Nodes[ids.back()].At));
        return ids;
    };
    Clockwise = loop(RoundedRectangle(98, 58, 18, true));
    CounterClockwise = loop(RoundedRectangle(102, 62, 22, false));
    // The avenue's lanes leave the ring where its turns end, and reach it again a few metres short of that, so that a
    // car waiting there to turn keeps clear of the ring's cars turning into the other lane.
    East = r.Lane({{-86, 0, -2}, {72, 0, -2}}, Spacing);
    West = r.Lane({{86, 0, 2}, {-72, 0, 2}}, Spacing);

    for (int id : Clockwise)
        if (std::abs(r.Nodes[id].At.x) > 78 && std::abs(r.Nodes[id].At.z) > 38) r.Nodes[id].Limit = 30;
    for (int id : CounterClockwise)
        if (std::abs(r.Nodes[id].At.x) > 78 && std::abs(r.Nodes[id].At.z) > 38) r.Nodes[id].Limit = 30;

    const auto nearest = [&](const std::vector<int>& lane, Vec3 at) {
        int best = lane.front();
        for (int id : lane)
            if (Distance(r.Nodes[id].At, at) < Distance(r.Nodes[best].At, at)) best = id;
        return best;
    };
    // The approaches that a turn gives way to: the lane's nodes up to `metres` before the point where the turn
    // meets it, and the one after. A turning car needs five or six seconds to clear the lane it crosses or to be up
    // to speed in the one it joins; at 50 km/h that is some 80 m of lane that must be free when it starts, or a car
    // arriving on the lane meets it there.
    const auto upstream = [&](const std::vector<int>& lane, Vec3 meet, float metres) {
        const int n = static_cast<int>(lane.size());
        const int at = static_cast<int>(std::find(lane.begin(), lane.end(), nearest(lane, meet)) - lane.begin());
        std::vector<int> ids{lane[(at + 1) % n]};
        float walked = 0;
        for (int k = 0; k < n && walked < metres; ++k) {
            const int id = lane[(at - k + n) % n];
            ids.push_back(id);
            walked += Distance(r.Nodes[id].At, r.Nodes[lane[(at - k - 1 + n) % n]].At);
        }
        return ids;
    };
    constexpr float Clear = 80;
    const auto turn = [&](int from, int to, const char* side, const std::vector<std::vector<int>>& yieldTo) {
        std::vector<int> nodes = r.Connect(from, to, TurnSpacing, side);
        for (int id : nodes) r.Nodes[id].Limit = 25;
        // A car on its wheels slows for a turn only once it heads into it; the last nodes before the turn-off are
        // slower, so that it is slow enough by then to keep its lane.
        for (const std::vector<int>* lane : {&Clockwise, &CounterClockwise, &East, &West})
            if (const auto at = std::find(lane->begin(), lane->end(), from); at != lane->end())
                for (int back = 0; back < 3; ++back) {
                    const int n = static_cast<int>(lane->size());
                    const int k = (static_cast<int>(at - lane->begin()) - back + n) % n;
                    r.Nodes[(*lane)[k]].Limit = std::min(r.Nodes[(*lane)[k]].Limit, 35.f);
                }
        for (const std::vector<int>& group : yieldTo)
            for (int id : group) r.Nodes[nodes.front()].Priorities.push_back(id);
        return nodes;
    };

    // Where a right turn and a left turn end in the same lane, each gives way to a car already in the other: the
    // left turn to anyone in the right turn, the right turn to anyone past the left turn's first node.
    const auto merge = [&](const std::vector<int>& right, const std::vector<int>& left) {
        for (int id : right) r.Nodes[left.front()].Priorities.push_back(id);
        for (size_t k = 1; k < left.size(); ++k) r.Nodes[right.front()].Priorities.push_back(left[k]);
    };

    // West junction: the ring has the right of way. The avenue's left turn onto the ring crosses the ring's turns
    // into the avenue and the avenue's first metres, and waits for the cars there too.
    const std::vector<int> westIn = turn(nearest(Clockwise, {-98, 0, -14}), East.front(), "Right", {});
    const std::vector<int> westInLeft =
        turn(nearest(CounterClockwise, {-102, 0, 14}), East.front(), "Left", {upstream(Clockwise, {-98, 0, 4}, Clear)});
    merge(westIn, westInLeft);
    turn(West.back(), nearest(Clockwise, {-98, 0, 14}), "Right", {upstream(Clockwise, {-98, 0, 14}, Clear)});
    turn(West.back(), nearest(CounterClockwise, {-102, 0, -14}), "Left",
         {upstream(Clockwise, {-98, 0, -4}, Clear),
          upstream(CounterClockwise, {-102, 0, -14}, Clear),
          westIn,
          westInLeft,
          {East[0], East[1]}});
    // East junction, the same turned round.
    const std::vector<int> eastIn = turn(nearest(Clockwise, {98, 0, 14}), West.front(), "Right", {});
    const std::vector<int> eastInLeft =
        turn(nearest(CounterClockwise, {102, 0, -14}), West.front(), "Left", {upstream(Clockwise, {98, 0, -4}, Clear)});
    merge(eastIn, eastInLeft);
    turn(East.back(), nearest(Clockwise, {98, 0, -14}), "Right", {upstream(Clockwise, {98, 0, -14}, Clear)});
    turn(East.back(), nearest(CounterClockwise, {102, 0, 14}), "Left",
         {upstream(Clockwise, {98, 0, 4}, Clear),
          upstream(CounterClockwise, {102, 0, 14}, Clear),
          eastIn,
          eastInLeft,
          {West[0], West[1]}});

    for (int a : Clockwise) {
        const int b = nearest(CounterClockwise, r.Nodes[a].At);
        if (Distance(r.Nodes[a].At, r.Nodes[b].At) < 5) {
            r.Nodes[a].Opposite = b;
            r.Nodes[b].Opposite = a;
        }
    }
    for (int a : East) {
        const int b = nearest(West, r.Nodes[a].At);
        if (Distance(r.Nodes[a].At, r.Nodes[b].At) < 5) r.Nodes[a].Opposite = b, r.Nodes[b].Opposite = a;
    }
    SignalNodes = {nearest(Clockwise, {6, 0, -58}), nearest(CounterClockwise, {-6, 0, -62})};
    // A car set down on a stop line would drive straight over it at whatever the light shows.
    for (int id : SignalNodes) r.Nodes[id].Tag = "NoTruckSpawn";
    // A car on its wheels that is close to the line when the light turns red must still stop short of it: the
    // last stretch before a signal is slow, and the last two nodes slower still.
    for (const std::vector<int>* lane : {&Clockwise, &CounterClockwise})
        for (size_t k = 0; k < lane->size(); ++k)
            if (std::find(SignalNodes.begin(), SignalNodes.end(), (*lane)[k]) != SignalNodes.end())
                for (size_t back = 0; back < 4; ++back)
                    r.Nodes[(*lane)[(k + lane->size() - back) % lane->size()]].Limit = back < 2 ? 20 : 30;
}

std::string TestTown::Json() const {
    const std::string signal =
        fmt::format(R"({{"name": "Signals", "components": [{{"type": "TrafficManager", "CycleTime": 10, "Sets": [)"
                    R"({{"Waypoints": []}}, {{"Waypoints": ["../{}", "../{}"]}}]}}]}})",
                    Road.Nodes[SignalNodes[0]].Name, Road.Nodes[SignalNodes[1]].Name);
    return Road.Json(signal);
}

}  // namespace bly
