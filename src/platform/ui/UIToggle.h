#pragma once

#include "platform/scene/Signal.h"
#include "platform/ui/UIControl.h"

namespace bly {

/// A switch that a click turns over. Toggles of one `Group` (above 0) under the same root are radio buttons: turning
/// one on turns the others off, and the one that is on stays on when clicked unless `CanBeNone`.
class UIToggle final : public UIControl {
public:
    bool Value = false;
    int Group = 0;
    bool CanBeNone = false;
    Ref<UIWidget> Checkmark;  ///< Shown while on.
    Signal<> OnChange;

    static void Describe(Schema& schema);
    void OnCreate() override;

    /// The toggle whose change handlers run now, or none.
    static UIToggle* Current();
    /// Runs `OnChange` when the value changes, also when the game sets it.
    void Set(bool value);
    void Clicked() override;

private:
    void ShowValue();
};

}  // namespace bly
