/*
 * BuildStreet makes the whole scene in one pass: it shapes each mesh in world coordinates,
 * registers it with a draw item, and then fills in lights, environment and view. Small hashed
 * numbers stand in for chance, so the same arguments lay out the same street each time. The
 * returned scene owns its meshes and materials, and the draw items point into them, so it has to
 * outlive whatever uses the items.
 */
#pragma once

// A street built in code for the renderer's tests, screenshots and benchmark: buildings with windows and roofs,
// a road with lane lines and kerbs, pavements, trees, street lamps, a sun and a sky. Plain draw data, no scene.

#include <glm/gtc/matrix_transform.hpp>
#include <memory>
#include <vector>

#include "platform/core/Random.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/RenderTypes.h"

namespace bly::test {

// Dusk differs from noon in more than the sky: the window panes glow, and every street lamp adds a
// point light.
enum class TimeOfDay { Noon, Dusk };

// The items hold plain pointers to the meshes and materials that the first two lists keep alive.
// Moving the scene leaves those pointers valid, because the objects themselves stay where they are
// on the heap.
struct StreetScene {
    std::vector<std::shared_ptr<Mesh>> Meshes;
    std::vector<std::shared_ptr<Material>> Materials;
    std::vector<DrawItem> Items;
    // The sun comes first, followed by the street lamps at dusk.
    std::vector<LightData> Lights;
    Environment Env;
    ViewData View;

    // Counts each mesh whole, whether or not it is in view, so this is the size of the scene and
    // not of a drawn frame.
    int64_t Triangles() const {
        int64_t sum = 0;
        for (const auto& mesh : Meshes) sum += static_cast<int64_t>(mesh->TriangleCount());
        return sum;
    }
};

namespace street {

// Mixes the bits so that neighbouring inputs give unrelated results. No two inputs share a result,
// and 0 stays 0.
inline uint32_t Hash(uint32_t x) {
    x ^= x >> 16;
    x *= 0x7feb352dU;
    x ^= x >> 15;
    x *= 0x846ca68bU;
    x ^= x >> 16;
    return x;
}
// Gives a number from 0 to 1, both ends included. It uses 24 bits because a float holds whole
// numbers of that size exactly.
inline float Unit(uint32_t seed) {
    return static_cast<float>(Hash(seed) & 0xFFFFFF) / static_cast<float>(0xFFFFFF);
}

/// Speckled grey asphalt, warm paving slabs or plain noise, in tiles that repeat.
inline Image MakeTexture(int kind, int size = 128) {
    Image image(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // The kind shifts the seeds so that the textures do not all show the same grain. At
            // size 128, the pixel at x = 0, y = 1 has seed 128 for kind 0 and 8047 for kind 1.
            const auto seed = static_cast<uint32_t>(y * size + x + kind * 7919);
            const float grain = Unit(seed);
            Color c;
            if (kind == 0) {  // asphalt
                const float v = .82f + .18f * grain + (grain > .985f ? .15f : 0);
                c = {v, v, v * 1.01f, 1};
            } else if (kind == 1) {  // paving slabs with joints
                // Joints are 2 pixels wide in every 32. The tile repeats without a break because
                // 128 is a multiple of 32, and another size has to be one as well.
                const bool joint = x % 32 < 2 || y % 32 < 2;
                const float v = joint ? .62f : .9f + .1f * grain;
                c = {v, v * .98f, v * .94f, 1};
            } else if (kind == 2) {  // facade: plaster with faint courses
                const float v = .9f + .07f * grain - ((y % 16) < 1 ? .06f : 0);
                c = {v, v, v, 1};
            } else {  // grass
                const float v = .75f + .25f * grain;
                c = {v * .9f, v, v * .8f, 1};
            }
            image.SetPixel(x, y, c);
        }
    }
    return image;
}

/// A box whose corners darken toward the ground, as the model kit bakes soft shading into vertex colours.
inline void ShadedBox(MeshBuilder& build, Mesh& mesh, const Vec3& centre, const Vec3& size, const Color& color,
                      float uvScale = 0) {
    // The mesh may already hold earlier boxes. Starting from here keeps them from being darkened
    // again, and it needs `build` to be writing into this same mesh.
    const size_t first = mesh.Vertices.size();
    build.Box(centre, size, color, uvScale);
    const float bottom = centre.y - size.y * .5f;
    for (size_t i = first; i < mesh.Vertices.size(); ++i) {
        Vertex& v = mesh.Vertices[i];
        // The small margin catches bottom corners that rounding has left just above the computed
        // height.
        const float k = v.Position.y <= bottom + 1e-3f ? .62f : 1.f;
        const float side = std::abs(v.Normal.x) > .5f ? .93f : 1.f;  // a touch of form on the sides
        // Both factors multiply, so a white corner at the foot of an x-facing side goes from 255
        // to 147. Alpha is left as it was.
        for (int c = 0; c < 3; ++c) v.Color[c] = static_cast<uint8_t>(static_cast<float>(v.Color[c]) * k * side);
    }
}

}  // namespace street

