#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <glm/gtc/matrix_transform.hpp>

#include "StreetScene.h"
#include "platform/core/Assets.h"
#include "platform/core/Files.h"
#include "platform/core/Shared.h"
#include "platform/render/Canvas.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/Texture.h"
#include "platform/render/Window.h"
#include "platform/scene/SceneObject.h"

namespace bly {
namespace {

/// The drawing core on its own: an offscreen context, the built assets' shaders, a small target.
class DrawTest : public testing::Test {
protected:
    DrawTest() {
        SharedStore::Install(std::make_unique<AssetFolder>(BLY_BUILT_ASSETS));
        Shared<WindowOptions>().Mode = DisplayMode::OnDemand;
        Shared<WindowOptions>().Size = {64, 64};
        Shared<Window>();
        renderer = std::make_unique<SceneRenderer>();
    }

    /// A camera at the origin looking along +z.
    static ViewData Camera(float far = 500) {
        ViewData view;
        view.View = glm::lookAt(Vec3{}, Axis::Forward, Axis::Up);
        view.Projection = glm::perspective(60 * DegToRad, 1.f, .3f, far);
        view.Far = far;
        view.ClearColor = Color::Black;
        return view;
    }

    DrawItem Quad(Material& material, float distance, float size = 1) {
        auto mesh = std::make_shared<Mesh>();
        MeshBuilder(*mesh).Quad({0, 0, distance}, {size, size});
        mesh->Changed();
        meshes.push_back(mesh);
        DrawItem item;
        item.Geometry = mesh.get();
        item.Surface = &material;
        item.WorldBounds = mesh->LocalBounds();
        item.Owner = static_cast<uint32_t>(meshes.size() - 1);
        return item;
    }

    Color Centre() {
        const Image image = Shared<Window>().Screen().ReadPixels();
        return image.GetPixel(image.Width() / 2, image.Height() / 2);
    }

    /// White ground lit by a sun overhead and nothing else, seen from above; the blocker, once drawn, shades the middle
    /// of the picture.
    struct SunScene {
        std::shared_ptr<Material> Lit = Material::Make("lit", Color::White);
        std::shared_ptr<Mesh> Ground = Built([](MeshBuilder& b) { b.Plane({0, -1, 6}, {20, 20}); });
        std::shared_ptr<Mesh> Blocker = Built([](MeshBuilder& b) { b.Box({0, 3, 6}, {2, .2f, 2}); });
        LightData Sun{.Type = LightType::Directional, .Direction = {0, -1, 0}, .Intensity = 1, .Shadows = true};
        Environment Dark{.Ambient = Color::Black, .AmbientGround = Color::Black, .Fog = FogMode::None};
        ViewData View = [] {
            ViewData view = Camera();
            view.View = glm::lookAt(Vec3{0, 2, 0}, Vec3{0, -1, 6}, Axis::Up);
            view.Position = {0, 2, 0};
            view.Forward = Normalized(Vec3{0, -3, 6});
            return view;
        }();

        template <class Build>
        static std::shared_ptr<Mesh> Built(Build build) {
            auto mesh = std::make_shared<Mesh>();
            MeshBuilder builder(*mesh);
            build(builder);
            mesh->Changed();
            return mesh;
        }
        DrawItem Item(Mesh& mesh) const {
            DrawItem i;
            i.Geometry = &mesh;
            i.Surface = Lit.get();
            i.WorldBounds = mesh.LocalBounds();
            return i;
        }
    };

