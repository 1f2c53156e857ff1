#include <nlohmann/json.hpp>

#include <set>

#include "platform/core/Assets.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Model.h"
#include "platform/scene/SceneObject.h"
#include "session/ZoPatient.h"
#include "support/GameTest.h"

namespace bly {
namespace {

class AccidentSiteTest : public GameTest {};

std::string Name(const MeshRenderer& renderer, size_t slot) {
    return slot < renderer.Materials.size() && renderer.Materials[slot] ? renderer.Materials[slot]->Name : "";
}

// The site's lists dress it: a record may fix the patient's clothes and skin and each car's paint, or leave them to
// chance; the ambulance copies the patient's material slots onto its own figure, which is the same model.
TEST_F(AccidentSiteTest, TheRecordOrChancePicksEachCarsPaintAndThePatientsSkinAndClothes) {
    const Model::MeshEntry* figure = LoadAsset<Model>("patient")->FindMesh("patient");
    ASSERT_TRUE(figure);
    ASSERT_GE(figure->Materials.size(), 2u);
    EXPECT_EQ(figure->Materials[0]->Name, "Skin") << "slot 0 of the figure is its skin";
    EXPECT_EQ(figure->Materials[1]->Name, "Cloth");

    SceneObject& object = Spawn(R"({"include": "session/accident_site"})");
    ZoPatient& site = *object.Get<ZoPatient>();
    ASSERT_EQ(site.Vehicles.size(), 2u);
    ASSERT_TRUE(site.PatientRenderer);
    const Json fixed = Json::array({146, "周军", 2, 3, Json::array({4, 8})});
    site.DeSerializeCustom(&fixed);
    EXPECT_EQ(Name(*site.PatientRenderer, 0), "people/skin_dark");
    EXPECT_EQ(Name(*site.PatientRenderer, 1), "people/cloth_sand");
    EXPECT_EQ(Name(*site.Vehicles[0], 1), "traffic/paint_black");
    EXPECT_EQ(Name(*site.Vehicles[1], 1), "traffic/paint_teal");

    // Left to chance, several showings give several looks, each from the lists.
    std::set<std::string> paints, skins, clothes;
    const Json open = Json::array({146, "周军", -1, -1});
    for (int i = 0; i < 30; ++i) {
        site.DeSerializeCustom(&open);
        paints.insert(Name(*site.Vehicles[0], 1));
        skins.insert(Name(*site.PatientRenderer, 0));
        clothes.insert(Name(*site.PatientRenderer, 1));
    }
    EXPECT_GT(paints.size(), 3u);
    EXPECT_GT(skins.size(), 1u);
    EXPECT_GT(clothes.size(), 1u);
    for (const std::string& paint : paints) EXPECT_EQ(paint.rfind("traffic/paint_", 0), 0u) << paint;
    for (const std::string& skin : skins) EXPECT_EQ(skin.rfind("people/skin_", 0), 0u) << skin;
    for (const std::string& cloth : clothes) EXPECT_EQ(cloth.rfind("people/cloth_", 0), 0u) << cloth;
}

}  // namespace
}  // namespace bly
