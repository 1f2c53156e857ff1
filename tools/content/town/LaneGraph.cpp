#include "town/LaneGraph.h"

#include <algorithm>
#include <map>
#include <stdexcept>

#include "town/RoadGeometry.h"

namespace bly::town {

namespace {

constexpr float RingRadius = 17;  ///< Middle of the roundabout's lane.
constexpr float RingMouth = 27;   ///< Give-way lines.
constexpr float RingSpread = 25;  ///< Degrees between an arm and where its lanes meet the ring.
constexpr float TownSpeed = 50;   ///< km/h
constexpr float WideSpeed = 60;
constexpr float TurnSpeed = 25;
constexpr float BendSpeed = 35;
/// Metres between the nodes of a junction's turn: a car on its wheels steers for its next node, and a node every
/// few metres keeps it on the curve instead of cutting across to a far one; closer than a car's length, it would be
/// inside the next trigger before the node is its next.
constexpr float TurnNodeSpacing = 5.5f;
/// Nodes straight across a junction's box.
constexpr int StraightNodes = 3;
/// Nodes between a roundabout's give-way line and the ring, and between the ring and the arm: the way in and out is
/// an S-bend, and a car on its wheels cuts one with a single node across the lane of the other way.
constexpr int RingLinkNodes = 3;

std::string EntryName(Side s, int lane) {
    return std::string("E_") + Letter(s) + std::to_string(lane);
}
std::string ExitName(Side s, int lane) {
    return std::string("X_") + Letter(s) + std::to_string(lane);
}
std::string MouthName(Side s, int lane) {
    return std::string("M_") + Letter(s) + std::to_string(lane);
}
/// A left turn's own stop line, beside the mouth of lane 0: a car bound to turn left is heading for it from the node
/// before, so the oncoming left turn, which crosses nobody's way, can tell it from the traffic it must let by.
std::string LeftMouthName(Side s) {
    return std::string("K_") + Letter(s) + "0";
}
std::string LeaveName(Side s, int lane) {
    return std::string("L_") + Letter(s) + std::to_string(lane);
}

/// Closer than this, two cars' ways through a junction meet, m: two cars side by side with a little room.
constexpr float PassingGap = 2.5f;

float SegmentGap(const Vec2& a, const Vec2& b, const Vec2& c, const Vec2& d) {
    const auto side = [](const Vec2& p, const Vec2& q, const Vec2& r) {
        const Vec2 u = q - p, v = r - p;
        return u.x * v.y - u.y * v.x;
    };
    if (side(a, b, c) * side(a, b, d) < 0 && side(c, d, a) * side(c, d, b) < 0) return 0;
    const auto toSegment = [](const Vec2& p, const Vec2& q, const Vec2& r) {
        const Vec2 qr = r - q;
        const float t = glm::clamp(glm::dot(p - q, qr) / std::max(glm::dot(qr, qr), 1e-6f), 0.f, 1.f);
        return glm::length(p - (q + qr * t));
    };
    return std::min({toSegment(a, c, d), toSegment(b, c, d), toSegment(c, a, b), toSegment(d, a, b)});
}

/// The least distance between two polylines.
float PolylineGap(const std::vector<Vec2>& p, const std::vector<Vec2>& q) {
    float best = 1e9f;
    for (size_t i = 0; i + 1 < p.size(); ++i)
        for (size_t j = 0; j + 1 < q.size(); ++j) best = std::min(best, SegmentGap(p[i], p[i + 1], q[j], q[j + 1]));
    return best;
}

/// How the inner nodes of a path find their height.
enum class Rise { Ground, Linear, Slip };

class Builder {
public:
    explicit Builder(const CellDesign& design) : _design(design) {}

