/*
 * Runs a world manager through loading a map, placing the spawn, choosing templates for unlisted
 * cells, pooling cells and objects, streaming around a player and reporting cell changes. A test
 * gets its manager from MakeTown or MakeManager, then reaches cells with Cell(), which loads them
 * on demand, or lets frames run so that the manager streams them itself. Streaming and draw
 * distance are measured from an object made by MakePlayer, so those tests run frames after it
 * exists. Where a number of errors is checked, the log capture has to be opened before the call
 * that is meant to log.
 */
#include <nlohmann/json.hpp>

#include "platform/core/Log.h"
#include "platform/scene/Scene.h"
#include "world/WorldTest.h"
#include "world/ZoAsset.h"
#include "world/ZoPlayer.h"
#include "world/ZoVehicle.h"

namespace bly {
namespace {

using D = ZoDirection;

TEST_F(WorldTest, LoadsTheTownAndPlacesTheSpawnOneNodeInsideTheCell) {
    ZoManager& manager = MakeTown();
    EXPECT_EQ(manager.MapName(), "fixture.zo");
    EXPECT_EQ(manager.LevelVersion(), 3);
    EXPECT_EQ(manager.Cells().size(), 9u);

    // Returns how far the world moves when 1_1 becomes the origin in place of 0_0. One step in y
    // is 108 m along world x and one step in x is 108 m along world z, so both come out as -108.
    const Vec3 shift = manager.InitializeSpawn("1_1", D::ZoNorth);
    EXPECT_EQ(shift, Vec3(-108, 0, -108));
    ZoCell& centre = Cell(1, 1);
    EXPECT_EQ(centre.Object().Name, "1_1");
    EXPECT_EQ(centre.Object().Position(), Vec3(0, 2, 0)) << "the centre cell stands 2 m up";
    // The north entry leads to the middle node, which is no lane exit: the vehicle starts there.
    ASSERT_TRUE(manager.SpawnWaypoint());
    EXPECT_EQ(manager.SpawnWaypoint()->Object().Name, "Centre");
    EXPECT_EQ(manager.SpawnPoint()->Position(), manager.SpawnWaypoint()->Object().Position());

    // A repeated call must move nothing: it returns a zero shift and leaves SpawnCell at the first
    // answer, although it names another cell.
    EXPECT_EQ(manager.InitializeSpawn("0_0", D::None), Vec3(0)) << "the spawn is placed once";
    EXPECT_EQ(manager.SpawnCell, "1_1");
}

TEST_F(WorldTest, ASpawnOutsideTheMapFallsBackOnItsFirstCell) {
    ZoManager& manager = MakeTown();
    // Opened after MakeTown, so the one error counted below comes from the spawn.
    Log::Capture capture;
    manager.InitializeSpawn("7_7", D::None);
    EXPECT_EQ(capture.Errors.size(), 1u);
    EXPECT_EQ(manager.SpawnCell, "0_0");
    // The fallback is a complete spawn: even with no side given, a lane node is found in 0_0.
    EXPECT_TRUE(manager.SpawnWaypoint());
}

// One bad entry costs itself and not the whole map. The two-element object record takes its cell
// 1_0 with it, the unreadable key and the sub-level without a name are dropped, and LoadWorld
// still returns true.
TEST_F(WorldTest, BrokenMapsAndCellsAreLoggedAndSkipped) {
    WriteAsset("maps/broken.json", R"({"Cells": {"0_0": {"id": 5}, "1_0": {"id": 41, "assets": [[1, 2]]},
        "nonsense": {"id": 3}}, "SubLevels": [{"name": "Maps/part.zo", "attach": [10, 0], "anchor": [0, 0], "loadcells": 1, "loadassets": "no"},
        {"attach": [1, 1]}]})");
    WriteAsset("maps/part.json", R"({"Cells": {"0_0": {"id": 11}, "1_0": {"id": 12, "alt": 4}}})");
    ZoManager& manager = MakeManager();
    Log::Capture capture;
    EXPECT_TRUE(manager.LoadWorld("broken.zo"));
    EXPECT_EQ(capture.Errors.size(), 3u) << "the short object record, the bad key and the nameless sub-level";
    EXPECT_TRUE(manager.Map().Find("0_0"));
    EXPECT_FALSE(manager.Map().Find("1_0"));
    // The sub-level is attached at 10_0 with its anchor at 0_0, so ten is added to each x: its 0_0
    // becomes 10_0 and its 1_0 becomes 11_0. The altitude of 4 shows that the record came from
    // part.json.
    ASSERT_TRUE(manager.Map().Find("11_0"));
    EXPECT_EQ(manager.Map().Find("11_0")->altitude, 4);
    EXPECT_EQ(manager.Map().Find("10_0")->sublevel->Name, "Maps/part.zo");
    ASSERT_EQ(manager.Map().SubLevels().size(), 1u);
    EXPECT_TRUE(manager.Map().SubLevels()[0]->LoadCells && manager.Map().SubLevels()[0]->LoadAssets)
        << "flags that are not true or false do not cost the sub-level, which is read whole";
    // A map that can't be found is different from a damaged one: the load itself fails, with one
    // more error on top of the three.
    EXPECT_FALSE(manager.LoadWorld("missing.zo"));
    EXPECT_EQ(capture.Errors.size(), 4u);
}

