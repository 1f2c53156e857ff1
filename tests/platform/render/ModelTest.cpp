// glTF models: the turn into our space, names, materials, skins, and the errors of a broken file.

#include <gtest/gtest.h>

#include "TestGltf.h"
#include "platform/core/Assets.h"
#include "platform/core/Log.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshBuilder.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Model.h"
#include "platform/render/RenderTarget.h"
#include "platform/render/Texture.h"
#include "support/GameTest.h"

namespace bly {
namespace {

// The sine and cosine of 45 degrees. As y and w of a quaternion written x, y, z, w they make a
// turn of 90 degrees about y, since a quaternion holds half the angle.
constexpr float Half = .7071068f;

// Tests here write their own asset files first and then load them one of two ways. Read parses the
// file straight away and keeps the vertices for checking, while LoadAsset goes through the asset
// system as the game does.
class ModelTest : public GameTest {
protected:
    /// One triangle, facing glTF's -z side, under a node moved by (1, 2, 3) and turned 90 degrees about y.
    void WriteTurnedTriangle(std::vector<uint32_t> indices = {0, 1, 2}) {
        test::GltfWriter gltf;
        test::GltfWriter::Primitive p;
        // Counter-clockwise seen from -z, in glTF's right-handed space: its front faces -z.
        p.Positions = {{1, 0, 0}, {0, 0, 0}, {0, 1, 0}};
        // The normals agree with the winding. From the first corner the edges are (-1, 0, 0) and
        // (-1, 1, 0), and their cross product is (0, 0, -1).
        p.Normals = {{0, 0, -1}, {0, 0, -1}, {0, 0, -1}};
        p.Colors = {{.2140f, .2140f, .2140f, 1}, {1, 1, 1, 1}, {0, 0, 0, 1}};  // linear; .214 is sRGB 128
        // The indices are the caller's so that a test can write a broken file, as {0, 1, 7} does
        // with three vertices.
        p.Indices = std::move(indices);
        // The file holds linear colour factors, so the sRGB hex is turned to linear here. The
        // loader has to turn it back for a test to read B03A2E again.
        p.Material = gltf.AddMaterial("tri_paint", Color::FromRgb(0xB03A2E).ToLinear());
        const int mesh = gltf.AddMesh("Tri", {p});
        // The rotation is written x, y, z, w, so {0, Half, 0, Half} is a turn about y and {0, 0,
        // 0, 1} elsewhere in these tests is none.
        const int node = gltf.AddNode("Turned", mesh, {1, 2, 3}, {0, Half, 0, Half});
        WriteAsset("models/tri.gltf", gltf.Document("tri.bin", {node}));
        WriteAsset("models/tri.bin", gltf.Bin);
    }

    /// The model as the file has it, with its meshes' own vertices: loaded as an asset, they go to the driver.
    static std::shared_ptr<Model> Read(const std::string& name) {
        // Parses the text afresh on each call, so a test may rewrite the same file and read it
        // again. The last argument is the folder in which the files named by the document lie.
        return Model::FromGltf(name, ReadAsset("models/" + name + ".gltf"), "models");
    }

