// Furnishing the cells: the objects that stand in each, from the facilities and buildings to the lamps, trees,
// street furniture, signs and weather zones.

#include <algorithm>

#include "town/LaneGraph.h"
#include "town/PlanGrid.h"
#include "town/SignTexts.h"
#include "town/TownPlan.h"

namespace bly::town {

namespace {

/// Lane segments of a cell, to keep the furniture off the road.
struct RoadSpace {
    std::vector<std::pair<Vec2, Vec2>> Segments;
    float Clear = 0;

    explicit RoadSpace(const CellDesign& design) {
        const LaneGraph lanes = BuildLanes(design);
        for (const LaneNode& n : lanes.Nodes)
            for (const std::string& next : n.Next) Segments.emplace_back(n.At, lanes.Find(next)->At);
        Clear = LaneWidth / 2 + PavementWidth + 1.2f;
        if (design.Type == Kind::Roundabout) Segments.emplace_back(Vec2{0, 0}, Vec2{0, 0.01f});
    }
    float Distance(const Vec2& p) const {
        float best = 1e9f;
        for (const auto& [a, b] : Segments) {
            const Vec2 ab = b - a;
            const float t = glm::clamp(glm::dot(p - a, ab) / std::max(glm::dot(ab, ab), 1e-6f), 0.f, 1.f);
            best = std::min(best, glm::length(p - (a + ab * t)));
        }
        return best;
    }
    bool Free(const Vec2& p, float radius) const {
        if (std::abs(p.x) > Half - 1 - radius * 0.5f || std::abs(p.y) > Half - 1 - radius * 0.5f) return false;
        for (const auto& [a, b] : Segments) {
            const Vec2 ab = b - a;
            const float t = glm::clamp(glm::dot(p - a, ab) / std::max(glm::dot(ab, ab), 1e-6f), 0.f, 1.f);
            if (glm::length(p - (a + ab * t)) < Clear + radius) return false;
        }
        return true;
    }
};

}  // namespace

/// The objects of one cell, placed step by step. Each step draws from the cell's dice in turn, so the order of the
/// steps, and of the draws within them, is what makes the town the same at every build.
class TownPlan::Furnisher {
public:
    Furnisher(const TownPlan& plan, const Key& key, PlanCell& cell)
        : _plan(plan),
          _key(key),
          _cell(cell),
          _design(cell.Design),
          _space(_design),
          _dice(cell.X, cell.Y),
          _lanes(BuildLanes(_design)) {
        for (Side s : AllSides)
            if (_design.Open(s)) _open.push_back(s);
    }

    void Run() {
        // The kind's own objects first: they own the destination markers.
        AccidentSite();
        Facility();
        RoundaboutIsland();
        Barriers();
        if (_design.Type == Kind::Ferry) return;
        HarbourCrane();
        Buildings();
        for (const LaneNode& n : _lanes.Nodes) {
            if (n.Name[0] != 'P' || n.Height != _design.Height(n.At)) continue;
            const Vec2 side = RightHand(n.Heading);
            Lamp(n, side);
            Tree(n, side);
            Bench(n, side);
            ParkedCar(n, side);
            Verge(n, side);
            Yard(n, side);
            Fence(n, side);
        }
        JunctionSigns();
        EntrySigns();
        WeatherZones();
    }

private:
    int Place(const ObjectKind& kind, const Vec2& at, const Vec2& facing, const nlohmann::json* custom = nullptr) {
        const Vec3 local = Local(at, 0);
        nlohmann::json record = nlohmann::json::array(
            {_index, kind.Id, std::lround(local.x), std::lround(local.z), std::lround(YawOf(facing)) % 360});
        const int height = static_cast<int>(std::floor(_design.Type == Kind::Overpass ? 0 : _design.Height(at)));
        if (height != 0) record.insert(record.end(), {height, 0, 0});
        if (custom) record.push_back(*custom);
        _cell.Assets.push_back(record);
        return _index++;
    }
    /// Places it and keeps a circle of `radius` round `at` for it.
    int Take(const ObjectKind& kind, const Vec2& at, const Vec2& facing, float radius) {
        const int index = Place(kind, at, facing);
        _taken.emplace_back(at, radius);
        return index;
    }
    /// Nothing placed comes within `margin` of the footprint of anything placed before.
    bool Clear(const Vec2& at, float margin) const {
        for (const auto& [p, r] : _taken)
            if (glm::length(p - at) < r + margin) return false;
        return true;
    }
    /// Off the road and clear of everything placed.
    bool Fits(const Vec2& at, float radius) const { return _space.Free(at, radius) && Clear(at, radius); }
    const ObjectKind& Get(const std::string& name) const { return _plan._objects.Get(name); }
    const ObjectKind& Pick(const std::string& role) {
        const auto list = _plan._objects.WithRole(role);
        return *list[_dice.Below(static_cast<int>(list.size()))];
    }
    bool Is(Kind k) const { return _design.Type == k; }
    bool Styled(Look l) const { return _design.Style == l; }

