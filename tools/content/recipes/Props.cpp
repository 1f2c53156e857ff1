// Street furniture and plants: trees, street lamps, fences, signs, a fuel station.

#include "recipes/Maker.h"

namespace bly::content {

namespace {

void Place(MeshBuilder& b, size_t first, const Vec3& at, const Quat& turn = {}) {
    b.Apply(glm::translate(Mat4(1), at) * glm::mat4_cast(turn), first);
}

}  // namespace

Model MakeTree(Params& p, const Palette& palette) {
    Model model;
    Maker k(model, palette);
    const std::string name = p.Text("name"), kind = p.Text("kind", "round");
    const float height = p.Number("height", 6), spread = p.Number("spread", 2.2f);
    const Vec4 leaves = LinearFromHex(p.Text("leaves", "#5C9E3C"));
    if (kind != "round" && kind != "conifer" && kind != "bush") p.Fail("kind", "expected round, conifer or bush");
    const int root = model.AddNode(name);
    MeshBuilder b;
    k.Paint(b, "Bark");
    const float trunk = kind == "conifer" ? height * 0.3f : kind == "bush" ? 0 : height * 0.45f;
    if (trunk > 0) {
        const Vec2 stem[] = {{0, 0}, {0.2f, 0}, {0.13f, trunk + 0.3f}, {0, trunk + 0.4f}};
        Lathe(b, stem, 8);
    }
    k.Paint(b, "Leaves", leaves);
    if (kind == "conifer") {
        const int tiers = 3;
        for (int i = 0; i < tiers; ++i) {
            const float y0 = trunk * 0.7f + float(i) * (height - trunk) / float(tiers + 1);
            const float r = spread * (1 - 0.25f * float(i));
            const Vec2 cone[] = {
                {0, y0}, {r, y0 + 0.2f}, {r * 0.35f, y0 + (height - y0) * 0.55f}, {0, y0 + (height - y0) * 0.6f}};
            Lathe(b, cone, 9);
        }
    } else {
        // A cluster of three lumpy balls reads as a crown from every side.
        // A bush's lumps sit on the ground; a tree's crown sits on its trunk.
        const float top = kind == "bush" ? spread * 0.85f : height - spread * 0.9f;
        const Vec3 lumps[] = {{0, top, 0},
                              {spread * 0.5f, top - spread * 0.4f, spread * 0.2f},
                              {-spread * 0.4f, top - spread * 0.3f, -spread * 0.35f}};
        for (int i = 0; i < 3; ++i) {
            const float r = spread * (i == 0 ? 0.95f : 0.7f);
            Outline ball;
            for (int s = 0; s <= 5; ++s) {
                const float a = (-90 + 180 * float(s) / 5) * DegToRad;
                ball.push_back({std::cos(a) * r * (s % 2 ? 1.0f : 0.93f), std::sin(a) * r * 0.85f});
            }
            ball.front().x = 0;
            ball.back().x = 0;
            const size_t first = b.Size();
            Lathe(b, ball, 8);
            Place(b, first, lumps[i], AngleAxis(float(i) * 23, Axis::Up));
        }
    }
    k.Paint(b, "Shadow");
    ShadowDecal(b, {spread * 2.2f, spread * 2.2f}, 0.015f);
    k.Emit("Tree", b, root, {}, {}, {.GroundReach = height * 0.7f, .GroundDark = 0.6f});
    return model;
}

namespace {

/// A round patch of light on the ground, brightest in the middle and gone at the rim, as a lamp throws it. Its
/// material is switched on at night and draws nothing by day.
void LightPool(MeshBuilder& b, const Vec3& centre, float radius) {
    constexpr int Sides = 16;
    const float rings[] = {0, 0.45f, 1};
    const float strength[] = {1, 0.6f, 0};
    const Vec3 up{0, 1, 0};
    const auto at = [&](int ring, int side) {
        const float a = 2 * Pi * float(side) / Sides;
        return centre + Vec3(std::cos(a), 0, std::sin(a)) * (radius * rings[ring]);
    };
    const size_t first = b.Size();
    for (int side = 0; side < Sides; ++side) {
        b.AddTriangleFacing(at(0, 0), at(1, side), at(1, side + 1), up);
        b.AddQuadFacing(at(1, side), at(2, side), at(2, side + 1), at(1, side + 1), up);
    }
    for (size_t t = first; t < b.Size(); ++t)
        for (auto& corner : b.EditTriangles()[t].Corners) {
            const float d = glm::length(Vec2(corner.Position.x - centre.x, corner.Position.z - centre.z)) / radius;
            corner.Tint.a = d < rings[1] ? glm::mix(strength[0], strength[1], d / rings[1])
                                         : glm::mix(strength[1], strength[2], (d - rings[1]) / (1 - rings[1]));
        }
}

}  // namespace

Model MakeStreetLamp(Params& p, const Palette& palette) {
    Model model;
    Maker k(model, palette);
    const std::string name = p.Text("name");
    const float height = p.Number("height", 6), reach = p.Number("reach", 1.4f);
    const bool twin = p.Flag("twin", false);
    const int root = model.AddNode(name);
    MeshBuilder b;
    k.Paint(b, "LampPost");
    const Vec2 pole[] = {{0, 0}, {0.16f, 0}, {0.16f, 0.5f}, {0.08f, 0.6f}, {0.06f, height}, {0, height + 0.05f}};
    Lathe(b, pole, 10);
    const Outline tube = Circle({0, 0}, 0.045f, 6);
    for (float side : twin ? std::vector<float>{-1, 1} : std::vector<float>{1}) {
        std::vector<Vec3> arm;
        for (int i = 0; i <= 6; ++i) {
            const float t = float(i) / 6;
            arm.push_back({0, height - 0.3f + std::sin(t * Pi * 0.5f) * 0.35f, side * t * reach});
        }
        Loft(b, tube, arm);
        BevelBox(b, {0, height + 0.02f, side * reach}, {0.3f, 0.14f, 0.55f}, 0.05f);
    }
    k.Emit("Post", b, root);
    for (float side : twin ? std::vector<float>{-1, 1} : std::vector<float>{1}) {
        MeshBuilder bulb;
        k.Paint(bulb, "LampBulb");
        const Vec3 at{0, height - 0.07f, side * reach};
        BevelBox(bulb, at, {0.24f, 0.05f, 0.45f}, 0.015f);
        k.Emit(side > 0 ? "Bulb" : "Bulb2", bulb, root, at);
    }
    MeshBuilder pool;
    k.Paint(pool, "LampPool");
    for (float side : twin ? std::vector<float>{-1, 1} : std::vector<float>{1})
        LightPool(pool, {0, 0.04f, side * (reach + 1)}, height * 0.8f);
    k.Emit("Pool", pool, root);
    return model;
}

Model MakeFence(Params& p, const Palette& palette) {
    Model model;
    Maker k(model, palette);
    const std::string name = p.Text("name"), kind = p.Text("kind", "picket");
    const float length = p.Number("length", 4), height = p.Number("height", 1.0f);
    const std::string material = p.Text("material", "FenceWhite");
    if (kind != "picket" && kind != "rail" && kind != "wall") p.Fail("kind", "expected picket, rail or wall");
    const int root = model.AddNode(name);
    MeshBuilder b;
    k.Paint(b, material);
    // Runs along x from 0 to `length`, so pieces join end to end.
    if (kind == "wall") {
        BevelBox(b, {length * 0.5f, height * 0.5f, 0}, {length, height, 0.3f}, 0.03f);
        k.Paint(b, "Trim");
        BevelBox(b, {length * 0.5f, height + 0.05f, 0}, {length + 0.04f, 0.1f, 0.38f}, 0.02f);
    } else {
        const float postStep = kind == "picket" ? 2.0f : 2.5f;
        const int posts = std::max(1, int(std::round(length / postStep)));
        for (int i = 0; i <= posts; ++i)
            BevelBox(b, {length * float(i) / float(posts), height * 0.5f, 0}, {0.1f, height, 0.1f}, 0.02f);
        for (float y : {height * 0.3f, height * 0.8f})
            BevelBox(b, {length * 0.5f, y, 0.06f}, {length, 0.08f, 0.03f}, 0.01f);
        if (kind == "picket") {
            const int pickets = int(length / 0.16f);
            for (int i = 0; i < pickets; ++i) {
                const float x = (float(i) + 0.5f) * length / float(pickets);
                const Outline board{{-0.035f, 0.05f},
                                    {0.035f, 0.05f},
                                    {0.035f, height * 0.9f},
                                    {0, height * 0.98f},
                                    {-0.035f, height * 0.9f}};
                const size_t first = b.Size();
                ExtrudeX(b, board, 0.08f, 0.1f, 0.004f);
                Place(b, first, {x, 0, 0}, AngleAxis(-90, Axis::Up));
            }
        }
    }
    k.Emit("Fence", b, root);
    return model;
}

Model MakeSign(Params& p, const Palette& palette) {
    Model model;
    Maker k(model, palette);
    const std::string name = p.Text("name"), shape = p.Text("shape", "circle");
    const std::string face = p.Text("face", "SignBlue"), border = p.Text("border", "SignWhite");
    const float size = p.Number("size", 0.7f), height = p.Number("height", 2.4f);
    Outline outline;
    if (shape == "circle")
        outline = Circle({0, 0}, size * 0.5f, 20);
    else if (shape == "triangle")
        outline = Circle({0, -size * 0.1f}, size * 0.6f, 3);
    else if (shape == "octagon")
        outline = Circle({0, 0}, size * 0.54f, 8);
    else if (shape == "rect")
        outline = CutRectangle({0, 0}, {size * 1.4f, size}, 0.04f);
    else if (shape == "diamond")
        outline = Circle({0, 0}, size * 0.6f, 4);
    else
        p.Fail("shape", "expected circle, triangle, octagon, rect or diamond");
    if (shape == "triangle" || shape == "octagon") {
        // Point up, flat bottom.
        const float turn = shape == "triangle" ? 90.f : 22.5f;
        for (auto& v : outline) v = glm::vec2(glm::rotate(Mat4(1), turn * DegToRad, Vec3(0, 0, 1)) * Vec4(v, 0, 0));
    }
    const int root = model.AddNode(name);
    MeshBuilder b;
    k.Paint(b, "LampPost");
    Cylinder(b, 0.04f, 0, height + size * 0.3f, 8);
    k.Emit("Post", b, root);
    MeshBuilder plate;
    // The plate faces +z: outline (u, v) = (x, y) is pushed along z.
    const Quat faceOn = AngleAxis(90, Axis::Up);
    k.Paint(plate, border);
    size_t first = plate.Size();
    ExtrudeX(plate, outline, -0.02f, 0.0f, 0.004f);
    Place(plate, first, {0, 0, 0}, faceOn);
    k.Paint(plate, face);
    first = plate.Size();
    ExtrudeX(plate, Inset(outline, size * 0.07f), -0.026f, -0.008f, 0.002f);
    Place(plate, first, {0, 0, 0}, faceOn);
    plate.Apply(glm::translate(Mat4(1), Vec3(0, height, 0.06f)));
    k.Emit("Face", plate, root, {0, height, 0.06f}, {}, {.GroundReach = 0.5f, .GroundDark = 1});
    return model;
}

Model MakeFuelStation(Params& p, const Palette& palette) {
    Model model;
    Maker k(model, palette);
    const std::string name = p.Text("name");
    const float width = p.Number("width", 14), depth = p.Number("depth", 9);
    const std::string brand = p.Text("brand", "BrandGreen");
    const int root = model.AddNode(name);
    const float canopyY = 5.0f;
    MeshBuilder canopy;
    k.Paint(canopy, "SignWhite");
    BevelBox(canopy, {0, canopyY + 0.35f, 0}, {width, 0.7f, depth}, 0.08f);
    k.Paint(canopy, brand);
    for (float s : {-1.f, 1.f})
        BevelBox(canopy, {0, canopyY + 0.35f, s * (depth * 0.5f + 0.01f)}, {width - 0.2f, 0.4f, 0.04f}, 0.01f);
    k.Paint(canopy, "CanopyLight");
    BevelBox(canopy, {0, canopyY - 0.01f, 0}, {width - 2, 0.04f, depth - 2}, 0.01f);
    k.Paint(canopy, "Metal");
    for (float sx : {-1.f, 1.f})
        for (float sz : {-1.f, 1.f})
            BevelBox(canopy, {sx * width * 0.3f, canopyY * 0.5f, sz * depth * 0.25f}, {0.35f, canopyY, 0.35f}, 0.05f);
    k.Emit("Canopy", canopy, root);
    for (int i = 0; i < 2; ++i) {
        const float x = (float(i) - 0.5f) * width * 0.6f;
        MeshBuilder pump;
        k.Paint(pump, "Kerb");
        BevelBox(pump, {x, 0.1f, 0}, {1.2f, 0.2f, 4.0f}, 0.05f);
        k.Paint(pump, "SignWhite");
        BevelBox(pump, {x, 0.95f, 0}, {0.7f, 1.5f, 0.5f}, 0.06f);
        k.Paint(pump, brand);
        BevelBox(pump, {x, 1.62f, 0}, {0.74f, 0.2f, 0.54f}, 0.03f);
        k.Paint(pump, "Screen");
        for (float s : {-1.f, 1.f}) BevelBox(pump, {x, 1.25f, s * 0.26f}, {0.4f, 0.25f, 0.02f}, 0.005f);
        k.Paint(pump, "Plastic");
        for (float s : {-1.f, 1.f}) BevelBox(pump, {x + s * 0.38f, 0.95f, 0}, {0.08f, 0.3f, 0.12f}, 0.02f);
        k.Emit("Pump" + std::to_string(i), pump, root, {x, 0, 0});
    }
    // The shop behind the pumps.
    MeshBuilder kiosk;
    kiosk.UvScale = 0.5f;
    k.Paint(kiosk, "WallPlaster");
    const float kz = -depth * 0.5f - 4.5f;
    BevelBox(kiosk, {0, 1.7f, kz}, {8, 3.4f, 5}, 0.06f);
    k.Paint(kiosk, "Window");
    BevelBox(kiosk, {0, 1.5f, kz + 2.52f}, {6, 2.0f, 0.06f}, 0.01f);
    k.Paint(kiosk, brand);
    BevelBox(kiosk, {0, 3.6f, kz}, {8.2f, 0.5f, 5.2f}, 0.04f);
    k.Emit("Kiosk", kiosk, root);
    MeshBuilder pylon;
    k.Paint(pylon, "Metal");
    BevelBox(pylon, {width * 0.5f + 2, 2.5f, depth * 0.5f}, {0.3f, 5, 0.3f}, 0.04f);
    k.Paint(pylon, brand);
    BevelBox(pylon, {width * 0.5f + 2, 5.5f, depth * 0.5f}, {1.6f, 2.2f, 0.3f}, 0.06f);
    k.Paint(pylon, "SignFace");
    BevelBox(pylon, {width * 0.5f + 2, 5.3f, depth * 0.5f}, {1.3f, 1.2f, 0.34f}, 0.02f);
    k.Emit("Pylon", pylon, root, {width * 0.5f + 2, 0, depth * 0.5f});
    return model;
}

}  // namespace bly::content
