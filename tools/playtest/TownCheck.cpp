// --check-assets: the town keeps its rules. Every open side meets an open side with the same lanes and height;
// from every lane the game's own route search reaches every patient, and from every patient a hospital and a fuel
// station.
//
// Reaching is shown through one reference: the home hospital's cell entered from its drive. When every lane reaches
// it and it reaches every patient, every lane reaches every patient (a route's end is the state the next one starts
// from). Lanes that cannot use the reference are searched against every patient directly.

#include <cmath>
#include <nlohmann/json.hpp>
#include <set>

#include <fmt/format.h>

#include "data/GameLayers.h"
#include "platform/core/Assets.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Template.h"
#include "playtest/AssetCheck.h"
#include "playtest/Features.h"
#include "traffic/TrafficWaypoint.h"
#include "world/ZoAsset.h"
#include "world/ZoCell.h"
#include "world/ZoCellData.h"
#include "world/ZoDestination.h"
#include "world/ZoIntersection.h"
#include "world/ZoManager.h"

namespace bly {

namespace {

constexpr const char* TownManager = "town/manager";
constexpr const char* TownMap = "Assets/Maps/town.zo";
constexpr const char* PatientTable = "maps/BLYData.json";
// Cell "0_2", the reference that Reach routes through; Facilities tests that it is a hospital open
// to the south.
constexpr int HomeX = 0, HomeY = 2;
constexpr float HeightTolerance = 0.25f;  ///< metres

// One row of the patient table, keyed by the patient's number: element 0 is the cell key, 1 the
// category and 2 the access side as a ZoDirection value. Access is the side by which a route has
// to enter the cell. The category goes into _categories and is not kept here.
struct PatientRow {
    int Number = 0;
    Grid::Coord Cell;
    ZoDirection Access = ZoDirection::None;
};

/// The height of a template's road where it leaves by `side`, from the lanes there.
float SideHeight(const ZoCell& cell, ZoDirection side) {
    // The first lane present speaks for the whole side, entries before exits. The height is local
    // to the template, so callers add the cell's altitude.
    for (const auto* lanes : {&cell.TrafficEntries(side), &cell.TrafficExits(side)})
        for (const auto& w : *lanes)
            if (w) return w->Object().LocalPosition().y;
    return 0;
}

// Checks a loaded town in four passes and files what it finds with the AssetCheck. A broken rule
// is reported and the pass goes on where it can, so one run lists many faults. It holds references
// only: the check and the manager must outlive it.
class TownRules {
public:
    TownRules(AssetCheck& check, ZoManager& manager) : _check(check), _m(manager) {}

    void Run() {
        // Must come first: Reach searches routes to the patients gathered here. The totals are
        // written after all passes, once the counters are final.
        ReadPatients();
        Sides();
        Facilities();
        Reach();
        _check.Counts["cells"] = static_cast<int>(_m.Cells().size());
        _check.Counts["cell_templates"] = static_cast<int>(_m.Prefabs().All().size());
        _check.Counts["object_templates"] = static_cast<int>(_m.Assets.size());
        _check.Counts["patients"] = static_cast<int>(_patients.size());
        _check.Counts["hospitals"] = _hospitals;
        _check.Counts["fuel_stations"] = _fuel;
        _check.Counts["unreachable"] = _unreachable;
    }

private:
    const ZoCell* Template(const ZoCellData& record) const { return _m.Prefabs().Find(record.prefabid); }

    void ReadPatients() {
        const Json table = ReadJsonAsset(PatientTable);
        for (const auto& [key, row] : table.items()) {
            PatientRow p;
            p.Number = std::stoi(key);
            const auto cell = Grid::ParseKey(row.at(0).get<std::string>());
            // Such a patient is left out of _patients, because the route searches later need a
            // cell that exists. It therefore does not count towards the 200 below either.
            if (!cell || !_m.Map().Find(*cell)) {
                _check.Problem(fmt::format("{}: patient {} lies in no cell of the map", PatientTable, key));
                continue;
            }
            p.Cell = *cell;
            p.Access = static_cast<ZoDirection>(row.at(2).get<int>());
            const int category = row.at(1).get<int>();
            // A wrong category is reported, but the patient stays in the list, since its routes
            // can still be checked.
            if (category < 1 || category > 3) _check.Problem("patient " + key + " has no category 1 to 3");
            _categories.insert(category);
            _patients.push_back(p);
        }
        if (_patients.size() < 200) _check.Problem("the town has fewer than 200 patients");
        if (_categories.size() < 3) _check.Problem("the patients do not cover the three categories");
        bool first = false;
        for (const PatientRow& p : _patients) first = first || (p.Number == 146 && p.Cell == Grid::Coord{0, 1});
        if (!first) _check.Problem("patient 146 does not lie in cell 0_1");
        for (const char* key : {"0_0", "0_1", "0_2"})
            if (!_m.Map().Find(key)) _check.Problem(std::string("the map has no cell ") + key);
    }

