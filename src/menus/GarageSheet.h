#pragma once

#include "menus/MenuSheet.h"

namespace bly {

class AccessoriesSheet;
class CameraPath;
class LCDVehicle;
class PaintsSheet;
class VehicleInputManager;
class WheelsSheet;
struct VehicleProperties;

/// The garage: the player's vehicle on its stand as a parked copy that never drives, its stat panel, and the buttons
/// to the item sheets with their camera moves.
class GarageSheet : public RuMenuSheet {
public:
    Ref<LCDVehicle> LCD;
    Ref<MenuSheet> VehiclesSheet, LifeSupport, Upgrades;
    Ref<WheelsSheet> Wheels;
    Ref<PaintsSheet> Paints;
    Ref<AccessoriesSheet> Accessories;
    Ref<SceneObject> VehicleSpawnLocation;
    Ref<CameraPath> ToWheelsAnim, ToAccessoriesAnim, ToLifeSupportAnim;

    static constexpr float ItemSheetTime = .6f;  ///< Seconds to the vehicle and upgrade sheets.
    static constexpr float PaintSheetTime = 1;

    static void Describe(Schema& s);

    /// The controller of the vehicle on the stand, or none.
    VehicleInputManager* VIM() const;
    /// The vehicle on the stand, or none.
    SceneObject* StandVehicle() const { return _activeVehicle.Get(); }
    int SpawnedId() const { return _spawnedid; }

    /// Puts catalogue vehicle `id` on the stand; the same id again keeps the one there.
    void SpawnVehicle(int id);
    void SetProperties(VehicleProperties* vp);
    void ResetProperties();
    void WashVehicle();

    void OnFadeInStarted() override;

    void OnVehicles();
    void OnPaints();
    void OnWheels();
    void OnAccessories();
    void OnUpgrades();
    void OnLifeSupport();

private:
    void OnDestroy() override;

    Ref<SceneObject> _activeVehicle;
    int _spawnedid = -1;
};

}  // namespace bly
