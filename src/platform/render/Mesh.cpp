/*
 * Finds meshes by name and moves their geometry to the GPU. `Changed` only marks the GPU's copy as
 * stale; the next `Bind` filters the triangles, adds coarser copies on the first upload, packs the
 * vertices and fills the buffers. `SubmeshAt` then gives ranges of the uploaded index buffer for
 * `Draw`. Fetch them after `Bind`, since leaving out triangles shifts where ranges start.
 */
#include "platform/render/Mesh.h"

#include <cmath>
#include <cstddef>
#include <limits>

#include "platform/core/Assets.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshDetail.h"
#include "platform/render/Model.h"

namespace bly {

std::shared_ptr<Mesh> Mesh::Load(const std::string& name) {
    if (std::shared_ptr<Mesh> builtin = MeshBuilder::Builtin(name)) return builtin;
    // "<model>/<mesh>": the model may sit in a folder of its own, so its name runs to the last '/'.
    const size_t slash = name.rfind('/');
    // Both parts must have text: "Body", "/Body" and "car/" are refused, while "cars/van/Body"
    // asks model "cars/van" for mesh "Body".
    if (slash == std::string::npos || slash == 0 || slash + 1 == name.size())
        throw AssetError("mesh \"" + name +
                         "\": neither a built-in mesh (Cube, Plane, Quad, Sphere) nor <model>/<mesh>");
    const std::shared_ptr<Model> model = LoadAsset<Model>(name.substr(0, slash));
    if (const Model::MeshEntry* entry = model->FindMesh(name.substr(slash + 1))) return entry->Geometry;
    throw AssetError("mesh \"" + name + "\": model \"" + model->Name + "\" has no mesh of that name");
}

void Mesh::Changed() {
    _bounds = {};
    if (!Vertices.empty()) {
        // The box starts at a real vertex, not at zero, or a mesh lying far from the origin would
        // have bounds stretching back to it.
        _bounds = {Vertices[0].Position, Vertices[0].Position};
        for (const Vertex& vertex : Vertices) _bounds.Enclose(vertex.Position);
    }
    _dirty = true;
}

// After an upload `_ranges` answers; before it, the ranges as authored, or one range over all the
// indices when there are no submeshes. An index past the end of either list throws
// `std::out_of_range`.
Submesh Mesh::SubmeshAt(size_t index) const {
    if (!_ranges.empty()) return _ranges.at(index);
    if (Submeshes.empty()) return {0, static_cast<uint32_t>(IndexCount())};
    return Submeshes.at(index);
}

Submesh Mesh::SubmeshAt(size_t index, float error) const {
    // Levels are stored finest first, so walking from the back meets the coarsest first. With
    // errors .1, .3 and .9, an `error` of .5 passes over .9 and takes .3; an `error` of .05 ends
    // at the mesh's own triangles.
    for (auto level = _levels.rbegin(); level != _levels.rend(); ++level)
        if (level->Error <= error) return level->Ranges.at(index);
    return SubmeshAt(index);
}

namespace {

/// A vertex as the GPU keeps it: the normal in signed bytes, which light as well as floats do.
struct PackedVertex {
    Vec3 Position;
    // The fourth byte is padding that keeps `Uv` on a four-byte boundary.
    std::array<int8_t, 4> Normal;
    Vec2 Uv;
    std::array<uint8_t, 4> Color;
};

/// The same with the skin's bones.
struct SkinnedVertex {
    // Must stay first: `Bind` uses the offsets of `PackedVertex` members for both layouts.
    PackedVertex Base;
    std::array<uint8_t, 4> Joints;
    std::array<uint8_t, 4> Weights;
};

PackedVertex Pack(const Vertex& v) {
    PackedVertex packed{v.Position, {}, v.Uv, v.Color};
    // Clamping keeps the result within -127 to 127; a component of 1.2 would otherwise give 152,
    // which a signed byte cannot hold.
    for (int axis = 0; axis < 3; ++axis)
        packed.Normal[static_cast<size_t>(axis)] = static_cast<int8_t>(std::lround(Clamp(v.Normal[axis], -1, 1) * 127));
    packed.Normal[3] = 0;
    return packed;
}

template <class T>
void UploadVertices(const std::vector<T>& vertices) {
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(T)), vertices.data(),
                 GL_STATIC_DRAW);
}

const void* Offset(size_t bytes) {
    return reinterpret_cast<const void*>(bytes);
}

}  // namespace

