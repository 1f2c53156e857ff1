/*
 * Carries weather reports from placed zones to the climate's callback and keeps the effect object
 * near the moving camera. A zone entered by the player's trigger looks up the manager that
 * OnCreate registered and hands it the weather number and the outdoors flag. Independently of
 * that, OnAfterFrame derives the camera's velocity from its previous position and moves the
 * manager's own object ahead of it.
 */
#include "world/ZoEffectManager.h"

#include <nlohmann/json.hpp>

#include "platform/core/Clock.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/scene/Schema.h"

namespace bly {

void ZoEffectManager::Describe(Schema& s) {
    s.Field("Effects", &ZoEffectManager::Effects)
        .Field("FollowCamera", &ZoEffectManager::FollowCamera)
        .Field("Offset", &ZoEffectManager::Offset)
        .Field("LeadSeconds", &ZoEffectManager::LeadSeconds);
}

ZoEffectManager* ZoEffectManager::Instance() {
    return Current<ZoEffectManager>().Get();
}

void ZoEffectManager::OnCreate() {
    Current<ZoEffectManager>() = this;
}

// Clears the registration only if it is still its own, so a manager destroyed after its successor
// was created does not unregister the successor.
void ZoEffectManager::OnDestroy() {
    if (Current<ZoEffectManager>().Get() == this) Current<ZoEffectManager>() = nullptr;
}

void ZoEffectManager::OnAfterFrame() {
    const Camera* camera = FollowCamera ? Camera::Main() : nullptr;
    if (!camera) return;
    const Vec3 at = camera->Object().Position();
    const float dt = Time().Delta;
    // The first frame has no earlier position and a paused one no time to divide by; the velocity
    // then stays as it was.
    if (_lastCamera && dt > 0) {
        const Vec3 velocity = (at - *_lastCamera) / dt;
        // Smoothed over about half a second, so a jolt of the chase camera does not throw the rain about.
        const float k = Clamp01(dt / .5f);
        // A jump is dropped to zero instead of being smoothed in: 5 m within a 0.02 s frame would
        // be 250 m/s. Otherwise a 0.05 s frame moves the velocity a tenth of the way to the new
        // value.
        _cameraVelocity = glm::length(velocity) < MaxLeadSpeed ? Lerp(_cameraVelocity, velocity, k) : Vec3(0);
    }
    _lastCamera = at;
    // Vertical motion gives no lead. At 20 m/s and a lead of 0.5 s the object sits 10 m ahead of
    // the camera, plus the offset.
    Object().SetPosition(at + Offset + Vec3(_cameraVelocity.x, 0, _cameraVelocity.z) * LeadSeconds);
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

// A missing or too short element leaves both fields as they are. An entry that is not a number
// reads as 0, which means indoors in the first place and rain in the second.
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
    if (other.Tag != PlayerTriggerTag) return;
    if (ZoEffectManager* manager = ZoEffectManager::Instance())
        manager->ActivateEffect(Snow ? ZoEffectManager::SnowZone : ZoEffectManager::RainZone, Outdoors);
}

}  // namespace bly
