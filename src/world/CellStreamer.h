#pragma once

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/scene/Ref.h"
#include "world/ZoTypes.h"

namespace bly {

class AssetPool;
class CellTemplates;
class SceneObject;
class WorldMap;
class ZoCell;

/// Hands out road cells from one pool per template id and takes them back, keeps the list of loaded cells and the
/// world-origin cell. A pooled cell is inactive and named "_cached_"; a loaded one is active, named by its key, and
/// its record points at it. Once the pools are warm, streaming makes no new cell.
class CellStreamer {
public:
    CellStreamer(CellTemplates& templates, WorldMap& map, AssetPool& assets)
        : _templates(templates), _map(map), _assets(assets) {}

    /// Where new cells are parented; the world manager's object.
    void SetParent(SceneObject* parent) { _parent = parent; }
    void SetMapSeed(uint32_t seed) { _mapSeed = seed; }

    /// The loaded cell at (x, y), loading it when needed. Where the map has no record, `lanes` and `entry` choose a
    /// template. Null, with an error line, when the record's template does not exist.
    ZoCell* GetCell(int x, int y, int lanes, ZoDirection entry);
    void ReleaseCell(ZoCell& cell);
    bool IsCellVisible(const std::string& key) const;
    const std::vector<Ref<ZoCell>>& LoadedCells() const { return _visibleCells; }

    Grid::Coord Origin() const { return _origin; }
    /// Moves the origin and every loaded cell; returns the shift, zero when unchanged.
    Vec3 SetWorldOrigin(int x, int y);

    /// Releases every loaded cell.
    void ReleaseAll();
    /// Destroys the pooled cells too; only for tearing the world down.
    void DestroyPools();

    /// Called after a cell has been loaded and placed.
    std::function<void(ZoCell&)> OnCellLoaded;
    /// Called while a cell is released, before it is reset (the traffic takes its cars back).
    std::function<void(ZoCell&)> OnCellReleased;

    /// Cells made so far, loaded or pooled.
    int InstanceCount() const { return _instances; }

private:
    CellTemplates& _templates;
    WorldMap& _map;
    AssetPool& _assets;
    SceneObject* _parent = nullptr;  ///< The manager's own object, which owns this streamer.
    std::unordered_map<int, std::vector<Ref<ZoCell>>> _cellCache;
    std::vector<Ref<ZoCell>> _visibleCells;
    Grid::Coord _origin;
    uint32_t _mapSeed = 0;
    int _instances = 0;
};

}  // namespace bly
