#pragma once

// The modelling kit's mesh: shapes add triangles to a `MeshBuilder` in model space, and `Finish` turns the soup into
// an indexed `Mesh` with crease normals, box-projected UVs and baked shading in the vertex colours.
//
// Winding: in game space (left-handed, x right, y up, z forward) a triangle's corners a, b, c have
// Cross(b - a, c - a) pointing out of the solid. The glTF writer converts to glTF's convention.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/core/Math.h"

namespace bly::content {

/// Up to four joints that move a vertex, with weights that add up to 1.
struct Binding {
    std::array<uint8_t, 4> Joints{};
    Vec4 Weights{1, 0, 0, 0};
    bool operator==(const Binding&) const = default;
};

struct Vertex {
    Vec3 Position;
    Vec3 Normal;
    Vec4 Color{1, 1, 1, 1};  ///< Linear; the material's colour multiplies it.
    Vec2 Uv;
    Binding Bones;
};

/// Triangles of one material slot.
struct Primitive {
    int Material = 0;
    std::vector<uint32_t> Indices;
};

struct Mesh {
    std::vector<Vertex> Vertices;
    std::vector<Primitive> Primitives;
    /// The copy for afar, over the same vertices and in the same slots: all triangles but those built near-only. Empty
    /// when there are none such.
    std::vector<Primitive> FarPrimitives;
    float FarError = 0;  ///< Metres that the copy for afar strays from the whole at most.

    bool Empty() const { return Vertices.empty(); }
    size_t TriangleCount() const;
    Bounds Box() const;
};

/// How `Finish` lights the vertex colours.
struct Bake {
    float GroundY = 0;         ///< Model-space height of the ground the object stands on, metres.
    float GroundReach = 0.9f;  ///< Height over which the darkening toward the ground fades out, metres.
    float GroundDark = 0.55f;  ///< Brightness left at the ground, 0..1.
    bool Enabled = true;
};

class MeshBuilder {
public:
    /// A corner before welding.
    struct Corner {
        Vec3 Position;
        Vec4 Tint;
        Binding Bones;
    };
    struct Triangle {
        std::array<Corner, 3> Corners;
        int Material = 0;
        float UvScale = 1;  ///< Texture repeats per metre.
        float Crease = 35;  ///< Degrees: faces meeting at a sharper angle keep their own normals.
        bool NearOnly = false;
    };

    // The state that the next triangles take.
    int Material = 0;
    Vec4 Tint{1, 1, 1, 1};
    float UvScale = 1;
    float Crease = 35;
    Binding Bones;
    /// Left out of the mesh's copy for afar: detail such as the sides of a window's frame, which from afar show as
    /// less than a pixel while costing most of a facade's triangles.
    bool NearOnly = false;
    /// Metres that leaving out the near-only triangles strays from the whole at most; the recipe answers for it.
    float FarError = 0;

    /// Points are placed by this before they are stored.
    void SetTransform(const Mat4& transform) { _transform = transform; }
    const Mat4& Transform() const { return _transform; }

    void AddTriangle(const Vec3& a, const Vec3& b, const Vec3& c);
    /// a, b, c, d go round the quad so that Cross(b - a, c - a) points out.
    void AddQuad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d);
    /// Like `AddQuad`, but turned round when its normal points against `outward`.
    void AddQuadFacing(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Vec3& outward);
    void AddTriangleFacing(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& outward);

    /// The triangles added so far, in model space.
    const std::vector<Triangle>& Triangles() const { return _triangles; }
    std::vector<Triangle>& EditTriangles() { return _triangles; }
    size_t Size() const { return _triangles.size(); }
    /// Adds a mirror image (x negated) of the triangles from `first` on, wound the right way again.
    void MirrorX(size_t first = 0);
    /// Moves the triangles from `first` on.
    void Apply(const Mat4& transform, size_t first = 0);
    void Append(const MeshBuilder& other);
    void Clear() { _triangles.clear(); }

    /// Welds, computes normals and UVs, bakes shading, and moves the result so that `origin` becomes (0, 0, 0).
    Mesh Finish(const Bake& bake = {}, const Vec3& origin = {}) const;

private:
    Mat4 _transform{1};
    std::vector<Triangle> _triangles;
};

/// The soft light baked into vertex colours: sky from above, a sun, and darkening toward the ground.
float BakedLight(const Vec3& position, const Vec3& normal, const Bake& bake);

/// sRGB hex "#RRGGBB" or "#RRGGBBAA" to linear light; alpha stays straight. Throws std::invalid_argument.
Vec4 LinearFromHex(const std::string& hex);

}  // namespace bly::content
