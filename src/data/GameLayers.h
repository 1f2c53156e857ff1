#pragma once

namespace bly {

/// The layers the town, its figures and the vehicles are put on, which the physics and the cameras mask by.
inline constexpr int SkeletonLayer = 10;  ///< A living figure's bones: they collide with nothing.
inline constexpr int CabLayer = 11;       ///< The cab's inside, which only the first-person camera draws.
inline constexpr int GroundLayer = 12;    ///< Roads, pavements and the ground under everything.
inline constexpr int RagdollLayer = 14;   ///< A knocked-down figure's bones.

/// The tag of the player's vehicle trigger: the one collider that the town's zones (pick-up, garage, car wash,
/// weather, fires) answer to.
inline constexpr const char* PlayerTriggerTag = "ZoTrigger";

}  // namespace bly
