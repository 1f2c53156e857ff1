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

void TownPlan::Furnish() {
    for (auto& [key, cell] : _cells) {
        const CellDesign& design = cell.Design;
        RoadSpace space(design);
        Dice dice(cell.X, cell.Y);
        std::vector<std::pair<Vec2, float>> taken;  // footprint centres and radii
        int idx = 0;
        const auto place = [&](const ObjectKind& kind, const Vec2& at, const Vec2& facing,
                               const nlohmann::json* custom = nullptr) {
            const Vec3 local = Local(at, 0);
            nlohmann::json record = nlohmann::json::array(
                {idx, kind.Id, std::lround(local.x), std::lround(local.z), std::lround(YawOf(facing)) % 360});
            const int height = static_cast<int>(std::floor(design.Type == Kind::Overpass ? 0 : design.Height(at)));
            if (height != 0) record.insert(record.end(), {height, 0, 0});
            if (custom) record.push_back(*custom);
            cell.Assets.push_back(record);
            return idx++;
        };
        const auto fits = [&](const Vec2& at, float radius) {
            if (!space.Free(at, radius)) return false;
            for (const auto& [p, r] : taken)
                if (glm::length(p - at) < r + radius) return false;
            return true;
        };
        const auto pick = [&](const std::string& role) -> const ObjectKind& {
            const auto list = _objects.WithRole(role);
            return *list[dice.Below(static_cast<int>(list.size()))];
        };

        // The kind's own objects first: they own the destination markers.
        std::vector<Side> open;
        for (Side s : AllSides)
            if (design.Open(s)) open.push_back(s);
        if (design.Site) {
            const Patient* patient = nullptr;
            for (const Patient& p : _patients)
                if (p.Cell == cell.Key()) patient = &p;
            // Beside the first lane's middle, on the verge, facing the road.
            const LaneGraph lanes = BuildLanes(design);
            const LaneNode* mid = lanes.Find(lanes.Markers.front().Waypoint);
            const Vec2 side = RightHand(mid->Heading);
            const Vec2 at = mid->At + side * (LaneWidth / 2 + PavementWidth + 3);
            nlohmann::json custom = nlohmann::json::array({patient->Number, patient->Name, -1, -1, {-1}});
            cell.Destinations.push_back(place(_objects.Get("accident_site"), at, -side, &custom));
            taken.emplace_back(at, 6.f);
        }
        if (design.Type == Kind::Hospital || design.Type == Kind::Fuel || design.Type == Kind::CarWash) {
            const Vec2 f = Out(design.Facility);
            const std::string name = design.Type == Kind::Hospital ? "hospital"
                                     : design.Type == Kind::Fuel ? (dice.Below(2) ? "fuel_station" : "fuel_station_red")
                                                                 : "car_wash";
            const ObjectKind& kind = _objects.Get(name);
            const Vec2 at = f * (Half - 2 - kind.Depth / 2 - (design.Type == Kind::Fuel ? 24 : 0));
            const int building = place(kind, design.Type == Kind::Fuel ? f * 24.f : at, -f);
            if (design.Type == Kind::Hospital) {
                cell.Destinations.push_back(building);
                if (design.Home) {
                    const ObjectKind& garage = _objects.Get("garage");
                    const Vec2 g = f * (Half - 2 - garage.Depth / 2) + RightHand(f) * 26.f;
                    place(garage, g, -f);
                    taken.emplace_back(g, 11.f);
                    const Vec2 tree = f * 31.f - RightHand(f) * 11.f;  // by the door, beside the arrival bay
                    place(_objects.Get("xmas_tree"), tree, -f);
                    taken.emplace_back(tree, 3.f);
                }
            } else if (design.Type == Kind::Fuel) {
                cell.Destinations.push_back(building);
            }
            taken.emplace_back(at, std::max(kind.Width, kind.Depth) / 2 + 1);
            taken.emplace_back(f * 24.f, 13.f);
            // The drive in from the road's edge: no lamp or tree stands in the way of a van that turns in.
            taken.emplace_back(f * 8.f, 4.5f);
        }
        // A tree in the middle of a roundabout's island; the centre's roundabout is its square, where a festive tree
        // stands beside it.
        if (design.Type == Kind::Roundabout) {
            place(_objects.Get("tree_island"), {0, 0}, Out(Side::S));
            if (design.Style == Look::Centre)
                place(_objects.Get("xmas_tree_island"), (Out(Side::S) + Out(Side::W)) * 5.f, Out(Side::S));
        }
        if (design.Type == Kind::Toll || design.Type == Kind::Ferry) {
            // One barrier for each way, across its own half of the road at the canopy or the quay.
            const Vec2 d = Out(open[1]);
            const float along = design.Type == Kind::Ferry ? 30 : 4;
            const bool priced = cell.Road == '$';
            nlohmann::json custom = nlohmann::json::array({design.Type == Kind::Ferry,
                                                           design.Type == Kind::Ferry ? 0.2
                                                           : priced                   ? 0.1
                                                                                      : 0.0,
                                                           true});
            const float w = CarriagewayWidth(design.LanesOn(open[0])) / 4;
            place(_objects.Get("toll_gate"), d * -along + RightHand(d) * w, d, &custom);
            place(_objects.Get("toll_gate"), d * along - RightHand(d) * w, -d, &custom);
        }
        if (design.Type == Kind::Ferry) continue;

        // A gantry crane on the quay of the harbour's first closed side now and then, before the sheds take the
        // room; its jib reaches out over the docks' water beyond the rim.
        if (design.Style == Look::Harbour && design.Type != Kind::Tunnel && dice.Below(2) == 0) {
            for (Side s : AllSides) {
                if (design.Open(s)) continue;
                const Vec2 at = Out(s) * (Half - 9) + RightHand(Out(s)) * 20.f;
                if (fits(at, 6)) {
                    place(_objects.Get("harbour_crane"), at, Out(s));
                    taken.emplace_back(at, 7.f);
                }
                break;
            }
        }
        // Buildings along the closed sides, facing in.
        const std::string role = [&]() -> std::string {
            switch (design.Style) {
                case Look::Centre:
                    return dice.Below(3) == 0 ? "office" : dice.Below(2) ? "shop" : "flats";
                case Look::Industry:
                    return "industry";
                case Look::Harbour:
                    return "harbour";
                case Look::Farmland:
                    return "farm";
                case Look::Hills:
                    return "chalet";
                default:
                    return dice.Below(4) == 0 ? "flats" : "house";
            }
        }();
        for (Side s : AllSides) {
            if (design.Open(s) || design.Type == Kind::Tunnel) continue;
            const Vec2 o = Out(s), across = RightHand(o);
            for (float a = -Half + 8; a < Half - 8; a += 2) {
                const ObjectKind& kind = role == "farm"                 ? pick(dice.Below(3) ? "barn" : "house")
                                         : role == "harbour"            ? pick(dice.Below(3) == 0 ? "industry"
                                                                               : dice.Below(2)    ? "shed"
                                                                                                  : "container")
                                         : role == "chalet"             ? pick(dice.Below(4) ? "chalet" : "house")
                                         : design.Style == Look::Centre ? pick(dice.Below(3) == 0 ? "office"
                                                                               : dice.Below(2)    ? "shop"
                                                                                                  : "flats")
                                                                        : pick(role);
                const float w = kind.Width, depth = kind.Depth;
                const Vec2 at = o * (Half - 1.5f - depth / 2) + across * (a + w / 2);
                const float radius = std::max(w, depth) * 0.55f;
                if (a + w > Half - 2) break;
                if (!fits(at, radius)) continue;
                place(kind, at, -o);
                taken.emplace_back(at, radius);
                a += w + (role == "house" || role == "chalet" ? 4 : 1.5f);
                // A barn has its silo and a factory its chimney beside it, now and then.
                const std::string companion = kind.Role == "barn"                ? "silo"
                                              : kind.Model == "building_factory" ? "chimney"
                                                                                 : "";
                if (!companion.empty() && dice.Below(2)) {
                    const ObjectKind& extra = pick(companion);
                    const float r = extra.Width / 2 + 0.5f;
                    const Vec2 beside = o * (Half - 3.5f - r) + across * (a + r);
                    if (a + 2 * r < Half - 2 && fits(beside, r)) {
                        place(extra, beside, -o);
                        taken.emplace_back(beside, r);
                        a += 2 * r + 1.5f;
                    }
                }
            }
        }
        // Trees and lamps beside the lanes, and a few parked cars by the houses.
        const LaneGraph lanes = BuildLanes(design);
        int lamp = 0;
        for (const LaneNode& n : lanes.Nodes) {
            if (n.Name[0] != 'P' || n.Height != design.Height(n.At)) continue;
            const Vec2 side = RightHand(n.Heading);
            const Vec2 at = n.At + side * (LaneWidth / 2 + PavementWidth + 0.3f);
            if ((lamp++ % 2) == 0 && space.Distance(at) > LaneWidth / 2 + PavementWidth - 0.4f) {
                {
                    bool clear = true;
                    for (const auto& [p, r] : taken)
                        if (glm::length(p - at) < r + 1) clear = false;
                    if (clear && std::abs(at.x) < Half - 3 && std::abs(at.y) < Half - 3) {
                        place(_objects.Get(design.Style == Look::Centre ? "street_lamp_twin" : "street_lamp"), at,
                              -side);
                        taken.emplace_back(at, 1.f);
                    }
                }
            }
            const Vec2 tree = n.At + side * (LaneWidth / 2 + PavementWidth + 4.5f + dice.Unit() * 4);
            if (fits(tree, 1.5f)) {
                const std::string treeRole = design.Style == Look::Hills      ? (dice.Below(2) ? "snowtree" : "conifer")
                                             : design.Style == Look::Farmland ? (dice.Below(2) ? "tree" : "conifer")
                                                                              : "tree";
                if (design.Style != Look::Industry || dice.Below(3) == 0) {
                    place(pick(treeRole), tree, -side);
                    taken.emplace_back(tree, 1.5f);
                }
            }
            // Now and then a bench on the lot behind the pavement, facing the road, with a bin beside it; in the
            // centre a bus shelter now and then. Every third lamp's place is a bench's, in the centre and the
            // suburbs, and only where the van keeps to the road: not by a hospital's or a fuel station's forecourt,
            // a car wash, a toll gate or an accident's verge, where it pulls off it. A shelter stands along the road,
            // so only its depth need keep clear of it.
            const bool onlyRoad = !design.Site && (design.Type == Kind::Road || design.Type == Kind::Signals ||
                                                   design.Type == Kind::Priority || design.Type == Kind::Roundabout);
            if ((design.Style == Look::Suburbs || design.Style == Look::Centre) && onlyRoad && lamp % 3 == 2) {
                const bool shelter = design.Style == Look::Centre && dice.Below(3) == 0;
                const float radius = shelter ? 2 : 1.1f;
                const Vec2 seat = n.At + side * (LaneWidth / 2 + PavementWidth + 2.4f) + n.Heading * 2.5f;
                if (space.Free(seat, shelter ? 0.9f : radius)) {
                    bool clear = true;
                    for (const auto& [p, r] : taken)
                        if (glm::length(p - seat) < r + radius) clear = false;
                    if (clear) {
                        place(_objects.Get(shelter ? "bus_stop" : "bench"), seat, -side);
                        taken.emplace_back(seat, radius);
                        const Vec2 bin = seat + n.Heading * (shelter ? 2.6f : 1.6f);
                        if (fits(bin, 0.5f)) {
                            place(_objects.Get("bin"), bin, -side);
                            taken.emplace_back(bin, 0.5f);
                        }
                    }
                }
            }
            const Vec2 car = n.At + side * (LaneWidth / 2 + PavementWidth + 9);
            if ((design.Style == Look::Suburbs || design.Style == Look::Centre) && dice.Below(4) == 0 &&
                fits(car, 2.6f)) {
                place(pick("parked"), car, n.Heading);
                taken.emplace_back(car, 2.6f);
            }
            // The verges: bushes in the suburbs, bales in the farmland's fields, rocks in the hills.
            const std::string verge = design.Style == Look::Suburbs    ? "bush"
                                      : design.Style == Look::Farmland ? "bale"
                                      : design.Style == Look::Hills    ? "rock"
                                                                       : "";
            if (!verge.empty() && dice.Below(3) == 0) {
                // Bushes stand between the lamps and trees beside the pavement; bales and rocks further out.
                const bool bush = design.Style == Look::Suburbs;
                const float out = bush ? 2.8f : 12 + dice.Unit() * 10;
                const float along = bush ? 3 + dice.Unit() * 2 : dice.Unit() * 4;
                const Vec2 spot = n.At + side * (LaneWidth / 2 + PavementWidth + out) + n.Heading * along;
                for (int k = 0; k < (verge == "bale" ? 3 : 1); ++k) {
                    const Vec2 where = spot + n.Heading * (2.f * float(k));
                    if (!fits(where, 1.2f)) break;
                    place(pick(verge), where, verge == "bale" ? side : RightHand(side));
                    taken.emplace_back(where, 1.2f);
                }
            }
            if (design.Style == Look::Farmland && dice.Below(3) == 0) {
                const Vec2 fence = n.At + side * (LaneWidth / 2 + PavementWidth + 1.5f);
                if (fits(fence, 0.5f)) {
                    place(_objects.Get("fence_rail"), fence, side);
                    taken.emplace_back(fence, 2.f);
                }
            }
        }
        // Road signs, each on the kerb to the right of the traffic that comes in by an open side and facing it.
        // On the pavement, clear of the lamps and trees there; the first of the distances from the centre that is
        // clear takes it.
        const auto clear = [&](const Vec2& at) {
            for (const auto& [p, r] : taken)
                if (glm::length(p - at) < r + 1.2f) return false;
            return true;
        };
        const auto signpost = [&](Side s, const ObjectKind& kind, std::initializer_list<float> distances,
                                  const nlohmann::json* text = nullptr) {
            const Vec2 kerb = RightHand(-Out(s)) * (CarriagewayWidth(design.LanesOn(s)) / 2 + 1.6f);
            for (float d : distances) {
                const Vec2 at = Out(s) * d + kerb;
                if (!clear(at)) continue;
                place(kind, at, Out(s), text);
                taken.emplace_back(at, 1.2f);
                return;
            }
        };
        const bool junction = design.Type == Kind::Signals || design.Type == Kind::Priority;
        if (junction || design.Type == Kind::Roundabout) {
            // Before every junction and roundabout a direction sign that names where a way out leads; give-way
            // signs on the side roads of a priority junction.
            const float mouth = design.Type == Kind::Roundabout ? RingOuterKerb + PavementWidth : JunctionMouth(design);
            for (Side s : open) {
                if (design.Type == Kind::Priority) signpost(s, pick("sign_priority"), {mouth + 2});
                const nlohmann::json text = SignRecord(DirectionText(key, s));
                signpost(s, _objects.Get("sign_direction"), {mouth + 7, mouth + 10, mouth + 13}, &text);
            }
        }
        // Where a road comes in: the limit its lanes carry, where it comes from another district or from a road
        // with another limit; a warning where a slope, a tunnel, a toll gate or the ferry lies ahead; and a board
        // that names the hospital, fuel station or car wash that the cell holds.
        const auto wide = [](const CellDesign& d) {
            return std::any_of(d.Lanes.begin(), d.Lanes.end(), [](int n) { return n > 1; });
        };
        const bool hazard = design.Type == Kind::Slope || design.Type == Kind::Tunnel || design.Type == Kind::Toll ||
                            design.Type == Kind::Ferry;
        const char* const facility = design.Type == Kind::Hospital  ? "医院"
                                     : design.Type == Kind::Fuel    ? "加油站"
                                     : design.Type == Kind::CarWash ? "洗车"
                                                                    : nullptr;
        if (design.Type != Kind::Overpass)
            for (Side s : open) {
                const auto from = _cells.find(Across(key, s));
                if (from == _cells.end()) continue;
                const bool entering = from->second.District != cell.District;
                const bool limitChanges = wide(from->second.Design) != wide(design);
                if (entering || limitChanges)
                    signpost(s, _objects.Get(wide(design) ? "sign_speed_60" : "sign_speed"),
                             {Half - 6, Half - 9, Half - 12});
                if (hazard && from->second.Design.Type != design.Type)
                    signpost(s, _objects.Get("sign_warning"), {Half - 10, Half - 13, Half - 16});
                if (facility) {
                    const nlohmann::json text = SignRecord(facility, Board::Info);
                    signpost(s, _objects.Get("sign_info"), {Half - 14, Half - 17, Half - 20}, &text);
                }
            }
        // Where the weather changes as the van drives in: no rain or snow falls inside a tunnel, and it falls again
        // outside its portals; crossing into the snowy hills the rain turns to snow, and back to rain out of them.
        const bool snowy = design.Style == Look::Hills;
        const auto zone = [&](const Vec2& at, const Vec2& facing, bool outdoors) {
            const nlohmann::json weather = nlohmann::json::array({outdoors ? 1 : 0, snowy ? 2 : 1});
            place(_objects.Get("effect_zone"), at, facing, &weather);
        };
        if (design.Type == Kind::Tunnel)
            for (Side s : open) {
                zone(Out(s) * (TunnelLength / 2 - 6), Out(s), false);
                zone(Out(s) * (TunnelLength / 2 + 8), Out(s), true);
            }
        for (Side s : open) {
            const auto next = _cells.find(Across(key, s));
            if (next != _cells.end() && (next->second.Design.Style == Look::Hills) != snowy)
                zone(Out(s) * (Half - 4), Out(s), true);
        }
    }
}

}  // namespace bly::town
