/*
 * Appends simple shapes to a mesh held by reference. The flat-sided shapes work out corners and
 * leave the writing to `Face`, while `Sphere` lays out its own grid of vertices. Both number their
 * indices from the vertex count they find, so calls can be chained and earlier geometry stays
 * intact. The shape methods do not call `Mesh::Changed`; whoever uses them must do so at the end,
 * as `Builtin` does, or the bounds and the GPU's copy stay old.
 */
#include "platform/render/MeshBuilder.h"

namespace bly {
namespace {

std::array<uint8_t, 4> Bytes(const Color& color) {
    // Clamped before scaling, so an over-bright 1.5 becomes 255 instead of overflowing the byte;
    // .5 becomes 128.
    const auto byte = [](float v) { return static_cast<uint8_t>(std::lround(Clamp01(v) * 255)); };
    return {byte(color.R), byte(color.G), byte(color.B), byte(color.A)};
}

}  // namespace

// The normal is stored as given, not worked out from the corners, so it has to agree with their
// winding. Texture coordinates run from zero at `a` to `uvSize` at `c`.
MeshBuilder& MeshBuilder::Face(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Vec3& normal,
                               const Color& color, Vec2 uvSize) {
    const auto base = static_cast<uint32_t>(_mesh.Vertices.size());
    const std::array<uint8_t, 4> rgba = Bytes(color);
    const Vec2 uvs[4] = {{0, 0}, {uvSize.x, 0}, {uvSize.x, uvSize.y}, {0, uvSize.y}};
    const Vec3 corners[4] = {a, b, c, d};
    for (int i = 0; i < 4; ++i) {
        Vertex vertex;
        vertex.Position = corners[i];
        vertex.Normal = normal;
        vertex.Uv = uvs[i];
        vertex.Color = rgba;
        _mesh.Vertices.push_back(vertex);
    }
    // Two triangles share the diagonal from `a` to `c` and keep the corners' winding. In a mesh
    // that already has 8 vertices they are 8, 9, 10 and 8, 10, 11.
    for (uint32_t index : {0u, 1u, 2u, 0u, 2u, 3u}) _mesh.Indices.push_back(base + index);
    return *this;
}

MeshBuilder& MeshBuilder::Box(const Vec3& centre, const Vec3& size, const Color& color, float uvScale) {
    const Vec3 h = size * .5f;
    const Vec3 c = centre;
    // With a `uvScale` of .5, a face 4 wide and 2 high repeats the texture 2 by 1 times. Each face
    // has its own four vertices, 24 in all, since a box corner needs three different normals.
    const auto uv = [&](float width, float height) {
        return uvScale > 0 ? Vec2{width * uvScale, height * uvScale} : Vec2{1, 1};
    };
    // Seen from outside, each face's corners run counter-clockwise: bottom left, bottom right, top right, top left.
    Face(c + Vec3{-h.x, -h.y, -h.z}, c + Vec3{h.x, -h.y, -h.z}, c + Vec3{h.x, h.y, -h.z}, c + Vec3{-h.x, h.y, -h.z},
         {0, 0, -1}, color, uv(size.x, size.y));  // back, facing -z
    Face(c + Vec3{h.x, -h.y, h.z}, c + Vec3{-h.x, -h.y, h.z}, c + Vec3{-h.x, h.y, h.z}, c + Vec3{h.x, h.y, h.z},
         {0, 0, 1}, color, uv(size.x, size.y));  // front, +z
    // The side faces run along z, so their texture width comes from `size.z`.
    Face(c + Vec3{-h.x, -h.y, h.z}, c + Vec3{-h.x, -h.y, -h.z}, c + Vec3{-h.x, h.y, -h.z}, c + Vec3{-h.x, h.y, h.z},
         {-1, 0, 0}, color, uv(size.z, size.y));  // left, -x
    Face(c + Vec3{h.x, -h.y, -h.z}, c + Vec3{h.x, -h.y, h.z}, c + Vec3{h.x, h.y, h.z}, c + Vec3{h.x, h.y, -h.z},
         {1, 0, 0}, color, uv(size.z, size.y));  // right, +x
    Face(c + Vec3{-h.x, h.y, -h.z}, c + Vec3{h.x, h.y, -h.z}, c + Vec3{h.x, h.y, h.z}, c + Vec3{-h.x, h.y, h.z},
         {0, 1, 0}, color, uv(size.x, size.z));  // top
    Face(c + Vec3{-h.x, -h.y, h.z}, c + Vec3{h.x, -h.y, h.z}, c + Vec3{h.x, -h.y, -h.z}, c + Vec3{-h.x, -h.y, -h.z},
         {0, -1, 0}, color, uv(size.x, size.z));  // bottom
    return *this;
}

MeshBuilder& MeshBuilder::Plane(const Vec3& centre, const Vec2& size, const Color& color, float tiles) {
    const Vec2 h = size * .5f;
    // `size.y` is the extent along z here; the whole rectangle lies at the height of `centre`.
    return Face(centre + Vec3{-h.x, 0, -h.y}, centre + Vec3{h.x, 0, -h.y}, centre + Vec3{h.x, 0, h.y},
                centre + Vec3{-h.x, 0, h.y}, {0, 1, 0}, color, {tiles, tiles});
}

MeshBuilder& MeshBuilder::Quad(const Vec3& centre, const Vec2& size, const Color& color) {
    const Vec2 h = size * .5f;
    return Face(centre + Vec3{-h.x, -h.y, 0}, centre + Vec3{h.x, -h.y, 0}, centre + Vec3{h.x, h.y, 0},
                centre + Vec3{-h.x, h.y, 0}, {0, 0, -1}, color);
}

MeshBuilder& MeshBuilder::Sphere(const Vec3& centre, float radius, int segments, const Color& color) {
    const auto base = static_cast<uint32_t>(_mesh.Vertices.size());
    // At least two rings, or there would be nothing between the poles: 24 segments give 12 rings,
    // and 3 give 2.
    const int rings = std::max(segments / 2, 2);
    const std::array<uint8_t, 4> rgba = Bytes(color);
    for (int ring = 0; ring <= rings; ++ring) {
        const float pitch = Pi * static_cast<float>(ring) / static_cast<float>(rings);
        // Runs one past the last segment: the extra column repeats the first one's positions with
        // u at 1 instead of 0, so the last strip does not squeeze the whole texture in backwards.
        // 24 segments make 25 by 13 vertices.
        for (int segment = 0; segment <= segments; ++segment) {
            const float yaw = 2 * Pi * static_cast<float>(segment) / static_cast<float>(segments);
            // The cosine is negated so that ring 0 is the bottom pole and v grows upward.
            const Vec3 normal{std::sin(pitch) * std::sin(yaw), -std::cos(pitch), std::sin(pitch) * std::cos(yaw)};
            Vertex vertex;
            vertex.Position = centre + normal * radius;
            vertex.Normal = normal;
            vertex.Uv = {static_cast<float>(segment) / static_cast<float>(segments),
                         static_cast<float>(ring) / static_cast<float>(rings)};
            vertex.Color = rgba;
            _mesh.Vertices.push_back(vertex);
        }
    }
    const auto row = static_cast<uint32_t>(segments + 1);
    for (uint32_t ring = 0; ring < static_cast<uint32_t>(rings); ++ring) {
        for (uint32_t segment = 0; segment < static_cast<uint32_t>(segments); ++segment) {
            // `a` and `b` are neighbours on one ring, `c` and `d` the corners above them. `row`
            // counts the extra column, so it is one more than `segments`.
            const uint32_t a = base + ring * row + segment, b = a + 1, c = a + row, d = c + 1;
            // Beside a pole, one of the two triangles has no area: 48 of the 576 in a 24-segment
            // sphere. `Mesh::Bind` drops them on upload.
            for (uint32_t index : {a, c, b, b, c, d}) _mesh.Indices.push_back(index);
        }
    }
    return *this;
}

std::shared_ptr<Mesh> MeshBuilder::Builtin(const std::string& name) {
    auto mesh = std::make_shared<Mesh>();
    mesh->Name = name;
    MeshBuilder build(*mesh);
    if (name == "Cube") {
        build.Box({}, Vec3{1});
    } else if (name == "Plane") {
        build.Plane({}, {10, 10});
    } else if (name == "Quad") {
        build.Quad({}, {1, 1});
    } else if (name == "Sphere") {
        // The radius of .5 gives a sphere one unit across, as wide as the cube.
        build.Sphere({}, .5f, 24);
    } else {
        // Null means only that the name is not built in; `Mesh::Load` then looks for a model's
        // mesh.
        return nullptr;
    }
    mesh->Changed();
    return mesh;
}

}  // namespace bly
