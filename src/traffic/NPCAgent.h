#pragma once

#include <optional>
#include <vector>

#include "platform/anim/LocomotionController.h"
#include "platform/scene/Component.h"

namespace bly {

class Animator;
class NavMeshAgent;
class NPCAgent;
class RagdollHelper;

/// A destination of navigation-mesh walkers that only so many may head for at once.
class NPCAgentTarget final : public Component {
public:
    int AgentLimit = 1;

    static void Describe(Schema& s);

    bool IsAvailable() const { return GetAgentCount() < AgentLimit; }
    void AddAgent(NPCAgent& agent);
    void RemoveAgent(NPCAgent& agent);
    bool IsAgentTarget(const NPCAgent& agent) const;
    int GetAgentCount() const;

private:
    std::vector<Ref<NPCAgent>> _agent;  ///< A set.
};

/// A pedestrian placed in a scene (a forecourt, a square): it walks over the navigation mesh between destination
/// points, waits a few seconds at each and turns to the point's heading, and claims a point so that only its
/// `AgentLimit` of walkers head there at once. It sets off when `StartNavigation` or `Resume` is called.
class NPCAgent final : public Component {
public:
    static constexpr int MaxDraws = 100;
    static constexpr float ArrivalTurnSpeed = 20;  ///< degrees/s
    static constexpr float ArrivedAngle = 2;       ///< degrees
    static constexpr float WaitTime = 1;           ///< s of `Wait`

    /// The destination points, or one parent whose children are the points.
    std::vector<Ref<SceneObject>> Destinations;
    float DestinationDelayMin = 1, DestinationDelayMax = 5;  ///< s

    static void Describe(Schema& s);

    void StartNavigation();
    void Wait();
    void Suspend();
    void Resume();
    void Initialize() { _initialized = true; }
    bool IsWaiting() const { return _waiting; }
    bool IsSuspended() const { return _suspended; }
    NPCAgentTarget* Target() const { return _target.Get(); }
    SceneObject* CurrentDestination() const { return _currentDestination.Get(); }
    Animator* GetAnimator() const { return _animator.Get(); }

protected:
    void OnCreate() override;
    void OnUpdate() override;
    void OnRootMotion() override;

private:
    Routine Navigate();
    Routine WaitRoutine();
    NPCAgentTarget* Draw() const;

    Ref<SceneObject> _currentDestination;
    Ref<NPCAgentTarget> _target;
    bool _waiting = false;
    Ref<RagdollHelper> _ragdoll;
    Ref<NavMeshAgent> _agent;
    Ref<Animator> _animator;
    std::optional<LocomotionController> _loco;
    bool _initialized = false;
    Ref<SceneObject> _skeletonRoot;
    bool _suspended = false;
    float _walkClock = -1;  ///< The walk state's normalised time last frame; negative while it does not play.
};

/// Sets a group of navigation-mesh walkers going whenever its object comes into the scene (a pooled forecourt as its
/// cell streams in), and has the navigation mesh made again when the world origin moves it.
class NPCAgentGroup final : public Component {
public:
    std::vector<Ref<NPCAgent>> Agents;

    static void Describe(Schema& s);

protected:
    void OnEnable() override;
    void OnUpdate() override;
    void OnMoved() override { _moved = true; }

private:
    bool _pending = false, _moved = false;
};

}  // namespace bly