    // Runs the load and gives back the message of the AssetError it throws. Another kind of
    // exception passes through and fails the test. When nothing is thrown the placeholder text
    // comes back, so a search for the wanted words fails and the placeholder shows what happened.
    static std::string ErrorOf(const std::function<void()>& load) {
        try {
            load();
        } catch (const AssetError& error) {
            return error.what();
        }
        return "(no error)";
    }
};

TEST_F(ModelTest, AModelIsTurnedIntoOurLeftHandedSpace) {
    WriteTurnedTriangle();
    const std::shared_ptr<Model> model = Read("tri");
    ASSERT_EQ(model->Nodes.size(), 1u);
    const Model::Node& node = model->Nodes[0];
    EXPECT_EQ(node.Name, "Turned");
    // Going from glTF's space to ours mirrors x and leaves y and z alone, so the node's (1, 2, 3)
    // becomes (-1, 2, 3).
    EXPECT_NEAR(Distance(node.Position, {-1, 2, 3}), 0, 1e-5f);
    // glTF's turn takes its +x to its -z; the same turn here takes our -x (its +x) to our -z.
    EXPECT_NEAR(Distance(node.Rotation * Vec3{-1, 0, 0}, {0, 0, -1}), 0, 1e-5f);

    const Mesh& mesh = *model->Meshes[0].Geometry;
    ASSERT_EQ(mesh.Vertices.size(), 3u);
    EXPECT_NEAR(Distance(mesh.Vertices[0].Position, {-1, 0, 0}), 0, 1e-6f);
    EXPECT_NEAR(Distance(mesh.Vertices[0].Normal, {0, 0, -1}), 0, 1e-6f);
    // The file's linear .214 has to arrive as the sRGB byte 128. One step either way is allowed
    // for rounding.
    EXPECT_NEAR(mesh.Vertices[0].Color[0], 128, 1);
    // Front faces wind as our own built meshes do, relative to their normals.
    Mesh ours;
    MeshBuilder(ours).Quad({}, {1, 1});
    // Tells whether the cross product of the first triangle's edges points the same way as its
    // normal. Mirroring x flips that product: with the index order kept, the file's triangle goes
    // from (0, 0, -1) to (0, 0, 1) while its normal stays at (0, 0, -1). The result is therefore
    // compared with a quad from MeshBuilder, and no sign is written down here.
    const auto winding = [](const Mesh& m) {
        const Vec3 a = m.Vertices[m.Indices[0]].Position, b = m.Vertices[m.Indices[1]].Position,
                   c = m.Vertices[m.Indices[2]].Position;
        return Dot(Cross(b - a, c - a), m.Vertices[m.Indices[0]].Normal) > 0;
    };
    EXPECT_EQ(winding(mesh), winding(ours));

    // As an asset, with a context, the mesh keeps only the count of what it handed to the driver.
    const Mesh& loaded = *LoadAsset<Model>("tri")->Meshes[0].Geometry;
    // Capacity is checked and not size, because a vector that was merely cleared would still hold
    // its memory.
    EXPECT_EQ(loaded.Vertices.capacity(), 0u);
    EXPECT_EQ(loaded.Indices.capacity(), 0u);
    EXPECT_EQ(loaded.TriangleCount(), 1u);
}

TEST_F(ModelTest, ATriangleFacingTheCameraIsDrawnAndItsMaterialComesFromTheFile) {
    WriteTurnedTriangle();
    // At an orthographic size of 1 the view is 2 m high, so its 32 rows give 16 pixels a metre.
    // With the eye at y = .4 it shows y from -.6 to 1.4. It looks along +z, against the triangle's
    // normal of -z.
    SceneObject& eye = Spawn(R"({"name": "Eye", "position": [0, 0.4, -3], "components": [{"type": "Camera",
        "OnDemand": true, "TargetSize": [32, 32], "Clear": "Color", "Background": "#000000",
        "Projection": "Orthographic", "OrthographicSize": 1}]})");
    SceneObject& thing = Spawn(R"({"name": "Thing", "components": [{"type": "ModelInstance", "Model": "tri"}]})");
    // In the file's own pose the triangle would stand edge-on to the camera and at y = 2, above
    // the top of the view.
    thing.Find("Turned")->SetLocalPose({-.3f, 0, 0}, {});  // face the camera square on
    RunFrames(1);
    const Material& paint = *thing.Find("Turned")->Get<MeshRenderer>()->SharedMaterial();
    EXPECT_EQ(paint.Name, "tri_paint");
    EXPECT_EQ(paint.GetColor("_Color").ToHex(), "B03A2E");
    // The camera is on demand, so its target holds no picture of the triangle until this call.
    eye.Get<Camera>()->Render();
    const Image pixels = eye.Get<Camera>()->Target()->ReadPixels();
    // The background is black, so red can come from the triangle alone. It spans x from -1.3 to
    // -.3 and the view ends at -1, which leaves about .455 square metres, or some 116 pixels. A
    // culled triangle would leave the sum at 0.
    float lit = 0;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) lit += pixels.GetPixel(x, y).R;
    EXPECT_GT(lit, 20) << "culled as a back face";
}

