#pragma once

#include <limits>

#include "platform/anim/NavMesh.h"
#include "platform/scene/Component.h"
#include "platform/scene/EnumNames.h"

namespace bly {

enum class ObstacleAvoidance { None, Low, Medium, High };
inline EnumNames<ObstacleAvoidance> NamesOf(ObstacleAvoidance) {
    return {{"None", ObstacleAvoidance::None},
            {"Low", ObstacleAvoidance::Low},
            {"Medium", ObstacleAvoidance::Medium},
            {"High", ObstacleAvoidance::High}};
}

/// Walks its object over the scene's navigation mesh to a destination, around corners and around the other agents.
/// `Navigation` moves it once a frame after the physics steps. While disabled it is out of the crowd and forgets its
/// path. It joins the mesh where its object stands, or as near as can be, once there is a mesh.
class NavMeshAgent : public Component {
public:
    float Speed = 3.5f;          ///< m/s at most
    float AngularSpeed = 120;    ///< °/s the object turns toward its way, with `UpdateRotation`
    float Acceleration = 8;      ///< m/s²
    float StoppingDistance = 0;  ///< m short of the destination where it stops
    float Radius = .5f;          ///< m
    float Height = 2;            ///< m
    float BaseOffset = 0;        ///< m of the object's origin above the mesh
    bool UpdatePosition = true;  ///< The object follows the agent; otherwise read `NextPosition`.
    bool UpdateRotation = true;
    ObstacleAvoidance Avoidance = ObstacleAvoidance::Medium;

    static void Describe(Schema&);

    /// False when the mesh has nothing near that point. Before there is a mesh, it is kept for when there is.
    bool SetDestination(const Vec3& destination);
    const Vec3& Destination() const { return _destination; }
    /// Drops the path; the agent slows to a stop.
    void ResetPath();
    /// Holds still, keeping the path, until `Resume`.
    void Stop();
    void Resume();
    bool IsStopped() const { return _stopped; }
    /// Moves there at once, on the mesh, dropping the path. False when the mesh has nothing near.
    bool Warp(const Vec3& position);

    bool HasPath() const;
    /// The path is still being searched.
    bool PathPending() const;
    PathStatus Status() const;
    /// Along the path; infinite while it is unknown, 0 without a destination.
    float RemainingDistance() const;
    /// Where the agent wants to go this frame, other agents allowed for.
    Vec3 DesiredVelocity() const;
    Vec3 Velocity() const;
    /// Makes the agent move at this velocity in the next frame, on its path, in place of its own steering: a figure
    /// moved by its animation's root motion says so here.
    void SetVelocity(const Vec3& velocity);
    Vec3 NextPosition() const;
    bool IsOnNavMesh() const { return _index >= 0; }

    // For `Navigation`.
    void BeforeCrowd();
    void AfterCrowd(float seconds);
    void LeaveCrowd();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    bool Join();
    bool RequestDestination();
    void PushParameters(float speed);

    int _index = -1;  ///< In the crowd; -1 when out of it.
    uint32_t _generation = 0;
    Vec3 _destination{0};
    bool _hasDestination = false;
    bool _stopped = false;
    bool _arrived = false;  ///< Came within the stopping distance of this destination.
    bool _holding = false;  ///< Its speed is held at 0: stopped, or arrived.
    bool _overrideVelocity = false;
    Vec3 _velocityOverride{0};
    Vec3 _before{0};
};

}  // namespace bly
