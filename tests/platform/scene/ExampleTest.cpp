// The example of docs/scene-format.md, so that it keeps working.

#include "SceneTest.h"
#include "platform/scene/Signal.h"

namespace bly {
namespace {

class StreetLamp : public Component {
public:
    float Range = 12;  ///< Metres.
    Signal<> OnLit;    ///< Bindings from the scene first, then handlers from code.
    Binding OnBroken;  ///< One method, or none.

    // The names given here are the keys that the JSON below uses, so renaming one breaks the
    // assets that set it. Being a member, Describe can also offer the private _bulb.
    static void Describe(Schema& s) {
        s.Field("Range", &StreetLamp::Range).Required("Bulb", &StreetLamp::_bulb).Field("OnLit", &StreetLamp::OnLit);
        s.Field("OnBroken", &StreetLamp::OnBroken).Method("Light", &StreetLamp::Light);
    }
    // The bulb goes on before OnLit fires, so whatever listens finds the lamp already lit.
    void Light() {
        _bulb->SetActive(true);
        OnLit.Fire();
    }

private:
    Ref<SceneObject> _bulb;
};

class Street : public Component {
public:
    int Count = 0;
    void Counted() { ++Count; }
    static void Describe(Schema& s) { s.Field("Count", &Street::Count).Method("Count", &Street::Counted); }
};

using Example = SceneTest;

TEST_F(Example, TheDocumentedLampWorks) {
    Shared<ComponentRegistry>().Add<StreetLamp, Street>();
    // The path Head/Bulb starts below the lamp itself. The bulb begins inactive, so the check
    // after Light shows a real change.
    WriteTemplate("town/lamp", R"({"name": "Lamp", "components": [{"type": "StreetLamp", "Bulb": "Head/Bulb"}],
        "children": [{"name": "Head", "children": [{"name": "Bulb", "active": false}]}]})");
    // The include replaces the default Range of 12 with 20 and binds OnLit to the Count method on
    // the object Street.
    WriteAsset("scenes/street.json", R"({"name": "Street", "objects": [
        {"name": "Street", "components": [{"type": "Street"}],
         "children": [{"include": "town/lamp", "name": "Lamp1", "set": {".Range": 20, ".OnLit": "#Street.Count"}}]}]})");
    LoadScene("street");
    RunFrames(1);
    ASSERT_TRUE(Log.Errors.empty()) << Log.Errors.front();
    SceneObject& lamp = *FindObject("Lamp1");
    EXPECT_EQ(lamp.Get<StreetLamp>()->Range, 20);
    EXPECT_TRUE(lamp.CallMethod("Light"));
    EXPECT_TRUE(lamp.Find("Head/Bulb")->IsActive());
    // One call of Light fires OnLit once, and its binding runs Counted: 0 becomes 1.
    EXPECT_EQ(FindObject("Street")->Get<Street>()->Count, 1);
}

}  // namespace
}  // namespace bly
