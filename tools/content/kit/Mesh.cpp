/*
 * Collects loose triangles and turns them into an indexed mesh with smooth normals, box-projected
 * texture coordinates and baked light. The Add methods place corners with the current transform
 * and copy the current paint settings; MirrorX, Apply and Append work on triangles already stored.
 * Finish then finds the faces that meet at each point, builds a vertex per corner and merges equal
 * ones, without changing the builder. Triangles wind so that their cross product points outward,
 * and each step that mirrors geometry swaps two corners to keep it so.
 */
#include "kit/Mesh.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <stdexcept>
#include <unordered_map>

namespace bly::content {

namespace {

constexpr float WeldStep = 1e-4f;  // metres: corners closer than this are one point

// A position rounded to the weld grid. Points are one when they round to the same cell on all
// three axes: 1.00002 and 1.00004 both give 10000. Coordinates must stay within about 214 km to
// fit 32 bits.
struct Key {
    std::array<int32_t, 3> Cell;
    bool operator==(const Key&) const = default;
};
// Equality is decided by Key, so clashing hashes cost time but never merge points.
struct KeyHash {
    size_t operator()(const Key& k) const {
        return (size_t(uint32_t(k.Cell[0])) * 73856093u) ^ (size_t(uint32_t(k.Cell[1])) * 19349663u) ^
               (size_t(uint32_t(k.Cell[2])) * 83492791u);
    }
};

Key KeyOf(const Vec3& p) {
    return {{int32_t(std::lround(p.x / WeldStep)), int32_t(std::lround(p.y / WeldStep)),
             int32_t(std::lround(p.z / WeldStep))}};
}

// The result's w is dropped without a division, so this suits affine matrices, not projections.
Vec3 Place(const Mat4& m, const Vec3& p) {
    return Vec3(m * Vec4(p, 1));
}

// Texture coordinates projected along the face's main axis, so that small tiling textures keep their size.
Vec2 BoxUv(const Vec3& p, const Vec3& faceNormal, float scale) {
    // The sign of the normal reverses one axis, so opposite faces show the texture the same way
    // round from outside. Ties go to x, then y. At a scale of 0.5, a 2 metre wall spans one
    // repeat.
    const Vec3 a = glm::abs(faceNormal);
    if (a.x >= a.y && a.x >= a.z) return Vec2(faceNormal.x > 0 ? -p.z : p.z, -p.y) * scale;
    if (a.y >= a.z) return Vec2(p.x, faceNormal.y > 0 ? p.z : -p.z) * scale;
    return Vec2(faceNormal.z > 0 ? p.x : -p.x, -p.y) * scale;
}

// Unlike `Normalized`, keeps the direction of the tiny normals that small bevels have.
Vec3 Unit(const Vec3& v) {
    const float length = glm::length(v);
    return length > 0 ? v / length : Vec3{};
}

int Quantise(float v, float step) {
    return int(std::lround(v / step));
}

}  // namespace

// Counts the full mesh alone; the far primitives reuse some of the same triangles.
size_t Mesh::TriangleCount() const {
    size_t n = 0;
    for (const auto& p : Primitives) n += p.Indices.size() / 3;
    return n;
}

Bounds Mesh::Box() const {
    // An empty mesh gives a default box. Otherwise the box grows from the first vertex, so the
    // origin is not drawn in by mistake.
    if (Vertices.empty()) return {};
    Bounds box{Vertices[0].Position, Vertices[0].Position};
    for (const auto& v : Vertices) {
        box.Min = glm::min(box.Min, v.Position);
        box.Max = glm::max(box.Max, v.Position);
    }
    return box;
}

void MeshBuilder::AddTriangle(const Vec3& a, const Vec3& b, const Vec3& c) {
    Triangle t;
    // A negative determinant means the transform mirrors, which would turn the face inside out;
    // swapping b and c turns it back.
    const bool flipped = glm::determinant(Mat3(_transform)) < 0;
    const Vec3 pa = Place(_transform, a), pb = Place(_transform, flipped ? c : b),
               pc = Place(_transform, flipped ? b : c);
    // Tint, bones and the settings below are copied now, so changing them later affects only later
    // triangles.
    t.Corners = {Corner{pa, Tint, Bones}, Corner{pb, Tint, Bones}, Corner{pc, Tint, Bones}};
    t.Material = Material;
    t.UvScale = UvScale;
    t.Crease = Crease;
    t.NearOnly = NearOnly;
    _triangles.push_back(t);
}

void MeshBuilder::AddQuad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d) {
    // Split along the shorter diagonal, which keeps bent quads closer to their corners.
    if (LengthSq(a - c) <= LengthSq(b - d)) {
        AddTriangle(a, b, c);
        AddTriangle(a, c, d);
    } else {
        AddTriangle(a, b, d);
        AddTriangle(b, c, d);
    }
}

