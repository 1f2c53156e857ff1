#include "platform/anim/Animator.h"
#include "platform/audio/AudioSource.h"
#include "platform/scene/SceneObject.h"
#include "roadside/RoadsideFixture.h"
#include "session/ZoPatient.h"

namespace bly {
namespace {

class HospitalDoorTest : public RoadsideTest {};

// The town's hospital: the ambulance drives up to the door, stands, and drives off again. The door's motor is heard
// as its leaves run, each way, and not while it stands.
TEST_F(HospitalDoorTest, TheDoorPartsAndTheLobbyShowsWhileTheAmbulanceIsBeforeIt) {
    SceneObject& hospital = Spawn(R"({"include": "session/hospital", "position": [0, 0, 100]})");
    const SceneObject& left = *hospital.FindDeep("LeafL");
    const SceneObject& right = *hospital.FindDeep("LeafR");
    const SceneObject& lobby = *hospital.Find("Lobby");
    const AudioSource& motor = *hospital.FindDeep("SlidingDoor")->Get<AudioSource>();
    const auto gap = [&] { return right.LocalPosition().x - left.LocalPosition().x; };
    Vehicle().Object().Tag = PlayerTriggerTag;
    Vehicle().Object().SetPosition({0, 1, 160});
    RunSeconds(1);
    const float shut = gap();
    EXPECT_FALSE(lobby.IsActiveSelf());
    EXPECT_FALSE(motor.IsPlaying());

    Vehicle().Object().SetPosition({0, 1, 116});  // in the arrival zone, before the door
    RunSeconds(0.3f);
    EXPECT_TRUE(motor.IsPlaying()) << "opening";
    RunSeconds(1.7f);
    EXPECT_TRUE(lobby.IsActiveSelf());
    EXPECT_GT(gap(), shut + 3) << "both leaves have slid into the walls";
    EXPECT_FALSE(motor.IsPlaying()) << "open, it stands still";

    Vehicle().Object().SetPosition({0, 1, 160});
    RunSeconds(0.3f);
    EXPECT_TRUE(motor.IsPlaying()) << "closing";
    RunSeconds(1.7f);
    EXPECT_FALSE(lobby.IsActiveSelf());
    EXPECT_NEAR(gap(), shut, 0.01f) << "the leaves meet again";
}

}  // namespace
}  // namespace bly
