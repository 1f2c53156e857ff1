#pragma once

#include <optional>
#include <string>

#include "platform/core/Color.h"
#include "platform/scene/Signal.h"
#include "platform/ui/UIControl.h"

namespace bly {

class UILabel;

/// A button: a click runs `OnClick` when the finger comes down and up on it (or its key goes down and up). It shows
/// its state by the colour, and if given the sprite, of its target widget. Colours not given follow the normal one.
class UIButton : public UIControl {
public:
    enum class State { Normal, Hover, Pressed, Disabled };

    Ref<UIWidget> Target;  ///< The widget that shows the state; the one on this object when unset.
    /// A label that shows the desktop key, so a player at a keyboard sees it; filled from `Key` when empty.
    Ref<UILabel> KeyHint;
    std::optional<Color> NormalColor, HoverColor, PressedColor, DisabledColor;
    std::string NormalSprite, HoverSprite, PressedSprite, DisabledSprite;
    /// A button that cannot be used shows `Disabled` and takes no clicks.
    bool Interactable = true;
    Signal<> OnClick;

    static void Describe(Schema& schema);
    void OnCreate() override;
    void OnEnable() override;
    void OnDisable() override;

    /// The button whose click handlers run now, or none.
    static UIButton* Current();

    void SetInteractable(bool interactable);
    /// The colour of the normal state, which the game changes to show a mode (green for on, white for off).
    Color DefaultColor() const { return NormalColor.value_or(Color::White); }
    void SetDefaultColor(const Color& color);
    State CurrentState() const { return _state; }
    /// Shows the state at once.
    void Refresh();

    void Pressed(bool down) override;
    void Clicked() override;
    void Hovered(bool over) override;

private:
    void Show(State state);

    State _state = State::Normal;
    bool _down = false;
    bool _over = false;
};

}  // namespace bly
