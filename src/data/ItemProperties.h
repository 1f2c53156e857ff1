#pragma once

#include <optional>
#include <string>
#include <vector>

#include "data/EngineData.h"
#include "data/GameEnums.h"
#include "platform/scene/Schema.h"

namespace bly {

/// What every purchasable item has. Ownership lives in the player record's owned-item set, keyed by the id; id 0 of
/// every kind is the factory item and always owned. Ids share one number space across all kinds.
struct ItemProperties {
    int ID = -1;
    std::string Name;   ///< English; the garage shows it through its name tables.
    std::string IAPId;  ///< The store product that unlocks it, or empty.
    int Price = 0;      ///< Funds.

    ItemProperties() = default;
    ItemProperties(const ItemProperties&) = default;
    ItemProperties& operator=(const ItemProperties&) = default;
    virtual ~ItemProperties() = default;  ///< So that a found item can be asked its kind.

    static void Describe(Schema& s);

    bool Owned() const;
    /// Ids 0 and below are left alone.
    void SetOwned(bool owned) const;
    int UnlockValue() const { return 0; }
};

struct PaintProperties : ItemProperties {
    bool Custom = false;   ///< Takes the player's custom colour.
    std::string Material;  ///< The paint material's name.

    static void Describe(Schema& s);
};

struct WheelProperties : ItemProperties {
    std::string FrontMesh, RearMesh;  ///< Model names.
    std::string SecondMaterial;       ///< Empty for none.

    static void Describe(Schema& s);
};

/// A part fitted into one of the five slots. The vehicle shows the object named `ObjectName` below its accessory root.
struct AccessoryProperties : ItemProperties {
    AccessoryType Type = AccessoryType::eExhaust;
    std::string ObjectName;

    static void Describe(Schema& s);
};

/// An engine, gearbox or fuel-tank upgrade.
struct UpgradeProperties : ItemProperties {
    std::string SpriteName;
    std::optional<EngineData> Engine;    ///< A difference curve and extra consumption.
    std::optional<GearboxData> Gearbox;  ///< A replacement gearbox.
    float FuelTank = 0;                  ///< Litres added to the tank.
    int DependsOn = -1;                  ///< The upgrade that must be owned first; -1 for none.

    static void Describe(Schema& s);
};

/// Ambulance equipment. `ObjectName` names its object in the vehicle template.
struct LifeSupportProperties : ItemProperties {
    float LifeSupport = 0;  ///< Percent added to the vehicle's life support.
    std::string SpriteName;
    std::string ObjectName;
    int DependsOn = -1;

    static void Describe(Schema& s);
};

/// An extension of the hospital depot.
struct DepotProperties : ItemProperties {
    std::vector<std::string> ObjectName;  ///< Objects of the depot model that it shows.
    float BurnModifier = 0, CapacityModifier = 0;
    int Unlock = 0;  ///< Delivered patients needed first; read through `UnlockValue`.
    int DependsOn = -1;
    std::string SpriteName;

    static void Describe(Schema& s);
    int UnlockValue() const { return Unlock; }
};

/// Defined with the catalogue but used by no operation.
struct EngineProperties : ItemProperties {
    static void Describe(Schema& s) { s.Inherit<EngineProperties, ItemProperties>(); }
};

/// A load for a freight job, which the game has no path to. Owned by nobody.
struct CargoProperties {
    int ID = -1;
    int TrailerMaterialSlot = 0;  ///< Which material of the trailer shows the load.
    std::string TrailerMaterial;  ///< Material asset name.
    std::string Prefab;           ///< Template name.
    int DataIdx = 0;              ///< Index in a table of the job.

    static void Describe(Schema& s) {
        s.Field("ID", &CargoProperties::ID)
            .Field("TrailerMaterialSlot", &CargoProperties::TrailerMaterialSlot)
            .Field("TrailerMaterial", &CargoProperties::TrailerMaterial)
            .Field("Prefab", &CargoProperties::Prefab)
            .Field("DataIdx", &CargoProperties::DataIdx);
    }
};

/// A trailer for a freight job, which the game has no path to. Owned by nobody.
struct TrailerProperties {
    int ID = -1;
    std::vector<std::string> Prefab;  ///< Template names.
    int DataIdx = 0;

    static void Describe(Schema& s) {
        s.Field("ID", &TrailerProperties::ID)
            .Field("Prefab", &TrailerProperties::Prefab)
            .Field("DataIdx", &TrailerProperties::DataIdx);
    }
};

}  // namespace bly
