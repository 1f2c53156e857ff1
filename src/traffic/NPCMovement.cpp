/*
 * Walks figures along a chain of waypoints with a character controller, and lets them wave at the
 * camera when they have nowhere to go. SetTarget starts a delay, TryTarget holds back while a wave
 * plays, and TakeTarget makes the waypoint current; from then on Walk turns the figure and picks
 * the animation, while OnRootMotion does the actual moving. _target decides between walking and
 * idling and is cleared at the last waypoint or on death. ZoNPCMovement adds suspension and
 * visibility on top, and NPCHelper passes visibility changes to it.
 */
#include "traffic/NPCMovement.h"

#include <cmath>

#include "data/Globals.h"
#include "platform/anim/Animator.h"
#include "platform/core/Clock.h"
#include "platform/core/Random.h"
#include "platform/physics/CharacterController.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Schema.h"
#include "traffic/NPCMovementTarget.h"
#include "traffic/RagdollHelper.h"

namespace bly {
namespace {

constexpr const char* WalkState = "Walk";
/// The game's walkers work their angles with this value of pi.
constexpr float WalkerPi = 3.14159f;

void SetLayerDeep(SceneObject& root, int layer) {
    root.Layer = layer;
    for (SceneObject* child : root.Children()) SetLayerDeep(*child, layer);
}

// The blends into and out of the wave count too, so the figure is free only once it has wholly
// left the pose.
bool InWave(const Animator& animator) {
    const std::string& transition = animator.TransitionName();
    return animator.CurrentStateName() == "Waving" || animator.NextStateName() == "Waving" ||
           transition == "FromWavingToIdle" || transition == "FromIdleToWaving";
}

}  // namespace

void NPCMovement::Describe(Schema& s) {
    s.Field("Speed", &NPCMovement::Speed)
        .Field("Wave", &NPCMovement::Wave)
        .Field("IdleWaveDistance", &NPCMovement::IdleWaveDistance)
        .Field("TurnSpeed", &NPCMovement::TurnSpeed)
        .Field("Target", &NPCMovement::Target)
        .Field("Skins", &NPCMovement::Skins)
        .Field("Clothes", &NPCMovement::Clothes)
        .Field("SkinSlot", &NPCMovement::SkinSlot)
        .Field("ClothesSlot", &NPCMovement::ClothesSlot)
        .Field("HitTrigger", &NPCMovement::HitTrigger)
        .Field("StrideLength", &NPCMovement::StrideLength)
        .Method("StopWave", &NPCMovement::StopWave);
}

// Looked up on first use and again if the reference is empty, so it also works before OnStart has
// run.
Animator* NPCMovement::GetAnimator() const {
    if (!_animator) _animator = Object().GetInChildren<Animator>(true);
    return _animator.Get();
}

RagdollHelper* NPCMovement::RH() const {
    if (!_rh) _rh = Get<RagdollHelper>();
    return _rh.Get();
}

void NPCMovement::OnCreate() {
    _controller = Get<CharacterController>();
}

void NPCMovement::OnStart() {
    _controller = Get<CharacterController>();
    Animator* animator = GetAnimator();
    if (!_loco && animator) _loco.emplace(animator);
    // A target set in the scene is taken at once, without the random delay that SetTarget adds.
    if (NPCMovementTarget* first = Target.Get()) {
        first->Begin(*this);
        _lastTarget = first;
        _target = first;
    }
    // On low-memory devices the figures keep the materials they came with.
    if (!Globals::Instance().IsLowMemory())
        if (auto* body = Object().GetInChildren<SkinnedMeshRenderer>(true)) {
            const auto pick = [&](const std::vector<std::shared_ptr<Material>>& list, int slot) {
                // Each list is tested by itself, so a figure may vary its skin and not its
                // clothes, or the reverse.
                if (list.empty() || slot < 0) return;
                if (body->Materials.size() <= static_cast<size_t>(slot)) body->Materials.resize(slot + 1);
                body->Materials[slot] = list[Random().Range(0, static_cast<int>(list.size()))];
            };
            pick(Skins, SkinSlot);
            pick(Clothes, ClothesSlot);
        }
    if (animator) {
        // Figures that start together do not step together.
        animator->Speed = 1;
        if (const std::string& state = animator->CurrentStateName(); !state.empty())
            animator->Play(state, Random().Range(0.f, 2.f));
    }
}

void NPCMovement::OnDestroy() {
    _startTimer.Cancel();
}

// A null target stops the walk immediately and drops a pending start. With a new one, the figure
// keeps its present target until the delay is over.
void NPCMovement::SetTarget(NPCMovementTarget* target) {
    _setTargetWaited = false;
    _startTimer.Cancel();
    if (!target) {
        _target = nullptr;
        return;
    }
    // The delayed call holds a reference, not the bare pointer, so a waypoint destroyed in the
    // meantime arrives as null and is ignored.
    Ref<NPCMovementTarget> wanted(target);
    _startTimer = After(Random().Range(0.f, StartDelay), [this, wanted] { TryTarget(wanted.Get()); });
}

void NPCMovement::SetTarget(NPCMovementTarget* target, RuTools::CallbackArg<int> finished, int arg) {
    _finishCallback = std::move(finished);
    _finishArg = arg;
    SetTarget(target);
}

void NPCMovement::TryTarget(NPCMovementTarget* target) {
    if (!target) return;
    Ref<NPCMovementTarget> wanted(target);
    if (const Animator* animator = GetAnimator(); animator && InWave(*animator)) {
        // A wave is not cut short: the walker sets off once it has ended.
        _setTargetWaited = true;
        _startTimer = After(WaveRecheck, [this, wanted] { TryTarget(wanted.Get()); });
        return;
    }
    // After a wave there is one more pause of WaveRecheck before the start. The flag stays set
    // until the next SetTarget, so a figure that never had to wait goes straight to TakeTarget.
    if (_setTargetWaited) {
        _startTimer = After(WaveRecheck, [this, wanted] {
            if (NPCMovementTarget* t = wanted.Get()) TakeTarget(t);
        });
        return;
    }
    TakeTarget(target);
}

void NPCMovement::TakeTarget(NPCMovementTarget* target) {
    // Set before Begin is called, so the waypoint sees the figure already heading for it.
    _target = target;
    target->Begin(*this);
    _lastTarget = target;
}

void NPCMovement::OnUpdate() {
    if (_target)
        Walk();
    else
        Idle();
}

void NPCMovement::Walk() {
    NPCMovementTarget& target = *_target;
    SceneObject& me = Object();
    const float dt = Time().Delta;
    const Vec3 d = target.Object().Position() - me.Position();
    if (LengthSq(d) < target.MinDistance * target.MinDistance) {
        if (target.ChangeParent && me.Parent() != target.Parent.Get()) me.SetParent(target.Parent.Get());
        // An intermediate waypoint is passed without a stop: the old one is finished before the
        // next begins, and walking goes on in the next frame.
        if (NPCMovementTarget* next = target.GetNextTarget(*this)) {
            target.Finish(*this);
            _target = next;
            next->Begin(*this);
            _lastTarget = next;
            return;
        }
        // A final waypoint: stand, and turn to its heading.
        if (_loco) _loco->Do(0, 0);
        if (target.SnapFinalTarget)
            me.SetPosition(MoveTowards(me.Position(), target.Object().Position(), SnapSpeed * dt));
        me.SetRotation(RotateTowards(me.Rotation(), target.Object().Rotation(), dt * TurnSpeed));
        // With snapping, the heading alone is not enough; the figure must also have slid close to
        // the point. Otherwise it may finish anywhere within MinDistance.
        const bool settled =
            !target.SnapFinalTarget || LengthSq(target.Object().Position() - me.Position()) < SettledDistanceSq;
        if (settled && Angle(me.Rotation(), target.Object().Rotation()) < SettledAngle) {
            target.Finish(*this);
            // Cleared before the callback, which therefore finds the figure without a target.
            _target = nullptr;
            if (_finishCallback) _finishCallback(_finishArg);
        }
        return;
    }
    const Vec3 local = me.InverseTransformDirection(d);
    const float angle = std::atan2(local.x, local.z) * 180 / WalkerPi;
    // Small errors are left alone so that the figure does not twitch around its course.
    if (std::abs(angle) > TurnDeadBand) {
        const float most = dt * TurnSpeed;
        // Limits the turn to this frame's share without overshooting. With a TurnSpeed of 100 and
        // a frame of .02 s the most is 2°: an angle of -30 turns by -2, while 1.5 would be turned
        // in full.
        const float turn = std::abs(angle) < most ? angle : std::copysign(most, angle);
        me.SetRotation(AngleAxis(turn, Axis::Up) * me.Rotation());
    }
    if (_loco) _loco->Do(Speed, angle);

    const CharacterController* controller = _controller.Get();
    // Without a controller the speed reads as 0, and the figure counts as stuck.
    const float moving = controller ? Length(controller->Velocity()) : 0;
    if (moving < StuckSpeed) {
        // Started once and not renewed each frame; any frame of real movement cancels it. The
        // figure must therefore be held up for the whole StuckTime before it is put on its
        // waypoint.
        if (!_lockTimer.IsActive())
            _lockTimer = After(StuckTime, [this] {
                if (NPCMovementTarget* t = _target.Get()) Object().SetPosition(t->Object().Position());
                _lockTimer = {};
            });
    } else {
        _lockTimer.Cancel();
    }
}

void NPCMovement::Idle() {
    if (_loco) _loco->Do(0, 0);
    // One wave at a time: none is planned while another is due or its pulse is still on.
    if (!Wave || _waving || _waveTimer.IsActive()) return;
    const Camera* camera = Camera::Main();
    if (!camera || Distance(camera->Object().Position(), Object().Position()) > IdleWaveDistance) return;
    _waveTimer = After(Random().Range(WaveDelayMin, WaveDelayMax), [this] {
        _waveTimer = {};
        // The figure may have been given a target during the delay, and then it walks instead.
        if (_target) return;
        _waving = true;
        SetAnimatorVariable("Wave", true);
        // The flag is a pulse that starts the wave; the animation may outlast it, which is why
        // TryTarget asks InWave and not _waving.
        After(WavePulse, [this] {
            _waving = false;
            SetAnimatorVariable("Wave", false);
        });
    });
}

void NPCMovement::StopWave() {
    _waveTimer.Cancel();
    _waving = false;
    // Also turns the habit off, so Idle plans no further wave until Wave is set again.
    Wave = false;
    if (Animator* animator = GetAnimator()) {
        animator->SetBool("Wave", false);
        animator->CrossFade("Idle", .1f);
    }
}

void NPCMovement::SetAnimatorVariable(const std::string& name, bool value) {
    if (Animator* animator = GetAnimator()) animator->SetBool(name, value);
}

// Root motion may move the figure only while it has a target; a standing one is not shifted by its
// clip.
bool NPCMovement::CanAnimatorMove() const {
    const CharacterController* controller = _controller.Get();
    return controller && controller->IsEnabled() && _target;
}

float NPCMovement::StrideTravel() {
    const Animator* animator = GetAnimator();
    if (!animator || animator->CurrentStateName() != WalkState) {
        // Forgets the clock outside the walk, so the next walk starts measuring afresh and not
        // from an old time.
        _walkClock = -1;
        return 0;
    }
    const float now = animator->NormalizedTime();
    const float travel = _walkClock >= 0 && now >= _walkClock ? (now - _walkClock) * StrideLength : 0;
    _walkClock = now;
    return travel;
}

void NPCMovement::OnRootMotion() {
    // Called ahead of the test below so that the clock keeps up on frames that move nothing.
    // Otherwise the next moving frame would cover all the skipped distance at once.
    const float travel = StrideTravel();
    const float dt = Time().Delta;
    if (!CanAnimatorMove() || dt == 0) return;
    const Animator& animator = *GetAnimator();
    const Vec3 delta = animator.DeltaPosition() + Object().Forward() * travel;
    // SimpleMove takes a velocity, so the frame's distance is divided by dt; the test above has
    // ruled out zero.
    _controller->SimpleMove(delta / dt);
    Object().SetRotation(glm::normalize(animator.DeltaRotation() * Object().Rotation()));
}

// Death hands the body from controller and animator to the ragdoll, and revival reverses that. A
// revived figure has no target and idles until it is given one.
void NPCMovement::SetDead(bool dead) {
    _dead = dead;
    RagdollHelper* rh = RH();
    Animator* animator = GetAnimator();
    if (!dead) {
        if (rh && rh->Ragdolled()) {
            rh->SetRagdolled(false);
            if (SceneObject* root = rh->SkeletonRoot()) SetLayerDeep(*root, SkeletonLayer);
        }
        if (rh)
            if (CharacterController* own = _controller.Get()) own->SetEnabled(true);
        if (Collider* trigger = HitTrigger.Get()) {
            trigger->SetEnabled(true);
            // Brings the trigger back to its place on its parent before it is used again.
            trigger->Object().SetLocalPosition(Vec3{0});
        }
        if (animator) animator->SetEnabled(true);
        return;
    }
    SceneObject* root = rh ? rh->SkeletonRoot() : nullptr;
    if (root) SetLayerDeep(*root, RagdollLayer);
    if (CharacterController* own = _controller.Get()) own->SetEnabled(false);
    if (Collider* trigger = HitTrigger.Get()) trigger->SetEnabled(false);
    if (rh) rh->SetRagdolled(true);
    if (root) root->SetActive(true);
    // A running animator would pose the same bones that the ragdoll moves.
    if (animator) animator->SetEnabled(false);
    _lockTimer.Cancel();
    _target = nullptr;
}

// The streamed town's figure.

void ZoNPCMovement::Describe(Schema& s) {
    // The base fields are registered first; this call is needed for them to be known for this
    // type.
    NPCMovement::Describe(s);
    s.Field("Visible", &ZoNPCMovement::Visible)
        .Method("Suspend", &ZoNPCMovement::Suspend)
        .Method("Resume", &ZoNPCMovement::Resume);
}

void ZoNPCMovement::OnCreate() {
    NPCMovement::OnCreate();
    _visible = Visible;
}

void ZoNPCMovement::OnUpdate() {
    if (_visible && !_suspended && !IsDead()) NPCMovement::OnUpdate();
}

void ZoNPCMovement::SyncAnimator() {
    if (Animator* animator = GetAnimator()) animator->SetEnabled(IsWalking());
}

void ZoNPCMovement::Suspend() {
    // While dead, suspending, resuming and visibility changes are ignored, so none of them can
    // switch the animator on over the ragdoll.
    if (IsDead()) return;
    _suspended = true;
    if (Animator* animator = GetAnimator()) animator->SetEnabled(false);
}

void ZoNPCMovement::Resume() {
    if (IsDead()) return;
    _suspended = false;
    SyncAnimator();
}

void ZoNPCMovement::SetVisible(bool visible) {
    if (IsDead()) return;
    _visible = visible;
    SyncAnimator();
}

void ZoNPCMovement::SetDead(bool dead) {
    // Has to come first: Resume does nothing for a dead figure. The base switches the animator on
    // regardless, and Resume then sets it by IsWalking.
    NPCMovement::SetDead(dead);
    if (!dead) Resume();
}

void NPCHelper::Describe(Schema& s) {
    s.Field("NPC", &NPCHelper::NPC);
}

void NPCHelper::OnCreate() {
    // A reference set in the scene wins over the search up the parents.
    if (!NPC) NPC = Object().GetInParents<ZoNPCMovement>();
}

void NPCHelper::OnVisibilityChanged(bool visible) {
    if (ZoNPCMovement* npc = NPC.Get()) npc->SetVisible(visible);
}

}  // namespace bly
