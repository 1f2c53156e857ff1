/*
 * Plays a controller's states on a hierarchy of scene objects. Evaluate is the frame's path: it
 * advances the current and the next state, ends or starts fades, calls events, writes the blended
 * pose to the bones, then handles root motion and inverse kinematics. Ready adopts a changed
 * Controller and resets what belonged to the old one, while Bind maps clip channels to bone slots.
 * The setters and CrossFade go through Ready first, so they work before the first Evaluate.
 */
#include "platform/anim/Animator.h"

#include <cmath>

#include "platform/anim/AnimationSystem.h"
#include "platform/anim/TwoBoneIK.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Schema.h"

namespace bly {
namespace {

// The name getters return references, so "no name" has to be a string that outlives the call.
const std::string NoName;

}  // namespace

void Animator::Describe(Schema& s) {
    s.Field("Controller", &Animator::Controller)
        .Field("Speed", &Animator::Speed)
        .Field("UnscaledTime", &Animator::UnscaledTime)
        .Field("RootMotion", &Animator::RootMotion)
        .Field("RootBone", &Animator::RootBone)
        .Field("IKPass", &Animator::IKPass)
        .Field("LeftHand", &Animator::LeftHand)
        .Field("RightHand", &Animator::RightHand)
        .Field("LeftFoot", &Animator::LeftFoot)
        .Field("RightFoot", &Animator::RightFoot);
}

void Animator::OnEnable() {
    Shared<AnimationSystem>().Add(*this);
}

void Animator::OnDisable() {
    Shared<AnimationSystem>().Remove(*this);
}

// Notices a replaced Controller on the next call. States, fade and values start afresh, and
// clearing _bound makes Evaluate look up the bones again. Bool and trigger defaults are stored as
// 1 or 0.
bool Animator::Ready() {
    if (Controller != _running) {
        _running = Controller;
        _values.clear();
        _current = _next = {};
        _transition = -1;
        _bound = false;
        if (_running) {
            for (const AnimatorParameter& parameter : _running->Parameters)
                _values.push_back(parameter.Type == ParameterType::Float || parameter.Type == ParameterType::Int
                                      ? parameter.Default
                                      : (parameter.Default != 0 ? 1.f : 0.f));
            _current.State = _running->DefaultIndex;
        }
    }
    return _running != nullptr;
}

// `number` says which kind the caller wants: true for Float and Int, false for the rest. An
// unknown name or the wrong kind gives -1 and a debug line, and callers then do nothing or return
// a zero value.
int Animator::Parameter(std::string_view name, bool number) const {
    const int index = _running ? _running->FindParameter(name) : -1;
    if (index < 0) {
        Log::Debug("Animator: {} has no parameter \"{}\"", Object().Path(), name);
        return -1;
    }
    const ParameterType type = _running->Parameters[index].Type;
    if (number != (type == ParameterType::Float || type == ParameterType::Int)) {
        Log::Debug("Animator: parameter \"{}\" of {} is of another kind", name, Object().Path());
        return -1;
    }
    return index;
}

void Animator::SetFloat(std::string_view name, float value) {
    if (!Ready()) return;
    if (const int index = Parameter(name, true); index >= 0) _values[index] = value;
}

void Animator::SetFloat(std::string_view name, float value, float dampTime, float deltaTime) {
    if (!Ready()) return;
    const int index = Parameter(name, true);
    if (index < 0) return;
    if (dampTime <= 0) {
        _values[index] = value;
        return;
    }
    // Exponential approach, so the result does not depend on how a time span is cut into frames.
    // From 0 towards 1 with dampTime and deltaTime both 0.1, keep is about 0.37 and the value
    // becomes about 0.63. A negative deltaTime changes nothing.
    const float keep = std::exp(-std::max(deltaTime, 0.f) / dampTime);
    _values[index] = value + (_values[index] - value) * keep;
}

// Ints share the float storage, so they are exact up to 16,777,216 in size.
void Animator::SetInt(std::string_view name, int value) {
    SetFloat(name, static_cast<float>(value));
}

void Animator::SetBool(std::string_view name, bool value) {
    if (!Ready()) return;
    if (const int index = Parameter(name, false); index >= 0) _values[index] = value ? 1.f : 0.f;
}

void Animator::SetTrigger(std::string_view name) {
    SetBool(name, true);
}

void Animator::ResetTrigger(std::string_view name) {
    SetBool(name, false);
}

// Being const, it cannot adopt a new Controller: until Ready has run it reads the old one, or
// gives 0. HasParameter looks at Controller itself.
float Animator::GetFloat(std::string_view name) const {
    const int index = _running ? Parameter(name, true) : -1;
    return index >= 0 ? _values[index] : 0.f;
}

int Animator::GetInt(std::string_view name) const {
    return static_cast<int>(std::lround(GetFloat(name)));
}

bool Animator::GetBool(std::string_view name) const {
    const int index = _running ? Parameter(name, false) : -1;
    return index >= 0 && _values[index] != 0;
}

bool Animator::HasParameter(std::string_view name) const {
    return Controller && Controller->FindParameter(name) >= 0;
}

void Animator::Play(std::string_view state, float normalizedTime) {
    CrossFade(state, 0, normalizedTime);
}

// Goes straight to the state without a transition of the controller; the -1 makes TransitionName
// return an empty name.
void Animator::CrossFade(std::string_view state, float seconds, float normalizedTime) {
    if (!Ready()) return;
    const int index = _running->FindState(state);
    if (index < 0) {
        Log::Debug("Animator: {} has no state \"{}\"", Object().Path(), state);
        return;
    }
    Start(index, normalizedTime, seconds, -1);
}

const std::string& Animator::CurrentStateName() const {
    return _running && _current.State >= 0 ? _running->States[_current.State].Name : NoName;
}

const std::string& Animator::NextStateName() const {
    return _running && _next.State >= 0 ? _running->States[_next.State].Name : NoName;
}

const std::string& Animator::TransitionName() const {
    return _running && _next.State >= 0 && _transition >= 0 ? _running->Transitions[_transition].Name : NoName;
}

float Animator::CurrentStateLength() const {
    return _running && _current.State >= 0 ? Length(_current.State) : 0.f;
}

// For use in OnRootMotion: the animator has not moved the object in that mode, so this is where
// the frame's motion would take it.
Vec3 Animator::RootPosition() const {
    return Object().Position() + _deltaPosition;
}

Quat Animator::RootRotation() const {
    return _deltaRotation * Object().Rotation();
}

void Animator::SetIKGoal(IKGoal goal, const Vec3& position, const Quat& rotation) {
    _goals[static_cast<size_t>(goal)].Position = position;
    _goals[static_cast<size_t>(goal)].Rotation = rotation;
}

void Animator::SetIKWeights(IKGoal goal, float positionWeight, float rotationWeight) {
    _goals[static_cast<size_t>(goal)].PositionWeight = Clamp01(positionWeight);
    _goals[static_cast<size_t>(goal)].RotationWeight = Clamp01(rotationWeight);
}

// Tries the exact path first, then searches the whole hierarchy for the last part, so "Hips/Spine"
// also finds a "Spine" that hangs elsewhere.
SceneObject* Animator::Bone(std::string_view pathOrName) const {
    if (pathOrName.empty()) return nullptr;
    if (SceneObject* found = Object().Find(pathOrName)) return found;
    const size_t slash = pathOrName.rfind('/');
    return Object().FindDeep(slash == std::string_view::npos ? pathOrName : pathOrName.substr(slash + 1));
}

// Gives each distinct channel path one slot in _bones, shared by the clips that use it.
// _channelBones lists the slots in the order of a clip's channels, with -1 where no object was
// found. _rest holds the bones' local pose at binding.
void Animator::Bind() {
    _bound = true;
    _bones.clear();
    _rest.clear();
    _channelBones.clear();
    _root = -1;
    std::map<std::string, int> byPath;
    const auto bind = [&](const AnimationClip* clip) {
        if (!clip || _channelBones.count(clip)) return;
        std::vector<int>& bones = _channelBones[clip];
        for (const ClipChannel& channel : clip->Channels) {
            // If clip A moves "Hips" and "Door" and clip B moves "Door", their lists are 0, 1 and
            // 1. A path that was not found is not searched for again.
            auto [at, isNew] = byPath.emplace(channel.Path, -1);
            if (isNew) {
                SceneObject* bone = channel.Path.empty() ? &Object() : Bone(channel.Path);
                if (bone) {
                    at->second = static_cast<int>(_bones.size());
                    _bones.emplace_back(bone);
                    _rest.push_back({bone->LocalPosition(), bone->LocalRotation(), bone->LocalScale()});
                }
            }
            bones.push_back(at->second);
        }
    };
    for (const AnimatorState& state : _running->States) {
        bind(state.Clip.get());
        if (state.Blend)
            for (const BlendChild& child : state.Blend->Children) bind(child.Clip.get());
    }
    if (RootMotion != RootMotionMode::Off && !RootBone.empty()) {
        const SceneObject* root = Bone(RootBone);
        // The root must be a bone that some clip moves, and not the animated object itself;
        // otherwise _root stays -1 and there is no root motion.
        for (size_t i = 0; i < _bones.size(); ++i)
            if (_bones[i].Get() == root && root != &Object()) _root = static_cast<int>(i);
        if (_root < 0) Log::Debug("Animator: {} animates no root bone \"{}\"", Object().Path(), RootBone);
    }
}

void Animator::Evaluate(float seconds) {
    // Cleared before the early return, so a frame without animation reports no motion.
    _deltaPosition = Vec3{0};
    _deltaRotation = Quat{};
    if (!Ready() || _current.State < 0) return;
    if (!_bound) Bind();
    if (_root >= 0) {
        const SceneObject* parent = _bones[_root] ? _bones[_root]->Parent() : nullptr;
        // The object's up direction as seen in the space of the root bone's parent, taken anew
        // each frame because that parent may turn.
        _up = parent ? Normalized(parent->InverseTransformDirection(Object().Up())) : Axis::Up;
    }

    // Time goes on, the running fade ends or a transition starts, then events may change what plays.
    const float step = seconds * Speed;
    // The fade before this step weighs motions and events: 0.1 s of 0.4 s gives the next state
    // 0.25 and the current one 0.75.
    const float fade = _next.State >= 0 && _fadeSeconds > 0 ? Clamp01(_fadeElapsed / _fadeSeconds) : 0.f;
    std::vector<std::pair<Motion, float>> moves;
    std::vector<const AnimationEvent*> events;
    Advance(_current, step, 1 - fade, moves, events);
    if (_next.State >= 0) {
        Advance(_next, step, fade, moves, events);
        // The absolute step lets a fade finish when Speed is negative.
        _fadeElapsed += std::abs(step);
        if (_fadeElapsed >= _fadeSeconds) {
            _current = _next;
            _next = {};
            _transition = -1;
        }
    }
    // Tried only when no fade is running, so the controller's transitions do not interrupt one
    // another.
    if (_next.State < 0) TryTransitions();
    for (const AnimationEvent* event : events) Object().CallMethod(event->Method, event->Argument);

    // Sampled after the events, so a state they start shows in this same frame. The weight is
    // worked out again for that reason.
    Pose pose = Sample(_current);
    if (_next.State >= 0 && _fadeSeconds > 0) {
        PoseBlend blend(_bones.size());
        const float weight = Clamp01(_fadeElapsed / _fadeSeconds);
        blend.Add(pose, 1 - weight);
        blend.Add(Sample(_next), weight);
        pose = blend.Result(_rest);
    }
    for (size_t i = 0; i < _bones.size(); ++i)
        if (SceneObject* bone = _bones[i].Get()) {
            bone->SetLocalPose(pose[i].Position, pose[i].Rotation);
            if (bone->LocalScale() != pose[i].Scale) bone->SetLocalScale(pose[i].Scale);
        }
    if (_root >= 0) ApplyMotion(BlendMotions(moves));
    // Comes after the pose is written, since it corrects that pose. Components set their goals in
    // the hook, and SolveGoals applies them right after.
    if (IKPass) {
        Object().Notify([](Component& component) { component.OnInverseKinematics(); });
        SolveGoals();
    }
}

// The motion is given in the space of the root bone's parent and is turned into world space here.
// Subtracting the parent's position leaves a pure offset: under an unrotated parent of scale 2, a
// shift of 1 becomes 2.
void Animator::ApplyMotion(const Motion& motion) {
    const SceneObject* bone = _bones[_root].Get();
    const SceneObject* parent = bone ? bone->Parent() : nullptr;
    if (!parent) return;
    _deltaPosition = parent->TransformPoint(motion.Shift) - parent->Position();
    const Quat frame = parent->Rotation();
    // Wrapping the turn in the parent's rotation and its inverse expresses it about world axes, so
    // it can be multiplied in front of the object's rotation.
    _deltaRotation = glm::normalize(frame * motion.Turn * Inverse(frame));
    if (RootMotion == RootMotionMode::Apply) {
        Object().SetPose(Object().Position() + _deltaPosition, glm::normalize(_deltaRotation * Object().Rotation()));
    } else {
        Object().Notify([](Component& component) { component.OnRootMotion(); });
    }
}

void Animator::SolveGoals() {
    // The order must match the IKGoal values, which index _goals in the setters.
    const std::array<const std::string*, 4> ends{&LeftHand, &RightHand, &LeftFoot, &RightFoot};
    for (size_t i = 0; i < _goals.size(); ++i) {
        const Goal& goal = _goals[i];
        if (goal.PositionWeight <= 0 && goal.RotationWeight <= 0) continue;
        SceneObject* end = Bone(*ends[i]);
        SceneObject* middle = end ? end->Parent() : nullptr;
        SceneObject* upper = middle ? middle->Parent() : nullptr;
        // Skips a limb that is too short or not under this object. The upper joint may be the
        // animated object itself but not its parent, which the animator must not bend.
        if (!upper || !end->IsWithin(&Object()) || upper == Object().Parent()) continue;
        SolveTwoBone(*upper, *middle, *end, goal.Position, goal.PositionWeight);
        // Set after the limb is solved, because bending the upper joints also turns the end.
        if (goal.RotationWeight > 0) end->SetRotation(Slerp(end->Rotation(), goal.Rotation, goal.RotationWeight));
    }
}

}  // namespace bly
