#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "data/GameLayers.h"
#include "data/RuTools.h"
#include "platform/anim/LocomotionController.h"
#include "platform/scene/Component.h"

namespace bly {

class Animator;
class CharacterController;
class Collider;
class Material;
class NPCMovementTarget;
class RagdollHelper;
class ZoNPCTarget;

/// A walking figure: it walks from waypoint to waypoint, turning toward the next as it goes, stops and turns to a
/// final waypoint's heading, waves at the camera while it stands near it, frees itself when stuck, and can fall into
/// a ragdoll. Its animator plays "Idle", "Walk" and "Waving" (bool "Wave") from the locomotion floats; the figure is
/// carried by the walk itself, `StrideLength` a cycle of the walk clip, so its feet stay where they touch the ground.
class NPCMovement : public Component {
public:
    static constexpr float StuckSpeed = .2f;                      ///< m/s below which a walker may be stuck
    static constexpr float StuckTime = .25f;                      ///< s
    static constexpr float StartDelay = 1.25f;                    ///< s at most before a walker sets off
    static constexpr float WaveRecheck = .1f;                     ///< s
    static constexpr float WavePulse = .25f;                      ///< s the "Wave" bool is held
    static constexpr float WaveDelayMin = .5f, WaveDelayMax = 2;  ///< s
    static constexpr float TurnDeadBand = 5;                      ///< degrees
    static constexpr float SnapSpeed = 2;                         ///< m/s onto a final waypoint
    static constexpr float SettledDistanceSq = .1f;               ///< m²
    static constexpr float SettledAngle = 2;                      ///< degrees

    // Authored.
    float Speed = 2;  ///< Handed to the locomotion controller while walking, m/s.
    bool Wave = false;
    float IdleWaveDistance = 30;  ///< m from the camera
    float TurnSpeed = 180;        ///< degrees/s
    Ref<NPCMovementTarget> Target;
    std::vector<std::shared_ptr<Material>> Skins, Clothes;
    /// The body's material slots that `Skins` and `Clothes` replace.
    int SkinSlot = 0, ClothesSlot = 1;
    Ref<Collider> HitTrigger;
    /// m the figure goes in one cycle of its walk clip.
    float StrideLength = 1.56f;

    static void Describe(Schema& s);

    /// Sends the walker to `target` after a short random delay; none clears the target at once.
    void SetTarget(NPCMovementTarget* target);
    /// The same, and `finished` is called with `arg` when the walker finishes a final waypoint.
    void SetTarget(NPCMovementTarget* target, RuTools::CallbackArg<int> finished, int arg);
    virtual void SetDead(bool dead);
    bool IsDead() const { return _dead; }
    void StopWave();
    void SetAnimatorVariable(const std::string& name, bool value);

    NPCMovementTarget* CurrentTarget() const { return _target.Get(); }
    /// The waypoint most recently begun; kept after it is finished.
    NPCMovementTarget* LastTarget() const { return _lastTarget.Get(); }
    bool IsStarting() const { return _startTimer.IsActive(); }
    bool IsWaving() const { return _waving; }
    bool HasWaveTimer() const { return _waveTimer.IsActive(); }
    Animator* GetAnimator() const;
    RagdollHelper* RH() const;
    CharacterController* Controller() const { return _controller.Get(); }

protected:
    void OnCreate() override;
    void OnStart() override;
    void OnUpdate() override;
    void OnRootMotion() override;
    void OnDestroy() override;
    bool CanAnimatorMove() const;

private:
    void TryTarget(NPCMovementTarget* target);
    void TakeTarget(NPCMovementTarget* target);
    void Walk();
    void Idle();
    /// The ground the walk clip covered since the last frame, m.
    float StrideTravel();

    Ref<CharacterController> _controller;
    mutable Ref<Animator> _animator;
    mutable Ref<RagdollHelper> _rh;
    Ref<NPCMovementTarget> _target, _lastTarget;
    std::optional<LocomotionController> _loco;
    Timer _startTimer, _lockTimer, _waveTimer;
    bool _waving = false;
    RuTools::CallbackArg<int> _finishCallback;
    int _finishArg = 0;
    bool _setTargetWaited = false;
    bool _dead = false;
    float _walkClock = -1;  ///< The walk state's normalised time last frame; negative while it does not play.
};

/// A pedestrian of the streamed town, on loan from the world manager's pool: it thinks and animates only while it is
/// on screen and not suspended, and remembers the waypoint it came from, to turn back at a dead end.
class ZoNPCMovement final : public NPCMovement {
public:
    bool Visible = true;  ///< Whether it counts as on screen when made.
    Ref<ZoNPCTarget> PrevTarget;

    static void Describe(Schema& s);

    void SetDead(bool dead) override;
    void Suspend();
    void Resume();
    void SetVisible(bool visible);
    /// On screen and not suspended: it walks and animates.
    bool IsWalking() const { return _visible && !_suspended; }
    bool IsSuspended() const { return _suspended; }

protected:
    void OnCreate() override;
    void OnUpdate() override;

private:
    void SyncAnimator();

    bool _suspended = false, _visible = false;
};

/// Sits on a figure's renderer and tells the figure whether a camera sees it.
class NPCHelper final : public Component {
public:
    Ref<ZoNPCMovement> NPC;

    static void Describe(Schema& s);

protected:
    void OnCreate() override;
    void OnVisibilityChanged(bool visible) override;
};

}  // namespace bly
