#include "platform/render/Mesh.h"

#include <cstddef>

#include "platform/core/Assets.h"
#include "platform/render/MeshBuilder.h"

namespace bly {

std::shared_ptr<Mesh> Mesh::Load(const std::string& name) {
    if (std::shared_ptr<Mesh> builtin = MeshBuilder::Builtin(name)) return builtin;
    // Meshes of glTF models ("<model>/<mesh>") come with the model loader, which is not written yet.
    throw AssetError("mesh \"" + name + "\": not a built-in mesh (Cube, Plane, Quad, Sphere)");
}

void Mesh::Changed() {
    _bounds = {};
    if (!Vertices.empty()) {
        _bounds = {Vertices[0].Position, Vertices[0].Position};
        for (const Vertex& vertex : Vertices) _bounds.Enclose(vertex.Position);
    }
    _dirty = true;
}

Submesh Mesh::SubmeshAt(size_t index) const {
    if (Submeshes.empty()) return {0, static_cast<uint32_t>(Indices.size())};
    return Submeshes.at(index);
}

void Mesh::Bind() {
    if (!_dirty) {
        glBindVertexArray(_vao.Get());
        return;
    }
    _dirty = false;
    if (!_vao) {
        _vao = gl::MakeVertexArray();
        _vertexBuffer = gl::MakeBuffer();
        _indexBuffer = gl::MakeBuffer();
    }
    glBindVertexArray(_vao.Get());
    glBindBuffer(GL_ARRAY_BUFFER, _vertexBuffer.Get());
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(Vertices.size() * sizeof(Vertex)), Vertices.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, _indexBuffer.Get());
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(Indices.size() * sizeof(uint32_t)), Indices.data(),
                 GL_STATIC_DRAW);
    const auto offset = [](size_t bytes) { return reinterpret_cast<const void*>(bytes); };
    constexpr GLsizei stride = sizeof(Vertex);
    glEnableVertexAttribArray(Attribute::Position);
    glVertexAttribPointer(Attribute::Position, 3, GL_FLOAT, GL_FALSE, stride, offset(offsetof(Vertex, Position)));
    glEnableVertexAttribArray(Attribute::Normal);
    glVertexAttribPointer(Attribute::Normal, 3, GL_FLOAT, GL_FALSE, stride, offset(offsetof(Vertex, Normal)));
    glEnableVertexAttribArray(Attribute::Uv);
    glVertexAttribPointer(Attribute::Uv, 2, GL_FLOAT, GL_FALSE, stride, offset(offsetof(Vertex, Uv)));
    glEnableVertexAttribArray(Attribute::Color);
    glVertexAttribPointer(Attribute::Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, offset(offsetof(Vertex, Color)));
    glEnableVertexAttribArray(Attribute::Joints);
    glVertexAttribPointer(Attribute::Joints, 4, GL_UNSIGNED_BYTE, GL_FALSE, stride, offset(offsetof(Vertex, Joints)));
    glEnableVertexAttribArray(Attribute::Weights);
    glVertexAttribPointer(Attribute::Weights, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, offset(offsetof(Vertex, Weights)));
}

}  // namespace bly