    LaneGraph Build() {
        MakeSides();
        // One maker a layout, in the order of `Layout`.
        constexpr std::array<void (Builder::*)(), 4> makers{&Builder::Junction, &Builder::Roundabout,
                                                            &Builder::Overpass, &Builder::TwoSided};
        (this->*makers[static_cast<size_t>(LayoutOf(_design))])();
        for (Side s : AllSides)
            for (int i = 0; i < _design.LanesOn(s) && i < static_cast<int>(_g.Exits[Index(s)].size()); ++i) {
                LaneNode* in = _g.Find(EntryName(s, i));
                if (in) in->Opposite = ExitName(s, i);
                _g.Find(ExitName(s, i))->Opposite = EntryName(s, i);
            }
        PairOpposites();
        Markers();
        return std::move(_g);
    }

private:
    LaneNode& Add(const std::string& name, const Vec2& at, const Vec2& heading, float height) {
        if (_g.Find(name)) throw std::logic_error(_design.Name() + ": two lane nodes named " + name);
        LaneNode node;
        node.Name = name;
        node.At = at;
        node.Heading = glm::normalize(heading);
        node.Height = height;
        node.SpeedLimit = Wide() ? WideSpeed : TownSpeed;
        _g.Nodes.push_back(std::move(node));
        return _g.Nodes.back();
    }
    void Link(const std::string& from, const std::string& to) {
        LaneNode* node = _g.Find(from);
        if (std::find(node->Next.begin(), node->Next.end(), to) == node->Next.end()) node->Next.push_back(to);
    }
    bool Wide() const {
        return std::any_of(_design.Lanes.begin(), _design.Lanes.end(), [](int lanes) { return lanes > 1; });
    }
    float H(const Vec2& p) const { return _design.Height(p); }

    /// Every open side's lane entries and exits at the cell's rim.
    void MakeSides() {
        for (Side s : AllSides)
            for (int i = 0; i < _design.LanesOn(s); ++i) {
                const float h = _design.SideHeight(s);
                LaneNode& in = Add(EntryName(s, i), InPoint(s, i, EdgeNode), -Out(s), h);
                in.TriggerWidth = CorridorWidth(_design.LanesOn(s));
                _g.Entries[Index(s)].push_back(in.Name);
                Add(ExitName(s, i), OutPoint(s, i, EdgeNode), Out(s), h);
                _g.Exits[Index(s)].push_back(ExitName(s, i));
            }
    }

    /// Nodes along a curve between two existing nodes, linked in order; returns the names of the inner nodes.
    std::vector<std::string> Path(const std::string& from, const std::string& to, int inner, Turn turn, float speed,
                                  Rise rise = Rise::Ground) {
        const LaneNode a = *_g.Find(from), b = *_g.Find(to);
        const Bend bend(a.At, a.Heading, b.At, b.Heading);
        std::vector<std::string> names;
        std::string previous = from;
        for (int k = 1; k <= inner; ++k) {
            const float t = static_cast<float>(k) / static_cast<float>(inner + 1);
            const Vec2 p = bend.At(t);
            const std::string name = "P_" + from.substr(2) + "_" + to.substr(2) + "_" + std::to_string(k) +
                                     (from[0] == 'E' ? "" : std::string(1, from[0])) +
                                     (to[0] == 'X' ? "" : std::string(1, to[0]));
            float h = glm::mix(a.Height, b.Height, t);
            if (rise == Rise::Ground) h += H(p) - glm::mix(H(a.At), H(b.At), t);
            if (rise == Rise::Slip) h = SlipHeight(a.Height, b.Height, t);
            LaneNode& node = Add(name, p, bend.Heading(t), h);
            node.Turning = turn;
            node.SpeedLimit = speed;
            Link(previous, name);
            previous = name;
            names.push_back(name);
        }
        Link(previous, to);
        return names;
    }

    /// How many nodes a junction's turn between two nodes has inside.
    int TurnNodesBetween(const std::string& from, const std::string& to) const {
        const LaneNode &a = *_g.Find(from), &b = *_g.Find(to);
        const Bend bend(a.At, a.Heading, b.At, b.Heading);
        float length = 0;
        for (int k = 1; k <= 16; ++k) length += glm::length(bend.At(k / 16.f) - bend.At((k - 1) / 16.f));
        return std::clamp(static_cast<int>(length / TurnNodeSpacing) - 1, 2, 5);
    }

