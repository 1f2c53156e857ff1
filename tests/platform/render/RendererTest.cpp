// The renderer as the game drives it: components from scene data, the frame loop, the display modes.

#include <gtest/gtest.h>

#include "TestGltf.h"
#include "platform/core/Preferences.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"
#include "platform/scene/Scene.h"
#include "support/GameTest.h"

namespace bly {
namespace {

/// Writes "models/house.gltf": a body with a roof and a door as child nodes, in glTF's own space.
void WriteHouse(GameTest& test, const std::function<void(const std::string&, const std::string&)>& write) {
    (void)test;
    test::GltfWriter gltf;
    Mesh body, roof, door;
    // The body stands on the ground, from y = 0 to y = 3, so the test for y below .1 in the loop
    // picks its lowest corners and no others. Their red of 232 becomes 139, as the cast drops the
    // fraction.
    MeshBuilder(body).Box({0, 1.5f, 0}, {4, 3, 4}, Color::FromRgb(0xE8D5B0));
    for (Vertex& v : body.Vertices)  // baked shading: darker at the foot of the walls
        if (v.Position.y < .1f)
            for (int c = 0; c < 3; ++c) v.Color[c] = static_cast<uint8_t>(v.Color[c] * .6f);
    MeshBuilder(roof).Box({0, 0, 0}, {4.6f, .6f, 4.6f});
    MeshBuilder(door).Box({0, 0, 0}, {1, 2, .2f}, Color::FromRgb(0x5A3E2B));
    const int walls = gltf.AddMaterial("test_walls", {1, 1, 1, 1});
    const int tiles = gltf.AddMaterial("roof_tiles", Color::FromRgb(0xB03A2E).ToLinear());
    auto bodyPrimitive = test::GltfWriter::FromOurSpace(body);
    bodyPrimitive.Material = walls;
    auto roofPrimitive = test::GltfWriter::FromOurSpace(roof, false);
    roofPrimitive.Material = tiles;
    auto doorPrimitive = test::GltfWriter::FromOurSpace(door);
    doorPrimitive.Material = walls;
    const int bodyMesh = gltf.AddMesh("Body", {bodyPrimitive});
    const int roofMesh = gltf.AddMesh("Roof", {roofPrimitive});
    const int doorMesh = gltf.AddMesh("Door", {doorPrimitive});
    // Our (x, y, z) is glTF's (-x, y, z): the door at our x = -1 stands at glTF x = +1.
    const int roofNode = gltf.AddNode("Roof", roofMesh, {0, 3.3f, 0});
    // The front wall is at z = -2. The door is .2 thick and centred at -2.05, so it stands out .15
    // and sinks .05 into the wall. Being 2 high and centred at y = 1, it starts at the ground.
    const int doorNode = gltf.AddNode("DoorLeft", doorMesh, {1, 1, -2.05f});
    // The parts come before the body because a node takes the indices of its children. Their
    // positions are relative to it.
    const int bodyNode = gltf.AddNode("Body", bodyMesh, {}, {0, 0, 0, 1}, {roofNode, doorNode});
    write("models/house.gltf", gltf.Document("house.bin", {bodyNode}));
    write("models/house.bin", gltf.Bin);
    // An authored material of the glTF material's name wins over the file's base colour.
    write("materials/test_walls.json", R"({"Shader": "lit", "Properties": {"_Color": "#FFFFFF"}})");
}

class RendererTest : public GameTest {
protected:
    // The files are written in the constructor, so they are there before a test spawns anything
    // that names them. WriteHouse is a free function and gets WriteAsset handed to it as a
    // callback.
    RendererTest() {
        WriteHouse(*this, [this](const std::string& file, const std::string& text) { WriteAsset(file, text); });
        WriteAsset("materials/test_ground.json", R"({"Shader": "lit", "Properties": {"_Color": "#6FA84E"}})");
        WriteAsset("materials/test_green.json", R"({"Shader": "unlit", "Properties": {"_Color": "#00FF00"}})");
    }

    // Asked for on each call and not kept in a field, so a test that calls Restart gets the
    // current renderer afterwards.
    Renderer& Render() { return Shared<Renderer>(); }

    // Asks for a picture and then runs the one frame that delivers it. The callback writes to a
    // local variable, so it has to be called before this method returns. A missing picture is
    // marked with EXPECT, since ASSERT cannot be used in a function that returns a value, and the
    // caller then gets an empty image.
    Image Screenshot() {
        std::optional<Image> taken;
        Render().RequestScreenshot([&](const Image& pixels) { taken = pixels; });
        RunFrames(1);
        EXPECT_TRUE(taken) << "no screenshot was taken";
        return taken.value_or(Image{});
    }
};

// Shared by the test that looks at the picture and the one that counts triangles, so a change to
// its objects also changes the count of 50 expected there. The settings name their sun by the
// object's name with a # before it.
const char* const StreetJson = R"({"name": "Street", "children": [
    {"name": "Settings", "components": [{"type": "RenderSettings", "Sun": "#Sun", "FogStart": 30, "FogEnd": 140,
                                         "Clouds": 0.5}]},
    {"name": "Sun", "rotation": [45, -35, 0],
     "components": [{"type": "Light", "Type": "Directional", "Color": "#FFF4E0", "Intensity": 1.6, "Shadows": true}]},
    {"name": "Lamp", "position": [3, 2, 1],
     "components": [{"type": "Light", "Type": "Point", "Color": "#FFB060", "Intensity": 4, "Range": 6}]},
    {"name": "Ground", "scale": [6, 1, 6], "components": [{"type": "MeshRenderer", "Mesh": "Plane",
                                                           "Materials": ["test_ground"]}]},
    {"name": "House", "position": [0, 0, 4], "rotation": [0, 25, 0],
     "components": [{"type": "ModelInstance", "Model": "house"}]},
    {"name": "Crate", "position": [-3.5, 0.5, 1], "components": [{"type": "MeshRenderer", "Mesh": "Cube",
                                                                   "Materials": ["test_green"]}]},
    {"name": "Camera", "position": [1, 3, -7], "rotation": [14, -6, 0], "tag": "MainCamera",
     "components": [{"type": "Camera", "FieldOfView": 55, "Far": 200}]}
]})";

/// Built from scene data and drawn by the frame loop, as a player would see it; the PNG is kept to look at.
TEST_F(RendererTest, ASceneFromJsonDrawsLitWithItsModel) {
    SceneObject& street = Spawn(StreetJson);
    ASSERT_NE(street.Find("House/Body/DoorLeft"), nullptr);
    ASSERT_NE(street.Find("House/Body/Roof")->Get<MeshRenderer>(), nullptr);
    // The door lies at glTF x = +1, which is our x = -1 in the house's own space.
    EXPECT_NEAR(street.Find("House/Body/DoorLeft")->LocalPosition().x, -1, 1e-5f);

    const Image image = Screenshot();
    ASSERT_EQ(image.Width(), 1280);
    EXPECT_TRUE(image.SavePng(testing::TempDir() + "renderer-scene.png"));
    EXPECT_GT(Render().LastFrame().Triangles, 0);

    // Row 0 is the top of the image, so y = 20 lies in the sky and y = 700 of 720 on the ground.
    const Color sky = image.GetPixel(640, 20);
    EXPECT_GT(sky.B, sky.R) << "the top of the view is sky";
    const Color ground = image.GetPixel(100, 700);
    EXPECT_GT(ground.G, ground.R) << "the bottom is the lawn";
    // The house's roof: red tiles from the file's base colour, about in the middle of the view.
    int roofPixels = 0;
    // Every fourth pixel each way is looked at, 75 rows of 125, so 100 hits are about one in
    // ninety.
    for (int y = 150; y < 450; y += 4)
        for (int x = 400; x < 900; x += 4) {
            const Color c = image.GetPixel(x, y);
            // The tiles' red is about three times their green and nearly four times their blue.
            // Asking for 1.6 times leaves room for light and fog to shift the colour.
            if (c.R > .35f && c.R > c.G * 1.6f && c.R > c.B * 1.6f) ++roofPixels;
        }
    EXPECT_GT(roofPixels, 100);
}

// Billboards are quads whose corners the vertex shader spreads from one point: they must reach the screen, rain
// streaks (stretched) as well as round puffs.
TEST_F(RendererTest, BillboardParticlesShowOnTheScreen) {
    Spawn(R"({"name": "Eye", "tag": "MainCamera", "components": [{"type": "Camera", "Clear": "Color",
        "Background": "#000000"}]})");
    // A stretch of 1 stands for the round puff and 14 for the rain streak.
    for (const char* stretch : {"1", "14"}) {
        SceneObject& cloud = Spawn(std::string(R"({"name": "Puffs", "position": [0, 0, 4], "components": [
            {"type": "ParticleSystem", "RateOverTime": 0, "PlayOnAwake": false, "Lifetime": [9, 9],
             "StartSpeed": [0, 0], "StartSize": [0.5, 0.5], "StartColor": "#FFFFFFFF", "Stretch": )") +
                                   stretch + "}]}");
        // Nothing comes out by itself, so this is the one particle. It has no speed and lives for
        // 9 seconds, so it is still in the middle of the view when the picture is taken.
        cloud.Get<ParticleSystem>()->Emit(1);
        const Image image = Screenshot();
        const Color centre = image.GetPixel(image.Width() / 2, image.Height() / 2);
        EXPECT_GT(centre.R, .5f) << "stretch " << stretch << ": the puff in front of the camera is not drawn";
        // The first puff has to be gone before the second round, or it would light the centre
        // pixel in the streak's place. The frame after this lets the removal take effect.
        Destroy(&cloud);
        RunFrames(1);
    }
}