    void AccidentSite() {
        if (!_design.Site) return;
        const Patient* patient = nullptr;
        for (const Patient& p : _plan._patients)
            if (p.Cell == _cell.Key()) patient = &p;
        // Beside the first lane's middle, on the verge, facing the road.
        const LaneNode* mid = _lanes.Find(_lanes.Markers.front().Waypoint);
        const Vec2 side = RightHand(mid->Heading);
        const Vec2 at = mid->At + side * (LaneWidth / 2 + PavementWidth + 3);
        nlohmann::json custom = nlohmann::json::array({patient->Number, patient->Name, -1, -1, {-1}});
        _cell.Destinations.push_back(Place(Get("accident_site"), at, -side, &custom));
        _taken.emplace_back(at, 6.f);
    }

    /// A hospital, fuel station or car wash at the closed end, its forecourt and its drive kept clear.
    void Facility() {
        if (!Is(Kind::Hospital) && !Is(Kind::Fuel) && !Is(Kind::CarWash)) return;
        const Vec2 f = Out(_design.Facility);
        const std::string name = Is(Kind::Hospital) ? "hospital"
                                 : Is(Kind::Fuel)   ? (_dice.Below(2) ? "fuel_station" : "fuel_station_red")
                                                    : "car_wash";
        const ObjectKind& kind = Get(name);
        const Vec2 at = f * (Half - 2 - kind.Depth / 2 - (Is(Kind::Fuel) ? 24 : 0));
        const int building = Place(kind, Is(Kind::Fuel) ? f * 24.f : at, -f);
        if (Is(Kind::Hospital)) {
            _cell.Destinations.push_back(building);
            if (_design.Home) {
                const ObjectKind& garage = Get("garage");
                Take(garage, f * (Half - 2 - garage.Depth / 2) + RightHand(f) * 26.f, -f, 11.f);
                // By the door, beside the arrival bay.
                Take(Get("xmas_tree"), f * 31.f - RightHand(f) * 11.f, -f, 3.f);
            }
        } else if (Is(Kind::Fuel)) {
            _cell.Destinations.push_back(building);
        }
        _taken.emplace_back(at, std::max(kind.Width, kind.Depth) / 2 + 1);
        _taken.emplace_back(f * 24.f, 13.f);
        // The drive in from the road's edge: no lamp or tree stands in the way of a van that turns in.
        _taken.emplace_back(f * 8.f, 4.5f);
    }

    /// A tree in the middle of a roundabout's island; the centre's roundabout is its square, where a festive tree
    /// stands beside it.
    void RoundaboutIsland() {
        if (!Is(Kind::Roundabout)) return;
        Place(Get("tree_island"), {0, 0}, Out(Side::S));
        if (Styled(Look::Centre)) Place(Get("xmas_tree_island"), (Out(Side::S) + Out(Side::W)) * 5.f, Out(Side::S));
    }

    /// One barrier for each way at a toll canopy or a ferry's quay, across its own half of the road.
    void Barriers() {
        if (!Is(Kind::Toll) && !Is(Kind::Ferry)) return;
        const bool ferry = Is(Kind::Ferry);
        const Vec2 d = Out(_open[1]);
        const float along = ferry ? 30 : 4;
        const double price = ferry ? 0.2 : _cell.Road == '$' ? 0.1 : 0.0;
        nlohmann::json custom = nlohmann::json::array({ferry, price, true});
        const float w = CarriagewayWidth(_design.LanesOn(_open[0])) / 4;
        Place(Get("toll_gate"), d * -along + RightHand(d) * w, d, &custom);
        Place(Get("toll_gate"), d * along - RightHand(d) * w, -d, &custom);
    }

    /// A gantry crane on the quay of the harbour's first closed side now and then, before the sheds take the room;
    /// its jib reaches out over the docks' water beyond the rim.
    void HarbourCrane() {
        if (!Styled(Look::Harbour) || Is(Kind::Tunnel) || _dice.Below(2) != 0) return;
        for (Side s : AllSides) {
            if (_design.Open(s)) continue;
            const Vec2 at = Out(s) * (Half - 9) + RightHand(Out(s)) * 20.f;
            if (Fits(at, 6)) Take(Get("harbour_crane"), at, Out(s), 7.f);
            break;
        }
    }

