// Street furniture and plants: trees, street lamps, a festive tree, fences, signs, a fuel station.

#include <cctype>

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
    const float lift = p.Number("lift", 0);  // metres it stands above its origin: on a raised bed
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
        // Blossom: small bright knots scattered over the upper half of each lump, in a golden-angle spiral.
        if (const std::string blossom = p.Text("blossom", ""); !blossom.empty()) {
            k.Paint(b, "Leaves", LinearFromHex(blossom));
            const int perLump = 10;
            for (int i = 0; i < 3; ++i) {
                const float r = spread * (i == 0 ? 0.95f : 0.7f);
                for (int n = 0; n < perLump; ++n) {
                    const float rise = 0.15f + 0.8f * (float(n) + 0.5f) / float(perLump);  // 0 the equator, 1 the top
                    const float turn = float(n * 137 + i * 61) * DegToRad;
                    const float across = std::sqrt(1 - rise * rise);
                    const Vec3 at =
                        lumps[i] + Vec3(std::cos(turn) * across * r, rise * r * 0.85f, std::sin(turn) * across * r);
                    BevelBox(b, at, Vec3(spread * 0.24f), spread * 0.05f);
                }
            }
        }
    }
    k.Paint(b, "Shadow");
    ShadowDecal(b, {spread * 2.2f, spread * 2.2f}, 0.015f);
    b.Apply(glm::translate(Mat4(1), Vec3(0, lift, 0)));
    k.Emit("Tree", b, root, {}, {}, {.GroundReach = height * 0.7f + lift, .GroundDark = 0.6f});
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

namespace {

/// The festive tree's shape, shared by its two models so that the string of bulbs lies on the branches.
struct FestiveShape {
    float Height, Spread;
    int Tiers;
    float TierBase(int i) const { return 0.9f + float(i) * (Height - 1.6f) / float(Tiers); }
    float TierRadius(int i) const { return Spread * (1 - 0.6f * float(i) / float(Tiers)); }
    float TierHeight(int i) const { return (Height - 0.9f) * (1.9f - 0.25f * float(i)) / float(Tiers); }
    /// The radius of tier i's outer slope at height y: from the brim at its base up to a third of it near the tip.
    float SlopeRadius(int i, float y) const {
        const float t = glm::clamp((y - TierBase(i)) / (0.85f * TierHeight(i)), 0.f, 1.f);
        return TierRadius(i) * (1 - 0.7f * t);
    }
};

FestiveShape FestiveShapeOf(Params& p) {
    FestiveShape shape{p.Number("height", 5.2f), p.Number("spread", 2.0f), p.Integer("tiers", 4)};
    if (shape.Tiers < 2 || shape.Tiers > 8) p.Fail("tiers", "expected 2 to 8");
    return shape;
}

}  // namespace