TEST_F(WorldTest, TwoTemplatesWithOneIdKeepTheFirstAndNameBoth) {
    Log::Capture capture;
    ZoManager& manager = MakeManager(R"("RandomSeed": 1)");
    ASSERT_TRUE(capture.Errors.empty());
    // Has to be written before the second manager is spawned, whose list names it. It reuses id 5,
    // the id of the cross.
    WriteAsset("templates/fixture/cell_copy.json",
               R"({"name": "copy", "components": [{"type": "ZoCell", "PrefabId": 5, "Exits": ["ZoNorth"]}]})");
    SceneObject& second = Spawn(R"({"name": "World2", "components": [{"type": "ZoManager",
        "CellPrefabs": ["@fixture/cell_cross", "@fixture/cell_copy"]}]})");
    ASSERT_EQ(capture.Errors.size(), 1u);
    EXPECT_NE(capture.Errors[0].find("Duplicate PrefabId: copy vs. cross"), std::string::npos) << capture.Errors[0];
    // List order decides: the cross stands before the copy, so it keeps the id, and the message
    // puts the rejected template first.
    EXPECT_EQ(second.Get<ZoManager>()->Prefabs().Find(5)->Object().Name, "cross");
    (void)manager;
}

TEST_F(WorldTest, OriginShiftsMoveEveryLoadedCell) {
    ZoManager& manager = MakeTown();
    ZoCell& a = Cell(0, 0);
    ZoCell& b = Cell(1, 1);
    EXPECT_EQ(manager.SetWorldOrigin(0, 0), Vec3(0));
    // The shift is old origin minus new, times 108. From 0_0 to 2_-1 that is (0 - -1) * 108 = 108
    // along world x, from y, and (0 - 2) * 108 = -216 along world z, from x.
    EXPECT_EQ(manager.SetWorldOrigin(2, -1), Vec3(108, 0, -216));
    EXPECT_EQ(a.Object().Position(), Vec3(108, 0, -216));
    // One cell further than 0_0 on both axes, so 108 is added to each. The height of 2 m is the
    // cell's altitude and takes no part in the shift.
    EXPECT_EQ(b.Object().Position(), Vec3(216, 2, -108));
}

TEST_F(WorldTest, ACellNotInTheMapIsChosenOnceByItsLanes) {
    ZoManager& manager = MakeTown();
    // Off the south edge of the straight road templates: one lane enters from the north.
    ZoCell* made = manager.GetCell(5, 5, 1, D::ZoNorth);
    ASSERT_TRUE(made);
    const int id = manager.Map().Find("5_5")->prefabid;
    EXPECT_TRUE(made->IsExit(D::ZoNorth));
    // The same pair of arguments as in GetCell picks the list of candidates, and the seed of the
    // coordinates modulo its length picks the entry. The choice therefore depends on the place and
    // not on the order in which cells are loaded.
    const std::vector<int>& choices = manager.Prefabs().WithEntry(1, D::ZoNorth);
    EXPECT_EQ(id, choices[manager.CalcRandomSeed(5, 5) % choices.size()]);
    manager.ReleaseCell(*made);
    // Asked for by the south this time, which could lead to another list. The record made by the
    // first call wins over the arguments, so a cell that was streamed out comes back with the same
    // roads.
    EXPECT_EQ(manager.GetCell(5, 5, 1, D::ZoSouth)->PrefabId, id) << "the record keeps its template";
}