    // Compares each open side with the neighbour it leads to. Two cells that meet are compared
    // twice, once from each, which is why a closed side can be skipped: if the neighbour is open
    // towards it, the neighbour's own turn reports that.
    void Sides() {
        for (const auto& [key, record] : _m.Cells()) {
            const ZoCell* t = Template(*record);
            if (!t) {
                _check.Problem("cell " + key + ": no template " + std::to_string(record->prefabid));
                continue;
            }
            if (t->Object().Layer != GroundLayer)
                _check.Problem("cell template " + t->Object().Name + " is not on the ground layer");
            const Grid::Coord at = *Grid::ParseKey(key);
            for (ZoDirection side : SideOrder) {
                if (!t->IsExit(side)) continue;
                const Grid::Coord n = Grid::Neighbour(at, side);
                const ZoCellData* other = _m.Map().Find(n);
                const ZoCell* o = other ? Template(*other) : nullptr;
                const std::string where = "cell " + key + " " + std::string(SideName(side));
                if (!o || !o->IsExit(Opposite(side))) {
                    _check.Problem(where + " leads to no open side");
                    continue;
                }
                // Exits are matched with the other cell's entries, because a car leaving here
                // arrives there. Two lanes out to the east need two lanes in from the west next
                // door, and the same holds for the way back.
                if (ZoCell::LaneCount(t->TrafficExits(side)) != ZoCell::LaneCount(o->TrafficEntries(Opposite(side))) ||
                    ZoCell::LaneCount(t->TrafficEntries(side)) != ZoCell::LaneCount(o->TrafficExits(Opposite(side))))
                    _check.Problem(where + " meets " + Grid::Key(n) + " with other lanes");
                // World height is the cell's altitude plus the road's height in its template.
                // Altitude 4 with a road at 0.5 gives 4.5; against a neighbour at 4.25 the step is
                // 0.25, which still passes, while 4.2 would be reported.
                const float here = record->altitude + SideHeight(*t, side);
                const float there = other->altitude + SideHeight(*o, Opposite(side));
                if (std::abs(here - there) > HeightTolerance)
                    _check.Problem(where + " meets " + Grid::Key(n) + " at another height");
            }
        }
        for (const Ref<ZoAsset>& asset : _m.Assets)
            if (asset && asset->Type == ZoAssetType::Building && asset->DrawDistance != ZoDrawDistance::Always)
                _check.Problem("building " + asset->Object().Name + " is not drawn at every distance");
    }

    void Facilities() {
        for (const auto& [key, record] : _m.Cells()) {
            const ZoCell* t = Template(*record);
            if (!t || !record->destinations) continue;
            // destassets and Destinations run in parallel, one slot per index, so the loop ends
            // with the shorter. A slot counts only when the record gives it an asset that is not
            // negative and the template has a destination there.
            for (size_t i = 0; i < record->destassets.size() && i < t->Destinations.size(); ++i) {
                if (record->destassets[i] < 0 || !t->Destinations[i]) continue;
                if (t->Destinations[i]->Type == ZoDestinationType::ZoDestination3) ++_hospitals;
                if (t->Destinations[i]->Type == ZoDestinationType::ZoDestination4) ++_fuel;
            }
        }
        if (_hospitals < 5) _check.Problem("the town has fewer than 5 hospitals");
        if (_fuel < 8) _check.Problem("the town has fewer than 8 fuel stations");
        const ZoCellData* home = _m.Map().Find(Grid::Coord{HomeX, HomeY});
        const ZoCell* t = home ? Template(*home) : nullptr;
        // Reach enters this cell by its south side, so a different cell type or a closed drive
        // would undermine the reference.
        if (!t || !dynamic_cast<const ZoHospitalCell*>(t) || !t->IsExit(ZoDirection::ZoSouth))
            _check.Problem("cell 0_2 is not a hospital whose drive leads out to the south");
    }

    /// Loads a cell alone, hands it to `use`, and gives it back.
    template <class F>
    void WithCell(Grid::Coord c, F&& use) {
        ZoCell* cell = _m.GetCell(c.X, c.Y, -1, ZoDirection::ZoEast);
        if (!cell) {
            _check.Problem("cell " + Grid::Key(c) + " cannot be loaded");
            return;
        }
        // The cell is valid only during this call; nothing that points into it may be kept after
        // the release.
        use(*cell);
        _m.ReleaseCell(*cell);
    }

    bool Routes(const TrafficWaypoint& from, Grid::Coord to, ZoDirection entry) {
        const RouteStep step = _m.FindRouteToCell(to.X, to.Y, entry, from, ZoDestinationType::ZoDestination1, false);
        // A step without a path counts as no route.
        return step && !step->path.empty();
    }

