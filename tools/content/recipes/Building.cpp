// Buildings: a block of floors with windows, a door or a shop front, a roof, and optional signs. The front looks
// along +z; the footprint is centred on the origin; the ground is y = 0.

#include "recipes/Maker.h"

namespace bly::content {

namespace {

// Deterministic "which windows are lit" pattern.
bool Lit(int a, int b, int c) {
    uint32_t h = uint32_t(a) * 73856093u ^ uint32_t(b) * 19349663u ^ uint32_t(c) * 83492791u;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return h % 100 < 45;
}

/// Leaves the sides of a box on the wall (triangles `first` to `end`) out of the copy for afar, and its top and bottom
/// too unless `level` is kept: from afar a window's frame and pane show only their fronts, while their sides cost
/// four fifths of their triangles.
void FrontOnlyAfar(MeshBuilder& b, size_t first, size_t end, const Vec3& outward, bool level = false) {
    auto& triangles = b.EditTriangles();
    for (size_t i = first; i < end; ++i) {
        const auto& c = triangles[i].Corners;
        const Vec3 n = Cross(c[1].Position - c[0].Position, c[2].Position - c[0].Position);
        triangles[i].NearOnly = Dot(n, outward) <= 0 && !(level && std::abs(n.y) > 0);
    }
}

}  // namespace

Model MakeBuilding(Params& p, const Palette& palette) {
    Model model;
    Maker k(model, palette);
    const std::string name = p.Text("name");
    const float width = p.Number("width", 10), depth = p.Number("depth", 10);
    const int floors = p.Integer("floors", 3);
    const float storey = p.Number("floorHeight", 3.2f);
    const std::string wall = p.Text("wall", "WallPlaster");
    const Vec4 tint = LinearFromHex(p.Text("tint", "#FFFFFF"));
    const std::string roof = p.Text("roof", "flat");
    const std::string ground = p.Text("ground", "door");  // door, shop, garage, entrance
    const float spacing = p.Number("windowSpacing", 2.6f);
    const std::string sign = p.Text("sign", "");
    const bool cross = p.Flag("cross", false);
    const std::string trim = p.Text("trim", "Trim");
    // A lobby recessed into the ground floor's front behind the entrance (width, height, depth); the game's template
    // brings its door and what stands inside.
    const std::vector<float> lobby = p.Numbers("lobby", {});
    if (floors < 1) p.Fail("floors", "at least one");
    if (roof != "flat" && roof != "gable") p.Fail("roof", "expected flat or gable");
    if (ground != "door" && ground != "shop" && ground != "garage" && ground != "entrance")
        p.Fail("ground", "expected door, shop, garage or entrance");
    if (!lobby.empty() && (lobby.size() != 3 || ground != "entrance"))
        p.Fail("lobby", "width, height and depth, behind an entrance");

    const int root = model.AddNode(name);
    const float height = float(floors) * storey, hx = width * 0.5f, hz = depth * 0.5f;
    MeshBuilder b;
    b.UvScale = 0.5f;
    k.Paint(b, wall, tint);
    if (lobby.empty()) {
        BevelBox(b, {0, height * 0.5f, 0}, {width, height, depth}, 0.08f);
        k.Paint(b, trim);
        BevelBox(b, {0, 0.2f, 0}, {width + 0.1f, 0.4f, depth + 0.1f}, 0.03f);  // plinth
    } else {
        // The block behind the lobby, the front slab either side of it and the slab over it; the plinth stops at
        // the doorway.
        const float lw = lobby[0], lh = lobby[1], ld = lobby[2], side = (width - lw) * 0.5f;
        BevelBox(b, {0, height * 0.5f, -ld * 0.5f}, {width, height, depth - ld}, 0.08f);
        for (float s : {-1.f, 1.f})
            BevelBox(b, {s * (lw + side) * 0.5f, height * 0.5f, hz - ld * 0.5f}, {side, height, ld}, 0.08f);
        BevelBox(b, {0, (height + lh) * 0.5f, hz - ld * 0.5f}, {lw, height - lh, ld}, 0.02f);
        k.Paint(b, trim);
        BevelBox(b, {0, 0.2f, -ld * 0.5f}, {width + 0.1f, 0.4f, depth - ld + 0.1f}, 0.03f);
        for (float s : {-1.f, 1.f})
            BevelBox(b, {s * (lw + side) * 0.5f, 0.2f, hz - ld * 0.5f + 0.025f}, {side + 0.05f, 0.4f, ld + 0.05f},
                     0.03f);
    }
    for (int f = 1; f < floors; ++f)
        BevelBox(b, {0, float(f) * storey, 0}, {width + 0.08f, 0.12f, depth + 0.08f}, 0.02f);

    // Windows on all four walls; the ground floor's front is the door or shop.
    // A window is three plain boxes (frame, glass, sill) with no face on the wall: with many of them on a wall, bevels
    // would cost more triangles than they add, and the faces against it would be drawn for nothing. Afar the frame and
    // the pane are drawn as their fronts and the sill as its front, top and bottom: the pane stands out furthest of the
    // two, and so much may the copy for afar stray.
    constexpr float sillDepth = 0.16f, paneOut = 0.09f;
    b.FarError = paneOut;
    const auto windowAt = [&](const Vec3& centre, const Vec3& outward, int f, int i) {
        const Vec3 across = Vec3(std::abs(outward.z), 0, std::abs(outward.x));
        const Vec3 thin = Vec3(std::abs(outward.x), 0, std::abs(outward.z));
        const Vec3 size = across * 1.2f + Vec3(0, 1.5f, 0) + thin * 0.06f;
        const size_t frame = b.Size();
        k.Paint(b, trim);
        WallBox(b, centre + outward * 0.03f, size + across * 0.16f + Vec3(0, 0.16f, 0), outward);
        const size_t sill = b.Size();
        WallBox(b, centre + outward * (sillDepth * 0.5f) + Vec3(0, -0.82f, 0),
                across * 1.5f + Vec3(0, 0.07f, 0) + thin * sillDepth, outward);
        const size_t pane = b.Size();
        k.Paint(b, Lit(f, i, int(outward.x * 3 + outward.z * 7)) ? "WindowLit" : "Window");
        WallBox(b, centre + outward * (paneOut - 0.03f), size, outward);
        FrontOnlyAfar(b, frame, sill, outward);
        FrontOnlyAfar(b, sill, pane, outward, true);
        FrontOnlyAfar(b, pane, b.Size(), outward);
    };
    for (int f = 0; f < floors; ++f) {
        const float y = float(f) * storey + storey * 0.55f;
        const int acrossX = std::max(1, int(std::floor((width - 1.2f) / spacing)));
        const int acrossZ = std::max(1, int(std::floor((depth - 1.2f) / spacing)));
        for (int i = 0; i < acrossX; ++i) {
            const float x = (float(i) - float(acrossX - 1) * 0.5f) * spacing;
            if (f > 0 || ground == "door") {
                const bool doorSpot = f == 0 && i == acrossX / 2;
                if (!doorSpot) windowAt({x, y, hz}, {0, 0, 1}, f, i);
            }
            windowAt({x, y, -hz}, {0, 0, -1}, f, i + 100);
        }
        for (int i = 0; i < acrossZ; ++i) {
            const float z = (float(i) - float(acrossZ - 1) * 0.5f) * spacing;
            windowAt({hx, y, z}, {1, 0, 0}, f, i + 200);
            windowAt({-hx, y, z}, {-1, 0, 0}, f, i + 300);
        }
    }

    // Roof.
    if (roof == "flat") {
        k.Paint(b, "RoofFlat");
        BevelBox(b, {0, height + 0.05f, 0}, {width - 0.3f, 0.1f, depth - 0.3f}, 0.02f);
        k.Paint(b, trim);
        for (float s : {-1.f, 1.f}) {
            BevelBox(b, {0, height + 0.3f, s * (hz - 0.1f)}, {width, 0.6f, 0.2f}, 0.03f);
            BevelBox(b, {s * (hx - 0.1f), height + 0.3f, 0}, {0.2f, 0.6f, depth - 0.4f}, 0.03f);
        }
        k.Paint(b, "Metal");
        BevelBox(b, {hx * 0.3f, height + 0.6f, -hz * 0.3f}, {1.6f, 1.0f, 1.2f}, 0.05f);
    } else {
        k.Paint(b, "RoofTiles");
        const float rise = std::min(width, depth) * 0.35f;
        const Outline gable{{-hz - 0.4f, height - 0.1f}, {hz + 0.4f, height - 0.1f}, {0, height + rise}};
        ExtrudeX(b, gable, -hx - 0.3f, hx + 0.3f, 0.05f);
        k.Paint(b, wall, tint);
        BevelBox(b, {hx * 0.5f, height + rise * 0.6f, -hz * 0.2f}, {0.6f, rise * 1.2f, 0.6f}, 0.04f);  // chimney
    }

    // Ground floor front.
    MeshBuilder door;
    const Vec3 doorAt{0, 0, hz};
    if (!lobby.empty()) {
        // A frame round the lobby's mouth, and the canopy with its posts over it.
        const float w = lobby[0], h = lobby[1];
        k.Paint(door, trim);
        BevelBox(door, {0, h + 0.08f, hz + 0.04f}, {w + 0.3f, 0.16f, 0.1f}, 0.02f);
        for (float s : {-1.f, 1.f})
            BevelBox(door, {s * (w * 0.5f + 0.07f), h * 0.5f, hz + 0.04f}, {0.14f, h, 0.1f}, 0.02f);
        BevelBox(door, {0, h + 0.16f, hz + 0.8f}, {w + 1.4f, 0.12f, 1.6f}, 0.03f);
        for (float s : {-1.f, 1.f}) {
            const size_t first = door.Size();
            Cylinder(door, 0.08f, 0, h + 0.1f, 10);
            door.Apply(glm::translate(Mat4(1), Vec3(s * (w * 0.5f + 0.5f), 0, hz + 1.4f)), first);
        }
    } else if (ground == "door" || ground == "entrance") {
        const float w = ground == "entrance" ? 2.4f : 1.1f;
        k.Paint(door, trim);
        BevelBox(door, {0, 1.15f, hz + 0.04f}, {w + 0.3f, 2.45f, 0.08f}, 0.02f);
        k.Paint(door, ground == "entrance" ? "Window" : "Door");
        BevelBox(door, {0, 1.1f, hz + 0.08f}, {w, 2.2f, 0.05f}, 0.01f);
        k.Paint(door, "Chrome");
        BevelBox(door, {w * 0.35f, 1.05f, hz + 0.13f}, {0.04f, 0.25f, 0.04f}, 0.01f);
        k.Paint(door, trim);
        BevelBox(door, {0, 2.75f, hz + 0.7f}, {w + 1.4f, 0.12f, 1.4f}, 0.03f);  // canopy
        if (ground == "entrance")
            for (float s : {-1.f, 1.f}) {
                const size_t first = door.Size();
                Cylinder(door, 0.08f, 0, 2.7f, 10);
                door.Apply(glm::translate(Mat4(1), Vec3(s * (w * 0.5f + 0.5f), 0, hz + 1.3f)), first);
            }
    } else if (ground == "shop") {
        k.Paint(door, trim);
        BevelBox(door, {0, storey * 0.45f, hz + 0.04f}, {width - 0.6f, storey * 0.9f, 0.08f}, 0.02f);
        k.Paint(door, "Window");
        BevelBox(door, {0, storey * 0.42f, hz + 0.08f}, {width - 1.0f, storey * 0.75f, 0.05f}, 0.01f);
        k.Paint(door, "Awning");
        const Outline awning{
            {hz, storey - 0.3f}, {hz + 1.2f, storey - 0.75f}, {hz + 1.2f, storey - 0.6f}, {hz, storey - 0.05f}};
        ExtrudeX(door, awning, -hx + 0.4f, hx - 0.4f, 0.02f);
    } else {
        k.Paint(door, trim);
        const float w = std::min(width - 1.5f, 6.0f), h = std::min(storey * float(floors) - 0.8f, 4.2f);
        BevelBox(door, {0, h * 0.5f + 0.1f, hz + 0.05f}, {w + 0.4f, h + 0.3f, 0.1f}, 0.03f);
        k.Paint(door, "RollerDoor");
        BevelBox(door, {0, h * 0.5f, hz + 0.09f}, {w, h, 0.06f}, 0.01f);
        k.Paint(door, trim);
        for (int i = 1; i < 8; ++i) BevelBox(door, {0, h * float(i) / 8.f, hz + 0.13f}, {w, 0.03f, 0.02f}, 0.005f);
    }
    k.Emit("Building", b, root);
    k.Emit("Door", door, root, doorAt);

    if (!sign.empty()) {
        MeshBuilder s;
        k.Paint(s, sign);
        // Over a shop's awning, else in the band between the ground floor's windows and the first floor's.
        const float y = ground == "shop" ? storey - 0.15f : storey * 1.05f - 0.45f;
        const float w = std::min(width - 1.0f, 6.0f);
        BevelBox(s, {0, y + 0.45f, hz + 0.15f}, {w, 0.8f, 0.2f}, 0.05f);
        k.Paint(s, "SignFace");
        BevelBox(s, {0, y + 0.45f, hz + 0.26f}, {w - 0.2f, 0.6f, 0.03f}, 0.01f);
        k.Emit("Sign", s, root, {0, y + 0.45f, hz + 0.28f});
    }
    if (cross) {
        // A red cross over the roof's front edge, lit at night, and a deep canopy for ambulances at the door.
        MeshBuilder c;
        const float size = std::min(4.5f, width * 0.2f), y = height + size * 0.5f + 0.4f;
        k.Paint(c, "SignWhite");
        BevelBox(c, {0, y, hz - 0.3f}, {size * 1.1f, size * 1.1f, 0.3f}, 0.12f);
        k.Paint(c, "Metal");
        for (float s : {-1.f, 1.f})
            BevelBox(c, {s * size * 0.35f, height + 0.2f, hz - 0.5f}, {0.15f, 0.6f, 0.15f}, 0.02f);
        k.Paint(c, "CrossLit");
        const size_t first = c.Size();
        ExtrudeX(c, CrossOutline({0, 0}, size * 0.9f, size * 0.3f), -0.06f, 0.06f, 0.01f);
        c.Apply(glm::translate(Mat4(1), Vec3(0, y, hz - 0.1f)) * glm::mat4_cast(AngleAxis(90, Axis::Up)), first);
        k.Emit("Cross", c, root, {0, y, hz});

        MeshBuilder bay;
        const float bayWidth = std::min(width - 2, 9.f), bayDepth = 6;
        k.Paint(bay, "SignWhite");
        BevelBox(bay, {0, 4.3f, hz + bayDepth * 0.5f}, {bayWidth, 0.4f, bayDepth}, 0.06f);
        k.Paint(bay, "LiveryRed");
        BevelBox(bay, {0, 4.3f, hz + bayDepth + 0.01f}, {bayWidth - 0.1f, 0.2f, 0.04f}, 0.01f);
        k.Paint(bay, "Metal");
        for (float s : {-1.f, 1.f})
            BevelBox(bay, {s * (bayWidth * 0.5f - 0.3f), 2.05f, hz + bayDepth - 0.3f}, {0.25f, 4.1f, 0.25f}, 0.03f);
        k.Emit("Canopy", bay, root);
    }
    MeshBuilder shadow;
    k.Paint(shadow, "Shadow");
    ShadowDecal(shadow, {width + 1.5f, depth + 1.5f}, 0.015f);
    k.Emit("Shadow", shadow, root);
    return model;
}

}  // namespace bly::content
