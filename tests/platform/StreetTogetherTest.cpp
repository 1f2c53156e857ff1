// The playtest's street, where every part of the platform works at once: the crate lands, the sprung door swings, the
// figure walks, the rain falls, and the dialog stops all of it while it fades in and lets it go again.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/anim/Animator.h"
#include "platform/core/Clock.h"
#include "platform/input/Input.h"
#include "platform/physics/HingeJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Image.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/ui/UIPanel.h"
#include "platform/ui/UISystem.h"
#include "support/GameTest.h"

namespace bly {
namespace {

constexpr float CrateHalf = .45f;  ///< m; the crate is 0.9 m on a side.
constexpr float DoorTarget = 80;   ///< Degrees the door's spring pulls towards.
constexpr float DialogCue = 3;     ///< s after the start when the dialog comes.

class StreetTogetherTest : public GameTest {
protected:
    StreetTogetherTest() {
        // The street is no part of the game: it lives beside the playtest script that shows it.
        const std::filesystem::path folder = BLY_TESTS_DIR "/play/platform";
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
            if (!entry.is_regular_file()) continue;
            std::ifstream in(entry.path(), std::ios::binary);
            WriteAsset(std::filesystem::relative(entry.path(), folder).string(),
                       std::string(std::istreambuf_iterator<char>(in), {}));
        }
        LoadScene("Street");
        RunFrames(1);
    }

    static SceneObject& Object(std::string_view name) {
        SceneObject* object = FindObject(name);
        if (!object) throw std::runtime_error("no object " + std::string(name));
        return *object;
    }
    static Vec3 CratePosition() { return Object("Crate").Position(); }
    static float DoorAngle() { return Object("Door").Get<HingeJoint>()->Angle(); }
    static float DialogAlpha() { return Object("Dialog").Get<UIPanel>()->Alpha; }
    static const std::vector<ParticleSystem::Particle>& Rain() {
        return Object("Rain").Get<ParticleSystem>()->Particles();
    }
    static Quat Bone(std::string_view name) { return Object("Figure").Get<Animator>()->Bone(name)->LocalRotation(); }
};

TEST_F(StreetTogetherTest, EveryPartMovesThenTheDialogHoldsTheWorldStillWhileItFadesIn) {
    // Before the dialog: the crate falls and comes to rest on a face, the door swings past its target and back, the
    // figure walks towards the camera with its limbs moving, and the rain fills the street.
    const float startHeight = CratePosition().y;
    float widest = 0;
    Quat leg = Bone("UpperLegL");
    bool legMoved = false;
    const float walkerStart = Object("Walker").Position().z;
    for (int frame = 0; frame < 75; ++frame) {
        RunFrames(1);
        widest = std::max(widest, DoorAngle());
        const Quat now = Bone("UpperLegL");
        legMoved = legMoved || std::abs(glm::dot(now, leg)) < .999f;
        leg = now;
    }
    EXPECT_GT(startHeight, 5.f);
    EXPECT_NEAR(CratePosition().y, CrateHalf, .05f) << "the crate rests on the road";
    EXPECT_LT(Length(Object("Crate").Get<Rigidbody>()->Velocity()), .2f);
    EXPECT_TRUE(Object("Door").Get<HingeJoint>()->IsHolding());
    EXPECT_GT(widest, DoorTarget + 15) << "a spring overshoots its target";
    EXPECT_LT(widest, 170.f) << "the door swings clear of the garden wall";
    EXPECT_EQ(Object("Figure").Get<Animator>()->CurrentStateName(), "Walk");
    EXPECT_TRUE(legMoved) << "the walk clip bends the legs";
    const float walked = walkerStart - Object("Walker").Position().z;
    EXPECT_NEAR(walked, 1.3f * 2.5f, .4f) << "the figure keeps a walking pace";
    ASSERT_GT(Rain().size(), 1000u);
    for (const auto& drop : Rain()) EXPECT_LT(drop.Position.y, 14.1f);
    EXPECT_FLOAT_EQ(DialogAlpha(), 0);
    EXPECT_FLOAT_EQ(Time().Scale, 1);

    // The dialog's cue: time stops; the crate, the door, the figure and the rain hold still while the dialog fades in.
    RunSeconds(DialogCue - 2.5f + .1f);
    EXPECT_FLOAT_EQ(Time().Scale, 0);
    const Vec3 walker = Object("Walker").Position();
    const float door = DoorAngle();
    const Vec3 drop = Rain().front().Position;
    const Quat held = Bone("UpperLegL");
    const float early = DialogAlpha();
    RunSeconds(1);
    EXPECT_LT(early, .9f);
    EXPECT_FLOAT_EQ(DialogAlpha(), 1) << "the fade runs at time scale 0";
    EXPECT_EQ(Object("Walker").Position(), walker);
    EXPECT_FLOAT_EQ(DoorAngle(), door);
    EXPECT_EQ(Rain().front().Position, drop);
    EXPECT_GT(std::abs(glm::dot(Bone("UpperLegL"), held)), .99999f) << "the walk holds its pose";

    // Its button's key lets the world go again, and the dialog fades out.
    Shared<Input>().InjectKeyDown("Return");
    RunFrames(1);
    Shared<Input>().InjectKeyUp("Return");
    RunSeconds(1);
    EXPECT_FLOAT_EQ(Time().Scale, 1);
    EXPECT_FLOAT_EQ(DialogAlpha(), 0);
    EXPECT_LT(Object("Walker").Position().z, walker.z - 1);

    // Left alone, the spring brings the door to rest at its target.
    RunSeconds(10);
    EXPECT_NEAR(DoorAngle(), DoorTarget, 5);
}

TEST_F(StreetTogetherTest, TheStreetIsDrawnNeitherBlankNorDark) {
    Shared<Window>().SetResolution({640, 360}, false);
    RunSeconds(1);
    Image image;
    {
        // A frame drawn on demand, as the playtest's screenshot does.
        Shared<Renderer>().RequestScreenshot([&image](const Image& pixels) { image = pixels; });
        RunFrames(1);
    }
    ASSERT_EQ(image.Width(), 640);
    image.SavePng(testing::TempDir() + "street-together.png");
    double sum = 0, sumSquares = 0;
    int count = 0;
    for (int y = 0; y < image.Height(); y += 4) {
        for (int x = 0; x < image.Width(); x += 4) {
            const Color c = image.GetPixel(x, y);
            const double luma = .2126 * c.R + .7152 * c.G + .0722 * c.B;
            sum += luma;
            sumSquares += luma * luma;
            ++count;
        }
    }
    const double mean = sum / count;
    const double spread = std::sqrt(sumSquares / count - mean * mean);
    EXPECT_GT(mean, .25) << "too dark to play";
    // A dusk street; drawn without its asphalt and brick pictures it read about 0.5.
    EXPECT_LT(mean, .45) << "washed out";
    EXPECT_GT(spread, .08) << "a flat picture: nothing drawn";
}

}  // namespace
}  // namespace bly
