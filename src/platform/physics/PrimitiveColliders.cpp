/*
 * Turns a collider's sizes and its object's scale into a Bullet primitive, along with the offset
 * and volume that go with it. The setters return early on an equal value and otherwise call
 * `ShapeChanged`; the shape itself is made in `BuildShape`. Negative sizes and scales count by
 * magnitude, and lower limits keep flat or zero sizes from reaching Bullet.
 */
#include "platform/physics/PrimitiveColliders.h"

#include "platform/physics/PhysicsWorld.h"
#include "platform/scene/Schema.h"

namespace bly {
namespace {

constexpr float MinExtent = 1e-3f;     // m: no shape is thinner than this.
constexpr float DefaultMargin = .04f;  // m: Bullet's collision margin, inside a box's faces.

Vec3 Magnitude(const Vec3& scale) {
    return glm::abs(scale);
}

}  // namespace

// Box

void BoxCollider::Describe(Schema& s) {
    Collider::Describe(s);
    s.Field("Size", &BoxCollider::_size);
}

void BoxCollider::SetSize(const Vec3& size) {
    if (size == _size) return;
    _size = size;
    ShapeChanged();
}

void BoxCollider::BuildShape(ShapeBuild& build, const Vec3& scale) const {
    // Bullet takes half extents: a size of 2 under a scale of 3 gives 3. The floor applies to the
    // half, so the thinnest box is 2 mm across.
    const Vec3 half = glm::max(glm::abs(_size) * Magnitude(scale) * .5f, Vec3{MinExtent});
    // With a smallest half extent of .02 m the margin becomes .01 m; from .08 m up it stays at the
    // default.
    auto box = std::make_unique<btBoxShape>(ToBullet(half));
    // The margin lies inside the faces, so it must be thinner than the box.
    box->setMargin(std::min(DefaultMargin, std::min({half.x, half.y, half.z}) * .5f));
    build.Owned = std::move(box);
    // The scale keeps its sign here, unlike in the extents, so a mirrored object mirrors the
    // offset too.
    build.Offset = {Center() * scale, Quat{}};
    build.Volume = 8 * half.x * half.y * half.z;
}

// Sphere

void SphereCollider::Describe(Schema& s) {
    Collider::Describe(s);
    s.Field("Radius", &SphereCollider::_radius);
}

void SphereCollider::SetRadius(float radius) {
    if (radius == _radius) return;
    _radius = radius;
    ShapeChanged();
}

void SphereCollider::BuildShape(ShapeBuild& build, const Vec3& scale) const {
    // Bullet's sphere has one radius, so uneven scale cannot squash it: .5 under a scale of (1, 2,
    // -3) gives 1.5.
    const float radius =
        std::max(std::abs(_radius) * std::max({std::abs(scale.x), std::abs(scale.y), std::abs(scale.z)}), MinExtent);
    build.Owned = std::make_unique<btSphereShape>(radius);
    build.Offset = {Center() * scale, Quat{}};
    build.Volume = 4.f / 3 * Pi * radius * radius * radius;
}

// Capsule

void CapsuleCollider::Describe(Schema& s) {
    Collider::Describe(s);
    s.Field("Radius", &CapsuleCollider::_radius)
        .Field("Height", &CapsuleCollider::_height)
        .Field("Direction", &CapsuleCollider::_direction);
}

void CapsuleCollider::SetRadius(float radius) {
    if (radius == _radius) return;
    _radius = radius;
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
    if (height == _height) return;
    _height = height;
    ShapeChanged();
}

void CapsuleCollider::SetDirection(CapsuleDirection direction) {
    if (direction == _direction) return;
    _direction = direction;
    ShapeChanged();
}

void CapsuleCollider::BuildShape(ShapeBuild& build, const Vec3& scale) const {
    // The enum's order doubles as the vector index, so X, Y and Z must stay 0, 1 and 2.
    const int axis = static_cast<int>(_direction);
    const Vec3 size = Magnitude(scale);
    // The remainders pick the two other axes: for Y (1) they are 2 and 0.
    const float across = std::max(size[(axis + 1) % 3], size[(axis + 2) % 3]);
    const float radius = std::max(std::abs(_radius) * across, MinExtent);
    const float height = std::max(std::abs(_height) * size[axis], 2 * radius);
    // Bullet's capsule height leaves out the round ends: height 2 and radius .5 give 1. The floor
    // above keeps this from going negative; at 0 the capsule is a ball.
    const float straight = height - 2 * radius;
    switch (_direction) {
        case CapsuleDirection::X:
            build.Owned = std::make_unique<btCapsuleShapeX>(radius, straight);
            break;
        case CapsuleDirection::Y:
            build.Owned = std::make_unique<btCapsuleShape>(radius, straight);
            break;
        case CapsuleDirection::Z:
            build.Owned = std::make_unique<btCapsuleShapeZ>(radius, straight);
            break;
    }
    build.Offset = {Center() * scale, Quat{}};
    // A cylinder plus two half balls, with πr² factored out.
    build.Volume = Pi * radius * radius * (straight + 4.f / 3 * radius);
}

}  // namespace bly