    /// The district's look picks what the buildings are.
    std::string BuildingRole() {
        switch (_design.Style) {
            case Look::Centre:
                return _dice.Below(3) == 0 ? "office" : _dice.Below(2) ? "shop" : "flats";
            case Look::Industry:
                return "industry";
            case Look::Harbour:
                return "harbour";
            case Look::Farmland:
                return "farm";
            case Look::Hills:
                return "chalet";
            default:
                return _dice.Below(4) == 0 ? "flats" : "house";
        }
    }
    const ObjectKind& PickBuilding(const std::string& role) {
        if (role == "farm") return Pick(_dice.Below(3) ? "barn" : "house");
        if (role == "harbour") return Pick(_dice.Below(3) == 0 ? "industry" : _dice.Below(2) ? "shed" : "container");
        if (role == "chalet") return Pick(_dice.Below(4) ? "chalet" : "house");
        if (Styled(Look::Centre)) return Pick(_dice.Below(3) == 0 ? "office" : _dice.Below(2) ? "shop" : "flats");
        return Pick(role);
    }

    /// Buildings along the closed sides, facing in.
    void Buildings() {
        const std::string role = BuildingRole();
        for (Side s : AllSides) {
            if (_design.Open(s) || Is(Kind::Tunnel)) continue;
            const Vec2 o = Out(s), across = RightHand(o);
            for (float a = -Half + 8; a < Half - 8; a += 2) {
                const ObjectKind& kind = PickBuilding(role);
                const float w = kind.Width, depth = kind.Depth;
                const Vec2 at = o * (Half - 1.5f - depth / 2) + across * (a + w / 2);
                const float radius = std::max(w, depth) * 0.55f;
                if (a + w > Half - 2) break;
                if (!Fits(at, radius)) continue;
                Take(kind, at, -o, radius);
                a += w + (role == "house" || role == "chalet" ? 4 : 1.5f);
                a += Companion(kind, o, across, a);
            }
        }
    }
    /// A barn has its silo and a factory its chimney beside it, now and then; gives the room it takes along the side.
    float Companion(const ObjectKind& beside, const Vec2& o, const Vec2& across, float a) {
        const std::string companion = beside.Role == "barn"                ? "silo"
                                      : beside.Model == "building_factory" ? "chimney"
                                                                           : "";
        if (companion.empty() || !_dice.Below(2)) return 0;
        const ObjectKind& extra = Pick(companion);
        const float r = extra.Width / 2 + 0.5f;
        const Vec2 at = o * (Half - 3.5f - r) + across * (a + r);
        if (a + 2 * r >= Half - 2 || !Fits(at, r)) return 0;
        Take(extra, at, -o, r);
        return 2 * r + 1.5f;
    }

    /// A lamp at every other pavement node, at the kerb.
    void Lamp(const LaneNode& n, const Vec2& side) {
        const Vec2 at = n.At + side * (LaneWidth / 2 + PavementWidth + 0.3f);
        if ((_lamp++ % 2) != 0 || _space.Distance(at) <= LaneWidth / 2 + PavementWidth - 0.4f) return;
        if (!Clear(at, 1) || std::abs(at.x) >= Half - 3 || std::abs(at.y) >= Half - 3) return;
        Take(Get(Styled(Look::Centre) ? "street_lamp_twin" : "street_lamp"), at, -side, 1.f);
    }

    void Tree(const LaneNode& n, const Vec2& side) {
        const Vec2 at = n.At + side * (LaneWidth / 2 + PavementWidth + 4.5f + _dice.Unit() * 4);
        if (!Fits(at, 1.5f)) return;
        const std::string role = Styled(Look::Hills)      ? (_dice.Below(2) ? "snowtree" : "conifer")
                                 : Styled(Look::Farmland) ? (_dice.Below(2) ? "tree" : "conifer")
                                                          : "tree";
        if (!Styled(Look::Industry) || _dice.Below(3) == 0) Take(Pick(role), at, -side, 1.5f);
    }

