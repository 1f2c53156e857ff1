/*
 * Checks how one document includes another and how a loaded template becomes live objects. The
 * tests write JSON assets, load them through LoadTemplate or LoadScene, then compare the resulting
 * objects, fields and references, or the text of the error. A scene load takes effect at the end
 * of a frame, so a frame is run before the scene is looked at. The order of hooks is read from a
 * shared event log, which TakeEvents returns and empties.
 */
#include "Widgets.h"
#include "platform/scene/System.h"
#include "platform/scene/Template.h"

namespace bly {
namespace {

class Includes : public FormatTest {
protected:
    Includes() {
        // A short name may lead to one field or to several. "Text" reaches the Label's text and
        // not the Button's own field of that name; "Size" is written both to the Button (nothing
        // before the dot means the root) and to the Label component below.
        WriteTemplate("ui/button", R"({"name": "Button",
            "exposes": {"Text": "Label.Text", "Size": [".Size", "Label:Label.Size"]},
            "components": [{"type": "Button", "Text": "button", "Caption": "Label", "CaptionLabel": "Label",
                            "OnClick": ".Click", "Prefab": "@ui/icon"}],
            "children": [{"name": "Label", "components": [{"type": "Label", "Text": "label"}]},
                         {"name": "Icon", "components": [{"type": "Probe", "Target": "#Label"}]}]})");
        // The root of a template may go without a name. The file is written after the one that
        // names it, which works because "@ui/icon" is looked up when the button is loaded, not
        // when it is written.
        WriteTemplate("ui/icon", R"({"components": [{"type": "Probe"}]})");
    }
};

// The include adds a component and a child of its own, then "set" changes fields. "Extra.position"
// shows the order: Extra comes from the include's own "children", so these must be in place before
// the paths in "set" are looked up.
TEST_F(Includes, AnIncludeCopiesTheTemplateAndItsOwnKeysSetAndAdd) {
    WriteAsset("scenes/menu.json", R"({"name": "Menu", "objects": [
        {"name": "Dialog", "components": [{"type": "Label"}]},
        {"include": "ui/button", "name": "OkBtn", "position": [0, -0.4, 0],
         "components": [{"type": "Probe", "Target": "#Dialog"}],
         "children": [{"name": "Extra"}],
         "set": {"Label.Text": "确定", "Icon.active": false, ".OnOk": "#Dialog.OnOk", "Extra.position": [1, 0, 0],
                 "Icon:Probe.Number": 4, "Label.children": [{"name": "Shadow"}]}}]})");
    LoadScene("menu");
    RunFrames(1);
    // Stops here if the load failed, because the lines below dereference what FindObject returns.
    ASSERT_TRUE(Log.Errors.empty()) << Log.Errors.front();
    SceneObject& ok = *FindObject("OkBtn");
    EXPECT_EQ(ok.LocalPosition(), Vec3(0, -.4f, 0));
    const Button& button = *ok.Get<Button>();
    EXPECT_EQ(button.Text, "button");
    EXPECT_EQ(button.Caption.Get(), ok.Find("Label")) << "the template's references point into the copy";
    EXPECT_EQ(button.CaptionLabel->Text, "确定");
    // ".Click" was written as a single text, yet it arrives as a list of one binding. Its target
    // is the copied Button, not the one in the template.
    EXPECT_EQ(button.OnClick.Bindings.at(0).Target.Get(), &button);
    EXPECT_EQ(button.OnOk.Target.Get(), FindObject("Dialog")->Get<Label>()) << "set values reach the including file";
    // The prefab is no part of the copied tree, so the copy still points at the one loaded
    // template, and loading it again gives the same address.
    EXPECT_EQ(button.Prefab.Get(), &LoadTemplate("ui/icon")) << "what lies outside stays";
    EXPECT_FALSE(ok.Find("Icon")->IsActiveSelf());
    EXPECT_EQ(ok.Find("Icon")->Get<Probe>()->Number, 4);
    EXPECT_EQ(ok.Find("Icon")->Get<Probe>()->Target.Get(), ok.Find("Label"));
    EXPECT_EQ(ok.Find("Extra")->LocalPosition(), Vec3(1, 0, 0));
    EXPECT_TRUE(ok.Find("Label/Shadow"));
    EXPECT_EQ(ok.Get<Probe>()->Target.Get(), FindObject("Dialog"));
    EXPECT_EQ(LoadTemplate("ui/button").Find("Label")->Get<Label>()->Text, "label") << "the template is untouched";
}

