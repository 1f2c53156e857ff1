#pragma once

#include <string>
#include <vector>

#include "platform/scene/Component.h"

namespace bly {

class UILabel;
struct LifeSupportProperties;
struct UpgradeProperties;
struct VehicleProperties;

/// The vehicle stat panel beside the garage stand: name, power, torque, gears, patients, life support, mileage.
class LCDVehicle : public Component {
public:
    Ref<UILabel> VehicleName, EnginePower, Property1, Property2, Property3, Property4, Mileage;

    static void Describe(Schema& s);
    /// `gears` are the drivetrain's ratios [reverse, 0, forward ...]; without them or `vp` the panel shows dashes.
    void SetVehicle(const VehicleProperties* vp, const std::vector<float>* gears);
};

/// The upgrade panel: title, effect and the prerequisite.
class LCDUpgrade : public Component {
public:
    Ref<UILabel> Property1, Property2, Property3;

    static void Describe(Schema& s);
    void Set(const UpgradeProperties* p, const VehicleProperties* vp);
    /// What the upgrade does to the vehicle, such as "+12 血量 @4000转速, +3% 油耗".
    static std::string GetDescription(const UpgradeProperties& p, const VehicleProperties& vp);
};

/// The life-support panel: title, percent and the prerequisite.
class LCDLifeSupport : public Component {
public:
    Ref<UILabel> Property1, Property2, Property3;

    static void Describe(Schema& s);
    void Set(const LifeSupportProperties* p, const VehicleProperties* vp);
};

/// A number in its shortest decimal form: 20, 3.9, 0.65.
std::string ShortNumber(float value);

}  // namespace bly