TEST_F(WorldTest, ReleasedCellsGoBackToTheirPoolAndUnlinkTheirLanes) {
    ZoManager& manager = MakeTown();
    ZoCell& corner = Cell(0, 0);
    ZoCell& tee = Cell(1, 0);
    // West is x + 1, so 1_0 lies west of 0_0. Each call sets one side of the border, hence the
    // pair, and afterwards the exit lane of one cell leads to the entry lane of the other.
    corner.SetNeighbour(D::ZoWest, &tee);
    tee.SetNeighbour(D::ZoEast, &corner);
    TrafficWaypoint& cornerOut = Node(0, 0, "WOut");
    ASSERT_EQ(cornerOut.Destinations.size(), 1u);
    EXPECT_EQ(cornerOut.Destinations[0].Get(), &Node(1, 0, "EIn"));

    const int made = manager.CellInstanceCount();
    TrafficWaypoint& teeOut = Node(1, 0, "EOut");
    // The reference to the cell stays usable after this, because release deactivates and renames
    // the object and keeps it in the pool instead of destroying it.
    manager.ReleaseCell(tee);
    EXPECT_FALSE(tee.Object().IsActive());
    EXPECT_EQ(tee.Object().Name, "_cached_");
    EXPECT_FALSE(manager.IsCellVisible("1_0"));
    EXPECT_FALSE(manager.Map().Find("1_0")->cell);
    EXPECT_TRUE(cornerOut.Destinations.empty()) << "the neighbour's exit into it has no list";
    ASSERT_EQ(teeOut.Destinations.size(), 1u);
    EXPECT_EQ(teeOut.Destinations[0].Get(), nullptr) << "its own exit keeps a list holding none";
    EXPECT_EQ(corner.West(), nullptr);

    // The same template comes back from the pool for another cell of its kind.
    EXPECT_EQ(&Cell(1, 0), &tee);
    EXPECT_EQ(manager.CellInstanceCount(), made);
}

TEST_F(WorldTest, ObjectsArePlacedPooledAndAlternatedForLowQuality) {
    WriteAsset("maps/objects.json", R"({"Cells": {
        "0_0": {"id": 11, "assets": [[5, 100, 8, 12, 180, 3, 10, 0], [6, 100, 0, 0, 0], [7, 100, 0, 0, 0],
                                      [8, 999, 0, 0, 0], [9, 102, 1, 1, 0]]},
        "0_1": {"id": 11, "assets": [[1, 100, 0, 0, 0]]}}})");
    ZoManager& manager = MakeManager();
    ASSERT_TRUE(manager.LoadWorld("objects"));
    // Comes before the first Cell(), which places the objects. At this quality the objects of
    // template 100, which the manager pairs with 110, take turns: normal, low, normal.
    manager.SetAssetQuality(1);
    ZoCell& cell = Cell(0, 0);
    ASSERT_EQ(cell.Assets().size(), 4u) << "the unknown template 999 places nothing";
    ZoAsset& first = *cell.GetAsset(5);
    EXPECT_EQ(first.Object().Parent(), &cell.Object());
    // The record reads index, template, x, z, turn about y, height, turn about x, turn about z. So
    // 8, 12 and 3 become (8, 3, 12), and 180 and 10 become the y and x angles.
    EXPECT_EQ(first.Object().LocalPosition(), Vec3(8, 3, 12));
    const Vec3 euler = first.Object().LocalEulerAngles();
    EXPECT_NEAR(euler.x, 10, 1e-3);
    EXPECT_NEAR(euler.y, 180, 1e-3);
    EXPECT_NEAR(euler.z, 0, 1e-3);
    EXPECT_EQ(cell.GetAsset(5)->PrefabId, 100);
    EXPECT_EQ(cell.GetAsset(6)->PrefabId, 110) << "every second paired object is the low one";
    EXPECT_EQ(cell.GetAsset(7)->PrefabId, 100);
    EXPECT_EQ(Cell(0, 1).GetAsset(1)->PrefabId, 100) << "each cell starts again with the normal one";
    // Near objects wait for the distance check; the sign is always drawn.
    EXPECT_FALSE(cell.GetAsset(5)->Object().IsActive());
    EXPECT_TRUE(cell.GetAsset(9)->Object().IsActive());

    // Fetched before the release, since the checks after it look at the object once it has left
    // its cell.
    ZoAsset* sign = cell.GetAsset(9);
    manager.ReleaseCell(cell);
    EXPECT_EQ(sign->Object().Parent(), nullptr);
    EXPECT_FALSE(sign->Object().IsActive());
    EXPECT_EQ(manager.ObjectPool().PooledCount(102), 1u);
    // Counted after the release. Reloading the cell restarts the alternation, so it asks for two
    // of 100, one of 110 and one of 102, just what the release gave back.
    const int made = manager.ObjectPool().InstanceCount();
    Cell(0, 0);
    EXPECT_EQ(manager.ObjectPool().InstanceCount(), made) << "warm pools make nothing new";
}

