/*
 * Simulates and draws a particle emitter. `Simulate` runs each frame from `OnUpdate`: it turns
 * elapsed time into `Spawn` calls, moves and ages the particles, then drops the dead, while
 * `Gather` turns the same `_particles` list into draw items. `Emit` adds particles through `Spawn`
 * too, so the cap holds on both ways in. Positions stay in the system's space and become world
 * ones only for the collision ray and for drawing. The collider is reached through a shared slot,
 * read afresh at each step.
 */
#include "platform/render/ParticleSystem.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/Clock.h"
#include "platform/core/Shared.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/ParticleCollider.h"
#include "platform/scene/Schema.h"

namespace bly {
namespace {

constexpr float EarthGravity = 9.81f;  ///< Metres a second squared.
constexpr float SurfaceGap = .01f;     ///< Metres a bounced particle is set off the surface.

struct ColliderSlot {
    const ParticleCollider* Current = nullptr;
};

/// A key list spread evenly over 0..1, read with straight lines between keys.
template <class T>
T Sample(const std::vector<T>& keys, float t, const T& fallback) {
    if (keys.empty()) return fallback;
    if (keys.size() == 1) return keys[0];
    const float at = Clamp01(t) * static_cast<float>(keys.size() - 1);
    // The cap at the last pair lets t = 1 read the final key without running past the end. With
    // three keys, t = .75 gives at = 1.5, so halfway between keys 1 and 2; t = 1 gives i = 1 and f
    // = 1, which is key 2.
    const size_t i = std::min(static_cast<size_t>(at), keys.size() - 2);
    const float f = at - static_cast<float>(i);
    if constexpr (std::is_same_v<T, Color>) {
        return Lerp(keys[i], keys[i + 1], f);
    } else {
        return keys[i] + (keys[i + 1] - keys[i]) * f;
    }
}

std::array<uint8_t, 4> Bytes(const Color& c) {
    // Tints are products and may leave 0..1, so they are clamped before the cast, which could not
    // hold them: .5 becomes 128, and 1.7 becomes 255.
    const auto byte = [](float v) { return static_cast<uint8_t>(std::lround(Clamp01(v) * 255)); };
    return {byte(c.R), byte(c.G), byte(c.B), byte(c.A)};
}

}  // namespace

void SetParticleCollider(const ParticleCollider* collider) {
    Shared<ColliderSlot>().Current = collider;
}

const ParticleCollider* CurrentParticleCollider() {
    const ColliderSlot* slot = SharedStore::Find<ColliderSlot>();
    // No slot yet and a slot holding null mean the same to callers: nothing to collide with.
    return slot ? slot->Current : nullptr;
}

void ParticleBurst::Describe(Schema& s) {
    s.Field("Time", &ParticleBurst::Time).Field("Count", &ParticleBurst::Count);
}

void ParticleSystem::Describe(Schema& s) {
    Renderable::Describe(s);
    s.Field("Shape", &ParticleSystem::Shape)
        .Field("Mesh", &ParticleSystem::ParticleMesh)
        .Field("Material", &ParticleSystem::Surface)
        .Field("Duration", &ParticleSystem::Duration)
        .Field("Looping", &ParticleSystem::Looping)
        .Field("PlayOnAwake", &ParticleSystem::PlayOnAwake)
        .Field("RateOverTime", &ParticleSystem::RateOverTime)
        .Field("Bursts", &ParticleSystem::Bursts)
        .Field("MaxParticles", &ParticleSystem::MaxParticles)
        .Field("Lifetime", &ParticleSystem::Lifetime)
        .Field("StartSpeed", &ParticleSystem::StartSpeed)
        .Field("StartSize", &ParticleSystem::StartSize)
        .Field("Stretch", &ParticleSystem::Stretch)
        .Field("StartRotation", &ParticleSystem::StartRotation)
        .Field("StartColor", &ParticleSystem::StartColor)
        .Field("StartColorTo", &ParticleSystem::StartColorTo)
        .Field("ConeAngle", &ParticleSystem::ConeAngle)
        .Field("Radius", &ParticleSystem::Radius)
        .Field("Velocity", &ParticleSystem::Velocity)
        .Field("Gravity", &ParticleSystem::Gravity)
        .Field("SizeOverLife", &ParticleSystem::SizeOverLife)
        .Field("ColorOverLife", &ParticleSystem::ColorOverLife)
        .Field("Space", &ParticleSystem::Space)
        .Field("Collides", &ParticleSystem::Collides)
        .Field("Bounce", &ParticleSystem::Bounce)
        .Field("LifetimeLoss", &ParticleSystem::LifetimeLoss)
        .Field("CollidesWith", &ParticleSystem::CollidesWith)
        .Method("Play", &ParticleSystem::Play)
        .Method("Stop", &ParticleSystem::Stop)
        .Method("Clear", &ParticleSystem::Clear);
}

void ParticleSystem::OnCreate() {
    // The serial gives systems with different serials their own random sequences; the added 1
    // keeps the seed from being 0 for serial 0.
    _random = RandomSource(Serial() * 0x9E3779B97F4A7C15ull + 1);
    if (PlayOnAwake) Play();
}

void ParticleSystem::OnUpdate() {
    Simulate(Time().Delta);
}

void ParticleSystem::Play() {
    // Playing again in mid-cycle changes nothing; only a stopped system starts its cycle, and so
    // its bursts, from the beginning.
    if (!_playing) _time = 0;
    _playing = true;
}

void ParticleSystem::Stop() {
    _playing = false;
    // Drops the fraction of a particle still due, so that a later `Play` does not inherit it.
    _owed = 0;
}

void ParticleSystem::Clear() {
    _particles.clear();
}

void ParticleSystem::Emit(int count) {
    const Mat4 world = Object().LocalToWorld();
    const Quat rotation = Object().Rotation();
    for (int i = 0; i < count; ++i) Spawn(world, rotation);
}

void ParticleSystem::Spawn(const Mat4& world, const Quat& rotation) {
    // At the cap new particles are dropped, not queued, and the living ones are left alone. A
    // negative cap counts as 0.
    if (static_cast<int>(_particles.size()) >= std::max(MaxParticles, 0)) return;
    Particle p;
    // A direction in the cone about +z, uniform over the cap's area, and a start on a disc across it.
    const float cosMax = std::cos(Clamp(ConeAngle, 0, 180) * DegToRad);
    // Equal steps in the cosine cover equal areas of a sphere. At 90 degrees cosMax is 0, so a
    // draw of .5 gives a cosine of .5, 60 degrees off the axis; at 0 degrees it is always 1,
    // straight ahead.
    const float cosTheta = 1 - _random.Value() * (1 - cosMax);
    // Rounding can take the difference just below zero, whose root would be NaN.
    const float sinTheta = std::sqrt(std::max(0.f, 1 - cosTheta * cosTheta));
    const float phi = _random.Value() * 2 * Pi;
    const Vec3 direction{sinTheta * std::cos(phi), sinTheta * std::sin(phi), cosTheta};
    // The root spreads starts evenly over the disc: a draw of .25 lands at half the radius, which
    // encloses a quarter of the area. The direction shares `phi`, so particles fan outwards from
    // where they start.
    const float r = Radius * std::sqrt(_random.Value());
    const Vec3 start{r * std::cos(phi), r * std::sin(phi), 0};
    const float speed = _random.Range(StartSpeed.x, StartSpeed.y);
    if (Space == ParticleSpace::World) {
        // Fixed in world coordinates at birth, so moving the emitter later does not drag the
        // particle along. The velocity is only rotated, which leaves its speed unaffected by the
        // object's scale.
        p.Position = Vec3(world * Vec4(start, 1));
        p.Velocity = rotation * direction * speed;
    } else {
        p.Position = start;
        p.Velocity = direction * speed;
    }
    // The floor keeps the lifetime above zero, since `Gather` divides by it.
    p.Lifetime = std::max(_random.Range(Lifetime.x, Lifetime.y), 1e-3f);
    p.Size = _random.Range(StartSize.x, StartSize.y);
    p.Rotation = _random.Range(StartRotation.x, StartRotation.y);
    p.Tint = StartColorTo ? Lerp(StartColor, *StartColorTo, _random.Value()) : StartColor;
    _particles.push_back(p);
}

void ParticleSystem::Simulate(float seconds) {
    if (seconds <= 0) return;
    const SceneObject& object = Object();
    const Mat4 world = object.LocalToWorld();
    const Quat rotation = object.Rotation();

    // Emission: a steady rate plus the bursts whose time falls in this step of the cycle.
    if (_playing) {
        // A zero duration would divide by zero below and keep the burst loop from advancing.
        const float duration = std::max(Duration, 1e-3f);
        float from = _time, to = _time + seconds;
        if (!Looping) to = std::min(to, duration);
        // Fractions carry over between frames: at 10 a second and steps of .016 s each frame owes
        // .16, so the seventh reaches 1.12, emits one and keeps .12.
        _owed += RateOverTime * (to - from);
        for (const ParticleBurst& burst : Bursts) {
            // Visits each cycle the step touches. With a duration of 5 and a step from 4.9 to 5.1,
            // a burst at 0 misses in cycle 0 but fires in the cycle starting at 5.
            for (float cycle = std::floor(from / duration) * duration; cycle <= to; cycle += duration) {
                const float at = cycle + burst.Time;
                // Half-open, so a burst on the border of two steps fires in the later one only.
                // Bursts also come before the steady rate and take room under the cap first.
                if (at >= from && at < to) Emit(burst.Count);
                if (!Looping) break;
            }
        }
        const int due = static_cast<int>(_owed);
        _owed -= static_cast<float>(due);
        for (int i = 0; i < due; ++i) Spawn(world, rotation);
        _time = to;
        if (Looping) {
            // Keeps the overshoot, so 5.1 in a cycle of 5 goes on from .1 and the rhythm does not
            // drift.
            _time = std::fmod(_time, duration);
        } else if (_time >= duration) {
            _playing = false;
        }
    }

    // Motion. Gravity pulls down in the world, so a local system turns it into its own axes.
    Vec3 pull{0, -EarthGravity * Gravity, 0};
    if (Space == ParticleSpace::Local) pull = Inverse(rotation) * pull;
    const ParticleCollider* collider = Collides ? CurrentParticleCollider() : nullptr;
    std::vector<Ref<SceneObject>> hits;
    for (Particle& p : _particles) {
        p.Age += seconds;
        // The constant `Velocity` is added anew each step and never stored in the particle, so
        // gravity and bounces change only the particle's own speed. The step uses the speed from
        // before this step's pull.
        const Vec3 velocity = p.Velocity + Velocity;
        Vec3 step = velocity * seconds;
        p.Velocity += pull * seconds;
        if (collider) {
            const Vec3 from = Space == ParticleSpace::World ? p.Position : Vec3(world * Vec4(p.Position, 1));
            const Vec3 worldStep = Space == ParticleSpace::World ? step : rotation * step;
            const float length = Length(worldStep);
            // The ray needs a unit direction, and a step of almost no length has none to give.
            if (length > 1e-6f) {
                if (std::optional<ParticleHit> hit =
                        collider->Raycast({from, worldStep / length}, length, CollidesWith)) {
                    // Reflect, keep `Bounce` of the speed, and sit just off the surface.
                    const Vec3 normal = Space == ParticleSpace::World ? hit->Normal : Inverse(rotation) * hit->Normal;
                    const Vec3 point =
                        Space == ParticleSpace::World ? hit->Point : Vec3(glm::inverse(world) * Vec4(hit->Point, 1));
                    // `Bounce` scales the whole reflected velocity, along the surface too: (1,
                    // -10, 0) on a level floor with .3 becomes (.3, 3, 0).
                    p.Velocity = glm::reflect(p.Velocity, normal) * Clamp01(Bounce);
                    p.Position = point + normal * SurfaceGap;
                    // Taken from the lifetime as it now stands, so a loss of .25 turns 2 s into
                    // 1.5 s, then 1.125 s.
                    p.Lifetime -= p.Lifetime * Clamp01(LifetimeLoss);
                    // The hit already placed the particle; adding the step would push it on
                    // through the surface.
                    step = {};
                    if (hit->Object) hits.emplace_back(hit->Object);
                }
            }
        }
        p.Position += step;
    }
    // Must follow the loop, where a full `LifetimeLoss` can bring a lifetime to 0. Survivors are
    // younger than their lifetime, so age over lifetime stays below 1.
    std::erase_if(_particles, [](const Particle& p) { return p.Age >= p.Lifetime; });
    // Told only after the loop, because a handler may call `Emit` or `Clear` and change
    // `_particles`. The references are checked again since an earlier handler may have destroyed
    // the object.
    for (const Ref<SceneObject>& hit : hits)
        if (SceneObject* other = hit.Get())
            Object().Notify([other](Component& component) { component.OnParticleCollision(*other); });
}

float ParticleSystem::SizeAt(float life) const {
    return Sample(SizeOverLife, life, 1.f);
}

Color ParticleSystem::ColorAt(float life) const {
    return Sample(ColorOverLife, life, Color::White);
}

void ParticleSystem::Gather(std::vector<DrawItem>& items, uint32_t owner, const GatherContext& context) {
    if (_particles.empty()) return;
    const Mat4 world = Space == ParticleSpace::World ? Mat4(1) : Object().LocalToWorld();
    const auto centreOf = [&](const Particle& p) { return Vec3(world * Vec4(p.Position, 1)); };
    float largest = 0;
    _bounds = Bounds::Around(centreOf(_particles[0]));
    for (const Particle& p : _particles) {
        _bounds.Enclose(centreOf(p));
        largest = std::max(largest, p.Size * SizeAt(p.Age / p.Lifetime));
    }
    // The box so far holds only centres; this makes room for the particles' own size.
    _bounds.Min -= Vec3(largest);
    _bounds.Max += Vec3(largest);

    if (Shape == ParticleShape::Mesh) {
        if (!ParticleMesh || !Surface) return;
        _meshWorlds.resize(_particles.size());
        const Quat turn = Space == ParticleSpace::World ? Quat{} : Object().Rotation();
        for (size_t i = 0; i < _particles.size(); ++i) {
            const Particle& p = _particles[i];
            const float size = p.Size * SizeAt(p.Age / p.Lifetime);
            // Each particle spins about its own forward axis first, then takes the system's
            // rotation.
            _meshWorlds[i] = Compose(centreOf(p), turn * AngleAxis(p.Rotation, Axis::Forward), Vec3(size));
            DrawItem item = MakeItem(owner);
            item.Geometry = ParticleMesh.get();
            item.Surface = Surface.get();
            item.World = _meshWorlds[i];
            item.WorldBounds = ParticleMesh->LocalBounds().Transformed(item.World);
            items.push_back(item);
        }
        return;
    }

    // Billboards, farthest first so that blending layers them right; the vertex shader turns each to the camera.
    std::vector<uint32_t> order(_particles.size());
    std::vector<float> distance(_particles.size());
    for (uint32_t i = 0; i < order.size(); ++i) {
        order[i] = i;
        distance[i] = LengthSq(centreOf(_particles[i]) - context.CameraPosition);
    }
    // Sorts indices, leaving `_particles` in place; squared distances give the same order without
    // the roots.
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) { return distance[a] > distance[b]; });
    if (!_quads) {
        _quads = std::make_shared<Mesh>();
        _quads->Billboards = true;
    }
    Mesh& mesh = *_quads;
    mesh.Vertices.clear();
    mesh.Indices.clear();
    static constexpr Vec2 Corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (const uint32_t index : order) {
        const Particle& p = _particles[index];
        const float life = p.Age / p.Lifetime;
        const float half = p.Size * SizeAt(life) * .5f;
        const std::array<uint8_t, 4> tint = Bytes(p.Tint * ColorAt(life));
        const float c = std::cos(p.Rotation * DegToRad), s = std::sin(p.Rotation * DegToRad);
        // Four vertices a quad, so the second quad starts at 4 and its triangles are 4, 5, 6 and
        // 4, 6, 7.
        const auto base = static_cast<uint32_t>(mesh.Vertices.size());
        for (const Vec2& corner : Corners) {
            Vertex v;
            v.Position = centreOf(p);
            // All four corners share the centre as position, and the normal carries each one's
            // offset instead of a direction. With size 2, `Stretch` 3 and no rotation, corner (1,
            // 1) gets (1, 3, 0).
            v.Normal = {(corner.x * c - corner.y * s) * half, (corner.x * s + corner.y * c) * half * Stretch, 0};
            v.Uv = corner * .5f + .5f;
            v.Color = tint;
            mesh.Vertices.push_back(v);
        }
        // Counter-clockwise as the camera sees it.
        for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) mesh.Indices.push_back(base + i);
    }
    mesh.Changed();
    if (!Surface && !_puff) {
        _puff = Material::Make("particle", Color::White);
        _puff->Blend = BlendMode::Transparent;
        // Puffs that wrote depth would hide others behind them instead of blending.
        _puff->DepthWrite = false;
        _puff->Cull = CullMode::None;
    }
    DrawItem item = MakeItem(owner);
    // The item only borrows the mesh and material; this system's members keep them alive until it
    // is drawn.
    item.Geometry = &mesh;
    item.Surface = Surface ? Surface.get() : _puff.get();
    // The vertices already hold world positions, so a local system's matrix must not be applied
    // again.
    item.World = Mat4(1);
    item.CastShadows = false;
    items.push_back(item);
}

}  // namespace bly
