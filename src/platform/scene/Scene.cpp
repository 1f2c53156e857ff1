/*
 * Builds, starts, replaces and destroys the objects of the scene. New roots are built held, hence
 * inactive, and `Release` lets their hooks run once they are complete. Requests to destroy or to
 * load only leave a note, which the frame loop acts on through `RunDestruction` and `LoadPending`.
 * Destruction runs the hooks first, then frees the objects, leaving empty places in `_objects`
 * that `Compact` closes. Since hooks may destroy other things, loops that run them hold a `Ref` to
 * each target and check it before use.
 */
#include "platform/scene/Scene.h"

#include <algorithm>

#include "platform/core/Assets.h"
#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/scene/FieldTypes.h"
#include "platform/scene/Guard.h"
#include "platform/scene/SceneReader.h"
#include "platform/scene/Schema.h"

namespace bly {
namespace {

// Lists a parent before its descendants; `DestroyBranch` relies on that order.
void CollectBranch(SceneObject& root, std::vector<SceneObject*>& into) {
    into.push_back(&root);
    for (SceneObject* child : root.Children()) CollectBranch(*child, into);
}

}  // namespace

SceneObject& CreateObject(std::string name, SceneObject* parent) {
    Scene& scene = Shared<Scene>();
    if (parent) return scene.CreateChild(std::move(name), *parent);
    SceneObject& object = scene.CreateHeld(std::move(name), false);
    scene.Release(object);
    return object;
}

SceneObject& Instantiate(const SceneObject& original, SceneObject* parent) {
    Scene& scene = Shared<Scene>();
    SceneObject& copy = scene.Copy(original, nullptr);
    // The copy is still held, so linking it below an active parent runs no hooks; they wait for
    // `Release`.
    copy.SetParent(parent, false);
    scene.Release(copy);
    return copy;
}

SceneObject& Instantiate(const SceneObject& original, const Vec3& position, const Quat& rotation, SceneObject* parent) {
    Scene& scene = Shared<Scene>();
    SceneObject& copy = scene.Copy(original, nullptr);
    copy.SetParent(parent, false);
    // Set after the parent, because the pose is given in world terms.
    copy.SetPose(position, rotation);
    scene.Release(copy);
    return copy;
}

SceneObject& InstantiateInactive(const SceneObject& original, SceneObject* parent) {
    Scene& scene = Shared<Scene>();
    SceneObject& copy = scene.Copy(original, nullptr);
    copy.SetParent(parent, false);
    copy.SetActive(false);
    scene.Release(copy);
    return copy;
}

void Destroy(SceneObject* object) {
    if (!object) return;
    if (object->IsTemplate()) {
        Log::Error("{}: part of a template cannot be destroyed", object->Path());
        return;
    }
    // Asking twice is harmless: the first request frees the object, and the second then finds an
    // empty `Ref`.
    Shared<Scene>()._doomedObjects.emplace_back(object);
}

void Destroy(Component* component) {
    if (!component) return;
    if (component->Object().IsTemplate()) {
        Log::Error("{}: part of a template cannot be destroyed", component->Object().Path());
        return;
    }
    Shared<Scene>()._doomedComponents.emplace_back(component);
}

void KeepAcrossScenes(SceneObject& root) {
    if (root.Parent() || root.IsTemplate()) {
        Log::Error("{}: only a root object of the scene can be kept across scenes", root.Path());
        return;
    }
    Shared<Scene>().Keep(root);
}

void LoadScene(std::string_view name) {
    // The last call before the load wins. An empty name means that nothing is pending.
    Shared<Scene>()._pendingScene = name;
}

SceneObject* FindObject(std::string_view name) {
    for (SceneObject* object : Shared<Scene>().ActiveObjects())
        if (object->Name == name) return object;
    return nullptr;
}

SceneObject* FindWithTag(std::string_view tag) {
    for (SceneObject* object : Shared<Scene>().ActiveObjects())
        if (object->Tag == tag) return object;
    return nullptr;
}

std::vector<SceneObject*> FindAllWithTag(std::string_view tag) {
    std::vector<SceneObject*> all;
    for (SceneObject* object : Shared<Scene>().ActiveObjects())
        if (object->Tag == tag) all.push_back(object);
    return all;
}

std::vector<SceneObject*> Scene::ActiveObjects() const {
    std::vector<SceneObject*> active;
    for (const auto& object : _objects)
        if (object && object->_active) active.push_back(object.get());
    return active;
}

SceneObject& Scene::Allocate(std::string name, bool asTemplate) {
    auto made = std::make_unique<SceneObject>();
    SceneObject& object = *made;
    object.Name = std::move(name);
    // Objects and components draw their serials from this one counter. `_index` is the object's
    // place in `_objects`, which `Free` uses to find its owner pointer.
    object._serial = _nextSerial++;
    object._index = _objects.size();
    object._template = asTemplate;
    if (asTemplate) ++_templateObjects;
    _objects.push_back(std::move(made));
    return object;
}

SceneObject& Scene::CreateHeld(std::string name, bool asTemplate) {
    SceneObject& object = Allocate(std::move(name), asTemplate);
    object._held = true;
    return object;
}

SceneObject& Scene::CreateChild(std::string name, SceneObject& parent) {
    SceneObject& object = Allocate(std::move(name), parent._template);
    object.Layer = parent.Layer;
    object.Link(&parent);
    // Activity depends on the parent, so this follows `Link`. Below a held root the parent is
    // inactive, and the child stays so too.
    object.RefreshActive();
    return object;
}

SceneObject& Scene::Copy(const SceneObject& original, SceneObject* parent, bool asTemplate) {
    Remap remap;
    std::vector<std::pair<const Component*, Component*>> components;
    // The copy is built as a separate held root even when there is a parent. An object can thus be
    // copied below itself without the walk running into its own copies.
    SceneObject& copy = CopyBranch(original, nullptr, asTemplate || (parent && parent->_template), remap, components);
    // Every copy exists before the first field is copied, so that references within the branch can be redirected.
    for (const auto& [from, to] : components) {
        to->Type().Fields().Copy(const_cast<Component*>(from), to, remap);
        // Set directly, without `Reconcile`: the branch is still inactive, and `_enabled` counts
        // when it is released.
        to->_enabled = from->_enabled;
    }
    if (parent) {
        copy.Link(parent);
        Release(copy);
    }
    return copy;
}

SceneObject& Scene::CopyBranch(const SceneObject& original, SceneObject* parent, bool asTemplate, Remap& remap,
                               std::vector<std::pair<const Component*, Component*>>& components) {
    SceneObject& copy = parent ? CreateChild(original.Name, *parent) : CreateHeld(original.Name, asTemplate);
    copy.Tag = original.Tag;
    copy.Layer = original.Layer;
    copy._activeSelf = original._activeSelf;
    copy._local = original._local;
    remap.Add(original, copy);
    for (const auto& component : original._components) {
        Component& made = copy.Add(component->Type());
        remap.Add(*component, made);
        components.emplace_back(component.get(), &made);
    }
    for (const SceneObject* child : original._children) CopyBranch(*child, &copy, asTemplate, remap, components);
    return copy;
}

void Scene::Release(SceneObject& root) {
    if (root._template) return;  // A template is never let go.
    root._held = false;
    // Hooks of the whole branch may run in here, so everything they should see must be set before.
    root.RefreshActive();
}

void Scene::DestroyNow(SceneObject& root) {
    DestroyBranch(root);
    Compact();
}

void Scene::DestroyBranch(SceneObject& root) {
    const Ref<SceneObject> alive = &root;
    // Holding the root makes `RefreshActive` find it inactive, whatever its own switch and its
    // parent say.
    root._held = true;
    root.RefreshActive();  // Disabling hooks first, across the branch; then the destruction hooks.
    if (!alive) return;
    std::vector<SceneObject*> branch;
    CollectBranch(root, branch);
    std::vector<Ref<Component>> components;
    for (SceneObject* object : branch)
        for (const auto& component : object->_components) components.emplace_back(component.get());
    for (const Ref<Component>& component : components)
        if (Component* target = component.Get()) End(*target);
    // The hooks may have added to the branch.
    branch.clear();
    CollectBranch(root, branch);
    if (root._parent) std::erase(root._parent->_children, &root);
    root._parent = nullptr;
    // Backwards, so that children go before their parents: for A with children B and C, and D
    // below B, the list is A, B, D, C and the order of freeing C, D, B, A.
    for (auto object = branch.rbegin(); object != branch.rend(); ++object) Free(**object);
}

void Scene::End(Component& component) {
    if (component._ending) return;
    // Set before any hook runs, so that a hook which leads back here cannot end the component
    // twice. The same flag covers a component destroyed in the same frame as its object.
    component._ending = true;
    component.Reconcile();
    if (component._created) Guard(component, "OnDestroy", [&] { component.OnDestroy(); });
    // Last, so that a routine begun by `OnDestroy` is stopped as well.
    component.StopRoutines();
}

void Scene::Free(SceneObject& object) {
    // Components go before their object, the last added first, so that none outlives what it was added to.
    while (!object._components.empty()) {
        Component& component = *object._components.back();
        // The hook lists must let go of the component before its memory does.
        if (component._running) Leave(component);
        object._components.pop_back();
    }
    if (object._template) --_templateObjects;
    ++_gaps;
    // Only empties the place. Erasing it here would shift the later objects and make their
    // `_index` wrong.
    _objects[object._index].reset();
}

void Scene::Compact() {
    if (_gaps == 0) return;
    std::erase_if(_objects, [](const std::unique_ptr<SceneObject>& object) { return !object; });
    // With four objects and place 1 freed, those at 2 and 3 move to 1 and 2, and their indices
    // must follow.
    for (size_t i = 0; i < _objects.size(); ++i) _objects[i]->_index = i;
    _gaps = 0;
}

void Scene::Join(Component& component) {
    const ComponentType& type = component.Type();
    if (type.HasStep) _steps.Add(component);
    if (type.HasUpdate) _updates.Add(component);
    if (type.HasAfterFrame) _afterFrames.Add(component);
    // `Leave` does not take this entry back. A component switched off and on before its start is
    // therefore listed twice, and `RunStarts` skips the second entry by `_started`.
    if (!component._started) _unstarted.emplace_back(&component);
}

void Scene::Leave(Component& component) {
    const ComponentType& type = component.Type();
    if (type.HasStep) _steps.Remove(component);
    if (type.HasUpdate) _updates.Remove(component);
    if (type.HasAfterFrame) _afterFrames.Remove(component);
}

void Scene::RunStarts() {
    // Those that a start hook brings to life start too, before any frame hook of theirs.
    while (!_unstarted.empty()) {
        std::vector<Ref<Component>> batch;
        batch.swap(_unstarted);
        for (const Ref<Component>& entry : batch) {
            Component* component = entry.Get();
            // An entry that is not running is dropped for good; `Join` files the component again
            // when it next runs.
            if (!component || !component->_running || component->_started) continue;
            // Set before the hook, so that a component which switches itself off and on in
            // `OnStart` is not filed again.
            component->_started = true;
            Guard(*component, "OnStart", [&] { component->OnStart(); });
        }
    }
}

void Scene::RunDestruction() {
    // Hooks may ask for more destruction; such requests land in the emptied lists and are met in
    // the same call.
    while (!_doomedComponents.empty() || !_doomedObjects.empty()) {
        std::vector<Ref<Component>> components;
        components.swap(_doomedComponents);
        for (const Ref<Component>& entry : components) {
            Component* component = entry.Get();
            if (!component) continue;
            End(*component);
            // The hooks in `End` may already have destroyed the component.
            if (!entry) continue;
            SceneObject& object = component->Object();
            if (component->_running) Leave(*component);
            std::erase_if(object._components, [&](const auto& held) { return held.get() == component; });
        }
        std::vector<Ref<SceneObject>> objects;
        objects.swap(_doomedObjects);
        for (const Ref<SceneObject>& entry : objects)
            if (SceneObject* object = entry.Get()) DestroyBranch(*object);
    }
    Compact();
}

void Scene::DestroyRoots(bool keptToo) {
    // Held roots are templates, or a scene being built: neither belongs to the scene that ends.
    std::vector<Ref<SceneObject>> roots;
    // The roots are gathered first, since destruction hooks may add to `_objects` or destroy
    // another root.
    for (const auto& object : _objects)
        if (object && !object->_parent && !object->_held && (keptToo || !object->_kept))
            roots.emplace_back(object.get());
    for (const Ref<SceneObject>& root : roots)
        if (SceneObject* object = root.Get()) DestroyBranch(*object);
    Compact();
}

void Scene::LoadPending() {
    if (_pendingScene.empty()) return;
    // Emptied before the load, so a failed one is not tried again each frame, and a `LoadScene`
    // call from a hook below stays pending for a later frame.
    const std::string wanted = std::exchange(_pendingScene, {});
    SceneDocument loaded;
    try {
        // Read before anything is destroyed: on failure the current scene plays on. The new roots
        // are held, so `DestroyRoots` passes them by.
        loaded = SceneReader::ReadScene(wanted);
    } catch (const std::exception& failure) {
        Log::Error("the scene \"{}\" cannot be loaded: {}", wanted, failure.what());
        return;
    }
    DestroyRoots(false);
    _name = loaded.Name;
    // Set before the release, so that the first hooks of the new scene already see its start time.
    Time().SceneStart = Time().Now;
    for (const Ref<SceneObject>& root : loaded.Roots)
        if (SceneObject* object = root.Get()) Release(*object);
}

void Scene::Clear() {
    DestroyRoots(true);
    // What is left is held: templates, whose hooks never ran, and anything half built.
    std::vector<Ref<SceneObject>> roots;
    for (const auto& object : _objects)
        if (object && !object->_parent) roots.emplace_back(object.get());
    for (const Ref<SceneObject>& root : roots)
        if (SceneObject* object = root.Get()) DestroyBranch(*object);
    Compact();
    // Cleared last, because the destruction hooks above may have filed new entries.
    _unstarted.clear();
    _doomedObjects.clear();
    _doomedComponents.clear();
    _pendingScene.clear();
    _name.clear();
}

}  // namespace bly
