/*
 * Checks how JSON documents are read into objects, components and plain records. Good documents
 * are compared with the fields and references they should give; broken ones must yield an exact
 * message and leave nothing in the scene. LoadTemplate returns its result at once, LoadScene acts
 * at the end of the frame and logs its failures, and ReadAssetInto fills a described struct
 * without building objects.
 */
#include <nlohmann/json.hpp>

#include "Widgets.h"
#include "platform/scene/Template.h"

namespace bly {
namespace {

using Loading = FormatTest;

TEST_F(Loading, SceneFileGivesFieldsAndReferencesBeforeCreation) {
    // Records what its reference showed in the creation hook: -1 means the hook did not run, -2
    // that the reference was empty, and otherwise the number of children of the target. "#Other"
    // has the one child "Late", so 1 proves that both were built before the first hook.
    struct Reader : Component {
        int Seen = -1;
        Ref<SceneObject> Target;
        void OnCreate() override { Seen = Target ? static_cast<int>(Target->Children().size()) : -2; }
        static void Describe(Schema& s) { s.Field("Target", &Reader::Target); }
    };
    // The document names components by text, so the class must be registered before the load; an
    // unknown name is an error, as the "Prob" case further down shows.
    Shared<ComponentRegistry>().Add<Reader>();
    WriteAsset("scenes/menu.json", R"({"name": "Menu", "objects": [ // comments are allowed
        {"name": "Lamp", "position": [1, 2, 3], "rotation": [0, 90, 0], "scale": 2, "tag": "Light", "layer": 5,
         "components": [{"type": "Probe", "Number": 7, "Target": "Head/Bulb"}, {"type": "Reader", "Target": "#Other"}],
         "children": [{"name": "Head", "active": false, "children": [{"name": "Bulb", "layer": 3}]}]},
        {"name": "Other", "components": [{"type": "Probe", "enabled": false, "Target": "#Bulb"}],
         "children": [{"name": "Late"}]}
    ]})");
    LoadScene("MENU");
    RunFrames(1);
    EXPECT_EQ(Shared<Scene>().Name(), "Menu");
    SceneObject* lamp = FindObject("Lamp");
    ASSERT_TRUE(lamp);
    EXPECT_EQ(lamp->LocalPosition(), Vec3(1, 2, 3));
    EXPECT_NEAR(lamp->LocalEulerAngles().y, 90, 1e-3f);
    // A single number for the scale stands for all three axes.
    EXPECT_EQ(lamp->LocalScale(), Vec3(2));
    EXPECT_EQ(lamp->Tag, "Light");
    SceneObject* head = lamp->Find("Head");
    EXPECT_FALSE(head->IsActiveSelf());
    EXPECT_EQ(head->Layer, 5) << "a child without a layer takes its parent's";
    // The Bulb's own layer wins over the 5 it would take from above.
    EXPECT_EQ(lamp->Find("Head/Bulb")->Layer, 3);
    EXPECT_EQ(lamp->Get<Probe>()->Number, 7);
    // Head is switched off in the document, yet a path through it still resolves, and so does
    // "#Bulb" below. References see inactive objects, unlike FindObject.
    EXPECT_EQ(lamp->Get<Probe>()->Target.Get(), lamp->Find("Head/Bulb"));
    EXPECT_EQ(lamp->Get<Reader>()->Seen, 1) << "an object later in the file is there when the creation hook runs";
    Probe* other = FindObject("Other")->Get<Probe>();
    EXPECT_FALSE(other->IsEnabled());
    EXPECT_EQ(other->Target.Get(), lamp->Find("Head/Bulb"));
    EXPECT_TRUE(Log.Errors.empty());
}

