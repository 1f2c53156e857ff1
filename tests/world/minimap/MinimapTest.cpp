/*
 * Checks how the minimap turns map cells into cached JPEG tiles, shows them in a clipped panel and
 * places markers on them. A minimap works over several frames: it measures the town, takes each
 * tile from the data folder or draws it with its own camera, and holds back the world manager's
 * readiness until it is done. The town therefore has to be set up before the minimap, and the
 * tests run frames until it reports ready. File names carry the tile's key and a version derived
 * from the map, which decides whether a stored tile may be used again.
 */
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Texture.h"
#include "platform/ui/UITexture.h"
#include "world/WorldTest.h"
#include "world/ZoMinimap.h"

namespace bly {
namespace {

class MinimapTest : public WorldTest {
protected:
    /// The fixture town (cells 0..2 x 0..2) and a minimap with a camera looking down, east to the right.
    ZoMinimap& MakeMinimap() {
        MakeTown();
        SceneObject& object = Spawn(R"({"name": "Minimap", "components": [{"type": "ZoMinimap", "Cam": "MapCam"}],
            "children": [{"name": "MapCam", "components": [{"type": "Camera", "Projection": "Orthographic",
                "OrthographicSize": 54, "OnDemand": true, "TargetSize": [64, 64]}]}]})");
        // The view points straight down, with north (+x) as the upward direction of the picture;
        // that puts east on the right.
        object.Find("MapCam")->SetRotation(LookRotation({0, -1, 0}, {1, 0, 0}));
        return *object.Get<ZoMinimap>();
    }
    /// Runs until the minimap is ready; false after `frames`.
    bool Finish(ZoMinimap& minimap, int frames = 60) {
        // Readiness is tested before each frame, so a minimap that is already done costs none, and
        // the limit keeps a stuck one from hanging the test.
        for (int i = 0; i < frames && !minimap.IsReady(); ++i) RunFrames(1);
        return minimap.IsReady();
    }
    // Names come in the order in which the folder lists them, and the tests compare that order as
    // well.
    std::vector<std::string> TileFiles() const {
        std::vector<std::string> tiles;
        for (const std::string& name : Shared<DataFolder>().List())
            if (name.ends_with(".jpg")) tiles.push_back(name);
        return tiles;
    }
};

// The base name drops the folder, with either kind of slash, and the extension, and is put in
// lower case. In FileVersion no value means that the file is not a version of this tile, while -1
// means that it is one but its version is no number, as with "x2". The key has to match whole:
// neither 1_10 nor 11_1 passes for 1_1, and an empty version is no match.
TEST_F(MinimapTest, TileNamesMatchTheWholeKeyAndANumberedVersion) {
    EXPECT_EQ(ZoMinimap::FileBase("Assets\\Zo\\Maps\\map.zo"), "map");
    EXPECT_EQ(ZoMinimap::FileBase("Assets/Maps/Fixture.ZO"), "fixture");
    EXPECT_EQ(ZoMinimap::FileBase("plain"), "plain");
    struct Case {
        const char* Name;
        std::optional<int> Version;
    };
    for (const Case& c :
         {Case{"map1_1-12.jpg", 12}, Case{"MAP1_1-12.JPG", 12}, Case{"map1_10-12.jpg", std::nullopt},
          Case{"map11_1-12.jpg", std::nullopt}, Case{"map1_1-12.png", std::nullopt}, Case{"map1_1-x2.jpg", -1},
          Case{"map1_1-.jpg", std::nullopt}, Case{"town1_1-12.jpg", std::nullopt}})
        EXPECT_EQ(ZoMinimap::FileVersion(c.Name, "map", "1_1"), c.Version) << c.Name;
}

TEST_F(MinimapTest, CellsFallIntoTilesOfEightWithEastRightAndNorthUp) {
    ZoMinimap& minimap = MakeMinimap();
    EXPECT_EQ(minimap.Progress(), 0);
    // The extents of the town are known only after the first frame, and tile and offset are both
    // counted from them.
    RunFrames(1);
    EXPECT_EQ(minimap.MaxX(), 2);
    EXPECT_EQ(minimap.MinY(), 0);
    using T = ZoMinimap::TileKey;
    EXPECT_EQ(minimap.TileOf(2, 0), (T{0, 0}));
    EXPECT_EQ(minimap.OffsetOf(2, 0), IVec2(0, 0)) << "the easternmost, southernmost cell is bottom left";
    // Columns count west from the largest x, rows north from the smallest y, at 64 pixels a cell:
    // 2 - 0 = 2 columns and 2 - 0 = 2 rows give 128 each. Eight cells fill a tile, so column 7 is
    // still in tile 0 and column 8 opens tile 1.
    EXPECT_EQ(minimap.OffsetOf(0, 2), IVec2(128, 128));
    EXPECT_EQ(minimap.TileOf(2 - 7, 7), (T{0, 0}));
    EXPECT_EQ(minimap.TileOf(2 - 8, 0), (T{1, 0}));
    EXPECT_EQ(minimap.TileOf(2, 8), (T{0, 1}));
    EXPECT_EQ(minimap.TileFile({1, 0}).substr(0, 7), "map1_0-") << "named by the default map file";
}

TEST_F(MinimapTest, TheWorldWaitsForTilesThatAreWrittenOnceAndTakenFromTheCacheAfter) {
    ZoMinimap& minimap = MakeMinimap();
    EXPECT_FALSE(_manager->IsReady());
    ASSERT_TRUE(Finish(minimap));
    EXPECT_TRUE(_manager->IsReady());
    EXPECT_EQ(minimap.Progress(), 100);
    // The town's 3 x 3 cells fit into a single tile of 8 x 8.
    EXPECT_EQ(minimap.RenderedTiles(), 1);
    ASSERT_EQ(minimap.Tiles().size(), 1u);
    const std::vector<std::string> files = TileFiles();
    ASSERT_EQ(files.size(), 1u);
    const std::string tile = files[0];
    const std::optional<int> version = ZoMinimap::FileVersion(tile, "map", "0_0");
    ASSERT_TRUE(version);
    EXPECT_GT(*version, 0);
    const std::optional<Image> image = Image::Decode(*Shared<DataFolder>().Read(tile));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->Width(), 512);
    // The cells cover only the 192 x 192 pixels at the bottom left, so this pixel shows plain
    // background. The tolerance allows for the loss of JPEG compression.
    const Color grass = image->GetPixel(500, 10);  // top right: no cell there
    EXPECT_NEAR(grass.G, 130 / 255.f, .03f);
    EXPECT_FALSE(minimap.IsVisible()) << "hidden until the session shows it";

