// The helpers that reach into a running scene: materials, collision pairs, collider bounds, the pull of a throw and
// the effects volume.

#include <gtest/gtest.h>

#include <cmath>

#include "../platform/audio/Tone.h"
#include "data/LocalPlayer.h"
#include "data/RuTools.h"
#include "platform/audio/AudioComponents.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/core/Assets.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PrimitiveColliders.h"
#include "platform/render/Material.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/SceneObject.h"
#include "support/GameTest.h"

namespace bly {
namespace {

// The number of samples in a tenth of a second, the stretch over which loudness is measured.
constexpr int Tenth = AudioDevice::LoopbackRate / 10;

class RuToolsSceneTest : public GameTest {
protected:
    // An empty path means the root itself. A missing object or collider throws, so a mistyped path
    // fails the test instead of passing a null on.
    static Collider& ColliderOf(SceneObject& root, std::string_view path) {
        SceneObject* object = path.empty() ? &root : root.Find(path);
        if (!object || !object->Get<Collider>()) throw std::runtime_error("no collider at " + std::string(path));
        return *object->Get<Collider>();
    }
    // Asks the physics world directly, so the tests see the effect of RuTools and not its own
    // account of it.
    static bool Ignoring(const Collider& a, const Collider& b) { return Shared<Physics>().IsIgnoringCollision(a, b); }
};

TEST_F(RuToolsSceneTest, CopyMaterialTakesTheShaderAndEveryPropertyAndKeepsTheRest) {
    const std::shared_ptr<Material> source = Material::Make("unlit", Color::Red);
    source->Blend = BlendMode::Additive;
    source->DepthWrite = false;
    source->SetFloat("_Intensity", 2);
    const std::shared_ptr<Material> destination = Material::Make("lit", Color::White);
    // Set on the destination alone, to tell a merge of properties from a replacement of the whole
    // set.
    destination->SetFloat("_DirtAmount", .5f);
    RuTools::CopyMaterial(*destination, *source);
    EXPECT_EQ(destination->Shader, "unlit");
    EXPECT_EQ(destination->Blend, BlendMode::Additive);
    EXPECT_FALSE(destination->DepthWrite);
    EXPECT_EQ(destination->GetColor("_Color"), Color::Red);
    EXPECT_FLOAT_EQ(destination->GetFloat("_Intensity"), 2);
    EXPECT_FLOAT_EQ(destination->GetFloat("_DirtAmount"), .5f) << "a property the source lacks stays";
    source->SetFloat("_Intensity", 3);
    EXPECT_FLOAT_EQ(destination->GetFloat("_Intensity"), 2) << "values are copied, not linked";
}

TEST_F(RuToolsSceneTest, IgnoreCollisionPairsTheEnabledCollidersOfTheObjectAndBelow) {
    SceneObject& wall = Spawn(R"({"name": "Wall", "components": [{"type": "BoxCollider"}]})");
    // Each child stands for one kind: Bumper is a direct child, Plate lies a level deeper, Spare
    // has a collider that is switched off, and Boot is an inactive object whose collider is itself
    // enabled.
    SceneObject& car = Spawn(R"({"name": "Car", "components": [{"type": "BoxCollider"}], "children": [
        {"name": "Bumper", "components": [{"type": "SphereCollider"}], "children": [
          {"name": "Plate", "components": [{"type": "BoxCollider"}]}]},
        {"name": "Spare", "components": [{"type": "BoxCollider", "enabled": false}]},
        {"name": "Boot", "active": false, "components": [{"type": "BoxCollider"}]}]})");
    const Collider& other = ColliderOf(wall, "");
    struct Case {
        std::string Path;
        bool Shallow, Deep;  ///< Ignoring after a call without and with `recursive`.
    };
    // What counts is the collider's own enabled flag, not whether its object is active. Spare is
    // therefore passed over even by the deep call, while Boot is paired.
    const std::vector<Case> cases{
        {"", true, true},        {"Bumper", false, true}, {"Bumper/Plate", false, true},
        {"Spare", false, false}, {"Boot", false, true},  // switched off now; the pair holds for when it comes back
    };
    // The shallow call has to come first. Pairs stay ignored until they are lifted, so after a
    // deep call the children would already be ignored and the shallow result could not be seen.
    RuTools::IgnoreCollision(car, other, true, false);
    for (const Case& c : cases) EXPECT_EQ(Ignoring(ColliderOf(car, c.Path), other), c.Shallow) << c.Path;
    RuTools::IgnoreCollision(car, other, true, true);
    for (const Case& c : cases) EXPECT_EQ(Ignoring(ColliderOf(car, c.Path), other), c.Deep) << c.Path;
    // The same deep call with false lifts each pair again, the root's included.
    RuTools::IgnoreCollision(car, other, false, true);
    for (const Case& c : cases) EXPECT_FALSE(Ignoring(ColliderOf(car, c.Path), other)) << c.Path;
    // Here the wall is both the object and the other collider, so the only candidate is the
    // collider itself.
    RuTools::IgnoreCollision(wall, other, true, false);
    EXPECT_FALSE(Ignoring(other, other)) << "a collider is never paired with itself";
}

