// The state machine's side of the animator: time, transitions, blend weights and sampling.
#include <algorithm>
#include <cmath>

#include "platform/anim/Animator.h"

namespace bly {
namespace {

// Also the smallest divisor in Advance, so a clip of length 0 causes no division by zero.
constexpr float MinLength = 1e-4f;  ///< s; a clip shorter than this counts as a pose.
constexpr float WrapAfter = 1000;   ///< Loops; a looping state's time is folded back past this to keep precision.
constexpr int MaxLoopsAFrame = 1000;

/// Events whose times fall in [from, to) of a clip of that length, counted on across loops.
void CollectEvents(const std::vector<AnimationEvent>& list, float from, float to, float length, bool loop,
                   std::vector<const AnimationEvent*>& events) {
    // The range is half open, so an event on the border of two steps fires in the later one and
    // not twice.
    if (list.empty() || to <= from) return;
    if (!loop || length < MinLength) {
        // A clip that already stood at its end has fired its last events; without this they would
        // fire again.
        if (from >= length) return;
        // The step that reaches the end also takes events at or past the length, which the
        // half-open range would leave out.
        for (const AnimationEvent& event : list)
            if (event.Time >= from && (event.Time < to || (to >= length && event.Time >= length)))
                events.push_back(&event);
        return;
    }
    // With length 2, a step from 3.5 to 4.5 looks at cycles 1 and 2; an event at .25 falls at 2.25
    // and 4.25, and the second fires.
    const int first = static_cast<int>(std::floor(from / length));
    // The cap bounds the work when a very long step covers a great many loops of a short clip.
    const int last = std::min(static_cast<int>(std::floor(to / length)), first + MaxLoopsAFrame);
    for (int cycle = first; cycle <= last; ++cycle)
        for (const AnimationEvent& event : list) {
            const float at = cycle * length + event.Time;
            if (at >= from && at < to) events.push_back(&event);
        }
}

/// The weights of a 2D blend by gradient bands: each child's influence falls off linearly toward every other child.
std::vector<float> PlanarWeights(const std::vector<BlendChild>& children, const Vec2& at) {
    std::vector<float> weights(children.size(), 0.f);
    float total = 0;
    for (size_t i = 0; i < children.size(); ++i) {
        float weight = 1;
        // The weight can only shrink, so the search stops once it reaches 0.
        for (size_t j = 0; j < children.size() && weight > 0; ++j) {
            if (i == j) continue;
            const Vec2 edge = children[j].Position - children[i].Position;
            const float lengthSq = glm::dot(edge, edge);
            // Children at the same point have no direction between them, and dividing by their
            // distance would fail; they do not limit each other.
            if (lengthSq < 1e-8f) continue;
            // 1 at the child itself, 0 at the other one and beyond. With children at (0,0) and
            // (1,0), the point (.25,0) gives .75 and .25.
            weight = std::min(weight, 1 - glm::dot(at - children[i].Position, edge) / lengthSq);
        }
        weights[i] = std::max(weight, 0.f);
        total += weights[i];
    }
    if (total <= 0) {
        size_t nearest = 0;
        for (size_t i = 1; i < children.size(); ++i)
            if (glm::length(at - children[i].Position) < glm::length(at - children[nearest].Position)) nearest = i;
        weights[nearest] = total = 1;
    }
    // The bands need not add up to 1. Children at (0,0), (1,0) and (0,1) give the point (.25,.25)
    // .75, .25 and .25, which become .6, .2 and .2.
    for (float& weight : weights) weight /= total;
    return weights;
}

}  // namespace

// One entry per child in the tree's order, zero weights included, or a single entry of weight 1
// for a plain clip. The weights add up to 1, which Length relies on for its average. The pointers
// are borrowed from the controller.
std::vector<Animator::ClipWeight> Animator::Weights(int state) const {
    const AnimatorState& s = _running->States[state];
    if (!s.Blend) return {{s.Clip.get(), 1.f}};
    const BlendTree& tree = *s.Blend;
    std::vector<ClipWeight> weights;
    for (const BlendChild& child : tree.Children) weights.push_back({child.Clip.get(), 0.f});
    const float x = _values[tree.ParameterIndex];
    if (tree.Type == BlendType::Planar2D) {
        const std::vector<float> planar = PlanarWeights(tree.Children, {x, _values[tree.ParameterYIndex]});
        for (size_t i = 0; i < weights.size(); ++i) weights[i].Weight = planar[i];
        return weights;
    }
    const auto& children = tree.Children;
    if (x <= children.front().Threshold) {
        weights.front().Weight = 1;
    } else if (x >= children.back().Threshold) {
        weights.back().Weight = 1;
    } else {
        // x lies strictly between the first and last threshold here, so the search ends inside the
        // list. With thresholds 0, 2, 6 and x = 3, `upper` is 2 and t is .25: the weights are 0,
        // .75 and .25.
        size_t upper = 1;
        while (children[upper].Threshold < x) ++upper;
        const float low = children[upper - 1].Threshold, high = children[upper].Threshold;
        const float t = high > low ? (x - low) / (high - low) : 1.f;
        weights[upper - 1].Weight = 1 - t;
        weights[upper].Weight = t;
    }
    return weights;
}

float Animator::Length(int state) const {
    float length = 0;
    for (const ClipWeight& clip : Weights(state)) length += clip.Clip->Length * clip.Weight;
    return length;
}

float Animator::StateSpeed(int state) const {
    const AnimatorState& s = _running->States[state];
    return s.Speed * (s.SpeedParameterIndex >= 0 ? _values[s.SpeedParameterIndex] : 1.f);
}

// Moves one playing state on by a step and appends what the step passed over to `moves` and
// `events`; applying them is left to the caller. `weight` is the state's share and scales its root
// motion, not its events.
void Animator::Advance(Playing& playing, float seconds, float weight, std::vector<std::pair<Motion, float>>& moves,
                       std::vector<const AnimationEvent*>& events) const {
    const AnimatorState& state = _running->States[playing.State];
    const float length = Length(playing.State);
    playing.Before = playing.Time;
    // Time is in lengths of the state: .1 s at speed 1.5 in a state of 2 s adds .075.
    playing.Time += seconds * StateSpeed(playing.State) / std::max(length, MinLength);
    // Stops at 1, but a state started beyond 1 stays where it is instead of jumping back.
    if (!state.Loop) playing.Time = std::min(playing.Time, std::max(playing.Before, 1.f));
    // A negative speed makes time fall, and CollectEvents returns nothing unless `to` is above
    // `from`.
    const float from = std::min(playing.Before, playing.Time), to = std::max(playing.Before, playing.Time);

    // Events come from the heaviest clip of the state; root motion from every clip by its weight.
    const std::vector<ClipWeight> clips = Weights(playing.State);
    // On a tie the first child wins. Check refuses empty trees, so there is always an element to
    // point at.
    const auto heaviest = std::max_element(
        clips.begin(), clips.end(), [](const ClipWeight& a, const ClipWeight& b) { return a.Weight < b.Weight; });
    const float clipLength = heaviest->Clip->Length;
    CollectEvents(heaviest->Clip->Events, from * clipLength, to * clipLength, clipLength, state.Loop, events);
    CollectEvents(state.Events, from * clipLength, to * clipLength, clipLength, state.Loop, events);
    if (_root >= 0 && weight > 0)
        for (const ClipWeight& clip : clips) {
            if (clip.Weight <= 0) continue;
            const ClipRoot root = Root(*clip.Clip);
            const float l = clip.Clip->Length;
            // A clip of weight .75 in a state of weight .5 contributes .375 of its travel.
            moves.emplace_back(root.Between(from * l, to * l, l, state.Loop), clip.Weight * weight);
        }
    // Both times drop by the same whole number, so the phase and the step between them survive:
    // 999.95 to 1000.25 becomes -.05 to .25, and Holds still sees the loop border crossed.
    if (state.Loop && playing.Time > WrapAfter) {
        const float whole = std::floor(playing.Time);
        playing.Time -= whole;
        playing.Before -= whole;
    }
}

bool Animator::Holds(const AnimatorTransition& transition) const {
    if (transition.HasExitTime) {
        const float exit = transition.ExitTime;
        const bool loop = _running->States[_current.State].Loop;
        // An exit time below 1 in a looping state is reached only in the step that crosses it: for
        // .8, a step from .7 to .9 gives floors -1 and 0 and passes, while .9 to 1.1 gives 0 and
        // 0. Otherwise it counts as reached from then on.
        const bool reached = exit >= 1 || !loop ? _current.Time >= exit
                                                : std::floor(_current.Time - exit) > std::floor(_current.Before - exit);
        if (!reached) return false;
    }
    // An empty list passes, leaving the exit time alone to decide. Values are only read here, so a
    // trigger survives a transition that fails on another condition.
    for (const TransitionCondition& condition : transition.Conditions) {
        const float value = _values[condition.ParameterIndex];
        bool holds = false;
        switch (condition.Mode) {
            // Bools and triggers are kept as floats in `_values`, where anything but 0 is set.
            case ConditionMode::If:
                holds = value != 0;
                break;
            case ConditionMode::IfNot:
                holds = value == 0;
                break;
            case ConditionMode::Greater:
                holds = value > condition.Threshold;
                break;
            case ConditionMode::Less:
                holds = value < condition.Threshold;
                break;
            case ConditionMode::Equals:
                holds = value == condition.Threshold;
                break;
            case ConditionMode::NotEqual:
                holds = value != condition.Threshold;
                break;
        }
        if (!holds) return false;
    }
    return true;
}

// Takes at most one transition per call, the first that holds, so the order in the file settles
// conflicts within each pass.
void Animator::TryTransitions() {
    // Those from any state come first.
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = 0; i < _running->Transitions.size(); ++i) {
            const AnimatorTransition& transition = _running->Transitions[i];
            const bool fromAny = transition.FromIndex < 0;
            if (fromAny != (pass == 0)) continue;
            if (!fromAny && transition.FromIndex != _current.State) continue;
            // Without this, an "Any" transition on a bool that stays set would restart its own
            // target again and again.
            if (fromAny && transition.ToIndex == _current.State && !transition.CanTransitionToSelf) continue;
            if (!Holds(transition)) continue;
            // Triggers are cleared only once the transition is certain to be taken; a later
            // transition testing the same one will not see it.
            for (const TransitionCondition& condition : transition.Conditions)
                if (_running->Parameters[condition.ParameterIndex].Type == ParameterType::Trigger)
                    _values[condition.ParameterIndex] = 0;
            Start(transition.ToIndex, transition.Offset, transition.Duration, static_cast<int>(i));
            return;
        }
}

