#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Math.h"
#include "platform/render/Gl.h"

namespace bly {

/// One corner of a triangle as the GPU reads it.
struct Vertex {
    Vec3 Position;
    Vec3 Normal{0, 1, 0};
    Vec2 Uv;
    std::array<uint8_t, 4> Color{255, 255, 255, 255};  ///< sRGB; models bake soft shading in here.
    std::array<uint8_t, 4> Joints{0, 0, 0, 0};         ///< Indices into the skin's bones.
    std::array<uint8_t, 4> Weights{0, 0, 0, 0};        ///< Sum to 255 on a skinned mesh.
};

/// A range of indices drawn with one material slot.
struct Submesh {
    uint32_t FirstIndex = 0;
    uint32_t IndexCount = 0;
};

/// A coarser copy of a mesh's triangles, for when it is seen small.
struct DetailLevel {
    float Error = 0;              ///< The furthest any corner moved, in the mesh's own units.
    std::vector<Submesh> Ranges;  ///< One for each of the mesh's submeshes.
};

/// A plainer copy of a mesh's triangles that its author made for when it is seen small: a building's windows as
/// their fronts alone, without the sides of their frames and sills. It numbers the mesh's own vertices.
struct StandIn {
    float Error = 0;                 ///< How far its shape strays from the mesh's at most, in the mesh's units.
    std::vector<uint32_t> Indices;   ///< Into the mesh's `Vertices`.
    std::vector<Submesh> Submeshes;  ///< One for each of the mesh's, in its order, over `Indices`; may be empty.
};

/// Triangles in the model's own space. As an asset, "<model>/<mesh>" is a mesh of a glTF model, and the
/// built-in names "Cube", "Plane", "Quad" and "Sphere" are made in code. Uploaded when first drawn, in a packed form
/// of about half the size of `Vertex`: normals in bytes, and bone weights only where a skin needs them.
class Mesh {
public:
    static std::shared_ptr<Mesh> Load(const std::string& name);

    std::string Name;
    std::vector<Vertex> Vertices;
    std::vector<uint32_t> Indices;
    std::vector<Submesh> Submeshes;  ///< Empty means one for all the indices.
    /// For skinning: from the model's space into each bone's, in the order of `Vertex::Joints`.
    std::vector<Mat4> InverseBindMatrices;
    /// Keeps `Vertices` and `Indices` once they are uploaded. A model's meshes let them go, for nothing reads them
    /// after that and the driver holds a copy of its own; such a mesh cannot be changed after its first draw.
    bool KeepAfterUpload = true;
    /// Billboards: the vertex shader spreads each quad's corners from one point (particles). All their triangles are
    /// uploaded, and no coarser copies made.
    bool Billboards = false;
    /// Drawn in place of the mesh's own triangles once a corner may stray `Far->Error`; the coarser copies past that
    /// are made of it, not of the mesh. Let go with the vertices.
    std::optional<StandIn> Far;

    /// Works out the bounds, and makes the GPU copy again on the next draw. Call after changing the vertices.
    void Changed();
    const Bounds& LocalBounds() const { return _bounds; }
    size_t SubmeshCount() const { return Submeshes.empty() ? 1 : Submeshes.size(); }
    /// Once uploaded, the range as the GPU holds it, which leaves out triangles that cover nothing.
    Submesh SubmeshAt(size_t index) const;
    /// The same in the coarsest copy whose corners moved no further than `error` (in the mesh's units); the mesh's own
    /// triangles where there is none. The copies are made as the mesh is first uploaded, if it is not skinned.
    Submesh SubmeshAt(size_t index, float error) const;
    size_t DetailLevelCount() const { return _levels.size(); }
    size_t TriangleCount() const { return IndexCount() / 3; }
    bool IsSkinned() const { return !InverseBindMatrices.empty(); }

    /// Binds the vertex array, uploading first if needed. Needs a current context.
    void Bind();
    /// Uploads now when a context is current, and binds nothing. A model's meshes do so as it loads, so that their
    /// geometry is never held twice.
    void Upload();
    /// Draws one submesh's triangles; the mesh must be bound.
    void Draw(const Submesh& range) const;

private:
    size_t IndexCount() const { return Indices.empty() ? _indexCount : Indices.size(); }

    Bounds _bounds;
    size_t _indexCount = 0;               ///< Of `Indices`, also once they are let go.
    GLenum _indexType = GL_UNSIGNED_INT;  ///< As uploaded: 16 bits where the vertices allow.
    gl::VertexArray _vao;
    gl::Buffer _vertexBuffer, _indexBuffer;
    bool _dirty = true;
    std::vector<Submesh> _ranges;      ///< Each submesh's, as uploaded.
    std::vector<DetailLevel> _levels;  ///< The finest first; a mesh changed after its first upload has none.
};

/// Attribute slots shared by the mesh and every shader.
namespace Attribute {
inline constexpr GLuint Position = 0, Normal = 1, Uv = 2, Color = 3, Joints = 4, Weights = 5;
}

}  // namespace bly
