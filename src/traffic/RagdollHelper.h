#pragma once

#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "platform/scene/EnumNames.h"

namespace bly {

class Animator;
class Rigidbody;

/// Switches a humanoid figure between its animation and a ragdoll of its skeleton's rigid bodies (the objects
/// tagged "Skeleton", joined by `ConfigurableJoint`s). While animated the bodies are kinematic and switched off, out of
/// the physics; as a ragdoll they are switched on and fall.
class RagdollHelper final : public Component {
public:
    enum class RagdollState { animated = 0, ragdolled = 1, blendToAnim = 2 };

    struct BodyPart {
        Ref<SceneObject> transform;
        Vec3 storedPosition{0};
        Quat storedRotation;
    };

    static constexpr float PushTime = .25f;  ///< s that `AddForce` keeps pushing

    float RagdollToAnimatorBlendTime = .5f;  ///< s; kept for the data
    static void Describe(Schema& s);

    bool Ragdolled() const { return _state != RagdollState::animated; }
    void SetRagdolled(bool ragdolled);
    RagdollState State() const { return _state; }
    /// The first object tagged "Skeleton"; collects the body parts first when needed.
    SceneObject* SkeletonRoot();
    Animator* GetAnimator() const;
    /// Pushes the body part of that name with `force` as a velocity change every frame for a quarter second.
    void AddForce(const Vec3& force, const std::string& part);
    const std::vector<BodyPart>& BodyParts() const { return _bodyParts; }
    float RagdollingEndTime() const { return _ragdollingEndTime; }

protected:
    void OnUpdate() override;
    void OnAfterFrame() override;

private:
    void Initialize();
    std::vector<Rigidbody*> Bodies() const;

    bool _initialized = false;
    RagdollState _state = RagdollState::animated;
    float _animatorToGetUpTransitionTime = .05f;
    float _ragdollingEndTime = -100;
    Vec3 _ragdolledHipPosition{0}, _ragdolledHeadPosition{0}, _ragdolledFeetPosition{0};
    std::vector<BodyPart> _bodyParts;
    mutable Ref<Animator> _anim;
    double _impactEndTime = 0;
    Ref<Rigidbody> _impactTarget;
    Vec3 _impact{0};
    Ref<SceneObject> _skeletonRoot;
};

inline EnumNames<RagdollHelper::RagdollState> NamesOf(RagdollHelper::RagdollState) {
    return {{"animated", RagdollHelper::RagdollState::animated},
            {"ragdolled", RagdollHelper::RagdollState::ragdolled},
            {"blendToAnim", RagdollHelper::RagdollState::blendToAnim}};
}

}  // namespace bly