    /// Every lane node gets the node of the other way beside it, where there is one within half a lane's width of
    /// the point across the road: the spawner sets oncoming cars down there as well as cars going the player's way.
    /// The nearest pairs are taken first, so on a wide road lane i meets lane i.
    void PairOpposites() {
        struct Pair {
            size_t A, B;
            float Across;
        };
        std::vector<Pair> pairs;
        for (size_t i = 0; i < _g.Nodes.size(); ++i)
            for (size_t j = i + 1; j < _g.Nodes.size(); ++j) {
                const LaneNode &a = _g.Nodes[i], &b = _g.Nodes[j];
                if (a.Turning != Turn::None || b.Turning != Turn::None || !a.Twin.empty() || !b.Twin.empty()) continue;
                if (glm::dot(a.Heading, b.Heading) > -0.95f || std::abs(b.Height - a.Height) > 1) continue;
                // Across the centre line from `a`, at the same distance along the road.
                const float across = glm::dot(b.At - a.At, RightHand(a.Heading));
                const float along = std::abs(glm::dot(b.At - a.At, a.Heading));
                if (across < 0 && along < LaneWidth / 2) pairs.push_back({i, j, -across});
            }
        std::sort(pairs.begin(), pairs.end(), [](const Pair& x, const Pair& y) { return x.Across < y.Across; });
        for (const Pair& p : pairs) {
            LaneNode &a = _g.Nodes[p.A], &b = _g.Nodes[p.B];
            if (!a.Opposite.empty() || !b.Opposite.empty()) continue;
            a.Opposite = b.Name;
            b.Opposite = a.Name;
        }
        for (LaneNode& node : _g.Nodes)
            if (!node.Twin.empty()) node.Opposite = _g.Find(node.Twin)->Opposite;
    }

    void TwoSided() {
        std::vector<Side> open;
        for (Side s : AllSides)
            if (_design.Open(s)) open.push_back(s);
        if (open.size() != 2) throw std::invalid_argument(_design.Name() + ": a road needs two open sides");
        const bool straight = Opposite(open[0]) == open[1];
        for (int dir = 0; dir < 2; ++dir) {
            const Side from = open[dir], to = open[1 - dir];
            const int nIn = _design.LanesOn(from), nOut = _design.LanesOn(to);
            for (int k = 0; k < std::max(nIn, nOut); ++k) {
                const std::string a = EntryName(from, std::min(k, nIn - 1)), b = ExitName(to, std::min(k, nOut - 1));
                const float speed = straight ? (Wide() ? WideSpeed : TownSpeed) : BendSpeed;
                const Turn turn = straight ? Turn::None : RightOf(from) == to ? Turn::Right : Turn::Left;
                Path(a, b, straight ? 3 : 4, turn, speed);
            }
        }
    }

    /// The rim-to-mouth and leave-to-rim legs of a junction's arms, at `mouth` metres from the centre.
    void Arms(float mouth) {
        for (Side s : AllSides)
            for (int i = 0; i < _design.LanesOn(s); ++i) {
                const float h = _design.SideHeight(s);
                LaneNode& m = Add(MouthName(s, i), InPoint(s, i, mouth), -Out(s), h);
                m.SpeedLimit = TurnSpeed;
                Path(EntryName(s, i), m.Name, 1, Turn::None, TownSpeed);
                Add(LeaveName(s, i), OutPoint(s, i, mouth), Out(s), h);
                Path(LeaveName(s, i), ExitName(s, i), 1, Turn::None, TownSpeed);
            }
    }

    /// One way across a junction: from its stop line, the nodes a car heads for inside the box, the leave node last.
    /// A car heading for one of them, but the leave node, is inside the box; none of them has a car give way.
    struct Crossing {
        Side From;
        std::string Stop;
        std::vector<std::string> Inside;
    };

    /// A car that has begun to cross is let through: every stop line waits while a car is inside the box on a way
    /// that comes nearer to one of its own than two cars pass side by side. Those inside wait for nobody, so no two
    /// cars can wait for each other this way.
    void ClearTheBox(const std::vector<Crossing>& crossings) {
        const auto line = [&](const Crossing& c) {
            std::vector<Vec2> points{_g.Find(c.Stop)->At};
            for (const std::string& n : c.Inside) points.push_back(_g.Find(n)->At);
            return points;
        };
        for (const Crossing& waiting : crossings)
            for (const Crossing& inside : crossings) {
                if (inside.From == waiting.From || PolylineGap(line(waiting), line(inside)) >= PassingGap) continue;
                LaneNode& stop = *_g.Find(waiting.Stop);
                // Not the leave node: every way out by that road shares it.
                for (size_t k = 0; k + 1 < inside.Inside.size(); ++k)
                    if (std::find(stop.Priorities.begin(), stop.Priorities.end(), inside.Inside[k]) ==
                        stop.Priorities.end())
                        stop.Priorities.push_back(inside.Inside[k]);
            }
    }

