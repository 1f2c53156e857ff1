#include "platform/render/Mesh.h"

#include <cstddef>

#include "platform/core/Assets.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/Model.h"

namespace bly {

std::shared_ptr<Mesh> Mesh::Load(const std::string& name) {
    if (std::shared_ptr<Mesh> builtin = MeshBuilder::Builtin(name)) return builtin;
    // "<model>/<mesh>": the model may sit in a folder of its own, so its name runs to the last '/'.
    const size_t slash = name.rfind('/');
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
