/*
 * Checks what rays, sphere sweeps and overlaps find, and which pairs of colliders let each other
 * pass. Each test lays out boxes or a mesh whose faces sit at known coordinates, so that expected
 * distances follow from simple sums. Some query the world straight away, while others run frames
 * first and judge by where bodies come to rest or by what a step hook recorded.
 */
#include "PhysicsTest.h"
#include "platform/core/Assets.h"
#include "platform/physics/CollisionMesh.h"
#include "platform/physics/MeshCollider.h"

namespace bly {
namespace {

using Queries = PhysicsTest;

TEST_F(Queries, ARayIgnoresTheColliderItStartsInside) {
    Box("Shell", {0, 0, 0}, {2, 2, 2});
    Box("Wall", {5, 0, 0}, {1, 4, 4});
    RaycastHit hit;
    ASSERT_TRUE(World().Raycast({{0, 0, 0}, Axis::Right}, hit));
    EXPECT_EQ(hit.Object().Name, "Wall");
    // The wall's near face is at 5 - 0.5 = 4.5.
    EXPECT_NEAR(hit.Distance, 4.5f, 1e-4f);
    EXPECT_NEAR(Distance(hit.Normal, -Axis::Right), 0, 1e-4f);
    // From outside, the shell is the first thing in the way.
    ASSERT_TRUE(World().Raycast({{-3, 0, 0}, Axis::Right}, hit));
    EXPECT_EQ(hit.Object().Name, "Shell");
    // A ball swept from inside the shell ignores it the same way.
    ASSERT_TRUE(World().SphereCast({{0, 0, 0}, Axis::Right}, .5f, hit));
    EXPECT_EQ(hit.Object().Name, "Wall");
    // The ball's centre stops its radius short of that face: 4.5 - 0.5 = 4.
    EXPECT_NEAR(hit.Distance, 4, 1e-2f);
    // Every collider along the ray, the nearest first.
    const std::vector<RaycastHit> all = World().RaycastAll({{-3, 0, 0}, Axis::Right});
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].Object().Name, "Shell");
    EXPECT_EQ(all[1].Object().Name, "Wall");
    // The shell's face at x = -1 is 2 m from the start, just beyond the 1.9 m allowed.
    EXPECT_FALSE(World().Raycast({{-3, 0, 0}, Axis::Right}, 1.9f));
}

TEST_F(Queries, MasksLayersAndTriggersChooseWhatIsMet) {
    Box("Ground", {0, -1, 0}, {10, 1, 10}, false, R"("layer": 12)");
    Box("Zone", {0, 3, 0}, {4, 1, 4}, true);
    Box("Hidden", {0, 6, 0}, {4, 1, 4}, false, R"("layer": 2)");
    struct Case {
        LayerMask Mask;
        TriggerQuery Triggers;
        const char* First;  // met by a ray straight down from above everything
    };
    // Going down, the ray passes Hidden at 6, Zone at 3 and Ground at -1. The default mask leaves
    // out layer 2, so the first row meets Zone; ignoring triggers as well leaves Ground. Nothing
    // is on layer 5, and the empty name stands for a miss.
    for (const Case& c :
         {Case{DefaultRaycastLayers, TriggerQuery::UseGlobal, "Zone"},
          Case{AllLayers, TriggerQuery::UseGlobal, "Hidden"},
          Case{DefaultRaycastLayers, TriggerQuery::Ignore, "Ground"}, Case{MaskOf(12), TriggerQuery::Collide, "Ground"},
          Case{MaskOf(5), TriggerQuery::Collide, ""}}) {
        RaycastHit hit;
        const bool met = World().Raycast({{0, 10, 0}, -Axis::Up}, hit, UnlimitedDistance, c.Mask, c.Triggers);
        EXPECT_EQ(met ? hit.Object().Name : "", c.First) << c.Mask << " " << static_cast<int>(c.Triggers);
    }
    // The last ray passes no trigger choice of its own, so this switch decides and it goes through
    // Zone.
    World().QueriesHitTriggers = false;
    RaycastHit hit;
    ASSERT_TRUE(World().Raycast({{0, 10, 0}, -Axis::Up}, hit));
    EXPECT_EQ(hit.Object().Name, "Ground");

    std::vector<std::string> names;
    // The sphere spans y from -0.7 to 4.7: it dips below Ground's top at -0.5 and takes in Zone,
    // but stays under Hidden's bottom at 5.5.
    for (const Collider* found : World().OverlapSphere({0, 2, 0}, 2.7f, AllLayers, TriggerQuery::Collide))
        names.push_back(found->Object().Name);
    EXPECT_EQ(names, (std::vector<std::string>{"Ground", "Zone"}));
    EXPECT_FALSE(World().CheckSphere({0, 2, 0}, 2.5f, MaskOf(5)));
}

