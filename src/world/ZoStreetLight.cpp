/*
 * Two placed assets that poll every frame: the lamp passes the climate's Night() on to its lights,
 * and the tree puts its next material into one renderer slot when its time is up.
 */
#include "world/ZoStreetLight.h"

#include "platform/core/Clock.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/scene/Schema.h"
#include "world/ZoClimate.h"

namespace bly {

void ZoStreetLight::OnEnable() {
    // Set without comparing with `_lit`, as the lights' own switches need not match it yet.
    if (const ZoClimate* climate = ZoClimate::Instance()) Light(climate->Night());
}

void ZoStreetLight::OnUpdate() {
    const ZoClimate* climate = ZoClimate::Instance();
    if (climate && climate->Night() != _lit) Light(climate->Night());
}

void ZoStreetLight::Light(bool on) {
    _lit = on;
    // The method Light() hides the class of that name here, hence the `bly::`.
    for (bly::Light* light : Object().GetAllInChildren<bly::Light>(true)) light->SetEnabled(on);
}

void ZoXmasTree::Describe(Schema& s) {
    ZoAsset::Describe(s);
    s.Field("LightsRenderer", &ZoXmasTree::LightsRenderer)
        .Field("Mats", &ZoXmasTree::Mats)
        .Field("MaterialSlot", &ZoXmasTree::MaterialSlot)
        .Field("CycleTime", &ZoXmasTree::CycleTime);
}

void ZoXmasTree::OnStart() {
    _changeTime = Time().Now + CycleTime;
}

void ZoXmasTree::OnUpdate() {
    if (Time().Now <= _changeTime || Mats.empty()) return;
    _changeTime = Time().Now + CycleTime;
    // `_midx` starts at 0, so with three materials the first change shows Mats[1], then Mats[2],
    // then Mats[0].
    _midx = (_midx + 1) % static_cast<int>(Mats.size());
    MeshRenderer* renderer = LightsRenderer.Get();
    if (!renderer || MaterialSlot < 0 || static_cast<size_t>(MaterialSlot) >= renderer->Materials.size()) return;
    renderer->Materials[static_cast<size_t>(MaterialSlot)] = Mats[static_cast<size_t>(_midx)];
}

}  // namespace bly