void MeshBuilder::AddQuadFacing(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Vec3& outward) {
    // Adding the normals of both halves gives a fair direction even for a bent quad. The test runs
    // before the transform, so outward is in the same space as the corners. Listing the corners
    // backwards turns the face over.
    const Vec3 n = Cross(b - a, c - a) + Cross(c - a, d - a);
    if (Dot(n, outward) >= 0)
        AddQuad(a, b, c, d);
    else
        AddQuad(d, c, b, a);
}

void MeshBuilder::AddTriangleFacing(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& outward) {
    if (Dot(Cross(b - a, c - a), outward) >= 0)
        AddTriangle(a, b, c);
    else
        AddTriangle(a, c, b);
}

void MeshBuilder::MirrorX(size_t first) {
    // The end is fixed first because the loop itself appends. The triangle is copied by value, as
    // push_back may move the storage. Copies keep their source's material, tint and bones.
    const size_t end = _triangles.size();
    for (size_t i = first; i < end; ++i) {
        Triangle t = _triangles[i];
        for (auto& c : t.Corners) c.Position.x = -c.Position.x;
        std::swap(t.Corners[1], t.Corners[2]);
        _triangles.push_back(t);
    }
}

// Moves triangles already stored, from first to the end, on top of the transform they were added
// with.
void MeshBuilder::Apply(const Mat4& transform, size_t first) {
    const bool flipped = glm::determinant(Mat3(transform)) < 0;
    for (size_t i = first; i < _triangles.size(); ++i) {
        auto& t = _triangles[i];
        for (auto& c : t.Corners) c.Position = Place(transform, c.Position);
        if (flipped) std::swap(t.Corners[1], t.Corners[2]);
    }
}

// The triangles come over as they were placed; this builder's transform is not applied. The other
// builder must not be this one, since inserting may move the range being read.
void MeshBuilder::Append(const MeshBuilder& other) {
    _triangles.insert(_triangles.end(), other._triangles.begin(), other._triangles.end());
}

float BakedLight(const Vec3& position, const Vec3& normal, const Bake& bake) {
    if (!bake.Enabled) return 1;
    static const Vec3 sun = Normalized(Vec3(0.35f, 0.85f, -0.4f));
    const float sky = 0.5f + 0.5f * normal.y;
    const float direct = std::max(0.f, Dot(normal, sun));
    // Expects a unit normal. Facing straight down gives 0.5; facing up gives 0.5 + 0.32 + about
    // 0.24, which the last line caps at 1.
    const float light = 0.5f + 0.32f * sky + 0.28f * direct;
    const float height = Clamp01((position.y - bake.GroundY) / bake.GroundReach);
    // A smooth step from GroundDark at GroundY to full light at GroundY + GroundReach; halfway up,
    // it is exactly midway between them.
    const float ground = Lerp(bake.GroundDark, 1.f, height * height * (3 - 2 * height));
    return std::min(1.f, light * ground);
}

Vec4 LinearFromHex(const std::string& hex) {
    std::string digits = hex;
    if (!digits.empty() && digits[0] == '#') digits.erase(0, 1);
    if (digits.size() != 6 && digits.size() != 8) throw std::invalid_argument("not a colour: " + hex);
    Vec4 out{1, 1, 1, 1};
    for (size_t i = 0; i < digits.size() / 2; ++i) {
        size_t used = 0;
        const int value = std::stoi(digits.substr(i * 2, 2), &used, 16);
        // stoi stops at the first bad character, so "1g" would pass as 1 without this check. With
        // no valid digit at all it throws invalid_argument itself.
        if (used != 2) throw std::invalid_argument("not a colour: " + hex);
        const float s = value / 255.f;
        // Colour channels go from sRGB to linear, so 80 becomes 128 / 255 = 0.502 and then about
        // 0.216. Alpha, the fourth pair, is already linear.
        out[int(i)] = i == 3 ? s : (s <= 0.04045f ? s / 12.92f : std::pow((s + 0.055f) / 1.055f, 2.4f));
    }
    return out;
}

