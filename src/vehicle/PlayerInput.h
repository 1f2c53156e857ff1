#pragma once

#include <functional>
#include <vector>

#include "platform/core/Color.h"
#include "platform/scene/Component.h"
#include "vehicle/GearWindow.h"

namespace bly {

class UIButton;

/// A gear asked for by the HUD: a button of the manual panel names its gear (`Direct`), D and R ask for a direction.
struct GearRequest {
    bool Direct = false;
    int Gear = 0;  ///< A drivetrain index when direct; else above 0 for D, 0 or below for R.
};

/// What the driver does with the pedals and the wheel in one frame.
struct DriverInput {
    float Throttle = 0, Brake = 0;  ///< 0..1
    float Steer = 0;                ///< -1 left .. 1 right
    float Handbrake = 0;
};

/// Moves `value` toward `target` by `rate` per second, stopping there.
float Ramp(float value, float target, float rate, float dt);

/// A driver input scheme: turns the controls of its HUD panel (or the tilt, or a pad) into pedals and steering, and
/// carries the controls every scheme shares: the turn-signal buttons, the horn and the three gearbox panels. The
/// session keeps one a mode and hands the one in use to the vehicle; the schemes outlive the vehicles.
class PlayerInput : public Component {
public:
    static constexpr float ClutchWarnDelay = 1;  ///< s of a burning clutch before the gear label blinks.
    static constexpr int ClutchBlinks = 10;
    static constexpr float ClutchBlinkSeconds = .1f;
    static constexpr float ClutchRestSeconds = .5f;

    Ref<UIButton> DirLeft, DirRight, Horn;
    std::vector<Ref<SceneObject>> Gearboxes;  ///< Automatic, semi-automatic, manual.
    std::vector<Ref<UIButton>> Gears;         ///< Manual slots 0..4, then R.
    Ref<UIButton> SemiautoDrive, SemiautoReverse;

    /// The speed of the vehicle driven now, m/s; set by the vehicle.
    std::function<float()> VehicleSpeed;
    /// The vehicle's gear request handler; it binds it only while unset.
    std::function<void(const GearRequest&)> GearboxAction;

    static void Describe(Schema& s);

    /// Registers the touch widgets with the drive's HUD registry.
    virtual void Initialize();
    void BindCallbacks(std::function<void()> dirLeft, std::function<void()> dirRight, std::function<void(bool)> horn);
    /// Shows the panel of the gearbox mode. `burningClutch` tells whether the clutch burns now.
    void SetGearbox(int box, const GearLayout& layout, std::function<bool()> burningClutch = {});
    /// The drivetrain has reached `gear`.
    void SetGear(int gear);
    int Gear() const { return _gear; }
    int GearboxMode() const { return _box; }
    /// The blinker phase: a button is green while its side is on and lit, and in its own colour otherwise.
    void SetDirLights(bool left, bool right, bool on);
    virtual void Show(bool show);
    void ShowDirections(bool show);
    void ShowHorn(bool show);

    /// This frame's pedals and steering. Handbrake is always 0.
    virtual DriverInput GetInput() = 0;

    // Button handlers.
    void OnDrive();
    void OnReverse();
    /// The pressed gear button's `Tag` names the gear.
    void OnGear();
    void OnGearValue(int value);
    void OnDirLeft();
    void OnDirRight();
    void OnHornPress(bool pressed);

    const GearWindow& Window() const { return _window; }
    /// The text and colour the semi-automatic D button shows.
    const std::string& DriveLabel() const { return _driveLabel; }
    bool ClutchWarning() const { return _clutchWarningTime == 0; }

protected:
    void OnStart() override;
    void OnUpdate() override;

    float Sensitivity() const;

private:
    void ApplyWindow();
    void ShowSemiauto(bool reverse, int gear);
    Routine Blink(int gear);

    std::function<void()> _dirLeftAction, _dirRightAction;
    std::function<void(bool)> _hornAction;
    std::function<bool()> _burningClutch;
    GearLayout _layout;
    bool _hasDrivetrain = false;
    int _box = 0;
    int _gear = -1;
    GearWindow _window;
    std::string _driveLabel = "D";
    Color _dirLeftOff = Color::White, _dirRightOff = Color::White;
    double _clutchWarningTime = -1;
};

}  // namespace bly
