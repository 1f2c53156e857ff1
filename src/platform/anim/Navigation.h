#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/anim/NavMesh.h"
#include "platform/scene/Ref.h"
#include "platform/scene/System.h"

class dtCrowd;

namespace bly {

class NavMeshAgent;
class NavMeshSurface;
class SceneObject;

/// The scene's one navigation mesh, made from every enabled `NavMeshSurface`, and the crowd of agents that walk it:
/// `Shared<Navigation>()`. Every frame, after the physics steps, it rebuilds the mesh when a surface asked for it,
/// then moves the agents, which keep out of each other's way.
class Navigation final : public System {
public:
    /// Adds the triangles of whatever draws below `root`; the renderer installs one for its meshes.
    using Collector = std::function<void(const SceneObject& root, TriangleList& into)>;

    Navigation();
    ~Navigation() override;

    /// None before the first build, or when nothing walkable was found.
    NavMesh* Mesh() const { return _mesh.get(); }
    /// Counts the builds, so agents know to join the new crowd.
    uint32_t Generation() const { return _generation; }
    /// Builds now from the enabled surfaces. False, with an error logged, when nothing walkable came of them.
    bool Rebuild();
    /// Builds before the agents next move.
    void RequestRebuild() { _dirty = true; }
    /// While held, asked-for builds wait: whoever loads and drops many places in a row builds once when done, not
    /// once for each place. Holds nest.
    void HoldBuilds(bool hold) { _holds += hold ? 1 : (_holds > 0 ? -1 : 0); }

    void AddCollector(Collector collect) { _collectors.push_back(std::move(collect)); }
    void Collect(const SceneObject& root, TriangleList& into) const;

    dtCrowd* Crowd() const { return _crowd.get(); }
    void Add(NavMeshSurface& surface);
    void Remove(NavMeshSurface& surface);
    void Add(NavMeshAgent& agent);
    void Remove(NavMeshAgent& agent);

    void OnStepsDone() override;
    void OnSceneLoaded() override;

private:
    std::unique_ptr<NavMesh> _mesh;
    std::unique_ptr<dtCrowd, void (*)(dtCrowd*)> _crowd;
    uint32_t _generation = 0;
    bool _dirty = false;
    int _holds = 0;
    std::vector<Collector> _collectors;
    std::vector<Ref<NavMeshSurface>> _surfaces;
    std::vector<Ref<NavMeshAgent>> _agents;  ///< By creation order.
};

}  // namespace bly