    // The next drive: the same content gives the same version, and the tile is taken as it is. Tiles of another key
    // that merely begins alike are none of its business.
    Restart();
    // The data folder outlives the restart. This file's key is 0_00, not 0_0, so it must survive
    // both the lookup and the clean-up, although its content is no picture.
    Shared<DataFolder>().Write("map0_00-1.jpg", "other tile");
    ZoMinimap& again = MakeMinimap();
    ASSERT_TRUE(Finish(again));
    EXPECT_EQ(again.RenderedTiles(), 0);
    EXPECT_EQ(TileFiles(), (std::vector<std::string>{tile, "map0_00-1.jpg"}));

    // A damaged tile and a stale one are deleted, and the tile is drawn again.
    Restart();
    // The name still carries the right version, so only decoding the content can show that the
    // tile is of no use.
    Shared<DataFolder>().Write(tile, "not a picture");
    Shared<DataFolder>().Write("map0_0-7.jpg", "an older map");
    ZoMinimap& third = MakeMinimap();
    ASSERT_TRUE(Finish(third));
    EXPECT_EQ(third.RenderedTiles(), 1);
    // The redrawn tile gets its old name back because the map has not changed, and the file with
    // version 7 is gone.
    EXPECT_EQ(TileFiles(), (std::vector<std::string>{tile, "map0_00-1.jpg"}));
    EXPECT_TRUE(Image::Decode(*Shared<DataFolder>().Read(tile)));
}

