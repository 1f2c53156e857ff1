#include "platform/render/MeshDetail.h"

#include <gtest/gtest.h>

#include "platform/render/MeshBuilder.h"

namespace bly {
namespace {

// Treats the whole index list as a single submesh, so each level is expected to have one range.
DetailLevels LevelsOf(const Mesh& mesh) {
    const Submesh whole{0, static_cast<uint32_t>(mesh.Indices.size())};
    return MakeDetailLevels(mesh.Vertices, mesh.Indices, std::span(&whole, 1));
}

// Sums triangle areas over a range given in the joined numbering, so the same function measures
// the mesh itself and any of its levels.
float Area(const std::vector<Vertex>& own, const DetailLevels& levels, const Submesh& range,
           const std::vector<uint32_t>& ownIndices) {
    // With 100 own vertices, number 40 is the mesh's and number 103 is levels.Vertices[3].
    const auto at = [&](uint32_t i) -> const Vec3& {
        return i < own.size() ? own[i].Position : levels.Vertices[i - own.size()].Position;
    };
    const auto index = [&](uint32_t i) {
        return i < ownIndices.size() ? ownIndices[i] : levels.Indices[i - ownIndices.size()];
    };
    float area = 0;
    // Three indices make a triangle, and the cross product of two edges is twice its area, hence
    // the half.
    for (uint32_t i = range.FirstIndex; i < range.FirstIndex + range.IndexCount; i += 3)
        area += Length(glm::cross(at(index(i + 1)) - at(index(i)), at(index(i + 2)) - at(index(i)))) * .5f;
    return area;
}

TEST(MeshDetailTest, ASphereGetsCoarserCopiesThatKeepItsShape) {
    Mesh mesh;
    MeshBuilder(mesh).Sphere({}, 2, 24);
    const DetailLevels levels = LevelsOf(mesh);
    ASSERT_GE(levels.Levels.size(), 2u);
    // This range lies wholly within the mesh's own indices, so it gives the area of the untouched
    // sphere.
    const float ownArea = Area(mesh.Vertices, levels, {0, static_cast<uint32_t>(mesh.Indices.size())}, mesh.Indices);
    uint32_t triangles = static_cast<uint32_t>(mesh.Indices.size());
    float error = 0;
    for (const DetailLevel& level : levels.Levels) {
        ASSERT_EQ(level.Ranges.size(), 1u);
        const Submesh range = level.Ranges[0];
        // The variable counts indices, three to a triangle, which leaves the ratio the same: after
        // 1200 indices the next level may have at most 900.
        EXPECT_LE(range.IndexCount, triangles * 3 / 4) << "each level saves a quarter";
        EXPECT_GT(level.Error, error) << "coarser levels move corners further";
        EXPECT_LT(level.Error, 2.f);
        // Total area would drop sharply if thinning lost or flattened part of the sphere.
        EXPECT_NEAR(Area(mesh.Vertices, levels, range, mesh.Indices), ownArea, ownArea * .1f);
        for (uint32_t i = 0; i < range.IndexCount; ++i) {
            // FirstIndex counts from the start of the mesh's indices: with 600 of those, a level
            // starting at 900 begins at levels.Indices[300].
            const uint32_t index = levels.Indices[range.FirstIndex - mesh.Indices.size() + i];
            ASSERT_GE(index, mesh.Vertices.size()) << "a level's corners are its own";
            ASSERT_LT(index, mesh.Vertices.size() + levels.Vertices.size());
        }
        // Each level is measured against the one before it, not against the full mesh.
        triangles = range.IndexCount;
        error = level.Error;
    }
}

TEST(MeshDetailTest, ThinPartsAndSmallMeshesAreLeftAsTheyAre) {
    Mesh boxes;  // a box has too few triangles to thin
    MeshBuilder(boxes).Box({}, {1, 1, 1});
    EXPECT_TRUE(LevelsOf(boxes).Levels.empty());

    // Poles a tenth as thick as they are apart: merging corners across one would fold it flat, and it would vanish.
    Mesh poles;
    MeshBuilder build(poles);
    for (int i = 0; i < 8; ++i) build.Box({static_cast<float>(i), 2.5f, 0}, {.1f, 5, .1f});
    EXPECT_TRUE(LevelsOf(poles).Levels.empty());
}

/// A white sphere at the origin and a black one over it, a submesh each.
Mesh TwoSpheres(int segments) {
    Mesh mesh;
    MeshBuilder build(mesh);
    build.Sphere({}, 1, segments, Color::White);
    // Must be read between the two spheres, while the index count is still the end of the first
    // and so the start of the second.
    const auto split = static_cast<uint32_t>(mesh.Indices.size());
    build.Sphere({0, 3, 0}, 1, segments, Color::Black);
    mesh.Submeshes = {{0, split}, {split, static_cast<uint32_t>(mesh.Indices.size()) - split}};
    return mesh;
}

TEST(MeshDetailTest, EachSubmeshKeepsItsOwnRange) {
    const Mesh mesh = TwoSpheres(16);
    const DetailLevels levels = MakeDetailLevels(mesh.Vertices, mesh.Indices, mesh.Submeshes);
    ASSERT_FALSE(levels.Levels.empty());
    for (const DetailLevel& level : levels.Levels) {
        ASSERT_EQ(level.Ranges.size(), 2u);
        for (int s = 0; s < 2; ++s) {
            const Submesh range = level.Ranges[static_cast<size_t>(s)];
            EXPECT_GT(range.IndexCount, 0u);
            for (uint32_t i = 0; i < range.IndexCount; ++i) {
                const uint32_t index = levels.Indices[range.FirstIndex - mesh.Indices.size() + i];
                const Vertex& corner = levels.Vertices[index - mesh.Vertices.size()];
                EXPECT_EQ(corner.Color[0], s == 0 ? 255 : 0) << "the white sphere's corners stay white";
                // The spheres are centred at y = 0 and y = 3, so 1.5 tells them apart by position,
                // independently of the colour check.
                EXPECT_EQ(corner.Position.y > 1.5f, s == 1);
            }
        }
    }
}

TEST(MeshDetailTest, AStandInFollowsTheFinerOwnCopiesAndIsThinnedInTurn) {
    const Mesh mesh = TwoSpheres(48);
    const uint32_t split = mesh.Submeshes[1].FirstIndex, total = static_cast<uint32_t>(mesh.Indices.size());
    const DetailLevels own = MakeDetailLevels(mesh.Vertices, mesh.Indices, mesh.Submeshes);
    ASSERT_GE(own.Levels.size(), 2u);
    // Afar only the black sphere is drawn, as its own triangles.
    StandIn far;
    // Just above the first own copy's error, so that copy still counts as finer. The second own
    // copy must not be finer than this for the count below to hold.
    far.Error = own.Levels[0].Error * 1.01f;
    // The indices are copied unchanged and still point into the full mesh's vertices.
    far.Indices.assign(mesh.Indices.begin() + split, mesh.Indices.end());
    // These ranges count from the start of far.Indices. The white sphere keeps an empty range so
    // that submesh numbers still match the mesh's.
    far.Submeshes = {{0, 0}, {0, total - split}};
    const DetailLevels levels = StandInLevels(mesh.Vertices, mesh.Indices, mesh.Submeshes, far);
    const DetailLevels thinned = MakeDetailLevels(mesh.Vertices, far.Indices, far.Submeshes);
    ASSERT_FALSE(thinned.Levels.empty());
    ASSERT_EQ(levels.Levels.size(), 2 + thinned.Levels.size()) << "one own copy finer than the stand-in";

    // Finds a corner's position through either set's numbering; ownIndices is the length of the
    // index list that set was built from. Positions are compared because the same corner may have
    // different numbers in the two sets.
    const auto corner = [&](const DetailLevels& in, size_t ownIndices, uint32_t i) -> const Vec3& {
        const uint32_t index = in.Indices[i - ownIndices];
        return index < mesh.Vertices.size() ? mesh.Vertices[index].Position
                                            : in.Vertices[index - mesh.Vertices.size()].Position;
    };
    const auto same = [&](const Submesh& got, const DetailLevels& from, size_t fromOwn, const Submesh& wanted) {
        ASSERT_EQ(got.IndexCount, wanted.IndexCount);
        for (uint32_t i = 0; i < got.IndexCount; ++i)
            ASSERT_EQ(corner(levels, mesh.Indices.size(), got.FirstIndex + i),
                      corner(from, fromOwn, wanted.FirstIndex + i));
    };
    for (int s = 0; s < 2; ++s) same(levels.Levels[0].Ranges[s], own, mesh.Indices.size(), own.Levels[0].Ranges[s]);
    EXPECT_EQ(levels.Levels[1].Error, far.Error);
    EXPECT_EQ(levels.Levels[1].Ranges[0].IndexCount, 0u);
    for (uint32_t i = 0; i < far.Submeshes[1].IndexCount; ++i)
        ASSERT_EQ(corner(levels, mesh.Indices.size(), levels.Levels[1].Ranges[1].FirstIndex + i),
                  mesh.Vertices[far.Indices[i]].Position);
    for (size_t l = 0; l < thinned.Levels.size(); ++l) {
        const DetailLevel& level = levels.Levels[2 + l];
        EXPECT_FLOAT_EQ(level.Error, thinned.Levels[l].Error + far.Error);
        same(level.Ranges[1], thinned, far.Indices.size(), thinned.Levels[l].Ranges[1]);
    }
}

}  // namespace
}  // namespace bly
