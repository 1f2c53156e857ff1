// A model's material may name one of the shared tiling pictures under textures/ instead of carrying its own.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "TestGltf.h"
#include "platform/core/Assets.h"
#include "platform/core/Log.h"
#include "platform/render/Image.h"
#include "platform/render/Material.h"
#include "platform/render/Model.h"
#include "platform/render/Texture.h"
#include "support/GameTest.h"

namespace bly {
namespace {

// WriteModel puts a small model with the given extras on disk, and BaseOf loads it as an asset and
// hands back its base texture. A test writes the pictures it needs before it calls BaseOf.
class ModelTextureTest : public GameTest {
protected:
    /// A triangle whose material's extras say `extras`.
    void WriteModel(const std::string& name, const nlohmann::ordered_json& extras) {
        test::GltfWriter gltf;
        test::GltfWriter::Primitive p;
        p.Positions = {{1, 0, 0}, {0, 0, 0}, {0, 1, 0}};
        p.Uvs = {{1, 0}, {0, 0}, {0, 1}};
        p.Indices = {0, 1, 2};
        p.Material = gltf.AddMaterial(name + "_surface", Color::FromRgb(0x808080).ToLinear());
        gltf.AddMesh("Tri", {p});
        // The extras are put in after the writer has made its text, so a test can give whatever
        // keys it likes. Index 0 is the single material added above.
        auto document = nlohmann::ordered_json::parse(gltf.Document(name + ".bin", {gltf.AddNode("Tri", 0)}));
        document["materials"][0]["extras"] = extras;
        WriteAsset("models/" + name + ".gltf", document.dump());
        WriteAsset("models/" + name + ".bin", gltf.Bin);
    }
    static std::shared_ptr<Texture> BaseOf(const std::string& model) {
        // Null means that the material has no base texture and is drawn in its plain colour.
        return LoadAsset<Model>(model)->Meshes[0].Materials[0]->GetTexture("_BaseTex");
    }
};

TEST_F(ModelTextureTest, ANamedTilingPictureIsTheBaseColourAndIsShared) {
    WriteAsset("textures/cobbles.png", Image(16, 8, Color::Red).EncodePng());
    WriteModel("road", {{"texture", "cobbles"}});
    WriteModel("square", {{"texture", "cobbles"}});
    const std::shared_ptr<Texture> texture = BaseOf("road");
    ASSERT_NE(texture, nullptr) << "the road would be drawn plain white";
    EXPECT_EQ(texture->Width(), 16);
    // Pointers are compared, so two equal pictures loaded separately would fail.
    EXPECT_EQ(texture, BaseOf("square")) << "one picture for every model that names it";
}

TEST_F(ModelTextureTest, OtherExtrasLeaveThePlainColourAndAMissingPictureIsAnErrorThatNamesIt) {
    // Extras without a texture key must neither give a picture nor stop the load.
    WriteModel("plain", {{"lit", true}});
    EXPECT_EQ(BaseOf("plain"), nullptr);
    WriteModel("broken", {{"texture", "nowhere"}});
    // Opened just before the broken model is loaded, so the single error counted below is that
    // model's.
    Log::Capture log;
    EXPECT_EQ(BaseOf("broken"), nullptr) << "the model still loads, plain";
    ASSERT_EQ(log.Errors.size(), 1u);
    EXPECT_NE(log.Errors[0].find("textures/nowhere"), std::string::npos) << log.Errors[0];
    EXPECT_NE(log.Errors[0].find("broken"), std::string::npos) << log.Errors[0];
}

}  // namespace
}  // namespace bly