// Without a fade time, or with nothing playing, the state replaces the current one at once and any
// running fade ends. Otherwise the current state stays as the source, and a fade already under way
// loses its target to the new one.
void Animator::Start(int state, float normalizedTime, float fadeSeconds, int transition) {
    if (fadeSeconds <= 0 || _current.State < 0) {
        // `Before` equals `Time`, so no exit time counts as crossed before the first step.
        _current = {state, normalizedTime, normalizedTime};
        _next = {};
        _transition = -1;
        return;
    }
    _next = {state, normalizedTime, normalizedTime};
    _fadeSeconds = fadeSeconds;
    _fadeElapsed = 0;
    _transition = transition;
}

// Needs a valid `_root`; both callers make sure of it. `Channel` keeps its default when the clip
// does not move the root bone, and otherwise points into the clip.
ClipRoot Animator::Root(const AnimationClip& clip) const {
    ClipRoot root;
    root.Rest = _rest[_root];
    root.Up = _up;
    const std::vector<int>& bones = _channelBones.at(&clip);
    for (size_t i = 0; i < bones.size(); ++i)
        if (bones[i] == _root) root.Channel = &clip.Channels[i];
    return root;
}

// Writes only what the clip has keys for, so `pose` must come in filled, as Sample does with the
// rest pose.
void Animator::SampleClip(const AnimationClip& clip, float seconds, Pose& pose) const {
    const std::vector<int>& bones = _channelBones.at(&clip);
    for (size_t i = 0; i < clip.Channels.size(); ++i) {
        const int bone = bones[i];
        // The list runs parallel to the clip's channels; a negative entry is a channel without a
        // bone here.
        if (bone < 0) continue;
        const ClipChannel& channel = clip.Channels[i];
        BonePose& out = pose[bone];
        if (!channel.Position.IsEmpty()) out.Position = channel.Position.Sample(seconds);
        if (!channel.Rotation.IsEmpty()) out.Rotation = channel.Rotation.Sample(seconds);
        if (!channel.Scale.IsEmpty()) out.Scale = channel.Scale.Sample(seconds);
        // Comes after the three samples, which would otherwise write the travel back into the
        // bone.
        if (bone == _root) out = Root(clip).Strip(out);
    }
}

Pose Animator::Sample(const Playing& playing) const {
    const bool loop = _running->States[playing.State].Loop;
    // A loop at 2.75 is sampled at .75, and -.25 also gives .75. A state that does not loop holds
    // its last frame once past 1.
    const float phase = loop ? playing.Time - std::floor(playing.Time) : Clamp01(playing.Time);
    const std::vector<ClipWeight> clips = Weights(playing.State);
    if (clips.size() == 1) {
        Pose pose = _rest;
        SampleClip(*clips.front().Clip, phase * clips.front().Clip->Length, pose);
        return pose;
    }
    PoseBlend blend(_bones.size());
    // The clips share one phase, each scaled by its own length, so strides of different duration
    // stay in step: at phase .5, clips of 1 s and .6 s are read at .5 s and .3 s.
    for (const ClipWeight& clip : clips) {
        if (clip.Weight <= 0) continue;
        // Each clip starts afresh from the rest pose, so a bone it does not move adds its rest
        // pose and not the previous clip's.
        Pose pose = _rest;
        SampleClip(*clip.Clip, phase * clip.Clip->Length, pose);
        blend.Add(pose, clip.Weight);
    }
    return blend.Result(_rest);
}

}  // namespace bly
