/*
 * Counts the player's colliders in the bay and runs the wash while that count is above zero.
 * OnStart finds the gantry and records its rest pose and those of its brushes; OnUpdate sets each
 * pose afresh from rest and the running time, so errors do not add up. The first collider in and
 * the last one out notify the session.
 */
#include "session/ZoCarWash.h"

#include <cmath>
#include <numbers>

#include "platform/core/Clock.h"
#include "platform/physics/Collider.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Schema.h"
#include "session/SessionVehicle.h"
#include "session/ZoGameManager.h"

namespace bly {

void ZoCarWash::Describe(Schema& s) {
    ZoAsset::Describe(s);
}

ZoGameManager* ZoCarWash::Session() {
    if (!_zogm) _zogm = ZoGameManager::Instance();
    return _zogm.Get();
}

bool ZoCarWash::IsPlayer(const Collider& other) {
    return other.Object().Tag == PlayerTriggerTag && other.Object().GetInParents<SessionVehicle>();
}

void ZoCarWash::OnStart() {
    ZoAsset::OnStart();
    SceneObject* gantry = Object().FindDeep(GantryPart);
    if (!gantry) return;
    _gantry = gantry;
    _gantryRest = gantry->LocalPosition();
    for (SceneObject* part : gantry->Children())
        if (part->Name.starts_with(BrushPrefix)) _brushes.push_back({part, part->LocalRotation()});
}

void ZoCarWash::OnEnable() {
    ZoAsset::OnEnable();
    // A count left from before would keep the next entry from being the first, and the session
    // would not hear of it.
    _count = 0;
}

void ZoCarWash::OnUpdate() {
    ZoAsset::OnUpdate();
    if (!Washing() || !_gantry) return;
    _run += Time().Delta;
    // The gantry eases from one end of the bay to the other and back; the brushes turn all the while.
    const float phase = 2 * std::numbers::pi_v<float> * std::fmod(_run, GantryCycle) / GantryCycle;
    // Two seconds into the 8 s cycle the sine is 1 and the gantry stands 3 m forward of its rest;
    // at 6 s it is 3 m behind.
    _gantry->SetLocalPosition(_gantryRest + Axis::Forward * (GantryTravel * std::sin(phase)));
    const float angle = std::fmod(_run * BrushTurn, 360.f);
    for (const Brush& brush : _brushes)
        if (brush.Part) brush.Part->SetLocalRotation(brush.Rest * AngleAxis(angle, Axis::Up));
}

void ZoCarWash::OnTriggerEnter(Collider& other) {
    if (!IsPlayer(other)) return;
    if (_count++ == 0)
        if (ZoGameManager* session = Session()) session->OnCarwash(true);
}

void ZoCarWash::OnTriggerExit(Collider& other) {
    if (!IsPlayer(other) || _count <= 0) return;
    if (--_count == 0)
        if (ZoGameManager* session = Session()) session->OnCarwash(false);
}

}  // namespace bly
