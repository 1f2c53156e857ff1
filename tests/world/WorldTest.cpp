/*
 * Sets up the game that the world tests share. The constructor copies the fixture files into the
 * game's assets, MakeManager spawns a manager that knows their templates, and MakeTown also loads
 * the town map. Cell and Node work on the manager made last, so one of those two calls has to come
 * first.
 */
#include "world/WorldTest.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/scene/Scene.h"
#include "world/ZoPlayer.h"

namespace bly {

namespace {

// A relative source path is resolved from the folder of the running program, not the working
// directory: "../tests/world/WorldTest.cpp" beside /w/build/tests gives
// /w/build/../tests/world/fixtures.
std::filesystem::path FixtureDir() {
    std::filesystem::path here = __FILE__;
    // Compilers see the sources relative to the build folder, which is where the test program lands.
    if (here.is_relative()) here = std::filesystem::read_symlink("/proc/self/exe").parent_path() / here;
    return here.parent_path() / "fixtures";
}

const char* const FixtureCells[] = {"cross",       "tee_nwe",     "tee_swe",    "tee_nsw",   "tee_nse",
                                    "corner_nw",   "corner_ne",   "corner_sw",  "corner_se", "straight_ns",
                                    "straight_we", "turnback_ns", "cross_sites"};

}  // namespace

WorldTest::WorldTest() {
    const std::filesystem::path root = FixtureDir();
    for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream contents;
        contents << in.rdbuf();
        // Named relative to the fixture folder, so fixtures/maps/a.json becomes the asset
        // "maps/a.json".
        WriteAsset(std::filesystem::relative(entry.path(), root).string(), contents.str());
    }
}

ZoManager& WorldTest::MakeManager(const std::string& extra) {
    std::string cells;
    for (const char* name : FixtureCells)
        cells += std::string(cells.empty() ? "" : ", ") + "\"@fixture/cell_" + name + "\"";
    // The text of extra follows the last field after a comma, so it must not begin or end with
    // one.
    const std::string json = R"({"name": "World", "components": [{"type": "ZoManager", "CellPrefabs": [)" + cells +
                             R"(], "Assets": ["@fixture/asset_tree", "@fixture/asset_tree_low", "@fixture/asset_house",
                                 "@fixture/asset_sign", "@fixture/asset_car"],
                             "DirectionPrefabs": ["@fixture/arrow_left", "@fixture/arrow_right",
                                                  "@fixture/arrow_straight"],
                             "Quality": [{"Normal": "@fixture/asset_tree", "Low": "@fixture/asset_tree_low"}])" +
                             (extra.empty() ? "" : ", " + extra) + "}]}";
    _manager = Spawn(json).Get<ZoManager>();
    return *_manager;
}

ZoManager& WorldTest::MakeTown(const std::string& extra) {
    ZoManager& manager = MakeManager(extra);
    EXPECT_TRUE(manager.LoadWorld("Assets/Maps/fixture.zo"));
    return manager;
}

ZoCell& WorldTest::Cell(int x, int y) {
    ZoCell* cell = _manager->GetCell(x, y, -1, ZoDirection::ZoEast);
    // Throws because a reference can't stand for a missing cell.
    if (!cell) throw std::runtime_error("no cell at " + Grid::Key(x, y));
    return *cell;
}

TrafficWaypoint& WorldTest::Node(int x, int y, const std::string& name) {
    SceneObject* node = Cell(x, y).Object().Find(name);
    if (!node || !node->Get<TrafficWaypoint>()) throw std::runtime_error("no node " + name);
    return *node->Get<TrafficWaypoint>();
}

SceneObject& WorldTest::MakePlayer(const Vec3& position) {
    SceneObject& player = CreateObject("Player");
    player.SetPosition(position);
    // Added before the tracker: its OnCreate makes it the current vehicle link, replacing that of
    // an earlier player.
    player.Add<FakeVehicle>();
    player.Add<ZoPlayer>();
    return player;
}

}  // namespace bly
