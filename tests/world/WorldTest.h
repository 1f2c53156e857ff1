#pragma once

#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "support/GameTest.h"
#include "traffic/PlayerVehicleLink.h"
#include "traffic/TrafficWaypoint.h"
#include "world/ZoCell.h"
#include "world/ZoManager.h"

namespace bly {

/// Stands in for the player's vehicle: the test says which lane node it is on.
class FakeVehicle : public Component, public PlayerVehicleLink {
public:
    Ref<TrafficWaypoint> At;
    bool FreeRoad = false;

    SceneObject* PlayerVehicle() const override { return &Object(); }
    TrafficWaypoint* PlayerWaypoint() const override { return At.Get(); }
    bool NeedFreeRoad() const override { return FreeRoad; }

protected:
    void OnCreate() override { Current<PlayerVehicleLink>() = Ref<PlayerVehicleLink>(this, Life()); }
};

/// A game with the fixture town of tests/world/fixtures in its assets: a ring road round a cross, 3 x 3 cells.
class WorldTest : public GameTest {
protected:
    WorldTest();

    /// A world manager that knows every fixture template; `extra` adds fields to its component ("Key": value, ...).
    ZoManager& MakeManager(const std::string& extra = "");
    /// The manager with the fixture town loaded.
    ZoManager& MakeTown(const std::string& extra = "");
    /// The loaded cell at (x, y), loading it when needed.
    ZoCell& Cell(int x, int y);
    /// A lane node of a loaded cell by its name in the template ("NIn", "Centre"...).
    TrafficWaypoint& Node(int x, int y, const std::string& name);
    /// A player object with a tracker and a fake vehicle, at `position`.
    SceneObject& MakePlayer(const Vec3& position);

    ZoManager* _manager = nullptr;
};

}  // namespace bly