TEST_F(RuToolsSceneTest, ACrateThatIgnoresTheGroundFallsThroughIt) {
    // One unit thick and centred at -0.5, so its upper face lies at height 0.
    SceneObject& ground = Spawn(R"({"name": "Ground", "position": [0, -0.5, 0],
        "components": [{"type": "BoxCollider", "Size": [20, 1, 20]}]})");
    // The control: a crate that still collides comes to rest with its centre half its height, .5,
    // above the ground.
    SceneObject& kept = Spawn(R"({"name": "Kept", "position": [-2, 1, 0],
        "components": [{"type": "Rigidbody"}, {"type": "BoxCollider"}]})");
    SceneObject& dropped = Spawn(R"({"name": "Dropped", "position": [2, 1, 0],
        "components": [{"type": "Rigidbody"}, {"type": "BoxCollider"}]})");
    RuTools::IgnoreCollision(dropped, ColliderOf(ground, ""), true, true);
    // To get below -3 the crate must drop more than 4 m from its start at 1. Near 9.8 m/s^2, free
    // fall covers about 11 m in this time.
    RunSeconds(1.5f);
    EXPECT_NEAR(kept.Position().y, .5f, .05f);
    EXPECT_LT(dropped.Position().y, -3.f);
}

TEST_F(RuToolsSceneTest, CalculateBoundsGrowsFromTheObjectToItsBoxColliders) {
    SceneObject& root = Spawn(R"({"name": "Depot", "position": [1, 0, 0], "children": [
        {"name": "Shed", "position": [5, 1, 0], "components": [{"type": "BoxCollider", "Size": [2, 2, 2]}]},
        {"name": "Roof", "position": [5, 3, 0], "scale": [2, 1, 1], "components": [{"type": "BoxCollider"}]},
        {"name": "Ball", "position": [0, 0, 30], "components": [{"type": "SphereCollider"}]},
        {"name": "Off", "position": [-30, 0, 0], "components": [{"type": "BoxCollider", "enabled": false}]},
        {"name": "Hidden", "position": [0, -30, 0], "active": false, "components": [{"type": "BoxCollider"}]}]})");
    // The box starts as the point (1, 0, 0), the root's own position, and grows around each
    // active, enabled box collider. In world space Shed spans x 5 to 7, y 0 to 2 and z -1 to 1;
    // Roof, twice as wide by its scale, spans x 5 to 7 and y 2.5 to 3.5. Ball is no box, Off is
    // disabled and Hidden is inactive, so their far positions must leave no trace.
    const Bounds bounds = RuTools::CalculateBounds(root);
    EXPECT_NEAR(Distance(bounds.Min, {1, 0, -1}), 0, 1e-4f);
    EXPECT_NEAR(Distance(bounds.Max, {7, 3.5f, 1}), 0, 1e-4f);

    // Without any collider the bounds shrink to the position of the object, not to the origin.
    SceneObject& bare = Spawn(R"({"name": "Bare", "position": [3, 4, 5]})");
    const Bounds point = RuTools::CalculateBounds(bare);
    EXPECT_EQ(point.Min, (Vec3{3, 4, 5}));
    EXPECT_EQ(point.Max, (Vec3{3, 4, 5}));
}