/// Counts what the object hears.
struct VisibilityProbe final : Component {
    // Each call adds an entry, so a message sent twice shows up as well as one with the wrong
    // value or out of order.
    std::vector<bool> Heard;
    void OnVisibilityChanged(bool visible) override { Heard.push_back(visible); }
};

TEST_F(RendererTest, ObjectsHearWhenTheyComeIntoAndLeaveTheView) {
    Spawn(R"({"name": "Eye", "components": [{"type": "Camera"}]})");
    SceneObject& box = Spawn(R"({"name": "Box", "position": [0, 0, 5],
        "components": [{"type": "MeshRenderer", "Mesh": "Cube", "Materials": ["test_green"]}]})");
    auto& probe = box.Add<VisibilityProbe>();
    // The second frame changes nothing and must not bring a second message.
    RunFrames(2);
    EXPECT_EQ(probe.Heard, (std::vector<bool>{true}));
    EXPECT_TRUE(box.Get<MeshRenderer>()->IsVisible());

    box.SetPosition({0, 0, -5});  // behind the camera
    RunFrames(2);
    EXPECT_EQ(probe.Heard, (std::vector<bool>{true, false}));
    box.SetPosition({0, 0, 5});
    // The box is back in front of the camera but moves to the hidden layer before a frame has run.
    // It was out of view and still is, so nothing new is heard.
    box.Layer = 7;  // a layer the camera leaves out
    FindObject("Eye")->Get<Camera>()->CullingMask = ~MaskOf(7);
    RunFrames(1);
    EXPECT_EQ(probe.Heard, (std::vector<bool>{true, false}));
    // Layer 0 is still in the camera's mask, so this alone brings the box back into view.
    box.Layer = 0;
    RunFrames(1);
    EXPECT_EQ(probe.Heard, (std::vector<bool>{true, false, true}));
    box.Get<MeshRenderer>()->SetEnabled(false);  // a renderer switched off is out of view
    RunFrames(1);
    EXPECT_EQ(probe.Heard, (std::vector<bool>{true, false, true, false}));
}