TEST_F(MinimapTest, OnlyTilesThatThePanelsClipShowsHoldAPicture) {
    MakeTown();
    SceneObject& player = MakePlayer({0, 0, 0});
    // The drive's own tile widget, in a clipped panel of its own UI root.
    SceneObject& object = Spawn(R"({"name": "Minimap", "components": [{"type": "ZoMinimap", "Cam": "MapCam",
        "MinimapCellPrefab": "@minimap/tile", "MinimapPanel": "Screen/Panel", "MinimapParent": "Screen/Panel/Tiles"}],
        "children": [{"name": "MapCam", "rotation": [90, 90, 0], "components": [{"type": "Camera",
            "Projection": "Orthographic", "OrthographicSize": 54, "OnDemand": true, "TargetSize": [64, 64]}]},
          {"name": "Screen", "components": [{"type": "UIRoot"}], "children": [{"name": "Panel",
            "components": [{"type": "UIPanel", "Clipping": true, "ClipSize": [0.6, 0.6]}],
            "children": [{"name": "Tiles", "scale": 0.0034}]}]}]})");
    ZoMinimap& minimap = *object.Get<ZoMinimap>();
    ASSERT_TRUE(Finish(minimap));
    ASSERT_EQ(minimap.Tiles().size(), 1u);
    // Held by reference, so the later checks see the live entry as its picture comes and goes.
    const ZoMinimapCellData& tile = minimap.Tiles()[0];
    ASSERT_TRUE(tile.UITex);
    EXPECT_FALSE(tile.UITex->IsEnabled()) << "hidden maps hold no picture";

    minimap.Show(true);
    RunFrames(3);
    ASSERT_TRUE(tile.TextureData.tex) << "the van stands on the tile";
    EXPECT_EQ(tile.UITex->Picture, tile.TextureData.tex);
    EXPECT_TRUE(tile.UITex->IsEnabled());
    EXPECT_EQ(tile.TextureData.tex->Width(), 512);

    // 310 m south the tile's edge lies 150 units from the van: outside the clip (88 units each way), though within
    // the distance at which a turn of the panel could bring it in. The clip decides.
    player.SetPosition({-310, 0, 0});
    RunFrames(3);
    EXPECT_FALSE(tile.TextureData.tex);
    EXPECT_FALSE(tile.UITex->Picture);
    EXPECT_FALSE(tile.UITex->IsEnabled());

    player.SetPosition({0, 0, 0});
    RunFrames(3);
    EXPECT_TRUE(tile.TextureData.tex) << "back in view, the file is read again";
    minimap.Show(false);
    // The pictures are released inside Show(false), before another frame runs.
    EXPECT_FALSE(tile.TextureData.tex) << "hiding the map frees every picture";
    EXPECT_FALSE(tile.UITex->IsEnabled());
}

