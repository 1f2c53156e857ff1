// The generated town: it streams and routes in the game, and the generator keeps its own rules.

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/scene/Scene.h"
#include "platform/scene/Template.h"
#include "town/LaneGraph.h"
#include "town/Town.h"
#include "town/TownPlan.h"
#include "world/WorldTest.h"
#include "world/ZoDestination.h"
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

}  // namespace
}  // namespace bly
