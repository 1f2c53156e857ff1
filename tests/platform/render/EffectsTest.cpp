// Particles and lens flares: what they emit, how they move, what they hit, when they show.

#include <gtest/gtest.h>

#include "platform/render/LensFlare.h"
#include "platform/render/Mesh.h"
#include "platform/render/ParticleCollider.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/scene/Scene.h"
#include "support/GameTest.h"

namespace bly {
namespace {

/// The ground plane y = 0, as physics would report it.
struct Floor final : ParticleCollider {
    // What a hit reports as struck. Null until a test sets it, and HitProbe reads the struck
    // object's name, so the falling test sets it before anything is emitted.
    SceneObject* Object = nullptr;
    // Solves the plane equation along the ray. The last argument is ignored, so the floor answers
    // whatever value the caller passes there.
    std::optional<ParticleHit> Raycast(const Ray& ray, float distance, uint32_t) const override {
        // A level or rising ray never comes down to the plane, and turning it away here also keeps
        // the division below from being by zero. A ray starting exactly at y = 0 and heading down
        // still hits, at t = 0.
        if (ray.Direction.y >= 0 || ray.Origin.y < 0) return std::nullopt;
        // From height 2 with a direction whose y is -0.5, t is 4. It compares with distance as a
        // length only when the direction is a unit vector.
        const float t = ray.Origin.y / -ray.Direction.y;
        if (t > distance) return std::nullopt;
        return ParticleHit{ray.At(t), {0, 1, 0}, Object};
    }
};

// Keeps a name for every call, repeats included, so a test can check how many hits came as well as
// what was hit.
struct HitProbe final : Component {
    std::vector<std::string> Hits;
    void OnParticleCollision(SceneObject& other) override { Hits.push_back(other.Name); }
};

class EffectsTest : public GameTest {
protected:
    // The material is written before any test body runs, so objects spawned there can name
    // test_wall.
    EffectsTest() { WriteAsset("materials/test_wall.json", R"({"Shader": "lit"})"); }
};

TEST_F(EffectsTest, ParticlesComeAtTheirRateAndInBurstsAndLiveTheirLifetime) {
    SceneObject& smoke = Spawn(R"({"name": "Smoke", "components": [{"type": "ParticleSystem", "RateOverTime": 10,
        "Lifetime": [1, 1], "Bursts": [{"Time": 0, "Count": 5}], "Duration": 10, "StartSpeed": [1, 1]}]})");
    auto& system = *smoke.Get<ParticleSystem>();
    EXPECT_TRUE(system.IsPlaying());
    RunSeconds(.5f);
    // Five from the burst plus half a second at ten a second. The margin of one allows for where
    // frame steps fall.
    EXPECT_NEAR(static_cast<int>(system.Particles().size()), 5 + 5, 1);
    RunSeconds(1.5f);  // the burst has died; the steady stream holds about a second's worth
    EXPECT_NEAR(static_cast<int>(system.Particles().size()), 10, 1);
    for (const auto& p : system.Particles()) EXPECT_LT(p.Age, 1.f);
    system.Stop();
    // Just over the one-second lifetime, so even a particle emitted right before the stop has run
    // out.
    RunSeconds(1.1f);
    EXPECT_TRUE(system.Particles().empty());
    // An explicit Emit works on a stopped system and shows in the count at once, with no frame in
    // between.
    system.Emit(3);
    EXPECT_EQ(system.Particles().size(), 3u);
    system.Clear();
    EXPECT_TRUE(system.Particles().empty());
}

