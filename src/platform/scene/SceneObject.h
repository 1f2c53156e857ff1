#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Transform.h"

namespace bly {

/// One bit a layer.
using LayerMask = uint32_t;
inline constexpr LayerMask AllLayers = ~0u;
constexpr LayerMask MaskOf(int layer) {
    return 1u << layer;
}

/// A thing in the scene: a transform that carries components. The scene owns it; make one with `CreateObject` or
/// `Instantiate` and end it with `Destroy`.
class SceneObject final : public Transform, public Tracked {
public:
    std::string Name;
    std::string Tag;
    int Layer = 0;  ///< 0..31

    /// Its own switch. It is active when this and every ancestor's switch is on, and it is not part of a template.
    bool IsActiveSelf() const { return _activeSelf; }
    bool IsActive() const { return _active; }
    /// Runs the creation, enabling or disabling hooks of the whole branch before it returns.
    void SetActive(bool active);
    /// Part of a loaded template: it can be read and instantiated, and no hook of it ever runs.
    bool IsTemplate() const { return _template; }

    /// Keeps the pose in the world unless `keepWorldPose` is false, which keeps the local values.
    void SetParent(SceneObject* parent, bool keepWorldPose = true);
    SceneObject& Root();
    /// True for the object itself too.
    bool IsWithin(const SceneObject* ancestor) const;
    /// A descendant by path, "Body/Door", active or not.
    SceneObject* Find(std::string_view path) const;
    /// The first descendant of that name, depth first, active or not.
    SceneObject* FindDeep(std::string_view name) const;
    /// "Root/Child/Name", for messages.
    std::string Path() const;

    /// On an active object, the creation and enabling hooks have run when this returns.
    template <class T>
    T& Add() {
        return static_cast<T&>(Add(TypeOf<T>()));
    }
    Component& Add(const ComponentType& type);
    const std::vector<std::unique_ptr<Component>>& Components() const { return _components; }

    /// `T` may be a base class or an interface.
    template <class T>
    T* Get() const {
        for (const auto& component : _components)
            if (T* found = dynamic_cast<T*>(component.get())) return found;
        return nullptr;
    }
    template <class T>
    T& GetOrAdd() {
        T* found = Get<T>();
        return found ? *found : Add<T>();
    }
    /// On this object or the nearest ancestor.
    template <class T>
    T* GetInParents() const {
        T* found = Get<T>();
        return found || !_parent ? found : _parent->GetInParents<T>();
    }
    /// On this object or below, depth first. Branches that are switched off are skipped unless asked for.
    template <class T>
    T* GetInChildren(bool includeInactive = false) const {
        if (T* found = Get<T>()) return found;
        for (const SceneObject* child : _children)
            if (includeInactive || child->_activeSelf)
                if (T* found = child->GetInChildren<T>(includeInactive)) return found;
        return nullptr;
    }
    template <class T>
    std::vector<T*> GetAllInChildren(bool includeInactive = false) const {
        std::vector<T*> all;
        Collect(all, includeInactive);
        return all;
    }

    /// Calls a hook on every component, disabled ones too, while the object is active. For platform services.
    void Notify(const std::function<void(Component&)>& hook);
    /// Calls the bindable method of that name on every component that has it. False when none has.
    bool CallMethod(std::string_view name, const std::string& argument = {});

private:
    friend class Scene;
    friend Transform;
    friend Component;

    template <class T>
    void Collect(std::vector<T*>& all, bool includeInactive) const {
        for (const auto& component : _components)
            if (T* found = dynamic_cast<T*>(component.get())) all.push_back(found);
        for (const SceneObject* child : _children)
            if (includeInactive || child->_activeSelf) child->Collect(all, includeInactive);
    }
    void Link(SceneObject* parent);
    void RefreshActive();
    void SpreadActive(bool active, std::vector<Ref<Component>>& affected);

    std::vector<std::unique_ptr<Component>> _components;
    uint64_t _serial = 0;  ///< Creation order.
    size_t _index = 0;     ///< Place in the scene's list.
    bool _activeSelf = true;
    bool _active = false;
    bool _held = false;  ///< Inactive whatever its switch says: being built, a template, or being destroyed.
    bool _template = false;
    bool _kept = false;
    bool _watched = false;  ///< A component wants `OnMoved`.
};

template <class T>
T* Component::Get() const {
    return Object().Get<T>();
}

}  // namespace bly
