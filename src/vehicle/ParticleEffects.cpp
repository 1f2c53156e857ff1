/*
 * Three small components: one drives a particle system from its object's movement, one gives a
 * body a random push at the start, and one frees chosen objects from their parent.
 */
#include "vehicle/ParticleEffects.h"

#include "platform/core/Clock.h"
#include "platform/core/Random.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/Schema.h"

namespace bly {

void ParticleVeloManager::OnStart() {
    _particles = Get<ParticleSystem>();
    _prevPos = Object().Position();
}

void ParticleVeloManager::OnStep() {
    const float dt = Time().Delta;
    if (dt <= 0) return;
    const Vec3 position = Object().Position();
    const Vec3 moved = position - _prevPos;
    _prevPos = position;
    // Squared distance over dt, averaged with the previous result to smooth jumps: from 0, a
    // steady reading of 4 gives 2, 3, then 3.5.
    const float m = (Dot(moved, moved) / dt + _prevSpd) / 2;
    _prevSpd = m;
    ParticleSystem* particles = _particles.Get();
    if (!particles) return;
    const float t = m / FullMovement;
    particles->Gravity = Lerp(.2f, 1.5f, t);
    particles->Lifetime = Vec2{Lerp(3, 1, t)};
    particles->RateOverTime = Lerp(100, 300, t);
}

void AddRandomForce::OnStart() {
    if (Rigidbody* body = Get<Rigidbody>())
        body->AddForce({Random().Range(1.f, 10.f), 8, Random().Range(1.f, 10.f)}, ForceMode::Impulse);
}

void ExtractChildObjects::Describe(Schema& s) {
    s.Field("MainObject", &ExtractChildObjects::MainObject).Field("Objects", &ExtractChildObjects::Objects);
}

SceneObject* ExtractChildObjects::Extract() {
    SceneObject* main = MainObject.Get();
    if (main) main->SetParent(nullptr);
    for (const Ref<SceneObject>& object : Objects)
        if (object) object->SetParent(nullptr);
    // Without a main object this one is kept and returned. Otherwise it is destroyed, after the
    // listed objects have been detached from it.
    if (!main) return &Object();
    Destroy(&Object());
    return main;
}

}  // namespace bly
