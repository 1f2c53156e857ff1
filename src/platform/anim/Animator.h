#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/anim/AnimatorController.h"
#include "platform/anim/Pose.h"
#include "platform/anim/RootMotion.h"
#include "platform/scene/Component.h"

namespace bly {

/// What becomes of the root bone's travel over the ground.
enum class RootMotionMode {
    Off,     ///< The bone moves as the clip says, and the object stays.
    Apply,   ///< The bone stays over the object, and the object moves and turns by the travel.
    Report,  ///< The bone stays; `OnRootMotion` goes to the object's components, which read `DeltaPosition`.
};
inline EnumNames<RootMotionMode> NamesOf(RootMotionMode) {
    return {{"Off", RootMotionMode::Off}, {"Apply", RootMotionMode::Apply}, {"Report", RootMotionMode::Report}};
}

enum class IKGoal { LeftHand, RightHand, LeftFoot, RightFoot };

/// Plays a controller's state machine onto the objects below its own: bones of a skinned figure, or the parts of a
/// door or crane. The Animation system runs it after the per-frame hooks; a disabled animator holds its last pose.
/// Objects are bound by the paths in the clips, or failing that by the last name of the path anywhere below.
///
/// Each frame: time goes on and transitions are taken, animation events call their methods
/// (`SceneObject::CallMethod` on this object), the pose is written to the bones' local poses, root motion is applied
/// or reported, and with `IKPass` the components get `OnInverseKinematics` before the limbs bend toward their goals.
class Animator : public Component {
public:
    std::shared_ptr<AnimatorController> Controller;
    float Speed = 1;            ///< Multiplies the time of every state.
    bool UnscaledTime = false;  ///< Runs on at time scale 0.
    RootMotionMode RootMotion = RootMotionMode::Off;
    std::string RootBone;  ///< Path or name of the bone whose travel is root motion, below this object.
    bool IKPass = false;
    /// End bones of the two-bone limbs (the hand; its parent bends, its grandparent swings).
    std::string LeftHand, RightHand, LeftFoot, RightFoot;

    static void Describe(Schema&);

    // Parameters. A name the controller lacks, or a value of the wrong kind, is logged and ignored.
    void SetFloat(std::string_view name, float value);
    /// Eases toward `value`: a lag with the time constant `dampTime` (s) over `deltaTime` (s).
    void SetFloat(std::string_view name, float value, float dampTime, float deltaTime);
    void SetInt(std::string_view name, int value);
    void SetBool(std::string_view name, bool value);
    /// Stays set until a transition that tests it is taken.
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    float GetFloat(std::string_view name) const;
    int GetInt(std::string_view name) const;
    bool GetBool(std::string_view name) const;
    bool HasParameter(std::string_view name) const;

    // States. A name the controller lacks is logged and ignored.
    /// Jumps to the state at that normalised time (1 is one length of the clip), ending any transition.
    void Play(std::string_view state, float normalizedTime = 0);
    /// Fades from what plays now to the state over `seconds`.
    void CrossFade(std::string_view state, float seconds, float normalizedTime = 0);
    /// Empty without a controller.
    const std::string& CurrentStateName() const;
    /// The state being faded to; empty when none.
    const std::string& NextStateName() const;
    /// The name of the authored transition running now; empty when none runs or it came from `CrossFade`.
    const std::string& TransitionName() const;
    bool IsInTransition() const { return _next.State >= 0; }
    /// Of the current state; it counts the loops.
    float NormalizedTime() const { return _current.Time; }
    /// s
    float CurrentStateLength() const;

    // Root motion of the last evaluation, in the world. Zero when `RootMotion` is off.
    const Vec3& DeltaPosition() const { return _deltaPosition; }
    /// A turn about the object's up axis; the new rotation is `DeltaRotation() * old`.
    const Quat& DeltaRotation() const { return _deltaRotation; }
    Vec3 RootPosition() const;
    Quat RootRotation() const;

    /// A goal stays until it is changed; the limb reaches for it as far as its weights say.
    void SetIKGoal(IKGoal goal, const Vec3& position, const Quat& rotation);
    void SetIKWeights(IKGoal goal, float positionWeight, float rotationWeight);

    /// A bone by path, or else by name, below this object.
    SceneObject* Bone(std::string_view pathOrName) const;
    /// Finds the bones again, after the figure below was rebuilt.
    void Rebind() { _bound = false; }
    /// Advances by `seconds` before `Speed` and poses the bones. The Animation system calls it every frame.
    void Evaluate(float seconds);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    struct Playing {
        int State = -1;
        float Time = 0;    ///< Normalised.
        float Before = 0;  ///< `Time` before this frame's step, for exit times.
    };
    struct Goal {
        Vec3 Position{0};
        Quat Rotation;
        float PositionWeight = 0, RotationWeight = 0;
    };
    struct ClipWeight {
        const AnimationClip* Clip;
        float Weight;
    };

    bool Ready();
    int Parameter(std::string_view name, bool number) const;
    void Bind();
    std::vector<ClipWeight> Weights(int state) const;
    float Length(int state) const;
    float StateSpeed(int state) const;
    void Advance(Playing& playing, float seconds, float weight, std::vector<std::pair<Motion, float>>& moves,
                 std::vector<const AnimationEvent*>& events) const;
    void TryTransitions();
    bool Holds(const AnimatorTransition& transition) const;
    void Start(int state, float normalizedTime, float fadeSeconds, int transition);
    Pose Sample(const Playing& playing) const;
    void SampleClip(const AnimationClip& clip, float seconds, Pose& pose) const;
    ClipRoot Root(const AnimationClip& clip) const;
    void ApplyMotion(const Motion& motion);
    void SolveGoals();

    std::shared_ptr<AnimatorController> _running;  ///< The controller that the state below belongs to.
    std::vector<float> _values;
    Playing _current, _next;
    float _fadeSeconds = 0, _fadeElapsed = 0;
    int _transition = -1;  ///< Authored transition running, -1 for none or a cross-fade from code.

    bool _bound = false;
    std::vector<Ref<SceneObject>> _bones;
    Pose _rest;
    std::map<const AnimationClip*, std::vector<int>> _channelBones;
    int _root = -1;
    Vec3 _up{0, 1, 0};  ///< The object's up axis in the root bone's parent.

    Vec3 _deltaPosition{0};
    Quat _deltaRotation;
    std::array<Goal, 4> _goals;
};

}  // namespace bly