    void Junction() {
        Arms(JunctionMouth(_design));
        // The through road: the facing pair with the most lanes, west-east on a tie.
        const int ns =
            _design.Open(Side::N) && _design.Open(Side::S) ? _design.LanesOn(Side::N) + _design.LanesOn(Side::S) : 0;
        const int we =
            _design.Open(Side::W) && _design.Open(Side::E) ? _design.LanesOn(Side::W) + _design.LanesOn(Side::E) : 0;
        const auto major = [&](Side s) {
            return ns > we ? (s == Side::N || s == Side::S) : (s == Side::W || s == Side::E);
        };
        // A car bound to turn left takes its own way in from the cell's rim, beside lane 0, to its own stop line
        // beside the mouth: the lane forks at the rim, where the spawner's search goes on down both ways.
        for (Side e : AllSides)
            if (_design.Open(e) && _design.Open(LeftOf(e))) {
                const LaneNode mouth = *_g.Find(MouthName(e, 0));  // a copy: adding a node moves the others
                const std::string approach = _g.Find(EntryName(e, 0))->Next.front();
                LaneNode& left = Add(LeftMouthName(e), mouth.At, mouth.Heading, mouth.Height);
                left.SpeedLimit = mouth.SpeedLimit;
                left.Twin = mouth.Name;
                const std::string beside = Path(EntryName(e, 0), LeftMouthName(e), 1, Turn::None, TownSpeed).front();
                _g.Find(beside)->Twin = approach;
            }
        /// Each side's turns' inner nodes, and the middle nodes of its lanes straight on, by entry side.
        std::array<std::vector<std::string>, 4> lefts, rights, straights;
        std::vector<Crossing> crossings;
        const auto cross = [&](Side from, const std::string& stop, std::vector<std::string> inside,
                               const std::string& leave) {
            inside.push_back(leave);
            crossings.push_back({from, stop, std::move(inside)});
        };
        for (Side e : AllSides) {
            const int nIn = _design.LanesOn(e);
            for (Side x : AllSides) {
                if (x == e || !_design.Open(x) || nIn == 0) continue;
                const int nOut = _design.LanesOn(x);
                if (x == Opposite(e)) {
                    // Straight on, by nodes across the box: the leave node is shared with the turns, so a car
                    // heading for it counts as out of the box, and the last of them is past the turns it crosses.
                    for (int i = 0; i < nIn; ++i) {
                        const std::string leave = LeaveName(x, std::min(i, nOut - 1));
                        const std::vector<std::string> across =
                            Path(MouthName(e, i), leave, StraightNodes, Turn::None, TurnSpeed);
                        straights[Index(e)].insert(straights[Index(e)].end(), across.begin(), across.end());
                        cross(e, MouthName(e, i), across, leave);
                    }
                } else if (x == RightOf(e)) {
                    rights[Index(e)] =
                        Path(MouthName(e, nIn - 1), LeaveName(x, nOut - 1),
                             TurnNodesBetween(MouthName(e, nIn - 1), LeaveName(x, nOut - 1)), Turn::Right, TurnSpeed);
                    cross(e, MouthName(e, nIn - 1), rights[Index(e)], LeaveName(x, nOut - 1));
                } else {
                    lefts[Index(e)] = Path(LeftMouthName(e), LeaveName(x, 0),
                                           TurnNodesBetween(LeftMouthName(e), LeaveName(x, 0)), Turn::Left, TurnSpeed);
                    cross(e, LeftMouthName(e), lefts[Index(e)], LeaveName(x, 0));
                }
            }
        }
        ClearTheBox(crossings);
        for (const Crossing& c : crossings)
            for (size_t k = 0; k + 1 < c.Inside.size(); ++k) _g.Find(c.Inside[k])->InsideBox = true;
        // Turning left crosses the oncoming traffic, which goes first: the cars bound for its stop line, those
        // already crossing straight on, and those turning right into the same road. The oncoming left turn passes in
        // front and is no reason to wait, or two cars turning left would wait for each other for ever. It waits at
        // its stop line: inside the box a car waiting to turn stands in the way of the turns from the side roads.
        for (Side e : AllSides) {
            if (lefts[Index(e)].empty()) continue;
            const Side oncoming = Opposite(e);
            LaneNode& giveWay = *_g.Find(LeftMouthName(e));
            for (int i = 0; i < _design.LanesOn(oncoming); ++i) giveWay.Priorities.push_back(MouthName(oncoming, i));
            for (const std::string& across : straights[Index(oncoming)]) giveWay.Priorities.push_back(across);
            for (const std::string& turning : rights[Index(oncoming)]) giveWay.Priorities.push_back(turning);
            std::sort(giveWay.Priorities.begin(), giveWay.Priorities.end());
            giveWay.Priorities.erase(std::unique(giveWay.Priorities.begin(), giveWay.Priorities.end()),
                                     giveWay.Priorities.end());
        }
        if (_design.Type == Kind::Priority) {
            for (Side minor : AllSides) {
                if (!_design.Open(minor) || major(minor)) continue;
                std::vector<std::string> waiting;
                for (int i = 0; i < _design.LanesOn(minor); ++i) waiting.push_back(MouthName(minor, i));
                if (_g.Find(LeftMouthName(minor))) waiting.push_back(LeftMouthName(minor));
                for (const std::string& name : waiting)
                    for (Side s : AllSides)
                        if (_design.Open(s) && major(s)) {
                            for (int j = 0; j < _design.LanesOn(s); ++j)
                                _g.Find(name)->Priorities.push_back(MouthName(s, j));
                            if (_g.Find(LeftMouthName(s))) _g.Find(name)->Priorities.push_back(LeftMouthName(s));
                        }
            }
        } else {
            for (Side s : AllSides) {
                for (int i = 0; i < _design.LanesOn(s); ++i) _g.StopNodes[Index(s)].push_back(MouthName(s, i));
                if (_g.Find(LeftMouthName(s))) _g.StopNodes[Index(s)].push_back(LeftMouthName(s));
            }
        }
    }