TEST_F(Queries, LayerMatrixAndIgnoredPairsLetBodiesPassThrough) {
    Box("Floor", {0, -.5f, 0}, {20, 1, 20}, false, R"("layer": 8)");
    SceneObject& ghost = Spawn(R"({"name": "Ghost", "position": [0, 2, 0], "layer": 9, "components": [
        {"type": "Rigidbody"}, {"type": "BoxCollider"}]})");
    SceneObject& crate = DynamicBox("Crate", {5, 2, 0});
    // Two separate ways to pass through: the ghost by its layer, the crate by its own pair of
    // colliders.
    World().IgnoreLayerCollision(8, 9);
    World().IgnoreCollision(*crate.Get<Collider>(), *FindObject("Floor")->Get<Collider>());
    RunSeconds(1);
    // The floor's underside is at y = -1, so a centre below that has gone right through.
    EXPECT_LT(ghost.Position().y, -1);
    EXPECT_LT(crate.Position().y, -1);
    // Asked in the opposite order to the one set, since the matrix must be symmetric.
    EXPECT_TRUE(World().IsIgnoringLayerCollision(9, 8));

    // Met again from now on.
    World().IgnoreCollision(*crate.Get<Collider>(), *FindObject("Floor")->Get<Collider>(), false);
    crate.SetPosition({5, 2, 0});
    // Without this the crate would start again with the speed gained in its first fall.
    crate.Get<Rigidbody>()->SetVelocity(Vec3{0});
    RunSeconds(1.5f);
    EXPECT_NEAR(crate.Position().y, .5f, .03f);
}

TEST_F(Queries, RaysFromStepHooksSeeTransformsMovedInTheSameHook) {
    Box("Target", {0, 0, 10}, Vec3{1});
    struct Scanner : Component {
        std::vector<float> Distances;
        void OnStep() override {
            SceneObject& target = *FindObject("Target");
            target.SetPosition(target.Position() + Vec3{0, 0, 1});
            RaycastHit hit;
            // The first hook moves the target from z = 10 to 11, putting its near face at 10.5. A
            // ray that saw the old position would read 9.5. A miss is recorded as -1.
            Distances.push_back(Shared<Physics>().Raycast({{0, 0, 0}, Axis::Forward}, hit) ? hit.Distance : -1);
        }
    };
    Scanner& scanner = CreateObject("Scanner").Add<Scanner>();
    RunFrames(2);
    // Two frames must run at least three steps, so several rays are cast with no frame between
    // them.
    ASSERT_GE(scanner.Distances.size(), 3u);
    for (size_t i = 0; i < scanner.Distances.size(); ++i)
        EXPECT_NEAR(scanner.Distances[i], 10.5f + static_cast<float>(i), 1e-3f);
}

TEST_F(Queries, MeshesFromCodeOrAssetsAreMetOnTheirTriangles) {
    // A 20 m square of two triangles, facing up.
    auto ground = std::make_shared<CollisionMesh>();
    // The triangles share the diagonal x = z. The first covers the side where z is greater, the
    // second the side where x is, so the ray at x = 5, z = -5 meets index 1.
    ground->Vertices = {{-10, 0, -10}, {-10, 0, 10}, {10, 0, 10}, {10, 0, -10}};
    ground->Indices = {0, 1, 2, 0, 2, 3};
    SceneObject& road = CreateObject("Road");
    road.Add<MeshCollider>().SetMesh(ground);
    RaycastHit hit;
    ASSERT_TRUE(World().Raycast({{5, 3, -5}, -Axis::Up}, hit));
    EXPECT_EQ(hit.Object().Name, "Road");
    EXPECT_NEAR(hit.Distance, 3, 1e-4f);
    EXPECT_EQ(hit.TriangleIndex, 1);

    // Dropped at x = z = 2, the crate lands across the shared diagonal and must rest there as on
    // one flat surface.
    SceneObject& crate = DynamicBox("Crate", {2, 3, 2});
    RunSeconds(2.5f);
    EXPECT_NEAR(crate.Position().y, .5f, .03f);

    WriteAsset("physics/ramp.json", R"({"Vertices": [[0, 0, 0], [0, 0, 4], [4, 2, 4]], "Indices": [0, 1, 2]})");
    const std::shared_ptr<CollisionMesh> ramp = CollisionMesh::Load("physics/ramp.json");
    EXPECT_EQ(ramp->TriangleCount(), 1u);
    // Indices 1 and 2 point past the single vertex, which loading must refuse.
    WriteAsset("physics/broken.json", R"({"Vertices": [[0, 0, 0]], "Indices": [0, 1, 2]})");
    EXPECT_THROW(CollisionMesh::Load("physics/broken.json"), AssetError);
}

}  // namespace
}  // namespace bly
