#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/input/ButtonTracker.h"

struct _SDL_GameController;
struct _SDL_Joystick;

namespace bly {

/// The connected game pads, by SDL's names for their controls ("leftx", "righttrigger", "a", "start", ...), and a
/// virtual pad that a test plays through SDL as if it were plugged in.
class GamePads {
public:
    static constexpr int AxisCount = 6;

    GamePads() = default;
    ~GamePads() { Close(); }
    GamePads(const GamePads&) = delete;
    /// Lets go of every pad, and unplugs the virtual one.
    void Close();

    // SDL's events. `device` is the index SDL gives on arrival, `pad` the instance id after.
    void Added(int device);
    void Removed(int32_t pad);
    void Axis(int32_t pad, int axis, int16_t value);
    void Button(int32_t pad, int button, bool down);
    void BeginFrame();
    void ReleaseAll();

    std::vector<std::string> Names() const;
    /// -1..1 for sticks, 0..1 for triggers; the pad pushed furthest wins. 0 for an unknown name.
    float AxisValue(const std::string& name) const;
    bool Held(const std::string& name) const;
    bool Pressed(const std::string& name) const;
    bool Released(const std::string& name) const;

    /// Plugs in SDL's virtual pad, once. Its controls reach the game through SDL's events, like a real pad's.
    /// False when SDL has no pads.
    bool ConnectVirtual();
    /// False for an unknown control or when no virtual pad could be connected.
    bool SetVirtualAxis(const std::string& name, float value);
    bool SetVirtualButton(const std::string& name, bool down);

private:
    struct Pad {
        _SDL_GameController* Controller = nullptr;
        std::string Name;
        std::array<float, AxisCount> Axes{};
        ButtonTracker Buttons;
    };

    std::map<int32_t, Pad> _pads;  ///< By SDL's instance id.
    _SDL_Joystick* _virtual = nullptr;
};

}  // namespace bly
