#pragma once

#include "platform/core/Math.h"
#include "platform/scene/Component.h"

namespace bly {

class ParticleSystem;

/// Spray or smoke that reacts to its own movement: the faster its object moves, the more, the heavier and the
/// shorter-lived its particles (a wheel's splash).
class ParticleVeloManager : public Component {
public:
    static constexpr float FullMovement = 5;  ///< Averaged squared movement a second at which the effect is strongest.

    static void Describe(Schema&) {}

    void OnStart() override;
    void OnStep() override;

private:
    Ref<ParticleSystem> _particles;
    Vec3 _prevPos{0};
    float _prevSpd = 0;
};

/// A kick at start for a loose object: up and to a random side.
class AddRandomForce : public Component {
public:
    static void Describe(Schema&) {}
    void OnStart() override;
};

/// A wrapper round a vehicle template: the spawn takes `MainObject` as the vehicle, moves `Objects` to the scene's top
/// and destroys the wrapper.
class ExtractChildObjects : public Component {
public:
    Ref<SceneObject> MainObject;
    std::vector<Ref<SceneObject>> Objects;

    static void Describe(Schema& s);

    /// Does the unpacking; returns the main object (or the wrapper itself when it names none).
    SceneObject* Extract();
};

}  // namespace bly
