// The modelling kit's shapes must be closed solids, wound outward, with normals that agree with their faces.

#include <gtest/gtest.h>

#include <map>

#include "kit/Shapes.h"

namespace bly::content {
namespace {

using Point = std::array<long, 3>;

// Rounds a position to steps of 0.0001 so that vertices split for their normals count as one
// point: 0.30001 and 0.29999 both become 3000. Without this, each crease would look like an open
// edge.
Point Weld(const Vec3& p) {
    return {std::lround(p.x * 1e4), std::lround(p.y * 1e4), std::lround(p.z * 1e4)};
}

// What Inspect finds in a mesh. A sound closed solid has zero in the three fault counts and a
// positive volume.
struct Solid {
    size_t Triangles = 0;
    size_t OpenEdges = 0;  // directed edges without their opposite
    size_t Bent = 0;       // corners whose normal leans away from the face
    size_t NotUnit = 0;
    double Volume = 0;
};

// Walks the triangles of all primitives together, because a solid may be closed only across its
// materials. It records each side as a directed edge and checks the corner normals against the
// face on the way.
Solid Inspect(const Mesh& mesh) {
    Solid s;
    std::map<std::pair<Point, Point>, int> edges;
    for (const auto& prim : mesh.Primitives)
        for (size_t i = 0; i + 2 < prim.Indices.size(); i += 3) {
            const Vertex* v[3] = {&mesh.Vertices[prim.Indices[i]], &mesh.Vertices[prim.Indices[i + 1]],
                                  &mesh.Vertices[prim.Indices[i + 2]]};
            const Vec3 face = glm::normalize(Cross(v[1]->Position - v[0]->Position, v[2]->Position - v[0]->Position));
            for (int k = 0; k < 3; ++k) {
                ++edges[{Weld(v[k]->Position), Weld(v[(k + 1) % 3]->Position)}];
                // The limit of 0.2 lets a smoothed normal lean up to about 78 degrees from its
                // face, enough for round shapes but not for a normal that points backwards.
                if (Dot(v[k]->Normal, face) < 0.2f) ++s.Bent;
                if (std::abs(glm::length(v[k]->Normal) - 1) > 1e-3f) ++s.NotUnit;
            }
            // Adds the signed volume of the tetrahedron between the origin and the triangle. In a
            // closed mesh the parts outside the solid cancel, so the sum is the real volume,
            // negative if the faces are wound inward.
            s.Volume += Dot(v[0]->Position, Cross(v[1]->Position, v[2]->Position)) / 6.0;
            ++s.Triangles;
        }
    for (const auto& [edge, count] : edges) {
        const auto back = edges.find({edge.second, edge.first});
        // In a closed surface with consistent winding, neighbours run along their shared edge in
        // opposite directions, once each. A missing neighbour, a flipped one or a doubled face
        // breaks this.
        if (count != 1 || back == edges.end() || back->second != 1) ++s.OpenEdges;
    }
    return s;
}

struct ShapeCase {
    const char* Name;
    std::function<void(MeshBuilder&)> Build;
    double Volume;  // expected, or 0 to only ask for a positive one
};

Outline ArchedSide() {
    // A van's side: a sill with two wheel arches cut into it, a sloped nose.
    Outline out{{-3, 0.3f}};
    // Each arch runs from 185 degrees over the top to -5, left to right, which keeps the whole
    // outline counter-clockwise. Its feet end at a height of about 0.32, just above the sill at
    // 0.3.
    for (float axle : {-1.8f, 1.8f}) {
        const Outline arc = Arc({axle, 0.36f}, 0.43f, 185, -5, 10);
        out.insert(out.end(), arc.begin(), arc.end());
    }
    out.insert(out.end(), {{3, 0.3f}, {3, 0.9f}, {2.2f, 1.3f}, {1.4f, 2.4f}, {-3, 2.4f}});
    return out;
}

TEST(Kit, ShapesAreClosedOutwardAndSmoothWhereTheyShouldBe) {
    // The expected volumes follow from the arguments: 2 x 1 x 4 is 8 for the plain box. The
    // cylinder's factor 0.99839 is the area of a 64-sided polygon relative to its circle; without
    // it the result would miss the tolerance of 0.1%.
    const std::vector<ShapeCase> cases = {
        {"box without bevel",
         [](MeshBuilder& b) {
             BevelBox(b, {1, 2, 3}, {2, 1, 4}, 0);
         },
         8.0},
        {"bevelled box",
         [](MeshBuilder& b) {
             BevelBox(b, {0, 0.5f, 0}, {1, 1, 1}, 0.1f);
         },
         0},
        {"arched extrusion", [](MeshBuilder& b) { ExtrudeX(b, ArchedSide(), -1, 1, 0.06f); }, 0},
        {"clockwise outline",
         [](MeshBuilder& b) {
             Outline o = CutRectangle({0, 0}, {2, 1}, 0);
             // Reversing makes the outline clockwise, so the extrusion has to correct the winding
             // itself and still give 2 x 1 x 3 = 6 with a positive sign.
             std::reverse(o.begin(), o.end());
             ExtrudeX(b, o, 0, 3, 0);
         },
         6.0},
        {"cylinder", [](MeshBuilder& b) { Cylinder(b, 1, 0, 2, 64); }, 2 * Pi * 0.99839},
        {"closed lathe (a tyre)",
         [](MeshBuilder& b) {
             const Vec2 ring[] = {{0.2f, -0.1f}, {0.35f, -0.1f}, {0.36f, 0}, {0.35f, 0.1f}, {0.2f, 0.1f}};
             Lathe(b, ring, 20, true);
         },
         0},
        {"loft along a bend",
         [](MeshBuilder& b) {
             const Vec3 path[] = {{0, 0, 0}, {0, 1, 0}, {0, 1.6f, 0.4f}, {0, 1.8f, 1.2f}};
             const float scale[] = {1, 1, 0.8f, 0.5f};
             Loft(b, Circle({0, 0}, 0.1f, 8), path, scale);
         },
         0},
        {"mirrored half",
         [](MeshBuilder& b) {
             // The box spans x from 0.5 to 1.5, so its mirror image stays clear of it and each
             // half has to be closed by itself.
             BevelBox(b, {1, 0, 0}, {1, 1, 1}, 0.05f);
             b.MirrorX();
         },
         0},
        {"placed by a mirroring transform",
         [](MeshBuilder& b) {
             // A negative scale on one axis turns triangles inside out, so the builder must swap
             // their corners back. The unit box is also doubled in height, hence the volume of 2.
             b.SetTransform(glm::scale(Mat4(1), Vec3(-1, 2, 1)));
             BevelBox(b, {0.5f, 0, 0}, {1, 1, 1}, 0);
         },
         2.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        MeshBuilder b;
        c.Build(b);
        const Solid s = Inspect(b.Finish({.Enabled = false}));
        EXPECT_GT(s.Triangles, 0u);
        EXPECT_EQ(s.OpenEdges, 0u);
        EXPECT_EQ(s.Bent, 0u);
        EXPECT_EQ(s.NotUnit, 0u);
        EXPECT_GT(s.Volume, 0) << "wound inward";
        if (c.Volume > 0) {
            EXPECT_NEAR(s.Volume, c.Volume, c.Volume * 1e-3);
        }
    }
}

TEST(Kit, WallBoxLeavesOutOnlyTheFaceOnTheWall) {
    const Vec3 centre{1, 2, 3}, size{1.2f, 1.5f, 0.06f};
    for (const Vec3& outward :
         {Vec3{1, 0, 0}, Vec3{-1, 0, 0}, Vec3{0, 1, 0}, Vec3{0, -1, 0}, Vec3{0, 0, 1}, Vec3{0, 0, -1}}) {
        SCOPED_TRACE(testing::Message() << outward.x << ", " << outward.y << ", " << outward.z);
        MeshBuilder b;
        WallBox(b, centre, size, outward);
        const Mesh m = b.Finish({.Enabled = false});
        const Solid s = Inspect(m);
        // Five of the six faces remain, with two triangles each.
        EXPECT_EQ(s.Triangles, 10u);
        EXPECT_EQ(s.OpenEdges, 4u);  // the rim of the missing face
        EXPECT_EQ(s.Bent, 0u);
        for (const auto& prim : m.Primitives)
            for (size_t i = 0; i + 2 < prim.Indices.size(); i += 3) {
                const Vec3 a = m.Vertices[prim.Indices[i]].Position, c = m.Vertices[prim.Indices[i + 1]].Position,
                           d = m.Vertices[prim.Indices[i + 2]].Position;
                const Vec3 face = glm::normalize(Cross(c - a, d - a));
                // The open mesh gives no reliable volume, so the winding is tested face by face:
                // in a convex box each outward face points away from the centre.
                EXPECT_GT(Dot(face, (a + c + d) / 3.f - centre), 0) << "wound inward";
                // Against the outward direction the front gives 1, the sides 0 and the face on the
                // wall -1, so -0.5 separates that one from the others.
                EXPECT_GT(Dot(face, outward), -0.5f) << "a face on the wall";
            }
    }
}

TEST(Kit, CreasesKeepFlatFacesFlatAndRoundFacesRound) {
    MeshBuilder b;
    Cylinder(b, 1, 0, 1, 24);
    const Mesh m = b.Finish({.Enabled = false});
    for (const auto& v : m.Vertices) {
        // Cap normals point straight up or down while side normals lie level, so the y component
        // tells them apart even where they share a position on the rim.
        const bool cap = std::abs(v.Normal.y) > 0.99f;
        if (!cap) {
            // A side vertex points straight out from the axis: the caps' normals must not leak into it.
            EXPECT_NEAR(v.Normal.y, 0, 1e-4f);
            EXPECT_NEAR(Dot(v.Normal, Normalized(Vec3(v.Position.x, 0, v.Position.z))), 1, 1e-3f);
        }
    }
}

TEST(Kit, BakedShadingDarkensTowardTheGroundAndUndersides) {
    // The first checks compare two brightnesses that differ in height or direction alone, so the
    // default strengths can be tuned without touching the test.
    const Bake bake;
    const Vec3 up{0, 1, 0}, side{1, 0, 0}, down{0, -1, 0};
    EXPECT_LT(BakedLight({0, 0.05f, 0}, side, bake), BakedLight({0, 2, 0}, side, bake));
    EXPECT_LT(BakedLight({0, 2, 0}, down, bake), BakedLight({0, 2, 0}, side, bake));
    EXPECT_LT(BakedLight({0, 2, 0}, side, bake), BakedLight({0, 2, 0}, up, bake));
    EXPECT_LE(BakedLight({0, 5, 0}, up, bake), 1.f);
    // An underside at ground level would be darkened the most, so getting exactly 1 here shows
    // that switching the bake off skips every term.
    EXPECT_EQ(BakedLight({0, 0, 0}, down, {.Enabled = false}), 1.f);
}

TEST(Kit, TriangulatesConcaveOutlinesWithoutSpillingOut) {
    const Outline side = ArchedSide();
    const auto tris = Triangulate(side);
    // A simple outline with n corners always splits into n - 2 triangles, each with three indices.
    ASSERT_EQ(tris.size(), (side.size() - 2) * 3);
    float area = 0;
    for (size_t i = 0; i < tris.size(); i += 3) {
        const Vec2 a = side[tris[i]], b = side[tris[i + 1]], c = side[tris[i + 2]];
        const float twice = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
        EXPECT_GT(twice, 0) << "triangle " << i / 3 << " is flipped";
        area += twice;
    }
    // Both sides are twice the area. A triangle reaching outside the outline or overlapping
    // another would raise the sum, and a gap would lower it.
    EXPECT_NEAR(area, SignedArea2(side), 1e-3f);
}

TEST(Kit, HexColoursAreReadAsSrgbAndBadOnesRefused) {
    const Vec4 mid = LinearFromHex("#808080");
    // Hex 80 is 128 / 255, or 0.502, which the sRGB curve maps to about 0.216 in linear light.
    EXPECT_NEAR(mid.r, 0.2159f, 1e-3f);
    // The leading # is optional, and alpha is a plain fraction that does not go through the sRGB
    // curve.
    EXPECT_EQ(LinearFromHex("FFFFFF80").a, 128 / 255.f);
    EXPECT_THROW(LinearFromHex("#12345"), std::invalid_argument);
    EXPECT_THROW(LinearFromHex("#GG0000"), std::invalid_argument);
}

}  // namespace
}  // namespace bly::content
