/*
 * Pins down the map format and the grid arithmetic without starting a game. Records are parsed
 * from JSON text, read with SetData and, where the written form matters, compared with what
 * GetData gives back. The later tests cover the sums that place cells: sub-level keys, neighbours,
 * world positions and the seed that chooses a template.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/core/Json.h"
#include "world/CellTemplates.h"
#include "world/WorldMap.h"
#include "world/ZoCellData.h"

namespace bly {
namespace {

// For well-formed text: the result is dereferenced without a check.
Json Parse(const std::string& text) {
    return *ParseJson(text);
}

TEST(ZoAssetData, OptionalElementsFollowTheLengthOfTheRecord) {
    struct Case {
        const char* record;
        int height, rotX, rotZ;
        const char* custom;  ///< null for none
    };
    // The length decides what element 5 means. With six or seven elements it is the custom value,
    // and a seventh is ignored. From eight on, elements 5 to 7 are height and the turns about x
    // and z, the custom value moves to element 8, and anything after it is ignored.
    const Case cases[] = {
        {"[3, 17, 10, -20, 90]", 0, 0, 0, nullptr},
        {"[3, 17, 10, -20, 90, [2]]", 0, 0, 0, "[2]"},
        {"[1, 2, 3, 4, 5, 6, 7]", 0, 0, 0, "6"},
        {"[3, 17, 10, -20, 90, 2, 0, 0]", 2, 0, 0, nullptr},
        {"[3, 17, 10, -20, 90, 2, 4, 6, [5]]", 2, 4, 6, "[5]"},
        {"[3, 17, 10, -20, 90, 2, 4, 6, [5], 99]", 2, 4, 6, "[5]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.record);
        ZoAssetData asset;
        asset.SetData(Parse(c.record));
        EXPECT_EQ(asset.pos2, c.height);
        EXPECT_EQ(asset.rot1, c.rotX);
        EXPECT_EQ(asset.rot2, c.rotZ);
        ASSERT_EQ(asset.HasCustom(), c.custom != nullptr);
        if (c.custom) {
            EXPECT_EQ(*asset.custom, Parse(c.custom));
        }
    }
    ZoAssetData first;
    first.SetData(Parse("[3, 17, 10, -20, 90]"));
    EXPECT_EQ(first.idx, 3);
    EXPECT_EQ(first.prefabid, 17);
    EXPECT_EQ(first.pos0, 10);
    EXPECT_EQ(first.pos1, -20);
    EXPECT_EQ(first.rot, 90);
}

// Elements are known by position, so zeros can be left out only when nothing after them needs its
// place: a turn of 1 about z keeps the two zeros before it.
TEST(ZoAssetData, WritesOnlyTheElementsItNeeds) {
    for (const char* record : {"[3, 17, 10, -20, 90]", "[3, 17, 10, -20, 90, [2]]", "[3, 17, 10, -20, 90, 2, 0, 0]",
                               "[3, 17, 10, -20, 90, 0, 0, 1, {\"a\": 1}]"}) {
        ZoAssetData asset;
        asset.SetData(Parse(record));
        EXPECT_EQ(asset.GetData(), Parse(record)) << record;
    }
}

TEST(ZoAssetData, RoundsFractionsHalvesToEvenAndRejectsShortRecords) {
    ZoAssetData asset;
    // Ties go to the even neighbour: 0.5 gives 0, while 1.5 and 2.5 both give 2.
    asset.SetData(Parse("[0.5, 1.5, 2.5, -2.5, 3.4]"));
    EXPECT_EQ(asset.idx, 0);
    EXPECT_EQ(asset.prefabid, 2);
    EXPECT_EQ(asset.pos0, 2);
    EXPECT_EQ(asset.pos1, -2);
    EXPECT_EQ(asset.rot, 3);
    EXPECT_THROW(asset.SetData(Parse("[1, 2, 3, 4]")), MapFormatError);
    EXPECT_THROW(asset.SetData(Parse("[1, 2, \"x\", 4, 5]")), MapFormatError);
    EXPECT_EQ(asset.prefabid, 2) << "a broken record changes nothing";
}

TEST(ZoCellData, ReadsDestinationsAltitudeObjectsAndPedestrians) {
    ZoCellData cell;
    cell.SetData(Parse(R"({"id": 7, "dst": [-1, 4], "alt": 3, "assets": [[4, 17, 1, 2, 0]],
                           "npcs": {"min": 1, "max": 3, "targets": [[4, 10, -6], [5, 10, -6, 4, 7]]}})"));
    EXPECT_EQ(cell.prefabid, 7);
    EXPECT_TRUE(cell.destinations);
    EXPECT_EQ(cell.destassets, (std::vector<int>{-1, 4}));
    EXPECT_EQ(cell.altitude, 3);
    ASSERT_EQ(cell.assets.size(), 1u);
    EXPECT_EQ(cell.minnpcs, 1);
    EXPECT_EQ(cell.maxnpcs, 3);
    ASSERT_EQ(cell.npctargets.size(), 2u);
    EXPECT_TRUE(cell.npctargets[0].targets.empty());
    // The first three elements describe the target itself; the rest, here 4 and 7, are its list.
    EXPECT_EQ(cell.npctargets[1].targets, (std::vector<int>{4, 7}));
    EXPECT_EQ(cell.GetData()["npcs"]["targets"][1], Parse("[5, 10, -6, 4, 7]"));

    // A later document replaces everything; an empty "dst" still marks a cell with destinations.
    cell.SetData(Parse(R"({"id": "9", "dst": []})"));
    // An id given as text is read as a number, and written back as one.
    EXPECT_EQ(cell.prefabid, 9);
    EXPECT_TRUE(cell.destinations);
    EXPECT_TRUE(cell.destassets.empty());
    EXPECT_EQ(cell.altitude, 0);
    EXPECT_TRUE(cell.assets.empty());
    EXPECT_TRUE(cell.npctargets.empty());
    // Altitude, objects and pedestrians are left out when they hold nothing, but "dst" stays even
    // when empty, since its presence is what marks the cell.
    EXPECT_EQ(cell.GetData(), Parse(R"({"id": 9, "dst": []})"));

    cell.SetData(Parse(R"({})"));
    EXPECT_EQ(cell.prefabid, 0);
    EXPECT_FALSE(cell.destinations);
    EXPECT_EQ(cell.ToString(), "0");
}

TEST(ZoSubLevel, MovesKeysFromItsAnchorToTheAttachCell) {
    ZoSubLevel onOrigin(Parse(R"({"name": "harbour.zo", "attach": [10, 5], "anchor": [0, 0]})"));
    EXPECT_EQ(onOrigin.GetKey("2_3"), "12_8");
    EXPECT_EQ(onOrigin.GetReverseKey("12_8"), "2_3");
    ZoSubLevel anchored(Parse(R"({"name": "harbour.zo", "attach": [10, 5], "anchor": [2, 3]})"));
    // The offset is attach minus anchor, here (8, 2): 2_3 lands on the attach cell 10_5 and -1_-4
    // on 7_-2.
    EXPECT_EQ(anchored.GetKey("2_3"), "10_5");
    EXPECT_EQ(anchored.GetKey("-1_-4"), "7_-2");
    EXPECT_THROW(ZoSubLevel(Parse(R"({"name": "x", "attach": [1]})")), MapFormatError);
    EXPECT_THROW(ZoSubLevel(Parse(R"({"attach": [1, 2], "anchor": [0, 0]})")), MapFormatError);
}

TEST(WorldMap, NamesTheResourceFromTheFileName) {
    EXPECT_EQ(WorldMap::MapName("Assets\\Zo\\Maps\\map.zo"), "map.zo");
    EXPECT_EQ(WorldMap::ResourceName("map.zo"), "map");
    EXPECT_EQ(WorldMap::MapName("Assets/Maps/a.b.json"), "a.b.json");
    // Only the last extension is dropped, so dots within the name survive.
    EXPECT_EQ(WorldMap::ResourceName("a.b.json"), "a.b");
    EXPECT_EQ(WorldMap::ResourceName("town"), "town");
    EXPECT_EQ(WorldMap::AssetFile("Assets/Maps/town.zo"), "maps/town.json");
}

TEST(Grid, KeysNeighboursAndPositions) {
    EXPECT_EQ(Grid::Key(12, -3), "12_-3");
    EXPECT_EQ(Grid::ParseKey("12_-3"), (Grid::Coord{12, -3}));
    for (const char* bad : {"12", "a_1", "1_", "_1", "1_2_3", "1_2x"}) EXPECT_FALSE(Grid::ParseKey(bad)) << bad;
    const Grid::Coord c{3, 5};
    EXPECT_EQ(Grid::Neighbour(c, ZoDirection::ZoNorth), (Grid::Coord{3, 6}));
    EXPECT_EQ(Grid::Neighbour(c, ZoDirection::ZoSouth), (Grid::Coord{3, 4}));
    EXPECT_EQ(Grid::Neighbour(c, ZoDirection::ZoWest), (Grid::Coord{4, 5}));
    EXPECT_EQ(Grid::Neighbour(c, ZoDirection::ZoEast), (Grid::Coord{2, 5}));
    EXPECT_EQ(Grid::CellPosition(c, {3, 5}, 4), Vec3(0, 4, 0));
    // The second argument is the origin cell. 3_5 lies one step west of 2_5, which is 108 m along
    // world z; the third argument is the height.
    EXPECT_EQ(Grid::CellPosition(c, {2, 5}, 4), Vec3(0, 4, 108));
    EXPECT_EQ(Opposite(ZoDirection::ZoWest), ZoDirection::ZoEast);
    // Only a single side has an opposite; a combination gives None.
    EXPECT_EQ(Opposite(ZoDirection::ZoNorth | ZoDirection::ZoSouth), ZoDirection::None);
}

TEST(CellTemplates, SeedsFollowTheKeyDigestAndTheMapSeed) {
    EXPECT_EQ(CellTemplates::CalcRandomSeed(0, 0, 0), 3137514900u);
    // The map seed is XORed into the digest of the key: 3137514900 ^ 12345 = 3137510829. A map
    // seed of 0 leaves the digest bare, as above. Changing either result would give unlisted cells
    // other templates.
    EXPECT_EQ(CellTemplates::CalcRandomSeed(0, 0, 12345), 3137510829u);
    // With three candidates this cell takes the first, index 0.
    EXPECT_EQ(3137514900u % 3, 0u);
}

}  // namespace
}  // namespace bly
