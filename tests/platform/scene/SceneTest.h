#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Schema.h"

namespace bly {

/// A bare runtime for the scene's own tests: a virtual clock at 30 frames a second, an empty assets folder that a
/// test writes into, and a temporary data folder. Error lines are captured; a test that expects none checks `Errors`.
class SceneTest : public testing::Test {
protected:
    SceneTest();
    ~SceneTest() override;

    void RunFrames(int count = 1);
    void RunSeconds(float seconds);
    void WriteAsset(const std::string& file, const std::string& contents);
    /// A template document written to "templates/<name>.json".
    void WriteTemplate(const std::string& name, const std::string& json) {
        WriteAsset("templates/" + name + ".json", json);
    }
    /// The message of the `AssetError` that loading throws, or "" when it loads.
    std::string LoadError(const std::string& templateName);

    Log::Capture Log;
    std::filesystem::path Folder;
    VirtualClock* Clock = nullptr;
    std::unique_ptr<Runtime> Game;
};

/// What the probes saw, in order: "Name.Hook".
std::vector<std::string>& Events();

/// Records every hook into `Events()`, under its object's name.
class Probe : public Component {
public:
    static void Describe(Schema& s);

    int Number = 0;
    Ref<SceneObject> Target;

    void OnCreate() override { Note("create"); }
    void OnEnable() override { Note("enable"); }
    void OnStart() override { Note("start"); }
    void OnDisable() override { Note("disable"); }
    void OnDestroy() override { Note("destroy"); }
    void Ping() { Note("ping"); }

protected:
    void Note(const std::string& what) { Events().push_back(Object().Name + "." + what); }
};

/// A probe with every per-frame hook.
class Ticker : public Probe {
public:
    static void Describe(Schema& s) { Probe::Describe(s); }

    void OnStep() override { Note("step"); }
    void OnUpdate() override { Note("update"); }
    void OnAfterFrame() override { Note("after"); }
};

/// The events since the last call, and forgets them.
std::vector<std::string> TakeEvents();

}  // namespace bly
