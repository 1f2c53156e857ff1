/*
 * Runs a junction's signals from one coroutine, which shares `_activeIdx` with the lamp helpers.
 * SetActiveSet writes the stop flags and lamps of every set, while the blinking and yellow steps
 * go through SetLights and touch only the active set's lamps. Which nodes hold cars therefore
 * changes only when SetActiveSet runs, on enabling and at the start of each phase.
 */
#include "traffic/TrafficManager.h"

#include "platform/scene/Schema.h"
#include "traffic/TrafficWaypoint.h"

namespace bly {

void TrafficLight::Describe(Schema& s) {
    s.Field("GreenLight", &TrafficLight::GreenLight)
        .Field("YellowLight", &TrafficLight::YellowLight)
        .Field("RedLight", &TrafficLight::RedLight)
        .Method("SetGreen", &TrafficLight::SetGreen)
        .Method("SetRed", &TrafficLight::SetRed)
        .Method("SetYellow", &TrafficLight::SetYellow)
        .Method("TurnOffLights", &TrafficLight::TurnOffLights);
}

void TrafficLight::SetLights(bool red, bool yellow, bool green) {
    if (SceneObject* lamp = RedLight.Get()) lamp->SetActive(red);
    if (SceneObject* lamp = YellowLight.Get()) lamp->SetActive(yellow);
    if (SceneObject* lamp = GreenLight.Get()) lamp->SetActive(green);
}

void TrafficSet::Describe(Schema& s) {
    s.Field("Lights", &TrafficSet::Lights).Field("Waypoints", &TrafficSet::Waypoints);
}

void TrafficManager::Describe(Schema& s) {
    s.Field("CycleTime", &TrafficManager::CycleTime).Field("Sets", &TrafficManager::Sets);
}

void TrafficManager::SetActiveSet() {
    // Also catches an empty `Sets`, since the index starts at 0.
    if (_activeIdx >= static_cast<int>(Sets.size())) return;
    for (size_t i = 0; i < Sets.size(); ++i) {
        const bool active = static_cast<int>(i) == _activeIdx;
        for (const Ref<TrafficWaypoint>& node : Sets[i].Waypoints)
            if (TrafficWaypoint* n = node.Get()) n->SetStop(!active);
        for (const Ref<TrafficLight>& head : Sets[i].Lights)
            if (TrafficLight* h = head.Get()) active ? h->SetGreen() : h->SetRed();
    }
}

void TrafficManager::SetLights(bool red, bool yellow, bool green) {
    if (_activeIdx >= static_cast<int>(Sets.size())) return;
    for (const Ref<TrafficLight>& head : Sets[_activeIdx].Lights)
        if (TrafficLight* h = head.Get()) h->SetLights(red, yellow, green);
}

void TrafficManager::BlinkGreen(bool off) {
    SetLights(false, false, !off);
}

void TrafficManager::OnEnable() {
    // The index survives disabling, so the interrupted phase starts again with its full green.
    SetActiveSet();
    StopRoutines();
    StartRoutine(Cycle());
}

void TrafficManager::OnDisable() {
    StopRoutines();
}

Routine TrafficManager::Cycle() {
    for (;;) {
        co_await WaitSeconds{CycleTime};
        // Steps 0, 2 and 4 are dark, 1 and 3 lit: the blink starts and ends dark.
        for (int step = 0; step < 5; ++step) {
            BlinkGreen(step % 2 == 0);
            co_await WaitSeconds{BlinkStep};
        }
        SetLights(false, true, false);
        co_await WaitSeconds{YellowTime};
        // The modulo below would divide by zero; the waits above keep this loop from spinning.
        if (Sets.empty()) continue;
        _activeIdx = (_activeIdx + 1) % static_cast<int>(Sets.size());
        // The index has already moved on, so this lights the incoming heads; the outgoing ones
        // stay yellow, their nodes open, until SetActiveSet.
        SetLights(true, true, false);
        co_await WaitSeconds{RedYellowTime};
        SetActiveSet();
    }
}

}  // namespace bly
