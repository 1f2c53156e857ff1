/*
 * Draws the waypoint a walker goes to next and keeps, for each waypoint, the list of walkers that
 * Begin adds to and Finish takes from. The pavement version also leaves a trail on the walker,
 * which leads it back from a dead end.
 */
#include "traffic/NPCMovementTarget.h"

#include <algorithm>

#include "platform/core/Random.h"
#include "platform/scene/Schema.h"
#include "traffic/NPCMovement.h"

namespace bly {

void NPCMovementTarget::Describe(Schema& s) {
    s.Field("NextTargets", &NPCMovementTarget::NextTargets)
        .Field("ChangeParent", &NPCMovementTarget::ChangeParent)
        .Field("Parent", &NPCMovementTarget::Parent)
        .Field("MinDistance", &NPCMovementTarget::MinDistance)
        .Field("SnapFinalTarget", &NPCMovementTarget::SnapFinalTarget);
}

NPCMovementTarget* NPCMovementTarget::GetNextTarget(NPCMovement&) {
    if (NextTargets.empty()) return nullptr;
    return NextTargets[Random().Range(0, static_cast<int>(NextTargets.size()))].Get();
}

void NPCMovementTarget::Finish(NPCMovement& npc) {
    // Entries whose walker is gone go out too, so dead references do not pile up.
    std::erase_if(_npcs, [&](const Ref<NPCMovement>& walker) { return walker.Get() == &npc || !walker; });
}

void NPCMovementTarget::Begin(NPCMovement& npc) {
    _npcs.emplace_back(&npc);
}

NPCMovementTarget* ZoNPCTarget::GetNextTarget(NPCMovement& npc) {
    NPCMovementTarget* next = NPCMovementTarget::GetNextTarget(npc);
    auto* walker = dynamic_cast<ZoNPCMovement*>(&npc);
    if (!walker) return next;
    if (!next) return walker->PrevTarget.Get();
    // Recorded only when a next waypoint was found, so a dead end leaves the way back as it was.
    walker->PrevTarget = dynamic_cast<ZoNPCTarget*>(walker->LastTarget());
    return next;
}

}  // namespace bly