TEST_F(EffectsTest, AFallingParticleBouncesOffTheFloorAndTheSystemHearsWhatItHit) {
    SceneObject& ground = Spawn(R"({"name": "Ground"})");
    Floor floor;
    floor.Object = &ground;
    SetParticleCollider(&floor);
    SceneObject& spray = Spawn(R"({"name": "Spray", "position": [0, 1, 0], "components": [{"type": "ParticleSystem",
        "RateOverTime": 0, "PlayOnAwake": false, "Lifetime": [5, 5], "StartSpeed": [0, 0], "Gravity": 1,
        "Space": "World", "Collides": true, "Bounce": 0.5}]})");
    // The probe sits on the emitter's object, not on the ground, because that is where the
    // collision is reported.
    auto& probe = spray.Add<HitProbe>();
    auto& system = *spray.Get<ParticleSystem>();
    system.Emit(1);
    RunSeconds(.6f);  // a metre's fall takes 0.45 s
    ASSERT_EQ(system.Particles().size(), 1u);
    // Exactly one hit is expected. At half its speed the particle needs about another 0.45 s to
    // come down again, so the second contact falls near 0.9 s, after this check.
    EXPECT_EQ(probe.Hits, (std::vector<std::string>{"Ground"}));
    EXPECT_GE(system.Particles()[0].Position.y, 0);
    RunSeconds(2);
    EXPECT_GE(system.Particles()[0].Position.y, 0) << "fell through";
    SetParticleCollider(nullptr);
}

TEST_F(EffectsTest, BillboardsFadeAndGrowOverTheirLife) {
    SceneObject& puff = Spawn(R"({"name": "Puff", "components": [{"type": "ParticleSystem", "RateOverTime": 0,
        "PlayOnAwake": false, "Lifetime": [2, 2], "StartSpeed": [0, 0], "StartSize": [1, 1],
        "SizeOverLife": [1, 3], "ColorOverLife": ["#FFFFFFFF", "#FFFFFF00"]}]})");
    auto& system = *puff.Get<ParticleSystem>();
    system.Emit(1);
    // Simulate steps this system directly, without running frames, so the age is exactly 1 of 2
    // seconds.
    system.Simulate(1);  // half its life
    std::vector<DrawItem> items;
    system.Gather(items, 0, {});
    ASSERT_EQ(items.size(), 1u);
    const Vertex& corner = items[0].Geometry->Vertices[0];
    // Alpha runs from 255 to 0, so halfway it is about 127.5.
    EXPECT_NEAR(corner.Color[3], 128, 2);
    // Normal holds the corner's offset from the particle's centre here, not a surface direction.
    // Size goes from 1 to 3, so it is 2 at half life and a corner lies 1 to the side.
    EXPECT_NEAR(std::abs(corner.Normal.x), 1, 1e-4f);  // half of twice the start size
}

TEST_F(EffectsTest, MeshParticlesAreEachAMeshOfTheirSizeWhereTheyFly) {
    SceneObject& debris = Spawn(R"({"name": "Debris", "position": [10, 0, 0], "components": [{"type": "ParticleSystem",
        "Shape": "Mesh", "Mesh": "Cube", "Material": "test_wall", "RateOverTime": 0, "PlayOnAwake": false,
        "StartSpeed": [2, 2], "ConeAngle": 0, "StartSize": [0.5, 0.5], "Lifetime": [9, 9]}]})");
    auto& system = *debris.Get<ParticleSystem>();
    // With a cone angle of 0 and one fixed speed, both particles fly the same path, so the loop
    // below can expect one position for both.
    system.Emit(2);
    system.Simulate(1);
    std::vector<DrawItem> items;
    // The 7 is an arbitrary owner number, chosen to be recognisable when it comes back in each
    // item.
    system.Gather(items, 7, {});
    ASSERT_EQ(items.size(), 2u);
    for (const DrawItem& item : items) {
        EXPECT_EQ(item.Owner, 7u);
        // Two metres along the emitter's forward axis from where it stands, half a metre across.
        EXPECT_NEAR(Distance(item.WorldBounds.Centre(), {10, 0, 2}), 0, 1e-4f);
        EXPECT_NEAR(item.WorldBounds.Size().x, .5f, 1e-4f);
    }
}

