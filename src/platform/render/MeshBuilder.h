#pragma once

#include <memory>

#include "platform/render/Mesh.h"

namespace bly {

/// Adds simple shapes to a mesh, for built-in assets, tests and placeholder art.
class MeshBuilder {
public:
    explicit MeshBuilder(Mesh& mesh) : _mesh(mesh) {}

    /// A box centred on `centre`, faces outward. `uvScale` sets texture repeats per metre (0 stretches once per face).
    MeshBuilder& Box(const Vec3& centre, const Vec3& size, const Color& color = Color::White, float uvScale = 0);
    /// A flat rectangle facing up, centred on `centre`, with `tiles` texture repeats along each side.
    MeshBuilder& Plane(const Vec3& centre, const Vec2& size, const Color& color = Color::White, float tiles = 1);
    /// A unit quad in x and y facing -z (toward a camera that looks along +z).
    MeshBuilder& Quad(const Vec3& centre, const Vec2& size, const Color& color = Color::White);
    MeshBuilder& Sphere(const Vec3& centre, float radius, int segments = 16, const Color& color = Color::White);
    /// One four-cornered face; corners go counter-clockwise seen from the front, as every front face here does.
    MeshBuilder& Face(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Vec3& normal,
                      const Color& color, Vec2 uvSize = {1, 1});

    static std::shared_ptr<Mesh> Builtin(const std::string& name);

private:
    Mesh& _mesh;
};

}  // namespace bly