void Mesh::Bind() {
    if (!_dirty) {
        glBindVertexArray(_vao.Get());
        return;
    }
    _dirty = false;
    // Triangles with two corners on one point (to a micrometre) cover nothing, yet cost the driver as much as any: a
    // sphere's poles, a lathe's axis. A skin may pull such corners apart, and billboards are spread from one point, so
    // their triangles all stay.
    const Submesh whole{0, static_cast<uint32_t>(Indices.size())};
    // A mesh without submeshes counts as having one, so `_ranges` has at least one entry after an
    // upload.
    const std::span<const Submesh> own = Submeshes.empty() ? std::span(&whole, 1) : std::span(Submeshes);
    std::vector<uint32_t> indices;
    indices.reserve(Indices.size());
    _ranges.clear();
    for (const Submesh& range : own) {
        const auto first = static_cast<uint32_t>(indices.size());
        // Indices left over after the last whole triangle are skipped: a range of 7 yields
        // triangles at 0 and 3.
        for (uint32_t i = range.FirstIndex; i + 2 < range.FirstIndex + range.IndexCount; i += 3) {
            const Vec3 &a = Vertices[Indices[i]].Position, &b = Vertices[Indices[i + 1]].Position,
                       &c = Vertices[Indices[i + 2]].Position;
            const auto same = [](const Vec3& p, const Vec3& q) { return LengthSq(p - q) < 1e-12f; };
            if (!IsSkinned() && !Billboards && (same(a, b) || same(b, c) || same(a, c))) continue;
            indices.insert(indices.end(), {Indices[i], Indices[i + 1], Indices[i + 2]});
        }
        // Starts are counted in the filtered list: if the first of two six-index submeshes loses a
        // triangle, the second starts at 3 instead of 6.
        _ranges.push_back({first, static_cast<uint32_t>(indices.size()) - first});
    }
    // The coarser copies are made once: a mesh that changes after its first draw (particles) does without them.
    DetailLevels detail;
    // `_vao` is still empty only on the first upload, so this test must come before it is made.
    // The levels number their vertices and indices on from the mesh's own, which is why both are
    // appended straight after those below.
    if (!_vao && !IsSkinned() && !Billboards)
        detail = Far && Far->Submeshes.size() == _ranges.size() ? StandInLevels(Vertices, indices, _ranges, *Far)
                                                                : MakeDetailLevels(Vertices, indices, _ranges);
    // On later uploads this clears the old levels, whose ranges referred to the previous index
    // buffer.
    _levels = std::move(detail.Levels);
    if (!_vao) {
        _vao = gl::MakeVertexArray();
        _vertexBuffer = gl::MakeBuffer();
        _indexBuffer = gl::MakeBuffer();
    }
    glBindVertexArray(_vao.Get());
    // Stays bound until the attribute pointers are set, since each pointer records the buffer
    // bound at that moment.
    glBindBuffer(GL_ARRAY_BUFFER, _vertexBuffer.Get());
    const bool skinned = IsSkinned();
    GLsizei stride = sizeof(PackedVertex);
    if (skinned) {
        std::vector<SkinnedVertex> packed;
        packed.reserve(Vertices.size());
        for (const Vertex& v : Vertices) packed.push_back({Pack(v), v.Joints, v.Weights});
        UploadVertices(packed);
        stride = sizeof(SkinnedVertex);
    } else {
        std::vector<PackedVertex> packed;
        packed.reserve(Vertices.size() + detail.Vertices.size());
        for (const Vertex& v : Vertices) packed.push_back(Pack(v));
        for (const Vertex& v : detail.Vertices) packed.push_back(Pack(v));
        UploadVertices(packed);
    }
    // The vertex array remembers this binding, so it must be bound first; later draws then need
    // only the vertex array.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indexBuffer.Get());
    indices.insert(indices.end(), detail.Indices.begin(), detail.Indices.end());
    // 65536 vertices still fit, as their highest index is 65535. The coarser copies' vertices
    // count too.
    if (Vertices.size() + detail.Vertices.size() <= std::numeric_limits<uint16_t>::max() + size_t{1}) {
        const std::vector<uint16_t> narrow(indices.begin(), indices.end());
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(narrow.size() * sizeof(uint16_t)), narrow.data(),
                     GL_STATIC_DRAW);
        _indexType = GL_UNSIGNED_SHORT;
    } else {
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)),
                     indices.data(), GL_STATIC_DRAW);
        _indexType = GL_UNSIGNED_INT;
    }
    glEnableVertexAttribArray(Attribute::Position);
    glVertexAttribPointer(Attribute::Position, 3, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(PackedVertex, Position)));
    glEnableVertexAttribArray(Attribute::Normal);
    glVertexAttribPointer(Attribute::Normal, 3, GL_BYTE, GL_TRUE, stride, Offset(offsetof(PackedVertex, Normal)));
    glEnableVertexAttribArray(Attribute::Uv);
    glVertexAttribPointer(Attribute::Uv, 2, GL_FLOAT, GL_FALSE, stride, Offset(offsetof(PackedVertex, Uv)));
    glEnableVertexAttribArray(Attribute::Color);
    glVertexAttribPointer(Attribute::Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          Offset(offsetof(PackedVertex, Color)));
    if (skinned) {
        glEnableVertexAttribArray(Attribute::Joints);
        // Not normalised, so joint 7 reaches the shader as 7.0; the weights below are, so 255
        // becomes 1.0.
        glVertexAttribPointer(Attribute::Joints, 4, GL_UNSIGNED_BYTE, GL_FALSE, stride,
                              Offset(offsetof(SkinnedVertex, Joints)));
        glEnableVertexAttribArray(Attribute::Weights);
        glVertexAttribPointer(Attribute::Weights, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                              Offset(offsetof(SkinnedVertex, Weights)));
    } else {
        // The same vertex array may have served a skinned upload earlier, which would have left
        // these slots on.
        glDisableVertexAttribArray(Attribute::Joints);
        glDisableVertexAttribArray(Attribute::Weights);
    }
    if (!KeepAfterUpload) {
        // Saved before the indices go, because `IndexCount` falls back to it once `Indices` is
        // empty.
        _indexCount = Indices.size();
        // New empty vectors: assigning `{}` would empty them and keep their memory.
        Vertices = std::vector<Vertex>();
        Indices = std::vector<uint32_t>();
        Far.reset();
    }
}

void Mesh::Upload() {
    // Without a context the mesh stays dirty, and the first `Bind` uploads it instead.
    if (!_dirty || !gl::HasContext()) return;
    Bind();
    glBindVertexArray(0);
}

void Mesh::Draw(const Submesh& range) const {
    const size_t indexSize = _indexType == GL_UNSIGNED_SHORT ? sizeof(uint16_t) : sizeof(uint32_t);
    // Ranges count indices but GL wants bytes: a start of 300 is byte 600 with 16-bit indices and
    // 1200 with 32-bit ones.
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(range.IndexCount), _indexType,
                   Offset(static_cast<size_t>(range.FirstIndex) * indexSize));
}

}  // namespace bly
