#pragma once

// The town plan: a text grid a person reads and edits (assets/town/plan.txt), turned into cells with their
// templates, altitudes, placed objects and patients, and from there into the map documents and the patient table.

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "town/CellDesign.h"
#include "town/Objects.h"

namespace bly::town {

struct PlanCell {
    int X = 0, Y = 0;
    char Road = '.';
    char District = 'S';
    CellDesign Design;
    int Altitude = 0;
    bool SubLevel = false;  ///< Lies in the district that is its own map document.
    nlohmann::json Assets = nlohmann::json::array();
    std::vector<int> Destinations;  ///< Placed-object index per destination marker.
    std::string Key() const { return std::to_string(X) + "_" + std::to_string(Y); }
};

struct Patient {
    int Number = 0;
    std::string Cell;
    int Category = 1;
    int Access = 15;
    std::string Name;
};

class TownPlan {
public:
    /// Throws `std::runtime_error` naming the file, the line and what is wrong.
    TownPlan(const std::string& text, const std::string& file, const ObjectCatalogue& objects);

    const std::map<std::pair<int, int>, PlanCell>& Cells() const { return _cells; }
    const std::vector<Patient>& Patients() const { return _patients; }
    /// The distinct templates the plan uses, sorted by name; template ids follow this order.
    std::vector<CellDesign> Designs() const;
    static int TemplateId(const std::vector<CellDesign>& designs, const CellDesign& design);

    /// The main map document and the sub-level's, by resource name ("town", "hills").
    std::map<std::string, nlohmann::ordered_json> MapDocuments(const std::vector<CellDesign>& designs) const;
    nlohmann::ordered_json PatientTable() const;

    static constexpr const char* MainMap = "town";
    static constexpr const char* SubMap = "hills";

private:
    void ReadGrid(const std::string& text);
    void Connect();
    void Heights();
    void PlaceSites();
    void Furnish();
    class Furnisher;  ///< Furnishes one cell; TownFurnish.cpp.
    /// The text of the direction sign before a junction, for the traffic that comes in by `entry`.
    std::string DirectionText(const std::pair<int, int>& junction, Side entry) const;
    [[noreturn]] void Fail(const std::string& problem) const;

    std::string _file;
    const ObjectCatalogue& _objects;
    std::map<std::pair<int, int>, PlanCell> _cells;
    std::vector<Patient> _patients;
    int _attachX = 0, _attachY = 0;  ///< Where the sub-level's grid origin lands.
    char _subDistrict = 'H';
    int _patientCount = 240;
};

}  // namespace bly::town
