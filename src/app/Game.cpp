/*
 * Puts the game's shared services in place, then loads its first scene. The constructor hands the
 * runtime options to the base class, stores the window options, brings up window, input, audio and
 * renderer in that order, and fills the component registry last. Start comes after construction,
 * since it reads the settings, checks the asset folder and loads a scene whose components must
 * already be registered.
 */
#include "app/Game.h"

#include "data/DataComponents.h"
#include "menus/MenuComponents.h"
#include "platform/anim/AnimComponents.h"
#include "platform/audio/AudioComponents.h"
#include "platform/audio/AudioSystem.h"
#include "platform/car/CarComponents.h"
#include "platform/core/Assets.h"
#include "platform/core/Files.h"
#include "platform/core/Settings.h"
#include "platform/input/Input.h"
#include "platform/physics/PhysicsComponents.h"
#include "platform/render/RenderComponents.h"
#include "platform/render/Renderer.h"
#include "platform/scene/ComponentRegistry.h"
#include "platform/scene/Scene.h"
#include "platform/ui/UIComponents.h"
#include "session/SessionComponents.h"
#include "traffic/TrafficComponents.h"
#include "vehicle/VehicleComponents.h"
#include "world/WorldComponents.h"

namespace bly {
namespace {

void RegisterComponents(ComponentRegistry& registry) {
    RegisterAudioComponents(registry);
    RegisterAnimComponents(registry);
    RegisterRenderComponents(registry);
    RegisterPhysicsComponents(registry);
    RegisterCarComponents(registry);
    RegisterUiComponents(registry);
    RegisterDataComponents(registry);
    RegisterTrafficComponents(registry);
    RegisterWorldComponents(registry);
    RegisterVehicleComponents(registry);
    RegisterSessionComponents(registry);
    RegisterMenuComponents(registry);
}

}  // namespace

// Only the Runtime member is moved from, so Mode, Size, Fullscreen and Audio can still be read in
// the body.
Game::Game(GameOptions options) : Runtime(std::move(options.Runtime)) {
    Shared<WindowOptions>() = {options.Mode, options.Size, options.Fullscreen};
    Shared<Window>();  // Early, so that assets can reach the GPU while they load.
    Shared<Input>();
    // Without a window the game is heard by no one, unless a test listens: it keeps time in silence.
    const AudioOutput audio =
        options.Audio.value_or(options.Mode == DisplayMode::Window ? AudioOutput::Speakers : AudioOutput::None);
    // The audio system takes a constructor argument, so it is built here and installed ready made.
    SharedStore::Install(std::make_unique<AudioSystem>(audio));
    Shared<Renderer>();
    RegisterComponents(Shared<ComponentRegistry>());
}

void Game::Start() {
    const std::string first = Shared<Settings>().GetString("firstScene", "Intro");
    std::string file = "scenes/" + first + ".json";
    // The lower-case path serves the existence check alone: "Intro" is looked up as
    // scenes/intro.json, while LoadScene gets the name as it was set. The unsigned char parameter
    // keeps tolower defined for bytes above 127.
    std::transform(file.begin(), file.end(), file.begin(), [](unsigned char c) { return std::tolower(c); });
    if (!Shared<AssetFolder>().Exists(file)) throw AssetError(file + ": missing; are the assets built?");
    LoadScene(first);
}

}  // namespace bly
