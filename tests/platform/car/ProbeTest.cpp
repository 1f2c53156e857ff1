/*
 * Drops the reference ambulance onto flat ground and prints how its suspension takes the landing,
 * one physics step at a time. Rays cast below the front wheels show what lies under them, next to
 * the body's motion and the wheels' compression and load. It expects nothing, so the result is the
 * printed trace.
 */
#include <gtest/gtest.h>

#include "CarRig.h"

namespace bly {
namespace {

TEST(CarProbe, Drop) {
    carrig::World world;
    world.Ground();
    // Without anti-roll bars the left and right springs do not act on each other. The patch merges
    // into the nested axles, so their other fields keep the rig's values.
    HeldInputCar& car = world.Car({0, 0.0f, 0}, 0, {{"Axles", {{"Front", {{"AntiRollRate", 0}}}, {"Rear", {{"AntiRollRate", 0}}}}}});
    for (int i = 0; i < 100; ++i) {
        world.Steps(1);
        {
            Rigidbody& b = *car.Body();
            const Vec3 up = b.Rotation() * Axis::Up;
            for (int k = 0; k < 2; ++k) {
                const Vec3 mount = b.Position() + b.Rotation() * (car.GetAxles()->Front.HangingCentre(k) + Vec3{0, .3f, 0});
                // .3 above the hanging centre plus .66 down spans the rig's suspension travel of
                // .3 and wheel radius of .36; change them together.
                auto hits = Shared<Physics>().RaycastAll({mount, -up}, .66f, DefaultRaycastLayers, TriggerQuery::Ignore);
                std::printf("   ray%d from y=%.3f:", k, mount.y);
                for (auto& h : hits) std::printf(" %s@%.3f", h.Object().Name.c_str(), h.Distance);
                std::printf("\n");
            }
        }
        const Axles& a = *car.GetAxles();
        const Vec3 p = car.Body()->Position(), v = car.Body()->Velocity(), w = car.Body()->AngularVelocity();
        std::printf("%3d y=%.3f vy=%.3f w=(%.3f %.3f %.3f) c=%.3f %.3f %.3f %.3f L=%.0f %.0f %.0f %.0f x=%.3f\n", i, p.y, v.y, w.x, w.y, w.z,
                    a.Front.Left.Compression, a.Front.Right.Compression, a.Rear.Left.Compression, a.Rear.Right.Compression,
                    a.Front.Left.Load, a.Front.Right.Load, a.Rear.Left.Load, a.Rear.Right.Load, p.x);
    }
    std::printf("inertia %f %f %f com %f %f %f\n", car.Body()->InertiaTensor().x, car.Body()->InertiaTensor().y, car.Body()->InertiaTensor().z,
        car.Body()->CenterOfMass().x, car.Body()->CenterOfMass().y, car.Body()->CenterOfMass().z);
}

}  // namespace
}  // namespace bly
