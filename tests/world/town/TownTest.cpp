// The generated town: it streams and routes in the game, and the generator keeps its own rules.

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>

#include "platform/scene/Scene.h"
#include "platform/scene/Template.h"
#include "town/LaneGraph.h"
#include "town/RoadMesh.h"
#include "town/SignTexts.h"
#include "town/Town.h"
#include "town/TownPlan.h"
#include "world/WorldTest.h"
#include "world/ZoClimate.h"
#include "world/ZoDestination.h"
#include "world/ZoEffectManager.h"
#include "world/ZoIntersection.h"
#include "world/ZoPlayer.h"

namespace bly {
namespace {

std::filesystem::path SourceDir() {
    std::filesystem::path here = __FILE__;
    if (here.is_relative()) here = std::filesystem::read_symlink("/proc/self/exe").parent_path() / here;
    return here.parent_path().parent_path().parent_path().parent_path();
}

std::string Read(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

town::TownInputs Inputs(const std::filesystem::path& plan) {
    const std::filesystem::path root = SourceDir();
    town::TownInputs in;
    in.Plan = plan;
    in.Palette = root / "assets/recipes/palette.json";
    in.TownPalette = root / "assets/town/palette.json";
    in.KitTown = root / "assets/recipes/town.json";
    return in;
}

town::ObjectCatalogue Objects() {
    return town::ObjectCatalogue(nlohmann::json::parse(Read(SourceDir() / "assets/recipes/town.json")));
}

/// A ring road round the home hospital's drive; the three rows may be replaced.
std::string SmallPlan(const std::string& top = "*-H-*", const std::string& middle = "|.|.|",
                      const std::string& bottom = "*-x-*", int patients = 3) {
    return "origin 2 2\npatients " + std::to_string(patients) + "\nroads\n" + top + "\n" + middle + "\n" + bottom +
           "\n";
}

/// Calls `visit(cell key, record)` for every object the plan's main map places.
template <typename Visit>
void EachPlaced(const town::TownPlan& plan, Visit visit) {
    const auto maps = plan.MapDocuments(plan.Designs());
    for (const auto& [key, cell] : maps.at("town")["Cells"].items())
        for (const auto& record : cell.value("assets", nlohmann::ordered_json::array())) visit(key, record);
}

class TownTest : public GameTest {
protected:
    ZoManager& LoadTown() {
        SceneObject& world = Instantiate(LoadTemplate("town/manager"));
        _manager = world.Get<ZoManager>();
        EXPECT_TRUE(_manager->LoadWorld("Assets/Maps/town.zo"));
        return *_manager;
    }
    ZoManager* _manager = nullptr;
};

TEST_F(TownTest, FirstJobStreamsInAndRoutesFromTheHomeHospital) {
    ZoManager& m = LoadTown();
    m.InitializeSpawn("0_2", ZoDirection::ZoSouth);
    ASSERT_TRUE(m.SpawnWaypoint());
    auto* home = dynamic_cast<ZoHospitalCell*>(m.GetCell(0, 2, -1, ZoDirection::ZoEast));
    ASSERT_TRUE(home);
    ASSERT_TRUE(home->Spawn);

    // The player stands at the hospital's drive: the cells around stream in and link their lanes.
    SceneObject& player = CreateObject("Player");
    player.SetPosition(home->Spawn->Position());
    auto& vehicle = player.Add<FakeVehicle>();
    vehicle.At = m.SpawnWaypoint();
    player.Add<ZoPlayer>();
    m.InitializePlayer(*player.Get<ZoPlayer>());
    RunSeconds(3);
    ASSERT_TRUE(m.IsCellVisible("0_1"));
    EXPECT_FALSE(home->IsLoading());
    ZoCell* south = home->South();
    ASSERT_TRUE(south);
    const auto& exit = home->TrafficExits(ZoDirection::ZoSouth).front();
    ASSERT_EQ(exit->Destinations.size(), 1u);
    EXPECT_EQ(exit->Destinations.front().Get(), south->TrafficEntries(ZoDirection::ZoNorth).front().Get());

    // Patient 146 lies one cell down the drive; from there a hospital and a fuel station are found.
    const RouteStep route =
        m.FindRouteToCell(0, 1, ZoDirection::All, *m.SpawnWaypoint(), ZoDestinationType::ZoDestination1, true);
    ASSERT_TRUE(route);
    ASSERT_EQ(route->path.size(), 2u);
    EXPECT_EQ(route->path.back()->entry, ZoDirection::ZoNorth);
    const ZoDestination* site = nullptr;
    for (const auto& d : south->Destinations)
        if (d && d->Type == ZoDestinationType::ZoDestination1) site = d.Get();
    ASSERT_TRUE(site);
    ASSERT_TRUE(site->Asset) << "the accident site is placed on the marker";
    EXPECT_FALSE(m.FindDestinationRoute(*south, site->Waypoint.Get(), ZoDestinationType::ZoDestination3, 1).empty());
    EXPECT_FALSE(m.FindDestinationRoute(*south, site->Waypoint.Get(), ZoDestinationType::ZoDestination4, 1).empty());
}

TEST_F(TownTest, InTheHillsTunnelNoWeatherFallsAndOutsideItsPortalsTheSnowDoes) {
    SceneObject& rig = Instantiate(LoadTemplate("climate/climate"));
    const ZoClimate& climate = *rig.Get<ZoClimate>();
    ZoManager& m = LoadTown();
    m.InitializeSpawn("0_2", ZoDirection::ZoSouth);
    ZoCell* tunnel = m.GetCell(8, 12, -1, ZoDirection::ZoSouth);
    ASSERT_TRUE(tunnel);
    const Vec3 middle = tunnel->Object().Position();
    SceneObject& player = CreateObject("Player");
    player.SetPosition(middle);
    player.Add<FakeVehicle>();
    player.Add<ZoPlayer>();
    m.InitializePlayer(*player.Get<ZoPlayer>());
    RunSeconds(3);
    std::vector<const ZoEffectTrigger*> zones;
    for (SceneObject* object : Shared<Scene>().ActiveObjects())
        if (auto* zone = object->Get<ZoEffectTrigger>(); zone && glm::length(object->Position() - middle) < 50)
            zones.push_back(zone);
    ASSERT_EQ(zones.size(), 4u) << "two portals, each with a zone inside and one outside";

    // The van: a box tagged as the player's trigger, set down in each zone in turn.
    SceneObject& van = Spawn(R"({"name": "Van", "tag": "ZoTrigger", "components": [
        {"type": "Rigidbody", "IsKinematic": true}, {"type": "BoxCollider", "Size": [2, 2, 5]}]})");
    int indoors = 0;
    for (const ZoEffectTrigger* zone : zones) {
        van.SetPosition(zone->Object().Position() + Vec3(0, 1, 0));
        RunFrames(3);
        EXPECT_EQ(climate.Outside(), zone->Outdoors);
        EXPECT_TRUE(climate.Snow()) << "the tunnel is in the hills";
        indoors += zone->Outdoors ? 0 : 1;
        van.SetPosition(zone->Object().Position() + Vec3(0, 200, 0));
        RunFrames(3);
    }
    EXPECT_EQ(indoors, 2);
}

TEST_F(TownTest, TheHillsAreASubLevelLaidOnTopOfTheSlopes) {
    ZoManager& m = LoadTown();
    ASSERT_EQ(m.Map().SubLevels().size(), 1u);
    int hills = 0, highest = 0;
    for (const auto& [key, record] : m.Cells()) {
        if (!record->sublevel) continue;
        ++hills;
        highest = std::max(highest, record->altitude);
    }
    EXPECT_GT(hills, 50);
    EXPECT_EQ(highest, 2 * static_cast<int>(town::SlopeRise));
}

TEST(TownGenerator, SameInputsGiveTheSameBytes) {
    const town::TownInputs in = Inputs(SourceDir() / "assets/town/plan.txt");
    const town::TownFiles first = town::MakeTown(in), second = town::MakeTown(in);
    EXPECT_EQ(first, second);
    EXPECT_TRUE(first.contains("maps/town.json"));
    EXPECT_TRUE(first.contains("maps/BLYData.json"));
    EXPECT_TRUE(first.contains("templates/town/manager.json"));
}

TEST(TownGenerator, PlanFaultsNameTheCell) {
    const town::ObjectCatalogue objects = Objects();
    const town::TownPlan good(SmallPlan(), "plan.txt", objects);
    EXPECT_EQ(good.Cells().size(), 13u);
    EXPECT_EQ(good.Patients().size(), 3u);
    struct Case {
        std::string Plan, Says;
    };
    const Case cases[] = {
        {SmallPlan("*-H-*", "|.|.|", "*---*"), "0_1"},  // the drive ends in a dead end
        {SmallPlan("*-x-*"), "0_2 must be the home hospital"}, {SmallPlan("*-H-*", "|.^.|"), "different heights"},
        {SmallPlan("*-H-*", "|.|.|", "*-q-*"), "unknown 'q'"}, {SmallPlan("*-H-*", "|.|.|", "*-x-*", 12), "patients"},
    };
    for (const Case& c : cases) {
        try {
            town::TownPlan plan(c.Plan, "plan.txt", objects);
            ADD_FAILURE() << "accepted:\n" << c.Plan;
        } catch (const std::runtime_error& e) {
            EXPECT_NE(std::string(e.what()).find(c.Says), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find("plan.txt"), std::string::npos) << e.what();
        }
    }
}

TEST(TownGenerator, DirectionSignsNameWhereEachWayOutLeadsWithItsArrow) {
    // The give-way junction south of the home hospital: from the west the hospital lies to the left, from the east to
    // the right; from the north neither way out leaves the suburbs, so that sign names the street it turns into.
    const town::ObjectCatalogue objects = Objects();
    const town::TownPlan plan(SmallPlan(), "plan.txt", objects);
    const int sign = objects.Get("sign_direction").Id;
    std::multiset<std::string> texts;
    const auto maps = plan.MapDocuments(plan.Designs());
    for (const auto& record : maps.at("town")["Cells"]["0_0"]["assets"])
        if (record[1] == sign) texts.insert(record.back()[0].get<std::string>());
    EXPECT_EQ(texts, (std::multiset<std::string>{"← 医院", "医院 →", town::StreetName(true, 0) + " →"}));
}

TEST(TownGenerator, RoadSignsStandWhereTheRoadAsksForThem) {
    // A tunnel in the centre's top row, the home hospital in the suburbs below it and a roundabout at the bottom.
    const std::string text =
        "origin 2 4\npatients 3\nroads\n*-T-*\n|...|\nx-H-x\n|.|.|\n*-o-*\n"
        "districts\nCCCCC\nCCCCC\nSSSSS\nSSSSS\nSSSSS\n";
    const town::ObjectCatalogue objects = Objects();
    const town::TownPlan plan(text, "plan.txt", objects);
    std::map<int, std::string> names;
    for (const char* kind : {"sign_direction", "sign_speed", "sign_warning", "sign_info"})
        names[objects.Get(kind).Id] = kind;
    // Per cell, the signs it holds and the boards' texts.
    std::map<std::string, std::multiset<std::string>> signs;
    EachPlaced(plan, [&](const std::string& key, const nlohmann::ordered_json& record) {
        if (const auto name = names.find(record[1].get<int>()); name != names.end())
            signs[key].insert(name->second == "sign_info" ? "info " + record.back()[0].get<std::string>()
                                                          : name->second);
    });
    using Signs = std::multiset<std::string>;
    // Every arm of the roundabout has its direction sign.
    EXPECT_EQ(signs["0_0"], (Signs{"sign_direction", "sign_direction", "sign_direction"}));
    // A warning before each portal of the tunnel.
    EXPECT_EQ(signs["0_4"], (Signs{"sign_warning", "sign_warning"}));
    // The hospital's board on each way in, and the limit where the road crosses between the districts.
    EXPECT_EQ(signs["0_2"], (Signs{"info 医院", "info 医院", "info 医院"}));
    for (const char* border : {"2_3", "-2_3"}) EXPECT_EQ(signs[border], (Signs{"sign_speed"})) << border;
    for (const char* border : {"2_2", "-2_2"}) EXPECT_EQ(signs[border].count("sign_speed"), 1u) << border;
}

TEST(TownGenerator, WeatherZonesStandInsideAndOutsideATunnelAndAtTheEdgeOfTheHills) {
    // The hills in the two northern rows, with a tunnel through them; the suburbs below.
    const std::string text =
        "origin 2 4\npatients 3\nsublevel Q\nroads\n*-T-*\n|...|\nx-H-x\n|.|.|\n*-x-*\n"
        "districts\nHHHHH\nHHHHH\nSSSSS\nSSSSS\nSSSSS\n";
    const town::ObjectCatalogue objects = Objects();
    const town::TownPlan plan(text, "plan.txt", objects);
    const int zone = objects.Get("effect_zone").Id;
    // Per cell: the zone's [outdoors, weather] and its distance from the cell's centre.
    std::map<std::string, std::multiset<std::pair<std::string, long>>> zones;
    EachPlaced(plan, [&](const std::string& key, const nlohmann::ordered_json& record) {
        if (record[1] == zone)
            zones[key].emplace(record.back().dump(),
                               std::lround(std::hypot(record[2].get<float>(), record[3].get<float>())));
    });
    using Zones = std::multiset<std::pair<std::string, long>>;
    // Indoors just inside each portal, snow again just outside it.
    EXPECT_EQ(zones["0_4"], (Zones{{"[0,2]", 30}, {"[0,2]", 30}, {"[1,2]", 44}, {"[1,2]", 44}}));
    // Driving north into the hills it snows; driving south out of them it rains.
    for (const char* hills : {"2_3", "-2_3"}) EXPECT_EQ(zones[hills], (Zones{{"[1,2]", 50}})) << hills;
    for (const char* below : {"2_2", "-2_2"}) EXPECT_EQ(zones[below], (Zones{{"[1,1]", 50}})) << below;
    EXPECT_EQ(zones.size(), 5u) << "no zone inside a district";
}

TEST(TownGenerator, EveryTemplateJoinsItsSidesAndSpansItsEntries) {
    const town::ObjectCatalogue objects = Objects();
    const town::TownPlan plan(Read(SourceDir() / "assets/town/plan.txt"), "plan.txt", objects);
    std::set<town::Kind> kinds;
    for (const town::CellDesign& design : plan.Designs()) {
        kinds.insert(design.Type);
        const town::LaneGraph g = town::BuildLanes(design);
        for (town::Side s : town::AllSides) {
            const size_t lanes = static_cast<size_t>(design.LanesOn(s));
            ASSERT_EQ(g.Entries[town::Index(s)].size(), lanes) << design.Name();
            ASSERT_EQ(g.Exits[town::Index(s)].size(), lanes) << design.Name();
            for (const std::string& entry : g.Entries[town::Index(s)]) {
                const town::LaneNode* n = g.Find(entry);
                // The lane-entry trigger covers the road from pavement to pavement.
                EXPECT_GE(n->TriggerWidth, town::CorridorWidth(design.LanesOn(s))) << design.Name() << " " << entry;
                // It leads, inside the cell, to an exit of another side.
                std::set<std::string> seen{entry};
                std::vector<std::string> open{entry};
                bool out = false;
                while (!open.empty()) {
                    const town::LaneNode* at = g.Find(open.back());
                    open.pop_back();
                    for (const std::string& next : at->Next) {
                        if (next[0] == 'X' && next[2] != town::Letter(s)[0]) out = true;
                        if (seen.insert(next).second) open.push_back(next);
                    }
                }
                EXPECT_TRUE(out) << design.Name() << ": " << entry << " leads nowhere";
            }
        }
    }
    // Every kind of cell appears in the town.
    EXPECT_EQ(kinds.size(), 12u);
}

/// The kit's palette with the road's own materials beside it, as the town is made with.
content::Palette RoadPalette() {
    nlohmann::json palette = nlohmann::json::parse(Read(SourceDir() / "assets/recipes/palette.json"));
    const nlohmann::json own = nlohmann::json::parse(Read(SourceDir() / "assets/town/palette.json"));
    for (const auto& [name, material] : own.at("materials").items()) palette["materials"][name] = material;
    return content::Palette(palette, "palette.json");
}

/// Where the segment from `a` to `b` crosses triangle (p, q, r), if it does.
bool SegmentHits(const Vec3& a, const Vec3& b, const Vec3& p, const Vec3& q, const Vec3& r) {
    const Vec3 d = b - a, e1 = q - p, e2 = r - p, h = glm::cross(d, e2);
    const float det = glm::dot(e1, h);
    if (std::abs(det) < 1e-9f) return false;
    const Vec3 s = a - p;
    const float u = glm::dot(s, h) / det;
    if (u < 0 || u > 1) return false;
    const Vec3 k = glm::cross(s, e1);
    const float v = glm::dot(d, k) / det, t = glm::dot(e2, k) / det;
    return v >= 0 && u + v <= 1 && t >= 0 && t <= 1;
}

/// What a van driving along the lanes of `design` would run into: for each lane link sampled every half metre, the
/// van's cross-section (2 m wide, from 0.4 m to 2.8 m above the lane) against the cell's solid triangles and boxes.
std::vector<std::string> LaneObstacles(const town::CellDesign& design, const content::Palette& palette) {
    const town::LaneGraph g = town::BuildLanes(design);
    const town::CellShape shape = town::BuildCellShape(design, palette);
    std::vector<std::string> found;
    for (const town::LaneNode& from : g.Nodes)
        for (const std::string& next : from.Next) {
            const town::LaneNode& to = *g.Find(next);
            const float length = glm::length(to.At - from.At);
            for (float d = 0; d <= length && found.size() < 20; d += 0.5f) {
                const float f = length > 0 ? d / length : 0;
                const Vec2 at = glm::mix(from.At, to.At, f);
                const Vec2 across = town::RightHand(glm::normalize(to.At - from.At));
                const float h = glm::mix(from.Height, to.Height, f);
                // Two uprights at the van's sides and one in the middle, and three bars across it.
                std::vector<std::pair<Vec3, Vec3>> probes;
                for (float e : {-1.f, 0.f, 1.f})
                    probes.emplace_back(town::Local(at + across * e, h + 0.4f), town::Local(at + across * e, h + 2.8f));
                for (float up : {0.5f, 1.5f, 2.8f})
                    probes.emplace_back(town::Local(at - across, h + up), town::Local(at + across, h + up));
                // What it runs into, as a point in the template's space.
                std::optional<Vec3> hit;
                for (const auto& [a, b] : probes) {
                    for (size_t i = 0; i + 2 < shape.Indices.size() && !hit; i += 3) {
                        const Vec3 &p = shape.Vertices[shape.Indices[i]], &q = shape.Vertices[shape.Indices[i + 1]],
                                   &r = shape.Vertices[shape.Indices[i + 2]];
                        if (SegmentHits(a, b, p, q, r)) hit = (p + q + r) / 3.f;
                    }
                    for (const town::SolidBox& box : shape.Boxes)
                        for (float k = 0; k <= 1 && !hit; k += 0.125f) {
                            const Vec3 off = glm::abs(glm::mix(a, b, k) - box.Centre);
                            if (off.x < box.Size.x / 2 && off.y < box.Size.y / 2 && off.z < box.Size.z / 2)
                                hit = box.Centre;
                        }
                    if (hit) break;
                }
                if (hit) {
                    found.push_back(fmt::format("{} {} > {} at {:.1f} m: a solid about ({:.1f}, {:.1f}, {:.1f})",
                                                design.Name(), from.Name, next, d, hit->x, hit->y, hit->z));
                    break;
                }
            }
        }
    return found;
}

// A car at a roundabout's way in waits for a ring car that is about to pass where the way in joins the ring, and for
// one already heading for that very node: the two would meet there.
TEST(TownGenerator, AWayOntoARoundaboutGivesWayToTheRingWhereTheyJoin) {
    const town::ObjectCatalogue objects = Objects();
    const town::TownPlan plan(Read(SourceDir() / "assets/town/plan.txt"), "plan.txt", objects);
    int wayIns = 0;
    for (const town::CellDesign& design : plan.Designs()) {
        if (design.Type != town::Kind::Roundabout) continue;
        const town::LaneGraph g = town::BuildLanes(design);
        const auto onRing = [](const std::string& name) { return name.rfind("R_", 0) == 0; };
        for (const town::LaneNode& line : g.Nodes) {
            if (line.Priorities.empty()) continue;
            ++wayIns;
            std::string join = line.Name;
            while (!onRing(join) && !g.Find(join)->Next.empty()) join = g.Find(join)->Next.front();
            ASSERT_TRUE(onRing(join)) << design.Name() << " " << line.Name;
            std::string before;
            for (const town::LaneNode& n : g.Nodes)
                if (onRing(n.Name) && std::find(n.Next.begin(), n.Next.end(), join) != n.Next.end()) before = n.Name;
            const auto& p = line.Priorities;
            EXPECT_NE(std::find(p.begin(), p.end(), join), p.end()) << design.Name() << " " << line.Name << " " << join;
            EXPECT_NE(std::find(p.begin(), p.end(), before), p.end())
                << design.Name() << " " << line.Name << " " << before;
        }
    }
    EXPECT_GT(wayIns, 0);
}

TEST(TownGenerator, AVanFollowingAnyLaneRunsIntoNothing) {
    const town::ObjectCatalogue objects = Objects();
    const town::TownPlan plan(Read(SourceDir() / "assets/town/plan.txt"), "plan.txt", objects);
    const content::Palette palette = RoadPalette();
    // One cell of each kind and every overpass: its deck, its slip roads and the road beneath share the cell.
    std::set<town::Kind> seen;
    for (const town::CellDesign& design : plan.Designs()) {
        if (!seen.insert(design.Type).second && design.Type != town::Kind::Overpass) continue;
        for (const std::string& obstacle : LaneObstacles(design, palette)) ADD_FAILURE() << obstacle;
    }
}

}  // namespace
}  // namespace bly