TEST_F(MinimapTest, AMarkerSitsOnItsCellsTileAndFollowsTheTilesToAnotherPanel) {
    // Three cells in three tiles: (8, 0) is the bottom left of tile 0_0, (1, 9) the seventh column and second row of
    // tile 0_1, (0, 0) begins tile 1_0.
    WriteAsset("maps/spread.json", R"({"Cells": {"8_0": {"id": 5}, "1_9": {"id": 5}, "0_0": {"id": 5}}})");
    ZoManager& manager = MakeManager();
    ASSERT_TRUE(manager.LoadWorld("spread"));
    SceneObject& object = Spawn(R"({"name": "Minimap", "components": [{"type": "ZoMinimap", "Cam": "MapCam",
        "MinimapCellPrefab": "@minimap/tile", "MinimapParent": "Tiles"}],
        "children": [{"name": "MapCam", "rotation": [90, 90, 0], "components": [{"type": "Camera",
            "Projection": "Orthographic", "OrthographicSize": 54, "OnDemand": true, "TargetSize": [64, 64]}]},
          {"name": "Tiles"}, {"name": "OtherTiles"}]})");
    ZoMinimap& minimap = *object.Get<ZoMinimap>();
    ASSERT_TRUE(Finish(minimap));
    ASSERT_EQ(minimap.Tiles().size(), 3u);
    // Finds a tile's widget by its place in the grid, or null when no tile was made there. The
    // cast gives both returns the same type, which the lambda's deduced return type needs.
    const auto tile = [&](int x, int y) {
        for (const ZoMinimapCellData& t : minimap.Tiles())
            if (t.TexX == x && t.TexY == y) return t.MinimapCell.Get();
        return static_cast<SceneObject*>(nullptr);
    };

    SceneObject& marker = CreateObject("Marker");
    marker.SetLocalScale(Vec3(3));
    // 10 m west and 20 m south of the middle of the cell: 64 units a 108 m, in whole units.
    minimap.AddMinimapElement(1, 9, 10, -20, marker);
    ASSERT_TRUE(tile(0, 1));
    EXPECT_EQ(marker.Parent(), tile(0, 1));
    // Within the cell x is 32 - 10 * 64 / 108 = 26 and y is 32 - 20 * 64 / 108 = 20, rounded to
    // whole units. The cell itself begins at column 8 - 1 = 7, so 448, and at row 9 - 8 = 1, so
    // 64.
    EXPECT_EQ(marker.LocalPosition(), Vec3(448 + 26, 64 + 20, 0));
    // The marker came with a scale of 3; being added to the map resets it to 1.
    EXPECT_EQ(marker.LocalScale(), Vec3(1));
    minimap.AddMinimapElement(0, 0, -54, 54, marker);
    EXPECT_EQ(marker.Parent(), tile(1, 0));
    EXPECT_EQ(marker.LocalPosition(), Vec3(64, 64, 0)) << "the cell's top right corner";
    // Cell (0, 8) would fall into tile 1_1, which none of the three cells brought into being.
    minimap.AddMinimapElement(0, 8, 0, 0, marker);
    EXPECT_EQ(marker.Parent(), tile(1, 0)) << "a cell without a tile leaves the marker where it was";

    SceneObject& tiles = *object.Find("Tiles");
    SceneObject& other = *object.Find("OtherTiles");
    // The old parent is turned first, to show that the move also puts its rotation back to none.
    tiles.SetLocalEulerAngles({0, 0, 30});
    const Vec3 base = tile(0, 0)->LocalPosition();
    minimap.ChangeParents(&object, &other);
    EXPECT_EQ(tiles.LocalRotation(), (Quat{1, 0, 0, 0}));
    EXPECT_EQ(minimap.MinimapParent.Get(), &other);
    EXPECT_EQ(minimap.MinimapPanel.Get(), &object);
    for (const ZoMinimapCellData& t : minimap.Tiles()) EXPECT_EQ(t.MinimapCell->Parent(), &other);
    // Tiles keep their local position, so the layout is the same under the new parent.
    EXPECT_EQ(tile(0, 0)->LocalPosition(), base);
    EXPECT_EQ(marker.Parent(), tile(1, 0)) << "markers go with their tiles";
}

TEST_F(MinimapTest, AnotherMapDocumentGivesAnotherVersion) {
    ZoManager& manager = MakeTown();
    const int version = ZoMinimap::MapVersion(manager);
    // The version depends only on the map, so asking twice gives the same number; otherwise no
    // stored tile could ever be found again.
    EXPECT_EQ(ZoMinimap::MapVersion(manager), version);
    WriteAsset("maps/other.json", R"({"version": 3, "Cells": {"0_0": {"id": 5}}})");
    ASSERT_TRUE(manager.LoadWorld("other.zo"));
    EXPECT_NE(ZoMinimap::MapVersion(manager), version);
    // A positive version cannot be confused with the -1 that FileVersion gives for an unreadable
    // one.
    EXPECT_GT(ZoMinimap::MapVersion(manager), 0);
}

}  // namespace
}  // namespace bly
