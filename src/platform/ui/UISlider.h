#pragma once

#include <optional>

#include "platform/scene/EnumNames.h"
#include "platform/scene/Signal.h"
#include "platform/ui/UIControl.h"

namespace bly {

enum class FillFrom { Left, Right, Bottom, Top };

inline EnumNames<FillFrom> NamesOf(FillFrom) {
    return {{"Left", FillFrom::Left}, {"Right", FillFrom::Right}, {"Bottom", FillFrom::Bottom}, {"Top", FillFrom::Top}};
}

/// A bar that shows a value 0..1: a filled foreground sprite is filled, any other foreground widget is resized, along
/// the background (or the widget on this object), and the thumb, if any, sits at the value.
class UIProgressBar : public UIControl {
public:
    Ref<UIWidget> Foreground;
    Ref<UIWidget> Background;
    Ref<SceneObject> Thumb;
    FillFrom From = FillFrom::Left;
    int Steps = 0;  ///< Above 1, the value snaps to that many even steps.
    Signal<> OnChange;

    static void Describe(Schema& schema);
    void OnCreate() override;

    float Value() const { return _value; }
    /// Clamped and snapped; runs `OnChange` when it changes, also when the game sets it. A change made from inside
    /// the handler is shown but runs no handler again.
    void SetValue(float value);
    /// The value at a point of the UI, as a finger on the bar means it.
    float ValueAt(Vec2 uiPoint) const;
    /// Puts the foreground and thumb where the value says.
    void ShowValue();

    bool IsTouchable() const override { return false; }

protected:
    float _value = 0;

private:
    UIWidget* Track() const;

    /// The foreground's size at value 1, as authored: taken before the first change, which may come before creation
    /// (a value set on a dialog that has not been shown yet).
    std::optional<Vec2> _fullSize;
    bool _firing = false;
};

/// A progress bar that a finger sets: a press or drag on it, or on its thumb, moves the value to the finger.
class UISlider final : public UIProgressBar {
public:
    static void Describe(Schema& schema);
    /// The slider whose change handlers run now, or none.
    static UISlider* Current();

    bool IsTouchable() const override { return true; }
    bool WantsDrag() const override { return true; }
    void Pressed(bool down) override;
    void Dragged(Vec2 delta) override;
};

}  // namespace bly
