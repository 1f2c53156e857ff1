#include "session/ZoCarWash.h"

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
    return other.Object().Tag == PlayerTag && other.Object().GetInParents<SessionVehicle>();
}

void ZoCarWash::OnEnable() {
    ZoAsset::OnEnable();
    _count = 0;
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
