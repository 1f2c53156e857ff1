#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Random.h"
#include "platform/render/Renderable.h"
#include "platform/scene/EnumNames.h"

namespace bly {

class Material;
class Mesh;

enum class ParticleShape { Billboard, Mesh };
inline EnumNames<ParticleShape> NamesOf(ParticleShape) {
    return {{"Billboard", ParticleShape::Billboard}, {"Mesh", ParticleShape::Mesh}};
}
/// Where particles live once emitted: with the emitter (`Local`) or left behind where they were born (`World`).
enum class ParticleSpace { Local, World };
inline EnumNames<ParticleSpace> NamesOf(ParticleSpace) {
    return {{"Local", ParticleSpace::Local}, {"World", ParticleSpace::World}};
}

/// So many particles at once, at a time of each cycle.
struct ParticleBurst {
    float Time = 0;  ///< Seconds into the cycle.
    int Count = 10;
    static void Describe(Schema& s);
};

/// Smoke, sparks, spray, rain: particles thrown out of a cone along the object's forward axis, moved by their speed,
/// a constant velocity and gravity, drawn as camera-facing quads or as small meshes. Size and colour may change over
/// a particle's life, given as keys spread evenly from birth to death. With `Collides`, a particle bounces off what the
/// `ParticleCollider` reports, and the system's object hears `OnParticleCollision` with the object hit.
///     {"type": "ParticleSystem", "Material": "smoke", "RateOverTime": 20, "Lifetime": [1, 2],
///      "StartSpeed": [1, 2], "SizeOverLife": [0.5, 1, 1.5], "ColorOverLife": ["#FFFFFFFF", "#FFFFFF00"]}
class ParticleSystem final : public Renderable {
public:
    struct Particle {
        Vec3 Position;                ///< In the system's space.
        Vec3 Velocity;                ///< Metres a second, in the system's space.
        float Age = 0, Lifetime = 1;  ///< Seconds.
        float Size = 1;               ///< Metres.
        float Rotation = 0;           ///< Degrees about the view axis.
        Color Tint = Color::White;
    };

    static void Describe(Schema& s);

    ParticleShape Shape = ParticleShape::Billboard;
    std::shared_ptr<Mesh> ParticleMesh;  ///< For `ParticleShape::Mesh`.
    std::shared_ptr<Material> Surface;   ///< None is a soft white puff.
    float Duration = 5;                  ///< Seconds of one cycle.
    bool Looping = true;
    bool PlayOnAwake = true;
    float RateOverTime = 10;  ///< Particles a second.
    std::vector<ParticleBurst> Bursts;
    int MaxParticles = 500;
    Vec2 Lifetime{2, 2};       ///< Seconds, chosen between the two.
    Vec2 StartSpeed{5, 5};     ///< Metres a second.
    Vec2 StartSize{1, 1};      ///< Metres.
    float Stretch = 1;         ///< A billboard this many times taller than wide, along the screen's up: rain streaks.
    Vec2 StartRotation{0, 0};  ///< Degrees.
    Color StartColor = Color::White;
    std::optional<Color> StartColorTo;  ///< When given, each particle's colour lies between the two.
    float ConeAngle = 25;               ///< Degrees from the axis to the cone's side; 0 is a straight jet.
    float Radius = 0;                   ///< Metres; particles start on a disc this wide.
    Vec3 Velocity{0, 0, 0};             ///< Metres a second, added throughout, in the system's space.
    float Gravity = 0;                  ///< Parts of the earth's pull.
    std::vector<float> SizeOverLife;    ///< Multipliers of the start size.
    std::vector<Color> ColorOverLife;   ///< Multipliers of the start colour.
    ParticleSpace Space = ParticleSpace::Local;
    bool Collides = false;
    float Bounce = .3f;           ///< Of the speed kept against the surface.
    float LifetimeLoss = 0;       ///< Part of its lifetime that a particle loses at each hit.
    uint32_t CollidesWith = ~0u;  ///< Layers.

    void Play();
    /// Stops emitting; the particles in the air live out their lives.
    void Stop();
    /// Removes every particle at once.
    void Clear();
    /// So many at once, playing or not.
    void Emit(int count);
    bool IsPlaying() const { return _playing; }
    const std::vector<Particle>& Particles() const { return _particles; }

    /// Moves the particles on; called every frame, and by tests.
    void Simulate(float seconds);

    void Gather(std::vector<DrawItem>& items, uint32_t owner, const GatherContext& context) override;

private:
    void OnCreate() override;
    void OnUpdate() override;
    void Spawn(const Mat4& world, const Quat& rotation);
    float SizeAt(float life) const;
    Color ColorAt(float life) const;

    std::vector<Particle> _particles;
    RandomSource _random;
    float _time = 0;  ///< Seconds into the cycle.
    float _owed = 0;  ///< Particles due but not yet emitted.
    bool _playing = false;
    std::shared_ptr<Mesh> _quads;
    std::vector<Mat4> _meshWorlds;
    std::shared_ptr<Material> _puff;
};

}  // namespace bly