    void Reach() {
        const Grid::Coord home{HomeX, HomeY};
        // Without the home cell there is no reference to search from; Facilities has already
        // reported it.
        if (!_m.Map().Find(home)) return;
        // The reference reaches every patient.
        std::vector<const PatientRow*> missed;
        // The pointers collected in missed stay valid because _patients no longer grows after
        // ReadPatients. If the drive has no lane, the pass stops with one problem and no patient
        // is counted as unreachable.
        WithCell(home, [&](ZoCell& cell) {
            const auto& drive = cell.TrafficEntries(ZoDirection::ZoSouth);
            if (drive.empty() || !drive.front()) {
                _check.Problem("the home hospital has no lane in from the south");
                return;
            }
            for (const PatientRow& p : _patients)
                if (!(p.Cell == home) && !Routes(*drive.front(), p.Cell, p.Access)) missed.push_back(&p);
        });
        for (const PatientRow* p : missed) {
            _check.Problem("patient " + std::to_string(p->Number) + " cannot be reached from the home hospital");
            ++_unreachable;
        }
        // Every lane reaches the reference, or, in the reference cell, every patient.
        std::vector<ZoRoadData> entries;
        for (const auto& [key, record] : _m.Cells()) {
            const Grid::Coord c = *Grid::ParseKey(key);
            WithCell(c, [&](ZoCell& cell) {
                cell.GetAllTrafficEntries(entries);
                // One search settles a lane that reaches the reference. With 200 patients, a lane
                // that does not costs up to 200 searches, so the shortcut has to be tried first.
                for (const ZoRoadData& lane : entries) {
                    if (!lane.waypoint) continue;
                    // A lane whose road runs through the reference cell cannot end there by its drive; such
                    // lanes, and those of the reference cell, are searched against every patient.
                    if (c != home && Routes(*lane.waypoint, home, ZoDirection::ZoSouth)) continue;
                    // These lanes come in by the reference side itself, which the first pass
                    // searched from.
                    if (c == home && lane.direction == ZoDirection::ZoSouth) continue;
                    for (const PatientRow& p : _patients)
                        if (!(p.Cell == c) && !Routes(*lane.waypoint, p.Cell, p.Access)) {
                            _check.Problem("lane " + lane.waypoint->Object().Name + " of cell " + key +
                                           " cannot reach patient " + std::to_string(p.Number));
                            // Counts failed pairs, not lanes: one lane cut off from three patients
                            // adds 3.
                            ++_unreachable;
                        }
                }
            });
        }
        // From every patient to a hospital and a fuel station, as the job does.
        for (const PatientRow& p : _patients)
            WithCell(p.Cell, [&](ZoCell& cell) {
                // The route starts at the waypoint of the cell's patient site. If several
                // destinations have that type, the last one is used.
                const TrafficWaypoint* site = nullptr;
                for (const Ref<ZoDestination>& d : cell.Destinations)
                    if (d && d->Type == ZoDestinationType::ZoDestination1) site = d->Waypoint.Get();
                if (!site) {
                    _check.Problem("patient " + std::to_string(p.Number) + "'s cell has no site");
                    ++_unreachable;
                    return;
                }
                // Both services are searched from the same site, so a patient can add up to 2 to
                // the unreachable count.
                for (ZoDestinationType type : {ZoDestinationType::ZoDestination3, ZoDestinationType::ZoDestination4})
                    if (_m.FindDestinationRoute(cell, site, type, 1).empty()) {
                        _check.Problem("from patient " + std::to_string(p.Number) + " no " +
                                       (type == ZoDestinationType::ZoDestination3 ? "hospital" : "fuel station") +
                                       " can be reached");
                        ++_unreachable;
                    }
            });
    }

    AssetCheck& _check;
    ZoManager& _m;
    std::vector<PatientRow> _patients;
    std::set<int> _categories;
    // _unreachable mixes failed searches from all three stages of Reach with patients whose cell
    // has no site.
    int _hospitals = 0, _fuel = 0, _unreachable = 0;
};

}  // namespace

// Builds the manager from its template, loads the map into it and runs the rules on the result.
// The map has to be loaded before Run, which reads its cells, and the world is destroyed last
// because the manager is a component of it. A missing manager or map is thrown as an AssetError
// out of the Try body, so no rule runs on a half-built town.
void CheckTown(AssetCheck& check) {
    check.Try([&] {
        SceneObject& world = Instantiate(LoadTemplate(TownManager));
        ZoManager* manager = world.Get<ZoManager>();
        if (!manager) throw AssetError(std::string("templates/") + TownManager + ".json: no ZoManager");
        if (!manager->LoadWorld(TownMap)) throw AssetError(std::string(TownMap) + ": the town's map does not load");
        TownRules(check, *manager).Run();
        Shared<Scene>().DestroyNow(world);
    });
}

}  // namespace bly
