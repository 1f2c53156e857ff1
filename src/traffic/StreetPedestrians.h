#pragma once

#include <map>
#include <vector>

#include "data/GameLayers.h"
#include "platform/core/Math.h"
#include "platform/scene/Ref.h"

namespace bly {

class SceneObject;
class ZoNPCMovement;
class ZoNPCTarget;

/// One pedestrian waypoint of a cell's map record: its id in the cell, its local x and z, and the waypoints a
/// pedestrian may walk to from it.
struct PedestrianWaypoint {
    int Id = 0;
    float X = 0, Z = 0;
    std::vector<int> Next;
};

/// A pedestrian of a cell: where it is and where it heads, and the figure that stands for it while the player is
/// near enough to see one.
struct ZoNPCTargetPos {
    Vec3 Pos{0};  ///< In the cell.
    Ref<ZoNPCTarget> Target;
    Ref<ZoNPCMovement> NPC;
};

/// A road cell's pedestrians: its waypoints and the remembered pedestrians on them.
struct CellPedestrians {
    bool Pedestrians = false;
    int MaxPedestrians = 1, MinPedestrians = 0;
    bool Suspended = false;
    std::vector<ZoNPCTargetPos> NPCTPs;
    std::vector<Ref<ZoNPCTarget>> NPCTargets;
    double NextCheck = 0;
};

/// The street pedestrians of the streamed town, as the world manager keeps them: pools of figures and waypoints
/// shared by every cell. A cell's waypoints are set down on its ground. At most `*Cap` more figures are ever made, so
/// the crowd costs a handful of animated figures however large the town is; a figure stands for a remembered pedestrian
/// while the player is between 25 m and 60 m away.
class PedestrianPool {
public:
    static constexpr float CheckInterval = .5f;  ///< s between a cell's checks
    static constexpr float NearSq = 625;         ///< m²: nearer, a pedestrian gets no figure
    static constexpr float FarSq = 3600;         ///< m²: farther, its figure goes back
    static constexpr float Lift = .25f;          ///< m above the waypoint where a pedestrian stands
    static constexpr int Draws = 5;              ///< tries at a free waypoint a pedestrian
    /// m above and below the cell's own height within which a waypoint finds the ground it stands on
    static constexpr float GroundSearch = 10;

    // From the world manager's authored fields.
    const SceneObject* WaypointTemplate = nullptr;
    std::vector<const SceneObject*> FigureTemplates;
    int* Cap = nullptr;  ///< Figures that may still be made.

    /// Whether a cell loaded now may get its pedestrians.
    bool CanPlace() const;
    /// Places a loaded cell's waypoints and remembered pedestrians.
    void PlaceCell(CellPedestrians& cell, SceneObject& cellObject, const std::vector<PedestrianWaypoint>& waypoints,
                   int minimum, int maximum);
    /// Gives back a cell's waypoints and figures as it goes back to its pool.
    void ReleaseCell(CellPedestrians& cell);
    /// The distance check: figures come and go with the player's distance. Every `CheckInterval`.
    void Check(CellPedestrians& cell, const SceneObject& cellObject, const Vec3& player);
    void Suspend(CellPedestrians& cell);
    void Resume(CellPedestrians& cell);

    /// A figure, revived and active; none when the cap is spent and all are out.
    ZoNPCMovement* GetNPC();
    void ReleaseNPC(ZoNPCMovement& npc);
    ZoNPCTarget* GetNPCTarget();
    void ReleaseNPCTarget(ZoNPCTarget& target);

    /// Figures out of the pool and walking the streets now.
    int ActiveCount() const;
    int MadeCount() const { return static_cast<int>(_made.size()); }

private:
    /// The height of the ground at a point of the cell, in the cell's space: a slope's pavement climbs, and the map
    /// keeps no heights. 0 where there is no ground.
    float GroundHeight(const SceneObject& cellObject, float x, float z) const;

    std::vector<Ref<ZoNPCMovement>> _npcCache, _made;
    std::vector<Ref<ZoNPCTarget>> _npcTargetCache;
    std::map<int, ZoNPCTarget*> _npctmap;
};

}  // namespace bly
