#pragma once

#include <memory>
#include <vector>

#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace bly {

class AudioSource;
class Drivetrain;
class Material;
class MeshRenderer;

/// A number made of digit objects, each shown by one of ten digit materials; zero shows blank.
class NumberDisplay : public Component {
public:
    static constexpr float BlinkSeconds = .5f;
    static constexpr int BlinkShows = 5;

    std::vector<Ref<MeshRenderer>> Numbers;                  ///< Ones digit first.
    std::vector<std::shared_ptr<Material>> NumberMaterials;  ///< Digits 0 to 9.
    std::shared_ptr<Material> NumberNone;

    static void Describe(Schema& s);

    int Number() const { return _number; }
    /// Draws only a new value.
    void SetNumber(int number);
    /// Blinks the present number five times, with the object's sound; it stops once the number changes.
    void Blink();

    /// The material each digit object shows for `number`, ones first: none for a blank.
    static std::vector<int> Digits(int number, size_t objects);

    void OnStart() override;

private:
    void Render(int number);
    Routine BlinkRoutine(int number);

    int _number = 0;
};

/// The cockpit's needles (rev counter, speedometer, fuel gauge) and its digital speed display. The first-person view
/// shows the needles; the others hide them and the dashboard stops.
class VehicleDashboard : public Component {
public:
    Ref<SceneObject> TachNeedle, SpeedoNeedle, FuelNeedle;
    float TachMax = 6000;                                    ///< rpm at full deflection.
    float SpeedoMax = 120;                                   ///< km/h shown at full deflection.
    float TachMaxRot = 0, SpeedoMaxRot = 0, FuelMaxRot = 0;  ///< Degrees about the needle's own z at full deflection.
    int LeftTurnSignalSlot = -1, RightTurnSignalSlot = -1;   ///< Material slots of the dashboard's renderer.

    static void Describe(Schema& s);

    void ShowNeedles(bool show);
    /// Puts the two telltale materials into their slots.
    void Initialize(std::shared_ptr<Material> left, std::shared_ptr<Material> right);

    void OnStart() override;
    void OnUpdate() override;

private:
    void Turn(SceneObject* needle, const Vec3& rest, float maxRot, float fraction);

    Ref<Drivetrain> _drivetrain;
    Ref<NumberDisplay> _display;
    Vec3 _tachRest{0}, _speedoRest{0}, _fuelRest{0};
};

}  // namespace bly
