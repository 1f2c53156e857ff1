#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/scene/HookList.h"
#include "platform/scene/SceneObject.h"

namespace bly {

/// An empty, active object.
SceneObject& CreateObject(std::string name, SceneObject* parent = nullptr);

/// A copy of a template's (or any) object with its descendants and authored fields, under the same name. References
/// into the original point into the copy. The local pose is kept; hooks run before it returns.
SceneObject& Instantiate(const SceneObject& original, SceneObject* parent = nullptr);
/// The same, placed in the world before any hook runs.
SceneObject& Instantiate(const SceneObject& original, const Vec3& position, const Quat& rotation,
                         SceneObject* parent = nullptr);
/// The same, switched off, so that it can be set up before its creation hooks run.
SceneObject& InstantiateInactive(const SceneObject& original, SceneObject* parent = nullptr);

/// Takes effect at the end of the frame. Null is ignored.
void Destroy(SceneObject* object);
void Destroy(Component* component);
/// Lets a root object outlive scene loads.
void KeepAcrossScenes(SceneObject& root);
/// Replaces the scene with "scenes/<name in lower case>.json" before the next frame.
void LoadScene(std::string_view name);

/// The searches see active objects only, the oldest first. They walk the whole scene: keep them out of the frame.
SceneObject* FindObject(std::string_view name);
SceneObject* FindWithTag(std::string_view tag);
std::vector<SceneObject*> FindAllWithTag(std::string_view tag);
template <class T>
std::vector<T*> FindComponents();
template <class T>
T* FindComponent();

/// Owns every object and runs their hooks: `Shared<Scene>()`.
class Scene {
public:
    /// As the scene's file spells it.
    const std::string& Name() const { return _name; }
    /// Templates are not counted.
    size_t ObjectCount() const { return _objects.size() - _gaps - _templateObjects; }
    /// The oldest first.
    std::vector<SceneObject*> ActiveObjects() const;

    // Building: a held root stays inactive, whatever is done to its branch, until it is released.
    SceneObject& CreateHeld(std::string name, bool asTemplate);
    SceneObject& CreateChild(std::string name, SceneObject& parent);
    /// Copies `original` below `parent`, or as a held root when there is none. A copy below a template, or one asked
    /// to be, is part of that template.
    SceneObject& Copy(const SceneObject& original, SceneObject* parent, bool asTemplate = false);
    void Release(SceneObject& root);
    /// Only for a branch none of whose code is running.
    void DestroyNow(SceneObject& root);

    // The frame loop's side.
    bool IsLoadPending() const { return !_pendingScene.empty(); }
    void LoadPending();
    void RunStarts();
    void RunSteps() { _steps.Run(&Component::OnStep); }
    void RunUpdates() { _updates.Run(&Component::OnUpdate); }
    void RunAfterFrames() { _afterFrames.Run(&Component::OnAfterFrame); }
    void RunDestruction();
    void Clear();

private:
    friend Component;
    friend SceneObject;
    friend void Destroy(SceneObject*);
    friend void Destroy(Component*);
    friend void KeepAcrossScenes(SceneObject&);
    friend void LoadScene(std::string_view);

    SceneObject& Allocate(std::string name, bool asTemplate);
    SceneObject& CopyBranch(const SceneObject& original, SceneObject* parent, bool asTemplate, class Remap& remap,
                            std::vector<std::pair<const Component*, Component*>>& components);
    void Keep(SceneObject& root) { root._kept = true; }
    void Join(Component& component);
    void Leave(Component& component);
    void End(Component& component);
    void Free(SceneObject& object);
    void DestroyRoots(bool keptToo);
    void DestroyBranch(SceneObject& root);
    /// Closes the gaps that freed objects left in `_objects`, keeping the order.
    void Compact();

    std::string _name;
    std::string _pendingScene;
    std::vector<std::unique_ptr<SceneObject>> _objects;
    size_t _templateObjects = 0;
    size_t _gaps = 0;  ///< Freed places in `_objects` that `Compact` has yet to close.
    uint64_t _nextSerial = 1;
    HookList _steps, _updates, _afterFrames;
    std::vector<Ref<Component>> _unstarted;
    std::vector<Ref<SceneObject>> _doomedObjects;
    std::vector<Ref<Component>> _doomedComponents;
};

template <class T>
std::vector<T*> FindComponents() {
    std::vector<T*> all;
    for (const SceneObject* object : Shared<Scene>().ActiveObjects())
        for (const auto& component : object->Components())
            if (T* found = dynamic_cast<T*>(component.get())) all.push_back(found);
    return all;
}

template <class T>
T* FindComponent() {
    const std::vector<T*> all = FindComponents<T>();
    return all.empty() ? nullptr : all.front();
}

}  // namespace bly