    /// Now and then a bench on the lot behind the pavement, facing the road, with a bin beside it; in the centre a
    /// bus shelter now and then. Every third lamp's place is a bench's, in the centre and the suburbs, and only where
    /// the van keeps to the road: not by a hospital's or a fuel station's forecourt, a car wash, a toll gate or an
    /// accident's verge, where it pulls off it. A shelter stands along the road, so only its depth need keep clear of
    /// it.
    void Bench(const LaneNode& n, const Vec2& side) {
        const bool onlyRoad =
            !_design.Site && (Is(Kind::Road) || Is(Kind::Signals) || Is(Kind::Priority) || Is(Kind::Roundabout));
        if (!(Styled(Look::Suburbs) || Styled(Look::Centre)) || !onlyRoad || _lamp % 3 != 2) return;
        const bool shelter = Styled(Look::Centre) && _dice.Below(3) == 0;
        const float radius = shelter ? 2 : 1.1f;
        const Vec2 seat = n.At + side * (LaneWidth / 2 + PavementWidth + 2.4f) + n.Heading * 2.5f;
        if (!_space.Free(seat, shelter ? 0.9f : radius) || !Clear(seat, radius)) return;
        Take(Get(shelter ? "bus_stop" : "bench"), seat, -side, radius);
        const Vec2 bin = seat + n.Heading * (shelter ? 2.6f : 1.6f);
        if (Fits(bin, 0.5f)) Take(Get("bin"), bin, -side, 0.5f);
    }

    /// A few parked cars by the houses and shops.
    void ParkedCar(const LaneNode& n, const Vec2& side) {
        const Vec2 at = n.At + side * (LaneWidth / 2 + PavementWidth + 9);
        if ((Styled(Look::Suburbs) || Styled(Look::Centre)) && _dice.Below(4) == 0 && Fits(at, 2.6f))
            Take(Pick("parked"), at, n.Heading, 2.6f);
    }

    /// The verges: bushes in the suburbs between the lamps and trees beside the pavement; bales in the farmland's
    /// fields and rocks in the hills, further out.
    void Verge(const LaneNode& n, const Vec2& side) {
        const std::string verge = Styled(Look::Suburbs)    ? "bush"
                                  : Styled(Look::Farmland) ? "bale"
                                  : Styled(Look::Hills)    ? "rock"
                                                           : "";
        if (verge.empty() || _dice.Below(3) != 0) return;
        const bool bush = Styled(Look::Suburbs);
        const float out = bush ? 2.8f : 12 + _dice.Unit() * 10;
        const float along = bush ? 3 + _dice.Unit() * 2 : _dice.Unit() * 4;
        const Vec2 spot = n.At + side * (LaneWidth / 2 + PavementWidth + out) + n.Heading * along;
        for (int k = 0; k < (verge == "bale" ? 3 : 1); ++k) {
            const Vec2 where = spot + n.Heading * (2.f * float(k));
            if (!Fits(where, 1.2f)) break;
            Take(Pick(verge), where, verge == "bale" ? side : RightHand(side), 1.2f);
        }
    }

    /// The lots of the industry and the harbour: now and then a container, or two side by side, lying along the road
    /// behind the trees; only beside a plain stretch of road, where it hides no one coming at a junction.
    void Yard(const LaneNode& n, const Vec2& side) {
        if (!(Styled(Look::Industry) || Styled(Look::Harbour)) || !Is(Kind::Road) || _design.Site) return;
        if (_dice.Below(3) != 0) return;
        const float out = LaneWidth / 2 + PavementWidth + 12 + _dice.Unit() * 8;
        const int count = 1 + _dice.Below(2);
        const float apart = 2.8f;  // m between two containers' middles
        const Vec2 middle = n.At + side * (out + apart * 0.5f * float(count - 1));
        const float radius = 3.2f + apart * 0.5f * float(count - 1);
        if (!Fits(middle, radius)) return;
        for (int k = 0; k < count; ++k) Place(Pick("container"), n.At + side * (out + apart * float(k)), n.Heading);
        _taken.emplace_back(middle, radius);
    }

    void Fence(const LaneNode& n, const Vec2& side) {
        if (!Styled(Look::Farmland) || _dice.Below(3) != 0) return;
        const Vec2 at = n.At + side * (LaneWidth / 2 + PavementWidth + 1.5f);
        if (Fits(at, 0.5f)) Take(Get("fence_rail"), at, side, 2.f);
    }

