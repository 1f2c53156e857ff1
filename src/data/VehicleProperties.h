#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "data/EngineData.h"
#include "data/GameEnums.h"
#include "data/ItemProperties.h"
#include "data/JsonBox.h"
#include "platform/core/Color.h"
#include "platform/core/Json.h"
#include "platform/scene/Schema.h"

namespace bly {

/// One vehicle of the catalogue: its fixed data and item lists, as authored, and the player's state of it, which
/// `Data` reads from and writes to the save.
struct VehicleProperties {
    // Catalogue data.
    int ID = 0;
    std::string Name;
    std::string IAPId;
    int Price = 0;       ///< Funds.
    std::string Prefab;  ///< The vehicle template that a drive instantiates.
    EngineData Engine;
    GearboxData Gearbox;
    float Tank = 60;        ///< Litres.
    float LifeSupport = 0;  ///< Percent.
    std::vector<PaintProperties> PaintItems;
    std::vector<WheelProperties> WheelItems;
    std::vector<AccessoryProperties> AccessoryItems;  ///< What the vehicle's accessory root offers.
    std::vector<UpgradeProperties> UpgradeItems;      ///< In the order in which their effects apply.
    std::vector<LifeSupportProperties> LifeSupportItems;

    static void Describe(Schema& s);

    int UnlockValue() const { return 0; }
    int DataIdx() const { return _dataIdx; }
    void SetDataIdx(int index) { _dataIdx = index; }

    bool Owned() const { return _owned; }
    void SetOwned(bool owned) { _owned = owned; }
    int ActivePaint() const { return _activepaint; }
    void SetActivePaint(int id) { _activepaint = id; }
    int ActiveWheel() const { return _activewheel; }
    void SetActiveWheel(int id) { _activewheel = id; }
    /// Litres in the tank; clamped to the capacity only when applied to a vehicle.
    float Fuel() const { return _fuellevel; }
    /// Not-a-number stores 0.
    void SetFuel(float litres);
    /// Travel-distance units (one cell counts 1000), from the game server.
    int64_t Mileage() const { return _mileage; }
    void SetMileage(int64_t units) { _mileage = units; }
    int Patients() const { return _patients; }
    void SetPatients(int patients) { _patients = patients; }
    bool InDepot() const { return _indepot; }
    void SetInDepot(bool inDepot) { _indepot = inDepot; }
    /// Cell key, a blank and the entry side's name; empty for none.
    const std::string& SpawnCell() const { return _spawncell; }
    void SetSpawnCell(std::string spawn) { _spawncell = std::move(spawn); }
    const std::string& WorldMap() const { return _map; }
    void SetWorldMap(std::string map) { _map = std::move(map); }
    bool Ticket() const { return _ticket; }
    void SetTicket(bool ticket) { _ticket = ticket; }
    /// {"pos", "rot"} of the vehicle's last place; null for none.
    const Json& State() const { return *_state; }
    void SetState(const Json& state) { _state = state; }
    /// 1 clean .. 0 dirty.
    float Dirt() const { return _dirt; }
    void SetDirt(float dirt) { _dirt = dirt; }
    const Color& CustomColor() const { return _customColor; }
    void SetCustomColor(const Color& color) { _customColor = color; }
    bool Snow() const { return (_climate & 2) != 0; }
    bool Outside() const { return (_climate & 1) == 0; }
    void SetClimate(bool snow, bool outside) { _climate = (outside ? 0 : 1) | (snow ? 2 : 0); }

    /// The fitted accessory id of each `AccessoryType` slot; 0 for none.
    std::array<int, AccessorySlots>& Accessories() { return _accessories; }
    const std::array<int, AccessorySlots>& Accessories() const { return _accessories; }
    /// 0 for a slot outside the five.
    int GetAccessory(int slot) const;
    void SetAccessory(int slot, int id);

    const std::vector<PaintProperties>& Paints() const { return PaintItems; }
    const std::vector<WheelProperties>& Wheels() const { return WheelItems; }
    const std::vector<UpgradeProperties>& Upgrades() const { return UpgradeItems; }
    const std::vector<LifeSupportProperties>& LifeSupportArray() const { return LifeSupportItems; }

    /// The wheel set of that id. An unknown id other than 0 resets the active one to 0 and answers item 0.
    const WheelProperties* GetWheel(int id);
    const WheelProperties* GetWheel() { return GetWheel(_activewheel); }
    const PaintProperties* GetPaint(int id);
    const PaintProperties* GetPaint() { return GetPaint(_activepaint); }
    const UpgradeProperties* GetUpgrade(int id) const;
    const LifeSupportProperties* GetLifeSupport(int id) const;
    const AccessoryProperties* GetAccessoryItem(int id) const;

    // The drivetrain with the owned upgrades. Where several replace a value, the last one in order wins.
    float GetShiftTime() const;
    const std::vector<float>& GetGears() const;
    float GetFinalDrive() const;
    float GetFuelConsumption() const;
    /// A new curve: the vehicle's own plus every owned engine upgrade's difference.
    std::vector<TorqueCurveData> GetTorqueCurve() const;
    float GetTankCapacity() const;
    /// The base percent plus every owned piece of equipment.
    float GetLifeSupport() const;

    /// The save record: "id" and whatever differs from a fresh vehicle.
    Json Data() const;
    /// Takes a save record. Values of the wrong kind are skipped; absent ones keep their value, except the wheel
    /// and paint, which go back to the factory items.
    void SetData(const Json& record);

private:
    int _dataIdx = 0;
    bool _owned = false;
    int _activewheel = 0;
    int _activepaint = 0;
    float _fuellevel = 100;
    int64_t _mileage = 0;
    int _patients = 0;
    std::string _spawncell;
    std::string _map;
    int _climate = 0;
    bool _ticket = false;
    float _dirt = 1;
    bool _indepot = true;
    Color _customColor = Color::White;
    JsonBox _state;
    std::array<int, AccessorySlots> _accessories{};
};

}  // namespace bly
