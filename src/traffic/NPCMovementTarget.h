#pragma once

#include <vector>

#include "platform/scene/Component.h"

namespace bly {

class NPCMovement;

/// A waypoint of walking figures: where a walker goes next, and how it arrives.
class NPCMovementTarget : public Component {
public:
    std::vector<Ref<NPCMovementTarget>> NextTargets;
    bool ChangeParent = false;  ///< On arrival the walker is re-parented to `Parent`.
    Ref<SceneObject> Parent;
    float MinDistance = .5f;       ///< m: the arrival radius
    bool SnapFinalTarget = false;  ///< At a final waypoint the walker slides onto it before it stops.

    static void Describe(Schema& s);

    /// A uniformly drawn element of `NextTargets`; none when there is none.
    virtual NPCMovementTarget* GetNextTarget(NPCMovement& npc);
    virtual void Finish(NPCMovement& npc);
    virtual void Begin(NPCMovement& npc);
    virtual void Reset() {}
    /// The walkers that began this waypoint and have not finished it.
    const std::vector<Ref<NPCMovement>>& Walkers() const { return _npcs; }

private:
    std::vector<Ref<NPCMovement>> _npcs;
};

/// A waypoint of a road cell's pavement, placed from the cell's map record and pooled with the cells. A walker at a
/// dead end turns back to the waypoint it came from.
class ZoNPCTarget final : public NPCMovementTarget {
public:
    static void Describe(Schema& s) { NPCMovementTarget::Describe(s); }

    NPCMovementTarget* GetNextTarget(NPCMovement& npc) override;
    void Finish(NPCMovement& npc) override { NPCMovementTarget::Finish(npc); }
    void Begin(NPCMovement& npc) override { NPCMovementTarget::Begin(npc); }

    /// A remembered pedestrian was placed here.
    bool Used = false;
    /// The waypoint's id in its cell.
    int Id = 0;
};

}  // namespace bly
