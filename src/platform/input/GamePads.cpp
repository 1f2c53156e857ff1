/*
 * Turns SDL's game controller events into one state per pad and answers questions about all pads
 * at once. Added opens a pad and files it under its instance id; Axis, Button and Removed then
 * find it by that id and ignore ids they do not know. BeginFrame must run before a frame's events,
 * since it ends the last frame's presses and releases. The virtual pad is only driven from here:
 * its values reach _pads through SDL's events, not directly.
 */
#include "platform/input/GamePads.h"

#include <SDL.h>

#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Math.h"

namespace bly {
namespace {

constexpr float AxisScale = 32767;

bool PadsAvailable() {
    return SDL_WasInit(SDL_INIT_GAMECONTROLLER) != 0;
}

}  // namespace

// Leaves the map empty and _virtual null, so a second call, such as the destructor's after an
// explicit Close, finds nothing to do.
void GamePads::Close() {
    // SDL may already have closed everything at its own end.
    if (PadsAvailable()) {
        for (auto& [id, pad] : _pads)
            if (pad.Controller) SDL_GameControllerClose(pad.Controller);
        if (_virtual) {
            // Detaching needs a device index, and indexes shift as pads come and go. The instance
            // id stays fixed, so it is read while the joystick is still open and then used to find
            // the current index.
            const SDL_JoystickID instance = SDL_JoystickInstanceID(_virtual);
            SDL_JoystickClose(_virtual);
            for (int device = 0; device < SDL_NumJoysticks(); ++device)
                if (SDL_JoystickGetDeviceInstanceID(device) == instance) SDL_JoystickDetachVirtual(device);
        }
    }
    _pads.clear();
    _virtual = nullptr;
}

void GamePads::Added(int device) {
    SDL_GameController* controller = SDL_GameControllerOpen(device);
    if (!controller) {
        Log::Debug("a game pad could not be opened: {}", SDL_GetError());
        return;
    }
    const int32_t id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
    if (_pads.contains(id)) {
        SDL_GameControllerClose(controller);  // SDL counts opens; the one already held is enough.
        return;
    }
    const char* name = SDL_GameControllerName(controller);
    Pad& pad = _pads[id];
    pad.Controller = controller;
    pad.Name = name ? name : "Game pad";
    // A stick already pushed or a button already down when the pad arrives sends no event of its own.
    for (int axis = 0; axis < AxisCount; ++axis)
        Axis(id, axis, SDL_GameControllerGetAxis(controller, static_cast<SDL_GameControllerAxis>(axis)));
    // Press ignores a name already held, so a later down event for the same button adds no second
    // press.
    for (int button = 0; button < SDL_CONTROLLER_BUTTON_MAX; ++button)
        if (SDL_GameControllerGetButton(controller, static_cast<SDL_GameControllerButton>(button)))
            Button(id, button, true);
    Log::Debug("game pad connected: {}", pad.Name);
}

void GamePads::Removed(int32_t id) {
    const auto found = _pads.find(id);
    if (found == _pads.end()) return;
    if (found->second.Controller) SDL_GameControllerClose(found->second.Controller);
    _pads.erase(found);
}

void GamePads::Axis(int32_t id, int axis, int16_t value) {
    const auto found = _pads.find(id);
    if (found == _pads.end() || axis < 0 || axis >= AxisCount) return;
    // The raw range is lopsided: 32767 gives exactly 1, but -32768 gives slightly less than -1,
    // which the clamp brings back to -1.
    found->second.Axes[static_cast<size_t>(axis)] = Clamp(static_cast<float>(value) / AxisScale, -1, 1);
}

void GamePads::Button(int32_t id, int button, bool down) {
    const auto found = _pads.find(id);
    // Buttons are tracked under SDL's own string, the spelling Held, Pressed and Released look up.
    // A button without such a string is dropped.
    const char* name = SDL_GameControllerGetStringForButton(static_cast<SDL_GameControllerButton>(button));
    if (found == _pads.end() || !name) return;
    down ? found->second.Buttons.Press(name) : found->second.Buttons.Release(name);
}

void GamePads::BeginFrame() {
    for (auto& [id, pad] : _pads) pad.Buttons.BeginFrame();
}

// Touches buttons only; each axis keeps its last reported value.
void GamePads::ReleaseAll() {
    for (auto& [id, pad] : _pads) pad.Buttons.ReleaseAll();
}

std::vector<std::string> GamePads::Names() const {
    std::vector<std::string> names;
    for (const auto& [id, pad] : _pads) names.push_back(pad.Name);
    return names;
}

float GamePads::AxisValue(const std::string& name) const {
    const SDL_GameControllerAxis axis = SDL_GameControllerGetAxisFromString(name.c_str());
    if (axis == SDL_CONTROLLER_AXIS_INVALID) return 0;
    // Compares by size but returns the signed value: with pads at 0.3 and -0.8 the answer is -0.8.
    // On a tie the pad with the lower instance id wins.
    float strongest = 0;
    for (const auto& [id, pad] : _pads) {
        const float value = pad.Axes[static_cast<size_t>(axis)];
        if (std::abs(value) > std::abs(strongest)) strongest = value;
    }
    return strongest;
}

bool GamePads::Held(const std::string& name) const {
    return std::any_of(_pads.begin(), _pads.end(), [&](const auto& entry) { return entry.second.Buttons.Held(name); });
}

bool GamePads::Pressed(const std::string& name) const {
    return std::any_of(_pads.begin(), _pads.end(),
                       [&](const auto& entry) { return entry.second.Buttons.Pressed(name); });
}

bool GamePads::Released(const std::string& name) const {
    return std::any_of(_pads.begin(), _pads.end(),
                       [&](const auto& entry) { return entry.second.Buttons.Released(name); });
}

bool GamePads::ConnectVirtual() {
    if (_virtual) return true;
    if (!PadsAvailable()) return false;
    // This handle only sets values. The device also arrives like any other controller, and Added
    // then opens it a second time as a pad in _pads.
    const int device = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                 SDL_CONTROLLER_BUTTON_MAX, 0);
    if (device < 0 || !(_virtual = SDL_JoystickOpen(device))) {
        Log::Error("the virtual game pad could not be connected: {}", SDL_GetError());
        return false;
    }
    return true;
}

bool GamePads::SetVirtualAxis(const std::string& name, float value) {
    const SDL_GameControllerAxis axis = SDL_GameControllerGetAxisFromString(name.c_str());
    if (axis == SDL_CONTROLLER_AXIS_INVALID || !ConnectVirtual()) return false;
    // Clamping first keeps the product inside int16_t: 2 becomes 32767 and -0.5 becomes -16384, as
    // lround rounds halves away from zero.
    const auto raw = static_cast<int16_t>(std::lround(Clamp(value, -1, 1) * AxisScale));
    return SDL_JoystickSetVirtualAxis(_virtual, axis, raw) == 0;
}

bool GamePads::SetVirtualButton(const std::string& name, bool down) {
    const SDL_GameControllerButton button = SDL_GameControllerGetButtonFromString(name.c_str());
    if (button == SDL_CONTROLLER_BUTTON_INVALID || !ConnectVirtual()) return false;
    return SDL_JoystickSetVirtualButton(_virtual, button, down ? 1 : 0) == 0;
}

}  // namespace bly
