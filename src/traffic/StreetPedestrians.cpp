/*
 * Keeps a crowd of remembered pedestrians per cell and lends them figures from a shared pool.
 * PlaceCell puts a cell's waypoints on the ground, links them and draws starting points, but makes
 * no figure. Check, called repeatedly with the player's position, then takes figures from GetNPC
 * and hands them back through ReleaseNPC, writing a walker's place and target into its record on
 * the way. ReleaseCell returns everything to the caches, so it must run before the cell is used
 * for another place.
 */
#include "traffic/StreetPedestrians.h"

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/Shared.h"
#include "platform/physics/Physics.h"
#include "platform/scene/Scene.h"
#include "traffic/NPCMovement.h"
#include "traffic/NPCMovementTarget.h"

namespace bly {

// The ray starts GroundSearch above the cell's plane and runs twice that far along the cell's own
// down. In an unscaled cell a hit after 8 m gives 10 - 8 = 2.
float PedestrianPool::GroundHeight(const SceneObject& cellObject, float x, float z) const {
    const Vec3 top = cellObject.TransformPoint({x, GroundSearch, z});
    const Vec3 down = -cellObject.Up();
    RaycastHit hit;
    if (!Shared<Physics>().Raycast({top, down}, hit, 2 * GroundSearch, MaskOf(GroundLayer), TriggerQuery::Ignore))
        return 0;
    return cellObject.InverseTransformPoint(hit.Point).y;
}

bool PedestrianPool::CanPlace() const {
    return (Cap && *Cap > 0) || !_npcCache.empty();
}

ZoNPCTarget* PedestrianPool::GetNPCTarget() {
    // Entries whose object is gone are dropped on the way to a usable one.
    while (!_npcTargetCache.empty()) {
        Ref<ZoNPCTarget> last = _npcTargetCache.back();
        _npcTargetCache.pop_back();
        if (last) return last.Get();
    }
    if (!WaypointTemplate) return nullptr;
    // Waypoints are positions only: they stay inactive, and nothing of them is drawn.
    SceneObject& made = InstantiateInactive(*WaypointTemplate);
    return made.Get<ZoNPCTarget>();
}

// Clearing Used lets the next cell draw this waypoint. Its old Id and links stay until PlaceCell
// overwrites them.
void PedestrianPool::ReleaseNPCTarget(ZoNPCTarget& target) {
    target.Used = false;
    target.Object().SetParent(nullptr);
    _npcTargetCache.emplace_back(&target);
}

ZoNPCMovement* PedestrianPool::GetNPC() {
    ZoNPCMovement* npc = nullptr;
    while (!npc && !_npcCache.empty()) {
        npc = _npcCache.back().Get();
        _npcCache.pop_back();
    }
    if (!npc && Cap && *Cap > 0 && !FigureTemplates.empty()) {
        const SceneObject* original = FigureTemplates[Random().Range(0, static_cast<int>(FigureTemplates.size()))];
        if (original) {
            SceneObject& made = InstantiateInactive(*original);
            npc = made.Get<ZoNPCMovement>();
            if (!npc) {
                Log::Error("ZoManager: the pedestrian template {} has no ZoNPCMovement", original->Name);
                Destroy(&made);
                return nullptr;
            }
            _made.emplace_back(npc);
            // Spent only once a figure is really made, and not given back on release, since a
            // released figure returns through the cache.
            --*Cap;
        }
    }
    if (!npc) return nullptr;
    npc->Object().SetActive(true);
    npc->SetDead(false);
    return npc;
}

void PedestrianPool::ReleaseNPC(ZoNPCMovement& npc) {
    npc.PrevTarget = nullptr;
    // A pooled figure keeps no errand: no timer of it may move it while it waits.
    npc.SetTarget(nullptr);
    _npcCache.emplace_back(&npc);
    npc.Object().SetParent(nullptr);
    npc.Object().SetActive(false);
}

int PedestrianPool::ActiveCount() const {
    int count = 0;
    for (const Ref<ZoNPCMovement>& npc : _made) count += npc && npc->Object().IsActive();
    return count;
}

void PedestrianPool::PlaceCell(CellPedestrians& cell, SceneObject& cellObject,
                               const std::vector<PedestrianWaypoint>& waypoints, int minimum, int maximum) {
    if (maximum == 0) return;
    cell.Pedestrians = true;
    cell.MaxPedestrians = maximum;
    cell.MinPedestrians = minimum;
    // Ids are unique only within a cell, so entries of the previous cell must not be found here.
    _npctmap.clear();
    for (const PedestrianWaypoint& record : waypoints) {
        ZoNPCTarget* target = GetNPCTarget();
        if (!target) return;
        target->Id = record.Id;
        target->Object().SetParent(&cellObject, false);
        target->Object().SetLocalPose({record.X, GroundHeight(cellObject, record.X, record.Z), record.Z}, Quat{});
        _npctmap[record.Id] = target;
    }
    // Links need a second pass, because a record may name a waypoint that comes later in the list.
    for (const PedestrianWaypoint& record : waypoints) {
        ZoNPCTarget* target = _npctmap[record.Id];
        if (target->NextTargets.size() != record.Next.size()) target->NextTargets.assign(record.Next.size(), {});
        for (size_t i = 0; i < record.Next.size(); ++i) {
            const auto found = _npctmap.find(record.Next[i]);
            if (found == _npctmap.end())
                Log::Error("ZoManager: cell {} has no pedestrian waypoint {}", cellObject.Name, record.Next[i]);
            // An unknown id leaves a null link, so the other links keep their index.
            target->NextTargets[i] = found == _npctmap.end() ? nullptr : found->second;
        }
        cell.NPCTargets.emplace_back(target);
        target->Object().SetActive(false);
    }
    if (cell.NPCTargets.empty()) return;
    // The upper bound is exclusive: a minimum of 1 and a maximum of 3 draw from 1, 2 or 3.
    const int count = Random().Range(cell.MinPedestrians, cell.MaxPedestrians + 1);
    for (int n = 0; n < count; ++n) {
        ZoNPCTarget* drawn = nullptr;
        for (int draw = 0; draw < Draws; ++draw) {
            drawn = cell.NPCTargets[Random().Range(0, static_cast<int>(cell.NPCTargets.size()))].Get();
            if (drawn && !drawn->Used) break;
        }
        // Placing ends at the first pedestrian whose draws all hit taken waypoints, so a cell may
        // hold fewer than count. With half of them taken, that happens once in 32 times.
        if (!drawn || drawn->Used) return;
        drawn->Used = true;
        cell.NPCTPs.push_back({drawn->Object().LocalPosition() + Vec3{0, Lift, 0}, drawn, nullptr});
    }
}

void PedestrianPool::ReleaseCell(CellPedestrians& cell) {
    if (cell.Pedestrians) {
        for (const Ref<ZoNPCTarget>& target : cell.NPCTargets)
            if (target) ReleaseNPCTarget(*target);
        cell.NPCTargets.clear();
        cell.Pedestrians = false;
    }
    for (ZoNPCTargetPos& p : cell.NPCTPs)
        if (ZoNPCMovement* npc = p.NPC.Get()) ReleaseNPC(*npc);
    cell.NPCTPs.clear();
    cell.Suspended = false;
}

// NearSq only bars new figures; one already out stays when the player walks up to it. Distance is
// measured from the remembered position, which is refreshed only when the figure goes back.
void PedestrianPool::Check(CellPedestrians& cell, const SceneObject& cellObject, const Vec3& player) {
    for (ZoNPCTargetPos& p : cell.NPCTPs) {
        const float d2 = LengthSq(player - cellObject.TransformPoint(p.Pos));
        ZoNPCMovement* npc = p.NPC.Get();
        if (npc && d2 > FarSq) {
            // Place and target are read before ReleaseNPC, which clears the target and detaches
            // the figure from the cell.
            p.Pos = npc->Object().LocalPosition();
            p.Target = dynamic_cast<ZoNPCTarget*>(npc->LastTarget());
            ReleaseNPC(*npc);
            p.NPC = nullptr;
        } else if (!npc && d2 > NearSq && d2 < FarSq) {
            npc = GetNPC();
            // With no figure to be had, the record stays as it is and is tried again at the next
            // check.
            if (!npc) continue;
            // Parented first, because the position set next is in the cell's space.
            npc->Object().SetParent(const_cast<SceneObject*>(&cellObject), false);
            npc->Object().SetLocalPosition(p.Pos + Vec3{0, Lift, 0});
            npc->SetTarget(p.Target.Get());
            p.NPC = npc;
        }
    }
}

void PedestrianPool::Suspend(CellPedestrians& cell) {
    if (cell.Suspended) return;
    cell.Suspended = true;
    for (ZoNPCTargetPos& p : cell.NPCTPs)
        if (ZoNPCMovement* npc = p.NPC.Get()) npc->Suspend();
}

void PedestrianPool::Resume(CellPedestrians& cell) {
    if (!cell.Suspended) return;
    cell.Suspended = false;
    for (ZoNPCTargetPos& p : cell.NPCTPs)
        if (ZoNPCMovement* npc = p.NPC.Get()) npc->Resume();
}

}  // namespace bly