// The Probe sits on Head, so relative texts start there: "../Pole" climbs to Lamp and goes down to
// Pole, "./Bulb/.." goes down and back to Head. '#' looks a name up anywhere in the document, '/'
// starts at the top, and '@' names another template.
TEST_F(Loading, EveryFormOfReferenceFindsItsObject) {
    WriteTemplate("lamp/other", R"({"name": "Other"})");
    const std::pair<const char*, const char*> cases[] = {
        {"\".\"", "Lamp/Head"},          {"\"Bulb\"", "Lamp/Head/Bulb"},  {"\"../Pole\"", "Lamp/Pole"},
        {"\"./Bulb/..\"", "Lamp/Head"},  {"\"#Sign\"", "Lamp/Pole/Sign"}, {"\"#Pole/Sign\"", "Lamp/Pole/Sign"},
        {"\"/Lamp/Pole\"", "Lamp/Pole"}, {"\"@lamp/other\"", "Other"},    {"null", ""},
    };
    int index = 0;
    for (const auto& [text, path] : cases) {
        // A fresh name for each case, ref0 onwards, so the cache cannot answer with an earlier
        // document.
        const std::string name = "ref" + std::to_string(index++);
        // The case's text goes into the JSON as it stands. That is why the texts carry their own
        // quotes, and null can stand there without any.
        WriteTemplate(name, std::string(R"({"name": "Lamp", "children": [
            {"name": "Head", "components": [{"type": "Probe", "Target": )") +
                                text + R"(}],
             "children": [{"name": "Bulb"}]},
            {"name": "Pole", "children": [{"name": "Sign"}]}]})");
        const SceneObject* target = LoadTemplate(name).Find("Head")->Get<Probe>()->Target.Get();
        EXPECT_EQ(target ? target->Path() : "", path) << text;
    }
}

// A text that names just an object takes the first component of the field's kind, so CaptionLabel
// gets "a". With a class and an index the choice is exact: the index counts from 0, so Label[1] is
// "b".
TEST_F(Loading, AComponentReferenceTakesTheKindTheClassAndTheIndex) {
    WriteTemplate("pick", R"({"name": "Pick", "components": [
        {"type": "Button", "CaptionLabel": "Labels", "Any": "Labels:Label[1]", "Others": [".", "Labels", null]}],
        "children": [{"name": "Labels", "components": [{"type": "Label", "Text": "a"}, {"type": "Label", "Text": "b"}]}]
    })");
    const Button& button = *LoadTemplate("pick").Get<Button>();
    EXPECT_EQ(button.CaptionLabel->Text, "a");
    // The cast holds because the text in the document names the class Label; the field itself
    // takes other kinds too.
    EXPECT_EQ(static_cast<Label*>(button.Any.Get())->Text, "b");
    // The null keeps its place in the list as an empty reference, so there are three entries and
    // not two.
    ASSERT_EQ(button.Others.size(), 3u);
    EXPECT_EQ(button.Others[1]->Name, "Labels");
    EXPECT_FALSE(button.Others[2]);
}

// A binding is a path, a dot and a method. On "Two" the class must be named, because Button and
// Label both have an "OnOk" and a bare ".OnOk" would be refused as ambiguous.
TEST_F(Loading, BindingsNameAMethodAndSignalsCallThemFirst) {
    WriteAsset("scenes/dialog.json", R"({"name": "Dialog", "objects": [
        {"name": "Dialog", "components": [{"type": "Label"}]},
        {"name": "Ok", "components": [
            {"type": "Button", "OnOk": "#Dialog.OnOk", "OnClick": ["#Dialog.OnOk", ".Click"]},
            {"type": "Label"}]},
        {"name": "Two", "components": [{"type": "Button", "OnClick": ".:Label.OnOk"}, {"type": "Label"}]}]})");
    LoadScene("Dialog");
    RunFrames(1);
    ASSERT_TRUE(Log.Errors.empty()) << Log.Errors.front();
    Button& ok = *FindObject("Ok")->Get<Button>();
    Label& dialog = *FindObject("Dialog")->Get<Label>();
    EXPECT_EQ(ok.OnOk.Target.Get(), &dialog);
    ok.OnOk.Call();
    EXPECT_EQ(dialog.Clicks, 1);
    // ".Click" fires OnClick again from inside itself; a signal copies its handlers, so each call goes one deeper.
    ok.OnClick.Bindings.pop_back();
    // Only the binding to the Dialog is left, so one Fire raises the count from 1 to 2.
    ok.OnClick.Fire();
    EXPECT_EQ(dialog.Clicks, 2);
    FindObject("Two")->Get<Button>()->OnClick.Fire();
    EXPECT_EQ(FindObject("Two")->Get<Label>()->Clicks, 1);
}

