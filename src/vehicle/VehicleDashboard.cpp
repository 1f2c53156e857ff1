/*
 * Shows speed, engine revs and fuel in the cockpit, as needles and as a row of digits. Each frame
 * the dashboard reads the drivetrain, turns its needles from the rest angles stored at start, and
 * passes the rounded speed to the NumberDisplay on its own object. The display keeps the last
 * number, and its blink routine compares against that number to notice a change. OnStart has to
 * run before the first update, because it finds the drivetrain and the rest angles.
 */
#include "vehicle/VehicleDashboard.h"

#include "platform/audio/AudioSource.h"
#include "platform/car/Drivetrain.h"
#include "platform/car/FuelTank.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Routine.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Schema.h"

namespace bly {

// The digits.

void NumberDisplay::Describe(Schema& s) {
    s.Field("Numbers", &NumberDisplay::Numbers)
        .Field("NumberMaterials", &NumberDisplay::NumberMaterials)
        .Field("NumberNone", &NumberDisplay::NumberNone)
        .Method("Blink", &NumberDisplay::Blink);
}

// Peels digits off from the right, so 120 on four objects gives 0, 2, 1, -1. With too few objects
// the high digits are lost: 1234 on three gives 4, 3, 2. Zero and negative numbers leave every
// entry at -1.
std::vector<int> NumberDisplay::Digits(int number, size_t objects) {
    std::vector<int> digits(objects, -1);
    if (number < 1) return digits;
    for (size_t i = 0; i < objects && number != 0; ++i) {
        digits[i] = number % 10;
        number /= 10;
    }
    return digits;
}

void NumberDisplay::Render(int number) {
    const std::vector<int> digits = Digits(number, Numbers.size());
    for (size_t i = 0; i < Numbers.size(); ++i) {
        MeshRenderer* renderer = Numbers[i].Get();
        if (!renderer) continue;
        const int digit = digits[i];
        // A blank, or a digit with no entry in NumberMaterials, falls back to NumberNone.
        std::shared_ptr<Material> material =
            digit >= 0 && static_cast<size_t>(digit) < NumberMaterials.size() ? NumberMaterials[digit] : NumberNone;
        if (renderer->Materials.empty()) renderer->Materials.resize(1);
        renderer->Materials[0] = material;
    }
}

void NumberDisplay::SetNumber(int number) {
    if (number == _number) return;
    _number = number;
    Render(number);
}

// Draws directly, because SetNumber(0) would return early while _number is still 0 and leave the
// scene's own materials showing.
void NumberDisplay::OnStart() {
    Render(_number);
}

void NumberDisplay::Blink() {
    if (_number == 0) return;
    StartRoutine(BlinkRoutine(_number));
}

// Render(0) blanks the digits without touching _number, so a difference between _number and the
// captured number means SetNumber was called meanwhile. Five rounds of two half-second waits last
// about five seconds.
Routine NumberDisplay::BlinkRoutine(int number) {
    if (AudioSource* sound = Get<AudioSource>()) sound->Play();
    for (int shown = 0; shown < BlinkShows; ++shown) {
        co_await WaitSeconds{BlinkSeconds};
        if (_number != number) break;
        Render(0);
        co_await WaitSeconds{BlinkSeconds};
        if (_number != number) break;
        Render(number);
    }
    // Whichever way the loop ends, the digits finish on the current number.
    Render(_number);
}

// The needles.

void VehicleDashboard::Describe(Schema& s) {
    s.Field("TachNeedle", &VehicleDashboard::TachNeedle)
        .Field("SpeedoNeedle", &VehicleDashboard::SpeedoNeedle)
        .Field("FuelNeedle", &VehicleDashboard::FuelNeedle)
        .Field("TachMax", &VehicleDashboard::TachMax)
        .Field("SpeedoMax", &VehicleDashboard::SpeedoMax)
        .Field("TachMaxRot", &VehicleDashboard::TachMaxRot)
        .Field("SpeedoMaxRot", &VehicleDashboard::SpeedoMaxRot)
        .Field("FuelMaxRot", &VehicleDashboard::FuelMaxRot)
        .Field("LeftTurnSignalSlot", &VehicleDashboard::LeftTurnSignalSlot)
        .Field("RightTurnSignalSlot", &VehicleDashboard::RightTurnSignalSlot);
}

void VehicleDashboard::OnStart() {
    _drivetrain = Object().GetInParents<Drivetrain>();
    if (TachNeedle) _tachRest = TachNeedle->LocalEulerAngles();
    if (SpeedoNeedle) _speedoRest = SpeedoNeedle->LocalEulerAngles();
    if (FuelNeedle) _fuelRest = FuelNeedle->LocalEulerAngles();
    _display = Get<NumberDisplay>();
}

// Adds to the stored rest angle, not to the present one, so the turn does not build up from frame
// to frame. With SpeedoMax 120 and a maxRot of -240, 60 km/h gives fraction 0.5 and turns the
// needle -120 degrees from rest.
void VehicleDashboard::Turn(SceneObject* needle, const Vec3& rest, float maxRot, float fraction) {
    if (!needle) return;
    needle->SetLocalEulerAngles({rest.x, rest.y, rest.z + Lerp(0.f, maxRot, fraction)});
}

void VehicleDashboard::OnUpdate() {
    const Drivetrain* d = _drivetrain.Get();
    if (!d) return;
    const float kmh = d->FakeVeloKmh();
    Turn(TachNeedle.Get(), _tachRest, TachMaxRot, d->Rpm() / TachMax);
    Turn(SpeedoNeedle.Get(), _speedoRest, SpeedoMaxRot, kmh / SpeedoMax);
    if (const FuelTank* tank = d->Tank(); tank && tank->TankCapacity() > 0)
        Turn(FuelNeedle.Get(), _fuelRest, FuelMaxRot, tank->CurrentFuel() / tank->TankCapacity());
    if (_display) _display->SetNumber(RoundToInt(kmh));
}

void VehicleDashboard::ShowNeedles(bool show) {
    for (SceneObject* needle : {TachNeedle.Get(), SpeedoNeedle.Get(), FuelNeedle.Get()})
        if (needle) needle->SetActive(show);
    // Disabling the component also stops the digital speed, which is fed from OnUpdate.
    SetEnabled(show);
}

void VehicleDashboard::Initialize(std::shared_ptr<Material> left, std::shared_ptr<Material> right) {
    MeshRenderer* renderer = Get<MeshRenderer>();
    if (!renderer) return;
    std::vector<std::shared_ptr<Material>> materials = renderer->Materials;
    // A negative slot means there is none. A slot past the end grows the list with null materials:
    // slot 5 on three materials makes six, with 3 and 4 empty.
    auto put = [&](int slot, std::shared_ptr<Material> material) {
        if (slot < 0) return;
        if (materials.size() <= static_cast<size_t>(slot)) materials.resize(static_cast<size_t>(slot) + 1);
        materials[static_cast<size_t>(slot)] = std::move(material);
    };
    put(LeftTurnSignalSlot, std::move(left));
    put(RightTurnSignalSlot, std::move(right));
    renderer->Materials = materials;
}

}  // namespace bly
