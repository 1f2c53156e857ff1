#pragma once

#include "platform/physics/Collider.h"
#include "platform/scene/EnumNames.h"

namespace bly {

/// A box; `Size` is its full extent along the object's own axes, in the object's units.
class BoxCollider final : public Collider {
public:
    static void Describe(Schema& s);

    const Vec3& Size() const { return _size; }
    void SetSize(const Vec3& size);

private:
    void BuildShape(ShapeBuild& build, const Vec3& scale) const override;

    Vec3 _size{1};
};

/// A ball. A scaled object scales it by its largest axis.
class SphereCollider final : public Collider {
public:
    static void Describe(Schema& s);

    float Radius() const { return _radius; }
    void SetRadius(float radius);

private:
    void BuildShape(ShapeBuild& build, const Vec3& scale) const override;

    float _radius = .5f;
};

enum class CapsuleDirection { X, Y, Z };
inline EnumNames<CapsuleDirection> NamesOf(CapsuleDirection) {
    return {{"X", CapsuleDirection::X}, {"Y", CapsuleDirection::Y}, {"Z", CapsuleDirection::Z}};
}

/// A cylinder with round ends. `Height` counts the ends and is never less than the diameter.
class CapsuleCollider final : public Collider {
public:
    static void Describe(Schema& s);

    float Radius() const { return _radius; }
    float Height() const { return _height; }
    CapsuleDirection Direction() const { return _direction; }
    void SetRadius(float radius);
    void SetHeight(float height);
    void SetDirection(CapsuleDirection direction);

private:
    void BuildShape(ShapeBuild& build, const Vec3& scale) const override;

    float _radius = .5f;
    float _height = 2;
    CapsuleDirection _direction = CapsuleDirection::Y;
};

}  // namespace bly