TEST_F(Loading, RecordsEnumsListsMapsAndColoursReadFromAnyAssetDocument) {
    WriteAsset("data/settings.json", R"({"Low": -1, "High": 2.5, "Label": "x", "Feel": ["Angry", "Sleepy"],
        "Counts": [1, 2, 3], "Table": {"a": 1.5}, "Maybe": null, "Tint": "#FF000080", "Turn": [0, 180, 0],
        "Offset": [1, 2, 3], "Inner": {"High": 7}, "Pair": [4, 5]})");
    Settings3 settings;
    // Filled in first, so that the null in the document has something to clear; a reader that
    // skipped null would leave the 3.
    settings.Maybe = 3;
    ReadAssetInto("data/settings.json", settings);
    EXPECT_EQ(settings.Low, -1);
    EXPECT_EQ(settings.High, 2.5f);
    EXPECT_EQ(static_cast<int>(settings.Feel), 6) << "a list of names is a set of flags";
    EXPECT_EQ(settings.Counts, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(settings.Table.at("a"), 1.5f);
    EXPECT_FALSE(settings.Maybe);
    // The colour is written as red, green, blue, alpha in hex pairs: FF gives 255 / 255 = 1, and
    // the last pair, 80, gives 128 / 255, about 0.5.
    EXPECT_EQ(settings.Tint.R, 1);
    EXPECT_NEAR(settings.Tint.A, 128 / 255.f, 1e-6f);
    // The three numbers are angles in degrees, turned into a rotation on reading, hence the
    // comparison with a tolerance.
    EXPECT_NEAR(ToEuler(settings.Turn).y, 180, 1e-3f);
    EXPECT_EQ(settings.Inner.High, 7);
    // A field that the document leaves out keeps the value it had.
    EXPECT_EQ(settings.Inner.Low, 0);
    EXPECT_EQ(settings.Pair[1], 5);

    WriteAsset("data/ref.json", R"({"Caption": "#Thing"})");
    // A described record outside any scene. "#Thing" has no tree to be looked up in, so the reader
    // must refuse it instead of leaving the reference empty.
    struct WithRef {
        Ref<SceneObject> Caption;
        static void Describe(Schema& s) { s.Field("Caption", &WithRef::Caption); }
    } withRef;
    try {
        ReadAssetInto("data/ref.json", withRef);
        // Reached only if nothing was thrown; without it the test would pass when the error is
        // missing.
        ADD_FAILURE() << "a document outside a scene can name only templates";
    } catch (const AssetError& error) {
        EXPECT_STREQ(error.what(),
                     "data/ref.json: Caption: \"#Thing\": only a template, as \"@name\", can be named here");
    }
}

/// Each broken document, and the complaint it must give: the file, the object or field, and the fault.
TEST_F(Loading, ABrokenDocumentNamesTheFileAndTheField) {
    // A message goes from the outside in: file, path of the object, class of the component in
    // brackets, then the field with its index in a list. The range fault names no field because
    // Low 2 and High 1 are each valid alone and clash only together, which is seen once both are
    // read.
    const std::pair<const char*, const char*> cases[] = {
        {R"({"name": "A", "colour": 1})", "templates/bad.json: A: colour: unknown key"},
        {R"({"name": "A", "exposes": {}, "children": [{"name": "B", "exposes": {}}]})",
         "templates/bad.json: A/B: exposes: only the root of a template exposes names"},
        {R"({"name": "A.B"})",
         "templates/bad.json: name: \"A.B\": a name must not be empty or hold '/', ':', '.' or '#'"},
        {R"({"name": "A", "children": [{"position": [0, 0, 0]}]})",
         "templates/bad.json: A: children[0]: an object needs a \"name\""},
        {R"({"name": "A", "layer": 40})", "templates/bad.json: A: layer: expected a whole number from 0 to 31"},
        {R"({"name": "A", "position": [1, 2]})", "templates/bad.json: A: position: expected a list of 3 numbers"},
        {R"({"name": "A", "scale": "big"})", "templates/bad.json: A: scale: expected a number or [x, y, z]"},
        {R"({"name": "A", "components": [{"type": "Prob"}]})",
         "templates/bad.json: A: components[0].type: no component is called \"Prob\""},
        {R"({"name": "A", "children": [{"name": "B", "components": [{"type": "Probe", "Number": "x"}]}]})",
         "templates/bad.json: A/B (Probe): Number: expected a whole number"},
        {R"({"name": "A", "components": [{"type": "Probe", "Nmber": 1}]})",
         "templates/bad.json: A (Probe): Nmber: unknown field; the fields are Number, Target"},
        {R"({"name": "A", "components": [{"type": "Probe", "Target": "Head"}]})",
         "templates/bad.json: A (Probe): Target: \"Head\" names nothing: A has no child \"Head\""},
        {R"({"name": "A", "components": [{"type": "Probe", "Target": "#Twin"}],
             "children": [{"name": "Twin"}, {"name": "Twin"}]})",
         "templates/bad.json: A (Probe): Target: \"#Twin\" is not one object: 2 are called so"},
        {R"({"name": "A", "components": [{"type": "Probe", "Target": "@missing"}]})",
         "templates/bad.json: A (Probe): Target: templates/missing.json: missing"},
        {R"({"name": "A", "components": [{"type": "Probe", "Target": "/B"}]})",
         "templates/bad.json: A (Probe): Target: \"/B\": there is no \"B\" at the top"},
        {R"({"name": "A", "components": [{"type": "Button", "CaptionLabel": "."}]})",
         "templates/bad.json: A (Button): CaptionLabel: \".\": A has no component of the kind this field takes"},
        {R"({"name": "A", "components": [{"type": "Button", "CaptionLabel": ".:Button"}]})",
         "templates/bad.json: A (Button): CaptionLabel: \".:Button\": a Button is not what this field takes"},
        {R"({"name": "A", "components": [{"type": "Button", "Any": ".:Button[1]"}]})",
         "templates/bad.json: A (Button): Any: \".:Button[1]\": A:Button has only 1 such components"},
        {R"({"name": "A", "components": [{"type": "Button", "OnOk": ".Nope"}]})",
         "templates/bad.json: A (Button): OnOk: \".Nope\": A has no method \"Nope\""},
        {R"({"name": "A", "components": [{"type": "Button", "OnOk": ".OnOk"}, {"type": "Label"}]})",
         "templates/bad.json: A (Button): OnOk: \".OnOk\": several components of A have \"OnOk\": name the class, "
         "as \"path:Class.OnOk\""},
        {R"({"name": "A", "components": [{"type": "Button", "OnClick": ["#A.Click", 3]}]})",
         "templates/bad.json: A (Button): OnClick[1]: expected a text"},
        {R"({"name": "A", "components": [{"type": "Button", "Range": {"Low": 2, "High": 1}}]})",
         "templates/bad.json: A (Button): the range's low end lies above its high end"},
        {R"({"name": "A", "components": [{"type": "Button", "Range": {"Lo": 2}}]})",
         "templates/bad.json: A (Button): Range.Lo: unknown field; the fields are Low, High"},
        {R"({"name": "A", "components": [{"type": "Needy"}]})",
         "templates/bad.json: A (Needy): \"Must\" must be given"},
        {R"({"name": "A", "include": "nope"})", "templates/bad.json: include: templates/nope.json: missing"},
        {R"([1, 2])", "templates/bad.json: expected an object {\"name\": ...}"},
    };
    for (const auto& [document, expected] : cases) {
        WriteTemplate("bad", document);
        // The document is rewritten under the same name each time, so what the cache holds under
        // it must go first.
        Shared<AssetCache>().Clear();
        // Compares the whole message, so a change in wording or in the path breaks the case.
        EXPECT_EQ(LoadError("bad"), expected) << document;
    }
    // Checked after the whole run, so a single document that left an object behind would show
    // here.
    EXPECT_EQ(Shared<Scene>().ObjectCount(), 0u);
    EXPECT_EQ(Shared<Scene>().ActiveObjects().size(), 0u) << "a document that fails leaves nothing behind";
}