TEST_F(RuToolsSceneTest, AThrowIsAimedUnderThePhysicsOwnPull) {
    // At 45 degrees over flat ground v^2 = g d: a weaker pull needs a softer throw.
    Shared<Physics>().SetGravity({0, -4, 0});
    // No gravity is passed, so the helper has to take it from the physics world: the root of 4 *
    // 10 is about 6.3, where 9.81 would give about 9.9.
    EXPECT_NEAR(Length(RuTools::GetProjectileSpeed({10, 0, 0}, {}, 45)), std::sqrt(40.f), 1e-3f);
}

// Adds an audio system whose output is rendered on request into memory, so that a test can measure
// what would be heard.
class RuToolsSoundTest : public RuToolsSceneTest {
protected:
    RuToolsSoundTest() {
        // The store takes ownership of the system; the fixture keeps only a plain pointer to it.
        Audio = &SharedStore::Install(std::make_unique<AudioSystem>(AudioOutput::Loopback));
        RegisterAudioComponents(Shared<ComponentRegistry>());
        WriteAsset("sounds/blip.wav", WriteWav(test::SineWav(.3f)));
    }
    // Returns the loudness, as root mean square, of what is playing now. One frame runs first,
    // then a hundredth of a second is rendered and dropped, so the very start of a sound stays out
    // of the measure. Each call uses up playing time.
    float Heard() {
        RunFrames(1);
        Audio->Device()->Render(Tenth / 10);
        return test::Rms(Audio->Device()->Render(Tenth));
    }
    /// Lets the speakers play on until every blip is over.
    void Drain() {
        Audio->Device()->Render(AudioDevice::LoopbackRate / 2);
        RunFrames(1);
    }
    // Makes a new source at each call. It does not play on waking, so anything heard was started
    // by the test.
    AudioSource& Speaker() {
        return *Spawn(R"({"name": "Speaker", "components": [{"type": "AudioSource", "PlayOnAwake": false}]})")
                    .Get<AudioSource>();
    }

    AudioSystem* Audio = nullptr;
};

TEST_F(RuToolsSoundTest, PlayOneShotPlaysAtThePlayersEffectsVolume) {
    const auto blip = LoadAsset<AudioClip>("blip");
    LocalPlayer::Instance().SoundFxVolume = 1;
    AudioSource& loud = Speaker();
    RuTools::PlayOneShot(loud, blip);
    const float full = Heard();
    // Has to hold for the later comparison to mean anything: with a silent reference, silence
    // would also pass as a quarter of it.
    ASSERT_GT(full, .05f);
    Drain();

    LocalPlayer::Instance().SoundFxVolume = .25f;
    AudioSource& quiet = Speaker();
    RuTools::PlayOneShot(quiet, blip);
    EXPECT_FLOAT_EQ(quiet.Volume, .25f);
    // A quarter of the volume gives a quarter of the loudness. Applying the volume twice would
    // give a sixteenth, far outside the tolerance of 3 percent of the full value.
    EXPECT_NEAR(Heard(), full * .25f, full * .03f);
    EXPECT_FALSE(quiet.IsPlaying()) << "a one-shot leaves the source's own clip alone";

    // The quiet blip has to be over first, or its tail would be heard in place of the silence
    // expected from a null clip.
    Drain();
    RuTools::PlayOneShot(quiet, nullptr);
    EXPECT_LT(Heard(), 1e-3f);
    // Puts the default back on the shared player.
    LocalPlayer::Instance().SoundFxVolume = LocalPlayer::DefaultVolume;
}

}  // namespace
}  // namespace bly