TEST_F(ModelTest, MeshesResolveByModelAndNameAndAnAuthoredMaterialWins) {
    WriteTurnedTriangle();
    // The file carries the name of the glTF material, which is how the two are matched. It has to
    // exist before the model is loaded, since the materials are settled during the load.
    WriteAsset("materials/tri_paint.json", R"({"Shader": "unlit", "Properties": {"_Color": "#123456"}})");
    const std::shared_ptr<Model> model = LoadAsset<Model>("tri");
    // A mesh's asset name is the model's name, a slash and the mesh's name. Comparing the pointers
    // shows that both ways lead to one object and not to two equal copies.
    EXPECT_EQ(LoadAsset<Mesh>("tri/Tri"), model->Meshes[0].Geometry);
    EXPECT_EQ(model->Meshes[0].Materials[0], LoadAsset<Material>("tri_paint"));
    EXPECT_EQ(model->Meshes[0].Materials[0]->Shader, "unlit");
    // The model exists here and the mesh does not, so the error has to come from the search inside
    // a loaded model.
    EXPECT_NE(ErrorOf([] { LoadAsset<Mesh>("tri/Nothing"); }).find("no mesh"), std::string::npos);
}

TEST_F(ModelTest, PrimitivesOverOneVertexSetShareOneCopyOfIt) {
    test::GltfWriter gltf;
    test::GltfWriter::Primitive quad;
    quad.Positions = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    quad.Indices = {0, 1, 2};
    quad.Material = gltf.AddMaterial("front", {1, 0, 0, 1});
    test::GltfWriter::Primitive second;
    // This primitive refers to the vertices of the one before it and brings nothing but indices of
    // its own.
    second.SameVertices = true;
    second.Indices = {2, 3, 0};
    second.Material = gltf.AddMaterial("back", {0, 0, 1, 1});
    test::GltfWriter::Primitive own;
    // Separate vertices, far from the quad, so that the start of the second vertex set can be told
    // by its position.
    own.Positions = {{5, 0, 0}, {6, 0, 0}, {5, 1, 0}};
    own.Indices = {0, 1, 2};
    const int node = gltf.AddNode("Parts", gltf.AddMesh("Parts", {quad, second, own}));
    WriteAsset("models/parts.gltf", gltf.Document("parts.bin", {node}));
    WriteAsset("models/parts.bin", gltf.Bin);

    const std::shared_ptr<Model> model = Read("parts");
    const Mesh& mesh = *model->Meshes[0].Geometry;
    // One copy for each primitive would make 4 + 4 + 3 = 11 vertices in place of 7.
    ASSERT_EQ(mesh.Vertices.size(), 7u) << "the quad's four once, and the last primitive's own three";
    // The two primitives over the shared set keep their indices as they are. The last one's 0, 1,
    // 2 move up by the four vertices before them and become 4, 5, 6.
    EXPECT_EQ(mesh.Indices, (std::vector<uint32_t>{0, 1, 2, 2, 3, 0, 4, 5, 6}));
    ASSERT_EQ(mesh.SubmeshCount(), 3u);
    // FirstIndex counts indices and not triangles, so the second submesh starts at 3, after one
    // triangle.
    EXPECT_EQ(mesh.SubmeshAt(1).FirstIndex, 3u);
    EXPECT_NEAR(Distance(mesh.Vertices[4].Position, {-5, 0, 0}), 0, 1e-6f);
}

TEST_F(ModelTest, AMeshsCopyForAfarIsDrawnOnceItMayStraySoFar) {
    // A wall of three triangles with a pane of two; afar, the wall is left out and the pane is one triangle.
    const auto write = [this](const std::string& farMaterial, bool nodeOnFar, float error) {
        test::GltfWriter gltf;
        test::GltfWriter::Primitive wall, pane, far;
        wall.Positions = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 2, 0}};
        wall.Indices = {0, 1, 2, 0, 2, 3, 3, 2, 4};
        wall.Material = gltf.AddMaterial("wall", {1, 1, 1, 1});
        pane.Positions = {{2, 0, 0}, {3, 0, 0}, {3, 1, 0}, {2, 1, 0}};
        pane.Indices = {0, 1, 2, 0, 2, 3};
        pane.Material = gltf.AddMaterial("pane", {0, 0, 1, 1});
        // No other primitive has a corner at (7, 7, 7), so finding it later proves that the copy's
        // own vertices were read.
        far.Positions = {{2, 0, 0}, {3, 0, 0}, {7, 7, 7}};
        far.Indices = {0, 1, 2};
        // The copy is matched to the mesh's parts by material. Using the pane's index again makes
        // it the pane's copy, while another name adds a material that the whole mesh does not
        // have.
        far.Material = farMaterial == "pane" ? pane.Material : gltf.AddMaterial(farMaterial, {1, 0, 0, 1});
        const int mesh = gltf.AddMesh("Wall", {wall, pane});
        const int farMesh = gltf.AddMesh("WallFar", {far});
        // The link from the mesh to its copy lies in the mesh's extras: the index of the other
        // mesh, and how far the copy may stray from the true shape.
        gltf.MeshExtras(mesh) = {{"far", {{"mesh", farMesh}, {"error", error}}}};
        const int node = gltf.AddNode("Wall", nodeOnFar ? farMesh : mesh);
        WriteAsset("models/far.gltf", gltf.Document("far.bin", {node}));
        WriteAsset("models/far.bin", gltf.Bin);
    };
    write("pane", false, .2f);
    const std::shared_ptr<Model> read = Read("far");
    ASSERT_EQ(read->Meshes.size(), 1u) << "the copy for afar is no mesh of its own";
    const Mesh& whole = *read->Meshes[0].Geometry;
    ASSERT_TRUE(whole.Far.has_value());
    EXPECT_EQ(whole.Indices.size(), 15u);
    // The copy has a submesh for each one of the whole mesh, in the same order, even where nothing
    // is left to draw. The wall keeps its place with 0 indices, so the submesh numbers still fit
    // the materials.
    ASSERT_EQ(whole.Far->Submeshes.size(), 2u);
    EXPECT_EQ(whole.Far->Submeshes[0].IndexCount, 0u);
    ASSERT_EQ(whole.Far->Submeshes[1].IndexCount, 3u);
    // The copy's indices point into the mesh's own vertex list, so its vertices have to be there
    // too, mirrored in x like the others.
    EXPECT_NEAR(Distance(whole.Vertices[whole.Far->Indices[2]].Position, {-7, 7, 7}), 0, 1e-6f);

    const std::shared_ptr<Model> loaded = LoadAsset<Model>("far");
    const Mesh& drawn = *loaded->Meshes[0].Geometry;
    // The second argument is the error the caller can bear. At .1 it is below the copy's .2 and
    // the whole mesh is drawn, 9 indices for the wall and 6 for the pane. At exactly .2 the copy
    // is taken, so the limit itself counts as good enough.
    EXPECT_EQ(drawn.SubmeshAt(0, .1f).IndexCount, 9u);
    EXPECT_EQ(drawn.SubmeshAt(1, .1f).IndexCount, 6u);
    EXPECT_EQ(drawn.SubmeshAt(0, .2f).IndexCount, 0u);
    EXPECT_EQ(drawn.SubmeshAt(1, .2f).IndexCount, 3u);
    // The mesh has 9 + 6 = 15 indices and the wall's copy adds none, so the pane's copy begins at
    // 15.
    EXPECT_EQ(drawn.SubmeshAt(1, .2f).FirstIndex, 15u) << "after the mesh's own";

    struct Case {
        std::string Material;
        bool NodeOnFar;
        float Error;
        std::string Wanted;
    };
    // Each case spoils one thing and names a word its error must hold: a material the mesh lacks,
    // a node that draws the copy itself, and an error of 0. They go through Read, which sees the
    // newly written file each time.
    for (const Case& c : {Case{"other", false, .2f, "material"}, Case{"pane", true, .2f, "another's copy"},
                          Case{"pane", false, 0, "above 0"}}) {
        write(c.Material, c.NodeOnFar, c.Error);
        const std::string error = ErrorOf([] { Read("far"); });
        EXPECT_NE(error.find(c.Wanted), std::string::npos) << error;
    }
}

