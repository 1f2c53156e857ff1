#pragma once

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "platform/scene/Ref.h"

namespace bly {

class Component;

/// A bindable method of a component, named in scene data.
struct Binding {
    Ref<Component> Target;
    std::string Method;

    /// Does nothing once the target is gone.
    void Call() const;
};

/// An event with any number of handlers, each of which dies with its owner. Handlers may connect and disconnect while
/// it fires; the change counts from the next firing. As an authored field it holds bindings, which are called first.
template <class... Args>
class Signal {
public:
    std::vector<Binding> Bindings;

    void Connect(const Tracked& owner, std::function<void(Args...)> handler) {
        std::erase_if(_handlers, [](const Handler& h) { return !h.Owner.IsAlive(); });
        _handlers.push_back({owner.Life(), std::move(handler)});
    }
    void Disconnect(const Tracked& owner) {
        std::erase_if(_handlers, [&](const Handler& h) { return h.Owner == owner.Life(); });
    }
    /// Makes this the only handler.
    void Set(const Tracked& owner, std::function<void(Args...)> handler) {
        Clear();
        Connect(owner, std::move(handler));
    }
    void Clear() {
        Bindings.clear();
        _handlers.clear();
    }
    bool IsEmpty() const { return Bindings.empty() && _handlers.empty(); }

    void Fire(Args... args) const {
        const auto bindings = Bindings;
        const auto handlers = _handlers;
        for (const Binding& binding : bindings) binding.Call();
        for (const Handler& handler : handlers)
            if (handler.Owner.IsAlive()) handler.Action(args...);
    }

private:
    struct Handler {
        Lifetime Owner;
        std::function<void(Args...)> Action;
    };

    std::vector<Handler> _handlers;
};

/// Wraps a callback so that it does nothing once `owner` is gone.
template <class F>
auto WhileAlive(const Tracked& owner, F action) {
    return [life = owner.Life(), action = std::move(action)](auto&&... args) mutable {
        if (life.IsAlive()) action(std::forward<decltype(args)>(args)...);
    };
}

}  // namespace bly