TEST_F(RendererTest, ACameraRendersIntoItsTargetOnDemandAndTheTargetReadsBack) {
    SceneObject& eye = Spawn(R"({"name": "Minimap", "components": [{"type": "Camera", "OnDemand": true,
        "TargetSize": [32, 32], "Clear": "Color", "Background": "#FF0000"}]})");
    Spawn(R"({"name": "Box", "position": [0, 0, 3],
        "components": [{"type": "MeshRenderer", "Mesh": "Cube", "Materials": ["test_green"]}]})");
    RunFrames(1);
    Camera& camera = *eye.Get<Camera>();
    ASSERT_NE(camera.Target(), nullptr);
    // The camera is on demand, so running frames does not fill its target. This call draws the
    // picture read on the next line.
    camera.Render();
    const Image pixels = camera.Target()->ReadPixels();
    ASSERT_EQ(pixels.Width(), 32);
    // The box is unlit, so its green arrives at full strength with no light in the scene.
    EXPECT_GT(pixels.GetPixel(16, 16).G, .95f);
    EXPECT_LT(pixels.GetPixel(16, 16).R, .05f);
    EXPECT_GT(pixels.GetPixel(1, 1).R, .95f);  // the clear colour around it
}

TEST_F(RendererTest, OnDemandDrawsOnlyWhenSomethingReadsTheFrameBack) {
    // The checks below hold in this mode alone, so the test stops here if the window starts in
    // another.
    ASSERT_EQ(Shared<Window>().Mode(), DisplayMode::OnDemand);
    Spawn(StreetJson);
    RunFrames(3);
    EXPECT_EQ(Render().LastFrame().Triangles, 0);
    EXPECT_EQ(Render().LastFrame().DrawCalls, 0);
    const Image image = Screenshot();
    // The house is three boxes of 12 triangles. More than 50 is accepted, since the count is a
    // lower bound.
    EXPECT_GE(Render().LastFrame().Triangles, 50);  // ground 2, house 36, crate 12
    EXPECT_FALSE(image.Empty());
    // The request holds for one frame, and the next one draws nothing again.
    RunFrames(1);
    EXPECT_EQ(Render().LastFrame().Triangles, 0);
}

