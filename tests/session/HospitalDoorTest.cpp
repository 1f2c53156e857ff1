#include "platform/anim/Animator.h"
#include "platform/scene/SceneObject.h"
#include "roadside/RoadsideFixture.h"
#include "session/ZoPatient.h"

namespace bly {
namespace {

class HospitalDoorTest : public RoadsideTest {};

// The town's hospital: the ambulance drives up to the door, stands, and drives off again.
TEST_F(HospitalDoorTest, TheDoorPartsAndTheLobbyShowsWhileTheAmbulanceIsBeforeIt) {
    SceneObject& hospital = Spawn(R"({"include": "session/hospital", "position": [0, 0, 100]})");
    const SceneObject& left = *hospital.FindDeep("LeafL");
    const SceneObject& right = *hospital.FindDeep("LeafR");
    const SceneObject& lobby = *hospital.Find("Lobby");
    const auto gap = [&] { return right.LocalPosition().x - left.LocalPosition().x; };
    Vehicle().Object().Tag = PatientTriggerHelper::PlayerTag;
    Vehicle().Object().SetPosition({0, 1, 160});
    RunSeconds(1);
    const float shut = gap();
    EXPECT_FALSE(lobby.IsActiveSelf());

    Vehicle().Object().SetPosition({0, 1, 116});  // in the arrival zone, before the door
    RunSeconds(2);
    EXPECT_TRUE(lobby.IsActiveSelf());
    EXPECT_GT(gap(), shut + 3) << "both leaves have slid into the walls";

    Vehicle().Object().SetPosition({0, 1, 160});
    RunSeconds(2);
    EXPECT_FALSE(lobby.IsActiveSelf());
    EXPECT_NEAR(gap(), shut, 0.01f) << "the leaves meet again";
}

}  // namespace
}  // namespace bly