    SharedStore store;
    std::unique_ptr<SceneRenderer> renderer;
    std::vector<std::shared_ptr<Mesh>> meshes;
    Environment noFog{.Fog = FogMode::None};
};

TEST_F(DrawTest, AnUnlitRedQuadReadsRed) {
    auto red = Material::Make("unlit", Color::Red);
    const DrawItem item = Quad(*red, 2);
    renderer->Draw(Camera(), std::span(&item, 1), {}, noFog, Shared<Window>().Screen());
    const Color pixel = Centre();
    EXPECT_GT(pixel.R, .98f);
    EXPECT_LT(pixel.G, .02f);
    EXPECT_LT(pixel.B, .02f);
}

// A camera's picture (a mirror's) holds colours already encoded for the screen; shown on an unlit surface that says
// so, it looks as it was drawn, not paler.
TEST_F(DrawTest, ACamerasPictureShowsAsItWasDrawn) {
    auto grey = Material::Make("unlit", Color{.05f, .1f, .2f, 1});
    const DrawItem first = Quad(*grey, 2, 4);
    RenderTarget picture(64, 64);
    renderer->Draw(Camera(), std::span(&first, 1), {}, noFog, picture);
    const Color drawn = picture.ReadPixels().GetPixel(32, 32);

    auto glass = Material::Make("unlit");
    glass->SetTexture("_BaseTex", picture.ColorTexture());
    glass->SetFloat("_Encoded", 1);
    const DrawItem mirror = Quad(*glass, 2, 4);
    renderer->Draw(Camera(), std::span(&mirror, 1), {}, noFog, Shared<Window>().Screen());
    const Color shown = Centre();
    EXPECT_NEAR(shown.R, drawn.R, 3 / 255.f);
    EXPECT_NEAR(shown.G, drawn.G, 3 / 255.f);
    EXPECT_NEAR(shown.B, drawn.B, 3 / 255.f);
}

// The GPU copy takes 16-bit indices where it can and 32-bit ones past 65,536 vertices; a mesh that lets its own copy
// go after the upload draws again from the driver's and still counts its triangles.
TEST_F(DrawTest, BigMeshesAndMeshesThatLetTheirCopyGoDrawAsTheOthers) {
    auto red = Material::Make("unlit", Color::Red);
    for (const bool big : {false, true}) {
        DrawItem item = Quad(*red, 2);
        Mesh& mesh = *meshes.back();
        if (big) {
            // Quads behind the camera before the one seen, so that its indices lie past 16 bits.
            const std::vector<Vertex> seen = mesh.Vertices;
            const std::vector<uint32_t> seenIndices = mesh.Indices;
            mesh.Vertices.clear();
            mesh.Indices.clear();
            MeshBuilder builder(mesh);
            for (int i = 0; i < 17000; ++i) builder.Quad({0, 0, -5}, {1, 1});
            const auto first = static_cast<uint32_t>(mesh.Vertices.size());
            mesh.Vertices.insert(mesh.Vertices.end(), seen.begin(), seen.end());
            for (uint32_t index : seenIndices) mesh.Indices.push_back(first + index);
            mesh.Changed();
            item.WorldBounds = mesh.LocalBounds();
        }
        mesh.KeepAfterUpload = big;
        const size_t triangles = mesh.TriangleCount();
        for (int pass = 0; pass < 2; ++pass) {
            renderer->Draw(Camera(), std::span(&item, 1), {}, noFog, Shared<Window>().Screen());
            EXPECT_GT(Centre().R, .98f) << (big ? "big" : "small") << ", draw " << pass + 1;
        }
        EXPECT_EQ(mesh.Vertices.empty(), !big);
        EXPECT_EQ(mesh.TriangleCount(), triangles);
    }
}

TEST_F(DrawTest, FogOfEachKindTintsFarObjectsOnly) {
    auto white = Material::Make("unlit", Color::White);
    for (const FogMode mode : {FogMode::Linear, FogMode::Exponential, FogMode::ExponentialSquared}) {
        Environment fog;
        fog.Fog = mode;
        fog.FogColor = Color::FromRgb(0x0000FF);
        fog.FogStart = 10;
        fog.FogEnd = 100;
        fog.FogDensity = .015f;
        const DrawItem nearQuad = Quad(*white, 2);
        renderer->Draw(Camera(), std::span(&nearQuad, 1), {}, fog, Shared<Window>().Screen());
        const Color nearPixel = Centre();
        const DrawItem farQuad = Quad(*white, 80, 60);
        renderer->Draw(Camera(), std::span(&farQuad, 1), {}, fog, Shared<Window>().Screen());
        const Color farPixel = Centre();
        EXPECT_GT(nearPixel.R, .98f) << static_cast<int>(mode);
        EXPECT_LT(farPixel.R, .8f) << static_cast<int>(mode);
        EXPECT_GT(farPixel.B, .98f) << static_cast<int>(mode);
    }
}

// Past a linear fog's end a lit surface is drawn, in the fog's colour, whether the lit program shades it there or
// the one for what lies wholly beyond: the same to the bit, lamps, sun and picture notwithstanding.
TEST_F(DrawTest, WhatStandsPastTheFogsEndShowsTheFogsColourAsTheLitProgramWould) {
    Environment fog{.Fog = FogMode::Linear, .FogColor = Color::FromRgb(0x7A8CA0), .FogStart = 10, .FogEnd = 100};
    auto lit = Material::Make("lit", Color::FromRgb(0xD03020));
    lit->SetTexture("_BaseTex", Texture::FromImage(test::street::MakeTexture(1)));
    lit->SetColor("_EmissionColor", Color::FromRgb(0x404040));
    const LightData lights[] = {
        {.Type = LightType::Directional, .Direction = {0, 0, 1}, .Intensity = 1},
        {.Type = LightType::Point, .Position = {0, 0, 118}, .Intensity = 5, .Range = 20},
    };
    DrawItem beyond = Quad(*lit, 120, 200);
    renderer->Draw(Camera(), std::span(&beyond, 1), lights, fog, Shared<Window>().Screen());
    const Color wholly = Centre();
    // Bounds that reach in front of the fog's end take the lit program, which shades the same pixels.
    DrawItem reaching = beyond;
    reaching.WorldBounds.Min.z = 50;
    renderer->Draw(Camera(), std::span(&reaching, 1), lights, fog, Shared<Window>().Screen());
    const Color shaded = Centre();
    EXPECT_EQ(wholly, shaded);
    EXPECT_NEAR(wholly.B, fog.FogColor.B, 1.5f / 255);
    EXPECT_NEAR(wholly.R, fog.FogColor.R, 1.5f / 255);
}

// A skyline strip stands on the horizon the way up it is drawn: its lower half (opaque here) just above the horizon,
// its upper half (clear) higher up, and nothing of it further up still or in a scene without one.
TEST_F(DrawTest, TheSkylineStandsOnTheHorizon) {
    Image strip(4, 16);
    for (int y = 8; y < 16; ++y)
        for (int x = 0; x < 4; ++x) strip.SetPixel(x, y, Color::Red);
    Environment sky = noFog;
    sky.SkyHorizon = sky.SkyTop = Color::FromRgb(0xCFE0F0);
    sky.Clouds = 0;
    ViewData view = Camera();
    view.ClearColor.reset();
    const auto rowAbove = [](int rows) {
        const Image image = Shared<Window>().Screen().ReadPixels();
        return image.GetPixel(image.Width() / 2, image.Height() / 2 - rows);
    };
    for (const bool withSkyline : {true, false}) {
        sky.Skyline = withSkyline ? Texture::FromImage(strip) : nullptr;
        renderer->Draw(view, {}, {}, sky, Shared<Window>().Screen());
        // Rows above the centre look up by about 0.018 each: 2 rows is a fifth of the strip's height, 5 rows nine
        // tenths, 12 rows above it.
        const Color low = rowAbove(2), high = rowAbove(5), above = rowAbove(12);
        EXPECT_EQ(low.R > .9f && low.G < .1f, withSkyline) << "low " << low.R << "," << low.G;
        EXPECT_GT(high.G, .5f);
        EXPECT_GT(above.G, .5f);
    }
}

TEST_F(DrawTest, ASpotLightsOnlyInsideItsConeWhereAPointLightsAllRound) {
    auto lit = Material::Make("lit", Color::White);
    auto ground = std::make_shared<Mesh>();
    MeshBuilder(*ground).Plane({0, 0, 6}, {20, 20});
    ground->Changed();
    DrawItem item;
    item.Geometry = ground.get();
    item.Surface = lit.get();
    item.WorldBounds = ground->LocalBounds();
    // The spot comes first, as the scene may list them: the renderer must still keep its cone.
    const LightData lamps[] = {
        {.Type = LightType::Spot,
         .Position = {-3, 2, 6},
         .Direction = {0, -1, 0},
         .Intensity = 3,
         .Range = 10,
         .SpotAngle = 40},
        {.Type = LightType::Point, .Position = {3, 1, 6}, .Intensity = 3, .Range = 3},
    };
    Environment dark = noFog;
    dark.Ambient = dark.AmbientGround = Color::Black;
    ViewData view = Camera();
    view.Position = {0, 8, 6};
    view.Forward = {0, -1, 0};
    view.View = glm::lookAt(view.Position, Vec3{0, 0, 6}, Axis::Forward);
    renderer->Draw(view, std::span(&item, 1), lamps, dark, Shared<Window>().Screen());
    const Image image = Shared<Window>().Screen().ReadPixels();
    // Three metres either side of the middle is about 21 pixels across the 64 of the view.
    EXPECT_GT(image.GetPixel(11, 32).R, .5f) << "under one lamp";
    EXPECT_GT(image.GetPixel(53, 32).R, .5f) << "under the other";
    EXPECT_LT(image.GetPixel(32, 32).R, .05f) << "between them: in the spot's range but outside its cone";
}

// A lit material with no picture of its own is drawn by a program that reads none: it must look as one with a white
// picture does, its glow included, while a material with a picture still shows it.
TEST_F(DrawTest, ALitMaterialLooksTheSameWithoutAPictureAsWithAWhiteOne) {
    const auto draw = [&](std::shared_ptr<Texture> picture) {
        auto lit = Material::Make("lit", Color{.8f, .6f, .4f, 1});
        lit->SetColor("_EmissionColor", Color{.1f, .2f, .3f, 1});
        if (picture) lit->SetTexture("_BaseTex", std::move(picture));
        const DrawItem item = Quad(*lit, 2, 4);
        renderer->Draw(Camera(), std::span(&item, 1), {}, noFog, Shared<Window>().Screen());
        return Centre();
    };
    const Color none = draw(nullptr);
    const Color white = draw(Texture::FromImage(Image(1, 1, Color::White)));
    const Color green = draw(Texture::FromImage(Image(1, 1, Color::Green)));
    EXPECT_GT(none.R, .1f);
    EXPECT_NEAR(none.R, white.R, 1.5f / 255);
    EXPECT_NEAR(none.G, white.G, 1.5f / 255);
    EXPECT_NEAR(none.B, white.B, 1.5f / 255);
    EXPECT_LT(green.R, .02f) << "the picture was not read";
    EXPECT_GT(green.G, .1f);
}

TEST_F(DrawTest, CullingMarksOnlyWhatTheCameraSees) {
    auto white = Material::Make("unlit", Color::White);
    std::vector<DrawItem> items{Quad(*white, 5), Quad(*white, -5), Quad(*white, 5)};
    items[2].Layer = 3;
    ViewData view = Camera();
    view.CullingMask = ~MaskOf(3);
    std::vector<uint8_t> visible(items.size(), 0);
    renderer->Draw(view, items, {}, noFog, Shared<Window>().Screen(), &visible);
    EXPECT_EQ(visible, (std::vector<uint8_t>{1, 0, 0}));  // in front; behind the camera; on a layer it skips
}

TEST_F(DrawTest, WhatWouldCoverLessThanAPixelIsSeenButNotDrawn) {
    auto white = Material::Make("unlit", Color::White);
    // A metre at 5 m; a centimetre at 50 m, a hundredth of a pixel on this target.
    std::vector<DrawItem> items{Quad(*white, 5), Quad(*white, 50, .01f)};
    std::vector<uint8_t> visible(items.size(), 0);
    const FrameStats stats = renderer->Draw(Camera(), items, {}, noFog, Shared<Window>().Screen(), &visible);
    EXPECT_EQ(visible, (std::vector<uint8_t>{1, 1}));
    EXPECT_EQ(stats.DrawCalls, 1);
}

TEST_F(DrawTest, AMeshSeenSmallIsDrawnWithFewerTrianglesAndTheSameOutline) {
    auto white = Material::Make("unlit", Color::White);
    auto mesh = std::make_shared<Mesh>();
    MeshBuilder(*mesh).Sphere({}, 1, 32);
    mesh->Changed();
    const auto drawAt = [&](float distance, float stretch) {
        DrawItem item;
        item.Geometry = mesh.get();
        item.Surface = white.get();
        item.World = glm::scale(glm::translate(Mat4(1), {0, 0, distance}), Vec3(stretch));
        item.WorldBounds = mesh->LocalBounds().Transformed(item.World);
        const FrameStats stats = renderer->Draw(Camera(), std::span(&item, 1), {}, noFog, Shared<Window>().Screen());
        const Image image = Shared<Window>().Screen().ReadPixels();
        int lit = 0;
        for (int y = 0; y < image.Height(); ++y)
            for (int x = 0; x < image.Width(); ++x) lit += image.GetPixel(x, y).R > .5f;
        return std::pair{stats.Triangles, lit};
    };
    const auto [near, nearPixels] = drawAt(3, 1);
    // Up close, every triangle but the 64 at the poles, whose corners meet in one point and cover nothing.
    EXPECT_EQ(near, mesh->TriangleCount() - 64);
    ASSERT_GT(mesh->DetailLevelCount(), 0u);
    // On this 64-pixel target a sphere of 2 m at 12 m is 10 pixels across and drawn with fewer triangles; made four
    // times as large and four times as far, it covers the same pixels, and its copy's corners move as far in its own
    // units as the small one's.
    const auto [far, farPixels] = drawAt(12, 1);
    const auto [stretched, stretchedPixels] = drawAt(48, 4);
    EXPECT_LT(far, near * 3 / 4);
    EXPECT_EQ(stretched, far);
    EXPECT_NEAR(stretchedPixels, farPixels, farPixels / 10);
    EXPECT_GT(farPixels, 50);
}

TEST_F(DrawTest, TheSunLightsWhatFacesItAndShadowsWhatLiesBehindACaster) {
    SunScene scene;
    auto& [lit, ground, blocker, sun, dark, view] = scene;
    std::vector<DrawItem> items{scene.Item(*ground)};
    renderer->Draw(view, items, std::span(&sun, 1), dark, Shared<Window>().Screen());
    const Color open = Centre();
    items.push_back(scene.Item(*blocker));
    renderer->Draw(view, items, std::span(&sun, 1), dark, Shared<Window>().Screen());
    const Color shaded = Centre();
    EXPECT_GT(open.R, .9f);
    EXPECT_LT(shaded.R, .1f);

    // A pictured box off to the side, drawn between the blocker and the ground, binds its picture where the programs
    // without one read the map: the ground must still be shaded.
    auto pictured = Material::Make("lit", Color::White);
    pictured->SetTexture("_BaseTex", Texture::FromImage(Image(1, 1, Color::White)));
    auto aside = std::make_shared<Mesh>();
    MeshBuilder(*aside).Box({3, -.5f, 9}, {1, 1, 1});
    aside->Changed();
    items.push_back(scene.Item(*aside));
    items.back().Surface = pictured.get();
    renderer->Draw(view, items, std::span(&sun, 1), dark, Shared<Window>().Screen());
    EXPECT_LT(Centre().R, .1f) << "the ground read the box's picture as its shadow map";
}

TEST_F(DrawTest, SunShadowsDrawnAheadServeTheirOwnViewOnce) {
    SunScene scene;
    auto& [lit, ground, blocker, sun, dark, view] = scene;
    const std::vector<DrawItem> blocked{scene.Item(*ground), scene.Item(*blocker)}, open{scene.Item(*ground)};
    const auto centreOf = [&](const ViewData& v, const std::vector<DrawItem>& items) {
        renderer->Draw(v, items, std::span(&sun, 1), dark, Shared<Window>().Screen());
        return Centre().R;
    };

    // A view without sun shadows (a mirror) drawn in between leaves the map for the view it was drawn for.
    renderer->DrawShadowsAhead(view, blocked, std::span(&sun, 1));
    ViewData mirror = view;
    mirror.Shadows = false;
    EXPECT_GT(centreOf(mirror, blocked), .9f);
    EXPECT_LT(centreOf(view, blocked), .1f);
    // Used once: the next frame's view draws its own map.
    EXPECT_GT(centreOf(view, open), .9f) << "a map drawn ahead for the frame before was used again";
    // A map drawn ahead for another box (here a shorter shadow distance) is not this view's.
    renderer->DrawShadowsAhead(view, open, std::span(&sun, 1));
    ViewData shorter = view;
    shorter.ShadowDistance = view.ShadowDistance * .8f;
    EXPECT_LT(centreOf(shorter, blocked), .1f) << "a view used the map drawn ahead for another";
}

TEST_F(DrawTest, ImagesSurviveJpegAndPng) {
    Image image(32, 16, Color::FromRgb(0x336699));
    image.SetPixel(3, 2, Color::Red);
    const std::optional<Image> png = Image::Decode(image.EncodePng());
    ASSERT_TRUE(png);
    EXPECT_EQ(png->Pixels(), image.Pixels());
    const std::optional<Image> jpeg = Image::Decode(image.EncodeJpeg(95));
    ASSERT_TRUE(jpeg);
    EXPECT_EQ(jpeg->Width(), 32);
    EXPECT_NEAR(jpeg->GetPixel(20, 10).B, .6f, .03f);
    std::string error;
    EXPECT_FALSE(Image::Decode("not an image", &error));
    EXPECT_FALSE(error.empty());
}

TEST_F(DrawTest, CanvasTextIsDrawnWhereTheBoxSaysAndWraps) {
    Canvas canvas;
    TextStyle style;
    style.Size = 20;
    const Vec2 oneLine = canvas.MeasureText("欢迎来到急救车", 1000, style);
    const Vec2 wrapped = canvas.MeasureText("欢迎来到急救车", oneLine.x * .6f, style);
    EXPECT_GT(oneLine.x, 7 * 15.f);
    EXPECT_GT(wrapped.y, oneLine.y * 1.5f);
    EXPECT_LE(wrapped.x, oneLine.x * .6f);

    // White text on black in the bottom half of the screen only: positions start at the bottom left.
    auto black = Material::Make("unlit", Color::Black);
    renderer->Draw(Camera(), {}, {}, noFog, Shared<Window>().Screen());
    style.Size = 30;
    canvas.DrawText("[FF0000]■■[-]", {0, 0, 64, 32}, style);
    canvas.Flush(Shared<Window>().Screen(), renderer->Shaders());
    const Image image = Shared<Window>().Screen().ReadPixels();
    float topRed = 0, bottomRed = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) (y < 32 ? topRed : bottomRed) += image.GetPixel(x, y).R;
    EXPECT_EQ(topRed, 0);
    EXPECT_GT(bottomRed, 20);
}

/// The street at noon and at dusk, with a HUD, as PNGs in the test's temporary folder to look at. Neither may be dark
/// or flat: the mean brightness and the spread of the pixels must look like a picture.
// A road cell lists its layers bottom up in one mesh, each a centimetre or so above the last, and they are drawn top
// first: the markings must still lie on the carriageway and the carriageway on the ground near and far, seen from the
// cab's low eye, whose near plane makes the far depth steps coarse.
TEST_F(DrawTest, ARoadCellsLayersShowTopmostNearAndFar) {
    auto mesh = std::make_shared<Mesh>();
    MeshBuilder build(*mesh);
    const auto layer = [&](float lift, float width, const Color& color) {
        const auto first = static_cast<uint32_t>(mesh->Indices.size());
        build.Plane({0, lift, 150}, {width, 300}, color);
        mesh->Submeshes.push_back({first, static_cast<uint32_t>(mesh->Indices.size()) - first});
    };
    layer(0, 300, Color::FromRgb(0x00FF00));     // ground
    layer(.012f, 12, Color::FromRgb(0x404040));  // carriageway
    layer(.025f, .4f, Color::White);             // a marking down its middle
    mesh->Changed();
    meshes.push_back(mesh);
    auto unlit = Material::Make("unlit", Color::White);
    std::vector<DrawItem> items;
    for (uint32_t submesh = 0; submesh < 3; ++submesh) {
        DrawItem item;
        item.Geometry = mesh.get();
        item.Submesh = submesh;
        item.Surface = unlit.get();
        item.WorldBounds = mesh->LocalBounds();
        items.push_back(item);
    }
    ViewData view;
    view.Position = {0, 1.3f, 0};
    view.View = glm::lookAt(view.Position, view.Position + Vec3{0, -.035f, 1}, Axis::Up);
    // A narrow view, so that the far road still covers whole rows of pixels.
    view.Projection = glm::perspective(8 * DegToRad, 1.f, .2f, 260.f);
    view.ClearColor = Color::Black;
    RenderTarget target(256, 256);
    renderer->Draw(view, items, {}, noFog, target);
    const Image image = target.ReadPixels();
    const Mat4 viewProj = view.Projection * view.View;
    for (const float distance : {20.f, 60.f, 120.f, 200.f}) {
        const auto at = [&](float x) {
            const Vec4 clip = viewProj * Vec4(x, 0, distance, 1);
            const int column = static_cast<int>((clip.x / clip.w * .5f + .5f) * 256);
            const int row = static_cast<int>((.5f - clip.y / clip.w * .5f) * 256);
            return image.GetPixel(std::clamp(column, 0, 255), std::clamp(row, 0, 255));
        };
        const Color marking = at(0), road = at(.6f);
        EXPECT_GT(marking.G, .95f) << distance << " m: the marking";
        EXPECT_GT(marking.R, .95f) << distance << " m: the marking";
        EXPECT_NEAR(road.G, road.R, .02f) << distance << " m: the carriageway, not the ground";
    }
}

TEST_F(DrawTest, TheStreetLooksLikeAStreet) {
    Shared<Window>().SetResolution({1280, 720}, false);
    renderer->WarmUp();
    Canvas canvas;
    for (const test::TimeOfDay time : {test::TimeOfDay::Noon, test::TimeOfDay::Dusk}) {
        test::StreetScene street = test::BuildStreet(time);
        renderer->Draw(street.View, street.Items, street.Lights, street.Env, Shared<Window>().Screen());
        TextStyle title;
        title.Size = 56;
        title.Outline = 3;
        title.Align = TextAlign::Center;
        canvas.DrawText("欢迎来到急救车", {0, 560, 1280, 100}, title);
        canvas.Flush(Shared<Window>().Screen(), renderer->Shaders());
        const Image image = Shared<Window>().Screen().ReadPixels();
        const std::string name = time == test::TimeOfDay::Noon ? "street-noon.png" : "street-dusk.png";
        EXPECT_TRUE(image.SavePng(testing::TempDir() + name));
        double sum = 0, sumSq = 0;
        for (int y = 0; y < image.Height(); y += 4)
            for (int x = 0; x < image.Width(); x += 4) {
                const Color c = image.GetPixel(x, y);
                const double luma = .2126 * c.R + .7152 * c.G + .0722 * c.B;
                sum += luma;
                sumSq += luma * luma;
            }
        const double n = (image.Width() / 4) * (image.Height() / 4);
        const double mean = sum / n, spread = std::sqrt(sumSq / n - mean * mean);
        EXPECT_GT(mean, time == test::TimeOfDay::Noon ? .35 : .18) << name;
        EXPECT_GT(spread, .08) << name;
    }
}

TEST_F(DrawTest, AMaterialFileNamesItsBrokenField) {
    SharedStore::Install(std::make_unique<AssetFolder>(testing::TempDir()));
    std::filesystem::create_directories(testing::TempDir() + "/materials");
    std::ofstream(testing::TempDir() + "/materials/bad.json")
        << R"({"Shader": "lit", "Properties": {"_Color": "#GG0000"}})";
    try {
        Material::Load("bad");
        FAIL() << "a bad colour loaded";
    } catch (const AssetError& error) {
        EXPECT_NE(std::string(error.what()).find("Properties._Color"), std::string::npos) << error.what();
    }
}

}  // namespace
}  // namespace bly
