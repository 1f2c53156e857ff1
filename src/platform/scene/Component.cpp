#include "platform/scene/Component.h"

#include <cxxabi.h>

#include <mutex>
#include <unordered_map>

#include "platform/core/Log.h"
#include "platform/scene/Guard.h"
#include "platform/scene/Routines.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Schema.h"

namespace bly {
namespace {

/// A hook that keeps switching its own component on and off would hang the game; this many turns end it.
constexpr int MaxReconcileTurns = 64;

std::string Demangle(const std::type_info& type) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name{abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free};
    std::string full = status == 0 && name ? name.get() : type.name();
    // "bly::ui::Button" is written "Button"; only the scope before the last "::" outside any <...> goes.
    int depth = 0;
    size_t start = 0;
    for (size_t i = 0; i < full.size(); ++i) {
        if (full[i] == '<') ++depth;
        if (full[i] == '>') --depth;
        if (depth == 0 && full[i] == ':' && i + 1 < full.size() && full[i + 1] == ':') start = i + 2;
    }
    return full.substr(start);
}

}  // namespace

void ReportHookFailure(const Component& component, const char* hook, const char* what) {
    Log::Error("{} ({}) {}: {}", component.Object().Path(), component.Type().Name(), hook, what);
}

std::string ComponentType::Name() const {
    // Names are asked for while scenes load; work each out once.
    static std::unordered_map<const std::type_info*, std::string> names;
    const auto found = names.find(&Id);
    if (found != names.end()) return found->second;
    return names.emplace(&Id, Demangle(Id)).first->second;
}

const Schema& ComponentType::Fields() const {
    if (!Described) Described = std::make_shared<const Schema>(Describe);
    return *Described;
}

void Component::SetEnabled(bool enabled) {
    if (_enabled == enabled) return;
    _enabled = enabled;
    if (_object) Reconcile();
}

Timer Component::After(float seconds, std::function<void()> action) {
    return Every(seconds, 0, std::move(action), 1);
}

Timer Component::Every(float firstDelay, float interval, std::function<void()> action, int count) {
    return Shared<Timers>().Start(*this, firstDelay, interval, count,
                                  [this, action = std::move(action)] { Guard(*this, "a timer", action); });
}

Timer Component::CallLater(std::string_view method, float seconds) {
    const Schema::Invoker* invoke = Type().Fields().FindMethod(method);
    if (!invoke) {
        Log::Error("{} ({}): no method \"{}\" to call later", Object().Path(), Type().Name(), method);
        return {};
    }
    return After(seconds, [this, invoke] { (*invoke)(*this, {}); });  // The timer dies with `this`.
}

RoutineHandle Component::StartRoutine(Routine routine) {
    return Shared<Routines>().Start(*this, std::move(routine));
}

void Component::StopRoutines() {
    ++_routineEpoch;
}

void Component::Reconcile() {
    // Each turn runs one hook and looks again, since the hook may have changed what is called for.
    for (int turn = 0; turn < MaxReconcileTurns; ++turn) {
        const bool active = _object->IsActive() && !_ending;
        if (active && !_created) {
            _created = true;
            Guard(*this, "OnCreate", [&] { OnCreate(); });
            continue;
        }
        const bool run = active && _enabled;
        if (run && !_running) {
            _running = true;
            Shared<Scene>().Join(*this);
            Guard(*this, "OnEnable", [&] { OnEnable(); });
            continue;
        }
        if (!run && _running) {
            _running = false;
            Shared<Scene>().Leave(*this);
            Guard(*this, "OnDisable", [&] { OnDisable(); });
            continue;
        }
        return;
    }
    Log::Error("{} ({}): its hooks keep switching it on and off", Object().Path(), Type().Name());
}

}  // namespace bly
