#pragma once

#include <cstdint>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/core/Shared.h"

namespace bly {

class Tracked;

/// Says whether a `Tracked` thing still exists. Cheap to copy and to ask.
class Lifetime {
public:
    Lifetime() = default;  ///< Of nothing: never alive.

    bool IsAlive() const { return _generation != 0 && _generations[_slot] == _generation; }
    bool operator==(const Lifetime&) const = default;

private:
    friend Tracked;

    static std::vector<uint32_t> _generations;
    uint32_t _slot = 0;
    uint32_t _generation = 0;
};

/// Base of whatever a `Ref` can point at or a callback can die with: objects, components, and any helper that wants it.
class Tracked {
public:
    Tracked();
    Tracked(const Tracked&) = delete;
    Tracked& operator=(const Tracked&) = delete;

    Lifetime Life() const { return _life; }

protected:
    ~Tracked() { EndLife(); }
    void EndLife();

private:
    Lifetime _life;
};

[[noreturn]] void FailEmptyRef();

/// A checked handle: it reads as null once its target is destroyed. Keep these in fields, and plain pointers only in
/// locals. Using an empty one throws; the frame loop logs that as an error and goes on with the next hook.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(U* target)
        : _target(target), _life(target ? target->Life() : Lifetime{}) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : _target(other.Get()), _life(other.Life()) {}
    /// For an interface, which lives as long as the component that implements it.
    Ref(T* target, Lifetime life) : _target(target), _life(life) {}

    T* Get() const { return _life.IsAlive() ? _target : nullptr; }
    operator T*() const { return Get(); }
    T* operator->() const {
        if (!_life.IsAlive()) FailEmptyRef();
        return _target;
    }
    T& operator*() const { return *operator->(); }
    Lifetime Life() const { return _life; }

private:
    T* _target = nullptr;
    Lifetime _life;
};

/// The scene's one `T`. A component says `Current<ZoManager>() = this` in its creation hook and answers
/// `Current<ZoManager>()` from its static `Instance()`.
template <class T>
Ref<T>& Current() {
    return Shared<Ref<T>>();
}

}  // namespace bly
