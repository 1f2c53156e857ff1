/*
 * Owns the mesh and the crowd and runs them each frame. Surfaces and agents register themselves;
 * `Rebuild` gathers the triangles of the running surfaces, builds the mesh and sets up a crowd on
 * it. `OnStepsDone` then lets agents prepare, updates the crowd and lets them take the result.
 * `_generation` rises whenever mesh and crowd are dropped, which tells agents that their indices
 * no longer count.
 */
#include "platform/anim/Navigation.h"

#include <DetourCrowd.h>

#include <algorithm>

#include "platform/anim/NavMeshAgent.h"
#include "platform/anim/NavMeshSurface.h"
#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"

namespace bly {
namespace {

constexpr int MaxAgents = 128;
constexpr float MinMaxAgentRadius = 2;  ///< m; the crowd's grid is sized for agents up to this.

// Keeps the list sorted by `Serial`: adding 5 to 3 and 8 gives 3, 5, 8. Dead references go first,
// as the search reads through each one, and so does the item itself, so adding it twice leaves one
// entry.
template <class T>
void AddByCreation(std::vector<Ref<T>>& list, T& item) {
    std::erase_if(list, [&](const Ref<T>& other) { return !other || other.Get() == &item; });
    const auto at = std::upper_bound(list.begin(), list.end(), item.Serial(),
                                     [](uint64_t serial, const Ref<T>& other) { return serial < other->Serial(); });
    list.insert(at, Ref<T>(&item));
}

template <class T>
void RemoveFrom(std::vector<Ref<T>>& list, T& item) {
    std::erase_if(list, [&](const Ref<T>& other) { return !other || other.Get() == &item; });
}

/// The three grades of avoidance: more samples of possible velocities cost more and steer more smoothly.
void SetAvoidanceGrades(dtCrowd& crowd) {
    struct Grade {
        unsigned char Divisions, Rings, Depth;
    };
    constexpr Grade grades[] = {{5, 2, 1}, {5, 2, 2}, {7, 2, 3}};
    for (int i = 0; i < 3; ++i) {
        // Slot 0 is the base for all three, though the first pass overwrites it: the fields
        // changed are set again in each pass, and the others keep the crowd's defaults.
        dtObstacleAvoidanceParams params = *crowd.getObstacleAvoidanceParams(0);
        params.velBias = .5f;
        params.adaptiveDivs = grades[i].Divisions;
        params.adaptiveRings = grades[i].Rings;
        params.adaptiveDepth = grades[i].Depth;
        crowd.setObstacleAvoidanceParams(i, &params);
    }
}

}  // namespace

Navigation::Navigation() : System(SystemOrder::Animation), _crowd(nullptr, &dtFreeCrowd) {}

Navigation::~Navigation() = default;

void Navigation::Collect(const SceneObject& root, TriangleList& into) const {
    for (const Collector& collect : _collectors) collect(root, into);
}

bool Navigation::Rebuild() {
    _dirty = false;
    // Raised before anything can fail, so agents drop their old indices even when no new mesh
    // comes of it.
    ++_generation;
    // The crowd works on the mesh it was given, so it goes first.
    _crowd.reset();
    _mesh.reset();
    TriangleList triangles;
    const NavMeshSurface* first = nullptr;
    for (const Ref<NavMeshSurface>& surface : _surfaces)
        if (surface && surface->IsRunning()) {
            if (!first) first = surface.Get();
            surface->CollectTriangles(triangles);
        }
    if (!first) return false;
    std::string error;
    _mesh = NavMesh::Build(triangles, first->Settings, error);
    if (!_mesh) {
        Log::Error("Navigation: no mesh from {}: {}", first->Object().Path(), error);
        return false;
    }
    _crowd.reset(dtAllocCrowd());
    // An `AgentRadius` of .4 gives 1.6 and is raised to 2; one of .6 gives 2.4.
    if (!_crowd->init(MaxAgents, std::max(MinMaxAgentRadius, first->Settings.AgentRadius * 4), &_mesh->Mesh())) {
        Log::Error("Navigation: the crowd could not be set up");
        _crowd.reset();
        _mesh.reset();
        return false;
    }
    SetAvoidanceGrades(*_crowd);
    Log::Debug("Navigation: {} polygons", _mesh->PolygonCount());
    return true;
}

void Navigation::Add(NavMeshSurface& surface) {
    AddByCreation(_surfaces, surface);
}

void Navigation::Remove(NavMeshSurface& surface) {
    RemoveFrom(_surfaces, surface);
    // The removed triangles are still in the mesh until the next build.
    _dirty = true;
}

void Navigation::Add(NavMeshAgent& agent) {
    AddByCreation(_agents, agent);
}

void Navigation::Remove(NavMeshAgent& agent) {
    RemoveFrom(_agents, agent);
}

void Navigation::OnStepsDone() {
    if (_dirty && _holds == 0) Rebuild();
    const float seconds = Time().Delta;
    if (!_crowd || seconds <= 0) return;
    // Walks a copy, so an agent added or removed during the loops does not upset them.
    const std::vector<Ref<NavMeshAgent>> agents = _agents;
    for (const Ref<NavMeshAgent>& agent : agents)
        if (agent && agent->IsRunning()) agent->BeforeCrowd();
    _crowd->update(seconds, nullptr);
    for (const Ref<NavMeshAgent>& agent : agents)
        if (agent && agent->IsRunning()) agent->AfterCrowd(seconds);
}

void Navigation::OnSceneLoaded() {
    std::erase_if(_surfaces, [](const Ref<NavMeshSurface>& surface) { return !surface; });
    std::erase_if(_agents, [](const Ref<NavMeshAgent>& agent) { return !agent; });
    // With no surface left there is nothing to build from, so the mesh is dropped here.
    if (_surfaces.empty() && _mesh) {
        _crowd.reset();
        _mesh.reset();
        ++_generation;
    }
}

}  // namespace bly
