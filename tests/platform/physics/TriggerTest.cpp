#include "PhysicsTest.h"

namespace bly {
namespace {

using Triggers = PhysicsTest;
using Lines = std::vector<std::string>;

Lines Take() {
    return std::exchange(ContactLog::Lines(), {});
}

/// Slides its kinematic body along x at a fixed speed.
struct Slider : Component {
    float Speed = 5;  // m/s
    void OnStep() override {
        Rigidbody& body = *Get<Rigidbody>();
        body.MovePosition(body.Position() + Vec3{Speed * Time().Delta, 0, 0});
    }
};

TEST_F(Triggers, EntryAndExitReachBothSidesOnceInCreationOrder) {
    // Two zones that the mover reaches in the same step; the older one reports first, whatever their addresses.
    Box("ZoneB", {5, 0, 0}, {2, 2, 2}, true);
    Box("ZoneA", {5, 0, 0}, {2, 2, 2}, true);
    SceneObject& mover = DynamicBox("Car", {0, 0, 0}, Vec3{1}, R"("IsKinematic": true)");
    mover.Add<Slider>();
    RunSeconds(.5f);
    EXPECT_EQ(Take(), Lines{});
    RunSeconds(.6f);
    EXPECT_EQ(Take(), (Lines{"ZoneB enter:Car", "Car enter:ZoneB", "ZoneA enter:Car", "Car enter:ZoneA"}));
    RunSeconds(.1f);
    EXPECT_EQ(Take(), Lines{});  // Staying inside says nothing.
    RunSeconds(1);
    EXPECT_EQ(Take(), (Lines{"ZoneB exit:Car", "Car exit:ZoneB", "ZoneA exit:Car", "Car exit:ZoneA"}));
}

TEST_F(Triggers, ReportToTheBodyOfAChildColliderAndToDisabledComponents) {
    Box("Zone", {0, 0, 0}, {4, 4, 4}, true);
    SceneObject& car = Spawn(R"({"name": "Car", "position": [10, 0, 0], "components": [
        {"type": "Rigidbody", "IsKinematic": true}, {"type": "ContactLog", "enabled": false}], "children": [
        {"name": "Sensor", "components": [{"type": "BoxCollider", "IsTrigger": true}]}]})");
    RunFrames(2);
    car.SetPosition({0, 0, 0});
    RunFrames(2);
    // The sensor's object has no log; the body's object hears it, though its log is switched off.
    EXPECT_EQ(Take(), (Lines{"Zone enter:Sensor", "Car enter:Zone"}));
    EXPECT_EQ(car.Find("Sensor")->Get<Collider>()->AttachedRigidbody(), car.Get<Rigidbody>());
}

TEST_F(Triggers, AnOverlapOnActivationEntersAndDeactivationSendsNoExit) {
    SceneObject& zone = Box("Zone", {0, 0, 0}, {4, 4, 4}, true);
    DynamicBox("Crate", {0, 0, 0}, Vec3{1}, R"("IsKinematic": true)");
    RunFrames(2);
    EXPECT_EQ(Take(), (Lines{"Zone enter:Crate", "Crate enter:Zone"}));

    zone.SetActive(false);
    RunFrames(3);
    EXPECT_EQ(Take(), Lines{});
    zone.SetActive(true);
    RunFrames(2);
    EXPECT_EQ(Take(), (Lines{"Zone enter:Crate", "Crate enter:Zone"}));

    // A collider switched off leaves without an exit too, and comes back with an entry.
    zone.Get<Collider>()->SetEnabled(false);
    RunFrames(2);
    zone.Get<Collider>()->SetEnabled(true);
    RunFrames(2);
    EXPECT_EQ(Take(), (Lines{"Zone enter:Crate", "Crate enter:Zone"}));
}

TEST_F(Triggers, StaticThingsDoNotReportToEachOtherButAMovedTriggerDoes) {
    SceneObject& zone = Box("Zone", {10, 0, 0}, {2, 2, 2}, true);
    Box("Post", {0, 0, 0}, Vec3{1});
    SceneObject& crate = DynamicBox("Crate", {0, 0, 30}, Vec3{1}, R"("UseGravity": false)");
    RunSeconds(3);
    ASSERT_TRUE(crate.Get<Rigidbody>()->IsSleeping());
    zone.SetPosition({0, 0, 0});  // Over the static post: no pair.
    RunFrames(2);
    EXPECT_EQ(Take(), Lines{});
    zone.SetPosition({0, 0, 30});  // Over the sleeping crate: it wakes and enters.
    RunFrames(2);
    EXPECT_EQ(Take(), (Lines{"Zone enter:Crate", "Crate enter:Zone"}));
}

TEST_F(Triggers, HooksMayDestroyWhatTheyTouch) {
    struct Eater : Component {
        void OnTriggerEnter(Collider& other) override { Destroy(&other.Object()); }
    };
    SceneObject& zone = Box("Zone", {0, 0, 0}, {4, 4, 4}, true);
    zone.Add<Eater>();
    DynamicBox("A", {0, 0, 0}, Vec3{1}, R"("IsKinematic": true)");
    DynamicBox("B", {1, 0, 0}, Vec3{1}, R"("IsKinematic": true)");
    RunFrames(3);
    EXPECT_EQ(FindObject("A"), nullptr);
    EXPECT_EQ(FindObject("B"), nullptr);
    EXPECT_EQ(Take(), (Lines{"Zone enter:A", "A enter:Zone", "Zone enter:B", "B enter:Zone"}));
}

}  // namespace
}  // namespace bly
