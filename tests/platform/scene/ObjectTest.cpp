/*
 * Checks the life of objects and components: the order of their hooks, when destruction takes
 * effect, parenting, searches and references that empty themselves. The tests build objects in
 * code, run frames and compare the events that Probe and Ticker log. On an active object creation
 * and enabling run at once, the start hook waits for a frame, and Destroy takes effect when the
 * frame ends. Scripted lets a test make changes from inside a hook, where the order matters most.
 */
#include <stdexcept>

#include "SceneTest.h"

namespace bly {
namespace {

using Objects = SceneTest;
using Strings = std::vector<std::string>;

/// Runs a test's own code from one of its hooks.
class Scripted : public Component {
public:
    // An empty function is skipped, since calling it would throw. Created must be set while the
    // object is inactive: on an active one, Add runs the creation hook before the caller can
    // assign anything.
    std::function<void(Scripted&)> Created, Updated, Destroyed;

    void OnCreate() override {
        if (Created) Created(*this);
    }
    void OnUpdate() override {
        if (Updated) Updated(*this);
    }
    void OnDestroy() override {
        if (Destroyed) Destroyed(*this);
    }
};

// A component is enabled only when its own switch, its object and the objects above are all on.
// The test changes these one by one and reads the log after each step.
TEST_F(Objects, HooksFollowActivationAndEnabling) {
    SceneObject& parent = CreateObject("P");
    SceneObject& child = CreateObject("C", &parent);
    parent.SetActive(false);
    child.Add<Probe>();
    parent.Add<Probe>().SetEnabled(false);
    EXPECT_TRUE(TakeEvents().empty()) << "nothing runs on an inactive object";

    parent.SetActive(true);
    // The creation hook runs for a disabled component too, but only an enabled one is enabled.
    EXPECT_EQ(TakeEvents(), (Strings{"P.create", "C.create", "C.enable"}));
    RunFrames(1);
    EXPECT_EQ(TakeEvents(), (Strings{"C.start"})) << "a disabled component does not start";

    parent.Get<Probe>()->SetEnabled(true);
    RunFrames(1);
    EXPECT_EQ(TakeEvents(), (Strings{"P.enable", "P.start"}));

    // The child goes off first, so switching the parent off logs nothing more for it.
    child.SetActive(false);
    parent.SetActive(false);
    parent.SetActive(true);
    EXPECT_EQ(TakeEvents(), (Strings{"C.disable", "P.disable", "P.enable"})) << "a switched-off child stays off";
    child.SetActive(true);
    RunFrames(1);
    EXPECT_EQ(TakeEvents(), (Strings{"C.enable"})) << "creation and start happen once";
    EXPECT_TRUE(child.IsActive() && child.IsActiveSelf());
}

TEST_F(Objects, DestructionWaitsForTheEndOfTheFrameAndEmptiesReferences) {
    SceneObject& root = CreateObject("R");
    // The child's Probe is added before the root's, yet the root comes first in the events below:
    // disabling and destroying follow the tree, not the order of adding.
    CreateObject("C", &root).Add<Probe>();
    root.Add<Probe>();
    // Switched off before it gets its Probe, so the creation hook does not run and no destruction
    // hook may follow.
    SceneObject& never = CreateObject("N");
    never.SetActive(false);
    never.Add<Probe>();
    RunFrames(1);
    TakeEvents();

    const Ref<SceneObject> rootRef = &root;
    const Ref<Probe> childProbe = root.Find("C")->Get<Probe>();
    Destroy(&root);
    Destroy(&root);  // Twice does no harm.
    Destroy(&never);
    EXPECT_TRUE(rootRef && root.IsActive()) << "still there until the frame ends";
    RunFrames(1);
    EXPECT_EQ(TakeEvents(), (Strings{"R.disable", "C.disable", "R.destroy", "C.destroy"}))
        << "the destruction hook runs only where the creation hook ran";
    EXPECT_FALSE(rootRef);
    EXPECT_FALSE(childProbe);
    // Using an emptied reference throws instead of reaching into a destroyed component.
    EXPECT_THROW(childProbe->Number = 1, std::logic_error);
    EXPECT_EQ(Shared<Scene>().ObjectCount(), 0u);
}

TEST_F(Objects, DestroyingOneComponentLeavesTheObject) {
    SceneObject& object = CreateObject("A");
    Probe& first = object.Add<Probe>();
    object.Add<Ticker>();
    Destroy(&first);
    RunFrames(1);
    // Probe and Ticker both log under the object's name, so the first events come in pairs. Step,
    // update and after belong to the Ticker; the closing disable and destroy belong to the Probe
    // and come once the frame's updates are over.
    EXPECT_EQ(TakeEvents(), (Strings{"A.create", "A.enable", "A.create", "A.enable", "A.start", "A.start", "A.step",
                                     "A.update", "A.after", "A.disable", "A.destroy"}));
    ASSERT_EQ(object.Components().size(), 1u);
    EXPECT_TRUE(object.Get<Ticker>());
}

TEST_F(Objects, HooksMayCreateDestroyAndReparentWhileHooksRun) {
    SceneObject& holder = CreateObject("Holder");
    SceneObject& victim = CreateObject("Victim");
    victim.Add<Ticker>();
    auto& script = holder.Add<Scripted>();
    int updates = 0;
    script.Updated = [&](Scripted& self) {
        // The changes are made once; a later call must not touch the victim, which is gone after
        // the first frame.
        if (++updates > 1) return;
        // Made now: it starts and updates from the next frame on.
        CreateObject("Made", &self.Object()).Add<Ticker>();
        victim.SetParent(&self.Object());
        // The victim is now doomed twice, by itself and through its new parent, and must still be
        // destroyed just once.
        Destroy(&victim);
        Destroy(&self.Object());
    };
    RunFrames(1);
    TakeEvents();
    RunFrames(1);
    // The victim was destroyed in the first frame, with its new parent.
    EXPECT_FALSE(FindObject("Victim"));
    EXPECT_FALSE(FindObject("Holder"));
    EXPECT_FALSE(FindObject("Made"));
    EXPECT_EQ(Shared<Scene>().ObjectCount(), 0u);
}

TEST_F(Objects, ACreationHookMayBuildMoreAndTheyStartBeforeTheirFirstUpdate) {
    SceneObject& object = CreateObject("A");
    // Switched off so that the script can be set before the creation hook runs.
    object.SetActive(false);
    object.Add<Scripted>().Created = [](Scripted& self) {
        CreateObject("B", &self.Object()).Add<Ticker>();
        // The component removes itself from within its own creation hook. It stays until the frame
        // ends, so the hook can finish.
        Destroy(&self);
    };
    object.SetActive(true);
    EXPECT_EQ(TakeEvents(), (Strings{"B.create", "B.enable"}));
    RunFrames(1);
    EXPECT_EQ(TakeEvents(), (Strings{"B.start", "B.step", "B.update", "B.after"}));
    EXPECT_FALSE(object.Get<Scripted>());
}

TEST_F(Objects, UpdatesFollowCreationOrderWhateverTheEnablingOrder) {
    std::vector<Ticker*> tickers;
    for (const char* name : {"1", "2", "3"}) tickers.push_back(&CreateObject(name).Add<Ticker>());
    tickers[0]->SetEnabled(false);
    tickers[1]->Object().SetActive(false);
    RunFrames(1);
    // The second comes back before the first, so the enabling order is 3, 2, 1, while the updates
    // must still run 1, 2, 3.
    tickers[1]->Object().SetActive(true);
    tickers[0]->SetEnabled(true);
    TakeEvents();
    RunFrames(1);
    Strings updates;
    for (const std::string& event : TakeEvents())
        if (event.ends_with(".update")) updates.push_back(event);
    EXPECT_EQ(updates, (Strings{"1.update", "2.update", "3.update"}));
}

TEST_F(Objects, AnExceptionInAHookIsLoggedAndTheFrameGoesOn) {
    CreateObject("Bad").Add<Scripted>().Updated = [](Scripted&) { throw std::runtime_error("broken"); };
    CreateObject("Good").Add<Ticker>();
    RunFrames(2);
    // One error per frame: a component that throws stays enabled and is called again in the next
    // frame.
    ASSERT_EQ(Log.Errors.size(), 2u);
    EXPECT_NE(Log.Errors[0].find("Bad (Scripted) OnUpdate: broken"), std::string::npos) << Log.Errors[0];
    EXPECT_EQ(std::count(Events().begin(), Events().end(), "Good.update"), 2);
}

// The numbers: b lies (0, 0, 5) away from a. Undoing a's yaw of 90 gives (-5, 0, 0), and dividing
// by its scale 2 gives the local (-2.5, 0, 0). With a moved to the origin, the same local values
// lead to (0, 0, 5).
TEST_F(Objects, ReparentingKeepsTheWorldPoseAndFollowsTheNewParentsActivity) {
    SceneObject& a = CreateObject("A");
    a.SetLocalPosition({10, 0, 0});
    a.SetLocalEulerAngles({0, 90, 0});
    a.SetLocalScale(Vec3{2});
    SceneObject& b = CreateObject("B");
    b.SetPosition({10, 0, 5});
    b.Add<Probe>();
    TakeEvents();
    b.SetParent(&a);
    EXPECT_NEAR(Distance(b.Position(), {10, 0, 5}), 0, 1e-4f);
    EXPECT_NEAR(Distance(b.LocalPosition(), {-2.5f, 0, 0}), 0, 1e-4f) << "yaw 90 turns +z to +x; scale halves";
    EXPECT_NEAR(Distance(b.WorldScale(), Vec3{1}), 0, 1e-5f);
    a.SetLocalPosition({0, 0, 0});
    EXPECT_NEAR(Distance(b.Position(), {0, 0, 5}), 0, 1e-4f);

    a.SetActive(false);
    EXPECT_EQ(TakeEvents(), (Strings{"B.disable"}));
    // As a root, b is no longer held off by a, so it is enabled again without a call to SetActive.
    b.SetParent(nullptr, false);
    EXPECT_EQ(TakeEvents(), (Strings{"B.enable"}));
    EXPECT_EQ(b.LocalPosition(), Vec3(-2.5f, 0, 0)) << "keepWorldPose false keeps the local values";
    // An object cannot go below its own child; the loop is refused with an exception.
    EXPECT_THROW(a.SetParent(&CreateObject("Under", &a)), std::logic_error);
}

TEST_F(Objects, SearchesSeeActiveObjectsOldestFirst) {
    SceneObject& first = CreateObject("Same");
    first.Tag = "T";
    SceneObject& second = CreateObject("Same");
    second.Tag = "T";
    // Built from the inside out: Mid goes under the second object, then Deep under Mid.
    CreateObject("Deep", &CreateObject("Mid", &second));
    EXPECT_EQ(FindObject("Same"), &first);
    first.SetActive(false);
    EXPECT_EQ(FindObject("Same"), &second);
    EXPECT_EQ(FindAllWithTag("T"), std::vector<SceneObject*>{&second});
    // Find starts below the object, so its own name is left out, while Path begins with the root's
    // name.
    EXPECT_EQ(second.Find("Mid/Deep")->Path(), "Same/Mid/Deep");
    EXPECT_EQ(second.Find("Mid/Deep/.."), second.Find("Mid"));
    EXPECT_EQ(second.FindDeep("Deep"), second.Find("Mid/Deep"));
    EXPECT_EQ(second.Find("Mid/Nothing"), nullptr);
    EXPECT_EQ(&second.Find("Mid/Deep")->Root(), &second);
}

TEST_F(Objects, MovingAParentTellsWatchersOnceUntilThePoseIsRead) {
    struct Watcher : Component {
        int Moves = 0;
        void OnMoved() override { ++Moves; }
    };
    SceneObject& parent = CreateObject("P");
    SceneObject& child = CreateObject("C", &parent);
    Watcher& watcher = child.Add<Watcher>();
    (void)child.Position();
    // The pose was read just above, so this move is announced. The next one is not, because nobody
    // has read the pose in between.
    parent.SetLocalPosition({1, 0, 0});
    parent.SetLocalPosition({2, 0, 0});
    EXPECT_EQ(watcher.Moves, 1);
    EXPECT_EQ(child.Position(), Vec3(2, 0, 0));
    child.SetParent(nullptr);
    // Reading the position above made the watcher ready again, and losing the parent counts as a
    // move although the world pose stays the same.
    EXPECT_EQ(watcher.Moves, 2);
}

// First was created before Later, so it updates earlier and can switch Later off before its turn
// in the same run.
TEST_F(Objects, OneThatLeavesTheUpdatesMidRunIsNotCalledAndANewcomerWaitsForTheNextRun) {
    Ticker* later = nullptr;
    Ticker* newcomer = nullptr;
    auto& first = CreateObject("First").Add<Scripted>();
    later = &CreateObject("Later").Add<Ticker>();
    RunFrames(1);
    first.Updated = [&](Scripted&) {
        later->SetEnabled(false);
        if (!newcomer) newcomer = &CreateObject("New").Add<Ticker>();
    };
    TakeEvents();
    RunFrames(1);
    // Made during the updates, it starts in time for this frame's after-frame hooks, and updates from the next.
    Strings events = TakeEvents();
    // The step events are dropped because the test is about the update and after-frame hooks.
    std::erase_if(events, [](const std::string& event) { return event.ends_with(".step"); });
    EXPECT_EQ(events, (Strings{"Later.disable", "New.create", "New.enable", "New.start", "New.after"}));
    RunFrames(1);
    events = TakeEvents();
    std::erase_if(events, [](const std::string& event) { return event.ends_with(".step"); });
    // Later stays silent: it is still off, and disabling it a second time logs nothing.
    EXPECT_EQ(events, (Strings{"New.update", "New.after"}));
}

TEST_F(Objects, DestructionHooksMayDestroyMoreInTheSameFrame) {
    SceneObject& second = CreateObject("Second");
    second.Add<Probe>();
    // The hook asks for another destruction while the first is being carried out. One frame must
    // clear both, so requests that arrive during the clean-up are handled too.
    CreateObject("First").Add<Scripted>().Destroyed = [&](Scripted&) { Destroy(&second); };
    RunFrames(1);
    Destroy(FindObject("First"));
    RunFrames(1);
    EXPECT_FALSE(FindObject("Second"));
    EXPECT_EQ(Shared<Scene>().ObjectCount(), 0u);
}

TEST_F(Objects, AnInterfaceReferenceLivesAsLongAsItsComponent) {
    struct Speaker {
        virtual ~Speaker() = default;
        virtual int Volume() const = 0;
    };
    struct Radio : Component, Speaker {
        int Volume() const override { return 3; }
    };
    Radio& radio = CreateObject("R").Add<Radio>();
    // Speaker is not a Component and cannot tell when it ends, so the reference is given the
    // component's life beside the pointer.
    const Ref<Speaker> speaker(static_cast<Speaker*>(&radio), radio.Life());
    Current<Radio>() = &radio;
    EXPECT_EQ(speaker->Volume(), 3);
    EXPECT_EQ(Current<Radio>().Get(), &radio);
    EXPECT_EQ(radio.Object().Get<Speaker>(), &radio) << "Get finds interfaces too";
    Destroy(&radio.Object());
    RunFrames(1);
    EXPECT_FALSE(speaker);
    // The slot for the current Radio holds a reference as well, so it empties itself and nobody
    // has to reset it.
    EXPECT_FALSE(Current<Radio>());
}

}  // namespace
}  // namespace bly
