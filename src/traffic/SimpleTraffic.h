#pragma once

#include <vector>

#include "traffic/TrafficCar.h"

namespace bly {

class AudioSource;

/// A traffic car without vehicle physics: every step it stands on the ground, takes the speed the road allows as
/// its body's velocity along its nose, and turns toward its next node. The toll gates count only these.
class SimpleTraffic final : public TrafficCar {
public:
    static constexpr float GroundRay = 5;  ///< m below the car's origin
    /// Degrees between the car's heading and its way on beyond which it has been spun round.
    static constexpr float SpunAngle = 100;

    // Authored.
    std::vector<Ref<SceneObject>> Wheels;  ///< Turned about their own x axis.
    float WheelRadius = .25f;              ///< m
    float MaxSpeed = 0;                    ///< Kept for the data; the road sets the speed.
    float BaseVolume = .2f;
    float BasePitch = 1;
    /// The look-ahead's corner rays start here.
    Ref<SceneObject> Raycast1, Raycast2;

    SimpleTraffic();
    static void Describe(Schema& s);

    void Suspend() override;
    void Resume() override;
    bool IsVisible() const { return _visible; }
    void SetVisible(bool visible) { _visible = visible; }

protected:
    void OnCreate() override;
    void OnStep() override;

    void Register(TrafficWaypoint& node) override { node.AddSimpleVehicle(*this); }
    void Unregister(TrafficWaypoint& node) override { node.RemoveSimpleVehicle(*this); }
    bool IsRegisteredOn(const TrafficWaypoint& node) const override {
        for (const Ref<SimpleTraffic>& car : node.SimpleVehicles())
            if (car.Get() == this) return true;
        return false;
    }
    bool IsStanding() const override { return _speed < StandingSpeed; }
    bool LookAhead(const Vec3& direction, RaycastHit& hit) override;
    float RedLightSpeed() override;

private:
    void SnapToGround();

    Ref<AudioSource> _audio;
    RaycastHit _groundHit;
    bool _visible = false;
};

/// Sits on a renderer of a traffic car and tells the car whether it is on screen, so that hidden wheels stay still.
class SimpleTrafficHelper final : public Component {
protected:
    void OnCreate() override;
    void OnVisibilityChanged(bool visible) override;

private:
    Ref<SimpleTraffic> _traffic;
};

}  // namespace bly