// ui/big exposes nothing itself, yet "Text" set on B passes through it to ui/button. B therefore
// gets its text from the scene and its size 5 from ui/big, while C takes only the 5.
TEST_F(Includes, ShortNamesReachWhatTheTemplateExposesAndPassDownIncludes) {
    WriteTemplate("ui/big", R"({"include": "ui/button", "name": "Big", "set": {"Size": 5}})");
    WriteAsset("scenes/menu.json", R"({"name": "Menu", "objects": [
        {"include": "ui/button", "name": "A", "set": {"Text": "hi", "Size": 3}},
        {"include": "ui/big", "name": "B", "set": {"Text": "big"}},
        {"include": "ui/big", "name": "C"}]})");
    LoadScene("Menu");
    RunFrames(1);
    ASSERT_TRUE(Log.Errors.empty()) << Log.Errors.front();
    // Looks below the named object, because A, B and C all hold a child called "Label".
    const auto label = [](const char* name) { return FindObject(name)->Find("Label")->Get<Label>(); };
    EXPECT_EQ(label("A")->Text, "hi");
    EXPECT_EQ(label("A")->Size, 3);
    EXPECT_EQ(FindObject("A")->Get<Button>()->Size, 3);
    EXPECT_EQ(label("B")->Text, "big");
    EXPECT_EQ(label("B")->Size, 5);
    EXPECT_EQ(FindObject("C")->Get<Button>()->Size, 5);
    EXPECT_EQ(FindObject("C")->Get<Button>()->Caption.Get(), FindObject("C")->Find("Label"));
}

// A key without a dot is taken as a short name and reported as set.Colour; one with a dot is a
// path and reported in brackets. Where the include gives no name, the message uses the template's,
// "Button".
TEST_F(Includes, BadSetKeysAndExposesAreNamed) {
    const std::pair<const char*, const char*> cases[] = {
        {R"({"include": "ui/button", "set": {"Colour": 1}})",
         "templates/bad.json: Button: set.Colour: the included template exposes no such name"},
        {R"({"name": "A", "set": {"Colour": 1}})",
         "templates/bad.json: A: set.Colour: a key here is path.Field, path:Class.Field or path.position"},
        {R"({"include": "ui/button", "set": {"Label.Colour": 1}})",
         "templates/bad.json: Button: set[\"Label.Colour\"]: Button/Label has no field \"Colour\""},
        {R"({"include": "ui/button", "set": {"Nothing.Text": 1}})",
         "templates/bad.json: Button: set[\"Nothing.Text\"]: \"Nothing\" names nothing below Button"},
        {R"({"include": "ui/button", "set": {"Label.Text": 1}})",
         "templates/bad.json: Button: set[\"Label.Text\"]: expected a text"},
        {R"({"include": "ui/button", "set": {"Label.layer": 99}})",
         "templates/bad.json: Button: set[\"Label.layer\"]: expected a whole number from 0 to 31"},
        {R"({"name": "A", "components": [{"type": "Button"}, {"type": "Label"}], "set": {".Text": "x"}})",
         "templates/bad.json: A: set[\".Text\"]: several components of A have a field \"Text\": name the class, as "
         "\"path:Class.Text\""},
        {R"({"include": "ui/button", "set": {".Range": {"Low": 3, "High": 2}}})",
         "templates/bad.json: Button (Button): the range's low end lies above its high end"},
        {R"({"name": "A", "exposes": {"T": "Nothing.Text"}})",
         "templates/bad.json: A: exposes.T: \"Nothing\" names nothing below A"},
        {R"({"name": "A", "exposes": {"T.x": ".Text"}})",
         "templates/bad.json: A: exposes[\"T.x\"]: a short name holds no '.', which would make it a path"},
        {R"({"include": "bad"})", "templates/bad.json: include: bad: includes itself"},
    };
    for (const auto& [document, expected] : cases) {
        WriteTemplate("bad", document);
        // The cases share one file name, so the cache is emptied to have the new text read instead
        // of what an earlier case left.
        Shared<AssetCache>().Clear();
        const std::string error = LoadError("bad");
        EXPECT_NE(error.find(expected), std::string::npos) << error;
    }
}

// References inside a template are resolved on loading, although no hook has run. The two frames
// give a hook that was wrongly queued the chance to show itself in the log.
TEST_F(Includes, ATemplateCanBeReadWithoutRunningAnyHook) {
    const SceneObject& root = LoadTemplate("ui/button");
    EXPECT_TRUE(root.IsTemplate());
    EXPECT_FALSE(root.IsActive());
    EXPECT_EQ(root.Find("Icon")->Get<Probe>()->Target.Get(), root.Find("Label"));
    RunFrames(2);
    EXPECT_TRUE(TakeEvents().empty());
    EXPECT_EQ(Shared<Scene>().ObjectCount(), 0u) << "templates are not counted";
    EXPECT_EQ(FindObject("Button"), nullptr);
}