TEST_F(EffectsTest, ALensFlareShowsWhileTheSunIsInSightAndFadesBehindAWall) {
    // The half turn about y makes the light shine against the way the camera faces, which puts the
    // sun in view.
    Spawn(R"({"name": "Sun", "rotation": [-10, 180, 0],
        "components": [{"type": "Light", "Type": "Directional"}, {"type": "LensFlare",
        "Sprites": [{"Position": 0, "Size": 0.2}, {"Position": 1.5, "Size": 0.05}]}]})");
    Spawn(R"({"name": "Eye", "rotation": [-10, 0, 0], "components": [{"type": "Camera", "Far": 500}]})");
    auto& flare = *FindObject("Sun")->Get<LensFlare>();
    // The screenshot is requested anew before every frame and its image dropped. Ten such frames
    // let a fade finish, so the strength can be compared with exactly 1 or 0.
    const auto drawFrames = [&](int count) {
        for (int i = 0; i < count; ++i) {
            Shared<Renderer>().RequestScreenshot([](const Image&) {});
            RunFrames(1);
        }
    };
    drawFrames(10);
    EXPECT_FLOAT_EQ(flare.Strength(), 1);
    // The cube is one unit across before scaling, so the wall spans y from -8 to 12 and its near
    // face is at z = 5.5, well across a view tilted by ten degrees.
    Spawn(R"({"name": "Wall", "position": [0, 2, 6], "scale": [20, 20, 1],
        "components": [{"type": "MeshRenderer", "Mesh": "Cube", "Materials": ["test_wall"]}]})");
    drawFrames(10);
    EXPECT_FLOAT_EQ(flare.Strength(), 0);
}

TEST_F(EffectsTest, ALampsFlareShowsOnlyInItsBeamAndItsOwnHousingDoesNotHideIt) {
    // A headlamp in a body much larger than it, its beam along +z.
    Spawn(R"({"name": "Body", "position": [0, 1, -1.5], "scale": [2, 2, 3.2],
        "components": [{"type": "MeshRenderer", "Mesh": "Cube", "Materials": ["test_wall"]}]})");
    Spawn(R"({"name": "Lamp", "position": [0, 1, 0], "components": [
        {"type": "Light", "Type": "Spot", "SpotAngle": 60, "Range": 30},
        {"type": "LensFlare", "Light": ".", "Sprites": [{"Position": 0, "Size": 0.1}]}]})");
    SceneObject& eye = Spawn(R"({"name": "Eye", "components": [{"type": "Camera", "Far": 500}]})");
    auto& flare = *FindObject("Lamp")->Get<LensFlare>();
    // Keeps the lamp at the centre of the view from wherever the eye stands, so only the beam and
    // what lies between can change the result. The flare carries over from one call to the next,
    // so the order of the checks matters.
    const auto strength = [&](const Vec3& from) {
        eye.SetPosition(from);
        eye.LookAt({0, 1, 0});
        for (int i = 0; i < 10; ++i) {
            Shared<Renderer>().RequestScreenshot([](const Image&) {});
            RunFrames(1);
        }
        return flare.Strength();
    };
    EXPECT_FLOAT_EQ(strength({0, 1.5f, 12}), 1) << "ahead, in the beam";
    // Seen from the lamp, this point is about 85 degrees off the beam's axis, while the next one
    // is about 10.
    EXPECT_FLOAT_EQ(strength({12, 1.5f, 1}), 0) << "beside the lamp, out of its cone";
    EXPECT_FLOAT_EQ(strength({2, 1.5f, 12}), 1) << "in the beam again";
    // Unlike the body, this wall stands clear of the lamp, between it and the eye at z = 12.
    Spawn(R"({"name": "Wall", "position": [0, 1, 6], "scale": [20, 20, 1],
        "components": [{"type": "MeshRenderer", "Mesh": "Cube", "Materials": ["test_wall"]}]})");
    EXPECT_FLOAT_EQ(strength({0, 1.5f, 12}), 0) << "another body still hides it";
}

}  // namespace
}  // namespace bly