TEST_F(RendererTest, ScreenPointsAndRaysOfACameraMeetTheSamePlaces) {
    for (const char* projection : {"Perspective", "Orthographic"}) {
        // The viewport is the right half of the screen, so columns start at 640 of 1280. A
        // conversion that left the viewport out would be caught here.
        SceneObject& eye = Spawn(std::string(R"({"name": "Eye", "position": [2, 3, -4], "rotation": [20, 30, 0],
            "components": [{"type": "Camera", "Projection": ")") +
                                 projection + R"(", "Viewport": [0.5, 0, 0.5, 1]}]})");
        const Camera& camera = *eye.Get<Camera>();
        const Vec3 point = eye.Position() + eye.Forward() * 10.f + eye.Right() * 1.5f + eye.Up() * -.5f;
        const Vec3 screen = camera.WorldToScreenPoint(point);
        EXPECT_GT(screen.x, 640) << projection << ": right half of the screen";
        // The third value is the depth along the camera's forward axis and not the distance to the
        // point. Here that is 10, while the distance is about 10.12.
        EXPECT_NEAR(screen.z, 10, 1e-3f) << projection;
        const Ray ray = camera.ScreenPointToRay({screen.x, screen.y});
        // The length along the ray comes from a dot product, which is right when the direction has
        // length 1. The ray may start anywhere on its line, so the test measures how closely it
        // passes the point.
        const Vec3 nearest = ray.At(Dot(point - ray.Origin, ray.Direction));
        EXPECT_NEAR(Distance(nearest, point), 0, 2e-3f) << projection;
        Destroy(&eye);
        RunFrames(1);
    }
}

TEST_F(RendererTest, TheQualityLevelIsRememberedBetweenRuns) {
    EXPECT_EQ(Render().Quality(), QualityLevel::High);
    Render().SetQuality(QualityLevel::Low);
    // The new level has to reach the render core at once, without a restart.
    EXPECT_EQ(Render().Core().Quality.MaxLightsPerObject, Renderer::SettingsFor(QualityLevel::Low).MaxLightsPerObject);
    RunFrames(1);  // the preferences reach the disk at the end of a frame
    Restart();
    EXPECT_EQ(Render().Quality(), QualityLevel::Low);
    EXPECT_EQ(Render().Core().Quality.ShadowMapSize, Renderer::SettingsFor(QualityLevel::Low).ShadowMapSize);
    // The second round shows that a level already stored is replaced by the new one.
    Render().SetQuality(QualityLevel::High);
    RunFrames(1);
    Restart();
    EXPECT_EQ(Render().Quality(), QualityLevel::High);
}

}  // namespace
}  // namespace bly
