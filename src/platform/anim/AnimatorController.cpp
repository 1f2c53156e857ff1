/*
 * Loads a controller from JSON and turns it into a form that playback can use without looking up
 * names. Load names the asset and passes its document to FromJson, which fills a new controller
 * through the Describe tables. Check, registered there to run after reading, rejects inconsistent
 * data, replaces names by indexes, and sorts 1D blend children and state events. Playback indexes
 * the vectors with those results unchecked, so parameters and states must not be reordered or
 * removed afterwards.
 */
#include "platform/anim/AnimatorController.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/scene/Schema.h"

namespace bly {

void AnimatorParameter::Describe(Schema& s) {
    s.Required("Name", &AnimatorParameter::Name)
        .Field("Type", &AnimatorParameter::Type)
        .Field("Default", &AnimatorParameter::Default);
}

void BlendChild::Describe(Schema& s) {
    s.Required("Clip", &BlendChild::Clip)
        .Field("Threshold", &BlendChild::Threshold)
        .Field("Position", &BlendChild::Position);
}

// `ParameterY` is optional here because a 1D tree has no use for it; Check insists on it for a 2D
// tree.
void BlendTree::Describe(Schema& s) {
    s.Field("Type", &BlendTree::Type)
        .Required("Parameter", &BlendTree::Parameter)
        .Field("ParameterY", &BlendTree::ParameterY)
        .Required("Children", &BlendTree::Children);
}

// Neither `Clip` nor `Blend` is required by itself; Check sees to it that exactly one is there.
// `SpeedParameterIndex` is left out because Check works it out.
void AnimatorState::Describe(Schema& s) {
    s.Required("Name", &AnimatorState::Name)
        .Field("Clip", &AnimatorState::Clip)
        .Field("Blend", &AnimatorState::Blend)
        .Field("Speed", &AnimatorState::Speed)
        .Field("SpeedParameter", &AnimatorState::SpeedParameter)
        .Field("Loop", &AnimatorState::Loop)
        .Field("Events", &AnimatorState::Events);
}

void TransitionCondition::Describe(Schema& s) {
    s.Required("Parameter", &TransitionCondition::Parameter)
        .Field("Mode", &TransitionCondition::Mode)
        .Field("Threshold", &TransitionCondition::Threshold);
}

void AnimatorTransition::Describe(Schema& s) {
    s.Field("Name", &AnimatorTransition::Name)
        .Required("From", &AnimatorTransition::From)
        .Required("To", &AnimatorTransition::To)
        .Field("Conditions", &AnimatorTransition::Conditions)
        .Field("HasExitTime", &AnimatorTransition::HasExitTime)
        .Field("ExitTime", &AnimatorTransition::ExitTime)
        .Field("Duration", &AnimatorTransition::Duration)
        .Field("Offset", &AnimatorTransition::Offset)
        .Field("CanTransitionToSelf", &AnimatorTransition::CanTransitionToSelf);
}

// Check has to run after all the fields are in, since transitions and blend trees refer by name to
// states and parameters elsewhere in the document.
void AnimatorController::Describe(Schema& s) {
    s.Field("Parameters", &AnimatorController::Parameters)
        .Required("States", &AnimatorController::States)
        .Field("Transitions", &AnimatorController::Transitions)
        .Field("DefaultState", &AnimatorController::DefaultState)
        .AfterRead(&AnimatorController::Check);
}

// Takes the bare name: "door" reads "animators/door.json".
std::shared_ptr<AnimatorController> AnimatorController::Load(const std::string& name) {
    const std::string file = "animators/" + name + ".json";
    return FromJson(ReadJsonAsset(file), file);
}

std::shared_ptr<AnimatorController> AnimatorController::FromJson(const Json& document, const std::string& file) {
    auto controller = std::make_shared<AnimatorController>();
    FieldType<AnimatorController>::Read(FieldReader(document, file), *controller);
    return controller;
}

// The first match wins, and case counts. Check relies on the first match to find duplicates.
int AnimatorController::FindState(std::string_view name) const {
    for (size_t i = 0; i < States.size(); ++i)
        if (States[i].Name == name) return static_cast<int>(i);
    return -1;
}

int AnimatorController::FindParameter(std::string_view name) const {
    for (size_t i = 0; i < Parameters.size(); ++i)
        if (Parameters[i].Name == name) return static_cast<int>(i);
    return -1;
}

// The code after a failed test goes on to use the index it tested, so this counts on `Fail` not
// returning.
void AnimatorController::Check(const FieldReader& in) {
    if (States.empty()) in.Fail("no states");
    // A repeated name finds its first owner: with A, B, A the third looks up index 0, not 2, and
    // is refused.
    for (size_t i = 0; i < Parameters.size(); ++i)
        if (FindParameter(Parameters[i].Name) != static_cast<int>(i))
            in.Fail("two parameters are called \"" + Parameters[i].Name + "\"");
    // Looks up a parameter that is used as a factor or blend coordinate; bools and triggers are
    // refused.
    const auto number = [&](const std::string& name, const std::string& what) {
        const int index = FindParameter(name);
        if (index < 0) in.Fail(what + " names no parameter \"" + name + "\"");
        if (Parameters[index].Type != ParameterType::Float && Parameters[index].Type != ParameterType::Int)
            in.Fail(what + " needs a number, and \"" + name + "\" is not one");
        return index;
    };
    for (size_t i = 0; i < States.size(); ++i) {
        AnimatorState& state = States[i];
        if (FindState(state.Name) != static_cast<int>(i)) in.Fail("two states are called \"" + state.Name + "\"");
        // Equal when both are missing or both are given, so this refuses either case.
        if (!state.Clip == !state.Blend) in.Fail("state \"" + state.Name + "\" needs a clip or a blend tree");
        // Without a name the index stays -1, which StateSpeed takes as a factor of 1.
        if (!state.SpeedParameter.empty()) state.SpeedParameterIndex = number(state.SpeedParameter, state.Name);
        if (state.Blend) {
            BlendTree& tree = *state.Blend;
            if (tree.Children.empty()) in.Fail("the blend tree of \"" + state.Name + "\" is empty");
            tree.ParameterIndex = number(tree.Parameter, state.Name);
            if (tree.Type == BlendType::Planar2D) tree.ParameterYIndex = number(tree.ParameterY, state.Name);
            // `Animator::Weights` searches upward for the bracketing pair and needs ascending
            // thresholds. 2D weights do not depend on such an order.
            if (tree.Type == BlendType::Linear1D)
                std::stable_sort(tree.Children.begin(), tree.Children.end(),
                                 [](const BlendChild& a, const BlendChild& b) { return a.Threshold < b.Threshold; });
        }
        // CollectEvents keeps list order, so within one loop the events come out by time, and
        // those at equal times as written.
        std::stable_sort(state.Events.begin(), state.Events.end(),
                         [](const AnimationEvent& a, const AnimationEvent& b) { return a.Time < b.Time; });
    }
    // Left empty, `DefaultIndex` stays 0, the first state, which exists by the test at the top.
    if (!DefaultState.empty()) {
        DefaultIndex = FindState(DefaultState);
        if (DefaultIndex < 0) in.Fail("no default state \"" + DefaultState + "\"");
    }
    for (AnimatorTransition& transition : Transitions) {
        const std::string what = "the transition from \"" + transition.From + "\" to \"" + transition.To + "\"";
        // -1 means both "Any" and not found, so the test below has to look at the text as well.
        transition.FromIndex = transition.From == "Any" ? -1 : FindState(transition.From);
        transition.ToIndex = FindState(transition.To);
        if (transition.From != "Any" && transition.FromIndex < 0) in.Fail(what + " starts at no state");
        if (transition.ToIndex < 0) in.Fail(what + " leads to no state");
        // With neither, `Animator::Holds` would be true on every call and the source state would
        // be left at once.
        if (transition.Conditions.empty() && !transition.HasExitTime)
            in.Fail(what + " needs a condition or an exit time");
        if (transition.Duration < 0) in.Fail(what + " has a negative duration");
        for (TransitionCondition& condition : transition.Conditions) {
            condition.ParameterIndex = FindParameter(condition.Parameter);
            if (condition.ParameterIndex < 0) in.Fail(what + " tests no parameter \"" + condition.Parameter + "\"");
            const ParameterType type = Parameters[condition.ParameterIndex].Type;
            const bool flag = type == ParameterType::Bool || type == ParameterType::Trigger;
            const bool test = condition.Mode == ConditionMode::If || condition.Mode == ConditionMode::IfNot;
            // Refuses a mismatch in both directions: a Bool with Greater gives true and false, a
            // Float with If gives false and true.
            if (flag != test) in.Fail(what + " tests \"" + condition.Parameter + "\" the wrong way");
        }
    }
}

}  // namespace bly