Model MakeFestiveTree(Params& p, const Palette& palette) {
    Model model;
    Maker k(model, palette);
    const std::string name = p.Text("name"), part = p.Text("part", "tree");
    const FestiveShape shape = FestiveShapeOf(p);
    const Vec4 leaves = LinearFromHex(p.Text("leaves", "#2F6E3E"));
    const Mat4 lift = glm::translate(Mat4(1), Vec3(0, p.Number("lift", 0), 0));  // on a raised bed, metres
    if (part != "tree" && part != "lights") p.Fail("part", "expected tree or lights");
    const int root = model.AddNode(name);
    if (part == "lights") {
        // One string draped round each tier in swags, a bulb at each swag's low point and at each hook. The wire is
        // the first slot and the bulbs the second, which the game steps through its colours.
        MeshBuilder wire, bulbs;
        k.Paint(wire, "TreeWire");
        k.Paint(bulbs, "TreeBulb");
        const Outline section = Circle({0, 0}, 0.025f, 4);
        const Vec2 ball[] = {{0, -0.1f}, {0.075f, -0.075f}, {0.1f, 0}, {0.075f, 0.075f}, {0, 0.1f}};
        for (int i = 0; i < shape.Tiers; ++i) {
            const int swags = std::max(3, 7 - i);
            const float hook = shape.TierBase(i) + 0.3f * shape.TierHeight(i), sag = 0.24f;
            const auto at = [&](float a) {
                const float y = hook - sag * std::abs(std::sin(a * float(swags) / 2));
                const float r = shape.SlopeRadius(i, y) + 0.08f;
                return Vec3(std::cos(a) * r, y, std::sin(a) * r);
            };
            std::vector<Vec3> ring;
            const int steps = swags * 10;
            for (int s = 0; s <= steps; ++s) ring.push_back(at(2 * Pi * float(s) / float(steps)));
            Loft(wire, section, ring);
            for (int s = 0; s < swags * 2; ++s) {
                const size_t first = bulbs.Size();
                Lathe(bulbs, ball, 6);
                Place(bulbs, first, at(Pi * float(s) / float(swags)) - Vec3(0, 0.07f, 0));
            }
        }
        MeshBuilder lights = wire;
        lights.Append(bulbs);
        lights.Apply(lift);
        k.Emit("Lights", lights, root, {}, {}, {.Enabled = false});
        return model;
    }
    MeshBuilder b;
    // A round wooden tub with a gold band holds a short trunk.
    k.Paint(b, "Wood");
    const Vec2 tub[] = {{0, 0}, {0.75f, 0}, {0.9f, 0.6f}, {0.8f, 0.62f}, {0, 0.62f}};
    Lathe(b, tub, 12);
    k.Paint(b, "RimGold");
    const Vec2 band[] = {{0.815f, 0.42f}, {0.9f, 0.42f}, {0.925f, 0.52f}, {0.84f, 0.52f}};
    Lathe(b, band, 12, true);
    k.Paint(b, "Bark");
    const Vec2 stem[] = {{0, 0.5f}, {0.18f, 0.5f}, {0.14f, shape.TierBase(0) + 0.4f}, {0, shape.TierBase(0) + 0.5f}};
    Lathe(b, stem, 8);
    // Tiers of drooping branches, each brim hanging below the slope of the one above.
    k.Paint(b, "Leaves", leaves);
    for (int i = 0; i < shape.Tiers; ++i) {
        const float y0 = shape.TierBase(i), r = shape.TierRadius(i), h = shape.TierHeight(i);
        const Vec2 cone[] = {{0, y0 + 0.3f}, {r, y0}, {r * 0.3f, y0 + 0.85f * h}, {0, y0 + h}};
        const size_t first = b.Size();
        Lathe(b, cone, 10);
        Place(b, first, {}, AngleAxis(float(i) * 17, Axis::Up));
    }
    // A five-pointed star stands on the top, seen flat from the front and the back.
    k.Paint(b, "TreeStar");
    const float top = shape.TierBase(shape.Tiers - 1) + shape.TierHeight(shape.Tiers - 1);
    Outline star;
    for (int s = 0; s < 10; ++s) {
        const float a = (90 + 36 * float(s)) * DegToRad, r = s % 2 ? 0.16f : 0.38f;
        star.push_back({std::cos(a) * r, top + 0.3f + std::sin(a) * r});
    }
    const size_t first = b.Size();
    ExtrudeX(b, star, -0.06f, 0.06f, 0.02f);
    Place(b, first, {}, AngleAxis(90, Axis::Up));
    b.Apply(lift);
    k.Emit("Tree", b, root, {}, {}, {.GroundReach = 1.2f, .GroundDark = 0.6f});
    // The glow the bulbs throw on the ground at night; it draws nothing by day.
    MeshBuilder pool;
    k.Paint(pool, "LampPool");
    LightPool(pool, {0, 0.04f, 0}, shape.Spread * 2.2f);
    k.Paint(pool, "Shadow");
    ShadowDecal(pool, {shape.Spread * 1.6f, shape.Spread * 1.6f}, 0.02f);
    pool.Apply(lift);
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

namespace {

/// Paints a sign's legend onto its face, centred at (0, 0) with the face at z = `front`: digits in bold segments,
/// "!" for a warning, "H" for a hospital. `height` is a character's height. The face is read from in front (+z),
/// looking back along -z, where the reader's right is -x.
void SignLegend(MeshBuilder& b, const std::string& legend, float height, float front) {
    const float w = height * 0.56f, t = height * 0.16f, gap = height * 0.18f, depth = 0.008f;
    const float z = front + depth / 2;
    // Seven segments, a (top) to g (middle), of a character centred at x; b and c on the reader's right.
    const auto segment = [&](float x, char which) {
        const float hw = -w / 2, hh = height / 2;
        switch (which) {
            case 'a':
                BevelBox(b, {x, hh - t / 2, z}, {w, t, depth}, 0);
                break;
            case 'd':
                BevelBox(b, {x, -hh + t / 2, z}, {w, t, depth}, 0);
                break;
            case 'g':
                BevelBox(b, {x, 0, z}, {w, t, depth}, 0);
                break;
            case 'b':
                BevelBox(b, {x + hw + t / 2, hh / 2, z}, {t, hh, depth}, 0);
                break;
            case 'c':
                BevelBox(b, {x + hw + t / 2, -hh / 2, z}, {t, hh, depth}, 0);
                break;
            case 'e':
                BevelBox(b, {x - hw - t / 2, -hh / 2, z}, {t, hh, depth}, 0);
                break;
            case 'f':
                BevelBox(b, {x - hw - t / 2, hh / 2, z}, {t, hh, depth}, 0);
                break;
        }
    };
    static const char* const Digits[] = {"abcdef", "bc",     "abdeg", "abcdg",   "bcfg",
                                         "acdfg",  "acdefg", "abc",   "abcdefg", "abcdfg"};
    const float pitch = w + gap, start = pitch * float(legend.size() - 1) / 2;
    for (size_t i = 0; i < legend.size(); ++i) {
        const float x = start - pitch * float(i);
        const char c = legend[i];
        if (c >= '0' && c <= '9') {
            for (const char* seg = Digits[c - '0']; *seg; ++seg) segment(x, *seg);
        } else if (c == 'H') {
            for (const char seg : {'b', 'c', 'e', 'f', 'g'}) segment(x, seg);
        } else if (c == '!') {
            BevelBox(b, {x, height * 0.12f, z}, {t, height * 0.7f, depth}, 0);
            BevelBox(b, {x, -height / 2 + t / 2, z}, {t, t, depth}, 0);
        }
    }
}

}  // namespace

Model MakeSign(Params& p, const Palette& palette) {
    Model model;
    Maker k(model, palette);
    const std::string name = p.Text("name"), shape = p.Text("shape", "circle");
    const std::string face = p.Text("face", "SignBlue"), border = p.Text("border", "SignWhite");
    const float size = p.Number("size", 0.7f), height = p.Number("height", 2.4f);
    const float aspect = p.Number("aspect", 1.4f);  // a plate's width over its height
    const std::string legend = p.Text("legend", ""), ink = p.Text("ink", "Plastic");
    for (const char c : legend)
        if (!std::isdigit(static_cast<unsigned char>(c)) && c != 'H' && c != '!')
            p.Fail("legend", "expected digits, H or !");
    Outline outline;
    if (shape == "circle")
        outline = Circle({0, 0}, size * 0.5f, 20);
    else if (shape == "triangle")
        outline = Circle({0, 0}, size * 0.6f, 3);
    else if (shape == "octagon")
        outline = Circle({0, 0}, size * 0.54f, 8);
    else if (shape == "rect")
        outline = CutRectangle({0, 0}, {size * aspect, size}, 0.04f);
    else if (shape == "diamond")
        outline = Circle({0, 0}, size * 0.6f, 4);
    else
        p.Fail("shape", "expected circle, triangle, octagon, rect or diamond");
    if (shape == "triangle" || shape == "octagon") {
        // Point up, flat bottom.
        const float turn = shape == "triangle" ? 90.f : 22.5f;
        for (auto& v : outline) v = glm::vec2(glm::rotate(Mat4(1), turn * DegToRad, Vec3(0, 0, 1)) * Vec4(v, 0, 0));
    }
    // A triangle's middle sits a little low on its post, as its wide foot does.
    const float middle = shape == "triangle" ? -size * 0.1f : 0;
    for (auto& v : outline) v.y += middle;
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
    if (!legend.empty()) {
        k.Paint(plate, ink);
        // A warning triangle's centre sits low in it; two digits fill a round plate's middle.
        const float tall = shape == "triangle" ? size * 0.32f : size * (legend.size() > 1 ? 0.4f : 0.5f);
        first = plate.Size();
        SignLegend(plate, legend, tall, 0.026f);
        Place(plate, first, {0, middle - (shape == "triangle" ? size * 0.04f : 0), 0});
    }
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