/// `detail` multiplies the number of trees' and lamps' segments, to set the triangle count for the benchmark.
inline StreetScene BuildStreet(TimeOfDay time, int detail = 1, float length = 220) {
    using namespace street;
    StreetScene scene;
    const auto material = [&](const std::string& shader, Color color, std::shared_ptr<Texture> texture = nullptr,
                              float tiling = 1) {
        auto m = Material::Make(shader, color);
        if (texture) m->SetTexture("_BaseTex", std::move(texture));
        if (tiling != 1) m->SetVector("_Tiling", {tiling, tiling, 0, 0});
        scene.Materials.push_back(m);
        // The scene's list owns the material, and the plain pointer handed out is for the draw
        // items.
        return m.get();
    };
    const auto add = [&](std::shared_ptr<Mesh> mesh, Material* surface, bool cast = true) {
        // A mesh has to be complete when it comes here, since its bounds are copied into the item
        // below and would not follow a later change.
        mesh->Changed();
        DrawItem item;
        item.Geometry = mesh.get();
        item.Surface = surface;
        // The vertices are already in world coordinates, so the local bounds serve as the world
        // bounds.
        item.WorldBounds = mesh->LocalBounds();
        item.CastShadows = cast;
        item.Owner = static_cast<uint32_t>(scene.Items.size());
        scene.Items.push_back(item);
        // Moved last, because the lines above still use the pointer.
        scene.Meshes.push_back(std::move(mesh));
    };

    const auto asphalt = Texture::FromImage(MakeTexture(0));
    const auto paving = Texture::FromImage(MakeTexture(1));
    const auto facade = Texture::FromImage(MakeTexture(2));
    const auto grass = Texture::FromImage(MakeTexture(3));
    Material* road = material("lit", Color::FromRgb(0x55585E), asphalt);
    Material* pavement = material("lit", Color::FromRgb(0xC9C2B6), paving);
    Material* lawn = material("lit", Color::FromRgb(0x6FA84E), grass);
    Material* walls = material("lit", Color::White, facade);
    Material* painted = material("lit", Color::White);
    Material* glass = material("lit", Color::FromRgb(0x9FB8CC));
    if (time == TimeOfDay::Dusk) glass->SetColor("_EmissionColor", Color::FromRgb(0xE8B060));
    Material* bulbs = material("unlit", Color::FromRgb(0xFFE6A8));
    bulbs->SetFloat("_Intensity", 2.5f);

    const float half = length * .5f;
    const float roadHalf = 7;  // two lanes each way
    const float pavementWidth = 4;
    // Ground in tiles, so each tile meets only the lamps near it.
    for (float z = -half; z < half; z += 20) {
        // Tiles are 20 m long and centred at z + 10. A length of 220 gives eleven, from -110 to
        // 110. A length that is no multiple of 20 runs on to the end of its last tile.
        auto tile = std::make_shared<Mesh>();
        MeshBuilder build(*tile);
        build.Plane({0, 0, z + 10}, {roadHalf * 2, 20}, Color::White, 4);
        add(tile, road, false);
        auto side = std::make_shared<Mesh>();
        MeshBuilder sides(*side);
        for (float s : {-1.f, 1.f}) {
            ShadedBox(sides, *side, {s * (roadHalf + pavementWidth * .5f), .075f, z + 10}, {pavementWidth, .15f, 20},
                      Color::White, .5f);
        }
        add(side, pavement, false);
        auto marks = std::make_shared<Mesh>();
        MeshBuilder lines(*marks);
        // The markings lie .01 above the road, because two surfaces at the same height would
        // flicker through each other.
        for (float dz = 0; dz < 20; dz += 6) lines.Plane({0, .01f, z + dz + 1.5f}, {.18f, 3}, Color::FromRgb(0xF2F2EA));
        for (float s : {-1.f, 1.f}) {
            lines.Plane({s * (roadHalf - .4f), .01f, z + 10}, {.15f, 20}, Color::FromRgb(0xF2F2EA));
            // The kerb spans 7.0 to 7.2 from the middle and is .18 high, so it covers the
            // pavement's inner edge and stands .03 above it.
            ShadedBox(lines, *marks, {s * (roadHalf + .1f), .09f, z + 10}, {.2f, .18f, 20}, Color::FromRgb(0xA9A79F));
        }
        add(marks, painted, false);
    }
    auto meadow = std::make_shared<Mesh>();
    // Set .02 below the road for the same reason as the markings. It reaches 200 m beyond each end
    // of the street.
    MeshBuilder(*meadow).Plane({0, -.02f, 0}, {400, length + 400}, Color::White, 60);
    add(meadow, lawn, false);

    // Buildings: a palette of warm and cool facades, windows and doors as shallow boxes, roofs a shade darker.
    const unsigned palette[] = {0xE8D5B0, 0xC96F4A, 0x9DB7C9, 0xE3C36B, 0xB5C99A, 0xD9A6A0, 0xEFE9DD, 0x8FA3B8};
    // Each building takes five numbers in a fixed order, for width, height, depth, tone and gap.
    // One more draw anywhere would change every building after it.
    uint32_t seed = 1;
    for (float s : {-1.f, 1.f}) {
        // The step is 0 because the distance to the next building depends on this one's width. The
        // last line of the body moves z on by at least 10, and without it the loop would not end.
        for (float z = -half + 6; z < half - 6; z += 0) {
            const float width = 9 + 6 * Unit(++seed);
            const float height = 7 + 16 * Unit(++seed);
            const float depth = 10 + 4 * Unit(++seed);
            const Color tone = Color::FromRgb(palette[Hash(++seed) % 8]);
            // The centre moves back with the depth, so every front stands 12 m from the middle of
            // the road however deep the house is.
            const float x = s * (roadHalf + pavementWidth + 1 + depth * .5f);
            const float cz = z + width * .5f;
            auto body = std::make_shared<Mesh>();
            MeshBuilder build(*body);
            ShadedBox(build, *body, {x, height * .5f, cz}, {depth, height, width}, tone, .25f);
            add(body, walls);
            auto trim = std::make_shared<Mesh>();
            MeshBuilder trims(*trim);
            ShadedBox(trims, *trim, {x, height + .25f, cz}, {depth + .6f, .5f, width + .6f}, tone * .55f);
            ShadedBox(trims, *trim, {x, .4f, cz}, {depth + .2f, .8f, width + .2f}, tone * .7f);  // plinth
            const float front = x - s * depth * .5f;
            // The door reaches .13 out from the front, past the plinth's .1, so the plinth does
            // not hide it.
            ShadedBox(trims, *trim, {front - s * .06f, 1.2f, cz}, {.14f, 2.4f, 1.4f},
                      Color::FromRgb(0x5A3E2B));  // door
            add(trim, painted);
            auto windows = std::make_shared<Mesh>();
            MeshBuilder panes(*windows);
            // Rows are 3.2 m apart and stop 1.5 m below the top. The lowest house, 7 m, gets one
            // row, and one of 23 m gets six.
            for (float wy = 3.2f; wy < height - 1.5f; wy += 3.2f)
                for (float wz = cz - width * .5f + 1.6f; wz < cz + width * .5f - 1.2f; wz += 2.4f)
                    if (std::abs(wz - cz) > 1.2f || wy > 3)
                        ShadedBox(panes, *windows, {front - s * .05f, wy, wz}, {.1f, 1.6f, 1.2f}, Color::White);
            add(windows, glass, false);
            z += width + 1 + 3 * Unit(++seed);
        }
    }

    // Trees and lamps along the pavements.
    Material* bark = material("lit", Color::FromRgb(0x6B4A33));
    Material* leaves = material("lit", Color::FromRgb(0x4F8A3C));
    Material* metal = material("lit", Color::FromRgb(0x3C4148));
    for (float s : {-1.f, 1.f}) {
        // Lamps stand every 16 m with a tree halfway between. At the default length that is 13 of
        // each on either side.
        for (float z = -half + 8; z < half - 8; z += 16) {
            const float x = s * (roadHalf + 1.2f);
            auto trunk = std::make_shared<Mesh>();
            MeshBuilder(*trunk).Box({x, 1.4f, z + 8}, {.3f, 2.8f, .3f});
            add(trunk, bark);
            auto crown = std::make_shared<Mesh>();
            MeshBuilder crowns(*crown);
            crowns.Sphere({x, 3.8f, z + 8}, 1.8f, 12 * detail, Color::FromRgb(0xFFFFFF));
            crowns.Sphere({x + .6f, 4.6f, z + 8.4f}, 1.2f, 10 * detail, Color::FromRgb(0xE8F0D8));
            for (Vertex& v : crown->Vertices) {  // darker underneath, as light falls through leaves
                // Brightness climbs from .7 at a height of 2.4 to full at 5.4. The crown reaches
                // from 2.0 to 5.8, so the clamp holds the factor within that range.
                const float k = .7f + .3f * Clamp01((v.Position.y - 2.4f) / 3);
                for (int c = 0; c < 3; ++c) v.Color[c] = static_cast<uint8_t>(static_cast<float>(v.Color[c]) * k);
            }
            add(crown, leaves);
            auto pole = std::make_shared<Mesh>();
            MeshBuilder poles(*pole);
            poles.Box({x + s * .2f, 2.5f, z}, {.16f, 5, .16f});
            // The arm reaches over the road from the pole, and the bulb hangs near its end.
            poles.Box({x - s * .5f, 5, z}, {1.6f, .12f, .12f});
            add(pole, metal);
            auto lamp = std::make_shared<Mesh>();
            MeshBuilder(*lamp).Sphere({x - s * 1.2f, 4.85f, z}, .22f, 8 * detail);
            add(lamp, bulbs, false);
            if (time == TimeOfDay::Dusk) {
                LightData light;
                light.Type = LightType::Point;
                // The light sits just under the bulb, whose lowest point is at 4.63.
                light.Position = {x - s * 1.2f, 4.6f, z};
                light.Tint = Color::FromRgb(0xFFC880);
                light.Intensity = 7;
                // Lamps are 16 m apart, so a range of 13 makes the light of neighbours overlap
                // between them.
                light.Range = 13;
                scene.Lights.push_back(light);
            }
        }
    }

    LightData sun;
    sun.Type = LightType::Directional;
    sun.Shadows = true;
    if (time == TimeOfDay::Noon) {
        // The direction is the way the light travels, hence the negative y. This sun stands about
        // 53 degrees high, and the one at dusk about 9.
        sun.Direction = Normalized(Vec3{-.45f, -.8f, .4f});
        sun.Tint = Color::FromRgb(0xFFF4E0);
        sun.Intensity = 1.7f;
        scene.Env.Ambient = Color::FromRgb(0x93A8C4);
        scene.Env.AmbientGround = Color::FromRgb(0x6B6658);
        // The fog has the colour of the horizon at noon, so the far end of the street fades into
        // the sky.
        scene.Env.FogColor = Color::FromRgb(0xC4D6E6);
        scene.Env.SkyTop = Color::FromRgb(0x3D7BD0);
        scene.Env.SkyHorizon = Color::FromRgb(0xC4D6E6);
        scene.Env.Clouds = .45f;
    } else {
        sun.Direction = Normalized(Vec3{-.6f, -.16f, .78f});
        sun.Tint = Color::FromRgb(0xFF9A5A);
        sun.Intensity = .9f;
        scene.Env.Ambient = Color::FromRgb(0x4A4E72);
        scene.Env.AmbientGround = Color::FromRgb(0x2E2A30);
        scene.Env.FogColor = Color::FromRgb(0x9C7F86);
        scene.Env.SkyTop = Color::FromRgb(0x1F2A5C);
        scene.Env.SkyHorizon = Color::FromRgb(0xE08A62);
        scene.Env.CloudColor = Color::FromRgb(0xD79A8A);
        scene.Env.Clouds = .35f;
        scene.Env.Stars = .5f;
    }
    scene.Env.FogStart = 40;
    // With the default length the fog closes at 130 m, short of the 214 m from the eye to the far
    // end of the street.
    scene.Env.FogEnd = length * .5f + 20;
    // The lamps are already in the list, so the sun is put in front of them.
    scene.Lights.insert(scene.Lights.begin(), sun);

    // A driver's eye in the right lane, looking down the street.
    ViewData& view = scene.View;
    view.Position = {3.5f, 2.2f, -half + 6};
    const Vec3 target = view.Position + Vec3{-.08f, -.06f, 1};
    view.Forward = Normalized(target - view.Position);
    view.View = glm::lookAt(view.Position, target, Axis::Up);
    // The near and far distances are repeated in the fields below, and both places have to change
    // together. The shape is fixed at 1280 by 720, so a target of other proportions needs its own
    // projection.
    view.Projection = glm::perspective(60 * DegToRad, 1280.f / 720.f, .3f, 400.f);
    view.Near = .3f;
    view.Far = 400;
    return scene;
}

}  // namespace bly::test
