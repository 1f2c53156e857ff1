#pragma once

#include <string>
#include <vector>

#include "data/GameLayers.h"
#include "platform/core/Math.h"
#include "platform/scene/Component.h"
#include "traffic/PlayerVehicleLink.h"

namespace bly {

class TrafficWaypoint;

/// Layers of the traffic fixtures, as the game's scenes use them.
inline constexpr int CarLayer = 8;
inline constexpr int NodeLayer = 9;

/// Writes a road of lane nodes, with a ground under it, in the scene format: lanes are polylines cut into nodes, and
/// connectors are curves from the end of one lane to the start of another.
class RoadFixture {
public:
    struct Node {
        std::string Name;
        Vec3 At;
        Vec3 Heading;
        std::vector<int> Next, Priorities;
        int Opposite = -1;
        float Limit = 50;
        std::string Turn = "None";
        std::string Tag;
    };

    /// Nodes about `spacing` apart along the points, the first on the first point; returns their indices.
    std::vector<int> Lane(const std::vector<Vec3>& points, float spacing, float limit = 50);
    /// A curve from node `from` to node `to` leaving and arriving along their headings, with nodes about `spacing`
    /// apart in between; returns the in-between nodes.
    std::vector<int> Connect(int from, int to, float spacing, const std::string& turn = "None");
    void Link(int from, int to) { Nodes[from].Next.push_back(to); }

    /// The road as one object named "Road"; `extra` is appended to its children.
    std::string Json(const std::string& extra = "") const;
    /// Distance in the ground plane from `p` to the nearest link between two nodes.
    float DistanceToRoad(const Vec3& p) const;

    std::vector<Node> Nodes;
    Vec3 GroundSize{600, 1, 600};
};

/// Points along an arc round `centre` from `fromDegrees` to `toDegrees` (yaw: 0 is +z, 90 is +x).
std::vector<Vec3> Arc(const Vec3& centre, float radius, float fromDegrees, float toDegrees, float step);

/// A simple traffic car on the fixture's layers, as one object.
std::string SimpleCarJson(const std::string& name, const Vec3& at = Vec3{0, -50, 0});

/// A physics traffic car on the fixture's layers: a saloon on ray-cast wheels with its drivetrain.
std::string PhysicsCarJson(const std::string& name, const Vec3& at = Vec3{0, -50, 0});

/// The player's vehicle as the traffic sees it; the test moves it and says which node it is on.
class FixturePlayer : public Component, public PlayerVehicleLink {
public:
    Ref<TrafficWaypoint> At;
    bool Beacons = false;

    SceneObject* PlayerVehicle() const override { return &Object(); }
    TrafficWaypoint* PlayerWaypoint() const override { return At.Get(); }
    bool NeedFreeRoad() const override { return Beacons; }

protected:
    void OnCreate() override { Current<PlayerVehicleLink>() = Ref<PlayerVehicleLink>(this, Life()); }
};

}  // namespace bly
