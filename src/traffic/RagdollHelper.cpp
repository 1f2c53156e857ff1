/*
 * Lets a figure fall as a ragdoll and hands it back to its animator. The tagged bones are
 * collected once, on the first call that needs them, and the switch and the push then work from
 * that list. AddForce only stores a push; OnUpdate applies it frame by frame until its time runs
 * out.
 */
#include "traffic/RagdollHelper.h"

#include "platform/anim/Animator.h"
#include "platform/core/Clock.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/scene/Schema.h"

namespace bly {
namespace {

constexpr const char* SkeletonTag = "Skeleton";

// Parents go in before their children, so the first entry is the topmost bone of the first tagged
// branch. An inactive object hides its whole subtree.
void CollectTagged(SceneObject& at, std::vector<SceneObject*>& into) {
    if (!at.IsActive()) return;
    if (at.Tag == SkeletonTag) into.push_back(&at);
    for (SceneObject* child : at.Children()) CollectTagged(*child, into);
}

}  // namespace

void RagdollHelper::Describe(Schema& s) {
    s.Field("RagdollToAnimatorBlendTime", &RagdollHelper::RagdollToAnimatorBlendTime);
}

Animator* RagdollHelper::GetAnimator() const {
    if (!_anim) _anim = Object().GetInChildren<Animator>(true);
    return _anim.Get();
}

std::vector<Rigidbody*> RagdollHelper::Bodies() const {
    std::vector<Rigidbody*> bodies;
    for (const BodyPart& part : _bodyParts)
        if (SceneObject* bone = part.transform.Get())
            if (Rigidbody* body = bone->Get<Rigidbody>()) bodies.push_back(body);
    return bodies;
}

void RagdollHelper::Initialize() {
    // Bones tagged after this first run are not picked up, so the skeleton must be built before
    // it.
    if (_initialized) return;
    std::vector<SceneObject*> tagged;
    CollectTagged(Object(), tagged);
    for (SceneObject* bone : tagged) {
        if (Rigidbody* body = bone->Get<Rigidbody>()) body->SetKinematic(true);
        _bodyParts.push_back({bone, bone->Position(), bone->Rotation()});
    }
    if (!tagged.empty()) _skeletonRoot = tagged.front();
    // The figure's own collider (its walking capsule) must not fight its limbs.
    if (Collider* own = Get<Collider>())
        for (Collider* other : Object().GetAllInChildren<Collider>())
            if (other != own && other->IsEnabled()) Shared<Physics>().IgnoreCollision(*own, *other);
    GetAnimator();
    _initialized = true;
}

SceneObject* RagdollHelper::SkeletonRoot() {
    Initialize();
    return _skeletonRoot.Get();
}

void RagdollHelper::SetRagdolled(bool ragdolled) {
    Initialize();
    // The limbs are in the physics only while they fall; animated, the bones carry them and they touch nothing.
    const auto inWorld = [this](bool on) {
        for (const BodyPart& part : _bodyParts)
            if (SceneObject* bone = part.transform.Get(); bone && bone->Get<Rigidbody>())
                for (const auto& component : bone->Components())
                    if (dynamic_cast<Rigidbody*>(component.get()) || dynamic_cast<Collider*>(component.get()))
                        component->SetEnabled(on);
        // Joints follow in a second pass, once the bodies have been switched, as a joint ties two
        // bones' bodies together.
        for (const BodyPart& part : _bodyParts)
            if (SceneObject* bone = part.transform.Get())
                if (Joint* joint = bone->Get<Joint>()) joint->SetEnabled(on);
    };
    if (ragdolled && _state == RagdollState::animated) {
        // The bodies join the physics before they are freed, and the animator stops so that it
        // does not pose the bones against the fall.
        inWorld(true);
        for (Rigidbody* body : Bodies()) body->SetKinematic(false);
        if (Animator* animator = GetAnimator()) animator->SetEnabled(false);
        _state = RagdollState::ragdolled;
    } else if (!ragdolled && _state == RagdollState::ragdolled) {
        // The reverse order: the bodies are held first, then taken out, and the animator takes
        // over the bones last.
        for (Rigidbody* body : Bodies()) body->SetKinematic(true);
        inWorld(false);
        _ragdollingEndTime = static_cast<float>(Time().Now);
        if (Animator* animator = GetAnimator()) animator->SetEnabled(true);
        _state = RagdollState::animated;
    }
}

void RagdollHelper::AddForce(const Vec3& force, const std::string& part) {
    Initialize();
    // The first bone of exactly that name wins, and its push replaces one still running. An
    // unknown name changes nothing.
    for (const BodyPart& p : _bodyParts)
        if (SceneObject* bone = p.transform.Get(); bone && bone->Name == part) {
            _impactTarget = bone->Get<Rigidbody>();
            _impact = force;
            _impactEndTime = Time().Now + PushTime;
            return;
        }
}

void RagdollHelper::OnUpdate() {
    // At 60 frames a second the .25 s make about 15 pushes, each added to the last whatever the
    // body's mass.
    if (Time().Now < _impactEndTime)
        if (Rigidbody* body = _impactTarget.Get()) body->AddForce(_impact, ForceMode::VelocityChange);
}

void RagdollHelper::OnAfterFrame() {
    if (!_initialized) return;
    // The get-up states are not used; their bools stay down.
    if (Animator* animator = GetAnimator()) {
        if (animator->HasParameter("GetUpFromBelly")) animator->SetBool("GetUpFromBelly", false);
        if (animator->HasParameter("GetUpFromBack")) animator->SetBool("GetUpFromBack", false);
    }
}

}  // namespace bly