TEST_F(Includes, InstancesPointIntoThemselvesAndRunTheirHooksBeforeTheyAreHandedOver) {
    const SceneObject& original = LoadTemplate("ui/button");
    SceneObject& parent = CreateObject("Parent");
    parent.SetLocalPosition({10, 0, 0});
    SceneObject& first = Instantiate(original, &parent);
    // No frame has run yet: creation and enabling happen inside Instantiate.
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"Icon.create", "Icon.enable"}));
    EXPECT_EQ(first.Parent(), &parent);
    EXPECT_EQ(first.Position(), Vec3(10, 0, 0)) << "the local pose is kept";
    EXPECT_EQ(first.Find("Icon")->Get<Probe>()->Target.Get(), first.Find("Label"));
    EXPECT_EQ(first.Get<Button>()->CaptionLabel.Get(), first.Find("Label")->Get<Label>());
    EXPECT_EQ(first.Get<Button>()->OnClick.Bindings[0].Target.Get(), first.Get<Button>());

    // Copies a live object instead of a template. The copy becomes a root although its source has
    // a parent, and the pose given is the world pose.
    SceneObject& placed = Instantiate(first, {1, 2, 3}, FromEuler({0, 90, 0}));
    EXPECT_EQ(placed.Parent(), nullptr);
    EXPECT_EQ(placed.Position(), Vec3(1, 2, 3));
    EXPECT_EQ(placed.Find("Icon")->Get<Probe>()->Target.Get(), placed.Find("Label")) << "copies of copies too";

    SceneObject& waiting = InstantiateInactive(original);
    // Drops what the second copy logged, so the check below sees only the hooks that SetActive
    // runs.
    TakeEvents();
    EXPECT_FALSE(waiting.IsActive());
    // The point of an inactive copy: fields can be filled in before the creation hook runs.
    waiting.Find("Icon")->Get<Probe>()->Number = 9;
    waiting.SetActive(true);
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"Icon.create", "Icon.enable"}));
    // Three copies of three objects (Button, Label, Icon) and the parent make 10.
    EXPECT_EQ(Shared<Scene>().ObjectCount(), 3u * 3 + 1);
}

class SceneLoads : public FormatTest {};

TEST_F(SceneLoads, ALoadReplacesTheSceneButKeepsKeptObjects) {
    // Constructing the system is enough to have its hook called. It notes whether B1 can be found,
    // which shows that the new objects exist by then.
    struct Watch : System {
        Watch() : System(SystemOrder::Host) {}
        void OnSceneLoaded() override {
            Events().push_back("loaded " + Shared<Scene>().Name() + (FindObject("B1") ? " with B1" : ""));
        }
    } watch;
    WriteAsset("scenes/levelloader.json", R"({"name": "LevelLoader", "objects": [
        {"name": "A1", "components": [{"type": "Probe"}], "children": [{"name": "A2", "components": [{"type": "Probe"}]}]}]})");
    WriteAsset("scenes/b.json", R"({"name": "B", "objects": [{"name": "B1", "components": [{"type": "Probe"}]}]})");
    // The file is levelloader.json and the scene calls itself LevelLoader: letter case does not
    // matter in the name asked for.
    LoadScene("levelLOADER");
    RunFrames(1);
    SceneObject& kept = CreateObject("Kept");
    // The Probe would log a disable or destroy if the load touched this object; the list expected
    // below holds neither.
    kept.Add<Probe>();
    KeepAcrossScenes(kept);
    // A2 is a child, so the request is refused with one logged error and A2 goes with its scene.
    KeepAcrossScenes(*FindObject("A2"));
    ASSERT_EQ(Log.Errors.size(), 1u) << "only a root can be kept";
    // Moves the clock on, so that a SceneStart left over from the first load would lie before the
    // time noted below.
    RunSeconds(1);
    TakeEvents();
    const double before = Time().Now;

    LoadScene("b");
    EXPECT_TRUE(FindObject("A1")) << "the load waits for the end of the frame";
    RunFrames(1);
    // The old tree is disabled as a whole before its first destruction hook, and the new objects
    // are created after that.
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"A1.disable", "A2.disable", "A1.destroy", "A2.destroy",
                                                      "B1.create", "B1.enable", "loaded B with B1"}));
    EXPECT_FALSE(FindObject("A1"));
    EXPECT_FALSE(FindObject("A2"));
    EXPECT_TRUE(FindObject("Kept"));
    EXPECT_TRUE(FindObject("B1"));
    EXPECT_EQ(Shared<Scene>().Name(), "B");
    EXPECT_GT(Time().SceneStart, before);
    EXPECT_EQ(Time().SinceSceneStart(), 0);
}

}  // namespace
}  // namespace bly
