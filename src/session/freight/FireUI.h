#pragma once

#include <vector>

#include "data/RuTools.h"
#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace bly {

class UIButton;
class UILabel;
class UIWidget;

/// A widget that stands over a point of the world: the overlay points it at a flame.
class FollowTarget : public Component {
public:
    Ref<SceneObject> Target;
    static void Describe(Schema& s);
};

/// The fire-fighting overlay: a virtual joystick that aims the hose and a water button. Knob sizes are counted in
/// the pixels of a 720-pixel-high screen, whole numbers as a phone's UI counts them.
class FireUI : public Component {
public:
    static constexpr float PixelsPerUnit = 360;  ///< The UI is 2 units high.

    Ref<UIWidget> JoyKnob;
    Ref<UIButton> WaterBtn;
    std::vector<Ref<FollowTarget>> HealthTarget;
    std::vector<Ref<UILabel>> HealthText;
    Ref<UILabel> ProgressLbl;

    static void Describe(Schema& s);

    void Show(RuTools::Callback callback);
    void OnClose();
    void Hide();
    /// Each axis -1..1, squared so that small moves aim finely.
    float ValueX() const { return _valueX; }
    float ValueY() const { return _valueY; }
    bool IsWaterPressed() const { return _waterPressed; }
    bool IsTouch() const;
    void SetProgress(float current, float max);
    int Radius() const { return _radius; }

    // The knob's handlers, public so that a test can drive them.
    void OnDragStart();
    void OnDragEnd();
    void OnDrag(Vec2 delta);
    void OnWaterPress(bool down);

protected:
    void OnStart() override;
    void OnUpdate() override;

private:
    void Listen(bool on);
    void UpdateValues();

    bool _done = true;
    RuTools::Callback _closeCallback;
    int _radius = 0, _radiusSq = 0;
    Vec2 _rest{0};  ///< Pixels.
    Vec2 _knob{0};  ///< Pixels.
    bool _drag = false;
    Vec2 _touch{0};
    float _valueX = 0, _valueY = 0;
    bool _waterPressed = false;
    bool _listening = false;
};

}  // namespace bly
