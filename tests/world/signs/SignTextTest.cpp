/*
 * Tests how a sign placed with custom data gets its text drawn into a texture on its own material.
 * The fixture writes one shared material, MakeSign spawns a sign that uses it, and Place feeds the
 * sign its data as deserialization would. A placed sign then stays pending until frames run with a
 * ZoTextManager in the scene, so the tests place first, run frames next and inspect the material
 * last.
 */
#include <nlohmann/json.hpp>

#include "platform/core/Assets.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "support/GameTest.h"
#include "world/ZoText.h"

namespace bly {
namespace {

class SignTextTest : public GameTest {
protected:
    SignTextTest() { WriteAsset("materials/sign.json", R"({"Shader": "unlit", "Properties": {"_Color": "#FFFFFF"}})"); }

    // `material` is a raw JSON fragment that must carry its own trailing comma; an empty string
    // drops the BaseMaterial field and still leaves valid JSON.
    ZoText& MakeSign(const std::string& name, const std::string& material = R"("BaseMaterial": "sign", )") {
        SceneObject& sign =
            Spawn(R"({"name": ")" + name + R"(", "scale": [2, 1, 1], "components": [{"type": "ZoText", )" + material +
                  R"("PrefabId": 30}, {"type": "MeshRenderer", "Materials": ["sign"]}]})");
        return *sign.Get<ZoText>();
    }
    static void Place(ZoText& sign, const std::string& text, float scale = 1) {
        // The array is positional: text, font size, RGBA background, scale. SerializeCustom is
        // expected to give back the same order.
        const Json custom = Json::array({text, 30, Json::array({1, 0, 0, 1}), scale});
        sign.DeSerializeCustom(&custom);
    }
};

TEST_F(SignTextTest, TheTextIsDrawnCentredOnItsBackground) {
    auto& manager = Spawn(R"({"name": "Texts", "components": [{"type": "ZoTextManager"}]})").GetOrAdd<ZoTextManager>();
    const Image image = manager.DrawText("A1 出口", 30, Color::Red);
    ASSERT_EQ(image.Width(), ZoTextManager::Width);
    ASSERT_EQ(image.Height(), ZoTextManager::Height);
    // The bounds start inverted, so the first white pixel found replaces both.
    int text = 0, background = 0, textLeft = image.Width(), textRight = 0;
    for (int y = 0; y < image.Height(); ++y) {
        for (int x = 0; x < image.Width(); ++x) {
            const Color c = image.GetPixel(x, y);
            if (c.R > .9f && c.G > .9f && c.B > .9f) {
                ++text;
                textLeft = std::min(textLeft, x);
                textRight = std::max(textRight, x);
            } else if (c.R > .9f && c.G < .1f && c.B < .1f) {
                ++background;
            }
        }
    }
    EXPECT_GT(text, 150) << "white letters";
    EXPECT_GT(background, image.Width() * image.Height() / 2) << "on red";
    // The midpoint of the outermost white columns may lie up to 8 pixels from the image's middle,
    // since glyphs rarely fill their advance evenly.
    EXPECT_NEAR((textLeft + textRight) * .5f, image.Width() * .5f, 8) << "centred";
    EXPECT_TRUE(image.GetPixel(2, 2) == Color::Red);
}

TEST_F(SignTextTest, SignsPlacedTogetherRenderOneAFrameIntoTheirOwnMaterials) {
    Spawn(R"({"name": "Texts", "components": [{"type": "ZoTextManager"}]})");
    ZoText& first = MakeSign("First");
    ZoText& second = MakeSign("Second");
    Place(first, "A1", 2);
    Place(second, "B2");
    // The spawn scale (2, 1, 1) times the placed scale 2 gives (4, 2, 2).
    EXPECT_EQ(first.Object().LocalScale(), Vec3(4, 2, 2)) << "twice the size at creation";
    EXPECT_EQ(first.Text, "A1");
    EXPECT_EQ(first.FontSize, 30);
    EXPECT_EQ(first.BackColor, Color::Red);
    EXPECT_EQ(first.SerializeCustom(), Json::array({"A1", 30, Json::array({1.f, 0.f, 0.f, 1.f}), 2.f}));

    RunFrames(1);
    EXPECT_FALSE(first.IsPending());
    EXPECT_TRUE(second.IsPending()) << "one sign a frame";
    RunFrames(1);
    EXPECT_FALSE(second.IsPending());
    ASSERT_TRUE(first.Mat() && second.Mat());
    EXPECT_NE(first.Mat(), second.Mat());
    // Kept so that the second placement can be shown to reuse this very texture object.
    const std::shared_ptr<Texture> texture = first.Mat()->GetTexture("_BaseTex");
    ASSERT_TRUE(texture);
    EXPECT_NE(texture, second.Mat()->GetTexture("_BaseTex"));
    EXPECT_EQ(first.Object().Get<MeshRenderer>()->Materials.at(0), first.Mat());
    EXPECT_EQ(LoadAsset<Material>("sign")->GetTexture("_BaseTex"), nullptr) << "the shared material is untouched";

    // Pooled and placed again: the size at creation is the base, and the texture is drawn over.
    Place(first, "C3", 1);
    // Scaling starts again from (2, 1, 1); building on the previous (4, 2, 2) would fail here.
    EXPECT_EQ(first.Object().LocalScale(), Vec3(2, 1, 1));
    RunFrames(2);
    EXPECT_EQ(first.Mat()->GetTexture("_BaseTex"), texture);
}

TEST_F(SignTextTest, WithoutAMaterialOrARendererTheRequestWaits) {
    ZoText& bare = MakeSign("Bare", "");
    ZoText& early = MakeSign("Early");
    Place(bare, "X");
    Place(early, "Y");
    RunFrames(2);
    EXPECT_TRUE(early.IsPending()) << "no text renderer in the scene yet";
    Spawn(R"({"name": "Texts", "components": [{"type": "ZoTextManager"}]})");
    // Two frames give each of the two signs a turn, so `bare` still pending is down to its missing
    // material and not to the queue.
    RunFrames(2);
    EXPECT_FALSE(early.IsPending());
    EXPECT_TRUE(bare.IsPending());
    EXPECT_FALSE(bare.Mat());
}

}  // namespace
}  // namespace bly