TEST_F(ModelTest, ABrokenFileIsAnErrorThatNamesIt) {
    // With three vertices the highest index allowed is 2, so the 7 makes this file well-formed
    // JSON with broken contents.
    WriteTurnedTriangle({0, 1, 7});
    struct Case {
        std::string Name, Wanted;
    };
    WriteAsset("models/notjson.gltf", "{ this is not");
    // Three stages can fail: contents that do not fit together, a file that is not there, and text
    // that is not JSON.
    for (const Case& c : {Case{"tri", "index out of range"}, Case{"missing", "models/missing.gltf"},
                          Case{"notjson", "models/notjson.gltf"}}) {
        const std::string error = ErrorOf([&] { Model::Load(c.Name); });
        EXPECT_NE(error.find(c.Wanted), std::string::npos) << error;
    }
    WriteTurnedTriangle();
    // This has to follow the good triangle's writing, which would otherwise replace it. The
    // document is now sound, but its buffer holds five bytes, fewer than the vertices need. The
    // error still has to name the .gltf that asked for it.
    WriteAsset("models/tri.bin", "short");
    EXPECT_NE(ErrorOf([] { Model::Load("tri"); }).find("models/tri.gltf"), std::string::npos);
}

TEST_F(ModelTest, ATextureBesideTheModelIsItsBaseColour) {
    test::GltfWriter gltf;
    test::GltfWriter::Primitive p;
    p.Positions = {{1, 0, 0}, {0, 0, 0}, {0, 1, 0}};
    p.Uvs = {{1, 0}, {0, 0}, {0, 1}};
    p.Indices = {0, 1, 2};
    p.Material = gltf.AddTexturedMaterial("painted", "painted.png");
    gltf.AddMesh("Tri", {p});
    // The node names mesh 0, which is right because this writer has had a single mesh added.
    WriteAsset("models/painted.gltf", gltf.Document("painted.bin", {gltf.AddNode("Tri", 0)}));
    WriteAsset("models/painted.bin", gltf.Bin);
    // Width and height differ, so a loader that swapped them would be caught.
    WriteAsset("models/painted.png", Image(8, 4, Color::Red).EncodePng());
    const std::shared_ptr<Model> model = Read("painted");
    const std::shared_ptr<Texture> texture = model->Meshes[0].Materials[0]->GetTexture("_BaseTex");
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->Width(), 8);
    EXPECT_EQ(texture->Height(), 4);
    // glTF's v runs down the picture; ours runs up.
    EXPECT_FLOAT_EQ(model->Meshes[0].Geometry->Vertices[0].Uv.y, 1);
}

