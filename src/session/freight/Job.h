#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/core/Json.h"

namespace bly {

/// One place a freight job may deliver to, from its list [index, simple distance, reward, name].
struct JobDestination {
    int Index = 0;
    int SimpleDistance = 0;
    int Reward = 0;
    std::string Name;

    JobDestination() = default;
    explicit JobDestination(const Json& list);
};

/// A freight job, from its list [id, cargo id, name, weight, light-truck flag, trailer type, cargo type]. The targets
/// are texts "place port", the first of which is where the cargo is picked up. No drive offers one yet.
class Job {
public:
    int ID = 0;
    int CargoID = 0;
    std::string Name;
    int Weight = 0;
    bool LightTruck = false;
    std::string TrailerType;
    std::string CargoType;
    Json Source;
    std::vector<std::string> Targets;
    float Progress = 0;
    std::string PickupText;
    std::string DestinationCompany;
    std::string CompanyIcon;

    Job() = default;
    explicit Job(const Json& list);

    /// The first target cut before its last blank; the whole text without a blank; empty without targets.
    std::string Destination() const;
    std::string PickupPort() const { return Destination(); }
    bool International() const { return Targets.size() > 1; }
    std::string DeliveryPort() const { return Target(1); }
    std::string DeliveryDestination() const { return Target(2); }
    std::string DeliveryMap() const { return Target(3); }

    const JobDestination* GetDestination(size_t i) const {
        return i < _destinations.size() ? &_destinations[i] : nullptr;
    }
    void AddDestination(JobDestination destination) { _destinations.push_back(std::move(destination)); }
    void ClearDestinations() { _destinations.clear(); }
    size_t DestinationCount() const { return _destinations.size(); }

private:
    std::string Target(size_t i) const { return i < Targets.size() ? Targets[i] : std::string(); }

    std::vector<JobDestination> _destinations;
};

}  // namespace bly
