#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/ItemProperties.h"
#include "data/JsonBox.h"
#include "data/PatientObjectData.h"
#include "data/VehicleProperties.h"
#include "platform/scene/Component.h"

namespace bly {

/// The authored catalogue file: every vehicle with its items, and the depot extensions.
struct CatalogueData {
    std::vector<VehicleProperties> Vehicles;
    std::vector<DepotProperties> Depot;

    static void Describe(Schema& s);
    /// Fails on a vehicle or item id used twice and on a prerequisite that does not exist.
    void AfterRead(const FieldReader& in);
};

/// The game's catalogue of vehicles, items and depot extensions, and the patient table. It sits on the persistent
/// game-data object "_GameData_" beside the request client and lives as long as that.
class GameDataProperties : public Component {
public:
    std::string Catalogue = "catalogue/catalogue.json";  ///< Asset file.
    std::string PatientTable = "BLYData.json";           ///< Text resource, named by the part before the last dot.

    static void Describe(Schema& s);
    /// The live catalogue, or none.
    static GameDataProperties* Instance();

    /// Loads the catalogue and the patient table; what is loaded already stays as it is, state and all.
    void Initialize();

    std::vector<VehicleProperties>& Vehicles();
    /// None for an id the catalogue lacks.
    VehicleProperties* GetVehicle(int id);
    std::vector<DepotProperties>& DepotMods();
    const DepotProperties* GetDepotMod(int id);
    /// A random patient of the category (3 difficult, 2 normal, else simple); none when the category has none.
    PatientObjectData* GetPatientObjectData(int category);
    PatientObjectData* GetPatientObjectDataNum(int number);
    size_t PatientCount() const { return _patients.size(); }

    /// The served-patients state of the save; null for none.
    const Json& PodData() const { return *_poddata; }
    void SetPodData(const Json& pod) { _poddata = pod; }
    /// The save's "GameData" section.
    Json Data();
    /// Skips what is of the wrong kind, and vehicle records of ids the catalogue lacks.
    void SetData(const Json& data);

    /// Puts every vehicle's paint, wheels and accessories back to the factory items where the player lost them.
    bool UpdateActiveItems();
    /// The price of the first item with the id: depot extensions first, then each vehicle's paints, wheels,
    /// upgrades, equipment and accessories. 0 for none.
    int GetItemPrice(int id);
    const ItemProperties* GetItem(int id);
    /// The vehicles and items that `funds` could buy, for the garage badge.
    int AvailableItemCount(int64_t funds, int fires);
    void UnlockLocalIap(const std::string& id, bool local);
    void LockLocalIap(const std::string& id, bool local);

private:
    void OnCreate() override;
    void OnDestroy() override;
    void LoadCatalogue();
    void LoadPatients();
    void SetIap(const std::string& id, bool owned);

    bool _catalogueLoaded = false;
    bool _patientsLoaded = false;
    CatalogueData _data;
    std::map<int, size_t> _vehicleidmap;  ///< Vehicle id to index.
    JsonBox _poddata;
    std::map<int, std::unique_ptr<PatientObjectData>> _patients;
    std::vector<PatientObjectData*> _cat1pod, _cat2pod, _cat3pod;  ///< In table order.
};

}  // namespace bly