// The custom element holds the paint index: 2 is applied as it is, -1 asks for a random one of the
// three, and 3 is past the end, since indices run from 0 to 2.
TEST_F(WorldTest, ParkedCarsTakeTheirPaintFromTheRecord) {
    WriteAsset("maps/cars.json", R"({"Cells": {"0_0": {"id": 11, "assets": [
        [1, 120, 0, 0, 0, [2]], [2, 120, 5, 0, 0, [-1]], [3, 120, 9, 0, 0, [3]]]}}})");
    MakeManager().LoadWorld("cars");
    ZoCell& cell = Cell(0, 0);
    auto* painted = dynamic_cast<ZoVehicle*>(cell.GetAsset(1));
    ASSERT_TRUE(painted);
    EXPECT_EQ(painted->AppliedPaint(), 2);
    auto* random = dynamic_cast<ZoVehicle*>(cell.GetAsset(2));
    // The field keeps the -1 of the record, while AppliedPaint tells which paint was drawn.
    EXPECT_EQ(random->MaterialIndex, -1);
    EXPECT_GE(random->AppliedPaint(), 0);
    EXPECT_LT(random->AppliedPaint(), 3);
    auto* outOfRange = dynamic_cast<ZoVehicle*>(cell.GetAsset(3));
    EXPECT_EQ(outOfRange->AppliedPaint(), -1) << "paint 3 of three changes nothing";
    painted->DeSerializeCustom(nullptr);
    EXPECT_EQ(painted->AppliedPaint(), 2) << "without a custom element it keeps its paint";
}

TEST_F(WorldTest, CellsStreamInAndOutAroundAMovingPlayer) {
    ZoManager& manager = MakeTown();
    manager.InitializeSpawn("0_0", D::None);
    ZoCell& start = Cell(0, 0);
    // The corner is open north (+x) and west (+z); the player stands nearer the west candidate.
    SceneObject& player = MakePlayer(start.Object().Position() + Vec3(0, 0, 30));
    // A single frame brings in one neighbour. From 30 m along z, the centre of 1_0 is 78 m away
    // and that of 0_1 about 112 m, so 1_0 wins. The start cell counts as loading until both of its
    // open sides have a neighbour.
    RunFrames(1);
    EXPECT_TRUE(manager.IsCellVisible("1_0")) << "the nearer missing neighbour comes first";
    EXPECT_FALSE(manager.IsCellVisible("0_1"));
    EXPECT_TRUE(start.IsLoading());
    RunSeconds(0.6f);
    EXPECT_TRUE(manager.IsCellVisible("0_1"));
    EXPECT_FALSE(start.IsLoading());
    // Streaming links both cells of a border by itself, unlike the release test, which calls
    // SetNeighbour.
    EXPECT_EQ(start.West(), &Cell(1, 0));
    EXPECT_EQ(Cell(1, 0).East(), &start);

    // Drive across the town and back: cells far behind go to the pools and come back from them.
    for (int step = 0; step <= 20; ++step) {
        // Each step moves 10.8 m on both axes and gets half a second of frames, so that loading
        // can keep up. Step 20 ends 216 m along each axis, on the centre of 2_2.
        player.SetPosition(start.Object().Position() + Vec3(216 * step / 20.f, 0, 216 * step / 20.f));
        RunSeconds(0.5f);
    }
    EXPECT_FALSE(manager.IsCellVisible("0_0")) << "188 m behind the player";
    EXPECT_TRUE(manager.IsCellVisible("2_2"));
    const int made = manager.CellInstanceCount();
    for (int step = 20; step >= 0; --step) {
        player.SetPosition(start.Object().Position() + Vec3(216 * step / 20.f, 0, 216 * step / 20.f));
        RunSeconds(0.5f);
    }
    EXPECT_TRUE(manager.IsCellVisible("0_0"));
    EXPECT_FALSE(manager.IsCellVisible("2_2"));
    EXPECT_LE(manager.CellInstanceCount(), made + 1) << "the way back is served from the pools";
    // A pooled cell is inactive and named "_cached_", so one left in the list of loaded cells
    // would fail here, as would a reused one that kept its old name.
    for (const Ref<ZoCell>& cell : manager.LoadedCells()) {
        EXPECT_TRUE(cell->Object().IsActive());
        EXPECT_EQ(cell->Object().Name, cell->GetKey());
    }
}

