#pragma once

namespace bly {

class Collider;
class SessionVehicle;

/// Who drives into a roadside trigger: the player's vehicle is the rigid body that carries the session's vehicle.
namespace RoadsideTrigger {

/// The player's vehicle that owns the collider's body; none for anything else.
SessionVehicle* PlayerVehicle(const Collider& other);
/// The collider belongs to a traffic car, simple or on the vehicle physics: a gate that let only the simple ones
/// through kept a physics car standing before its barrier for good.
bool IsTrafficCar(const Collider& other);

}  // namespace RoadsideTrigger

}  // namespace bly
