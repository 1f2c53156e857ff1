#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/scene/EnumNames.h"

namespace bly {

class FieldReader;

enum class ParameterType { Float, Int, Bool, Trigger };
inline EnumNames<ParameterType> NamesOf(ParameterType) {
    return {{"Float", ParameterType::Float},
            {"Int", ParameterType::Int},
            {"Bool", ParameterType::Bool},
            {"Trigger", ParameterType::Trigger}};
}

/// If and IfNot test a bool or trigger; the others compare a number with `Threshold`.
enum class ConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };
inline EnumNames<ConditionMode> NamesOf(ConditionMode) {
    return {{"If", ConditionMode::If},     {"IfNot", ConditionMode::IfNot},   {"Greater", ConditionMode::Greater},
            {"Less", ConditionMode::Less}, {"Equals", ConditionMode::Equals}, {"NotEqual", ConditionMode::NotEqual}};
}

/// 1D blends the two children whose thresholds bracket one parameter; 2D weighs children by their distance on a
/// plane of two parameters (gradient bands), so any layout of points works.
enum class BlendType { Linear1D, Planar2D };
inline EnumNames<BlendType> NamesOf(BlendType) {
    return {{"1D", BlendType::Linear1D}, {"2D", BlendType::Planar2D}};
}

struct AnimatorParameter {
    std::string Name;
    ParameterType Type = ParameterType::Float;
    float Default = 0;  ///< Bools and triggers: not 0 is set.

    static void Describe(Schema&);
};

struct BlendChild {
    std::shared_ptr<AnimationClip> Clip;
    float Threshold = 0;  ///< 1D
    Vec2 Position{0};     ///< 2D

    static void Describe(Schema&);
};

struct BlendTree {
    BlendType Type = BlendType::Linear1D;
    std::string Parameter;   ///< 1D, and x of 2D
    std::string ParameterY;  ///< y of 2D
    std::vector<BlendChild> Children;
    int ParameterIndex = -1, ParameterYIndex = -1;  ///< Worked out on loading.

    static void Describe(Schema&);
};

struct AnimatorState {
    std::string Name;
    std::shared_ptr<AnimationClip> Clip;  ///< Or a blend tree.
    std::optional<BlendTree> Blend;
    float Speed = 1;
    std::string SpeedParameter;  ///< A float that multiplies `Speed`, when named.
    bool Loop = true;
    /// Added to the clip's own events; times in seconds of the clip (of the first child of a blend tree).
    std::vector<AnimationEvent> Events;
    int SpeedParameterIndex = -1;

    static void Describe(Schema&);
};

struct TransitionCondition {
    std::string Parameter;
    ConditionMode Mode = ConditionMode::If;
    float Threshold = 0;
    int ParameterIndex = -1;

    static void Describe(Schema&);
};

struct AnimatorTransition {
    std::string Name;  ///< For `Animator::TransitionName`.
    std::string From;  ///< "Any" for any state.
    std::string To;
    std::vector<TransitionCondition> Conditions;  ///< All must hold; the triggers among them are used up.
    bool HasExitTime = false;
    float ExitTime = 1;                ///< Normalised time of the source; below 1 it recurs in every loop.
    float Duration = .25f;             ///< s of cross-fade
    float Offset = 0;                  ///< Normalised time at which the destination starts.
    bool CanTransitionToSelf = false;  ///< Lets an "Any" transition restart the state it leads to.
    int FromIndex = -1, ToIndex = -1;  ///< -1 from any state.

    static void Describe(Schema&);
};

/// A state machine of clips with parameters, the asset "animators/<name>.json":
///
///     {"Parameters": [{"Name": "Open", "Type": "Bool"}],
///      "States": [{"Name": "Closed", "Clip": "door-closed"}, {"Name": "Open", "Clip": "door-open", "Loop": false}],
///      "Transitions": [{"From": "Closed", "To": "Open", "Conditions": [{"Parameter": "Open", "Mode": "If"}]},
///                      {"From": "Open", "To": "Closed", "Conditions": [{"Parameter": "Open", "Mode": "IfNot"}]}]}
///
/// The first state is where it starts unless "DefaultState" names another. Transitions are tried in the order
/// written, those from "Any" first.
class AnimatorController {
public:
    static std::shared_ptr<AnimatorController> Load(const std::string& name);
    static std::shared_ptr<AnimatorController> FromJson(const Json& document, const std::string& file);

    std::vector<AnimatorParameter> Parameters;
    std::vector<AnimatorState> States;
    std::vector<AnimatorTransition> Transitions;
    std::string DefaultState;
    int DefaultIndex = 0;

    int FindState(std::string_view name) const;
    int FindParameter(std::string_view name) const;

    static void Describe(Schema&);

private:
    void Check(const FieldReader& in);
};

}  // namespace bly
