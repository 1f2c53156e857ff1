#include "world/ZoEffectManager.h"

#include <nlohmann/json.hpp>

#include "platform/physics/Collider.h"
#include "platform/scene/Schema.h"

namespace bly {

void ZoEffectManager::Describe(Schema& s) {
    s.Field("Effects", &ZoEffectManager::Effects);
}

ZoEffectManager* ZoEffectManager::Instance() {
    return Current<ZoEffectManager>().Get();
}

void ZoEffectManager::OnCreate() {
    Current<ZoEffectManager>() = this;
}

void ZoEffectManager::OnDestroy() {
    if (Current<ZoEffectManager>().Get() == this) Current<ZoEffectManager>() = nullptr;
}

void ZoEffectManager::ActivateEffect(int effectNumber, bool active) {
    if (_callback) return _callback(EffectChange{effectNumber, active});
    if (effectNumber >= 0 && effectNumber < static_cast<int>(Effects.size()) && Effects[effectNumber])
        Effects[effectNumber]->SetActive(active);
}

void ZoEffectTrigger::Describe(Schema& s) {
    ZoAsset::Describe(s);
    s.Field("Outdoors", &ZoEffectTrigger::Outdoors).Field("Snow", &ZoEffectTrigger::Snow);
}

Json ZoEffectTrigger::SerializeCustom() const {
    return Json::array({Outdoors ? 1 : 0, Snow ? ZoEffectManager::SnowZone : ZoEffectManager::RainZone});
}

void ZoEffectTrigger::DeSerializeCustom(const Json* custom) {
    if (!custom || !custom->is_array() || custom->size() < 2) return;
    const auto number = [](const Json& v) { return v.is_number() ? v.get<double>() : 0.0; };
    Outdoors = number((*custom)[0]) > 0;
    Snow = number((*custom)[1]) == ZoEffectManager::SnowZone;
}

void ZoEffectTrigger::OnTriggerEnter(Collider& other) {
    OnZoneEntered(other.Object());
}

void ZoEffectTrigger::OnZoneEntered(const SceneObject& other) {
    if (other.Tag != PlayerTag) return;
    if (ZoEffectManager* manager = ZoEffectManager::Instance())
        manager->ActivateEffect(Snow ? ZoEffectManager::SnowZone : ZoEffectManager::RainZone, Outdoors);
}

}  // namespace bly
