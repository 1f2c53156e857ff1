#include "SceneTest.h"
#include "platform/scene/Template.h"

namespace bly {
namespace {

using Loading = SceneTest;

TEST_F(Loading, SceneFileGivesFieldsAndReferencesBeforeCreation) {
    WriteAsset("scenes/menu.json", R"({"name": "Menu", "objects": [
        {"name": "Lamp", "position": [1, 2, 3], "components": [{"type": "Probe", "Number": 7, "Target": "Head/Bulb"}],
         "children": [{"name": "Head", "children": [{"name": "Bulb"}]}]},
        {"name": "Other", "components": [{"type": "Probe", "Target": "#Bulb"}]}
    ]})");
    LoadScene("MENU");
    RunFrames(1);
    EXPECT_EQ(Shared<Scene>().Name(), "Menu");
    SceneObject* lamp = FindObject("Lamp");
    ASSERT_TRUE(lamp);
    EXPECT_EQ(lamp->LocalPosition(), Vec3(1, 2, 3));
    Probe* probe = lamp->Get<Probe>();
    EXPECT_EQ(probe->Number, 7);
    EXPECT_EQ(probe->Target.Get(), lamp->Find("Head/Bulb"));
    EXPECT_EQ(FindObject("Other")->Get<Probe>()->Target.Get(), lamp->Find("Head/Bulb"));
    EXPECT_TRUE(Log.Errors.empty()) << Log.Errors.front();
}

}  // namespace
}  // namespace bly