// Scene loads report failure in the log instead of throwing. Each request gets a frame of its own,
// because the load is carried out, and can fail, only when the frame ends.
TEST_F(Loading, ASceneThatFailsToLoadLeavesTheOldOneAndSaysWhy) {
    CreateObject("Old");
    WriteAsset("scenes/broken.json", R"({"name": "Broken", "objects": [{"name": "A", "speed": 1}]})");
    // The name inside the file must match the one asked for, so this document fails although it is
    // otherwise well formed.
    WriteAsset("scenes/wrong.json", R"({"name": "Right", "objects": []})");
    LoadScene("Broken");
    RunFrames(1);
    LoadScene("Wrong");
    RunFrames(1);
    LoadScene("Absent");
    RunFrames(1);
    // Survives three failed loads, so a document must prove readable before the old objects are
    // destroyed.
    EXPECT_TRUE(FindObject("Old"));
    ASSERT_EQ(Log.Errors.size(), 3u);
    EXPECT_EQ(Log.Errors[0], "the scene \"Broken\" cannot be loaded: scenes/broken.json: A: speed: unknown key");
    EXPECT_EQ(Log.Errors[1],
              "the scene \"Wrong\" cannot be loaded: scenes/wrong.json: name: the scene calls itself \"Right\" but was "
              "loaded as \"Wrong\"");
    // The file looked for is the scene's name in lower case.
    EXPECT_EQ(Log.Errors[2], "the scene \"Absent\" cannot be loaded: scenes/absent.json: missing");
}

}  // namespace
}  // namespace bly
