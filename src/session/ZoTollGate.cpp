/*
 * Runs a toll barrier by counting the player's vehicle and traffic cars separately as they enter
 * and leave its trigger. The first arrival of a kind acts: traffic opens the gate, while the
 * player opens a free one and is announced to the session at a priced one. The collider decides
 * whether the way is blocked, and the tween moves the barrier. Disabling the gate clears both
 * counts and shuts it for its next use.
 */
#include <nlohmann/json.hpp>

#include "session/ZoTollGate.h"

#include "data/RuTools.h"
#include "platform/physics/Collider.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Schema.h"
#include "platform/ui/Tweens.h"
#include "session/GameManager.h"
#include "session/RoadsideTrigger.h"

namespace bly {

void ZoTollGate::Describe(Schema& s) {
    ZoAsset::Describe(s);
    s.Field("PriceInAdValue", &ZoTollGate::PriceInAdValue)
        .Field("Ferry", &ZoTollGate::Ferry)
        .Field("Active", &ZoTollGate::Active)
        .Field("Gate", &ZoTollGate::Gate)
        .Field("GateCollider", &ZoTollGate::GateCollider);
    s.Method("Open", &ZoTollGate::Open).Method("Close", &ZoTollGate::Close);
}

void ZoTollGate::OnCreate() {
    ZoAsset::OnCreate();
    // Kept for Open, Close and OnDisable. A gate without a tween still works through its collider.
    if (Gate) _tw = Gate->Get<TweenRotation>();
}

void ZoTollGate::Open() {
    _open = true;
    // The way is clear at once, without waiting for the barrier to finish its swing.
    if (GateCollider) GateCollider->SetEnabled(false);
    if (_tw) {
        // OnDisable leaves the tween switched off, so it has to be enabled before it can play.
        _tw->SetEnabled(true);
        _tw->PlayForward();
    }
}

void ZoTollGate::Close() {
    _open = false;
    if (GateCollider) GateCollider->SetEnabled(true);
    if (_tw) {
        _tw->SetEnabled(true);
        _tw->PlayReverse();
    }
}

void ZoTollGate::OnDisable() {
    // Back to the pool shut and empty: whoever was inside is gone with the cell.
    _counter = 0;
    _npccounter = 0;
    _open = false;
    if (_tw) {
        _tw->ResetToBeginning();
        _tw->SetEnabled(false);
    }
    // The shut pose is the identity rotation, set here even for a gate that has no tween.
    if (Gate) Gate->SetLocalRotation(Quat{});
    if (GateCollider) GateCollider->SetEnabled(true);
}

Json ZoTollGate::SerializeCustom() const {
    return Json::array({Ferry, JsonNumber(PriceInAdValue), Active});
}

// Anything but a list of three or more elements sets all three fields to defaults, so a reused
// gate keeps nothing from its previous record.
void ZoTollGate::DeSerializeCustom(const Json* custom) {
    if (custom && custom->is_array() && custom->size() >= 3) {
        Ferry = RuTools::ToInt((*custom)[0]) != 0;
        PriceInAdValue = RuTools::GetFloat((*custom)[1]);
        Active = RuTools::ToInt((*custom)[2]) != 0;
        return;
    }
    Ferry = false;
    PriceInAdValue = DefaultPrice;
    Active = true;
}

void ZoTollGate::OnTriggerEnter(Collider& other) {
    if (!Active) return;
    if (RoadsideTrigger::PlayerVehicle(other)) {
        // Further player colliders only raise the count. At the default price of 0.1 the session
        // is told; at a price of 0 the gate opens straight away.
        if (_counter == 0) {
            if (IsFree())
                Open();
            else if (CarGameManager* session = CarGameManager::Instance())
                session->OnTollGate(true, this);
        }
        ++_counter;
    } else if (RoadsideTrigger::IsTrafficCar(other)) {
        // Traffic passes whatever the price.
        if (_npccounter == 0) Open();
        ++_npccounter;
    }
}

void ZoTollGate::OnTriggerExit(Collider& other) {
    if (!Active) return;
    if (RoadsideTrigger::PlayerVehicle(other)) {
        // An exit without a counted entry, as may follow the clearing in OnDisable, is ignored; a
        // negative count would spoil the test for the next first arrival.
        if (_counter <= 0) return;
        if (--_counter == 0 && !IsFree())
            if (CarGameManager* session = CarGameManager::Instance()) session->OnTollGate(false, this);
    } else if (RoadsideTrigger::IsTrafficCar(other)) {
        if (_npccounter <= 0) return;
        // A car that leaves first does not shut the gate on the player's vehicle still before it: the vehicle would
        // stand at the lowered barrier inside the trigger, whose entry it never sees again.
        if (--_npccounter == 0 && _counter == 0) Close();
    }
}

}  // namespace bly
