#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/scene/Ref.h"
#include "platform/scene/Routine.h"
#include "platform/scene/Timers.h"

namespace bly {

class Collider;
struct Collision;
class SceneObject;
class Schema;
struct ComponentType;

/// Behaviour on a scene object. Override the hooks you need, at any access level; the others cost nothing.
/// An exception that leaves a hook is logged as an error and the frame goes on.
class Component : public Tracked {
public:
    virtual ~Component() = default;

    /// Lists the authored fields and bindable methods; see `Schema`. A subclass calls its base's first.
    static void Describe(Schema&) {}

    SceneObject& Object() const { return *_object; }
    /// Another component of the same object.
    template <class T>
    T* Get() const;
    const ComponentType& Type() const { return *_type; }
    /// Creation order: the key for anything that must come in a repeatable order.
    uint64_t Serial() const { return _serial; }

    bool IsEnabled() const { return _enabled; }
    void SetEnabled(bool enabled);
    /// Enabled on an active object: between `OnEnable` and `OnDisable`.
    bool IsRunning() const { return _running; }

    /// Timers in game time that die with this component, but go on while it is disabled or inactive.
    Timer After(float seconds, std::function<void()> action);
    /// `count` 0 repeats until cancelled.
    Timer Every(float firstDelay, float interval, std::function<void()> action, int count = 0);
    /// Calls one of this component's bindable methods later.
    Timer CallLater(std::string_view method, float seconds);
    /// Runs the routine up to its first wait. It stops when the object is deactivated, and cannot start on an
    /// inactive one.
    RoutineHandle StartRoutine(Routine routine);
    void StopRoutines();

    /// When the object first becomes active, enabled or not; authored fields and references are set.
    virtual void OnCreate() {}
    virtual void OnEnable() {}
    /// Once, before its first frame.
    virtual void OnStart() {}
    /// Before each physics step.
    virtual void OnStep() {}
    virtual void OnUpdate() {}
    /// After every `OnUpdate` and the animation.
    virtual void OnAfterFrame() {}
    virtual void OnDisable() {}
    /// Only if `OnCreate` ran.
    virtual void OnDestroy() {}
    /// The game is about to end; sent to the components of active objects.
    virtual void OnQuit() {}

    /// The object or an ancestor was moved or re-parented, for the first time since its world pose was last read.
    /// It comes in the middle of the change: take a note, and neither read a pose nor alter the scene.
    virtual void OnMoved() {}

    // Sent by the platform's services, to disabled components too.
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnVisibilityChanged(bool /*visible*/) {}
    virtual void OnParticleCollision(SceneObject& /*other*/) {}
    virtual void OnRootMotion() {}
    virtual void OnInverseKinematics() {}

private:
    friend SceneObject;
    friend class Scene;
    friend class Routines;

    /// Runs whichever of the creation, enabling and disabling hooks the present state calls for.
    void Reconcile();

    SceneObject* _object = nullptr;
    const ComponentType* _type = nullptr;
    uint64_t _serial = 0;
    uint32_t _routineEpoch = 0;  ///< Routines begun under another value are stopped.
    bool _enabled = true;
    bool _created = false;
    bool _started = false;
    bool _running = false;
    bool _ending = false;
};

/// What the scene knows of a component class.
struct ComponentType {
    const std::type_info& Id;
    std::unique_ptr<Component> (*Make)();
    void (*Describe)(Schema&);
    bool HasStep, HasUpdate, HasAfterFrame, HasMoved;
    mutable std::shared_ptr<const Schema> Described = {};

    /// The class's name without its namespace, as scenes write it.
    std::string Name() const;
    const Schema& Fields() const;
};

// clang-format cannot lay out requires-expressions.
// clang-format off
template <class T>
const ComponentType& TypeOf() {
    // A hook that `T` leaves alone is still `Component`'s; one that cannot be reached was overridden out of sight.
    using Inherited = void (Component::*)();
    static const ComponentType type{
        typeid(T),
        []() -> std::unique_ptr<Component> { return std::make_unique<T>(); },
        &T::Describe,
        !requires { requires std::is_same_v<decltype(&T::OnStep), Inherited>; },
        !requires { requires std::is_same_v<decltype(&T::OnUpdate), Inherited>; },
        !requires { requires std::is_same_v<decltype(&T::OnAfterFrame), Inherited>; },
        !requires { requires std::is_same_v<decltype(&T::OnMoved), Inherited>; },
    };
    return type;
}
// clang-format on

}  // namespace bly
