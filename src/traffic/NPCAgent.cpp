/*
 * Moves pedestrians over the navigation mesh from one claimed point to the next. Navigate waits,
 * draws a free point, swaps the claim and sets the path; OnUpdate then feeds the animation from
 * the agent's desired velocity, turns the walker on arrival and starts Navigate again.
 * OnRootMotion closes the loop by giving the agent the speed of the animated walk. Suspend and
 * Resume switch the parts off and on without giving up the claimed point, and the group calls
 * Resume to set its walkers off.
 */
#include "traffic/NPCAgent.h"

#include <algorithm>
#include <cmath>

#include "platform/anim/Animator.h"
#include "platform/anim/NavMeshAgent.h"
#include "platform/anim/Navigation.h"
#include "platform/core/Clock.h"
#include "platform/core/Random.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Schema.h"
#include "traffic/NPCMovement.h"
#include "traffic/RagdollHelper.h"

namespace bly {
namespace {

constexpr float WalkerPi = 3.14159f;
// Keeps OnRootMotion from dividing by a frame time of zero or nearly so, as when game time stands
// still.
constexpr float MinRootMotionTime = .0001f;  ///< s

}  // namespace

void NPCAgentTarget::Describe(Schema& s) {
    s.Field("AgentLimit", &NPCAgentTarget::AgentLimit);
}

void NPCAgentTarget::AddAgent(NPCAgent& agent) {
    // A second entry for the same walker would use up another place of AgentLimit.
    if (!IsAgentTarget(agent)) _agent.emplace_back(&agent);
}

void NPCAgentTarget::RemoveAgent(NPCAgent& agent) {
    // Also sweeps out references to walkers that no longer exist.
    std::erase_if(_agent, [&](const Ref<NPCAgent>& a) { return a.Get() == &agent || !a; });
}

bool NPCAgentTarget::IsAgentTarget(const NPCAgent& agent) const {
    return std::any_of(_agent.begin(), _agent.end(), [&](const Ref<NPCAgent>& a) { return a.Get() == &agent; });
}

int NPCAgentTarget::GetAgentCount() const {
    // Empty references do not count, so a destroyed walker frees its place even if RemoveAgent was
    // never called for it.
    return static_cast<int>(std::count_if(_agent.begin(), _agent.end(), [](const Ref<NPCAgent>& a) { return a; }));
}

void NPCAgent::Describe(Schema& s) {
    s.Field("Destinations", &NPCAgent::Destinations)
        .Field("DestinationDelayMin", &NPCAgent::DestinationDelayMin)
        .Field("DestinationDelayMax", &NPCAgent::DestinationDelayMax)
        .Method("StartNavigation", &NPCAgent::StartNavigation)
        .Method("Wait", &NPCAgent::Wait)
        .Method("Suspend", &NPCAgent::Suspend)
        .Method("Resume", &NPCAgent::Resume)
        .Method("Initialize", &NPCAgent::Initialize);
}

void NPCAgent::OnCreate() {
    _animator = Object().GetInChildren<Animator>(true);
    _agent = Get<NavMeshAgent>();
    _ragdoll = Get<RagdollHelper>();
    if (_animator) _loco.emplace(_animator.Get());
    // Takes the first direct child with the tag; this is the part that Suspend hides.
    for (SceneObject* child : Object().Children())
        if (child->Tag == "Skeleton") {
            _skeletonRoot = child;
            break;
        }
    // The NPCMovement component serves here as the holder of the material lists. Both must have
    // entries, because `pick` draws an index without testing for an empty list.
    if (const NPCMovement* look = Get<NPCMovement>(); look && !look->Skins.empty() && !look->Clothes.empty())
        if (auto* body = Object().GetInChildren<SkinnedMeshRenderer>(true)) {
            const auto pick = [&](const std::vector<std::shared_ptr<Material>>& list, int slot) {
                if (slot < 0) return;
                // Slot 2 on a body with one material grows the list to three, leaving entry 1
                // empty.
                if (body->Materials.size() <= static_cast<size_t>(slot)) body->Materials.resize(slot + 1);
                body->Materials[slot] = list[Random().Range(0, static_cast<int>(list.size()))];
            };
            pick(look->Skins, look->SkinSlot);
            pick(look->Clothes, look->ClothesSlot);
        }
}

void NPCAgent::OnUpdate() {
    _initialized = true;
    if (_suspended || !_animator) return;
    // Zero for both is the standing pose, which holds while waiting, turning on arrival or having
    // no target.
    float speed = 0, direction = 0;
    NavMeshAgent* agent = _agent.Get();
    if (!_waiting && agent) {
        const float stop = agent->StoppingDistance;
        const NPCAgentTarget* target = _target.Get();
        // Squared lengths save a root: a stopping distance of .5 compares against .25. _target
        // stays set after arrival because the claim is kept until another point is taken, so it
        // cannot serve as the sign of being under way.
        if (target && LengthSq(target->Object().Position() - Object().Position()) > stop * stop) {
            const Vec3 velocity = agent->DesiredVelocity();
            speed = Length(velocity);
            const Vec3 local = Object().InverseTransformDirection(velocity);
            // The angle is measured from straight ahead: a local velocity of x 1, z 1 gives 45°,
            // and a negative x gives a negative angle.
            direction = std::atan2(local.x, local.z) * 180 / WalkerPi;
        } else if (SceneObject* destination = _currentDestination.Get()) {
            agent->ResetPath();
            // At 20° per second, a walker that arrives 90° off needs about 4.4 s to come within
            // the 2° that end the turn.
            Object().SetRotation(
                RotateTowards(Object().Rotation(), destination->Rotation(), Time().Delta * ArrivalTurnSpeed));
            if (Angle(Object().Rotation(), destination->Rotation()) < ArrivedAngle) {
                // Cleared before the routine starts; otherwise this branch would start another
                // Navigate on every frame of the delay.
                _currentDestination = nullptr;
                StartRoutine(Navigate());
            }
        }
    }
    if (_loco) _loco->Do(speed, direction);
}

void NPCAgent::OnRootMotion() {
    const float dt = Time().Delta;
    if (dt <= MinRootMotionTime || !_animator) return;
    // The agent follows its path at the pace of the walk, so the feet stay put.
    if (NavMeshAgent* agent = _agent.Get(); agent && agent->IsRunning()) {
        const NPCMovement* walk = Get<NPCMovement>();
        const float stride = walk ? walk->StrideLength : 0;
        const bool walking = _animator->CurrentStateName() == "Walk";
        const float now = _animator->NormalizedTime();
        // Normalised time counts clip cycles, so progress times stride is distance: from 2.25 to
        // 2.27 with a stride of 1.2 makes .024. The first frame of a walk, or a clip that has
        // jumped back, yields 0 rather than a leap.
        const float travel = walking && _walkClock >= 0 && now >= _walkClock ? (now - _walkClock) * stride : 0;
        _walkClock = walking ? now : -1;
        // The walk clip carries the figure along the way the agent wants to go; the agent turns it to face there.
        const Vec3 way = Flat(agent->DesiredVelocity());
        // A direction that is almost zero cannot be normalised, so the walker's own heading is
        // used.
        const Vec3 along = LengthSq(way) > 1e-6f ? Normalized(way) : Object().Forward();
        // The agent takes a velocity, hence the division: .024 in a frame of .02 s is 1.2 per
        // second.
        agent->SetVelocity(_animator->DeltaPosition() / dt + along * (travel / dt));
    }
    // Applied with or without a running agent. Normalising stops rounding errors from building up
    // over many frames.
    Object().SetRotation(glm::normalize(_animator->DeltaRotation() * Object().Rotation()));
}

// A lone destination with two or more children is a container and one child is drawn; with fewer
// it is the point itself. The result is null when the drawn entry is empty or carries no
// NPCAgentTarget.
NPCAgentTarget* NPCAgent::Draw() const {
    SceneObject* pick = nullptr;
    if (Destinations.size() == 1 && Destinations[0] && Destinations[0]->Children().size() > 1) {
        const auto& points = Destinations[0]->Children();
        pick = points[Random().Range(0, static_cast<int>(points.size()))];
    } else if (!Destinations.empty()) {
        pick = Destinations[Random().Range(0, static_cast<int>(Destinations.size()))].Get();
    }
    return pick ? pick->Get<NPCAgentTarget>() : nullptr;
}

Routine NPCAgent::Navigate() {
    if (Destinations.empty()) co_return;
    co_await WaitSeconds{Random().Range(DestinationDelayMin, DestinationDelayMax)};
    NPCAgentTarget* next = Draw();
    // Makes at most MaxDraws draws, so a scene whose points are all taken cannot hang the frame. A
    // null draw ends the loop as well.
    for (int test = 1; next && !next->IsAvailable(); ++test) {
        if (test >= MaxDraws) {
            next = nullptr;
            break;
        }
        next = Draw();
    }
    if (!next) {
        // Nothing was free, so a fresh routine tries again after another delay. The walker keeps
        // its old claim meanwhile.
        StartRoutine(Navigate());
        co_return;
    }
    // The old claim is released only now, after the draws. At a limit of 1 the walker's own claim
    // thus makes its present point unavailable, and it moves on to a different one.
    if (NPCAgentTarget* old = _target.Get()) old->RemoveAgent(*this);
    next->AddAgent(*this);
    _target = next;
    _currentDestination = &next->Object();
    // A disabled agent gets no path here; Resume sets it from _currentDestination.
    if (NavMeshAgent* agent = _agent.Get(); agent && agent->IsEnabled())
        agent->SetDestination(next->Object().Position());
}

void NPCAgent::Wait() {
    // A repeated call does not lengthen a wait that is already running.
    if (_waiting) return;
    _waiting = true;
    StartRoutine(WaitRoutine());
}

Routine NPCAgent::WaitRoutine() {
    co_await WaitSeconds{WaitTime};
    _waiting = false;
}

void NPCAgent::StartNavigation() {
    StartRoutine(Navigate());
}

// The claim and the current destination are kept, so Resume can carry on to the same point.
void NPCAgent::Suspend() {
    _suspended = true;
    if (SceneObject* root = _skeletonRoot.Get()) root->SetActive(false);
    if (Animator* animator = _animator.Get()) animator->SetEnabled(false);
    if (NavMeshAgent* agent = _agent.Get(); agent && agent->IsEnabled()) {
        // The agent is stopped while still enabled, and one that is already off is left alone.
        agent->Stop();
        agent->SetEnabled(false);
    }
    SetEnabled(false);
}

void NPCAgent::Resume() {
    if (SceneObject* root = _skeletonRoot.Get()) root->SetActive(true);
    // A walker lying as a ragdoll gets its skeleton shown again but stays suspended; it needs
    // another Resume once it is back up.
    if (const RagdollHelper* ragdoll = _ragdoll.Get(); ragdoll && ragdoll->Ragdolled()) return;
    _suspended = false;
    if (Animator* animator = _animator.Get()) animator->SetEnabled(true);
    NavMeshAgent* agent = _agent.Get();
    if (agent) {
        agent->SetEnabled(true);
        agent->Resume();
    }
    SetEnabled(true);
    // Without a destination the walker starts with the usual delay and draw, which is how a
    // group's first start works. Otherwise its path is set again to the point it already claimed.
    if (!_currentDestination)
        StartRoutine(Navigate());
    else if (agent)
        agent->SetDestination(_currentDestination->Position());
}

void NPCAgentGroup::Describe(Schema& s) {
    s.Field("Agents", &NPCAgentGroup::Agents);
}

void NPCAgentGroup::OnEnable() {
    // The walkers are made with this object; they set off once all of them have been created.
    _pending = true;
}

void NPCAgentGroup::OnUpdate() {
    // The request waits for the update, so several moves before it lead to a single rebuild.
    if (_moved) {
        _moved = false;
        Shared<Navigation>().RequestRebuild();
    }
    if (!_pending) return;
    // Cleared before the loop so that each enabling resumes the walkers once.
    _pending = false;
    for (const Ref<NPCAgent>& agent : Agents)
        if (NPCAgent* a = agent.Get()) a->Resume();
}

}  // namespace bly
