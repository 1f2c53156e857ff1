#pragma once

#include <vector>

#include "platform/scene/Component.h"

namespace bly {

class TrafficWaypoint;

/// A signal head: three lamp objects, each shown by switching it on.
class TrafficLight final : public Component {
public:
    Ref<SceneObject> GreenLight, YellowLight, RedLight;

    static void Describe(Schema& s);
    void SetGreen() { SetLights(false, false, true); }
    void SetRed() { SetLights(true, false, false); }
    void SetYellow() { SetLights(false, true, false); }
    void TurnOffLights() { SetLights(false, false, false); }
    void SetLights(bool red, bool yellow, bool green);
};

/// One phase of a junction: the heads shown to its approaches and the stop-line nodes they guard.
struct TrafficSet {
    std::vector<Ref<TrafficLight>> Lights;
    std::vector<Ref<TrafficWaypoint>> Waypoints;

    static void Describe(Schema& s);
};

/// Cycles a junction's phases: one set green, the others red. Only the stop flags on the nodes stop cars; the lamps
/// show them. A phase is `CycleTime` green, 1.5 s blinking green, 0.5 s yellow, then 0.5 s in which the next phase
/// shows red and yellow before its nodes are released.
class TrafficManager final : public Component {
public:
    static constexpr float BlinkStep = .3f;  ///< s, five of them
    static constexpr float YellowTime = .5f;
    static constexpr float RedYellowTime = .5f;

    float CycleTime = 10;  ///< s of green a phase
    std::vector<TrafficSet> Sets;

    static void Describe(Schema& s);
    void SetActiveSet();
    void BlinkGreen(bool off);
    void SetLights(bool red, bool yellow, bool green);
    int ActiveIndex() const { return _activeIdx; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Routine Cycle();

    int _activeIdx = 0;
};

}  // namespace bly
