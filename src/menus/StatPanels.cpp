/*
 * Fills the garage's stat panels with text for a vehicle, an upgrade or a piece of life-support
 * equipment. Each panel takes plain data pointers, looks up display names in `NameTables` and
 * writes its labels through `SetText`, which skips labels the scene left unset. The upgrade panel
 * also assembles a list of effects, measuring fuel use against the given vehicle. Nothing is kept
 * between calls, so a panel must be set again when its data changes.
 */
#include "menus/StatPanels.h"

#include <fmt/format.h>

#include <cmath>

#include "data/EngineData.h"
#include "data/ItemProperties.h"
#include "data/VehicleProperties.h"
#include "menus/NameTables.h"
#include "platform/core/Log.h"
#include "platform/scene/Schema.h"
#include "platform/ui/UILabel.h"

namespace bly {
namespace {

void SetText(const Ref<UILabel>& label, const std::string& text) {
    if (label) label->Text = text;
}

// Puts the separator before every element but the first, so callers can skip effects freely
// without leaving stray commas.
void Append(std::string& text, const std::string& element) {
    if (!text.empty()) text += ", ";
    text += element;
}

}  // namespace

// fmt's default gives the shortest text that reads back as the same float: 0.65 stays "0.65",
// where `std::to_string` would give "0.650000".
std::string ShortNumber(float value) {
    return fmt::format("{}", value);
}

void LCDVehicle::Describe(Schema& s) {
    s.Field("VehicleName", &LCDVehicle::VehicleName)
        .Field("EnginePower", &LCDVehicle::EnginePower)
        .Field("Property1", &LCDVehicle::Property1)
        .Field("Property2", &LCDVehicle::Property2)
        .Field("Property3", &LCDVehicle::Property3)
        .Field("Property4", &LCDVehicle::Property4)
        .Field("Mileage", &LCDVehicle::Mileage);
}

void LCDVehicle::SetVehicle(const VehicleProperties* vp, const std::vector<float>* gears) {
    if (!vp || !gears) {
        SetText(VehicleName, "-");
        SetText(EnginePower, "-血量");
        SetText(Property1, "");
        SetText(Property2, "");
        SetText(Property3, "");
        SetText(Mileage, "-千米");
        return;
    }
    const std::vector<TorqueCurveData> curve = vp->GetTorqueCurve();
    int power = 0, powerRpm = 0, torque = 0, torqueRpm = 0;
    // Both calls return the peak and its engine speed through their reference arguments; this
    // panel shows just the peaks.
    EngineData::GetMaxPower(curve, power, powerRpm);
    EngineData::GetMaxTorque(curve, torque, torqueRpm);
    Log::Debug("vp:{}", vp->Name);
    const std::string shown = NameTables::Vehicle(vp->Name);
    Log::Debug("{}", shown);
    SetText(VehicleName, shown);
    SetText(EnginePower, std::to_string(power) + "血量");
    SetText(Property1, std::to_string(torque) + "纳米");
    // Reverse and neutral take the first two places, so seven ratios show as 5 gears. The size
    // becomes an int before the subtraction, because an unsigned one would wrap on a shorter list.
    SetText(Property2, std::to_string(static_cast<int>(gears->size()) - 2) + " 挡");
    SetText(Property3, std::to_string(vp->Patients()) + (vp->Patients() == 1 ? " 病人" : " 患者"));
    SetText(Property4, "+" + ShortNumber(vp->GetLifeSupport()) + "% 生命维持");
    SetText(Mileage, std::to_string(vp->Mileage() / 1000) + " 千米");
}

void LCDUpgrade::Describe(Schema& s) {
    s.Field("Property1", &LCDUpgrade::Property1)
        .Field("Property2", &LCDUpgrade::Property2)
        .Field("Property3", &LCDUpgrade::Property3);
}

void LCDUpgrade::Set(const UpgradeProperties* p, const VehicleProperties* vp) {
    if (!p || !vp) {
        SetText(Property1, "");
        SetText(Property2, "");
        SetText(Property3, "");
        return;
    }
    SetText(Property1, NameTables::UpgradeTitle(p->Name));
    SetText(Property2, GetDescription(*p, *vp));
    // A negative `DependsOn` means no prerequisite. An id the vehicle doesn't know gives null, and
    // the line stays empty in both cases.
    const UpgradeProperties* needed = p->DependsOn >= 0 ? vp->GetUpgrade(p->DependsOn) : nullptr;
    SetText(Property3, needed ? "要求 '" + NameTables::UpgradeTitle(needed->Name) + "'" : "");
}

// Lists just the parts the upgrade has, in the order engine, gearbox, tank. A gearbox with eight
// ratios, final drive 3.9 and shift time 0.65 gives "6 挡位, 3.9 主减速器, 0.65 换挡时间".
std::string LCDUpgrade::GetDescription(const UpgradeProperties& p, const VehicleProperties& vp) {
    std::string text;
    if (p.Engine) {
        if (!p.Engine->TorqueCurve.empty()) {
            int power = 0, rpm = 0;
            EngineData::GetMaxPower(p.Engine->TorqueCurve, power, rpm);
            // The plus is added by hand for 1 and above; a negative number brings its own minus.
            Append(text, (power >= 1 ? "+" : "") + std::to_string(power) + " 血量 @" + std::to_string(rpm) + "转速");
        }
        if (p.Engine->FuelConsumption != 0) {
            const float whole = vp.GetFuelConsumption();
            // The upgrade's share of the vehicle's consumption: 0.5 against 10 gives 5%. A vehicle
            // total of zero gives 0 instead of a division by zero.
            const float percent = whole != 0 ? std::nearbyint(p.Engine->FuelConsumption * 100 / whole) : 0;
            // The sign comes from the raw value and the digits from the magnitude, so -0.5 against
            // 10 reads "-5%" without a doubled minus.
            Append(text, std::string(p.Engine->FuelConsumption > 0 ? "+" : "-") +
                             fmt::format("{}", static_cast<int>(std::fabs(percent))) + "% 油耗");
        }
    }
    if (p.Gearbox) {
        // Testing the size first also keeps the unsigned subtraction from wrapping.
        if (p.Gearbox->Gears.size() > 2) Append(text, std::to_string(p.Gearbox->Gears.size() - 2) + " 挡位");
        Append(text,
               ShortNumber(p.Gearbox->FinalDrive) + " 主减速器, " + ShortNumber(p.Gearbox->ShiftTime) + " 换挡时间");
    }
    if (p.FuelTank != 0) Append(text, "+" + ShortNumber(p.FuelTank) + "升");
    return text;
}

void LCDLifeSupport::Describe(Schema& s) {
    s.Field("Property1", &LCDLifeSupport::Property1)
        .Field("Property2", &LCDLifeSupport::Property2)
        .Field("Property3", &LCDLifeSupport::Property3);
}

// Unlike the upgrade panel, this one works without a vehicle: title and percentage are still
// shown, and just the prerequisite stays blank.
void LCDLifeSupport::Set(const LifeSupportProperties* p, const VehicleProperties* vp) {
    if (!p) {
        SetText(Property1, "");
        SetText(Property2, "");
        SetText(Property3, "");
        return;
    }
    SetText(Property1, NameTables::EquipmentTitle(p->Name));
    SetText(Property2, "+" + ShortNumber(p->LifeSupport) + "% 生命维持");
    const LifeSupportProperties* needed = vp && p->DependsOn >= 0 ? vp->GetLifeSupport(p->DependsOn) : nullptr;
    SetText(Property3, needed ? "要求 '" + NameTables::EquipmentTitle(needed->Name) + "'" : "");
}

}  // namespace bly
