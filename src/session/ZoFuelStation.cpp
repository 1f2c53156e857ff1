#include "session/ZoFuelStation.h"

#include "platform/scene/Schema.h"
#include "session/GameManager.h"
#include "session/RoadsideTrigger.h"

namespace bly {

void ZoFuelStation::Describe(Schema& s) {
    ZoAsset::Describe(s);
}

void ZoFuelStation::OnDisable() {
    // A pooled station comes back empty; whoever was inside has been told nothing, as the cell went away with it.
    _counter = 0;
}

void ZoFuelStation::OnTriggerEnter(Collider& other) {
    if (!RoadsideTrigger::PlayerVehicle(other)) return;
    if (_counter++ == 0)
        if (CarGameManager* session = CarGameManager::Instance()) session->OnFuelStation(true);
}

void ZoFuelStation::OnTriggerExit(Collider& other) {
    if (!RoadsideTrigger::PlayerVehicle(other) || _counter <= 0) return;
    if (--_counter == 0)
        if (CarGameManager* session = CarGameManager::Instance()) session->OnFuelStation(false);
}

}  // namespace bly