    static float ArmAngle(Side s) { return s == Side::E ? 0 : s == Side::N ? 90 : s == Side::W ? 180 : 270; }

    void Roundabout() {
        Arms(RingMouth);
        // Ring nodes a little either side of each arm, in the order of travel (anticlockwise, seen from above).
        struct RingNode {
            float Angle;
            std::string Name;
        };
        std::vector<RingNode> ring;
        for (Side s : AllSides) {
            ring.push_back({std::fmod(ArmAngle(s) + RingSpread + 360, 360.f), std::string("R_") + Letter(s) + "in"});
            ring.push_back({std::fmod(ArmAngle(s) - RingSpread + 360, 360.f), std::string("R_") + Letter(s) + "out"});
        }
        std::sort(ring.begin(), ring.end(), [](const RingNode& a, const RingNode& b) { return a.Angle < b.Angle; });
        // And one halfway between each two: a car steering for the next node of a ring of few cuts the chord and
        // swings wide after each node, out of its lane.
        const size_t arms = ring.size();
        for (size_t k = 0; k < arms; ++k) {
            const float from = ring[k].Angle, to = ring[(k + 1) % arms].Angle;
            ring.push_back({std::fmod(from + std::fmod(to - from + 360, 360.f) / 2, 360.f), ring[k].Name + "_on"});
        }
        std::sort(ring.begin(), ring.end(), [](const RingNode& a, const RingNode& b) { return a.Angle < b.Angle; });
        for (const RingNode& r : ring) {
            const float a = glm::radians(r.Angle);
            LaneNode& node = Add(r.Name, Vec2{std::cos(a), std::sin(a)} * RingRadius, {-std::sin(a), std::cos(a)}, 0);
            node.SpeedLimit = TurnSpeed;
        }
        for (size_t k = 0; k < ring.size(); ++k) Link(ring[k].Name, ring[(k + 1) % ring.size()].Name);
        const auto before = [&](const std::string& name) {
            for (size_t k = 0; k < ring.size(); ++k)
                if (ring[(k + 1) % ring.size()].Name == name) return ring[k].Name;
            return name;
        };
        for (Side s : AllSides) {
            if (!_design.Open(s)) continue;
            const std::string in = std::string("R_") + Letter(s) + "in", out = std::string("R_") + Letter(s) + "out";
            for (int i = 0; i < _design.LanesOn(s); ++i) {
                Path(MouthName(s, i), in, RingLinkNodes, Turn::Right, TurnSpeed);
                // The ring's cars that come up to the way in: heading for the node where cars leave for this arm, for
                // the one before it, for the one halfway to the way in, or already past that for the way in itself,
                // where a car coming in meets them as the two ways join.
                _g.Find(MouthName(s, i))->Priorities.push_back(out);
                _g.Find(MouthName(s, i))->Priorities.push_back(before(out));
                _g.Find(MouthName(s, i))->Priorities.push_back(before(in));
                _g.Find(MouthName(s, i))->Priorities.push_back(in);
                Path(out, LeaveName(s, i), RingLinkNodes, Turn::Right, TurnSpeed);
            }
        }
    }