TEST_F(ModelTest, ATilingTextureNamedInTheMaterialsExtrasIsItsBaseColour) {
    test::GltfWriter gltf;
    test::GltfWriter::Primitive road, lost;
    // Both primitives have the same shape, so whatever differs after the load comes from their
    // materials.
    road.Positions = lost.Positions = {{1, 0, 0}, {0, 0, 0}, {0, 1, 0}};
    road.Uvs = lost.Uvs = {{1, 0}, {0, 0}, {0, 1}};
    road.Indices = lost.Indices = {0, 1, 2};
    road.Material = gltf.AddTiledMaterial("road_surface", Color::FromRgb(0x808080).ToLinear(), "stripes");
    lost.Material = gltf.AddTiledMaterial("lost_surface", Color::FromRgb(0x2040C0).ToLinear(), "nowhere");
    gltf.AddMesh("Ground", {road, lost});
    WriteAsset("models/ground.gltf", gltf.Document("ground.bin", {gltf.AddNode("Ground", 0)}));
    WriteAsset("models/ground.bin", gltf.Bin);
    // The picture named by the first material is written and the one named by the second is not,
    // so one load covers both outcomes.
    WriteAsset("textures/stripes.png", Image(16, 2, Color::Green).EncodePng());

    // The capture has to stand before the load, because the missing picture is reported while the
    // model is being built.
    Log::Capture log;
    const std::shared_ptr<Model> model = LoadAsset<Model>("ground");
    ASSERT_EQ(model->Meshes[0].Materials.size(), 2u);
    const Material& surface = *model->Meshes[0].Materials[0];
    ASSERT_NE(surface.GetTexture("_BaseTex"), nullptr);
    EXPECT_EQ(surface.GetTexture("_BaseTex"), LoadAsset<Texture>("stripes")) << "shared with every other user";
    EXPECT_EQ(surface.GetColor("_Color").ToHex(), "808080") << "the factor tints the texture";
    // A texture that is not there leaves the plain colour and says which model and material wanted it.
    const Material& fallback = *model->Meshes[0].Materials[1];
    EXPECT_EQ(fallback.GetTexture("_BaseTex"), nullptr);
    EXPECT_EQ(fallback.GetColor("_Color").ToHex(), "2040C0");
    // Exactly one error is expected: the picture that is found must not complain, and the missing
    // one must do so once.
    ASSERT_EQ(log.Errors.size(), 1u);
    EXPECT_NE(log.Errors[0].find("lost_surface"), std::string::npos) << log.Errors[0];
    EXPECT_NE(log.Errors[0].find("textures/nowhere.png"), std::string::npos) << log.Errors[0];
}

