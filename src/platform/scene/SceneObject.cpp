/*
 * Keeps the object tree and works out which objects are active. `_active` is a stored result: an
 * object's own switch is on, it is not held, and its parent is active. Whatever changes one of
 * these calls `RefreshActive`, which updates the branch and then lets the affected components
 * catch up through `Reconcile`. Hooks may add or destroy components, so the loops that call them
 * walk lists of `Ref` instead of the members themselves.
 */
#include "platform/scene/SceneObject.h"

#include <algorithm>
#include <stdexcept>

#include "platform/scene/Guard.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Schema.h"

namespace bly {
namespace {

// A zero divisor gives 0 instead of infinity: (6, 3, 1) by (2, 0, 1) is (3, 0, 1).
Vec3 Divide(const Vec3& value, const Vec3& by) {
    return {by.x != 0 ? value.x / by.x : 0, by.y != 0 ? value.y / by.y : 0, by.z != 0 ? value.z / by.z : 0};
}

/// Each live component, taken before a loop whose hooks may add or destroy some.
std::vector<Ref<Component>> Snapshot(const std::vector<std::unique_ptr<Component>>& components) {
    std::vector<Ref<Component>> all;
    all.reserve(components.size());
    for (const auto& component : components) all.emplace_back(component.get());
    return all;
}

}  // namespace

void SceneObject::SetActive(bool active) {
    if (_activeSelf == active) return;
    _activeSelf = active;
    RefreshActive();
}

void SceneObject::SetParent(SceneObject* parent, bool keepWorldPose) {
    if (parent == _parent) return;
    // `IsWithin` counts the object itself, so it cannot become its own parent either. A loop in
    // the tree would keep `Root` and `Path` from ever ending.
    if (parent && parent->IsWithin(this))
        throw std::logic_error(Path() + " cannot go below itself, at " + parent->Path());
    if (parent && parent->_template != _template)
        throw std::logic_error(Path() + " and " + parent->Path() + ": a template and the scene do not mix");
    if (keepWorldPose) {
        // Read before `Link`, since the world pose depends on the parent that is about to change.
        const Vec3 position = Position();
        const Quat rotation = Rotation();
        const Vec3 scale = WorldScale();
        Link(parent);
        // A world scale of 6 below a parent of scale 2 becomes a local 3.
        _local.Scale = parent ? Divide(scale, parent->WorldScale()) : scale;
        SetPose(position, rotation);
    } else {
        Link(parent);
    }
    // Comes after the pose, so that hooks set off by the move see the object in its final place.
    RefreshActive();
}

SceneObject& SceneObject::Root() {
    SceneObject* root = this;
    while (root->_parent) root = root->_parent;
    return *root;
}

bool SceneObject::IsWithin(const SceneObject* ancestor) const {
    for (const SceneObject* at = this; at; at = at->_parent)
        if (at == ancestor) return true;
    return false;
}

SceneObject* SceneObject::Find(std::string_view path) const {
    auto* at = const_cast<SceneObject*>(this);
    // "a/../b" goes to child a, back up, then to child b. Empty parts and "." stay put, so an
    // empty path gives the object itself; ".." above a root gives null.
    while (at && !path.empty()) {
        const size_t slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (name == "..") {
            at = at->_parent;
        } else if (!name.empty() && name != ".") {
            const auto& children = at->_children;
            const auto found =
                std::find_if(children.begin(), children.end(), [&](const SceneObject* c) { return c->Name == name; });
            at = found == children.end() ? nullptr : *found;
        }
    }
    return at;
}

SceneObject* SceneObject::FindDeep(std::string_view name) const {
    for (SceneObject* child : _children) {
        if (child->Name == name) return child;
        // Searches a child's whole branch before the next sibling, so a deep match can win over a
        // later direct child.
        if (SceneObject* found = child->FindDeep(name)) return found;
    }
    return nullptr;
}

std::string SceneObject::Path() const {
    return _parent ? _parent->Path() + "/" + Name : Name;
}

Component& SceneObject::Add(const ComponentType& type) {
    std::unique_ptr<Component> made = type.Make();
    Component& component = *made;
    component._object = this;
    component._type = &type;
    component._serial = Shared<Scene>()._nextSerial++;
    _watched = _watched || type.HasMoved;
    _components.push_back(std::move(made));
    // Everything the hooks may ask for is filled in by now. On an inactive object this waits until
    // `RefreshActive` switches it on.
    if (_active) component.Reconcile();
    return component;
}

void SceneObject::Notify(const std::function<void(Component&)>& hook) {
    if (!_active) return;
    for (const Ref<Component>& component : Snapshot(_components))
        if (Component* target = component.Get()) Guard(*target, "a notification", [&] { hook(*target); });
}

// Unlike `Notify`, this reaches inactive objects too and runs without `Guard`. Every component
// that has the method is called, not just the first.
bool SceneObject::CallMethod(std::string_view name, const std::string& argument) {
    bool found = false;
    for (const Ref<Component>& component : Snapshot(_components)) {
        Component* target = component.Get();
        if (!target) continue;
        if (const Schema::Invoker* invoke = target->Type().Fields().FindMethod(name)) {
            found = true;
            (*invoke)(*target, argument);
        }
    }
    return found;
}

// Leaves `_active` as it was; callers follow up with `RefreshActive` once the object is ready for
// hooks.
void SceneObject::Link(SceneObject* parent) {
    if (_parent) std::erase(_parent->_children, this);
    _parent = parent;
    if (parent) parent->_children.push_back(this);
    MarkMoved();
}

void SceneObject::RefreshActive() {
    const bool active = _activeSelf && !_held && (!_parent || _parent->_active);
    if (active == _active) return;
    std::vector<Ref<Component>> affected;
    SpreadActive(active, affected);
    // The whole branch has its new state before the first hook runs, so every hook sees the same scene.
    for (const Ref<Component>& component : affected)
        if (Component* target = component.Get()) target->Reconcile();
}

void SceneObject::SpreadActive(bool active, std::vector<Ref<Component>>& affected) {
    _active = active;
    for (const auto& component : _components) {
        // Routines stop before any hook runs, and switching the object on again does not bring
        // them back.
        if (!active) component->StopRoutines();
        affected.emplace_back(component.get());
    }
    for (SceneObject* child : _children) {
        const bool childActive = active && child->_activeSelf && !child->_held;
        // A child whose state does not change is skipped with its whole branch, which is already
        // right: below a child switched off by itself, nothing wakes with the parent.
        if (childActive != child->_active) child->SpreadActive(childActive, affected);
    }
}

}  // namespace bly