    void Overpass() {
        for (Side s : AllSides)
            if (_design.LanesOn(s) != 1)
                throw std::invalid_argument(_design.Name() + ": an overpass has one lane each way");
        for (Side s : AllSides) Path(EntryName(s, 0), ExitName(Opposite(s), 0), 3, Turn::None, TownSpeed, Rise::Linear);
        for (Side s : AllSides) Path(EntryName(s, 0), ExitName(RightOf(s), 0), 5, Turn::Right, BendSpeed, Rise::Slip);
    }

    void Markers() {
        std::vector<Side> open;
        for (Side s : AllSides)
            if (_design.Open(s)) open.push_back(s);
        const int all = _design.ExitFlags();
        // The lane that passes the facility on its right.
        const auto passing = [&](Side facility) -> std::string {
            for (Side e : open) {
                const Side x = Opposite(e);
                if (RightOf(e) != facility || !_design.Open(x)) continue;
                if (_design.OpenCount() > 2) return LeaveName(x, 0);
                return "P_" + EntryName(e, 0).substr(2) + "_" + ExitName(x, 0).substr(2) + "_2";
            }
            return {};
        };
        if (_design.Site) {
            const Side from = open[0], to = open[1];
            const std::string mid = "P_" + EntryName(from, 0).substr(2) + "_" + ExitName(to, 0).substr(2) + "_2";
            _g.Markers.push_back({1, mid, all});
        }
        if (_design.Type == Kind::Hospital || _design.Type == Kind::Fuel) {
            const std::string node = passing(_design.Facility);
            if (node.empty() || !_g.Find(node))
                throw std::invalid_argument(_design.Name() + ": no lane passes the facility");
            _g.Markers.push_back({_design.Type == Kind::Hospital ? 3 : 4, node, all});
        }
    }

    const CellDesign& _design;
    LaneGraph _g;
};

}  // namespace

const LaneNode* LaneGraph::Find(const std::string& name) const {
    for (const LaneNode& node : Nodes)
        if (node.Name == name) return &node;
    return nullptr;
}

LaneNode* LaneGraph::Find(const std::string& name) {
    for (LaneNode& node : Nodes)
        if (node.Name == name) return &node;
    return nullptr;
}

float CarriagewayWidth(int lanes) {
    return 2 * lanes * LaneWidth;
}

float CorridorWidth(int lanes) {
    return CarriagewayWidth(lanes) + 2 * PavementWidth;
}

float JunctionMouth(const CellDesign& design) {
    const int widest = *std::max_element(design.Lanes.begin(), design.Lanes.end());
    return widest * LaneWidth + 9.5f;
}

LaneGraph BuildLanes(const CellDesign& design) {
    return Builder(design).Build();
}

}  // namespace bly::town