/// A quad bound wholly to the second of two joints: moving that joint's object moves the drawn quad.
TEST_F(ModelTest, BonesMoveTheSkinnedMesh) {
    test::GltfWriter gltf;
    Mesh quad;
    MeshBuilder(quad).Quad({}, {1, 1}, Color::White);
    test::GltfWriter::Primitive p = test::GltfWriter::FromOurSpace(quad);
    // Each vertex has room for four joints. The first slot names joint 1 with the full weight, and
    // the other three weigh nothing, so the joint 0 they name has no pull.
    p.Joints.assign(p.Positions.size(), {1, 0, 0, 0});
    p.Weights.assign(p.Positions.size(), {1, 0, 0, 0});
    const int mesh = gltf.AddMesh("Skin", {p});
    // The hand is added first because the arm needs its index as a child.
    const int hand = gltf.AddNode("Hand");
    const int arm = gltf.AddNode("Arm", -1, {}, {0, 0, 0, 1}, {hand});
    // Joint numbers in the vertices count along this list, so joint 1 is the hand. Both joints
    // rest at the origin, so their bind matrices are the identity and the quad is at first drawn
    // where it was built.
    const int skin = gltf.AddSkin({arm, hand}, {Mat4(1), Mat4(1)});
    const int body = gltf.AddNode("Body", mesh, {}, {0, 0, 0, 1}, {}, skin);
    // The roots are the arm and the body. The hand is reached through the arm.
    WriteAsset("models/arm.gltf", gltf.Document("arm.bin", {arm, body}));
    WriteAsset("models/arm.bin", gltf.Bin);
    WriteAsset("materials/arm_white.json", R"({"Shader": "unlit", "Properties": {"_Color": "#FFFFFF"}})");

    SceneObject& eye = Spawn(R"({"name": "Eye", "position": [0, 0, -5], "components": [{"type": "Camera",
        "OnDemand": true, "TargetSize": [64, 64], "Clear": "Color", "Projection": "Orthographic",
        "OrthographicSize": 2}]})");
    SceneObject& figure = Spawn(R"({"name": "Figure", "components": [{"type": "ModelInstance", "Model": "arm"}]})");
    auto* renderer = figure.Find("Body")->Get<SkinnedMeshRenderer>();
    ASSERT_NE(renderer, nullptr);
    ASSERT_EQ(renderer->Bones.size(), 2u);
    // The bones have to keep the order of the skin's joint list, or the vertices would follow the
    // wrong object.
    EXPECT_EQ(renderer->Bones[1].Get(), figure.Find("Arm/Hand"));
    renderer->Materials = {LoadAsset<Material>("arm_white")};
    Camera& camera = *eye.Get<Camera>();
    // Draws again on every call, since the target would otherwise still show the pose from before.
    // It then looks at one pixel in the middle row.
    const auto whiteAt = [&](int x) {
        camera.Render();
        return camera.Target()->ReadPixels().GetPixel(x, 32).R > .9f;
    };
    RunFrames(1);
    EXPECT_TRUE(whiteAt(32));
    EXPECT_FALSE(whiteAt(56));
    // The quad now covers x from 1 to 2, which is columns 48 to 64, with its middle at 32 + 24 =
    // 56.
    figure.Find("Arm/Hand")->SetLocalPosition({1.5f, 0, 0});  // 1.5 m right: 24 pixels at 16 a metre
    EXPECT_FALSE(whiteAt(32));
    EXPECT_TRUE(whiteAt(56));
    // The bounds have to follow the bones. Those of the resting quad would end at x = .5, and the
    // moved quad reaches 2.
    EXPECT_GT(renderer->WorldBounds().Max.x, 1.9f);
}

}  // namespace
}  // namespace bly
