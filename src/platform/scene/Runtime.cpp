#include "platform/scene/Runtime.h"

#include <stdexcept>

#include "platform/core/Assets.h"
#include "platform/core/Files.h"
#include "platform/core/Log.h"
#include "platform/core/Preferences.h"
#include "platform/core/Random.h"
#include "platform/scene/Guard.h"
#include "platform/scene/Routines.h"
#include "platform/scene/Scene.h"
#include "platform/scene/SystemList.h"
#include "platform/scene/Timers.h"

namespace bly {
namespace {

/// Float sums of frame lengths land a hair short of a whole step; this much counts as there.
constexpr double StepSlack = 1e-9;

}  // namespace

Runtime::Runtime(RuntimeOptions options) {
    Log::ResetErrorCount();
    std::error_code error;
    if (!std::filesystem::is_directory(options.AssetsDir, error))
        throw std::runtime_error("the assets folder " + options.AssetsDir.string() + " is missing");
    SharedStore::Install(std::make_unique<AssetFolder>(options.AssetsDir, options.AssetOverlay));
    SharedStore::Install(std::make_unique<DataFolder>(options.DataDir));
    SharedStore::Install<Clock>(options.TimeSource ? std::move(options.TimeSource) : std::make_unique<SystemClock>());
    SharedStore::Install(std::make_unique<RandomSource>(options.Seed));
    // The services of the frame, made now so that they outlive whatever is made later and leans on them.
    Shared<GameTime>().Real = Shared<Clock>().RealSeconds();
    Shared<SystemList>();
    Shared<Timers>();
    Shared<Routines>();
    Shared<AssetCache>();
    Shared<Scene>();
}

Runtime::~Runtime() {
    Shared<Scene>().Clear();
    Shared<AssetCache>().Clear();
}

void Runtime::Frame() {
    Shared<Clock>().BeginFrame();
    AdvanceTime();
    Scene& scene = Shared<Scene>();
    SystemList& systems = Shared<SystemList>();
    systems.Run(&System::OnInput, "OnInput");
    scene.RunStarts();
    RunDueSteps();
    systems.Run(&System::OnStepsDone, "OnStepsDone");
    // Start hooks run again wherever something may have come to life since, so that none misses its turn.
    scene.RunStarts();
    scene.RunUpdates();
    Shared<Timers>().Run();
    Shared<Routines>().RunFrame();
    systems.Run(&System::OnAnimate, "OnAnimate");
    scene.RunStarts();
    scene.RunAfterFrames();
    systems.Run(&System::OnPrepareDraw, "OnPrepareDraw");
    systems.Run(&System::OnDraw, "OnDraw");
    Shared<Routines>().RunEndOfFrame();
    scene.RunDestruction();
    if (scene.IsLoadPending()) {
        scene.LoadPending();
        systems.Run(&System::OnSceneLoaded, "OnSceneLoaded");
    }
    if (Preferences* preferences = SharedStore::Find<Preferences>()) preferences->Flush();
}

void Runtime::Shutdown() {
    for (SceneObject* object : Shared<Scene>().ActiveObjects()) {
        const Ref<SceneObject> alive = object;
        for (size_t i = 0; alive && i < object->Components().size(); ++i) {
            Component& component = *object->Components()[i];
            Guard(component, "OnQuit", [&] { component.OnQuit(); });
        }
    }
    if (Preferences* preferences = SharedStore::Find<Preferences>()) preferences->Save();
}

void Runtime::AdvanceTime() {
    GameTime& time = Time();
    const double real = Shared<Clock>().RealSeconds();
    // A stall counts as one long frame at most, so that it cannot pile up steps.
    const float frame = std::min(static_cast<float>(real - time.Real), GameTime::MaxFrame);
    time.Real = real;
    time.UnscaledDelta = std::max(frame, 0.f);
    // A game that lost the player's attention stands still, as at time scale 0.
    const Application* application = SharedStore::Find<Application>();
    time.Delta = application && application->Paused ? 0.f : time.UnscaledDelta * time.Scale;
    time.Now += time.Delta;
    ++time.FrameCount;
    _unstepped += time.Delta;
}

void Runtime::RunDueSteps() {
    GameTime& time = Time();
    const float frameDelta = time.Delta;
    Scene& scene = Shared<Scene>();
    SystemList& systems = Shared<SystemList>();
    while (_unstepped + StepSlack >= GameTime::Step) {
        _unstepped = std::max(0., _unstepped - GameTime::Step);
        time.Delta = GameTime::Step;
        scene.RunStarts();
        scene.RunSteps();
        systems.Run(&System::OnSimulate, "OnSimulate");
    }
    time.Delta = frameDelta;
    time.StepFraction = static_cast<float>(std::clamp(_unstepped / GameTime::Step, 0., 1.));
}

}  // namespace bly