TEST_F(WorldTest, HeightDoesNotCountForStreaming) {
    ZoManager& manager = MakeTown();
    manager.InitializeSpawn("0_0", D::None);
    // The player hovers 200 m above the centre of 0_0. Over the ground the distance is 0, so the
    // cell has to stay and a neighbour has to load as usual.
    MakePlayer(Cell(0, 0).Object().Position() + Vec3(0, 200, 0));
    RunFrames(2);
    EXPECT_TRUE(manager.IsCellVisible("0_0"));
    EXPECT_TRUE(manager.IsCellVisible("0_1") || manager.IsCellVisible("1_0"));
}

TEST_F(WorldTest, ObjectsShowByTheirDrawDistance) {
    WriteAsset("maps/near.json", R"({"Cells": {"0_0": {"id": 11, "assets": [
        [1, 100, 0, 69, 0], [2, 100, 0, 70, 0], [3, 101, 0, 99, 0], [4, 101, 0, 101, 0], [5, 102, 0, 500, 0]]}}})");
    MakeManager().LoadWorld("near");
    ZoCell& cell = Cell(0, 0);
    MakePlayer(cell.Object().Position());
    // Long enough for the distance check to run. Objects 1 to 4 stand just inside and just outside
    // the limits of their templates: for 100 it falls between 69 and 70 m, for 101 between 99 and
    // 101 m. Template 102 still shows at 500 m.
    RunSeconds(0.7f);
    EXPECT_TRUE(cell.GetAsset(1)->Object().IsActive());
    EXPECT_FALSE(cell.GetAsset(2)->Object().IsActive());
    EXPECT_TRUE(cell.GetAsset(3)->Object().IsActive());
    EXPECT_FALSE(cell.GetAsset(4)->Object().IsActive());
    EXPECT_TRUE(cell.GetAsset(5)->Object().IsActive());
}

TEST_F(WorldTest, TheTrackerWaitsForItsCellToFinishLoading) {
    ZoManager& manager = MakeTown();
    manager.InitializeSpawn("0_0", D::ZoNorth);
    std::vector<std::string> reports;
    // Connected before InitializePlayer, because the first report is sent from within that call,
    // before any frame has run.
    manager.OnCellChanged().Connect(manager, [&](const CellChange& change) {
        reports.push_back(change.Cell->GetKey() + " " + change.Waypoint->Object().Name);
    });
    SceneObject& player = MakePlayer(Cell(0, 0).Object().Position());
    auto& vehicle = *player.Get<FakeVehicle>();
    vehicle.At = manager.SpawnWaypoint();
    manager.InitializePlayer(*player.Get<ZoPlayer>());
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0], "0_0 " + manager.SpawnWaypoint()->Object().Name);

    vehicle.At = &Node(0, 0, "WOut");
    RunFrames(2);
    EXPECT_EQ(reports.size(), 1u) << "a node of the same cell reports nothing";

    // The centre cell still has missing neighbours when the vehicle enters it.
    ZoCell& tee = Cell(0, 1);
    vehicle.At = &Node(0, 1, "SIn");
    RunFrames(1);
    EXPECT_TRUE(tee.IsLoading());
    EXPECT_EQ(reports.size(), 1u);
    // Standing on the new cell lets its missing neighbours stream in, which ends its loading. The
    // loop stops after 60 frames, so a cell that never finishes fails the check on the reports
    // instead of hanging the test.
    player.SetPosition(tee.Object().Position());
    for (int i = 0; i < 60 && tee.IsLoading(); ++i) RunFrames(1);
    // One more frame lets the tracker notice that loading has ended, whichever of the two is
    // updated first.
    RunFrames(1);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[1], "0_1 SIn");
}

TEST_F(WorldTest, TheLastEnabledTrackerStandsForThePlayer) {
    SceneObject& first = MakePlayer(Vec3(0));
    SceneObject& second = MakePlayer(Vec3(0));
    EXPECT_EQ(ZoPlayer::Instance(), second.Get<ZoPlayer>());
    // Switching off a tracker that isn't the current one must not clear the instance.
    first.SetActive(false);
    EXPECT_EQ(ZoPlayer::Instance(), second.Get<ZoPlayer>());
    second.SetActive(false);
    EXPECT_EQ(ZoPlayer::Instance(), nullptr);
}

}  // namespace
}  // namespace bly
