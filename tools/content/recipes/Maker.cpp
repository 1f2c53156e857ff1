/*
 * Turns finished triangle builders into placed model nodes, and supplies the outline and shadow
 * shapes and the name table that recipes draw on. Generators work in model space throughout; Emit
 * and Point convert to parent-relative positions when a node is added. A parent must therefore be
 * in the model, at its final place, before its children. The outline functions are independent of
 * any model and return plain point lists.
 */
#include "recipes/Maker.h"

namespace bly::content {

int Maker::Emit(const std::string& name, const MeshBuilder& b, int parent, const Vec3& origin, const Quat& rotation,
                const Bake& bake) {
    // Column 3 of the world matrix is the parent's position. Only that is subtracted, so a parent
    // at z = 1 and an origin at z = 3 give a local z of 2.
    const Vec3 parentAt = parent >= 0 ? Vec3(M.WorldOf(parent)[3]) : Vec3{};
    const int node = M.AddNode(name, parent, origin - parentAt, rotation);
    Mesh mesh = b.Finish(bake, origin);
    // The triangles were modelled already turned. Turning them back here lets the node's rotation
    // restore the same look while the node gains rotated axes.
    const Quat back = Inverse(rotation);
    for (auto& v : mesh.Vertices) {
        v.Position = back * v.Position;
        v.Normal = back * v.Normal;
    }
    M.SetMesh(node, std::move(mesh));
    return node;
}

int Maker::Point(const std::string& name, int parent, const Vec3& at, const Quat& rotation) {
    const Vec3 parentAt = parent >= 0 ? Vec3(M.WorldOf(parent)[3]) : Vec3{};
    return M.AddNode(name, parent, at - parentAt, rotation);
}

// Cuts the outline against the four sides in turn, each pass working on the result of the one
// before. An outline wholly outside comes back empty.
Outline Clip(std::span<const Vec2> outline, float u0, float u1, float v0, float v1) {
    Outline out(outline.begin(), outline.end());
    const auto against = [&out](auto inside, auto cross) {
        Outline next;
        for (size_t i = 0; i < out.size(); ++i) {
            const Vec2 a = out[i], b = out[(i + 1) % out.size()];
            const bool ia = inside(a), ib = inside(b);
            if (ia) next.push_back(a);
            // A crossing is computed just when one end is inside and the other outside, so the two
            // ends differ on that axis and the division below has a non-zero divisor.
            if (ia != ib) next.push_back(cross(a, b));
        }
        out = next;
    };
    const auto along = [](const Vec2& a, const Vec2& b, float t) { return a + (b - a) * t; };
    against([&](Vec2 p) { return p.x >= u0; }, [&](Vec2 a, Vec2 b) { return along(a, b, (u0 - a.x) / (b.x - a.x)); });
    // For example, an edge from x = 0 to x = 4 with u1 = 3 gives t = 0.75 and a new point at x =
    // 3.
    against([&](Vec2 p) { return p.x <= u1; }, [&](Vec2 a, Vec2 b) { return along(a, b, (u1 - a.x) / (b.x - a.x)); });
    against([&](Vec2 p) { return p.y >= v0; }, [&](Vec2 a, Vec2 b) { return along(a, b, (v0 - a.y) / (b.y - a.y)); });
    against([&](Vec2 p) { return p.y <= v1; }, [&](Vec2 a, Vec2 b) { return along(a, b, (v1 - a.y) / (b.y - a.y)); });
    // Drop repeated points that clipping leaves at corners.
    Outline clean;
    for (const Vec2& p : out)
        if (clean.empty() || glm::length(p - clean.back()) > 1e-4f) clean.push_back(p);
    while (clean.size() > 1 && glm::length(clean.front() - clean.back()) <= 1e-4f) clean.pop_back();
    return clean;
}

void ShadowDecal(MeshBuilder& b, const Vec2& size, float y) {
    // An inner rectangle at full darkness fading to nothing at the rim. One-sided: seen from above only.
    const Vec2 h = size * 0.5f, in = h * 0.7f;
    const Vec3 o[4] = {{-h.x, y, -h.y}, {h.x, y, -h.y}, {h.x, y, h.y}, {-h.x, y, h.y}};
    const Vec3 i[4] = {{-in.x, y, -in.y}, {in.x, y, -in.y}, {in.x, y, in.y}, {-in.x, y, in.y}};
    const Vec3 up{0, 1, 0};
    // The builder may already hold other triangles; the fade below starts from here and leaves
    // them untouched.
    const size_t first = b.Size();
    for (int k = 0; k < 4; ++k) {
        const int l = (k + 1) % 4;
        b.AddTriangleFacing(o[k], o[l], i[l], up);
        b.AddTriangleFacing(o[k], i[l], i[k], up);
    }
    b.AddQuadFacing(i[0], i[1], i[2], i[3], up);
    auto& triangles = b.EditTriangles();
    for (size_t t = first; t < triangles.size(); ++t)
        for (auto& corner : triangles[t].Corners) {
            // Stored positions already include the builder's transform, so it is undone before
            // comparing with the inner rectangle. For a size of 0.6 the rim at 0.3 lies beyond
            // 0.21 and turns transparent, while the inner corners keep their alpha within the
            // tolerance.
            const Vec3 local = glm::inverse(b.Transform()) * Vec4(corner.Position, 1);
            if (std::abs(local.x) > in.x + 1e-4f || std::abs(local.z) > in.y + 1e-4f) corner.Tint.a = 0;
        }
}

// Twelve points, counter-clockwise with u right and v up, starting at the foot of the lower arm.
// `width` must be less than `size`, or the arms vanish.
Outline CrossOutline(const Vec2& c, float size, float width) {
    const float a = size * 0.5f, w = width * 0.5f;
    return {c + Vec2(-w, -a), c + Vec2(w, -a), c + Vec2(w, -w), c + Vec2(a, -w), c + Vec2(a, w),   c + Vec2(w, w),
            c + Vec2(w, a),   c + Vec2(-w, a), c + Vec2(-w, w), c + Vec2(-a, w), c + Vec2(-a, -w), c + Vec2(-w, -w)};
}

const std::map<std::string, ModelGenerator>& ModelGenerators() {
    // Built once, on the first call, and shared by reference afterwards. A new generator needs an
    // entry here to be found by its recipe type.
    static const std::map<std::string, ModelGenerator> table = {
        {"van", MakeVan},
        {"car", MakeCar},
        {"wheel", MakeWheel},
        {"figure", MakeFigure},
        {"building", MakeBuilding},
        {"tree", MakeTree},
        {"streetLamp", MakeStreetLamp},
        {"festiveTree", MakeFestiveTree},
        {"fence", MakeFence},
        {"sign", MakeSign},
        {"fuelStation", MakeFuelStation},
        {"trafficLight", MakeTrafficLight},
        {"tollGate", MakeTollGate},
        {"carWash", MakeCarWash},
        {"depotExtension", MakeDepotExtension},
        {"streetItem", MakeStreetItem},
    };
    return table;
}

}  // namespace bly::content