    /// A road sign on the kerb to the right of the traffic that comes in by side `s`, facing it; on the pavement,
    /// clear of the lamps and trees there. The first of the distances from the centre that is clear takes it.
    void Signpost(Side s, const ObjectKind& kind, std::initializer_list<float> distances,
                  const nlohmann::json* text = nullptr) {
        const Vec2 kerb = RightHand(-Out(s)) * (CarriagewayWidth(_design.LanesOn(s)) / 2 + 1.6f);
        for (float d : distances) {
            const Vec2 at = Out(s) * d + kerb;
            if (!Clear(at, 1.2f)) continue;
            Place(kind, at, Out(s), text);
            _taken.emplace_back(at, 1.2f);
            return;
        }
    }

    /// Before every junction and roundabout a direction sign that names where a way out leads; give-way signs on the
    /// side roads of a priority junction.
    void JunctionSigns() {
        if (!Is(Kind::Signals) && !Is(Kind::Priority) && !Is(Kind::Roundabout)) return;
        const float mouth = Is(Kind::Roundabout) ? RingOuterKerb + PavementWidth : JunctionMouth(_design);
        for (Side s : _open) {
            if (Is(Kind::Priority)) Signpost(s, Pick("sign_priority"), {mouth + 2});
            const nlohmann::json text = SignRecord(_plan.DirectionText(_key, s));
            Signpost(s, Get("sign_direction"), {mouth + 7, mouth + 10, mouth + 13}, &text);
        }
    }

    /// Where a road comes in: the limit its lanes carry, where it comes from another district or from a road with
    /// another limit; a warning where a slope, a tunnel, a toll gate or the ferry lies ahead; and a board that names
    /// the hospital, fuel station or car wash that the cell holds.
    void EntrySigns() {
        if (Is(Kind::Overpass)) return;
        const auto wide = [](const CellDesign& d) {
            return std::any_of(d.Lanes.begin(), d.Lanes.end(), [](int n) { return n > 1; });
        };
        const bool hazard = Is(Kind::Slope) || Is(Kind::Tunnel) || Is(Kind::Toll) || Is(Kind::Ferry);
        const char* const facility = Is(Kind::Hospital)  ? "医院"
                                     : Is(Kind::Fuel)    ? "加油站"
                                     : Is(Kind::CarWash) ? "洗车"
                                                         : nullptr;
        for (Side s : _open) {
            const auto from = _plan._cells.find(Across(_key, s));
            if (from == _plan._cells.end()) continue;
            const bool entering = from->second.District != _cell.District;
            const bool limitChanges = wide(from->second.Design) != wide(_design);
            if (entering || limitChanges)
                Signpost(s, Get(wide(_design) ? "sign_speed_60" : "sign_speed"), {Half - 6, Half - 9, Half - 12});
            if (hazard && from->second.Design.Type != _design.Type)
                Signpost(s, Get("sign_warning"), {Half - 10, Half - 13, Half - 16});
            if (facility) {
                const nlohmann::json text = SignRecord(facility, Board::Info);
                Signpost(s, Get("sign_info"), {Half - 14, Half - 17, Half - 20}, &text);
            }
        }
    }

    /// Where the weather changes as the van drives in: no rain or snow falls inside a tunnel, and it falls again
    /// outside its portals; crossing into the snowy hills the rain turns to snow, and back to rain out of them.
    void WeatherZones() {
        const bool snowy = Styled(Look::Hills);
        const auto zone = [&](const Vec2& at, const Vec2& facing, bool outdoors) {
            const nlohmann::json weather = nlohmann::json::array({outdoors ? 1 : 0, snowy ? 2 : 1});
            Place(Get("effect_zone"), at, facing, &weather);
        };
        if (Is(Kind::Tunnel))
            for (Side s : _open) {
                zone(Out(s) * (TunnelLength / 2 - 6), Out(s), false);
                zone(Out(s) * (TunnelLength / 2 + 8), Out(s), true);
            }
        for (Side s : _open) {
            const auto next = _plan._cells.find(Across(_key, s));
            if (next != _plan._cells.end() && (next->second.Design.Style == Look::Hills) != snowy)
                zone(Out(s) * (Half - 4), Out(s), true);
        }
    }

    const TownPlan& _plan;
    const Key _key;
    PlanCell& _cell;
    const CellDesign& _design;
    const RoadSpace _space;
    Dice _dice;
    const LaneGraph _lanes;
    std::vector<Side> _open;
    std::vector<std::pair<Vec2, float>> _taken;  ///< Footprint centres and radii.
    int _index = 0;
    int _lamp = 0;  ///< Pavement nodes passed; a lamp stands at every other one, a bench at every third.
};

void TownPlan::Furnish() {
    for (auto& [key, cell] : _cells) Furnisher(*this, key, cell).Run();
}

}  // namespace bly::town
