#pragma once

#include <string_view>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/EnumNames.h"

namespace bly {

class TrafficLogic;
class SimpleTraffic;
class NPCAgent;

/// The turn a lane makes; drives the traffic cars' turn signals.
enum class TurnDirection { None = 0, Left = 1, Right = 2 };
inline EnumNames<TurnDirection> NamesOf(TurnDirection) {
    return {{"None", TurnDirection::None}, {"Left", TurnDirection::Left}, {"Right", TurnDirection::Right}};
}

/// A node of the road graph: a small trigger on a lane of a cell template, its forward axis along the traffic.
/// Nodes inside a template are linked by the author; the cells link their exits to the neighbours' entries at run
/// time, so the graph is exactly the road of the loaded cells.
///
/// The registration lists hold the cars heading for this node; they never own a car. The car classes live above
/// this header, so the list operations are templates that compile where the car's class is known.
class TrafficWaypoint : public Component {
public:
    using Link = Ref<TrafficWaypoint>;

    static constexpr float DefaultSpeedLimit = 50;  ///< km/h

    /// Next nodes. Empty: no list (the end of the loaded road). A single null entry is an unlinked cell exit.
    std::vector<Link> Destinations;
    /// Approaches of other lanes that have right of way over a car heading here.
    std::vector<Link> AdditionalPriorities;
    /// The node of the lane in the other direction at the same place.
    Link Opposite;
    /// km/h. Negative closes the node to traffic.
    float SpeedLimit = DefaultSpeedLimit;
    TurnDirection Turn = TurnDirection::None;

    static void Describe(Schema& s);

    bool Stop() const { return _stop; }
    /// Red light; only the signal controllers write it.
    void SetStop(bool stop) { _stop = stop; }
    bool IsClosed() const { return SpeedLimit < 0; }

    /// A uniformly drawn element of `Destinations`; null for no list or a drawn null entry.
    TrafficWaypoint* GetNextWaypoint() const;
    /// Whether a car can go on from here at all.
    bool HasDestinations() const { return !Destinations.empty(); }

    /// Breadth first from `start` to `end`, both included; empty when `start` is `end` or `end` cannot be reached.
    static std::vector<TrafficWaypoint*> FindPath(TrafficWaypoint& start, TrafficWaypoint& end);
    /// Kept for scene data that binds it; it links nothing.
    bool Connect() { return false; }

    template <class Car>
    requires std::is_same_v<Car, TrafficLogic>
    void AddPriorityVehicle(Car& car) { _priorityVehicles.emplace_back(&car); }
    void RemovePriorityVehicle(const TrafficLogic& car) { RemoveFirst(_priorityVehicles, &car); }
    int GetPriorityVehicleCount() const { return CountAlive(_priorityVehicles); }
    const std::vector<Ref<TrafficLogic>>& Vehicles() const { return _priorityVehicles; }

    template <class Car>
    requires std::is_same_v<Car, SimpleTraffic>
    void AddSimpleVehicle(Car& car) { _simpleVehicles.emplace_back(&car); }
    void RemoveSimpleVehicle(const SimpleTraffic& car) { RemoveFirst(_simpleVehicles, &car); }
    int GetSimpleVehicleCount() const { return CountAlive(_simpleVehicles); }
    const std::vector<Ref<SimpleTraffic>>& SimpleVehicles() const { return _simpleVehicles; }

    template <class Walker>
    requires std::is_same_v<Walker, NPCAgent>
    void AddCharacter(Walker& walker) {
        RemoveFirst(_characters, &walker);
        _characters.emplace_back(&walker);
    }
    void RemoveCharacter(const NPCAgent& walker) { RemoveFirst(_characters, &walker); }
    const std::vector<Ref<NPCAgent>>& Characters() const { return _characters; }

private:
    template <class T>
    static void RemoveFirst(std::vector<Ref<T>>& list, const T* item) {
        for (auto it = list.begin(); it != list.end(); ++it)
            if (it->Get() == item) {
                list.erase(it);
                return;
            }
    }
    template <class T>
    static int CountAlive(const std::vector<Ref<T>>& list) {
        int count = 0;
        for (const Ref<T>& item : list) count += item.Get() != nullptr;
        return count;
    }

    std::vector<Ref<TrafficLogic>> _priorityVehicles;
    std::vector<Ref<SimpleTraffic>> _simpleVehicles;
    std::vector<Ref<NPCAgent>> _characters;  ///< A set: each walker once.
    bool _stop = false;
};

}  // namespace bly