Mesh MeshBuilder::Finish(const Bake& bake, const Vec3& origin) const {
    const size_t count = _triangles.size();
    std::vector<Vec3> faceNormal(count);
    std::vector<float> faceArea(count);
    std::unordered_map<Key, std::vector<uint32_t>, KeyHash> around;
    for (size_t i = 0; i < count; ++i) {
        const auto& c = _triangles[i].Corners;
        const Vec3 n = Cross(c[1].Position - c[0].Position, c[2].Position - c[0].Position);
        faceArea[i] = Length(n) * 0.5f;
        faceNormal[i] = Unit(n);
        // Slivers have no dependable normal, so they neither shape their neighbours nor reach the
        // mesh.
        if (faceArea[i] < 1e-10f) continue;
        for (const auto& corner : c) {
            auto& list = around[KeyOf(corner.Position)];
            // Two corners of one triangle can share a cell. Since i only rises, its own entry
            // would be last, and this test keeps its normal from counting twice.
            if (list.empty() || list.back() != i) list.push_back(uint32_t(i));
        }
    }

    Mesh mesh;
    std::map<int, size_t> slot;  // material -> index into Primitives, in material order
    // Materials are gathered first and numbered afterwards, so primitives follow the material
    // number, not the order of adding.
    for (const auto& t : _triangles) slot.emplace(t.Material, 0);
    for (auto& [material, index] : slot) {
        index = mesh.Primitives.size();
        mesh.Primitives.push_back({material, {}});
    }
    const bool far = std::any_of(_triangles.begin(), _triangles.end(), [](const Triangle& t) { return t.NearOnly; });
    if (far) {
        // Copied while the index lists are still empty, so a slot number fits both lists.
        mesh.FarPrimitives = mesh.Primitives;
        mesh.FarError = FarError;
    }

    using VertexKey = std::array<int, 17>;
    std::map<VertexKey, uint32_t> unique;
    for (size_t i = 0; i < count; ++i) {
        if (faceArea[i] < 1e-10f) continue;
        const auto& t = _triangles[i];
        // Faces whose normals differ by no more than the crease angle are blended, larger ones
        // weighing more. At 30 degrees the limit is 0.866, so a cube's edge, with a dot product of
        // 0, stays sharp. The small slack below lets coplanar faces match despite rounding.
        const float creaseCos = std::cos(t.Crease * DegToRad);
        std::array<uint32_t, 3> index{};
        for (int k = 0; k < 3; ++k) {
            const auto& corner = t.Corners[k];
            Vec3 sum{};
            for (uint32_t other : around[KeyOf(corner.Position)])
                if (Dot(faceNormal[other], faceNormal[i]) >= creaseCos - 1e-5f)
                    sum += faceNormal[other] * faceArea[other];
            Vertex v;
            v.Normal = Unit(sum);
            // Opposing faces can cancel out under a wide crease; the face's own normal then stands
            // in.
            if (LengthSq(v.Normal) == 0) v.Normal = faceNormal[i];
            // Only the stored position is moved by the origin. Texture coordinates and light use
            // the place before that shift.
            v.Position = corner.Position - origin;
            v.Uv = BoxUv(corner.Position, faceNormal[i], t.UvScale);
            const float light = BakedLight(corner.Position, v.Normal, bake);
            v.Color = Vec4(Vec3(corner.Tint) * light, corner.Tint.a);
            v.Bones = corner.Bones;

            // Corners become one vertex only if position, normal, colour, texture coordinates and
            // bones all agree after rounding; the first one's exact values are kept. The four
            // joint numbers are packed into one int, a byte each.
            VertexKey key{Quantise(v.Position.x, WeldStep),
                          Quantise(v.Position.y, WeldStep),
                          Quantise(v.Position.z, WeldStep),
                          Quantise(v.Normal.x, 1e-3f),
                          Quantise(v.Normal.y, 1e-3f),
                          Quantise(v.Normal.z, 1e-3f),
                          Quantise(v.Color.r, 1e-3f),
                          Quantise(v.Color.g, 1e-3f),
                          Quantise(v.Color.b, 1e-3f),
                          Quantise(v.Color.a, 1e-3f),
                          Quantise(v.Uv.x, 1e-4f),
                          Quantise(v.Uv.y, 1e-4f),
                          int(corner.Bones.Joints[0] | corner.Bones.Joints[1] << 8 | corner.Bones.Joints[2] << 16 |
                              corner.Bones.Joints[3] << 24),
                          Quantise(corner.Bones.Weights.x, 1e-3f),
                          Quantise(corner.Bones.Weights.y, 1e-3f),
                          Quantise(corner.Bones.Weights.z, 1e-3f),
                          Quantise(corner.Bones.Weights.w, 1e-3f)};
            const auto [it, added] = unique.emplace(key, uint32_t(mesh.Vertices.size()));
            if (added) mesh.Vertices.push_back(v);
            index[k] = it->second;
        }
        // Merging can collapse a thin triangle to a line, which is dropped here.
        if (index[0] == index[1] || index[1] == index[2] || index[0] == index[2]) continue;
        auto& indices = mesh.Primitives[slot[t.Material]].Indices;
        indices.insert(indices.end(), index.begin(), index.end());
        // The far list points at the same vertices and merely skips the near-only triangles. A
        // material used by those alone keeps an empty entry.
        if (far && !t.NearOnly) {
            auto& farIndices = mesh.FarPrimitives[slot[t.Material]].Indices;
            farIndices.insert(farIndices.end(), index.begin(), index.end());
        }
    }
    return mesh;
}

}  // namespace bly::content
