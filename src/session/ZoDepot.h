#pragma once

#include <string>
#include <vector>

#include "data/GameLayers.h"
#include "platform/physics/Physics.h"
#include "world/ZoAsset.h"

namespace bly {

class Animator;
class AudioSource;
class DepotConfigurator;
class NumberDisplay;

/// The hospital's garage building: a door, the objects of its inside and of its outside, and the depot model whose
/// extensions the player buys in the menu. With the vehicle on the garage floor and the door shut, the building
/// shows its inside, hides the rest of its cell, lets the neighbouring cells go, holds the day at noon and tells the
/// climate that the player is indoors; leaving, or opening the door, brings it all back.
class ZoDepot : public ZoAsset {
public:
    static constexpr const char* FloorTag = "DepotGround";
    static constexpr float TestEvery = 1;       ///< s of game time between inside tests.
    static constexpr float NoSavedTime = 1001;  ///< A saved time of day of 1000 or more is none.
    static constexpr float Noon = .5f;
    static constexpr float RayLift = 1;  ///< m above the vehicle's origin where the inside test's ray starts.

    Ref<Animator> Door;                              ///< Its bool "Open" opens it.
    std::vector<Ref<SceneObject>> InternalObjects;   ///< Shown while the vehicle is inside or the door is open.
    std::vector<Ref<SceneObject>> OutsideObjects;    ///< Shown while the vehicle is outside.
    Ref<NumberDisplay> AmountDisplay, FundsDisplay;  ///< Digit displays that nothing writes.
    Ref<DepotConfigurator> DepConf;
    LayerMask GroundLayer = 0;  ///< Kept for the scene data; the inside test looks for the floor's tag.
    Ref<AudioSource> DoorAudio;

    static void Describe(Schema& s);

    void OperateDoor(bool open);
    void OperateDoorBinding(const std::string& open);
    void UpdateVehicleState();
    void DeSerializeCustom(const Json* custom) override;

    bool VehicleInside() const { return _vehicleInside; }
    bool DoorOpen() const { return _doorOpen; }

protected:
    void OnUpdate() override;

private:
    void HideCell();
    void RestoreCell();

    double _time = 0;
    bool _vehicleInside = false;
    float _prevClimateTime = NoSavedTime;
    bool _doorOpen = false;
};

/// The garage entrance: the park button shows while the player's vehicle trigger is inside.
class FireDepotTrigger : public Component {
public:
    static void Describe(Schema&) {}

protected:
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
};

/// The doorway: the door opens while the player's vehicle trigger is in it, from outside or from inside, and shuts
/// behind it.
class DepotDoorTrigger : public Component {
public:
    static void Describe(Schema&) {}

protected:
    void OnStart() override;
    void OnDisable() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerExit(Collider& other) override;

private:
    Ref<ZoDepot> _depot;
    int _count = 0;
};

/// Takes the garage door's animation events.
class DepotDoorHelper : public Component {
public:
    static void Describe(Schema& s);
    void OnDoorOpen() {}
    void OnDoorClosed() {}
    ZoDepot* Depot() const { return _depot.Get(); }

protected:
    void OnStart() override;

private:
    Ref<ZoDepot> _depot;
};

/// Takes the animation events of the crane's grapple in the garage: what it holds and the sounds of its trip.
class DepotGrappleHelper : public Component {
public:
    Ref<AudioSource> GrabAudio, MovingAudio;
    Ref<SceneObject> LoadedGrapple, EmptyGrapple;

    static void Describe(Schema& s);
    void OnLoad();
    void OnUnload();
    void OnMove();
    void OnStop();

protected:
    void OnStart() override;

private:
    bool InState(const char* state) const;
    Ref<Animator> _grapple;
};

}  // namespace bly
